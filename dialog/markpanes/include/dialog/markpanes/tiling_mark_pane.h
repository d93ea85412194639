#pragma once
// TilingMarkPane: what the tiling stamp-mark and trust-mark panes share:
// the tiling model's current mark, the action chain with its density clamp,
// the font menu, the line table with its combo picks, and the density, line
// spacing and rename actions. Each pane names its keywords and controls.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/markpanes/mark_pane_host.h"
#include "dialog/markpanes/tiling_pane_rules.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/table_view.h"

namespace dialog::security {
class PDETilingSecurityInfo;
}

namespace dialog::markpanes {

namespace ui = platform::ui;
using panes::Choice;

class TilingMarkPane : public panes::PDEUIManager, private ui::Slider::Listener, private ui::TableView::Listener {
public:
    // The keywords of the pane's target.
    struct Keywords {
        std::string_view mark;  // the current mark's number
        std::string_view density;
        std::string_view betweenLine;
        std::string_view securityString;
        std::string_view orderChange;
    };

    ~TilingMarkPane() override = default;

    // The action chain's end: the typed-angle flag cleared, the density
    // clamp, then the settings model and the tab view's relay.
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}
    void setupFontMenu(const std::vector<std::string>& families) override;

    // write: the hub copies the current mark into the pane's keywords.
    virtual void setTilingSecurityInfoChoiceDict() = 0;
    // The density field back to the stepper's minimum when below it; not
    // for the density's own keyword.
    void checkDensityText(std::string_view keyword);
    // The line table's data source.
    virtual int32_t numberOfRowsInTableView() = 0;
    virtual std::string objectValue(int32_t row) = 0;

    ui::Slider::Listener& sliderListener() { return *this; }
    ui::TableView::Listener& tableListener() { return *this; }

protected:
    // The controls both panes have, made by the pane's layout.
    struct Controls {
        ui::CheckBox* mode = nullptr;
        ui::Popup* fontMenu = nullptr;
        ui::Slider* densitySlider = nullptr;
        shell::PDETextField* densityText = nullptr;
        ui::Stepper* densityStep = nullptr;
        ui::Slider* betweenSlider = nullptr;
        shell::PDETextField* betweenText = nullptr;
        ui::Stepper* betweenStep = nullptr;
        ui::CheckBox* orderChange = nullptr;
        ui::TableView* lines = nullptr;
    };

    // host must outlive the pane.
    TilingMarkPane(MarkPaneHost& host, const Keywords& keywords);

    // Called once the layout has made them.
    virtual Controls controls() const = 0;
    // A combo pick in the line table: the user-text item, or a string's number.
    virtual void aChangeUserText() = 0;
    virtual void aSecurityStringAction(const std::string& number) = 0;

    // The mode check box is on.
    bool markOn() const { return controls().mode->isChecked(); }
    // The hub's tiling model; null without one.
    security::PDETilingSecurityInfo* tiling() const;
    std::string choice(std::string_view keyword) const;
    bool colorPrinter() const;
    // The line table's selected row; -1 without one.
    int32_t selectedRow() const;
    // The tab view's refresh, without a keyword.
    void refresh();
    // The current mark's font in the font menu.
    void showMarkFont();
    void reloadTable();
    // The record's density or line spacing := value; write; act.
    void recordDensity(const std::string& value);
    void recordBetweenLine(const std::string& value);
    // A typed density below the model's minimum mark density is dropped.
    void densityTyped();
    // The density controls show the record's density, the line-spacing
    // controls the keyword's choice.
    void showDensity();
    void showBetweenLine();
    // A mark of one string has nothing to reorder: the order change off.
    void validateTextOrderChange();
    // The rename sheet on the current mark; write; act(nil, nil).
    void aChangeMarkName();

    MarkPaneHost& iTabView;
    // The angle field was typed into: a refresh leaves its text alone.
    bool textInput = false;
    bool iIsStart = true;
    std::map<std::string, RowChoices> iMenuListArray;

private:
    void sliderMoved(ui::Slider& sender) override;
    void tableSelectionChanged(ui::TableView& sender) override;
    void tableCellChose(ui::TableView& sender, int row, const std::string& columnId, int index) override;

    Keywords keywords_;
};

}  // namespace dialog::markpanes
