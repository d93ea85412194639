// vornaui-gallery: every view kind of the user-interface layer in one window.

#include <cstdio>

#include "gallery_presenter.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/qt/application.h"

// Loads the strings and images of the program's own bundle and runs the gallery's presenter on the
// Qt application until it quits. A missing bundle ends it with code 1. A terminate request goes
// through the presenter's quit, which hides the tray icon and window before the exit code reaches
// the application.
int main(int argc, char** argv)
{
    platform::ui::qt::Application app(argc, argv, "vornaui-gallery");
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::main();
    if (!bundle) {
        std::fprintf(stderr, "vornaui-gallery: cannot find its own bundle\n");
        return 1;
    }
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    platform::ui::BundleImages images(*bundle);
    gallery::GalleryPresenter gallery(app.views(), app.loop(), strings, images, [&app](int code) { app.quit(code); });
    app.setTerminateHandler([&gallery] { gallery.quit(); });
    return app.exec();
}
