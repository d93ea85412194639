// Boxes, labels, buttons, check boxes, radio groups, sliders, steppers,
// image views and progress indicators over Qt widgets.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/gfx/image.h"
#include "platform/ui/control_state.h"
#include "qt_box_placing.h"
#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// A scroll area that asks for its content's whole size and takes any less
// height; it is as wide as its content at the least, beside its bar.
class ContentScrollArea : public QScrollArea {
public:
    ContentScrollArea()
    {
        // The inner widget follows the viewport's size. With no horizontal bar, content wider than
        // the viewport would be cut off, hence the width in minimumSizeHint.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(new QWidget);
    }
    // Content of 300 x 400 beside a 16 pixel bar asks for 316 x 400.
    QSize sizeHint() const override { return widget()->sizeHint() + QSize(barWidth(), 0); }
    QSize minimumSizeHint() const override
    {
        // With a 16 pixel bar, content at least 90 wide gives 106 and is raised to 120, while 200
        // gives 216.
        return {std::max(kLeast, widget()->minimumSizeHint().width() + barWidth()), kLeast};
    }

private:
    // Asked of the style rather than the bar, so the width is the same whether or not the bar is
    // showing.
    int barWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    static constexpr int kLeast = 120;
};

// The concrete type is lost to the caller; QtBox finds it again with qobject_cast where the style
// matters.
QWidget* boxWidget(BoxStyle style)
{
    switch (style) {
    case BoxStyle::Titled:
        return new QGroupBox;
    case BoxStyle::Scrolling:
        return new ContentScrollArea;
    case BoxStyle::Plain:
        break;
    }
    return new QWidget;
}

// A titled box is a group box; a plain one only holds its layout or its
// placed content; a scrolling one holds them in its scroll area's widget.
class QtBox : public QtView<Box, QWidget>, public BoxPlacing {
public:
    QtBox(std::string name, BoxStyle style) : QtView(std::move(name), boxWidget(style)), style_(style) {}
    BoxStyle style() const override { return style_; }
    void setTitle(std::string_view title) override
    {
        // For the other two styles the cast gives nullptr and the title is dropped.
        if (auto* group = qobject_cast<QGroupBox*>(w())) {
            group->setTitle(menuText(title));
        }
    }
    void setContent(const Layout& layout) override
    {
        // The old widgets must leave before the new layout is built. A view may appear in both,
        // and a later release would pull it out of its new place.
        placed_.release();
        canvas_.clear(*holder());
        // QWidget::setLayout refuses a second layout, so the old one has to be deleted first.
        // Deleting a layout leaves the widgets it arranged alive.
        delete holder()->layout();
        QLayout* built = buildLayout(layout, placed_);
        if (style_ == BoxStyle::Titled) {
            // Minus one brings back the style's margins, which buildLayout had set to zero, so the
            // content keeps clear of the group's frame.
            built->setContentsMargins(-1, -1, -1, -1);
        }
        holder()->setLayout(built);
        // Installing the layout gave the widgets their parent; shown any earlier, they would open
        // as windows of their own.
        placed_.showIn(holder());
    }
    void setPlacedContent(const gfx::Size& shown, const gfx::Size& content,
                          const std::vector<PlacedView>& views) override
    {
        this->checkThread("setPlacedContent");
        // The same clearing as in setContent, since placed views and a layout must not manage the
        // holder together.
        placed_.release();
        delete holder()->layout();
        canvas_.set(*holder(), placed_, shown, content, views);
    }
    void setScrollX(double x) override
    {
        this->checkThread("setScrollX");
        canvas_.scrollTo(x);
    }

private:
    // The widget that holds the content.
    QWidget* holder() const
    {
        // For a scrolling box the content goes into the area's inner widget; for the others the
        // box's widget is the holder itself.
        auto* area = qobject_cast<QScrollArea*>(w());
        return area != nullptr ? area->widget() : w();
    }

    BoxStyle style_;
    // As a member it is destroyed before the base class deletes the box's widget. Its destructor
    // thus takes other views' widgets out in time, before Qt would delete them as children.
    Placed placed_;
    PlacedCanvas canvas_;
};

