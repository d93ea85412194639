#pragma once
// A pane's numeric field or stepper as the settings model hands it to the
// mark views, which write a dragged angle, size or origin into it.

#include <string_view>

#include "dialog/model/pde_util.h"
#include "dialog/panes/pde_ui_manager.h"
#include "dialog/security/mark_text_view.h"
#include "dialog/shell/text_fields.h"
#include "platform/ui/stepper.h"

namespace dialog::markpanes {

template <class View>
class MarkValueViewControl;

template <>
class MarkValueViewControl<shell::PDETextField> final : public panes::ViewControl, public security::MarkValueControl {
public:
    explicit MarkValueViewControl(shell::PDETextField& view) : ViewControl(view.view()), value_(view) {}
    int intValue() const override { return model::choiceInteger(value_.stringValue()); }
    void setStringValue(std::string_view value) override { value_.setStringValue(value); }

private:
    shell::PDETextField& value_;
};

template <>
class MarkValueViewControl<platform::ui::Stepper> final : public panes::ViewControl, public security::MarkValueControl {
public:
    explicit MarkValueViewControl(platform::ui::Stepper& view) : ViewControl(view), value_(view) {}
    int intValue() const override { return value_.value(); }
    void setStringValue(std::string_view value) override { value_.setValue(model::choiceInteger(value)); }

private:
    platform::ui::Stepper& value_;
};

}  // namespace dialog::markpanes
