// The mark-kind flag, defined by the frameworks alone: a program that
// carries the marks' objects as well uses the flag of the framework it
// links, so that the process has one.

#include "common/mark_helpers.h"

extern "C" {

// The one piece of state at namespace scope: the exported flag that C
// callers set and read by name. Inside, drawers pass the kind along.
uint8_t securityTipe = 0;
}