class QtLabel : public QtView<Label, QLabel> {
public:
    explicit QtLabel(std::string name) : QtView(std::move(name), new QLabel)
    {
        // Texts from printers and files are never taken as markup.
        w()->setTextFormat(Qt::PlainText);
    }
    void setText(std::string_view text) override { w()->setText(toQString(text)); }
    void setWraps(bool wraps) override { w()->setWordWrap(wraps); }
    void setAlignment(Align align) override
    {
        // Leading and Fill both end up at the left; the vertical position is centred in each case.
        const Qt::Alignment horizontal = align == Align::Center     ? Qt::AlignHCenter
                                         : align == Align::Trailing ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
        w()->setAlignment(horizontal | Qt::AlignVCenter);
    }
    // Turning the small font off sets the application's font as it is at that moment.
    void setSmallFont(bool small) override { w()->setFont(small ? smallFont() : QApplication::font()); }
};

// A push button that shows only a picture takes the picture's size and
// its frame, not the room of a title.
class PictureSizedButton : public QPushButton {
public:
    QSize sizeHint() const override
    {
        // With a title, or with no picture, the usual push button size applies.
        if (!text().isEmpty() || icon().isNull()) {
            return QPushButton::sizeHint();
        }
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style adds its frame to the picture's size, with no allowance for text.
        return style()->sizeFromContents(QStyle::CT_PushButton, &option, iconSize(), this);
    }
    // Equal to the size hint, so a layout does not squeeze the button below its picture.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

class QtButton : public QtView<Button, QPushButton> {
public:
    QtButton(std::string name, Listener& listener)
        : QtView(std::move(name), new PictureSizedButton), listener_(listener)
    {
        // Return presses the window's default button, whichever button has
        // the keyboard.
        w()->setAutoDefault(false);
        // The widget is the context object, so the connection ends with it. The modifiers are read
        // at the time of the click because the signal does not carry them.
        QObject::connect(w(), &QPushButton::clicked, w(), [this] { listener_.buttonPressed(*this, heldModifiers()); });
    }
    void setTitle(std::string_view title) override { w()->setText(menuText(title)); }
    void setImage(std::shared_ptr<const gfx::Image> image) override
    {
        const QIcon icon = toQIcon(image);
        w()->setIcon(icon);
        // Without a picture the old icon size stays but has no effect on the size hint, which
        // falls back to the usual one for an empty icon.
        if (image) {
            w()->setIconSize(QSize(image->width(), image->height()));
        }
    }

private:
    Listener& listener_;
};

class QtCheckBox : public QtView<CheckBox, QCheckBox> {
public:
    QtCheckBox(std::string name, Listener& listener) : QtView(std::move(name), new QCheckBox), listener_(listener)
    {
        // clicked comes from the user only, never from setChecked.
        QObject::connect(w(), &QCheckBox::clicked, w(), [this] { listener_.checkBoxToggled(*this); });
    }
    void setTitle(std::string_view title) override { w()->setText(menuText(title)); }
    void setChecked(bool checked) override { w()->setChecked(checked); }
    // Qt changes the state before it emits clicked, so a listener that asks from its callback gets
    // the new value.
    bool isChecked() const override { return w()->isChecked(); }

private:
    Listener& listener_;
};

// The choice state holds the items and the selection, and the buttons mirror it. Each button's
// group id is its item's index, which ties clicks and lookups to the items.
class QtRadioGroup : public QtView<RadioGroup, QWidget> {
public:
    QtRadioGroup(std::string name, Listener& listener)
        : QtView(std::move(name), new QWidget), listener_(listener), group_(new QButtonGroup(w()))
    {
        auto* grid = new QGridLayout(w());
        grid->setContentsMargins(0, 0, 0, 0);
        // idClicked reports user clicks, not setChecked, so select does not call the listener. The
        // choice is updated first, so the listener reads the new selection.
        QObject::connect(group_, &QButtonGroup::idClicked, w(), [this](int id) {
            choice_.selectIndex(id);
            listener_.radioChose(*this);
        });
    }
    void setItems(std::vector<MenuItem> items) override
    {
        choice_.setItems(std::move(items));
        rebuild();
    }
    const std::vector<MenuItem>& items() const override { return choice_.items(); }
    void setColumns(int columns) override
    {
        // At least one, because rebuild divides by it.
        columns_ = columns < 1 ? 1 : columns;
        rebuild();
    }
    bool select(int index) override
    {
        // A refused index leaves the buttons as they are.
        if (!choice_.selectIndex(index)) {
            return false;
        }
        group_->button(index)->setChecked(true);
        return true;
    }
    void setItemEnabled(int index, bool enabled) override
    {
        choice_.setItemEnabled(index, enabled);
        // The group returns nullptr for an id it does not have.
        if (QAbstractButton* b = group_->button(index)) {
            b->setEnabled(enabled);
        }
    }
    int selectedIndex() const override { return choice_.selectedIndex(); }
    std::string selectedRepresented() const override { return choice_.selectedRepresented(); }

private:
    void rebuild()
    {
        // buttons() returns a list of its own, so removing from the group does not disturb the
        // loop. Deleting a button also takes it out of the grid.
        for (QAbstractButton* b : group_->buttons()) {
            group_->removeButton(b);
            delete b;
        }
        auto* grid = static_cast<QGridLayout*>(w()->layout());
        const auto& items = choice_.items();
        for (size_t i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(menuText(items[i].title));
            // The buttons are named after the group and their index, such as "name.0" for the
            // first.
            b->setObjectName(toQString(name() + "." + std::to_string(i)));
            b->setEnabled(items[i].enabled);
            b->setChecked(static_cast<int>(i) == choice_.selectedIndex());
            group_->addButton(b, static_cast<int>(i));
            // Row by row: with 2 columns, item 3 goes to row 1, column 1.
            grid->addWidget(b, static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
        }
    }

    Listener& listener_;
    QButtonGroup* group_;
    ChoiceState choice_;
    int columns_ = 1;
};

// The range state is the authority and the widget follows it through sync. A user's move runs the
// other way: widget, snapping, range state, back to the widget, then the listener.
class QtSlider : public QtView<Slider, QSlider> {
public:
    QtSlider(std::string name, Listener& listener)
        : QtView(std::move(name), new QSlider(Qt::Horizontal)), listener_(listener)
    {
        // Run before the connection is made, so the widget starts out with the range state's
        // limits and value.
        sync();
        QObject::connect(w(), &QSlider::valueChanged, w(), [this](int value) {
            if (muted_) {
                return;
            }
            if (onlyTicks_ && tickInterval_ > 0) {
                // Rounds to the nearest tick counted from the minimum: with minimum 0 and interval
                // 10, 27 becomes 30 and 24 becomes 20.
                value = range_.min() + (value - range_.min() + tickInterval_ / 2) / tickInterval_ * tickInterval_;
            }
            range_.setValue(value);
            // Moves the handle to the value the range state now holds; being muted, it does not
            // re-enter this handler.
            sync();
            listener_.sliderMoved(*this);
        });
    }
    void setRange(int min, int max) override
    {
        range_.setRange(min, max);
        sync();
    }
    void setTicks(int interval, bool onlyTicks) override
    {
        // The present value is not snapped here; snapping happens when the user next moves the
        // slider.
        tickInterval_ = interval;
        onlyTicks_ = onlyTicks;
        const Muted muted(muted_);
        w()->setTickPosition(interval > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        w()->setTickInterval(interval);
        w()->setPageStep(interval > 0 ? interval : 10);
        // With ticks only, an arrow key must move a whole interval, as a step of 1 would usually
        // be rounded back to the same tick.
        w()->setSingleStep(onlyTicks && interval > 0 ? interval : 1);
    }
    void setValue(int value) override
    {
        range_.setValue(value);
        sync();
    }
    int value() const override { return range_.value(); }

private:
    void sync()
    {
        // Setting the range can move the widget's value and emit valueChanged. Going from 0..10 at
        // 5 to 20..30, Qt reports 20, which unmuted would overwrite the range state and reach the
        // listener.
        const Muted muted(muted_);
        w()->setRange(range_.min(), range_.max());
        w()->setValue(range_.value());
    }

    Listener& listener_;
    RangeState range_;
    int tickInterval_ = 0;
    bool onlyTicks_ = false;
    bool muted_ = false;
};

// Two arrow buttons stacked in a plain widget. The value lives in the range state and is not
// displayed, so the setters have nothing to refresh.
class QtStepper : public QtView<Stepper, QWidget> {
public:
    QtStepper(std::string name, Listener& listener) : QtView(std::move(name), new QWidget), listener_(listener)
    {
        auto* column = new QVBoxLayout(w());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Up comes first and so stands on top.
        for (const int direction : {1, -1}) {
            auto* arrow = new QToolButton;
            arrow->setObjectName(toQString(this->name() + (direction > 0 ? ".up" : ".down")));
            arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
            // While an arrow is held down Qt repeats clicked, and each repeat steps and notifies.
            arrow->setAutoRepeat(true);
            arrow->setFixedSize(18, 11);
            column->addWidget(arrow);
            QObject::connect(arrow, &QToolButton::clicked, w(), [this, direction] {
                // Stepped before the call, so the listener reads the new value. It is called even
                // if the step left the value unchanged.
                range_.step(direction);
                listener_.stepperStepped(*this);
            });
        }
    }
    void setRange(int min, int max) override { range_.setRange(min, max); }
    void setIncrement(int increment) override { range_.setIncrement(increment); }
    void setWraps(bool wraps) override { range_.setWraps(wraps); }
    void setValue(int value) override { range_.setValue(value); }
    int value() const override { return range_.value(); }

private:
    Listener& listener_;
    RangeState range_;
};

// Paints its picture as the view's scaling says.
class ImageWidget : public QWidget {
public:
    QImage image;
    ImageScaling scaling = ImageScaling::Proportionally;
    QSize minimum;

