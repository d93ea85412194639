#pragma once
// A text dump of a job-settings record, one "name=value" line per field, for
// comparing the defaults of whole models with reviewed expected files.

#include <string>

#include "modeltables/tabrix.h"

namespace modeltables_test {

// Every field of the record in declaration order. Integers in decimal, reals
// as %.17g, texts quoted up to their NUL with other bytes escaped, byte
// arrays as "zeros" or hex, pointers as "null" or "set".
std::string dumpJobDefaults(const _VP4Param& param);

}  // namespace modeltables_test
