#pragma once
// What the two tiling mark panes share: choice lists, the mark menu, the
// name and user-text sheets, and the line table over combo cells.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/markpanes/mark_pane_host.h"
#include "dialog/markpanes/mark_text_sheet.h"
#include "dialog/markpanes/tiling_pane_rules.h"
#include "dialog/security/security_info_data.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/layout.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/table_view.h"

namespace dialog::security {
class PDETilingSecurityInfo;
}

namespace dialog::markpanes::tiling {

using Pairs = std::vector<std::pair<std::string, std::string>>;

using security::kFirstUserMark;
// The table's combo column.
inline constexpr std::string_view kPopupColumn = "popup";

// The emulated OS is 10.7 or later.
bool from107();

// A keyword's (choice, display text) pairs; none when the lists differ in
// length.
Pairs choicePairs(panes::PaneChoices& choices, std::string_view keyword);
// The display text of the value; "" when it is none of the pairs.
std::string titleOf(const Pairs& pairs, std::string_view value);
// The smallest of a keyword's numeric choices; none without choices.
std::optional<int64_t> smallestChoice(panes::PaneChoices& choices, std::string_view keyword);

// checkDensityText: unless the keyword is the trust marks' density, a
// density field below the smallest density choice (the stepper's minimum)
// is set to it, in the field and the current mark. True when it was.
bool clampDensityField(MarkPaneHost& host, shell::PDETextField& field, std::string_view densityKeyword,
                       std::string_view keyword);

// The end of myAction: the settings model asked to take the choice for
// the keyword (none without one), then the tab view's relay.
void proposeAndRelay(MarkPaneHost& host, const panes::Choice& choice, std::string_view keyword);

// The hub's tiling model; null without one.
security::PDETilingSecurityInfo* tilingModel(MarkPaneHost& host);
int32_t currentMarkNumber(const security::PDETilingSecurityInfo* info);
int32_t currentSecurityType(security::PDETilingSecurityInfo* info);
int32_t currentStringCount(security::PDETilingSecurityInfo* info);

// The mark menu: presets of the keyword, the target's user marks by name,
// and the commands titled by "<titlePrefix><command>". The model's current
// mark is the chosen one again afterwards.
std::vector<platform::ui::MenuItem> markMenuItems(MarkPaneHost& host, security::PDETilingSecurityInfo* info,
                                                  std::string_view numberKeyword,
                                                  const std::vector<std::string>& commands,
                                                  std::string_view titlePrefix);

// The next free user mark number of the target; none, after alert 8102
// with "32", when every one is in use.
std::optional<std::string> nextUserMarkNumber(MarkPaneHost& host, security::PDETilingSecurityInfo& info);

// After alert 8101 answered OK, the current mark is deleted and the
// keyword's default becomes current, in the model and the keyword.
void deleteCurrentMark(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword);

// The sheet on the host's window with the text; none without a window.
std::optional<MarkTextSheet::Result> runMarkTextSheet(MarkPaneHost& host, std::string_view text);
// The rename sheet: a new name that is not empty, at most 32 bytes and
// neither a mark's nor a preset's name becomes the current mark's; a taken
// one gives alert 7993.
void renameCurrentMark(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword);
// The user-text sheet on the line: a new text that is not empty and at most
// 32 bytes is stored. False after Cancel or without a window.
bool changeUserText(MarkPaneHost& host, security::PDETilingSecurityInfo& info, size_t line);

// A line's text: a preset mark's display text, a preset string's, or the
// line's user text.
std::string lineText(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword,
                     std::string_view stringKeyword, int32_t line);
// A line's combo choices (none selectable while the switch is off).
RowChoices lineChoices(MarkPaneHost& host, security::PDETilingSecurityInfo* info, std::string_view stringKeyword,
                       bool on, int32_t line);
// Sets the table's rows and the combo choices of the selectable ones
// (kept in menus by row), and keeps the selection that still exists.
void fillLineTable(platform::ui::TableView& table, int32_t rows, const std::function<std::string(int32_t)>& text,
                   const std::function<RowChoices(int32_t)>& choices, std::map<std::string, RowChoices>& menus);
// The number a combo pick stands for; none for a pick outside the row's
// choices. The user-text item stays offered for user texts only.
std::optional<std::string> pickedNumber(std::map<std::string, RowChoices>& menus, int row, int index,
                                        std::string_view userTextTitle);

// What both panes' layouts make alike: keyword titles, labels, buttons,
// text fields bound to an action, and a field beside its stepper. The views,
// choices and the buttons' listener must outlive the kit.
class LayoutKit {
public:
    LayoutKit(platform::ui::ViewFactory& views, panes::PaneChoices& choices, platform::ui::Button::Listener& buttons)
        : views_(views), choices_(choices), buttons_(buttons)
    {}

    // The keyword's title; "" without one.
    std::string title(std::string_view keyword) const;
    std::unique_ptr<platform::ui::Label> label(const char* name, const std::string& text) const;
    // A label of the keyword's title and a colon.
    std::unique_ptr<platform::ui::Label> keywordLabel(const char* name, std::string_view keyword) const;
    std::unique_ptr<platform::ui::Button> button(const char* name, const std::string& text) const;
    std::unique_ptr<shell::PDETextField> field(const char* name, shell::PDETextField::Action action) const;
    // One number per line: the field, then its stepper.
    static platform::ui::Layout number(const std::unique_ptr<shell::PDETextField>& field,
                                       const std::unique_ptr<platform::ui::Stepper>& stepper);

private:
    platform::ui::ViewFactory& views_;
    panes::PaneChoices& choices_;
    platform::ui::Button::Listener& buttons_;
};

}  // namespace dialog::markpanes::tiling
