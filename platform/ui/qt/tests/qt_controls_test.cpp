// Each view kind that stands in a layout, on Qt's offscreen platform: what
// the presenter sets reaches the widget, what it reads comes back, and the
// user's action with QTest reaches the listener (and a presenter's own
// change does not).

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/gfx/image.h"
#include "qt_stage.h"

namespace platform::ui::qt {
namespace {

using Lines = std::vector<std::string>;
using ui_qt_testing::choose;
using ui_qt_testing::click;
using ui_qt_testing::settle;
using ui_qt_testing::typeText;

// Exercises the views on a fresh stage per test, comparing three sides: the value read from the
// view, the state of the Qt widget behind it, and the lines the listener spy has written. Calls
// made as the presenter are followed by a check that the spy heard nothing; simulated user input
// is followed by a check of the lines it gave. Taking the lines also empties the spy, so each
// check covers what happened since the one before it, and moving a check changes what it covers.
TEST(QtViews, ButtonAndCheckBox)
{
    QtStage s;
    auto ok = s.views.button("OK", s.spy);
    auto duplex = s.views.checkBox("Duplex", s.spy);
    s.show({ok, duplex});
    ok->setTitle("Print & close");
    ok->setImage(solid(8, 8, 0, 0, 255));
    duplex->setTitle("Two-sided");
    duplex->setChecked(true);
    // Qt reads a single ampersand in a button's text as the mark of a shortcut key, so the view
    // has to double it for one to be shown.
    EXPECT_EQ(s.widget<QPushButton>(*ok)->text(), "Print && close");
    EXPECT_FALSE(s.widget<QPushButton>(*ok)->icon().isNull());
    EXPECT_TRUE(s.widget<QCheckBox>(*duplex)->isChecked());
    EXPECT_TRUE(duplex->isChecked());
    // QCheckBox signals a toggle for setChecked as well, so the view has to keep the presenter's
    // own change from the listener.
    EXPECT_EQ(s.spy.take(), Lines{});

    ASSERT_TRUE(click(*ok, Modifier::Alt));
    ASSERT_TRUE(click(*duplex));
    // The presenter had checked the box before, so the user's first click turns it off.
    EXPECT_EQ(s.spy.take(), (Lines{"pressed OK Alt", "toggled Duplex off"}));
    // Stretched along its row, the box still takes the user's click.
    s.widget<QCheckBox>(*duplex)->setFixedWidth(640);
    // A QCheckBox takes clicks on its indicator and label, not on the empty space beside them, so
    // a click in the middle of a 640 wide box with a short title would miss.
    ASSERT_TRUE(click(*duplex));
    EXPECT_EQ(s.spy.take(), Lines{"toggled Duplex on"});
    ok->setEnabled(false);
    EXPECT_FALSE(click(*ok));
    duplex->setHidden(true);
    EXPECT_FALSE(click(*duplex));
}

TEST(QtViews, PopupWithSubmenusSeparatorsIconsAndDisabledItems)
{
    QtStage s;
    auto paper = s.views.popup("Paper", s.spy);
    s.show({paper});
    MenuItem letter = MenuItem::plain("Letter");
    letter.enabled = false;
    paper->setItems({letter,
                     {.title = "A4", .represented = "iso-a4", .icon = solid(4, 4, 255, 0, 0)},
                     MenuItem::separatorItem(),
                     {.title = "More", .submenu = {MenuItem::plain("A5"), MenuItem::plain("B5")}}});
    auto* button = s.widget<QPushButton>(*paper);
    ASSERT_NE(button->menu(), nullptr);
    const QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->icon().isNull());
    EXPECT_TRUE(actions[2]->isSeparator());
    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(button->text(), "A4");
    // No item has been chosen yet: index 0 is disabled, so the selection starts at the next item,
    // index 1.
    EXPECT_EQ(paper->selectedIndex(), 1);

    // An item made with just a title is found by that title, and one inside a submenu can be
    // selected as well.
    EXPECT_TRUE(paper->selectRepresented("B5"));
    EXPECT_EQ(button->text(), "B5");
    // Index 2 is the separator, which can't be selected.
    EXPECT_FALSE(paper->selectIndex(2));
    EXPECT_EQ(s.spy.take(), Lines{});

