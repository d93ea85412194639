// The tiling mark panes' shared pieces.

#include "tiling_pane_support.h"

#include <algorithm>

#include "common/system_queries.h"
#include "dialog/model/alert_panel.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"

namespace dialog::markpanes::tiling {
namespace {

// These helpers carry values between three places: the settings model's string choices, the tiling
// model's marks and the panes' controls. The tiling model holds one current mark, and its getters
// and setters for a mark work on that one, so a function that moves it has to leave it on the mark
// the keyword names. Edits run through a sheet or an alert first and reach the model only after
// OK. For the line table, fillLineTable stores each row's choices in a map, and pickedNumber later
// turns a combo pick back into a number through the same map.
constexpr int32_t kAlertNameInUse = 7993;
constexpr int32_t kAlertDelete = 8101;
constexpr int32_t kAlertNoFreeMark = 8102;
constexpr std::string_view kUserMarkCount = "32";
constexpr size_t kSheetBytes = 32;
constexpr std::string_view kTrustDensity = "KlxpageTrustMarkDensity";

// Unchanged text fails too, so OK on an untouched name ends quietly instead of reaching the
// name-in-use alert. The limit counts bytes, not characters: 32 ASCII letters pass and 33 don't,
// while text with multi-byte characters reaches the limit sooner.
bool qualifies(const std::string& text, std::string_view current)
{
    return text != current && !text.empty() && text.size() <= kSheetBytes;
}

}  // namespace

bool from107()
{
    constexpr uint32_t kOS107 = 0x100700;
    return getOSVersion(nullptr) >= kOS107;
}

Pairs choicePairs(panes::PaneChoices& choices, std::string_view keyword)
{
    const std::vector<std::string> values = choices.allChoices(keyword).value_or(std::vector<std::string>{});
    const std::vector<std::string> titles = choices.allTitles(keyword).value_or(std::vector<std::string>{});
    Pairs pairs;
    // Values and titles are matched by index alone, so with unequal lengths a value could get
    // another's title or the loop could read past the shorter list. Callers then see a keyword
    // without choices.
    if (values.size() != titles.size()) {
        return pairs;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        pairs.emplace_back(values[i], titles[i]);
    }
    return pairs;
}

std::string titleOf(const Pairs& pairs, std::string_view value)
{
    // The first match wins if a value occurs twice.
    const auto at = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == value; });
    return at != pairs.end() ? at->second : std::string();
}

std::optional<int64_t> smallestChoice(panes::PaneChoices& choices, std::string_view keyword)
{
    const std::vector<std::string> values = choices.allChoices(keyword).value_or(std::vector<std::string>{});
    if (values.empty()) {
        return std::nullopt;
    }
    // Choices are compared as integers because text order differs: as strings "100" sorts before
    // "50", as numbers 50 is the minimum. Starting from the first choice needs the empty check
    // above.
    int64_t smallest = model::choiceInteger(values.front());
    for (const std::string& value : values) {
        smallest = std::min(smallest, model::choiceInteger(value));
    }
    return smallest;
}

bool clampDensityField(MarkPaneHost& host, shell::PDETextField& field, std::string_view densityKeyword,
                       std::string_view keyword)
{
    if (keyword == kTrustDensity) {
        return false;
    }
    const std::optional<int64_t> minimum = smallestChoice(host.choices(), densityKeyword);
    // Without density choices there is no lower bound, so the field stays as typed. A value equal
    // to the minimum is also left alone.
    if (!minimum || model::choiceInteger(field.stringValue()) >= *minimum) {
        return false;
    }
    // With choices 10, 50 and 100, a typed 5 becomes "10" in both the current mark and the field.
    // Without a tiling model the field is still corrected.
    const std::string value = std::to_string(*minimum);
    if (security::PDETilingSecurityInfo* info = tilingModel(host); info != nullptr) {
        info->setCurrentStampmarkforDensity(value);
    }
    field.setStringValue(value);
    return true;
}

