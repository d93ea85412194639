// The tiling mark panes' rules over plain values, in tables of cases.

#include "dialog/markpanes/tiling_pane_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog::markpanes {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using platform::gfx::Rect;

// Flattens a menu into one string, so a single comparison covers the order, titles, values,
// separators and disabled items, and a failure prints the whole menu.
std::string menuText(const std::vector<MarkMenuEntry>& entries)
{
    std::string text;
    for (const MarkMenuEntry& e : entries) {
        text += text.empty() ? "" : ", ";
        text += e.separator ? "---" : e.title + "=" + e.value + (e.enabled ? "" : " (off)");
    }
    return text;
}

// Compares flag by flag, so that a failure names the control that differs. A flag added to
// TilingEnabling needs a line here as well, or a difference in it goes unnoticed.
void expectEnabling(const TilingEnabling& got, const TilingEnabling& want)
{
    EXPECT_EQ(got.common, want.common);
    EXPECT_EQ(got.orderChange, want.orderChange);
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.colourShown, want.colourShown);
    EXPECT_EQ(got.modeSwitch, want.modeSwitch);
    EXPECT_EQ(got.deleteButton, want.deleteButton);
    EXPECT_EQ(got.table, want.table);
    EXPECT_EQ(got.addLine, want.addLine);
    EXPECT_EQ(got.deleteLine, want.deleteLine);
    EXPECT_EQ(got.textControls, want.textControls);
    EXPECT_EQ(got.origin, want.origin);
    EXPECT_EQ(got.lineSpacing, want.lineSpacing);
    EXPECT_EQ(got.tileSize, want.tileSize);
}

// Both panes' controls for a user text mark of two lines over the page.
const TilingEnabling kUserTextOverThePage{.common = true,
                                          .orderChange = true,
                                          .colour = true,
                                          .colourShown = true,
                                          .modeSwitch = true,
                                          .deleteButton = true,
                                          .table = true,
                                          .addLine = true,
                                          .deleteLine = true};

// The expectation `base` with a change.
template <class Change>
TilingEnabling changed(TilingEnabling base, Change change)
{
    // base is a copy, so the shared expectation stays as it was for the next case.
    change(base);
    return base;
}

TEST(TilingPaneRules, TheMarkMenuEnablesRenameAndDeleteOnlyForAUserMark)
{
    const Pairs presets{{"1", "Copy"}, {"2", "Secret"}};
    const Pairs stampCommands{{"900", "Add text"}, {"901", "Add picture"}, {"902", "Rename"}, {"903", "Delete"}};
    // The last argument is the current mark. With 31, a user mark, rename and delete are enabled;
    // with preset 2 below they are listed but off, while the add item stays available. The
    // separator before the commands is there in both menus.
    EXPECT_EQ(menuText(tilingMarkMenu(presets, {{"31", "Mine"}}, stampCommands, 31)),
              "Copy=1, Secret=2, ---, Mine=31, ---, Add text=900, Add picture=901, Rename=902, Delete=903");
    // A preset chosen: rename, delete and what follows them are off; no
    // user marks, no separator for them.
    EXPECT_EQ(menuText(tilingMarkMenu(presets, {}, {{"905", "Add"}, {"902", "Rename"}, {"903", "Delete"}}, 2)),
              "Copy=1, Secret=2, ---, Add=905, Rename=902 (off), Delete=903 (off)");
    // True leaves out 901, the picture command; the order of the others does not change.
    EXPECT_EQ(stampMenuCommands(true), (std::vector<std::string>{"900", "902", "903"}));
    EXPECT_EQ(stampMenuCommands(false), (std::vector<std::string>{"900", "901", "902", "903"}));
    EXPECT_EQ(trustMenuCommands(), (std::vector<std::string>{"905", "902", "903"}));
}

