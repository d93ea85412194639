// vornaprint [-P queue] [-o name=value]... file...: the print dialog of the
// driver's printers for the files; Print sends them, Cancel does not.

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/command_line.h"
#include "dialog/program/help_page.h"
#include "dialog/program/print_window.h"
#include "dialog/program/printer_id_store.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"
#include "platform/printcore/printer.h"
#include "platform/ui/qt/application.h"

namespace {

// Loads the print plug-in, opens one window on the parsed command line and runs the event loop
// until the window reports its status, which becomes the exit code. A command line that cannot be
// parsed ends with 2 and the usage text, a plug-in or window that cannot be opened with 1, each
// with its reason on stderr. The application comes first because the plug-in and the window are
// built on its views and loop.
constexpr const char* kPlugIn = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

}  // namespace

// The help service's page opener: pages on this machine only, handed to
// the desktop at their anchor.
extern "C" __attribute__((visibility("default"))) int32_t vornaOpenHelpURL(const char* url)
{
    std::string error;
    const std::optional<dialog::program::HelpPage> page = dialog::program::helpPageOf(url, error);
    if (!page) {
        std::fprintf(stderr, "vornaprint: %s\n", error.c_str());
        return platform::core::kParamErr;
    }
    // The path is taken as a file name, not as URL text, so a '#' in it stays part of the name;
    // the anchor therefore has to be set separately as the fragment.
    QUrl target = QUrl::fromLocalFile(QString::fromStdString(page->path));
    if (!page->anchor.empty()) {
        target.setFragment(QString::fromStdString(page->anchor));
    }
    return QDesktopServices::openUrl(target) ? platform::core::kNoErr : platform::core::kFnfErr;
}

int main(int argc, char** argv)
{
    platform::ui::qt::Application app(argc, argv, "vornaprint", VORNA_DESKTOP_ENTRY);
    // The views point into argv, which lasts until main returns.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    std::optional<dialog::program::CommandLine> command = dialog::program::parseCommandLine(args, error);
    if (!command) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), dialog::program::kUsage.data());
        return 2;
    }
    const std::unique_ptr<dialog::program::BoundPlugIn> plugIn =
        dialog::program::BoundPlugIn::load(platform::core::path(kPlugIn), app.views(), app.loop(), error);
    if (!plugIn) {
        std::fprintf(stderr, "vornaprint: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<dialog::program::PrintWindow> window = dialog::program::PrintWindow::open(
        app.views(), app.loop(), platform::printcore::printCore(), *plugIn, std::move(*command), error,
        dialog::program::PrinterIDStore::forUser(), dialog::program::PresetStore::forUser());
    if (!window) {
        std::fprintf(stderr, "vornaprint: %s\n", error.c_str());
        return 1;
    }
    // Set before the window is shown, so that no ending goes unheard; the status given to quit is
    // what exec returns.
    window->setDoneHandler([&app](int status) { app.quit(status); });
    window->show();
    const int status = app.exec();
    window.reset();  // before the plug-in
    return status;
}