    ASSERT_TRUE(choose(*paper, "A5"));
    EXPECT_FALSE(choose(*paper, "Letter"));  // disabled
    // An item in a submenu has no place in the top-level list, so its index is -1 and the listener
    // has to tell it by its represented value.
    EXPECT_EQ(s.spy.take(), Lines{"chose Paper =A5 at -1"});
    EXPECT_EQ(button->text(), "A5");
    // The user's choice goes by the title, while the listener gets the represented value, here
    // "iso-a4".
    ASSERT_TRUE(choose(*paper, "A4"));
    EXPECT_EQ(s.spy.take(), Lines{"chose Paper =iso-a4 at 1"});
}

TEST(QtViews, ToolTipsOnViewsAndMenuItems)
{
    QtStage s;
    auto source = s.views.popup("Source", s.spy);
    s.show({source});
    source->setToolTip("Where the paper comes from");
    source->setItems({{.title = "Tray 1", .toolTip = "The upper tray"}, MenuItem::plain("Tray 2")});
    auto* button = s.widget<QPushButton>(*source);
    EXPECT_EQ(button->toolTip(), "Where the paper comes from");
    ASSERT_NE(button->menu(), nullptr);
    // A QMenu doesn't show the tool tips of its actions by default, so setting them on the items
    // alone would have no visible effect.
    EXPECT_TRUE(button->menu()->toolTipsVisible());
    const QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->toolTip(), "The upper tray");
    source->setToolTip("");
    EXPECT_EQ(button->toolTip(), "");
}

TEST(QtViews, RadioGroup)
{
    QtStage s;
    auto mode = s.views.radioGroup("Mode", s.spy);
    s.show({mode});
    mode->setItems({{.title = "Colour", .represented = "1"},
                    {.title = "Mono", .represented = "0"},
                    {.title = "Auto", .represented = "2"}});
    mode->setColumns(2);
    // Fetched once the items and columns are set. The pointers are used to the end of the test, so
    // selecting or disabling an item must not rebuild the buttons.
    const QList<QRadioButton*> radios = s.widget<QWidget>(*mode)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    // The first item is checked without any call to select.
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_TRUE(mode->select(2));
    EXPECT_TRUE(radios[2]->isChecked());
    mode->setItemEnabled(1, false);
    EXPECT_FALSE(radios[1]->isEnabled());
    EXPECT_FALSE(choose(*mode, "Mono"));
    ASSERT_TRUE(choose(*mode, "Colour"));
    // A single line shows that both the presenter's select(2) and the refused choice of the
    // disabled item stayed silent.
    EXPECT_EQ(s.spy.take(), Lines{"chose Mode =1 at 0"});
    EXPECT_EQ(mode->selectedRepresented(), "1");
}

TEST(QtViews, SliderAndStepper)
{
    QtStage s;
    auto brightness = s.views.slider("Brightness", s.spy);
    auto copies = s.views.stepper("Copies", s.spy);
    s.show({brightness, copies});
    brightness->setRange(-10, 10);
    brightness->setValue(3);
    auto* slider = s.widget<QSlider>(*brightness);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->minimum(), -10);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    settle();
    // Without ticks the arrow key moves by one unit, from 3 to 4.
    EXPECT_EQ(brightness->value(), 4);
    brightness->setTicks(5, true);
    QTest::keyClick(slider, Qt::Key_Right);  // a step of one tick
    settle();
    EXPECT_EQ(brightness->value(), 10);  // 4 + 5 stops on the mark at 10
    // The widget has to follow to the rounded value: 4 + 5 is 9, whose nearest mark is 10, and a
    // handle left at 9 would disagree with what the presenter reads.
    EXPECT_EQ(slider->value(), 10);

    copies->setRange(1, 2);
    // The arrow button is found by its object name, the view's name followed by ".up", so a change
    // to that naming breaks the lookup.
    auto* up = s.widget<QWidget>(*copies)->findChild<QToolButton*>("Copies.up");
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    settle();
    EXPECT_EQ(copies->value(), 2);
    // The second click on the stepper can't go past 2 but is reported all the same, so a listener
    // may hear the same value twice in a row.
    EXPECT_EQ(s.spy.take(),
              (Lines{"moved Brightness 4", "moved Brightness 10", "stepped Copies 2", "stepped Copies 2"}));
}