void proposeAndRelay(MarkPaneHost& host, const panes::Choice& choice, std::string_view keyword)
{
    // The request goes first because myAction may refresh the pane at once, as the test fixture's
    // host does, and the refresh should find the new choice. An empty keyword has nothing to
    // request but is still relayed.
    if (!keyword.empty()) {
        host.dataManager().requestNewChoice(choice, keyword);
    }
    host.myAction(choice, keyword);
}

security::PDETilingSecurityInfo* tilingModel(MarkPaneHost& host)
{
    // The cast gives null both when the base has no tiling model and when it holds another kind,
    // so callers test for null.
    return dynamic_cast<security::PDETilingSecurityInfo*>(host.pdeBase().getTilingSecurityInfo());
}

int32_t currentMarkNumber(const security::PDETilingSecurityInfo* info)
{
    // A missing model and a mark without a number both read as 0.
    return info != nullptr ? static_cast<int32_t>(model::choiceInteger(info->getCurrentMarkNo().value_or("0"))) : 0;
}

int32_t currentSecurityType(security::PDETilingSecurityInfo* info)
{
    return info != nullptr
               ? static_cast<int32_t>(model::choiceInteger(info->getCurrentStampmarkforSecurityType().value_or("0")))
               : 0;
}

int32_t currentStringCount(security::PDETilingSecurityInfo* info)
{
    return info != nullptr
               ? static_cast<int32_t>(model::choiceInteger(info->getCurrentStampmarkforstringCount().value_or("0")))
               : 0;
}

std::vector<platform::ui::MenuItem> markMenuItems(MarkPaneHost& host, security::PDETilingSecurityInfo* info,
                                                  std::string_view numberKeyword,
                                                  const std::vector<std::string>& commands,
                                                  std::string_view titlePrefix)
{
    panes::PaneChoices& choices = host.choices();
    Pairs users;
    if (info != nullptr) {
        for (const std::string& number : info->getDataUserKeyList()) {
            // A mark's name can be read only while that mark is current, so the loop makes each
            // user mark current in turn. Until the restore at the end, the model points at the
            // last one listed; an early return in between would leave it there.
            info->setCurrentMarkNo(number);
            users.emplace_back(number, info->getCurrentStampmarkforMarkName().value_or(""));
        }
    }
    Pairs titled;
    for (const std::string& command : commands) {
        titled.emplace_back(command, choices.localizedString(std::string(titlePrefix) + command));
    }
    const std::optional<std::string> chosen = host.dataManager().choiceFromKeyword(numberKeyword);
    std::vector<platform::ui::MenuItem> items;
    for (const MarkMenuEntry& entry : tilingMarkMenu(choicePairs(choices, numberKeyword), users, titled,
                                                     static_cast<int32_t>(model::choiceInteger(chosen)))) {
        if (entry.separator) {
            items.push_back(platform::ui::MenuItem::separatorItem());
            continue;
        }
        platform::ui::MenuItem item;
        item.title = entry.title;
        item.represented = entry.value;
        item.enabled = entry.enabled;
        items.push_back(std::move(item));
    }
    if (info != nullptr) {
        // This restores the keyword's choice, not whatever mark was current on entry. Later reads
        // and edits of the current mark depend on it.
        info->setCurrentMarkNo(chosen);
    }
    return items;
}

std::optional<std::string> nextUserMarkNumber(MarkPaneHost& host, security::PDETilingSecurityInfo& info)
{
    std::string number = info.getNextTilingSecurityNo();
    // An empty number is the model's sign that none is free. The count passed to the alert is only
    // text for the message and sets no limit.
    if (number.empty()) {
        host.pdeBase().openAlertPanel(kAlertNoFreeMark, model::kAlertOK, kUserMarkCount, std::nullopt, std::nullopt,
                                      std::nullopt);
        return std::nullopt;
    }
    return number;
}

