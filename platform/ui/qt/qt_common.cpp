// Conversions, layouts and menus shared by the Qt views.

#include "qt_common.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeySequence>
#include <QPixmap>
#include <QSpacerItem>

#include "platform/gfx/image.h"

namespace platform::ui::qt {

// Turns the program's own pictures, modifiers, layouts and menus into Qt objects, and keeps the
// link between view objects and their widgets. buildLayout walks a layout value recursively and
// records each view's widget in a Placed; the caller installs the result in a container, then
// calls showIn, and later release to hand the widgets back. Two dynamic widget properties carry
// state between functions: the owning element and the presenter's hidden flag. Menus are filled
// recursively too, with each plain item wired to one callback.
QImage toQImage(const std::shared_ptr<const gfx::Image>& image)
{
    if (!image) {
        return {};
    }
    QImage out(image->width(), image->height(), QImage::Format_RGBA8888_Premultiplied);
    const auto& rgba = image->rgba();
    // The source rows are tightly packed at four bytes a pixel: in a picture 3 wide, a row takes
    // 12 bytes and row 2 starts at byte 24.
    const size_t rowBytes = static_cast<size_t>(image->width()) * 4;
    for (int y = 0; y < image->height(); ++y) {
        std::copy_n(rgba.data() + y * rowBytes, rowBytes, out.scanLine(y));
    }
    return out;
}

// No picture gives an empty icon, so setting the result on a button or action clears its icon.
QIcon toQIcon(const std::shared_ptr<const gfx::Image>& image)
{
    return image ? QIcon(QPixmap::fromImage(toQImage(image))) : QIcon();
}

QFont smallFont()
{
    QFont small = QApplication::font();
    // A font sized in pixels reports -1 here and is returned unscaled. A 13 point font becomes 10
    // points.
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 10.0 / 13.0);
    }
    return small;
}

void showFraction(QProgressBar& bar, std::optional<double> fraction)
{
    constexpr int kSteps = 1000;
    if (fraction) {
        // The range goes first because QProgressBar ignores a value outside it: coming from a
        // range of 0 to 1, a value of 500 would be lost.
        bar.setRange(0, kSteps);
        // Clamped, then truncated: 0.5 gives 500, 1.7 gives 1000 and 0.0004 gives 0.
        bar.setValue(static_cast<int>(std::clamp(*fraction, 0.0, 1.0) * kSteps));
    } else {
        bar.setRange(0, 0);
    }
}

Modifiers modifiersOf(Qt::KeyboardModifiers held)
{
    Modifiers m;
    const std::pair<Qt::KeyboardModifier, Modifier> kPairs[] = {{Qt::ShiftModifier, Modifier::Shift},
                                                                {Qt::ControlModifier, Modifier::Control},
                                                                {Qt::AltModifier, Modifier::Alt},
                                                                {Qt::MetaModifier, Modifier::Meta}};
    // Qt flags outside this table, such as the keypad's, are dropped.
    for (const auto& [qtModifier, ours] : kPairs) {
        if (held & qtModifier) {
            m = m | ours;
        }
    }
    return m;
}

// Serves signals such as a button's click, which carry no modifiers of their own.
Modifiers heldModifiers()
{
    return modifiersOf(QApplication::keyboardModifiers());
}

QWidget* widgetOf(const Element* element)
{
    // A cast across to a sibling base: it yields nullptr for a null element and for one that is
    // not a QtElement.
    const auto* qt = dynamic_cast<const QtElement*>(element);
    return qt != nullptr ? qt->widget() : nullptr;
}

namespace {

constexpr const char* kElementProperty = "vornaElement";

}  // namespace

void markWidget(QWidget* widget, Element* element)
{
    // The pointer is stored as a plain number and must be an Element* on both sides, since
    // elementOf casts it straight back. It does not keep the element alive.
    widget->setProperty(kElementProperty, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
}

Element* elementOf(const QWidget* widget)
{
    // A widget that was never marked has no such property, which reads as 0 and so gives nullptr.
    return widget != nullptr ? reinterpret_cast<Element*>(widget->property(kElementProperty).value<quintptr>())
                             : nullptr;
}

bool isSetHidden(const QWidget* w)
{
    // The name must match QtView::kHiddenProperty. Qt's own isHidden would not do, as it is also
    // true for a widget that has merely not been shown yet.
    return w->property("vornaHidden").toBool();
}

void Placed::showIn(QWidget* container)
{
    container_ = container;
    for (QPointer<QWidget>& w : widgets_) {
        // The explicit show matters for reused widgets: release hid them, and Qt does not show an
        // explicitly hidden child along with its parent.
        if (w && !isSetHidden(w)) {
            w->show();
        }
    }
}

void Placed::release()
{
    for (QPointer<QWidget>& w : widgets_) {
        // The ancestor test leaves alone a widget that another container has since taken; the
        // QPointers skip widgets already deleted.
        if (w && container_ && container_->isAncestorOf(w)) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    widgets_.clear();
    container_ = nullptr;
}

namespace {

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Leading:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignCenter;
    case Align::Trailing:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Fill:
        break;
    }
    // An empty alignment lets the widget fill its cell; the other cases keep it near its size
    // hint.
    return {};
}

// The item's widget, shown unless its view is hidden.
QWidget* placeWidget(View* view, Placed& placed)
{
    // Null when the view has no Qt widget; the callers then add nothing for that item.
    QWidget* w = widgetOf(view);
    if (w != nullptr) {
        placed.add(w);
    }
    return w;
}

}  // namespace