// A choice flips its bit as in the stamp pane: 4 with 128 gives 132, and 388 (256 + 128 + 4) with
// 256 gives 132 as well. The frame is emptied on a toggle while positionOn is false, even when the
// style ends at 0, as the second row shows. That differs from the stamp pane's reset, which
// depends on a style being left.
TEST(TilingPaneRules, DecorationsToggleTheirBitsAndPlainNeverEmptiesTheFrame)
{
    struct Case {
        int32_t old;
        int32_t chosen;
        bool positionOn;
        const char* style;
        const char* keyword;
        const char* answer;
        bool empties;
    };
    for (const Case c : {
             Case{0, 4, false, "4", "_StampTextStyleUnderliney", "1", true},
             Case{4, 4, false, "0", "_StampTextStyleUnderliney", "0", true},  // twice: back to the old style
             Case{4, 128, true, "132", "_StampTextStyleRect", "1", false},    // over the page: frame kept
             Case{388, 256, false, "132", "_StampTextStyleRRect", "0", true},
             Case{388, 0, false, "0", "_StampTextStylePlain", "1", false},  // plain never empties
         }) {
        SCOPED_TRACE(std::to_string(c.old) + " " + std::to_string(c.chosen));
        const auto change = decorationChange(c.old, c.chosen, c.positionOn);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->style, c.style);
        EXPECT_EQ(change->keyword, c.keyword);
        EXPECT_EQ(change->answer, c.answer);
        EXPECT_EQ(change->emptiesFrame, c.empties);
    }
    // Plain writes all three decoration flags off, whatever was set before; a toggle writes only
    // the flag of its own bit.
    EXPECT_EQ(decorationChange(0, 0, false)->flags, (Pairs{{"underLine", "0"}, {"square", "0"}, {"circle", "0"}}));
    EXPECT_EQ(decorationChange(128, 128, false)->flags, (Pairs{{"square", "0"}}));
    // 1 is bold in the stamp pane but no decoration here, so it is refused just like -1.
    EXPECT_FALSE(decorationChange(0, 1, false).has_value());
    EXPECT_FALSE(decorationChange(0, -1, false).has_value());

    // Ticks: plain alone when nothing is chosen; frames only for a placed mark.
    struct Item {
        int32_t style;
        int32_t value;
        bool positionOn;
        bool ticked;
        bool enabled;
    };
    // Underline and plain stay enabled either way. The frames 128 and 256 are disabled while
    // positionOn is true, yet a frame already in the style keeps its tick: style 132 still ticks
    // 128 though the item cannot be chosen.
    for (const Item i :
         {Item{0, 0, true, true, true}, Item{4, 0, true, false, true}, Item{132, 128, false, true, true},
          Item{132, 128, true, true, false}, Item{4, 256, true, false, false}, Item{4, 4, true, true, true}}) {
        SCOPED_TRACE(std::to_string(i.style) + " " + std::to_string(i.value));
        const DecorationItemState state = decorationItemState(i.style, i.value, i.positionOn);
        EXPECT_EQ(state.ticked, i.ticked);
        EXPECT_EQ(state.enabled, i.enabled);
    }
}

