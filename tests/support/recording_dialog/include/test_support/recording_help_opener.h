#pragma once
// The program's help URL opener for tests: every URL the help service hands
// on is recorded, and the opener answers 0. A test program that links
// vorna_recording_help_opener exports it, so that the help service binds it
// by name.

#include <string>
#include <vector>

namespace test_support {

// The URLs opened so far, in order; the test clears it.
std::vector<std::string>& openedHelpURLs();

}  // namespace test_support
