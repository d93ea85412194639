// Panelix, the remote panel: its main window, the settings and maintenance
// windows it opens, and the launch events that name one printer.
// Panelix [--maintenance] [--standby-off]

#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "panel/main_controller.h"
#include "panel/meintenance_controller.h"
#include "panel/mono_diagnosis_sheet.h"
#include "panel/rcp_plist.h"
#include "panel/setting_controller.h"
#include "panel/setting_controller2.h"
#include "platform/bundle/bundle.h"
#include "platform/events/receiver.h"
#include "platform/locale/preferred_languages.h"
#include "platform/ui/qt/application.h"

namespace {

namespace ev = platform::events;

// Flags may come in any order and repeat harmlessly. A single unknown argument rejects the whole
// command line: "--maintenance --foo" gives nullopt even though the first flag was already taken.
// With no arguments the default chords come back, which is a valid result and not an error.
std::optional<panel::ChordOptions> chordsOf(int argc, char** argv)
{
    panel::ChordOptions chords;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--maintenance") == 0) {
            chords.maintenance = true;
        } else if (std::strcmp(argv[i], "--standby-off") == 0) {
            chords.standbyOff = true;
        } else {
            return std::nullopt;
        }
    }
    return chords;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::ui::qt::Application app(argc, argv, "Panelix", VORNA_DESKTOP_ENTRY);
    const std::optional<panel::ChordOptions> chords = chordsOf(argc, argv);
    if (!chords) {
        std::fprintf(stderr, "usage: Panelix [--maintenance] [--standby-off]\n");
        return 2;
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    if (!bundle) {
        std::fprintf(stderr, "Panelix: cannot find its own bundle\n");
        return 1;
    }
    // The settings controllers keep a reference to these strings, so they must be declared before
    // them and live longer.
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);

    // The running panel takes the launch events of the user's launchers.
    int32_t error = 0;
    std::optional<ev::EventReceiver> receiver =
        ev::EventReceiver::open(kernova::launch::kRemotePanelSignature, kernova::launch::remotePanelKinds(), &error);
    if (!receiver) {
        std::fprintf(stderr, "Panelix: no event socket (%d)\n", static_cast<int>(error));
        // A panel that already holds the event socket is no failure, so this second start ends
        // with 0; any other error ends with 1.
        return error == ev::kAlreadyRunning ? 0 : 1;
    }

    // Declared empty ahead of the controllers because the dependency is circular: their closed
    // callback needs the main controller, whose constructor needs the windows that refer to them.
    std::unique_ptr<panel::MainController> main;
    // Captures the pointer itself, not its present null value, so the controllers reach the main
    // controller once it is made. The null test covers a close before that, or after the reset at
    // the end.
    auto closed = [&main](std::string_view) {
        if (main != nullptr) {
            main->rcp_closeSettingWindow();
        }
    };
    panel::SettingController settings(app.views(), app.loop(), strings, panel::printerCommandLink, closed);
    const std::vector<std::string> languages = platform::locale::preferredLanguages();
    // The language list may be empty, and front() on an empty vector is undefined, hence the
    // fallback.
    panel::SettingController2 newerSettings(app.views(), app.loop(), strings,
                                            languages.empty() ? "" : languages.front(), panel::printerCommandLink,
                                            panel::printerSettingsRoad, closed);
    panel::MeintenanceController maintenance(app.views(), app.loop(), strings, panel::printerCommandLink,
                                             panel::PrintMonoDiagSeet, closed);
    panel::MainWindows windows;
    // Shared by both settings windows. It returns a record of copies, so the window doesn't depend
    // on the main controller's printer data.
    auto chosenFor = [](const panel::ChosenPrinter& printer, const _TabrixEnvironment& env, bool standbyOff,
                        const _ZRKStatus& status) {
        panel::SettingPrinter chosen;
        chosen.printerID = printer.printerID;
        chosen.ioType = printer.ioType;
        chosen.queue = printer.printerName;
        chosen.entity = printer.entityName;
        chosen.env = env;
        chosen.sleepOffFlag = standbyOff;
        chosen.status = status;
        return chosen;
    };
    // Captures by reference, so the controllers and chosenFor must still exist whenever the main
    // controller calls this. The call returns when the modal window ends, which keeps next valid
    // throughout.
    windows.settings = [&](const panel::ChosenPrinter& printer, const _TabrixEnvironment& env,
                           const _TabrixEnvironmentNext& next, bool standbyOff, const _ZRKStatus& status) {
        settings.showSettingWindow(chosenFor(printer, env, standbyOff, status), &next);
    };
    windows.newerSettings = [&](const panel::ChosenPrinter& printer, const _TabrixEnvironment& env,
                                const _TabrixEnvironmentNext& next, bool standbyOff, const _ZRKStatus& status) {
        newerSettings.showSettingWindow(chosenFor(printer, env, standbyOff, status), &next);
    };
    windows.maintenance = [&](const panel::ChosenPrinter& printer, const _TabrixEnvironment& env,
                              const _TabrixEnvironmentNext& next, const _ZRKStatus& status) {
        panel::MaintenancePrinter chosen;
        chosen.printerID = printer.printerID;
        chosen.ioType = printer.ioType;
        chosen.queue = printer.printerName;
        chosen.nameIOType = printer.nameIOType;
        chosen.entity = printer.entityName;
        chosen.env = env;
        chosen.status = status;
        maintenance.showMeintenanceWindow(chosen, &next);
    };
    main = std::make_unique<panel::MainController>(app.views(), app.loop(), strings, panel::systemMainServices(),
                                                   windows, *chords, [&app] { app.quit(0); });

    // Takes at most one event; a timeout or failed receive is dropped silently. Quit is handled
    // here and never reaches the main controller, and the panel comes to the front only when the
    // handler returns true.
    auto take = [&](int timeoutMillis) {
        const ev::EventReceiver::Received received = receiver->receive(timeoutMillis);
        if (received.outcome != ev::EventReceiver::Outcome::Event) {
            return;
        }
        if (received.event == ev::quitApplicationEvent()) {
            app.quit(0);
        } else if (main->myEventHandler(received.event)) {
            app.activate();
        }
    };
    // The notifier keeps firing while the descriptor has unread data, so taking one event per
    // activation is enough. The zero timeout keeps the UI thread from waiting.
    QSocketNotifier notifier(receiver->fd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&take] { take(0); });
    // Started before the first take, so an event from the launch meets a running controller.
    main->start();
    // The event a launch handed over, if any.
    take(0);
    const int code = app.exec();
    // Declared before the controllers, the main controller would otherwise be destroyed after
    // them, while its window callbacks still refer to them. The event loop has ended, so take,
    // which dereferences main, is no longer called by the notifier.
    main.reset();
    return code;
}
