#pragma once
// Check boxes: a title and an on/off state.

#include <string_view>

#include "platform/ui/view.h"

namespace platform::ui {

class CheckBox : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user turned the box on or off; isChecked() tells which.
        virtual void checkBoxToggled(CheckBox& sender) = 0;
    };

    virtual void setTitle(std::string_view title) = 0;
    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