TEST(QtViews, TextFieldTakesOnlyWhatItsCheckerAccepts)
{
    QtStage s;
    auto field = s.views.textField("Copies", s.spy);
    s.show({field});
    field->setInputChecker([](std::string_view t) {
        // Empty text passes, since nothing in it is a non-digit, so the checker doesn't stop a
        // user from clearing the field.
        return t.size() <= 3 && t.find_first_not_of("0123456789") == std::string_view::npos;
    });
    field->setText("1");
    field->setPlaceholder("copies");
    auto* edit = s.widget<QLineEdit>(*field);
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(edit->placeholderText(), "copies");
    EXPECT_EQ(s.spy.take(), Lines{});
    ASSERT_TRUE(typeText(*field, "1x2345"));
    EXPECT_EQ(field->text(), "123");
    // Typing replaces the old text, or the first line would read 11. The x fails the digit test, 4
    // and 5 fail the length test, and none of them leaves a line; the commit comes once, at the
    // end.
    EXPECT_EQ(s.spy.take(),
              (Lines{"changed Copies 1", "changed Copies 12", "changed Copies 123", "committed Copies 123"}));
    field->setEditable(false);
    EXPECT_FALSE(typeText(*field, "9"));
}

TEST(QtViews, TextFieldShowsWhatItsEditorMakesOfAnEdit)
{
    QtStage s;
    auto field = s.views.textField("Copies", s.spy);
    s.show({field});
    // Digits only (refused with a beep); past 50 the text becomes 50.
    field->setInputEditor([](std::string_view t) {
        // This test has to come before the conversion below, because std::stoi throws on text that
        // doesn't start with a number.
        if (t.find_first_not_of("0123456789") != std::string_view::npos) {
            return InputVerdict::refuse(true);
        }
        // The length test keeps empty text away from std::stoi, which would throw on it; a single
        // digit can't exceed 50 anyway.
        return t.size() > 1 && std::stoi(std::string(t)) > 50 ? InputVerdict::replace("50", true)
                                                              : InputVerdict::accept();
    });
    ASSERT_TRUE(typeText(*field, "7x"));
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(ui_qt_testing::beepCount(*field), 1);
    ASSERT_TRUE(typeText(*field, "64"));
    EXPECT_EQ(field->text(), "50");
    // The count runs on through the test: one beep for the refused x and one for 64 becoming 50.
    EXPECT_EQ(ui_qt_testing::beepCount(*field), 2);
    // The listener hears the text after the editor's verdict: the 6 is reported as typed, then 50
    // and not 64. The refused x leaves no line.
    EXPECT_EQ(s.spy.take(), (Lines{"changed Copies 7", "committed Copies 7", "changed Copies 6", "changed Copies 50",
                                   "committed Copies 50"}));
    // The checker takes the editor's place.
    field->setInputChecker([](std::string_view t) { return t.size() <= 1; });
    ASSERT_TRUE(typeText(*field, "123"));
    // Under the former editor 12 would be accepted and 123 would become 50, so a lone 1 shows
    // which of the two is in force.
    EXPECT_EQ(field->text(), "1");
}

TEST(QtViews, SecureFieldShowsBulletsAndHandsTheTextToThePresenter)
{
    QtStage s;
    auto secret = s.views.secureField("Password", s.spy);
    s.show({secret});
    ASSERT_TRUE(typeText(*secret, "4711"));
    auto* edit = s.widget<QLineEdit>(*secret);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(secret->text(), "4711");
    EXPECT_FALSE(edit->displayText().contains(QStringLiteral("4711")));
    const Lines heard = s.spy.take();
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // heard.
    ASSERT_FALSE(heard.empty());
    // The commit line carries the view's name without the text; a presenter that wants the
    // password reads it from the view, as above.
    EXPECT_EQ(heard.back(), "committed Password");
}

