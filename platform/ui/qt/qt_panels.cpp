// What runs beside the windows: alerts, progress sheets, file choosers, the
// tray icon and desktop notifications.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// Runs modal dialogs, a progress sheet, the tray icon and notifications over Qt. Alert and file
// chooser block in run() with a dialog on the stack, while a nested event loop keeps delivering
// events; the object may therefore be destroyed in mid-run, and a shared alive flag tells the
// returning run() not to touch its members. The progress sheet does not block: its dialog is
// rebuilt when the parent window changes, and cancelling only informs the listener. The sheet and
// tray listeners are held by reference and must outlive their objects.
class QtAlert : public Alert, public QtElement {
public:
    explicit QtAlert(std::string name) : Alert(std::move(name)) {}
    ~QtAlert() override
    {
        // A run still on the stack sees the alert gone.
        *alive_ = false;
        // Ends the nested loop of a run() still on the stack; the box is a local there and goes
        // when that run() returns.
        abort();
    }

    QWidget* widget() const override { return box_; }
    AlertAnswer run(const AlertContent& content, Window* parent) override
    {
        checkThread("run");
        QMessageBox box(widgetOf(parent));
        box.setObjectName(toQString(name()));
        box.setIcon(content.style == AlertStyle::Critical  ? QMessageBox::Critical
                    : content.style == AlertStyle::Warning ? QMessageBox::Warning
                                                           : QMessageBox::Information);
        // Keeps a title that looks like markup from being rendered as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setText(toQString(content.title));
        box.setInformativeText(toQString(content.message));
        // Copied so that it can be cut to three titles or given a lone OK. Of four titles the last
        // is lost, and a cancelButton of 3 then fails the range check below.
        std::vector<std::string> titles = content.buttons;
        if (titles.size() > 3) {
            titles.resize(3);
        }
        if (titles.empty()) {
            titles.push_back("OK");
        }
        std::vector<QPushButton*> buttons;
        for (size_t i = 0; i < titles.size(); ++i) {
            // The vector keeps the caller's order, since Qt may lay buttons out differently by
            // role and platform; the answer is an index into it. Object names use the same index:
            // an alert named "quit" has "quit.0" and "quit.1".
            QPushButton* b =
                box.addButton(menuText(titles[i]), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
            b->setObjectName(toQString(name() + "." + std::to_string(i)));
            buttons.push_back(b);
        }
        box.setDefaultButton(buttons.front());
        if (content.cancelButton >= 0 && static_cast<size_t>(content.cancelButton) < buttons.size()) {
            box.setEscapeButton(buttons[static_cast<size_t>(content.cancelButton)]);
        } else {
            box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
        }
        if (content.suppression) {
            auto* suppress = new QCheckBox(menuText(*content.suppression));
            suppress->setObjectName(toQString(name() + ".suppression"));
            // The box takes ownership of the check box.
            box.setCheckBox(suppress);
        }
        // Window modality needs a parent to block; without one the whole application is blocked
        // instead.
        box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

        box_ = &box;
        // Reset for each run, since an abort in an earlier run leaves it true.
        aborted_ = false;
        // This copy on the stack keeps the flag readable after the alert itself is gone.
        const std::shared_ptr<bool> alive = alive_;
        box.exec();
        // No member may be read before this test, as the object may already be deleted.
        if (!*alive) {
            return {AlertAnswer::kAborted, false};
        }
        box_ = nullptr;
        AlertAnswer answer{AlertAnswer::kAborted, false};
        // clickedButton() is null when the box closed without a button, and the answer then stays
        // at kAborted. An abort wins over a click, and the suppression box counts only together
        // with a button.
        const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        if (!aborted_ && clicked != buttons.end()) {
            answer.button = static_cast<int>(clicked - buttons.begin());
            answer.suppressed = box.checkBox() != nullptr && box.checkBox()->isChecked();
        }
        return answer;
    }
    // Does nothing unless a run is on. done() makes the nested loop end; run() then sees aborted_
    // and answers kAborted.
    void abort() override
    {
        if (box_) {
            aborted_ = true;
            box_->done(-1);
        }
    }
    bool isRunning() const override { return box_ != nullptr; }

private:
    QPointer<QMessageBox> box_;
    bool aborted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The sheet reports Escape and its close button as Cancel.
class SheetDialog : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> cancelled;

protected:
    // The base reject() is not called, so a cancel does not close the sheet; it stays until hide()
    // or deletion.
    void reject() override
    {
        if (cancelled) {
            cancelled();
        }
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Ignored so that Qt does not close the window itself; the request becomes a cancel like
        // any other.
        event->ignore();
        reject();
    }
};

class QtProgressSheet : public ProgressSheet, public QtElement {
public:
    QtProgressSheet(std::string name, Listener& listener)
        : ProgressSheet(std::move(name)), listener_(listener), message_(new QLabel), bar_(new QProgressBar),
          cancel_(new QPushButton)
    {
        message_->setTextFormat(Qt::PlainText);
        message_->setWordWrap(true);
        bar_->setTextVisible(false);
        // A range from 0 to 0 makes the bar a busy indicator, the state before any fraction is
        // known.
        bar_->setRange(0, 0);
        cancel_->setObjectName(toQString(this->name() + ".cancel"));
        QObject::connect(cancel_, &QPushButton::clicked, cancel_, [this] { listener_.progressCancelled(*this); });
    }
    ~QtProgressSheet() override
    {
        // Once build() has run, the dialog is the parent of the three widgets; before the first
        // show() they have no parent and must be deleted one by one.
        if (dialog_) {
            delete dialog_.data();  // with the message, bar and button in it
        } else {
            // If a parent window has already deleted the dialog with its children, these pointers
            // are null and the deletes do nothing.
            delete message_.data();
            delete bar_.data();
            delete cancel_.data();
        }
    }

