// Completeness of a services table.

#include <cstring>

#include "render/core/services.h"

namespace render {

bool servicesComplete(const RenderServices& services)
{
    // The table holds only pointers: any null slot makes it incomplete.
    constexpr size_t kSlots = sizeof(RenderServices) / sizeof(void*);
    static_assert(sizeof(RenderServices) % sizeof(void*) == 0);
    void* slots[kSlots];
    std::memcpy(slots, &services, sizeof services);
    for (void* slot : slots) {
        if (slot == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace render