TEST(QtViews, LabelsTakePlainTextAndBoxesHoldLayouts)
{
    QtStage s;
    auto status = s.views.label("Status");
    auto box = s.views.box("Options", BoxStyle::Titled);
    auto inner = s.views.label("Inner");
    box->setTitle("Paper");
    box->setContent(row({inner}));
    s.show({status, box});
    status->setText("<b>Ready</b>");
    status->setWraps(true);
    auto* label = s.widget<QLabel>(*status);
    // The format has to be checked by itself: text() returns the string with its tags in either
    // case, but a label left to detect the format would show a bold word.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>Ready</b>");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(s.widget<QGroupBox>(*box)->title(), "Paper");
    EXPECT_TRUE(s.widget<QWidget>(*box)->isAncestorOf(widgetOf(inner.get())));
    EXPECT_TRUE(widgetOf(inner.get())->isVisible());

    // The box goes first; its content stays its views'.
    box.reset();
    // A QWidget deletes its children when it is destroyed, so the box has to let go of its content
    // first. Otherwise this call would reach a label that no longer exists.
    inner->setText("still here");
    EXPECT_EQ(s.widget<QLabel>(*inner)->parentWidget(), nullptr);
}

// A scrolling box asks for all of its content but takes far less height,
// showing the rest in a vertical scroll; it is never narrower than its
// content. Its content stays its views' when it goes.
TEST(QtViews, AScrollingBoxAsksForItsContentAndTakesLess)
{
    QtStage s;
    auto box = s.views.box("Panes", BoxStyle::Scrolling);
    std::vector<std::unique_ptr<Label>> lines;
    // Eight labels of three lines each make the content tall enough for the height checks below to
    // tell a scrolling box from one that insists on its full height.
    for (int i = 0; i < 8; ++i) {
        lines.push_back(s.views.label("Line" + std::to_string(i)));
        lines.back()->setText("A line of the pane\nand another\nand a third");
    }
    box->setContent(column({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6], lines[7]}));
    s.show({box});
    auto* area = s.widget<QScrollArea>(*box);
    ASSERT_NE(area, nullptr);
    // QScrollArea limits its own size hint to a multiple of the font height, so asking for all of
    // a tall content takes a hint of the box's own.
    EXPECT_GE(area->sizeHint().height(), area->widget()->sizeHint().height());
    EXPECT_LT(area->minimumSizeHint().height(), area->widget()->minimumSizeHint().height() / 2);
    EXPECT_GT(area->minimumSizeHint().width(), area->widget()->minimumSizeHint().width());
    // With no horizontal bar, content cut off at the side could not be scrolled to, which is why
    // the minimum width has to exceed that of the content.
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(area->widget()->isAncestorOf(widgetOf(lines.back().get())));

    box.reset();
    lines.back()->setText("still here");
    EXPECT_EQ(s.widget<QLabel>(*lines.back())->parentWidget(), nullptr);
}

TEST(QtViews, ImageViewPaintsItsPicture)
{
    QtStage s;
    auto picture = s.views.imageView("Printer");
    s.show({picture});
    picture->setImage(solid(20, 10, 255, 0, 0));
    picture->setScaling(ImageScaling::AxesIndependently);
    picture->setMinimumSize(40, 40);
    settle();
    QWidget* w = s.widget<QWidget>(*picture);
    EXPECT_GE(w->width(), 40);
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(255, 0, 0));
    // The picture is twice as wide as high. With its proportions kept it would cover 40 by 20 of a
    // 40 by 40 view, leaving strips above and below, and this corner would not be red.
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(255, 0, 0));  // filled to the corners
}

