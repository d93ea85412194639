// The UI-thread check of view objects.

#include "platform/ui/element.h"

#include <cstdio>
#include <cstdlib>

namespace platform::ui {

void Element::reportWrongThread(std::string_view operation) const
{
    std::fprintf(stderr, "UI call off the UI thread: %s of %s\n", std::string(operation).c_str(), name_.c_str());
    std::abort();
}

}  // namespace platform::ui