    // A set minimum replaces the picture's size as the hint; without one the view asks for the
    // picture's own size.
    QSize sizeHint() const override { return minimum.isValid() ? minimum : image.size(); }
    // With no minimum set, the view may shrink to nothing.
    QSize minimumSizeHint() const override { return minimum.isValid() ? minimum : QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image.isNull()) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Without scaling the picture keeps its size; anything beyond the widget is clipped.
        QSize size = image.size();
        if (scaling == ImageScaling::AxesIndependently) {
            size = this->size();
        } else if (scaling == ImageScaling::Proportionally) {
            // A 100 x 50 picture in a 60 x 60 view becomes 60 x 30. Small pictures are enlarged
            // the same way.
            size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
        }
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        p.drawImage(target, image);
    }
};

class QtImageView : public QtView<ImageView, ImageWidget> {
public:
    explicit QtImageView(std::string name) : QtView(std::move(name), new ImageWidget) {}
    void setImage(std::shared_ptr<const gfx::Image> image) override
    {
        // Taken before the picture changes, because the hint may depend on it.
        const QSize before = w()->sizeHint();
        w()->image = toQImage(image);
        // A picture of the same size (a blinking icon's next frame) leaves
        // the window's layout as it is: only the view repaints.
        if (w()->sizeHint() != before) {
            w()->updateGeometry();
        }
        w()->update();
    }
    void setScaling(ImageScaling scaling) override
    {
        w()->scaling = scaling;
        // A repaint is enough, as the size hints do not depend on the scaling.
        w()->update();
    }
    void setMinimumSize(int width, int height) override
    {
        // Kept in the widget's hints, not set through QWidget's own minimum size, so the layout
        // has to be told.
        w()->minimum = QSize(width, height);
        w()->updateGeometry();
    }
};

// A bar whose level may be a picture stretched over a plain trough; at
// least one pixel shows while anything is left.
class PictureBar : public QProgressBar {
public:
    QImage fill;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Qt's own painting covers a bar without a picture and the busy state, whose range is 0 to
        // 0. It also keeps the division below from meeting a zero range.
        if (fill.isNull() || maximum() <= minimum()) {
            QProgressBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        // The level fills the inside of a one-pixel frame.
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        const double part = static_cast<double>(value() - minimum()) / (maximum() - minimum());
        // Rounded to the nearest pixel: with 100 pixels inside, a part of 0.256 gives 26, while
        // 0.004 gives 0 and is raised to 1.
        int width = static_cast<int>(part * inside.width() + 0.5);
        if (part > 0 && width < 1) {
            width = 1;
        }
        // The whole picture is scaled into the level, not cut off at it.
        painter.drawImage(QRect(inside.topLeft(), QSize(width, inside.height())), fill);
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one smaller each way.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The setters for the fraction, running state and display each store their part and call sync,
// which works out the bar's range, value and visibility from all three.
class QtProgressIndicator : public QtView<ProgressIndicator, QProgressBar> {
public:
    explicit QtProgressIndicator(std::string name) : QtView(std::move(name), new PictureBar)
    {
        w()->setTextVisible(false);
        sync();
    }
    void setFraction(std::optional<double> fraction) override
    {
        fraction_ = fraction;
        sync();
    }
    void start() override
    {
        running_ = true;
        sync();
    }
    void stop() override
    {
        running_ = false;
        sync();
    }
    void setDisplayedWhenStopped(bool displayed) override
    {
        displayedWhenStopped_ = displayed;
        sync();
    }
    void setBarImage(std::shared_ptr<const gfx::Image> image) override
    {
        // The cast holds because the constructor always creates a PictureBar. A null picture
        // brings back Qt's own look.
        static_cast<PictureBar*>(w())->fill = image ? toQImage(image) : QImage();
        w()->update();
    }

private:
    void sync()
    {
        // A known fraction shows even when stopped; running without one gives the busy indicator.
        if (fraction_ || running_) {
            showFraction(*w(), fraction_);
        } else {
            // An empty bar needs a real range, since 0 to 0 would show as busy.
            w()->setRange(0, 1);
            w()->setValue(0);
        }
        // A stopped bar that is not to be displayed is hidden even if it has a fraction.
        const bool shown = running_ || displayedWhenStopped_;
        // Not before the bar stands in a window (see setHidden).
        if (!isSetHidden(w()) && (!shown || w()->parentWidget() != nullptr)) {
            w()->setVisible(shown);
        }
        // The bar keeps its room when stopped and not shown.
        QSizePolicy policy = w()->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w()->setSizePolicy(policy);
    }

    std::optional<double> fraction_;
    bool running_ = false;
    bool displayedWhenStopped_ = true;
};

}  // namespace

// The style is fixed here, as it decides which widget is created.
std::unique_ptr<Box> makeBox(std::string name, BoxStyle style)
{
    return std::make_unique<QtBox>(std::move(name), style);
}

std::unique_ptr<Label> makeLabel(std::string name)
{
    return std::make_unique<QtLabel>(std::move(name));
}

// The view keeps a reference to the listener, here and in the makers below that take one, so the
// listener must outlive the view.
std::unique_ptr<Button> makeButton(std::string name, Button::Listener& listener)
{
    return std::make_unique<QtButton>(std::move(name), listener);
}

std::unique_ptr<CheckBox> makeCheckBox(std::string name, CheckBox::Listener& listener)
{
    return std::make_unique<QtCheckBox>(std::move(name), listener);
}

std::unique_ptr<RadioGroup> makeRadioGroup(std::string name, RadioGroup::Listener& listener)
{
    return std::make_unique<QtRadioGroup>(std::move(name), listener);
}

std::unique_ptr<Slider> makeSlider(std::string name, Slider::Listener& listener)
{
    return std::make_unique<QtSlider>(std::move(name), listener);
}

std::unique_ptr<Stepper> makeStepper(std::string name, Stepper::Listener& listener)
{
    return std::make_unique<QtStepper>(std::move(name), listener);
}

std::unique_ptr<ImageView> makeImageView(std::string name)
{
    return std::make_unique<QtImageView>(std::move(name));
}

std::unique_ptr<ProgressIndicator> makeProgressIndicator(std::string name)
{
    return std::make_unique<QtProgressIndicator>(std::move(name));
}

}  // namespace platform::ui::qt
