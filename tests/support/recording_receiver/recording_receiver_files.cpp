// The test side of the recording receiver: placing it, starting and ending
// it, and reading its record.

#include "test_support/recording_receiver.h"

#include <algorithm>
#include <fstream>

#include "platform/events/launch.h"
#include "test_support/app_bundle.h"
#include "test_support/wait_until.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

// The receiver works out the same path from its own executable, so a change here must be made in
// recording_receiver.cpp too, or the waits below find no lines.
fs::path recordFile(const fs::path& appPath)
{
    return appPath / "Contents" / "Resources" / "received.log";
}

size_t countStartingWith(const std::vector<std::string>& lines, std::string_view prefix)
{
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // The cut keeps failure messages short: an event line spends two digits on each data byte,
        // so a 1296-byte record alone would add 2592 characters.
        text += (text.empty() ? "" : " | ") + line.substr(0, 120);
    }
    return text.empty() ? "nothing recorded" : text;
}

}  // namespace

void installRecordingReceiver(const fs::path& appPath, const std::string& signature)
{
    installApplication(appPath, fs::path(appPath).stem().string(), signature, VORNA_RECORDING_RECEIVER);
    // The receiver appends to its record, so a log left by an earlier run would satisfy a wait for
    // "started" or "quit" at once.
    fs::remove(recordFile(appPath));
}

std::vector<std::string> recordedLines(const fs::path& appPath)
{
    std::vector<std::string> lines;
    std::ifstream in(recordFile(appPath));
    // Only whole lines: the receiver may be writing its next one.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    // Text after the last newline is dropped: "started 7\nqui" gives only "started 7". A missing
    // file reads as empty text and gives no lines.
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

::testing::AssertionResult waitForRecord(const fs::path& appPath, std::string_view prefix, size_t count)
{
    const std::string what = std::to_string(count) + " line(s) \"" + std::string(prefix.substr(0, 40)) + "...\" from " +
                             appPath.filename().string();
    // Each check reads the whole record again, so count covers all lines since the install, not
    // since this call: to await a second "activated", pass 2.
    return waitUntil(
        WaitKind::Answer, what, [&] { return countStartingWith(recordedLines(appPath), prefix) >= count; },
        [&] { return joined(recordedLines(appPath)); });
}

::testing::AssertionResult startRecordingReceiver(const fs::path& appPath)
{
    const int32_t opened = platform::events::openApplication(appPath.string(), nullptr);
    if (opened != 0) {
        return ::testing::AssertionFailure() << "cannot start " << appPath << ": " << opened;
    }
    // The line is written once the receiver's socket is open, so events can be sent after this
    // succeeds; "open-failed" does not match.
    return waitForRecord(appPath, "started ");
}

::testing::AssertionResult quitRecordingReceiver(const fs::path& appPath, platform::events::FourCharCode signature)
{
    if (platform::events::sendEvent(signature, platform::events::quitApplicationEvent()) != 0) {
        return ::testing::AssertionSuccess();
    }
    return waitForRecord(appPath, "quit");
}

}  // namespace test_support
