#pragma once
// A recording receiver for tests: an application bundle at a given path and
// signature that stands in for the status monitors and the panels. It takes
// the launch events a real receiver takes (the 792- and 1296-byte records)
// and appends one line per thing that happens to "received.log" in its
// bundle's Resources folder:
//   "started <pid>"                  it runs and holds its signature
//   "event <class> <id> <keyword> <type> <length> <hex bytes>"
//                                    (codes as eight hexadecimal digits)
//   "activated"                      an open-application event
//   "refused"                        a message it does not take
//   "quit"                           it was told to quit and ends
//   "idle"                           nothing came for a minute: it ends
//   "open-failed <code>"             its signature's socket was not had

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.h"
#include "test_support/record_line.h"

namespace test_support {

// Places the receiver at appPath (replacing its record) under the
// four-character signature.
void installRecordingReceiver(const std::filesystem::path& appPath, const std::string& signature);

// The lines the receiver at appPath has recorded so far.
std::vector<std::string> recordedLines(const std::filesystem::path& appPath);

// Waits within a peer's answer budget until the receiver at appPath has
// recorded a line that starts with prefix (count of them, at least).
::testing::AssertionResult waitForRecord(const std::filesystem::path& appPath, std::string_view prefix,
                                         size_t count = 1);

// Starts the receiver at appPath (not yet running) and waits until it holds
// its signature.
::testing::AssertionResult startRecordingReceiver(const std::filesystem::path& appPath);

// Tells the receiver of the signature to quit and, when it ran, waits until
// it has recorded so; a receiver that does not run is left alone.
::testing::AssertionResult quitRecordingReceiver(const std::filesystem::path& appPath,
                                                 platform::events::FourCharCode signature);

}  // namespace test_support
