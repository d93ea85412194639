#pragma once
// The job-holding panes: PDEPasswordFunction (confidential print: the
// printer holds the job until its password is given at the panel) and
// PDEReserveJob (the printer stores the job under a user and job name,
// with a password in its confidential mode). Switches and the job mode are
// choices of settings keywords; names and passwords are stored as typed,
// after every keystroke. Passwords live only in secure fields and in the
// settings that the job carries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialog/panes/pde_tab_view.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/shell/text_fields.h"

namespace dialog::model {
class TabrixAccess;
}

namespace dialog::panes {

class PDEPasswordFunction final : public PDEUIManager, private ui::CheckBox::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its interface loaded; the security pane sets it up.
    explicit PDEPasswordFunction(PDETabView& tabView);

    std::string getNibName() const override { return "PDEPasswordFunction"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}
    // The switch off and disabled without a disk to hold the job; the
    // names and the password editable only while it is on.
    void updatePasswordMode();

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iPasswordPrint;
        std::unique_ptr<shell::PDEStringTextField> iUserNameText, iJobNameText;
        std::unique_ptr<shell::PDEPasswordTextField> iPasswordText;
        std::unique_ptr<ui::Label> iUserNameTitle, iJobNameTitle, iPasswordTitle;
    };
    Outlets& outlets() { return o_; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    // What a typed text is stored under.
    void aText(const shell::PDEFieldBase& field, std::string_view keyword);

private:
    void checkBoxToggled(ui::CheckBox& sender) override;

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
};

class PDEReserveJob final : public PDEUIManager, private ui::CheckBox::Listener, private ui::Popup::Listener {
public:
    // initWithUIManager: the pane over the tab view (which must outlive
    // it), its interface loaded and, when that worked, set up and
    // refreshed.
    explicit PDEReserveJob(PDETabView& tabView);

    std::string getNibName() const override { return "PDEReserveJob"; }
    std::string pdeName() const override;
    using PDEUIManager::setupControlRange;
    int32_t setupControlRange() override;
    int32_t updateUI() override;
    void myAction(const Choice& choice, std::string_view keyword) override;
    void cleanUP() override {}
    void updateReserveJob();
    // The confidential job mode takes a password and makes no preview.
    void updateConfidencialJob();

    struct Outlets {
        std::unique_ptr<ui::CheckBox> iReserveJob, iPreviewImage;
        std::unique_ptr<ui::Popup> iJobMode;
        std::unique_ptr<shell::PDEStringTextField> iUserNameText, iJobNameText;
        std::unique_ptr<shell::PDEPasswordTextField> iPassowrdText;
        std::unique_ptr<ui::Label> iJobModeTitle, iUserNameTitle, iJobNameTitle, iPassowrdTitle;
    };
    Outlets& outlets() { return o_; }
    ui::CheckBox::Listener& checkBoxListener() { return *this; }
    ui::Popup::Listener& popupListener() { return *this; }
    void aText(const shell::PDEFieldBase& field, std::string_view keyword);

private:
    void checkBoxToggled(ui::CheckBox& sender) override;
    void popupChose(ui::Popup& sender) override;

    PDETabView& iTabView;
    const model::TabrixAccess* depend_;
    Outlets o_;
};

// The interfaces "PDEPasswordFunction" and "PDEReserveJob".
LayoutFunction passwordFunctionLayout();
LayoutFunction reserveJobLayout();

}  // namespace dialog::panes