TEST(QtViews, ProgressIndicator)
{
    QtStage s;
    auto progress = s.views.progressIndicator("Spin");
    s.show({progress});
    auto* bar = s.widget<QProgressBar>(*progress);
    progress->setFraction(0.25);
    // The fraction is shown in thousandths, so 0.25 becomes 250 of 1000.
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 250);
    progress->setFraction(std::nullopt);
    // The indicator has not been started, so this hides it at once; start and stop then show and
    // hide it with no further call.
    progress->setDisplayedWhenStopped(false);
    EXPECT_FALSE(bar->isVisible());
    progress->start();
    EXPECT_TRUE(bar->isVisible());
    // A QProgressBar whose minimum and maximum are both 0 shows a moving busy bar in place of a
    // level.
    EXPECT_EQ(bar->maximum(), 0);  // busy
    progress->stop();
    EXPECT_FALSE(bar->isVisible());
}

TEST(QtViews, ProgressIndicatorFillsItsLevelWithThePicture)
{
    QtStage s;
    auto level = s.views.progressIndicator("Level");
    s.show({level});
    level->setBarImage(solid(2, 2, 205, 40, 40));
    level->setFraction(0.5);
    settle();
    QWidget* bar = s.widget<QWidget>(*level);
    // At a width of 100 a pixel stands for about one percent, so half a level should end near 50,
    // between the samples at 25 and 75. The resize follows settle so that a pending layout doesn't
    // set the size again.
    bar->resize(100, 12);
    const QImage shot = bar->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(25, 6)), QColor(205, 40, 40));
    EXPECT_NE(QColor(shot.pixel(75, 6)), QColor(205, 40, 40));
    // Anything left shows at least one pixel.
    level->setFraction(0.001);
    // A thousandth of about 100 pixels is a tenth of one, which rounding would turn into nothing.
    // Pixel 1 is coloured and pixel 2 is not, so the level is raised to the smallest visible strip
    // and no further.
    EXPECT_EQ(QColor(bar->grab().toImage().pixel(1, 6)), QColor(205, 40, 40));
    EXPECT_NE(QColor(bar->grab().toImage().pixel(2, 6)), QColor(205, 40, 40));
}

TEST(QtViews, TabView)
{
    QtStage s;
    auto tabs = s.views.tabView("Panes", s.spy);
    auto basic = s.views.box("Basic", BoxStyle::Plain);
    auto colour = s.views.box("Colour", BoxStyle::Plain);
    s.show({tabs});
    // The tab view gets plain pointers, and the pages stay with the test, which uses them again
    // after the tabs are replaced.
    tabs->setTabs({{"Basic", basic.get()}, {"Colour", colour.get()}});
    auto* widget = s.widget<QTabWidget>(*tabs);
    ASSERT_EQ(widget->count(), 2);
    EXPECT_EQ(tabs->selectedTab(), 0);
    EXPECT_TRUE(tabs->selectTab(1));
    // Two tabs have the indexes 0 and 1, so 2 is refused and the selection stays at 1.
    EXPECT_FALSE(tabs->selectTab(2));
    EXPECT_EQ(widget->currentIndex(), 1);
    // QTabWidget signals a change of page whoever makes it, so the view has to hold back the one
    // from selectTab.
    EXPECT_EQ(s.spy.take(), Lines{});
    ASSERT_TRUE(choose(*tabs, "Basic"));
    EXPECT_EQ(s.spy.take(), Lines{"tab Panes 0"});
    tabs->setTabEnabled(1, false);
    EXPECT_FALSE(choose(*tabs, "Colour"));
    tabs->setTabBarHidden(true);
    EXPECT_FALSE(widget->tabBar()->isVisible());

    // New tabs give the old pages back to their views.
    tabs->setTabs({{"Colour", colour.get()}});
    // A page left out of the new list must lose its parent, or it would be deleted along with the
    // tab widget while its view still refers to it.
    EXPECT_EQ(widgetOf(basic.get())->parentWidget(), nullptr);
    EXPECT_EQ(widget->count(), 1);
}

