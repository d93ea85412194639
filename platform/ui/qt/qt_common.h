#pragma once
// What the Qt views share: text and picture conversions, the base that ties
// a view object to the widget it owns, layouts built from layout values, and
// menus built from menu items.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/layout.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui::qt {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text)
{
    return text.toStdString();
}

// A copy of the picture's premultiplied pixels; a null image for none.
QImage toQImage(const std::shared_ptr<const gfx::Image>& image);
QIcon toQIcon(const std::shared_ptr<const gfx::Image>& image);

// The small system font: the application's at 10/13 of its size.
QFont smallFont();

// A fraction from 0 to 1 as a bar; nullopt as Qt's busy indicator.
void showFraction(QProgressBar& bar, std::optional<double> fraction);

// Qt's modifier set in our terms.
Modifiers modifiersOf(Qt::KeyboardModifiers held);
// The keyboard modifiers held now, in our terms.
Modifiers heldModifiers();

// Every Qt view object answers the widget it shows (windows their own
// window, sheets and alerts theirs once made), so that layouts, windows and
// the test harness can reach it.
class QtElement {
public:
    virtual ~QtElement() = default;
    virtual QWidget* widget() const = 0;
};

// The widget of a view made by the Qt factory; nullptr for any other.
QWidget* widgetOf(const Element* element);

// Every widget of a view says which view it belongs to, for the test
// harness; the view of such a widget, else nullptr.
void markWidget(QWidget* widget, Element* element);
Element* elementOf(const QWidget* widget);

// Widgets placed into a container by a layout. A view owns its widget for
// its whole life; a container that is replaced or destroyed gives the
// widgets of other views back (unparented, hidden) instead of deleting them,
// unless another container has taken them meanwhile.
class Placed {
public:
    ~Placed() { release(); }
    void add(QWidget* w) { widgets_.emplace_back(w); }
    // Once the layout stands in its container: shows the placed widgets
    // whose views are not hidden.
    void showIn(QWidget* container);
    void release();

private:
    QPointer<QWidget> container_;
    std::vector<QPointer<QWidget>> widgets_;
};

// Whether the view of a widget was hidden by its presenter.
bool isSetHidden(const QWidget* w);

// Builds the layout's Qt layout; the views' widgets are recorded in placed.
QLayout* buildLayout(const Layout& layout, Placed& placed);

// A view whose widget W it owns; enable and hide go to the widget, and every
// operation runs on the UI thread.
template <class Base, class W>
class QtView : public Base, public QtElement {
public:
    QtView(std::string name, W* widget) : Base(std::move(name)), widget_(widget)
    {
        widget_->setObjectName(toQString(this->name()));
        markWidget(widget_, this);
    }
    ~QtView() override { delete widget_.data(); }

    QWidget* widget() const override { return widget_; }
    void setEnabled(bool enabled) override
    {
        this->checkThread("setEnabled");
        widget_->setEnabled(enabled);
    }
    void setHidden(bool hidden) override
    {
        this->checkThread("setHidden");
        widget_->setProperty(kHiddenProperty, hidden);
        // A view shows once it stands in a window; shown before that, it
        // would be a window of its own on the desktop.
        if (hidden || widget_->parentWidget() != nullptr) {
            widget_->setHidden(hidden);
        }
    }

    void setToolTip(std::string_view text) override
    {
        this->checkThread("setToolTip");
        widget_->setToolTip(toQString(text));
    }

    static constexpr const char* kHiddenProperty = "vornaHidden";

protected:
    W* w() const
    {
        this->checkThread("a call");
        return widget_;
    }

private:
    QPointer<W> widget_;
};

// Runs fn with signals of presenter-made changes muted: listeners hear the
// user only.
class Muted {
public:
    explicit Muted(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Muted() { flag_ = was_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

private:
    bool& flag_;
    bool was_;
};

// A title for a menu, a button or a tab, where Qt would take "&" as a
// mnemonic marker.
QString menuText(std::string_view title);

// Fills menu with the items; chosen is called with the represented value of
// the item the user picks and its index among the items (-1 for an item of
// a submenu). Separators, submenus, icons, shortcuts, checks and enables as
// the items say.
using MenuChosen = std::function<void(const std::string& represented, int index)>;
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChosen& chosen);

}  // namespace platform::ui::qt
