// Statora3, the older status monitor: one status window per printer, opened
// by launch events of the relay and the launchers, or by the user.
// Statora3 [-P queue]
// With -P the queue's user request goes to the running monitor, or this one
// starts and opens it.

#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/launch_event.h"
#include "monitor/older/stm_application.h"
#include "platform/bundle/bundle.h"
#include "platform/events/launch.h"
#include "platform/events/receiver.h"
#include "platform/printcore/printer.h"
#include "platform/sound/sound_player.h"
#include "platform/ui/qt/application.h"

namespace {

namespace ev = platform::events;
namespace launch = kernova::launch;

}  // namespace

int main(int argc, char** argv)
{
    platform::ui::qt::Application app(argc, argv, "Statora3", VORNA_DESKTOP_ENTRY);
    std::optional<std::string> queue;
    if (argc == 3 && std::strcmp(argv[1], "-P") == 0) {
        queue = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: Statora3 [-P queue]\n");
        return 2;
    }
    std::optional<ev::Event> request;
    if (queue) {
        request = statora3::stm_userRequestEvent(*queue);
        if (!request) {
            return 1;
        }
    }

    int32_t error = 0;
    std::optional<ev::EventReceiver> receiver =
        ev::EventReceiver::open(launch::kStatusMonitorSignature, launch::monitorKinds(), &error);
    if (!receiver) {
        if (error == ev::kAlreadyRunning) {
            return request && ev::sendEvent(launch::kStatusMonitorSignature, *request) != 0 ? 1 : 0;
        }
        std::fprintf(stderr, "Statora3: no event socket (%d)\n", static_cast<int>(error));
        return 1;
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    const platform::locale::LocalizedStrings strings =
        bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();

    // The status sounds are in the bundle; without it none plays.
    std::optional<platform::sound::SoundPlayer> sounds;
    std::function<void(std::string_view)> playSound;
    if (bundle) {
        sounds.emplace(bundle->resourcesPath() + "/Sounds");
        playSound = [&sounds](std::string_view name) { sounds->play(name); };
    }

    platform::ui::NotificationCenter center;
    statora3::STM_Application application(
        statora3::STM_WindowContext{app.loop(), app.views(), center, strings, playSound, bundle ? &*bundle : nullptr},
        platform::printcore::printCore(), [&app] { app.activate(); }, [&app] { app.quit(0); });
    statora3::STM_Menu& menu = application.menu();
    // The system ends the program: windows end but those showing error
    // buttons.
    const auto end = [&menu, &app] {
        menu.applicationWillTerminate();
        app.quit(0);
    };
    app.setTerminateHandler(end);

    auto take = [&](int timeoutMillis) {
        const ev::EventReceiver::Received received = receiver->receive(timeoutMillis);
        if (received.outcome != ev::EventReceiver::Outcome::Event) {
            return;
        }
        if (received.event == ev::quitApplicationEvent()) {
            end();
        } else {
            menu.stm_myEventHandler(received.event);
        }
    };
    QSocketNotifier notifier(receiver->fd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&take] { take(0); });
    // The event a launch handed over, then the command line's request, come
    // before the start-up's own choice of printer.
    take(0);
    if (request) {
        menu.stm_myEventHandler(*request);
    }
    menu.applicationDidFinishLaunching();
    return app.exec();
}