TEST(QtViews, TableView)
{
    QtStage s;
    auto jobs = s.views.tableView("Jobs", s.spy);
    s.show({jobs});
    jobs->setColumns({{"id", "No.", 40, false, true}, {"name", "Document", 120, true, true}, {"state", "State"}});
    // The second row has two cells for three columns; the cell it lacks reads as empty text, as
    // checked below.
    jobs->setRows({{"1", "a.pdf", "Printing"}, {"2", "b.pdf"}, {"3", "c.pdf", "Held"}});
    jobs->setSelectionMode(SelectionMode::Multiple);
    jobs->setSelection({0, 2, 9});
    auto* table = s.widget<QTableView>(*jobs);
    QAbstractItemModel* model = table->model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Document");
    EXPECT_EQ(model->index(1, 2).data().toString(), "");
    EXPECT_EQ(table->horizontalHeader()->sectionSize(1), 120);
    // Three rows have the indexes 0 to 2, so the 9 is dropped and the rest of the selection is
    // kept.
    EXPECT_EQ(jobs->selection(), (std::vector<int>{0, 2}));
    jobs->setSortIndicator("name", SortOrder::Descending);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(s.spy.take(), Lines{});

    // The user: a row, a sort click, a moved column, a double click.
    const QRect cell = table->visualRect(model->index(1, 1));
    // A plain click selects its row alone, so rows 0 and 2 give way to row 1.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QHeaderView* header = table->horizontalHeader();
    // The middle of the section is aimed at because a press near its edge would start a resize and
    // not a sort.
    const int nameX = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(nameX, header->height() / 2));
    // Moves the third column to the front. This changes the places on screen while the model's
    // column numbers stay the same.
    header->moveSection(2, 0);
    // Measured again, since the document name is still model column 1 but now stands elsewhere on
    // screen.
    const QRect moved = table->visualRect(model->index(1, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, moved.center());
    // Row 1 is already selected, so neither this nor the click before it adds a selection line.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, moved.center());
    settle();
    // The arrow stood at descending for this column, so the click asks for ascending. The columns
    // line gives the ids in their order on screen.
    EXPECT_EQ(s.spy.take(), (Lines{"selection Jobs [1]", "sort Jobs name ascending", "columns Jobs [state, id, name]",
                                   "activated Jobs 1"}));
    // The arrow stays what the presenter said until it says otherwise.
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Row styles: dimmed text, bold text, a picture in the first column;
    // new rows drop them.
    const auto picture = solid(4, 4, 10, 20, 30);
    jobs->setRowStyles({{.dimmed = true}, {.bold = true, .picture = "p", .image = picture}});
    // Dimmed text takes the palette's colour for disabled text, so it follows the theme in use.
    EXPECT_EQ(model->index(0, 1).data(Qt::ForegroundRole).value<QBrush>(),
              QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(model->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    // The picture belongs to model column 0, the number, even though the state column now stands
    // before it on screen.
    EXPECT_FALSE(model->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->index(1, 1).data(Qt::DecorationRole).isValid());
    // Two styles were given for three rows; a row without one keeps the default look.
    EXPECT_FALSE(model->index(2, 1).data(Qt::ForegroundRole).isValid());
    jobs->setRows({{"4", "d.pdf"}});
    EXPECT_FALSE(model->index(0, 1).data(Qt::ForegroundRole).isValid());

    // New columns put them back in the order given.
    jobs->setColumns({{"id", "No."}, {"name", "Document"}});
    // The user's move had put the number column second, after the state.
    EXPECT_EQ(header->visualIndex(0), 0);
    jobs->setRows({});
    EXPECT_TRUE(jobs->selection().empty());
    // Neither the styles nor the new rows and columns wrote a line, although the row the user had
    // selected is gone. A presenter has to read the selection again after setting rows.
    EXPECT_EQ(s.spy.take(), Lines{});
}

TEST(QtViews, TableViewPictureColumnTitlePictureAndAlternatingRows)
{
    QtStage s;
    auto jobs = s.views.tableView("Jobs", s.spy);
    s.show({jobs});
    TableColumn icon{"icon", ""};
    icon.picture = true;
    icon.titlePicture = "header";
    icon.titleImage = solid(4, 4, 1, 2, 3);
    TableColumn name{"name", "Document"};
    name.cut = TextCut::Middle;
    jobs->setColumns({{"state", "State"}, icon, name});
    jobs->setRows({{"Printing", "JobPrinting", "a-very-long-document-name.pdf"}});
    // The style names the same picture as the cell in the picture column; the image itself comes
    // from the style and not from the cell.
    jobs->setRowStyles({{.picture = "JobPrinting", .image = solid(4, 4, 10, 20, 30)}});
    jobs->setAlternatingRows(true);
    auto* table = s.widget<QTableView>(*jobs);
    QAbstractItemModel* model = table->model();
    // The picture stands in its own column, without the cell's text.
    EXPECT_FALSE(model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->index(0, 1).data(Qt::DisplayRole).isValid());
    // Without a picture column the first column would carry the image, as in the test above;
    // marking another one takes it away from here.
    EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->headerData(2, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_TRUE(table->alternatingRowColors());

    EXPECT_EQ(s.spy.take(), Lines{});
}

TEST(QtViews, TableViewComboCells)
{
    QtStage s;
    auto lines = s.views.tableView("Lines", s.spy);
    s.show({lines});
    lines->setColumns({{"line", "Line", 0, true, false, true}});
    lines->setRowHeight(15);
    lines->setRows({{"Secret"}, {"Draft"}});
    lines->setCellChoices(0, {"Secret", "Copy", "Edit..."});
    auto* table = s.widget<QTableView>(*lines);
    QAbstractItemModel* model = table->model();
    // The height was set before there were any rows, so it has to hold for rows that come later.
    EXPECT_EQ(table->rowHeight(1), 15);
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    // Choices belong to a row and not to the whole column: row 1 was given none and can't be
    // edited.
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);

    // The edit key on the selected row opens the row's choices; a pick
    // goes to the presenter and closes the editor.
    const QRect cell = table->visualRect(model->index(0, 0));
    // The click also makes this the current cell, the one the edit key acts on.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(table, Qt::Key_F2);
    settle();
    auto* combo = table->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Secret");
    EXPECT_EQ(combo->itemText(2), "Edit...");
    // A QPointer becomes null when its object is destroyed, so the check below can ask about the
    // editor without touching a deleted one.
    const QPointer<QComboBox> editor(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    // A closed editor is deleted later through a posted event, so that event is delivered here by
    // its type before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    // The editor opened on "Secret", choice 0, and one step down is "Copy". The line therefore
    // names row 0, the column id and choice 1.
    EXPECT_EQ(s.spy.take(), (Lines{"selection Lines [0]", "cell Lines 0 line 1"}));

    // New rows start without choices.
    lines->setRows({{"Secret"}});
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST(QtViews, TableViewCheckCells)
{
    QtStage s;
    auto marks = s.views.tableView("Marks", s.spy);
    s.show({marks});
    TableColumn check{"pop", "Pop"};
    check.checkBox = true;
    marks->setColumns({{"line", "Line"}, check});
    marks->setRows({{"Jam", "1"}, {"Toner", "0"}, {"Paper", "-1"}});
    auto* table = s.widget<QTableView>(*marks);
    QAbstractItemModel* model = table->model();
    const struct {
        int row;
        Qt::CheckState state;
    } cases[] = {{0, Qt::Checked}, {1, Qt::Unchecked}, {2, Qt::PartiallyChecked}};
    // The cell's text decides the state: "1" is checked, "0" is unchecked and "-1" is the mixed
    // state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QModelIndex cell = model->index(c.row, 1);
        EXPECT_EQ(model->data(cell, Qt::CheckStateRole).toInt(), c.state);
        // The text that holds the state must not be shown as well, or a "1" would stand beside the
        // box.
        EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), QString());
        EXPECT_TRUE(model->flags(cell) & Qt::ItemIsUserCheckable);
    }
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);

    // The click only asks: the cell keeps its state until the rows are set.
    EXPECT_FALSE(model->setData(model->index(2, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model->data(model->index(2, 1), Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    // The line gives the row and the column id but no state, so the listener has to work out the
    // new value and set the rows for the box to change.
    EXPECT_EQ(s.spy.take(), (Lines{"check Marks 2 pop"}));
}

}  // namespace
}  // namespace platform::ui::qt
