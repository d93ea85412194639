// What a spy listener writes for each user action it hears.

#include "test_support/listener_spy.h"

#include <cmath>

namespace test_support {

namespace ui = platform::ui;

// Hands over what has been heard since the last call and leaves heard_ empty, so a test can check
// one action at a time. The handlers below each append one line, in the order the controls report,
// and a second call straight after returns an empty vector.
std::vector<std::string> ListenerSpy::take()
{
    std::vector<std::string> out;
    // Swapping with a fresh vector fetches the lines and clears the log in one step, without
    // copying strings.
    out.swap(heard_);
    return out;
}

void ListenerSpy::windowShouldClose(ui::Window& sender)
{
    heard_.push_back("close " + sender.name());
}

void ListenerSpy::windowBecameKey(ui::Window& sender)
{
    heard_.push_back("key " + sender.name());
}

void ListenerSpy::windowResignedKey(ui::Window& sender)
{
    heard_.push_back("resigned " + sender.name());
}

void ListenerSpy::buttonPressed(ui::Button& sender, ui::Modifiers modifiers)
{
    // The modifiers bring their own leading space, so a plain press ends right after the name.
    heard_.push_back("pressed " + sender.name() + (modifiers.none() ? "" : " " + ui::modifiersText(modifiers)));
}

void ListenerSpy::scenePressed(ui::LayerSceneView& sender, platform::gfx::Point location, ui::Modifiers modifiers)
{
    // Rounds to whole numbers, halves away from zero, because std::to_string would write six
    // decimals: a press at 10.5,3.2 reads "at 11,3".
    heard_.push_back("pressed " + sender.name() + " at " + std::to_string(std::lround(location.x)) + "," +
                     std::to_string(std::lround(location.y)) +
                     (modifiers.none() ? "" : " " + ui::modifiersText(modifiers)));
}

void ListenerSpy::checkBoxToggled(ui::CheckBox& sender)
{
    // The new state is read from the sender, so a control must change itself before it calls its
    // listener.
    heard_.push_back("toggled " + sender.name() + (sender.isChecked() ? " on" : " off"));
}

void ListenerSpy::popupChose(ui::Popup& sender)
{
    // The "=" marks the represented value, and the index after "at" tells apart items that share
    // one.
    heard_.push_back("chose " + sender.name() + " =" + sender.selectedRepresented() + " at " +
                     std::to_string(sender.selectedIndex()));
}

void ListenerSpy::radioChose(ui::RadioGroup& sender)
{
    heard_.push_back("chose " + sender.name() + " =" + sender.selectedRepresented() + " at " +
                     std::to_string(sender.selectedIndex()));
}

void ListenerSpy::sliderMoved(ui::Slider& sender)
{
    heard_.push_back("moved " + sender.name() + " " + std::to_string(sender.value()));
}

void ListenerSpy::stepperStepped(ui::Stepper& sender)
{
    heard_.push_back("stepped " + sender.name() + " " + std::to_string(sender.value()));
}

void ListenerSpy::textCommitted(ui::TextField& sender)
{
    // Secure fields arrive through the same TextField reference, and the cast tells them apart so
    // that their text stays out of the log.
    const bool secure = dynamic_cast<ui::SecureField*>(&sender) != nullptr;
    heard_.push_back("committed " + sender.name() + (secure ? "" : " " + sender.text()));
}

void ListenerSpy::textChanged(ui::TextField& sender)
{
    // The same rule as for a commit, applied to each change while typing.
    const bool secure = dynamic_cast<ui::SecureField*>(&sender) != nullptr;
    heard_.push_back("changed " + sender.name() + (secure ? "" : " " + sender.text()));
}

void ListenerSpy::tabChose(ui::TabView& sender)
{
    heard_.push_back("tab " + sender.name() + " " + std::to_string(sender.selectedTab()));
}

void ListenerSpy::tableSelectionChanged(ui::TableView& sender)
{
    std::string rows;
    for (const int r : sender.selection()) {
        // A number is never empty text, so an empty string means the first row: rows 1 and 4 give
        // "1, 4", and no rows give "[]".
        rows += (rows.empty() ? "" : ", ") + std::to_string(r);
    }
    heard_.push_back("selection " + sender.name() + " [" + rows + "]");
}

void ListenerSpy::tableSortRequested(ui::TableView& sender, const std::string& columnId, ui::SortOrder order)
{
    // Any order other than Ascending reads as descending.
    heard_.push_back("sort " + sender.name() + " " + columnId +
                     (order == ui::SortOrder::Ascending ? " ascending" : " descending"));
}

void ListenerSpy::tableColumnsMoved(ui::TableView& sender, const std::vector<std::string>& order)
{
    std::string ids;
    for (const std::string& id : order) {
        ids += (ids.empty() ? "" : ", ") + id;
    }
    heard_.push_back("columns " + sender.name() + " [" + ids + "]");
}

void ListenerSpy::tableColumnResized(ui::TableView& sender, const std::string& columnId, int width)
{
    heard_.push_back("resized " + sender.name() + " " + columnId + " " + std::to_string(width));
}

void ListenerSpy::tableRowActivated(ui::TableView& sender, int row)
{
    heard_.push_back("activated " + sender.name() + " " + std::to_string(row));
}

void ListenerSpy::tableCellChose(ui::TableView& sender, int row, const std::string& columnId, int index)
{
    // The last number is the chosen entry's place in the row's list of choices, not its text.
    heard_.push_back("cell " + sender.name() + " " + std::to_string(row) + " " + columnId + " " +
                     std::to_string(index));
}

void ListenerSpy::tableCheckClicked(ui::TableView& sender, int row, const std::string& columnId)
{
    heard_.push_back("check " + sender.name() + " " + std::to_string(row) + " " + columnId);
}

void ListenerSpy::menuItemChosen(ui::MenuBar& sender, const std::string& represented)
{
    heard_.push_back("menu " + sender.name() + " " + represented);
}

void ListenerSpy::progressCancelled(ui::ProgressSheet& sender)
{
    heard_.push_back("cancelled " + sender.name());
}

void ListenerSpy::trayItemChosen(ui::TrayIcon& sender, const std::string& represented)
{
    heard_.push_back("tray " + sender.name() + " " + represented);
}

void ListenerSpy::trayActivated(ui::TrayIcon& sender)
{
    heard_.push_back("tray clicked " + sender.name());
}

}  // namespace test_support
