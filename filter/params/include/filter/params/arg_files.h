#pragma once
// Readers of argument files (a job's saved command line), one value per call.

#include <cstddef>
#include <cstdio>

namespace filter::params {

// Reads one logical line into out (size bytes, cut and terminated): a line
// end or "%" ends the value, tabs are dropped, a backslash continues the
// value on the next line with one space unless a space came before it;
// lines that add nothing are skipped. 1 when a value was read, 0 at end of
// file.
int getParam(char* out, size_t size, FILE* f);

// The value of the next line holding "argv[": from the ninth character
// after "argv[" to the line's last two characters (argv[N]="value" gives
// value), empty when that range is empty; lines of five characters or less
// are skipped. 1 when found, 0 at end of file.
int getParamSimple(char* out, size_t size, FILE* f);

}  // namespace filter::params