void deleteCurrentMark(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword)
{
    if (host.pdeBase().openAlertPanel(kAlertDelete, model::kAlertOKCancel) != model::kAlertButtonOK) {
        return;
    }
    // The deletion acts on the current mark, so it has to come before another number is made
    // current.
    info.deleteCurrentTilingSecurityInfo();
    const std::string next = host.dataManager().defaultChoiceFromKeyword(numberKeyword).value_or("");
    info.setCurrentMarkNo(next);
    // Model and keyword are set to the same number. If the keyword kept the deleted one,
    // markMenuItems would make that number current again on its next run.
    host.dataManager().setObjectForDataDict(next, numberKeyword);
}

std::optional<MarkTextSheet::Result> runMarkTextSheet(MarkPaneHost& host, std::string_view text)
{
    platform::ui::Window* window = host.window();
    // Callers treat the missing result like Cancel, so without a window nothing is changed.
    if (window == nullptr) {
        return std::nullopt;
    }
    MarkTextSheet sheet(host.views(), host.choices().localizedString("OK Button"),
                        host.choices().localizedString("Cancel Button"));
    return sheet.run(*window, text);
}

void renameCurrentMark(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword)
{
    const std::string current = info.getCurrentStampmarkforMarkName().value_or("");
    const std::optional<MarkTextSheet::Result> ended = runMarkTextSheet(host, current);
    // The test for a result comes first, since the code and text may be read only when there is
    // one.
    if (!ended || ended->code != MarkTextSheet::kOK || !qualifies(ended->text, current)) {
        return;
    }
    const Pairs presets = choicePairs(host.choices(), numberKeyword);
    // The new name is compared with the presets' display texts, not their numbers, because user
    // marks and presets appear by title in one menu.
    const bool preset =
        std::any_of(presets.begin(), presets.end(), [&](const auto& pair) { return pair.second == ended->text; });
    if (info.checkTilingSecurityName(ended->text) || preset) {
        host.pdeBase().okAlertPanel(kAlertNameInUse);
        return;
    }
    info.setCurrentStampmarkforMarkName(ended->text);
}

bool changeUserText(MarkPaneHost& host, security::PDETilingSecurityInfo& info, size_t line)
{
    const std::string current = info.getCurrentStampmarkforUserStampText(line).value_or("");
    const std::optional<MarkTextSheet::Result> ended = runMarkTextSheet(host, current);
    if (!ended || ended->code != MarkTextSheet::kOK) {
        return false;
    }
    // Text that doesn't qualify is skipped without an alert, and the result is still true: it
    // reports that OK was pressed, not that something was stored. The line's text number is passed
    // back as it was, so only the text changes.
    if (qualifies(ended->text, current)) {
        info.setCurrentStampmarkforTextStamp(ended->text, info.getCurrentStampmarkforTextNo(line), line);
    }
    return true;
}

std::string lineText(MarkPaneHost& host, security::PDETilingSecurityInfo& info, std::string_view numberKeyword,
                     std::string_view stringKeyword, int32_t line)
{
    const int32_t number = currentMarkNumber(&info);
    if (line < 0) {
        return {};
    }
    // For a preset mark the line plays no part: each line shows the mark's own title. Only user
    // marks have their lines looked up one by one.
    if (number < kFirstUserMark) {
        return titleOf(choicePairs(host.choices(), numberKeyword), std::to_string(number));
    }
    const size_t index = static_cast<size_t>(line);
    const std::string textNo = info.getCurrentStampmarkforTextNo(index).value_or("");
    if (model::choiceInteger(textNo) < kFirstUserMark) {
        return titleOf(choicePairs(host.choices(), stringKeyword), textNo);
    }
    return info.getCurrentStampmarkforUserStampText(index).value_or("");
}

