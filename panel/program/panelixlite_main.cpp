// PanelixLite, the lite panel: one window for printers without the full
// remote panel; closing it quits.

#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <optional>

#include "common/launch_event.h"
#include "panel/lite_panel.h"
#include "platform/bundle/bundle.h"
#include "platform/events/receiver.h"
#include "platform/ui/qt/application.h"

// Opens the event socket, builds the window on the application's views and loop, and then feeds it
// from a notifier on the socket's descriptor. Each call of take() handles at most one event: a
// quit, a launch record that picks a printer and activates the application, or nothing. The exit
// code is 2 for any argument, 1 without a bundle or socket, and 0 when opening the socket reports
// kAlreadyRunning.
int main(int argc, char** argv)
{
    namespace ev = platform::events;
    platform::ui::qt::Application app(argc, argv, "PanelixLite", VORNA_DESKTOP_ENTRY);
    if (argc > 1) {
        std::fprintf(stderr, "usage: PanelixLite\n");
        return 2;
    }
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    if (!bundle) {
        std::fprintf(stderr, "PanelixLite: cannot find its own bundle\n");
        return 1;
    }
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);

    // Found by its path, the lite panel holds a socket of its own.
    int32_t error = 0;
    std::optional<ev::EventReceiver> receiver =
        ev::EventReceiver::open(kernova::launch::kLitePanelSocketSignature, kernova::launch::monitorKinds(), &error);
    if (!receiver) {
        std::fprintf(stderr, "PanelixLite: no event socket (%d)\n", static_cast<int>(error));
        return error == ev::kAlreadyRunning ? 0 : 1;
    }

    panel::PanelixLiteDialog dialog(app.views(), app.loop(), strings, panel::systemLiteServices(),
                                    [&app] { app.quit(0); });
    auto take = [&] {
        const ev::EventReceiver::Received received = receiver->receive(0);
        // Any outcome other than Event goes back to the loop and leaves the window as it is.
        if (received.outcome != ev::EventReceiver::Outcome::Event) {
            return;
        }
        if (received.event == ev::quitApplicationEvent()) {
            app.quit(0);
        } else if (dialog.myEventHandler(received.event)) {
            app.activate();
        }
    };
    QSocketNotifier notifier(receiver->fd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, take);
    // This has to run before the first take(): it fills the printer list, and a launch record is
    // matched against that list by queue name.
    dialog.awakeFromNib();
    // The event a launch handed over, if any.
    take();
    return app.exec();
}
