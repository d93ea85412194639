// Windows and menu bars over Qt dialogs: one dialog class serves normal
// windows, utility windows and sheets, which differ in their flags and
// modality.

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "platform/ui/window_geometry.h"
#include "qt_common.h"
#include "qt_views.h"
#include "qt_window_geometry.h"

namespace platform::ui::qt {
namespace {

// The modifier a key stands for; none for other keys.
Modifiers modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Modifier::Shift;
    case Qt::Key_Control:
        return Modifier::Control;
    case Qt::Key_Alt:
        return Modifier::Alt;
    case Qt::Key_Meta:
        return Modifier::Meta;
    default:
        return {};
    }
}

// The dialog reports the user's close requests, Escape, activation, its
// resizes and changes of the held modifier keys to its window view instead
// of acting on them.
class WindowWidget : public QDialog {
public:
    WindowWidget(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
    {
        // Modifier keys go to whichever control has the focus; the
        // application's filter sees them all.
        qApp->installEventFilter(this);
    }

    std::function<void()> closeRequested;
    std::function<void()> escapePressed;
    std::function<void(bool)> activationChanged;
    std::function<void(Modifiers)> modifiersChanged;
    std::function<void()> resized;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((press || event->type() == QEvent::KeyRelease) && modifiersChanged) {
            auto* target = qobject_cast<QWidget*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            const Modifiers changed = modifierOfKey(key->key());
            if (target != nullptr && target->window() == this && changed != Modifiers{}) {
                // The event's own set may or may not count the key itself.
                const Modifiers before = modifiersOf(key->modifiers());
                Modifiers held;
                for (const Modifier m : {Modifier::Shift, Modifier::Control, Modifier::Alt, Modifier::Meta}) {
                    const bool isKey = changed.has(m);
                    if (isKey ? press : before.has(m)) {
                        held = held | m;
                    }
                }
                // Propagation shows the same key to several widgets.
                if (held != held_) {
                    held_ = held;
                    modifiersChanged(held);
                }
            }
        }
        return QDialog::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (closeRequested) {
            closeRequested();
        }
    }
    void reject() override
    {
        if (escapePressed) {
            escapePressed();
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        if (resized) {
            resized();
        }
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && activationChanged) {
            activationChanged(isActiveWindow());
        }
        QDialog::changeEvent(event);
    }

private:
    Modifiers held_;
};

Qt::WindowFlags flagsOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Utility:
        return Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case WindowKind::Sheet:
        return Qt::Sheet | Qt::Dialog | Qt::WindowTitleHint;
    case WindowKind::Normal:
        break;
    }
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

class QtWindow : public Window, public WindowGeometry, public QtElement {
public:
    QtWindow(std::string name, WindowKind kind, Listener& listener, Window* parent)
        : Window(std::move(name)), kind_(kind), listener_(listener),
          widget_(new WindowWidget(widgetOf(parent), flagsOf(kind))), root_(new QVBoxLayout(widget_))
    {
        widget_->setObjectName(toQString(this->name()));
        markWidget(widget_, this);
        widget_->setSizeGripEnabled(kind != WindowKind::Sheet);
        if (kind == WindowKind::Sheet) {
            widget_->setWindowModality(Qt::WindowModal);
        }
        widget_->closeRequested = [this] { listener_.windowShouldClose(*this); };
        widget_->escapePressed = [this] { escape(); };
        widget_->resized = [this] { placeOverlays(); };
        widget_->modifiersChanged = [this](Modifiers held) { listener_.windowModifiersChanged(*this, held); };
        widget_->activationChanged = [this](bool key) {
            if (key) {
                listener_.windowBecameKey(*this);
            } else {
                listener_.windowResignedKey(*this);
            }
        };
    }
    ~QtWindow() override
    {
        *alive_ = false;
        for (QEventLoop* loop : loops_) {
            loop->exit(-1);
        }
        // The bar and the content's views live on with their owners.
        releaseMenuBar();
        placed_.release();
        overlaid_.release();
        delete widget_.data();
    }

    QWidget* widget() const override { return widget_; }
    WindowKind kind() const override { return kind_; }

