// Statora, the status monitor: one status window per watched printer,
// opened by launch events or by the user.
// Statora [-P queue]: with a queue, the user's request for it goes to the
// running monitor, or this one starts with it; without, a running monitor
// is brought forward.

#include <QDesktopServices>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/launch_event.h"
#include "monitor/app/stm_application.h"
#include "monitor/status/stm_bundle.h"
#include "platform/bundle/bundle.h"
#include "platform/events/launch.h"
#include "platform/events/receiver.h"
#include "platform/printcore/printer.h"
#include "platform/sound/sound_player.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/qt/application.h"

namespace {

namespace ev = platform::events;

// The queue of "-P queue"; nullopt for any other command line.
std::optional<std::string> queueArgument(int argc, char** argv, bool& understood)
{
    // A bare command line and a malformed one both return nullopt, and only this flag tells them
    // apart, so the caller must check it before taking a missing queue for a plain start.
    understood = true;
    if (argc == 1) {
        return std::nullopt;
    }
    // An empty name counts as malformed: -P "" ends in the usage message with exit status 2, as
    // does a lone -P, where argc is 2.
    if (argc == 3 && std::strcmp(argv[1], "-P") == 0 && argv[2][0] != '\0') {
        return std::string(argv[2]);
    }
    understood = false;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    // Constructed before the other locals and so destroyed after them; several callbacks below
    // capture it by reference.
    platform::ui::qt::Application app(argc, argv, "Statora", VORNA_DESKTOP_ENTRY);
    bool understood = true;
    const std::optional<std::string> queue = queueArgument(argc, argv, understood);
    if (!understood) {
        std::fprintf(stderr, "usage: Statora [-P queue]\n");
        return 2;
    }
    std::optional<ev::Event> request;
    if (queue) {
        int32_t error = 0;
        // Built before the event socket is opened, so a queue that cannot be watched is reported
        // here, with exit status 1, and a running monitor is never contacted about it.
        request = statora::stm_userRequestEvent(*queue, &error);
        if (!request) {
            std::fprintf(stderr, "Statora: the queue \"%s\" cannot be watched (%d)\n", queue->c_str(),
                         static_cast<int>(error));
            return 1;
        }
    }

    // One monitor per user: a running one takes the request.
    int32_t error = 0;
    // The outcome decides this process's role: with a receiver it becomes the monitor, on
    // kAlreadyRunning it only passes its event on, and on another error it gives up.
    std::optional<ev::EventReceiver> receiver =
        ev::EventReceiver::open(statora::STM_Menu::kMonitorSignature, kernova::launch::monitorKinds(), &error);
    if (!receiver) {
        if (error != ev::kAlreadyRunning) {
            std::fprintf(stderr, "Statora: no event socket (%d)\n", static_cast<int>(error));
            return 1;
        }
        // Exit status 0 means the event was sent, not that a window has opened.
        const int32_t sent =
            ev::sendEvent(statora::STM_Menu::kMonitorSignature, request ? *request : ev::openApplicationEvent());
        return sent == 0 ? 0 : 1;
    }

    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    if (!bundle) {
        std::fprintf(stderr, "Statora: cannot find its own bundle\n");
        return 1;
    }
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    platform::ui::BundleImages images(*bundle);
    platform::sound::SoundPlayer sounds(bundle->resourcesPath() + "/Sounds");
    // May stay empty: the environment then gets a null applicationBundle, whereas failing to find
    // the main bundle above ends the program.
    const std::optional<statora::STM_Bundle> applicationBundle = statora::STM_Bundle::open(bundle->path());

    // Images and applicationBundle go in as addresses of locals of main, so those must stay in
    // place for as long as the environment is used.
    statora::STM_WindowEnvironment environment{.loop = app.loop(),
                                               .views = app.views(),
                                               .strings = strings,
                                               .images = &images,
                                               .applicationBundle = applicationBundle ? &*applicationBundle : nullptr};
    environment.bundleVersion = std::string(bundle->version());
    environment.openDocument = [](const std::string& path) {
        return statora::stm_openDocument(statora::kDocumentOpener, path);
    };
    environment.openAddress = [](const std::string& address) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    environment.playSound = [&sounds](std::string_view name) { sounds.play(name); };
    environment.activate = [&app] { app.activate(); };
    environment.shiftAndAltHeld = [] {
        // Asks for the keys held at this moment; keyboardModifiers() would give the state as of
        // the last event Qt handled.
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::AltModifier);
    };
    environment.measure = [&views = app.views()](std::string_view text) { return views.smallTextWidth(text); };
    statora::STM_Application application(environment, platform::printcore::printCore(), [&app] { app.quit(0); });
    statora::STM_Menu& delegate = application.delegate();
    // Goes through the delegate, as a received quit event does, instead of leaving the loop
    // directly.
    app.setTerminateHandler([&delegate] { delegate.stm_terminate(); });

    // Handles at most one event per call; the two fixed events are matched by whole value, and
    // what remains is left to the delegate's handler.
    auto take = [&](int timeoutMillis) {
        const ev::EventReceiver::Received received = receiver->receive(timeoutMillis);
        if (received.outcome != ev::EventReceiver::Outcome::Event) {
            return;
        }
        if (received.event == ev::quitApplicationEvent()) {
            delegate.stm_terminate();
        } else if (received.event == ev::openApplicationEvent()) {
            delegate.applicationWillBecomeActive();
        } else {
            delegate.stm_myEventHandler(received.event);
        }
    };
    // Declared after the receiver, so it is destroyed first and never watches a descriptor whose
    // receiver is gone.
    QSocketNotifier notifier(receiver->fd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&take] { take(0); });
    delegate.applicationDidFinishLaunching();
    if (request) {
        // This process's own request takes the same handler as one sent by a second Statora, but
        // without passing through the socket, and only after the launch has finished.
        delegate.stm_myEventHandler(*request);
    }
    // The event a launch handed over, if any.
    take(0);
    return app.exec();
}