TEST(TilingPaneRules, LineLimitsAndRowCounts)
{
    // True gives three lines and false 16, the limits the enabling cases below use from 10.7 and
    // below it.
    EXPECT_EQ(stampLineLimit(true), 3);
    EXPECT_EQ(stampLineLimit(false), 16);
    // Sixteen lines need both position 1 and the false flag; position 2 stays at three even with
    // that flag.
    EXPECT_EQ(trustLineLimit(1, false), 16);
    EXPECT_EQ(trustLineLimit(1, true), 3);
    EXPECT_EQ(trustLineLimit(2, false), 3);

    struct Stamp {
        int32_t type;
        int32_t number;
        bool positionOn;
        int32_t count;
        int32_t rows;
    };
    // A picture has no text rows, and a preset has one whatever its count. User mark 31 shows a
    // row per string only while positionOn is true: 4 strings give 4 rows, but 1 row when it is
    // placed. A count of 0 gives an empty table.
    for (const Stamp c : {Stamp{5, 31, true, 2, 0}, Stamp{7, 3, true, 2, 1}, Stamp{7, 31, false, 4, 1},
                          Stamp{7, 31, true, 4, 4}, Stamp{7, 31, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.number));
        EXPECT_EQ(stampStringRows(c.type, c.number, c.positionOn, c.count), c.rows);
    }
    // A preset has one row, and the last argument adds a second for mark 2 but not for mark 5. A
    // user mark shows as many rows as it has strings up to the limit in the third argument: 5
    // strings with a limit of 3 give 3 rows, 2 strings give 2.
    EXPECT_EQ(trustStringRows(2, 1, 3, true), 2);
    EXPECT_EQ(trustStringRows(2, 1, 3, false), 1);
    EXPECT_EQ(trustStringRows(5, 1, 3, true), 1);
    EXPECT_EQ(trustStringRows(31, 5, 3, false), 3);
    EXPECT_EQ(trustStringRows(31, 2, 3, false), 2);
}

TEST(TilingPaneRules, AUserTextLineOffersPresetsItsOwnTextAndTheUserTextItem)
{
    const Pairs presets{{"1", "Copy"}, {"2", "Secret"}};
    // The sixth argument is the text the line now shows. It is 31, the mark's own text, so the
    // edit item 900 is offered at the end. Numbers and texts run in step: index 2 holds 31 in one
    // and Hello in the other.
    RowChoices user = rowChoices(presets, 31, 7, "Mine", "Hello", 31, "Edit text...");
    EXPECT_TRUE(user.selectable);
    EXPECT_EQ(user.numbers, (std::vector<std::string>{"1", "2", "31", "900"}));
    EXPECT_EQ(user.texts, (std::vector<std::string>{"Copy", "Secret", "Hello", "Edit text..."}));
    // A line showing a preset string: no user-text item until a user text
    // is picked again; offering twice adds nothing.
    RowChoices preset = rowChoices(presets, 31, 7, "Mine", "Hello", 2, "Edit text...");
    EXPECT_EQ(preset.numbers, (std::vector<std::string>{"1", "2", "31"}));
    offerUserTextItem(preset, 31, "Edit text...");
    offerUserTextItem(preset, 31, "Edit text...");
    EXPECT_EQ(preset.texts, (std::vector<std::string>{"Copy", "Secret", "Hello", "Edit text..."}));
    // Offering for a preset text takes the item away again, so the same call serves both
    // directions when a line's text changes.
    offerUserTextItem(preset, 1, "Edit text...");
    EXPECT_EQ(preset.numbers, (std::vector<std::string>{"1", "2", "31"}));
    // Presets and pictures offer only themselves and cannot be selected.
    for (const auto& [number, type] : {std::pair{3, 7}, std::pair{32, 5}}) {
        // One is a preset of the text type, the other a user mark of a picture type: either
        // property alone is enough to fix the row.
        SCOPED_TRACE(number);
        const RowChoices only = rowChoices(presets, number, type, "Name", "", 0, "Edit text...");
        EXPECT_FALSE(only.selectable);
        EXPECT_EQ(only.numbers, (std::vector<std::string>{std::to_string(number)}));
        EXPECT_EQ(only.texts, (std::vector<std::string>{"Name"}));
    }
}

