#pragma once
// A program's windows on Qt 6 Widgets: the Qt application, the main loop
// over Qt's event loop with the platform clock, and the factory of Qt
// views. A program's main makes one and hands its loop and views to its
// presenters; no Qt header is needed for that.
//
//   int main(int argc, char** argv)
//   {
//       platform::ui::qt::Application app(argc, argv, "vornaui-gallery");
//       GalleryPresenter gallery(app.views(), app.loop());
//       app.setTerminateHandler([&] { gallery.quit(); });
//       return app.exec();
//   }

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace platform::ui::qt {

class Application {
public:
    // One per program, made on the thread that becomes the UI thread. The
    // arguments Qt knows (-platform, -display) are taken out of argv. SIGTERM,
    // SIGINT and SIGHUP reach the terminate handler on the UI thread. name
    // is the class the windows carry (a desktop entry's StartupWMClass);
    // desktopEntry names the program's desktop entry, without ".desktop",
    // which docks match its windows with, and its windows' icon:
    // "<desktopEntry>.png" in the main bundle's Resources, else the icon
    // theme's icon of that name.
    Application(int& argc, char** argv, const std::string& name, const std::string& desktopEntry = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MainLoop& loop();
    ViewFactory& views();

    // Runs the event loop until quit; answers quit's code.
    int exec();
    void quit(int code = 0);
    // What runs when a signal or the session asks the program to end; the
    // default quits with 0. The handler decides (it may ask the user first,
    // close its windows, then quit).
    void setTerminateHandler(std::function<void()> handler);
    // Brings the program's windows to the front, as when the user chose it.
    void activate();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::ui::qt
