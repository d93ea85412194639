#pragma once
// The gallery's presenter: one window that shows every view kind of the
// user-interface layer, with a menu bar, a tray icon, an alert, a file
// chooser, a modal sheet, a worker with its progress sheet and a
// notification. A developer sees a new view kind here first; CI starts the
// gallery as the smoke run of the Qt views.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/worker.h"

namespace gallery {

namespace ui = platform::ui;

class GalleryPresenter : private ui::Window::Listener,
                         private ui::Button::Listener,
                         private ui::CheckBox::Listener,
                         private ui::Popup::Listener,
                         private ui::RadioGroup::Listener,
                         private ui::Slider::Listener,
                         private ui::Stepper::Listener,
                         private ui::TextField::Listener,
                         private ui::TabView::Listener,
                         private ui::TableView::Listener,
                         private ui::MenuBar::Listener,
                         private ui::TrayIcon::Listener {
public:
    // Shows the gallery window (and the tray icon where there is a tray).
    // quit is called with the exit code when the user ends the gallery.
    GalleryPresenter(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                     ui::BundleImages& images, std::function<void(int)> quit);
    ~GalleryPresenter() override;

    // Ends the gallery as its Quit does (a signal or the session asks).
    void quit();

private:
    struct Job {
        std::string number;
        std::string document;
        std::string state;
        bool printing = false;  // bold, with the ready picture
        bool held = false;      // dimmed
    };

    std::string text(const char* key) const { return strings_.lookup(key); }
    std::string format(const char* key, std::initializer_list<std::string> arguments) const;
    void say(const std::string& status);
    void buildControls();
    void buildPictures();
    void buildJobs();
    void buildMenus();
    void showJobs();
    void runAlert();
    void runProgress();
    void runSheet();
    void chooseFile();

    void windowShouldClose(ui::Window& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void checkBoxToggled(ui::CheckBox& sender) override;
    void popupChose(ui::Popup& sender) override;
    void radioChose(ui::RadioGroup& sender) override;
    void sliderMoved(ui::Slider& sender) override;
    void stepperStepped(ui::Stepper& sender) override;
    void textCommitted(ui::TextField& sender) override;
    void tabChose(ui::TabView& sender) override;
    void tableSelectionChanged(ui::TableView& sender) override;
    void tableSortRequested(ui::TableView& sender, const std::string& columnId, ui::SortOrder order) override;
    void menuItemChosen(ui::MenuBar& sender, const std::string& represented) override;
    void trayItemChosen(ui::TrayIcon& sender, const std::string& represented) override;

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    ui::BundleImages& images_;
    std::function<void(int)> quit_;

    std::unique_ptr<ui::Window> window_;
    std::unique_ptr<ui::MenuBar> menus_;
    std::unique_ptr<ui::TabView> tabs_;
    std::unique_ptr<ui::Label> status_;
    std::unique_ptr<ui::Button> apply_;
    std::unique_ptr<ui::Button> quitButton_;

    std::unique_ptr<ui::Box> controls_;
    std::unique_ptr<ui::Box> settings_;
    std::vector<std::unique_ptr<ui::Label>> labels_;
    std::unique_ptr<ui::Popup> paper_;
    std::unique_ptr<ui::RadioGroup> mode_;
    std::unique_ptr<ui::Slider> brightness_;
    std::unique_ptr<ui::TextField> copies_;
    std::unique_ptr<ui::Stepper> copiesStepper_;
    std::unique_ptr<ui::TextField> jobName_;
    std::unique_ptr<ui::SecureField> password_;
    std::unique_ptr<ui::CheckBox> duplex_;

    std::unique_ptr<ui::Box> pictures_;
    std::unique_ptr<ui::ImageView> printer_;
    std::unique_ptr<ui::ImageView> icon_;
    std::unique_ptr<ui::Label> printerCaption_;
    std::unique_ptr<ui::Label> iconCaption_;
    std::unique_ptr<ui::Label> loadingCaption_;
    std::unique_ptr<ui::ProgressIndicator> loading_;

    std::unique_ptr<ui::Box> jobsPane_;
    std::unique_ptr<ui::TableView> jobsTable_;
    std::vector<Job> jobs_;

    std::unique_ptr<ui::Alert> alert_;
    // The answer given with "do not ask again", which stands from then on.
    std::optional<int> alertStanding_;
    std::unique_ptr<ui::FileChooser> chooser_;
    std::unique_ptr<ui::Notification> notification_;
    std::unique_ptr<ui::TrayIcon> tray_;
    ui::Worker worker_;
};

}  // namespace gallery