// The height follows the width in proportion: 100 by 50 set to width 60 gives 60 / 100 * 50 = 30.
// The origin is left alone, although the size changes. A width of 0 has no proportion to scale by,
// so the height of 40 stays and only the width is set.
TEST(TilingPaneRules, APlacedMarkResizesAboutItsCentreAndAZeroWidthKeepsTheHeight)
{
    struct Case {
        Rect from;
        double width;
        Rect to;
    };
    for (const Case& c : {Case{Rect::make(10, -5, 100, 50), 60, Rect::make(10, -5, 60, 30)},
                          Case{Rect::make(0, 0, 30, 10), 90, Rect::make(0, 0, 90, 30)},
                          Case{Rect::make(1, 2, 0, 40), 50, Rect::make(1, 2, 50, 40)}}) {
        SCOPED_TRACE(c.width);
        const Rect r = resizedToWidth(c.from, c.width);
        EXPECT_EQ(r.origin.x, c.to.origin.x);
        EXPECT_EQ(r.origin.y, c.to.origin.y);
        EXPECT_EQ(r.size.width, c.to.size.width);
        // The height comes out of a division and a product, so it gets a small tolerance; the
        // other values must match exactly.
        EXPECT_NEAR(r.size.height, c.to.size.height, 1e-4);
    }
    EXPECT_EQ(savedGeometryKey("31", "0"), "31-0");
    // The origin and differences of less than a point do not count: 595.9 and 595.1 are the same
    // width here, although rounding to the nearest point would make them 596 and 595.
    EXPECT_TRUE(samePaper(Rect::make(0, 0, 595.9, 842.2), Rect::make(9, 9, 595.1, 842.9)));
    EXPECT_FALSE(samePaper(Rect::make(0, 0, 595, 842), Rect::make(0, 0, 612, 792)));
}

TEST(TilingPaneRules, TheStampPaneEnablesByTheSwitchTheMarkAndItsPlacement)
{
    // A mark that would otherwise have nearly every control, so the switch alone accounts for what
    // is off.
    TilingMarkState off{.on = false, .securityType = 7, .markNumber = 31, .stringCount = 2, .colorPrinter = true};
    const TilingEnabling none = tilingStampEnabling(off);
    EXPECT_FALSE(none.common || none.textControls || none.origin || none.lineSpacing || none.orderChange ||
                 none.colour || none.deleteButton || none.table || none.addLine || none.deleteLine);
    // The switch itself has to stay usable, or the marks could not be turned on again.
    EXPECT_TRUE(none.modeSwitch);
    EXPECT_TRUE(none.colourShown);

    struct Case {
        const char* name;
        TilingMarkState state;
        TilingEnabling want;
    };
    // Fields not named here keep their defaults, which the cases below rely on: the limit of three
    // lines applies without from107 being set.
    const TilingMarkState on{
        .on = true, .securityType = 7, .markNumber = 31, .stringCount = 2, .positionOn = true, .colorPrinter = true};
    // Works on a copy of the base state, so a case lists just the fields it changes and cannot
    // affect the next one.
    auto with = [&](auto change) {
        TilingMarkState s = on;
        change(s);
        return s;
    };
    // A user text mark of two lines over the page: its text controls too.
    const TilingEnabling all = changed(kUserTextOverThePage, [](auto& e) { e.textControls = e.lineSpacing = true; });
    auto want = [&](auto change) { return changed(all, change); };
    // Each case pairs a changed state with the flags that differ from the full set; flags left
    // unnamed are expected to stay on, apart from origin and tileSize, which start off. The marks
    // 30 and 31 fix the boundaries: the table needs 30 or more, while delete and the line buttons
    // need more than 30.
    for (const Case& c : {
             Case{"user text over the page", on, all},
             Case{"placed: origin, no line spacing, order or lines", with([](auto& s) { s.positionOn = false; }),
                  want([](auto& e) {
                      // The origin replaces the line controls of a mark over the page, while the
                      // table and the text controls remain.
                      e.origin = true;
                      e.lineSpacing = e.orderChange = e.addLine = e.deleteLine = false;
                  })},
             Case{"three lines from 10.7: no more", with([](auto& s) { s.stringCount = 3; }),
                  want([](auto& e) { e.addLine = false; })},
             Case{"one line: none to delete, no order", with([](auto& s) { s.stringCount = 1; }),
                  want([](auto& e) { e.deleteLine = e.orderChange = false; })},
             Case{"a picture: no text controls, colour on a colour printer", with([](auto& s) { s.securityType = 5; }),
                  want([](auto& e) {
                      // Delete stays enabled, since it depends on the mark's number and not on its
                      // type.
                      e.textControls = e.lineSpacing = e.orderChange = e.table = e.addLine = e.deleteLine = false;
                  })},
             Case{"marks off in mono, mono chosen", with([](auto& s) { s.monoDisablesMarks = true; }),
                  want([](auto& e) { e.colour = false; })},
             Case{"mark 30: the table, but no delete and no lines", with([](auto& s) { s.markNumber = 30; }),
                  want([](auto& e) { e.deleteButton = e.addLine = e.deleteLine = false; })},
             Case{"a preset below 30: no table", with([](auto& s) { s.markNumber = 3; }),
                  want([](auto& e) { e.deleteButton = e.table = e.addLine = e.deleteLine = false; })},
             Case{"shared below 10.7: the switch is off; 16 lines", with([](auto& s) {
                      // Three strings would turn off adding under the limit of three. Here the
                      // limit is 16, so addLine stays on and the mode switch is the one
                      // difference.
                      s.from107 = false;
                      s.printerShared = true;
                      s.stringCount = 3;
                  }),
                  want([](auto& e) { e.modeSwitch = false; })},
             Case{"a mono printer hides the colour", with([](auto& s) { s.colorPrinter = false; }),
                  want([](auto& e) { e.colour = e.colourShown = false; })},
         }) {
        SCOPED_TRACE(c.name);
        expectEnabling(tilingStampEnabling(c.state), c.want);
    }
}

