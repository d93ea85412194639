// Reaching a box's placing through the box.

#include "platform/ui/box_placing.h"

#include "platform/ui/box.h"

namespace platform::ui {

BoxPlacing* boxPlacing(Box& box)
{
    return dynamic_cast<BoxPlacing*>(&box);
}

}  // namespace platform::ui