    void setTitle(std::string_view title) override
    {
        checkThread("setTitle");
        widget_->setWindowTitle(toQString(title));
    }
    void setContent(const Layout& layout) override
    {
        checkThread("setContent");
        placed_.release();
        delete content_.data();
        content_ = new QWidget;
        content_->setLayout(buildLayout(layout, placed_));
        root_->addWidget(content_);
        placed_.showIn(content_);
        placeOverlays();
    }
    void setOverlays(const std::vector<PlacedView>& views) override
    {
        checkThread("setOverlays");
        overlaid_.release();
        overlays_.clear();
        for (const PlacedView& placedView : views) {
            if (QWidget* w = widgetOf(placedView.view)) {
                overlaid_.add(w);
                w->setParent(widget_);
                overlays_.push_back({w, placedView.frame});
            }
        }
        overlaid_.showIn(widget_);
        placeOverlays();
    }
    void setMenuBar(MenuBar* bar) override
    {
        checkThread("setMenuBar");
        releaseMenuBar();
        menuBar_ = widgetOf(bar);
        root_->setMenuBar(menuBar_);
        if (menuBar_) {
            menuBar_->show();
        }
    }
    void setDefaultButton(Button* button) override
    {
        checkThread("setDefaultButton");
        if (defaultButton_) {
            defaultButton_->setDefault(false);
        }
        defaultButton_ = qobject_cast<QPushButton*>(widgetOf(button));
        if (defaultButton_) {
            defaultButton_->setDefault(true);
        }
    }
    void setCancelButton(Button* button) override
    {
        checkThread("setCancelButton");
        cancelButton_ = qobject_cast<QPushButton*>(widgetOf(button));
    }
    void show() override
    {
        checkThread("show");
        widget_->show();
        widget_->raise();
        widget_->activateWindow();
    }
    void hide() override
    {
        checkThread("hide");
        widget_->hide();
        if (kind_ != WindowKind::Sheet) {
            widget_->setWindowModality(Qt::NonModal);
        }
    }
    bool isVisible() const override
    {
        checkThread("isVisible");
        return widget_->isVisible();
    }
    void center() override
    {
        checkThread("center");
        widget_->adjustSize();
        QRect area;
        if (kind_ == WindowKind::Sheet && widget_->parentWidget() != nullptr) {
            area = widget_->parentWidget()->window()->frameGeometry();
        } else if (const QScreen* screen = widget_->screen()) {
            area = screen->availableGeometry();
        }
        QRect frame = widget_->frameGeometry();
        frame.moveCenter(area.center());
        widget_->move(frame.topLeft());
    }
    gfx::Rect frame() const override
    {
        checkThread("frame");
        return screenFrameOf(*widget_);
    }
    void setFrame(const gfx::Rect& frame, bool) override
    {
        checkThread("setFrame");
        setScreenFrame(*widget_, frame);
    }
    gfx::Rect availableArea() const override
    {
        checkThread("availableArea");
        return availableAreaOf(*widget_);
    }
    gfx::Size fittingSize() const override
    {
        checkThread("fittingSize");
        return fittingSizeOf(*widget_);
    }
    int runModal() override
    {
        checkThread("runModal");
        if (kind_ != WindowKind::Sheet && widget_->windowModality() != Qt::ApplicationModal) {
            // Modality takes effect when the window is shown.
            widget_->hide();
            widget_->setWindowModality(Qt::ApplicationModal);
        }
        show();
        QEventLoop loop;
        loops_.push_back(&loop);
        const std::shared_ptr<bool> alive = alive_;
        const int code = loop.exec();
        if (*alive) {
            loops_.pop_back();
        }
        return code;
    }
    void endModal(int code) override
    {
        checkThread("endModal");
        if (!loops_.empty()) {
            loops_.back()->exit(code);
        }
    }

private:
    // Kept at their distance from the bottom-left corner, above the content.
    void placeOverlays()
    {
        const int height = widget_->height();
        for (const Overlay& overlay : overlays_) {
            if (overlay.widget) {
                const gfx::Rect& f = overlay.frame;
                // y counts up from the bottom edge; Qt's from the top.
                const auto top = std::lround(height - f.origin.y - f.size.height);
                overlay.widget->setGeometry(static_cast<int>(std::lround(f.origin.x)), static_cast<int>(top),
                                            static_cast<int>(std::lround(f.size.width)),
                                            static_cast<int>(std::lround(f.size.height)));
                overlay.widget->raise();
            }
        }
    }
    void escape()
    {
        if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled()) {
            cancelButton_->click();
        } else if (kind_ == WindowKind::Sheet) {
            listener_.windowShouldClose(*this);
        }
    }
    void releaseMenuBar()
    {
        if (menuBar_ && widget_ && widget_->isAncestorOf(menuBar_)) {
            root_->setMenuBar(nullptr);
            menuBar_->hide();
            menuBar_->setParent(nullptr);
        }
        menuBar_ = nullptr;
    }

    WindowKind kind_;
    Listener& listener_;
    QPointer<WindowWidget> widget_;
    QVBoxLayout* root_;
    QPointer<QWidget> content_;
    QPointer<QWidget> menuBar_;
    QPointer<QPushButton> defaultButton_;
    QPointer<QPushButton> cancelButton_;
    Placed placed_;
    struct Overlay {
        QPointer<QWidget> widget;
        gfx::Rect frame;
    };
    std::vector<Overlay> overlays_;
    Placed overlaid_;
    std::vector<QEventLoop*> loops_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class QtMenuBar : public MenuBar, public QtElement {
public:
    QtMenuBar(std::string name, Listener& listener) : MenuBar(std::move(name)), listener_(listener), bar_(new QMenuBar)
    {
        bar_->setObjectName(toQString(this->name()));
        markWidget(bar_, this);
        // Menus stay in the window on every desktop, never in a global bar.
        bar_->setNativeMenuBar(false);
    }
    ~QtMenuBar() override { delete bar_.data(); }

    QWidget* widget() const override { return bar_; }
    void setMenus(std::vector<Menu> menus) override
    {
        checkThread("setMenus");
        // The old menus may be running the action that replaces them.
        for (QMenu* old : bar_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            bar_->removeAction(old->menuAction());
            old->deleteLater();
        }
        bar_->clear();
        menus_ = std::move(menus);
        for (const Menu& menu : menus_) {
            QMenu* m = bar_->addMenu(menuText(menu.title));
            fillMenu(*m, menu.items,
                     [this](const std::string& represented, int) { listener_.menuItemChosen(*this, represented); });
        }
    }
    const std::vector<Menu>& menus() const override { return menus_; }

private:
    Listener& listener_;
    QPointer<QMenuBar> bar_;
    std::vector<Menu> menus_;
};

}  // namespace

std::unique_ptr<Window> makeWindow(std::string name, WindowKind kind, Window::Listener& listener, Window* parent)
{
    return std::make_unique<QtWindow>(std::move(name), kind, listener, parent);
}

std::unique_ptr<MenuBar> makeMenuBar(std::string name, MenuBar::Listener& listener)
{
    return std::make_unique<QtMenuBar>(std::move(name), listener);
}

const Window* QtViewFactory::keyWindow() const
{
    return dynamic_cast<const Window*>(elementOf(QApplication::activeWindow()));
}

}  // namespace platform::ui::qt