    QWidget* widget() const override { return dialog_; }
    void setMessage(std::string_view message) override
    {
        checkThread("setMessage");
        message_->setText(toQString(message));
    }
    void setCancelTitle(std::string_view title) override
    {
        checkThread("setCancelTitle");
        cancel_->setText(menuText(title));
    }
    void setFraction(std::optional<double> fraction) override
    {
        checkThread("setFraction");
        showFraction(*bar_, fraction);
    }
    void show(Window* parent) override
    {
        checkThread("show");
        QWidget* parentWidget = widgetOf(parent);
        // Showing again over the same window reuses the dialog; another window needs a new one, as
        // the modality is tied to the parent.
        if (!dialog_ || dialog_->parentWidget() != parentWidget) {
            build(parentWidget);
        }
        dialog_->show();
        dialog_->raise();
    }
    void hide() override
    {
        checkThread("hide");
        if (dialog_) {
            dialog_->hide();
        }
    }
    bool isShown() const override
    {
        checkThread("isShown");
        return dialog_ && dialog_->isVisible();
    }

private:
    // The dialog is made for the window it shows on; the message, bar and
    // button move into it.
    void build(QWidget* parent)
    {
        auto* dialog = new SheetDialog(parent, Qt::Sheet | Qt::Dialog | Qt::WindowTitleHint);
        dialog->setObjectName(toQString(name()));
        dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->cancelled = [this] { listener_.progressCancelled(*this); };
        auto* column = new QVBoxLayout(dialog);
        column->addWidget(message_);
        column->addWidget(bar_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel_);
        // cancel_ gets its new parent only here, because the inner layout belongs to no widget
        // before it is added.
        column->addLayout(buttons);
        QDialog* old = dialog_;
        dialog_ = dialog;
        // Deleted last, after the three widgets have moved to the new dialog; any earlier it would
        // take them with it.
        delete old;
    }

    Listener& listener_;
    QPointer<QDialog> dialog_;
    // Guarded pointers, because ownership moves from this object to the dialog in build().
    QPointer<QLabel> message_;
    QPointer<QProgressBar> bar_;
    QPointer<QPushButton> cancel_;
};

class QtFileChooser : public FileChooser, public QtElement {
public:
    explicit QtFileChooser(std::string name) : FileChooser(std::move(name)) {}
    QWidget* widget() const override { return dialog_; }

