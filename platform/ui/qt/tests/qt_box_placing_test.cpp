// Placed content of a Qt box: frames counted up from the bottom edge land
// at Qt's top-left places, the scroll moves them left, hidden views stay
// hidden, and a layout takes the views back.

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/box_placing.h"
#include "qt_stage.h"

namespace platform::ui::qt {
namespace {

using gfx::Rect;
using gfx::Size;

TEST(QtBoxPlacing, FramesAreFlippedOnceAndScrolled)
{
    QtStage s;
    auto box = s.views.box("Pages", BoxStyle::Plain);
    auto name = s.views.label("Name");
    auto ok = s.views.button("OK", s.spy);
    auto later = s.views.label("Later");
    s.show({box});
    later->setHidden(true);

    BoxPlacing* placing = boxPlacing(*box);
    ASSERT_NE(placing, nullptr);
    placing->setPlacedContent(Size{100, 40}, Size{200, 40},
                              {{name.get(), Rect::make(10, 20, 60, 14)},
                               {ok.get(), Rect::make(110, 4, 80, 22)},
                               {later.get(), Rect::make(0, 0, 10, 10)}});
    ui_qt_testing::settle();
    QWidget* boxWidget = widgetOf(box.get());
    auto* nameWidget = s.widget<QLabel>(*name);
    auto* okWidget = s.widget<QPushButton>(*ok);
    EXPECT_EQ(boxWidget->size(), QSize(100, 40));
    EXPECT_EQ(nameWidget->geometry(), QRect(10, 6, 60, 14));
    EXPECT_EQ(okWidget->geometry(), QRect(110, 14, 80, 22));
    EXPECT_EQ(nameWidget->mapTo(boxWidget, QPoint(0, 0)), QPoint(10, 6));
    EXPECT_TRUE(nameWidget->isVisible());
    EXPECT_FALSE(widgetOf(later.get())->isVisible());

    struct Case {
        double scroll;
        QPoint name;
    };
    for (const Case& c : {Case{100, QPoint(-90, 6)}, Case{12.4, QPoint(-2, 6)}, Case{0, QPoint(10, 6)}}) {
        SCOPED_TRACE(c.scroll);
        placing->setScrollX(c.scroll);
        EXPECT_EQ(nameWidget->mapTo(boxWidget, QPoint(0, 0)), c.name);
    }

    // A layout takes the views back and the box is free to size again.
    box->setContent(row({name, ok}));
    ui_qt_testing::settle();
    EXPECT_EQ(nameWidget->parentWidget(), boxWidget);
    EXPECT_EQ(boxWidget->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(okWidget->isVisible());
}

}  // namespace
}  // namespace platform::ui::qt
