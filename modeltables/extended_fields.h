#pragma once
// The plain fields of the extended model record, one key each.

#include "key_reader.h"
#include "modeltables/tabrix.h"

namespace modeltables {

void readExtendedFields(const KeyReader& r, _TabrixEnvironmentNext& e);

}  // namespace modeltables