    // Blocks until the dialog ends and returns the chosen path, or nothing on cancel, on an empty
    // selection and when the chooser is destroyed meanwhile.
    std::optional<std::string> run(const FileChooserOptions& options, Window* parent) override
    {
        checkThread("run");
        QFileDialog dialog(widgetOf(parent), toQString(options.title), toQString(options.folder));
        dialog.setObjectName(toQString(name()));
        // Qt's own chooser: the same on every desktop, and reachable by tests.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        switch (options.mode) {
        case FileChooserMode::Open:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChooserMode::Save:
            // AnyFile admits a name that does not exist yet, which ExistingFile would refuse.
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            break;
        case FileChooserMode::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        if (!options.extensions.empty()) {
            // Extensions come without the dot: png and jpg give the single filter "*.png *.jpg".
            // With an empty list no filter is set.
            QStringList patterns;
            for (const std::string& e : options.extensions) {
                patterns << QStringLiteral("*.") + toQString(e);
            }
            dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
        }
        if (!options.fileName.empty()) {
            dialog.selectFile(toQString(options.fileName));
        }
        dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        dialog_ = &dialog;
        const std::shared_ptr<bool> alive = alive_;
        const int result = dialog.exec();
        if (!*alive) {
            return std::nullopt;
        }
        dialog_ = nullptr;
        if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return toStdString(dialog.selectedFiles().front());
    }
    ~QtFileChooser() override
    {
        *alive_ = false;
        // reject() ends the nested loop; the flag is already false, so the returning run() leaves
        // without touching dialog_.
        if (dialog_) {
            dialog_->reject();
        }
    }

private:
    QPointer<QFileDialog> dialog_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class QtTrayIcon : public TrayIcon, public QtElement {
public:
    QtTrayIcon(std::string name, Listener& listener)
        : TrayIcon(std::move(name)), listener_(listener), icon_(new QSystemTrayIcon), menu_(new QMenu)
    {
        icon_->setObjectName(toQString(this->name()));
        menu_->setObjectName(toQString(this->name() + ".menu"));
        icon_->setContextMenu(menu_.get());
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Trigger is the plain click; context menu requests, double clicks
                             // and middle clicks arrive with other reasons and are not passed on.
                             if (reason == QSystemTrayIcon::Trigger) {
                                 listener_.trayActivated(*this);
                             }
                         });
    }
    QWidget* widget() const override { return menu_.get(); }
    bool isAvailable() const override
    {
        checkThread("isAvailable");
        return QSystemTrayIcon::isSystemTrayAvailable();
    }
    void setIcon(std::shared_ptr<const gfx::Image> icon) override
    {
        checkThread("setIcon");
        icon_->setIcon(icon != nullptr ? toQIcon(icon) : QApplication::windowIcon());
    }
    void setToolTip(std::string_view text) override
    {
        checkThread("setToolTip");
        icon_->setToolTip(toQString(text));
    }
    void setMenu(std::vector<MenuItem> items) override
    {
        checkThread("setMenu");
        // The old menu may be running the action that replaces it.
        auto fresh = std::make_unique<QMenu>();
        // Carries the ".menu" name over to each replacement, so that finding the menu by name
        // keeps working.
        fresh->setObjectName(menu_->objectName());
        fillMenu(*fresh, items,
                 [this](const std::string& represented, int) { listener_.trayItemChosen(*this, represented); });
        icon_->setContextMenu(fresh.get());
        // Deletion waits for the event loop, when a running action has returned. release() is
        // needed because the assignment below would otherwise delete the old menu at once; the
        // icon already points to the new one.
        menu_.release()->deleteLater();
        menu_ = std::move(fresh);
    }
    void show() override
    {
        checkThread("show");
        // Without a tray nothing is shown and nothing is remembered, so show() has to be called
        // again once one appears.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // Never a blank item: the program's icon until the presenter
            // gives a picture.
            if (icon_->icon().isNull()) {
                icon_->setIcon(QApplication::windowIcon());
            }
            icon_->show();
        }
    }
    void hide() override
    {
        checkThread("hide");
        icon_->hide();
    }

private:
    Listener& listener_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    // QSystemTrayIcon does not take ownership of its context menu, so the menu is held here.
    std::unique_ptr<QMenu> menu_;
};

// Desktop notifications through the session's notification service.
class QtNotification : public Notification {
public:
    explicit QtNotification(std::string name) : Notification(std::move(name)) {}
    // True means the message was handed to the bus, not that a notification appeared.
    bool post(std::string_view title, std::string_view message) override
    {
        checkThread("post");
        static const QString kService = QStringLiteral("org.freedesktop.Notifications");
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The tests run in this order because interface() may be null without a connection. A
        // service that is not registered on the bus gives false, so the caller can tell that
        // nothing was sent.
        if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(kService)) {
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                           kService, QStringLiteral("Notify"));
        // Types and order must match the signature of Notify, hence the explicit uint and int. The
        // 0 replaces no earlier notification, and -1 leaves the display time to the service.
        call << QCoreApplication::applicationName() << uint(0) << QString() << toQString(title) << toQString(message)
             << QStringList() << QVariantMap() << int(-1);
        // Sent without waiting for the answer: the UI thread never waits on the bus.
        return bus.send(call);
    }
};

}  // namespace

std::unique_ptr<Alert> makeAlert(std::string name)
{
    return std::make_unique<QtAlert>(std::move(name));
}

std::unique_ptr<ProgressSheet> makeProgressSheet(std::string name, ProgressSheet::Listener& listener)
{
    return std::make_unique<QtProgressSheet>(std::move(name), listener);
}

std::unique_ptr<FileChooser> makeFileChooser(std::string name)
{
    return std::make_unique<QtFileChooser>(std::move(name));
}

std::unique_ptr<TrayIcon> makeTrayIcon(std::string name, TrayIcon::Listener& listener)
{
    return std::make_unique<QtTrayIcon>(std::move(name), listener);
}

void beepNow()
{
    QApplication::beep();
}

double QtViewFactory::smallTextWidth(std::string_view text) const
{
    // QFontMetricsF keeps the fractions of a pixel that QFontMetrics would round away. The width
    // holds only for text drawn in smallFont(), on one line.
    return QFontMetricsF(smallFont()).horizontalAdvance(toQString(text));
}

std::unique_ptr<Notification> makeNotification(std::string name)
{
    return std::make_unique<QtNotification>(std::move(name));
}

}  // namespace platform::ui::qt