// "Save & Quit" becomes "Save && Quit", which Qt shows with a single ampersand.
QString menuText(std::string_view title)
{
    // Qt takes "&" as a mnemonic marker; titles are plain text.
    return toQString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The returned layout has no parent, so the caller must install it in a widget or another layout.
// Nested layouts share the same placed list.
QLayout* buildLayout(const Layout& layout, Placed& placed)
{
    QLayout* out = nullptr;
    if (layout.kind() == Layout::Kind::Grid) {
        auto* grid = new QGridLayout;
        int cell = 0;
        for (const LayoutItem& item : layout.items()) {
            // Cells fill row by row: with 3 columns, cell 4 is row 1, column 1. The column count
            // must not be zero.
            const int row = cell / layout.columns();
            const int column = cell % layout.columns();
            // Counted before the item is examined, so an item that adds nothing still leaves its
            // cell empty.
            ++cell;
            if (View* v = item.view()) {
                if (QWidget* w = placeWidget(v, placed)) {
                    grid->addWidget(w, row, column, alignmentOf(item.align()));
                }
            } else if (const Layout* nested = item.layout()) {
                grid->addLayout(buildLayout(*nested, placed), row, column);
            } else if (item.isStretch()) {
                grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), row, column);
            } else if (item.isGap()) {
                grid->addItem(new QSpacerItem(item.gap(), item.gap(), QSizePolicy::Fixed, QSizePolicy::Fixed), row,
                              column);
            }
        }
        out = grid;
    } else {
        auto* box =
            new QBoxLayout(layout.kind() == Layout::Kind::Row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (const LayoutItem& item : layout.items()) {
            if (View* v = item.view()) {
                if (QWidget* w = placeWidget(v, placed)) {
                    box->addWidget(w, 0, alignmentOf(item.align()));
                }
            } else if (const Layout* nested = item.layout()) {
                box->addLayout(buildLayout(*nested, placed));
            } else if (item.isStretch()) {
                box->addStretch(1);
            } else if (item.isGap()) {
                box->addSpacing(item.gap());
            }
        }
        out = box;
    }
    // The default value is not passed on, which leaves the spacing to the widget style.
    if (layout.spacing() != Layout::kDefaultSpacing) {
        out->setSpacing(layout.spacing());
    }
    // Zero margins keep nested layouts flush; a titled box sets its own afterwards.
    out->setContentsMargins(0, 0, 0, 0);
    return out;
}

namespace {

void fillMenuAt(QMenu& menu, const std::vector<MenuItem>& items, const MenuChosen& chosen, bool top)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(toQIcon(item.icon), menuText(item.title));
            sub->setEnabled(item.enabled);
            fillMenuAt(*sub, item.submenu, chosen, false);
            continue;
        }
        QAction* action = menu.addAction(toQIcon(item.icon), menuText(item.title));
        action->setEnabled(item.enabled);
        if (!item.toolTip.empty()) {
            action->setToolTip(toQString(item.toolTip));
            // Qt menus hide tool tips unless asked, and the setting belongs to the menu that holds
            // the item.
            menu.setToolTipsVisible(true);
        }
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (!item.shortcut.empty()) {
            action->setShortcut(QKeySequence(toQString(item.shortcut), QKeySequence::PortableText));
        }
        // Separators count: in Open, separator, Quit, the index of Quit is 2.
        const int index = top ? static_cast<int>(i) : -1;
        // The callback and the represented text are copied, as the items may be gone when the user
        // picks. The menu as context ends the connection with it.
        QObject::connect(action, &QAction::triggered, &menu,
                         [chosen, represented = item.represented, index] { chosen(represented, index); });
    }
}

}  // namespace

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChosen& chosen)
{
    // Items are appended; whatever the menu already holds stays.
    fillMenuAt(menu, items, chosen, true);
}

}  // namespace platform::ui::qt
