#pragma once
// Secure fields: text fields for passwords. What they hold never reaches a
// log, a recording or a screenshot in clear: the screen shows bullets and
// recordings write "****" whatever the text.

#include "platform/ui/text_field.h"

namespace platform::ui {

class SecureField : public TextField {
protected:
    using TextField::TextField;
};

}  // namespace platform::ui
