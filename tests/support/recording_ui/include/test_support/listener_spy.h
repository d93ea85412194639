/*
 * Lets one object serve as the listener for many kinds of view, so a test can follow a window and
 * the controls in it together. The views call the overrides, and what was heard stays in one list
 * shared by all of them until the test collects it with take. A test therefore acts on a view
 * first and takes the lines afterwards, and a further take covers only what came in between.
 */
#pragma once
// A listener of every view kind that writes what it heard as one line each,
// for tests of the views themselves (recording and Qt): "pressed OK Alt",
// "chose Printer =b", "committed Copies 12". Secure fields' text is never
// written.

#include <string>
#include <vector>

#include "platform/ui/view_factory.h"

namespace test_support {

class ListenerSpy : public platform::ui::Window::Listener,
                    public platform::ui::Button::Listener,
                    public platform::ui::CheckBox::Listener,
                    public platform::ui::Popup::Listener,
                    public platform::ui::RadioGroup::Listener,
                    public platform::ui::Slider::Listener,
                    public platform::ui::Stepper::Listener,
                    public platform::ui::TextField::Listener,
                    public platform::ui::TabView::Listener,
                    public platform::ui::TableView::Listener,
                    public platform::ui::MenuBar::Listener,
                    public platform::ui::ProgressSheet::Listener,
                    public platform::ui::TrayIcon::Listener,
                    public platform::ui::LayerSceneView::Listener {
public:
    // What was heard since the last take.
    std::vector<std::string> take();

    void windowShouldClose(platform::ui::Window& sender) override;
    void windowBecameKey(platform::ui::Window& sender) override;
    void windowResignedKey(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    // The call carries no new state, only the view, so whatever a line says about the value has to
    // be read from sender during the call. The same holds for the popup, radio, slider, stepper,
    // text and tab calls below.
    void checkBoxToggled(platform::ui::CheckBox& sender) override;
    void popupChose(platform::ui::Popup& sender) override;
    void radioChose(platform::ui::RadioGroup& sender) override;
    void sliderMoved(platform::ui::Slider& sender) override;
    void stepperStepped(platform::ui::Stepper& sender) override;
    // Secure fields arrive here and in textChanged too, because the factory gives them a
    // TextField::Listener; sender may therefore hold text that must stay out of the lines.
    void textCommitted(platform::ui::TextField& sender) override;
    void textChanged(platform::ui::TextField& sender) override;
    void tabChose(platform::ui::TabView& sender) override;
    void tableSelectionChanged(platform::ui::TableView& sender) override;
    // Columns are named by id, not by position, as the user can move them: an index would mean
    // another column after tableColumnsMoved.
    void tableSortRequested(platform::ui::TableView& sender, const std::string& columnId,
                            platform::ui::SortOrder order) override;
    void tableColumnsMoved(platform::ui::TableView& sender, const std::vector<std::string>& order) override;
    void tableColumnResized(platform::ui::TableView& sender, const std::string& columnId, int width) override;
    void tableRowActivated(platform::ui::TableView& sender, int row) override;
    // Here index counts the choices of the cell, while row counts the table's rows.
    void tableCellChose(platform::ui::TableView& sender, int row, const std::string& columnId, int index) override;
    void tableCheckClicked(platform::ui::TableView& sender, int row, const std::string& columnId) override;
    // Carries the item's represented string, which can differ from the title the user sees.
    void menuItemChosen(platform::ui::MenuBar& sender, const std::string& represented) override;
    void progressCancelled(platform::ui::ProgressSheet& sender) override;
    void trayItemChosen(platform::ui::TrayIcon& sender, const std::string& represented) override;
    void trayActivated(platform::ui::TrayIcon& sender) override;
    void scenePressed(platform::ui::LayerSceneView& sender, platform::gfx::Point location,
                      platform::ui::Modifiers modifiers) override;

private:
    std::vector<std::string> heard_;
};

}  // namespace test_support
