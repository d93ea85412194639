// Popups (a button opening a menu of items, submenus included) and text
// fields with their input checker, plain or secure, over Qt widgets.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QValidator>

#include "platform/ui/control_state.h"
#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// Puts a choice menu and a line editor behind the platform's view interfaces and reports what the
// user does to a listener. In the popup, a change of items or choice goes into the ChoiceState
// first and the button face is then redrawn from it; only a pick in the menu reaches the listener.
// In the fields, an edit passes the validator, if one is installed, before textChanged is
// reported, and a commit follows on Return or loss of focus. Listeners are held by reference and
// must outlive the views.
class QtPopup : public QtView<Popup, QPushButton> {
public:
    QtPopup(std::string name, Listener& listener)
        : QtView(std::move(name), new QPushButton), listener_(listener), menu_(new QMenu(w()))
    {
        menu_->setObjectName(toQString(this->name() + ".menu"));
        w()->setMenu(menu_);
        // Return in a field of a dialog window must not open a menu.
        w()->setAutoDefault(false);
    }
    void setItems(std::vector<MenuItem> items) override
    {
        // The argument is moved away here, so the menu below is filled from choice_.items(), which
        // also keeps menu and state in the same order.
        choice_.setItems(std::move(items));
        menu_->clear();
        fillMenu(*menu_, choice_.items(),
                 [this](const std::string& represented, int index) { userChose(represented, index); });
        showChoice();
    }
    const std::vector<MenuItem>& items() const override { return choice_.items(); }
    bool selectIndex(int index) override
    {
        const bool ok = choice_.selectIndex(index);
        showChoice();
        return ok;
    }
    bool selectRepresented(std::string_view represented) override
    {
        const bool ok = choice_.selectRepresented(represented);
        showChoice();
        return ok;
    }
    int selectedIndex() const override { return choice_.selectedIndex(); }
    std::string selectedRepresented() const override { return choice_.selectedRepresented(); }

private:
    void userChose(const std::string& represented, int index)
    {
        // The index is tried first because it tells apart two items with the same represented
        // string; a negative or refused index falls back to the string.
        if (index < 0 || !choice_.selectIndex(index)) {
            choice_.selectRepresented(represented);
        }
        showChoice();
        listener_.popupChose(*this);
    }
    void showChoice()
    {
        const MenuItem* item = nullptr;
        // An index below 0 does not yet mean no choice: the state can hold a represented string
        // without an index, and the item is then looked up by it. With neither, item stays null
        // and the button is cleared.
        if (choice_.selectedIndex() >= 0) {
            item = &choice_.items()[choice_.selectedIndex()];
        } else if (choice_.hasSelection()) {
            item = findRepresented(choice_.items(), choice_.selectedRepresented());
        }
        w()->setText(item != nullptr ? menuText(item->title) : QString());
        w()->setIcon(item != nullptr ? toQIcon(item->icon) : QIcon());
    }

    Listener& listener_;
    QMenu* menu_;
    ChoiceState choice_;
};

// Refuses the edits the presenter's checker or editor refuses, and puts
// the editor's replacement in their place. Each beep also counts on the
// field's "vornaBeeps" property, which tests read (offscreen has no sound).
class CheckerValidator : public QValidator {
public:
    // The field is the QObject parent and deletes the validator, whether or not it is installed at
    // the time.
    explicit CheckerValidator(QWidget* field) : QValidator(field), field_(field) {}
    InputChecker checker;
    InputEditor editor;

    // Answers only Acceptable or Invalid: for Intermediate text QLineEdit would hold back
    // returnPressed and editingFinished, and no commit would come.
    State validate(QString& input, int& position) const override
    {
        if (checker) {
            return checker(input.toStdString()) ? Acceptable : Invalid;
        }
        if (!editor) {
            return Acceptable;
        }
        const InputVerdict verdict = editor(input.toStdString());
        // The beep is independent of the verdict, so an accepted edit can beep too. An unset
        // property reads as 0, so the first beep makes it 1.
        if (verdict.beep) {
            QApplication::beep();
            field_->setProperty("vornaBeeps", field_->property("vornaBeeps").toInt() + 1);
        }
        if (verdict.accepted) {
            return Acceptable;
        }
        if (!verdict.replacement) {
            return Invalid;
        }
        // Both parameters are in-out, and QLineEdit takes over the changed text. The cursor goes
        // to the end: a replacement of 4 characters puts it at 4.
        input = toQString(*verdict.replacement);
        position = static_cast<int>(input.size());
        return Acceptable;
    }

private:
    QWidget* field_;
};

template <class Base>
class QtFieldOf : public QtView<Base, QLineEdit> {
public:
    QtFieldOf(std::string name, TextField::Listener& listener, bool secure)
        : QtView<Base, QLineEdit>(std::move(name), new QLineEdit), listener_(listener),
          validator_(new CheckerValidator(this->w()))
    {
        QLineEdit* edit = this->w();
        if (secure) {
            edit->setEchoMode(QLineEdit::Password);
        }
        // textEdited comes from the user only; a commit is Return, or the
        // keyboard leaving after an edit.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
            edited_ = true;
            listener_.textChanged(*this);
        });
        // On Return QLineEdit emits returnPressed and then editingFinished; commit() has cleared
        // edited_ by then, so the text is committed once. Return commits even unedited text.
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { commit(); });
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] {
            if (edited_) {
                commit();
            }
        });
    }
    void setText(std::string_view text) override { this->w()->setText(toQString(text)); }
    std::string text() const override { return toStdString(this->w()->text()); }
    void setPlaceholder(std::string_view text) override { this->w()->setPlaceholderText(toQString(text)); }
    void setEditable(bool editable) override { this->w()->setReadOnly(!editable); }
    void setInputChecker(InputChecker checker) override
    {
        // A checker left in place would be asked first and hide a new editor, so each setter
        // clears the other function. An empty function uninstalls the validator, which lives on
        // for a later call.
        validator_->editor = nullptr;
        validator_->checker = std::move(checker);
        this->w()->setValidator(validator_->checker ? validator_ : nullptr);
    }
    void setInputEditor(InputEditor editor) override
    {
        validator_->checker = nullptr;
        validator_->editor = std::move(editor);
        this->w()->setValidator(validator_->editor ? validator_ : nullptr);
    }

private:
    void commit()
    {
        // Cleared before the listener runs: if it moves the focus, editingFinished fires inside
        // this call and would otherwise commit a second time.
        edited_ = false;
        listener_.textCommitted(*this);
    }

    TextField::Listener& listener_;
    CheckerValidator* validator_;
    bool edited_ = false;
};

class QtTextField : public QtFieldOf<TextField> {
public:
    QtTextField(std::string name, Listener& listener) : QtFieldOf(std::move(name), listener, false) {}
};

// Only the display is masked; text() still returns what was typed.
class QtSecureField : public QtFieldOf<SecureField> {
public:
    QtSecureField(std::string name, Listener& listener) : QtFieldOf(std::move(name), listener, true) {}
};

}  // namespace

std::unique_ptr<Popup> makePopup(std::string name, Popup::Listener& listener)
{
    return std::make_unique<QtPopup>(std::move(name), listener);
}

std::unique_ptr<TextField> makeTextField(std::string name, TextField::Listener& listener)
{
    return std::make_unique<QtTextField>(std::move(name), listener);
}

std::unique_ptr<SecureField> makeSecureField(std::string name, TextField::Listener& listener)
{
    return std::make_unique<QtSecureField>(std::move(name), listener);
}

}  // namespace platform::ui::qt