RowChoices lineChoices(MarkPaneHost& host, security::PDETilingSecurityInfo* info, std::string_view stringKeyword,
                       bool on, int32_t line)
{
    // The negative check must precede the cast below, where -1 would become a huge index.
    if (line < 0 || !on || info == nullptr) {
        return {};
    }
    const size_t index = static_cast<size_t>(line);
    return rowChoices(
        choicePairs(host.choices(), stringKeyword), currentMarkNumber(info), currentSecurityType(info),
        info->getCurrentStampmarkforMarkName().value_or(""), info->getCurrentStampmarkforTextStamp(index).value_or(""),
        static_cast<int32_t>(model::choiceInteger(info->getCurrentStampmarkforTextNo(index).value_or("0"))),
        host.choices().localizedString("Security String_900"));
}

void fillLineTable(platform::ui::TableView& table, int32_t rows, const std::function<std::string(int32_t)>& text,
                   const std::function<RowChoices(int32_t)>& choices, std::map<std::string, RowChoices>& menus)
{
    // The selection is read before the rows are replaced, so restoring it doesn't depend on what
    // setRows does to it.
    const std::vector<int> selected = table.selection();
    std::vector<std::vector<std::string>> cells;
    for (int32_t row = 0; row < rows; ++row) {
        cells.push_back({text(row)});
    }
    table.setRows(std::move(cells));
    // Without clearing, a table shrinking from four rows to two would keep entries "2" and "3",
    // and pickedNumber would still answer for rows that are gone.
    menus.clear();
    bool anySelectable = false;
    for (int32_t row = 0; row < rows; ++row) {
        RowChoices made = choices(row);
        if (made.selectable) {
            anySelectable = true;
            table.setCellChoices(row, made.texts);
        }
        // Moved only after the texts were handed to the table, since the move gives the contents
        // away. Rows that can't be selected are stored as well.
        menus[std::to_string(row)] = std::move(made);
    }
    table.setSelectionMode(anySelectable ? platform::ui::SelectionMode::Single : platform::ui::SelectionMode::None);
    // Only the first selected row is restored, and only if it still exists: with three rows, a
    // former selection of row 3 is dropped.
    if (anySelectable && !selected.empty() && selected.front() < rows) {
        table.setSelection({selected.front()});
    }
}

std::optional<std::string> pickedNumber(std::map<std::string, RowChoices>& menus, int row, int index,
                                        std::string_view userTextTitle)
{
    const auto entry = menus.find(std::to_string(row));
    if (entry == menus.end() || index < 0 || static_cast<size_t>(index) >= entry->second.numbers.size()) {
        return std::nullopt;
    }
    // The number is copied out because offerUserTextItem gets the same row's choices and may
    // change them. Picking the user-text item itself leaves the choices as they are.
    std::string number = entry->second.numbers[static_cast<size_t>(index)];
    if (number != kUserTextItem) {
        offerUserTextItem(entry->second, static_cast<int32_t>(model::choiceInteger(number)), userTextTitle);
    }
    return number;
}

std::string LayoutKit::title(std::string_view keyword) const
{
    return choices_.keywordTitle(keyword).value_or(std::string());
}

std::unique_ptr<platform::ui::Label> LayoutKit::label(const char* name, const std::string& text) const
{
    auto made = views_.label(name);
    made->setText(text);
    return made;
}

std::unique_ptr<platform::ui::Label> LayoutKit::keywordLabel(const char* name, std::string_view keyword) const
{
    // A keyword without a title gives a label of just the colon.
    return label(name, title(keyword) + ":");
}

std::unique_ptr<platform::ui::Button> LayoutKit::button(const char* name, const std::string& text) const
{
    auto made = views_.button(name, buttons_);
    made->setTitle(text);
    return made;
}

std::unique_ptr<shell::PDETextField> LayoutKit::field(const char* name, shell::PDETextField::Action action) const
{
    auto made = std::make_unique<shell::PDETextField>(views_, name);
    made->setAction(std::move(action));
    return made;
}

platform::ui::Layout LayoutKit::number(const std::unique_ptr<shell::PDETextField>& field,
                                       const std::unique_ptr<platform::ui::Stepper>& stepper)
{
    return platform::ui::row({platform::ui::LayoutItem(field->view()), stepper});
}

}  // namespace dialog::markpanes::tiling
