#pragma once
// The plain fields of the capability record, one key each.

#include "key_reader.h"
#include "modeltables/tabrix.h"

namespace modeltables {

void readCapabilityFields(const KeyReader& r, _TabrixEnvironment& e);

}  // namespace modeltables