// The placement comes in as an argument of its own, 1 for over the page and 2 for tiled, and the
// states leave positionOn unset. This pane expects no text controls and no line spacing in any
// case, which is why it starts from the smaller set of flags.
TEST(TilingPaneRules, TheTrustPaneEnablesByTheSwitchThePositionAndTheColourMode)
{
    const TilingMarkState on{
        .on = true, .securityType = 7, .markNumber = 31, .stringCount = 2, .colorPrinter = true, .colorMode = true};
    const TilingEnabling page = kUserTextOverThePage;
    // Tiling exchanges the order control for the tile size; the rest is as over the page.
    const TilingEnabling tiled = changed(page, [](auto& e) {
        e.tileSize = true;
        e.orderChange = false;
    });
    struct Case {
        const char* name;
        TilingMarkState state;
        int32_t position;
        TilingEnabling want;
    };
    auto with = [&](auto change) {
        TilingMarkState s = on;
        change(s);
        return s;
    };
    // The mono case turns the colour off but keeps it shown, because the printer itself is a
    // colour one. Three lines appear twice: tiled they reach the limit and addLine goes off, while
    // over the page below 10.7 they are far from 16 and nothing changes.
    for (const Case& c : {
             Case{"over the page: no tile size, order allowed", on, 1, page},
             Case{"tiled: tile size, no order", on, 2, tiled},
             Case{"mono chosen: no colour", with([](auto& s) { s.colorMode = false; }), 2,
                  changed(tiled, [](auto& e) { e.colour = false; })},
             Case{"three lines", with([](auto& s) { s.stringCount = 3; }), 2,
                  changed(tiled, [](auto& e) { e.addLine = false; })},
             Case{"16 lines below 10.7 over the page", with([](auto& s) {
                      s.from107 = false;
                      s.stringCount = 3;
                  }),
                  1, page},
             Case{"a preset", with([](auto& s) { s.markNumber = 2; }), 2,
                  changed(tiled, [](auto& e) { e.deleteButton = e.table = e.addLine = e.deleteLine = false; })},
             Case{"off", with([](auto& s) { s.on = false; }), 1, TilingEnabling{.colourShown = true}},
         }) {
        SCOPED_TRACE(c.name);
        expectEnabling(tilingTrustEnabling(c.state, c.position), c.want);
    }
}

}  // namespace
}  // namespace dialog::markpanes
