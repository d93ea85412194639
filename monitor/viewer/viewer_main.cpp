// VORNAPDFViewer, the user's guide viewer the status monitor starts:
// VORNAPDFViewer <file> <model name> <title> <page>. Pages are drawn by the
// job filter's own interpreter.

#include <cstdio>
#include <optional>

#include "filter/jobrun/sheet_page_drawer.h"
#include "monitor/app/stm_pdf_viewer.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/qt/application.h"

int main(int argc, char** argv)
{
    platform::ui::qt::Application app(argc, argv, "VORNAPDFViewer");
    const std::optional<statora::STM_PDFViewerArguments> arguments = statora::stm_viewerArguments(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: VORNAPDFViewer file model-name title page\n");
        return 2;
    }
    filter::jobrun::registerSheetPageDrawer();
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    const platform::locale::LocalizedStrings strings =
        bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
    statora::STM_PDFViewer viewer(app.views(), strings, *arguments, [&app] { app.quit(0); });
    if (!viewer.show()) {
        return 1;
    }
    return app.exec();
}
