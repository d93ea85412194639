// Layout values: nesting, the views they hold, items of every kind.

#include "platform/ui/layout.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

// Builds nested layouts and modifier sets as plain values and reads them back. PlainView gives
// View's overrides empty bodies, so that layouts have something to point at without a toolkit. One
// column holding a row, a gap and a grid is checked twice: as a flat list of views, then item by
// item.
class PlainView : public View {
public:
    explicit PlainView(std::string name) : View(std::move(name)) {}
    void setEnabled(bool) override {}
    void setHidden(bool) override {}
    void setToolTip(std::string_view) override {}
};

TEST(Layout, NestedLayoutsListTheirViewsInOrder)
{
    auto a = std::make_unique<PlainView>("a");
    PlainView b("b");
    PlainView c("c");
    const Layout layout = column({
        row({a, stretch(), aligned(b, Align::Trailing)}),
        gap(8),
        grid(2, {LayoutItem(nullptr), &c}, 4),
    });
    // The walk goes down into the row and the grid; the stretch, the gap and the null cell add no
    // entry, which leaves three views.
    const std::vector<View*> views = layout.views();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], a.get());
    EXPECT_EQ(views[1], &b);
    EXPECT_EQ(views[2], &c);

    ASSERT_EQ(layout.items().size(), 3u);
    const Layout* top = layout.items()[0].layout();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->kind(), Layout::Kind::Row);
    EXPECT_TRUE(top->items()[1].isStretch());
    EXPECT_EQ(top->items()[2].align(), Align::Trailing);
    EXPECT_TRUE(layout.items()[1].isGap());
    EXPECT_EQ(layout.items()[1].gap(), 8);
    const Layout* cells = layout.items()[2].layout();
    EXPECT_EQ(cells->columns(), 2);
    EXPECT_EQ(cells->spacing(), 4);
    // A null view makes an empty cell: it is no view, layout or gap, yet it keeps its place, so c
    // stays in the second cell.
    EXPECT_EQ(cells->items()[0].view(), nullptr);
    EXPECT_EQ(cells->items()[0].layout(), nullptr);
    EXPECT_FALSE(cells->items()[0].isGap());
}

TEST(Layout, AGridHasAtLeastOneColumn)
{
    // A column count of 0 is raised to 1.
    EXPECT_EQ(grid(0, {}).columns(), 1);
    EXPECT_EQ(row({}).spacing(), Layout::kDefaultSpacing);
}

TEST(Modifiers, NamesComeInAFixedOrder)
{
    EXPECT_EQ(modifiersText({}), "");
    EXPECT_EQ(modifiersText(Modifier::Alt), "Alt");
    // Combined as Meta, Shift, Control, but the text does not follow that order.
    EXPECT_EQ(modifiersText(Modifier::Meta | Modifier::Shift | Modifier::Control), "Shift+Ctrl+Meta");
    EXPECT_TRUE((Modifier::Alt | Modifier::Shift).has(Modifier::Shift));
    EXPECT_FALSE(Modifiers(Modifier::Alt).has(Modifier::Control));
}

}  // namespace
}  // namespace platform::ui
