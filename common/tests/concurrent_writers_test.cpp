// Several processes writing one status file or one debug log while another
// reads it: a reader sees only whole records and whole lines. Several
// processes keeping their records in one user preference file, or their
// printers in one monitor information list: none loses another's.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/app_state_files.h"
#include "common/debug_log.h"
#include "common/os_version.h"
#include "common/preference_files.h"
#include "common/status_files.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "zrk_file_order.h"

namespace {

namespace fs = std::filesystem;
using kernova_test::bytesOf;
using kernova_test::RecordBytes;

constexpr int kWriters = 4;
// Each writer alternates between two patterns of its own, so that a file
// mixed from two writes of one writer is caught as well.
constexpr int kPatterns = 2 * kWriters;

// Starts a writer process running body (its result is the exit status).
template <class Body>
pid_t startWriter(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    return child;
}

// Waits for every writer; each must have ended with status 0.
void expectWritersSucceeded(const std::vector<pid_t>& writers)
{
    for (const pid_t writer : writers) {
        ASSERT_GT(writer, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << writer;
    }
}

// A record whose every byte depends on its position and the pattern.
_ZRKStatus statusPattern(int pattern)
{
    _ZRKStatus record{};
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 3 + 31 * pattern);
    }
    return record;
}

class ConcurrentWriters : public ::testing::Test {
protected:
    ConcurrentWriters() : clockGuard_(clock_), home_("HOME", root_.path("/home/tester").string())
    {
        kernova::resetOSVersionCache();
        fs::create_directories(root_.path("/home/tester"));
    }
    ~ConcurrentWriters() override { kernova::resetOSVersionCache(); }

    test_support::TempRoot root_;
    // A writer that failed would retry on this clock, without waiting.
    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock clockGuard_;
    test_support::ScopedEnv home_;
};

TEST_F(ConcurrentWriters, StatusFileReadsAreAlwaysOneWholeRecord)
{
    constexpr int kWrites = 300;
    constexpr int kReads = 1500;
    std::map<RecordBytes, int> patterns;
    for (int p = 0; p < kPatterns; ++p) {
        patterns.emplace(bytesOf(statusPattern(p)), p);
    }
    ASSERT_EQ(patterns.size(), static_cast<size_t>(kPatterns));
    const _ZRKStatus first = statusPattern(0);
    ASSERT_EQ(addZRKStatusDFV4(&first, "Q", 5), 0);

    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(startWriter([w] {
            const _ZRKStatus mine[] = {statusPattern(2 * w), statusPattern(2 * w + 1)};
            for (int i = 0; i < kWrites; ++i) {
                if (addZRKStatusDFV4(&mine[i % 2], "Q", 5) != 0) {
                    return 1;
                }
            }
            return 0;
        }));
    }
    int failed = 0;
    int torn = 0;
    for (int i = 0; i < kReads; ++i) {
        _ZRKStatus back{};
        if (readZRKStatusFromDFV4(&back, "Q", 5) != 0) {
            ++failed;
        } else if (!patterns.contains(bytesOf(back))) {
            ++torn;
        }
    }
    expectWritersSucceeded(writers);
    EXPECT_EQ(failed, 0) << "reads that found no record, of " << kReads;
    EXPECT_EQ(torn, 0) << "reads that were no whole record, of " << kReads;

    // The last write of each writer is its second pattern; one of them stays.
    _ZRKStatus last{};
    ASSERT_EQ(readZRKStatusFromDFV4(&last, "Q", 5), 0);
    const auto found = patterns.find(bytesOf(last));
    ASSERT_NE(found, patterns.end());
    EXPECT_EQ(found->second % 2, 1);
}

// Line i of writer w: its own letter, in one of two lengths, so that lines
// of different writers and cut lines can be told apart.
std::string logLine(int writer, int i)
{
    // Past a page boundary now and then, where a torn write would split.
    const size_t length = i % 2 == 0 ? 1500 : 2900;
    return std::string("w") + std::to_string(writer) + ":" + std::string(length, static_cast<char>('a' + writer)) +
           "\n";
}

TEST_F(ConcurrentWriters, DebugLogLinesOfSeveralProcessesStayWhole)
{
    constexpr int kLines = 150;
    constexpr int kReads = 4000;
    root_.writeFile("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/k9Rt4XbvPq3NzLw",
                    "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
    fs::create_directories(root_.path("/logs"));
    const std::string log = root_.path("/logs/Debug.log").string();

    std::map<std::string, int> whole;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < 2; ++i) {
            whole.emplace(logLine(w, i), w);
        }
    }

    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(startWriter([w] {
            for (int i = 0; i < kLines; ++i) {
                const std::string line = logLine(w, i);
                if (DebugPrintf("%s", line.c_str()) != static_cast<int32_t>(line.size())) {
                    return 1;
                }
            }
            return 0;
        }));
    }

    // The reader follows the log as it grows: every line up to the last
    // newline must be whole; what follows is a line still being written.
    std::string bad;
    std::array<int, kWriters> lines{};
    off_t offset = 0;
    std::string pending;
    const auto readOn = [&] {
        const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        char chunk[65536];
        ssize_t got = 0;
        while ((got = ::pread(fd, chunk, sizeof chunk, offset)) > 0) {
            pending.append(chunk, static_cast<size_t>(got));
            offset += got;
        }
        ::close(fd);
        size_t start = 0;
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            const std::string line = pending.substr(start, end + 1 - start);
            const auto found = whole.find(line);
            if (found == whole.end()) {
                if (bad.empty()) {
                    bad = line.substr(0, 40);
                }
            } else {
                ++lines[static_cast<size_t>(found->second)];
            }
            start = end + 1;
        }
        pending.erase(0, start);
    };
    for (int i = 0; i < kReads; ++i) {
        readOn();
    }
    expectWritersSucceeded(writers);
    readOn();

    EXPECT_EQ(bad, "") << "the first line that was not whole";
    EXPECT_EQ(pending, "");
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(lines[static_cast<size_t>(w)], kLines) << "writer " << w;
    }
}

// The record writers wait for each other on the real clock (at most a few
// seconds, and only while another writer holds the file).
class ConcurrentRecordWriters : public ::testing::Test {
protected:
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

TEST_F(ConcurrentRecordWriters, EveryWriterKeepsItsRecordInTheSharedPreferenceFile)
{
    constexpr int kWrites = 40;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(startWriter([w] {
            const std::string key = "Queue" + std::to_string(w);
            for (int i = 1; i <= kWrites; ++i) {
                _PrinterInfo record{};
                record.topOffset = static_cast<int16_t>(i);
                if (writePrinterInfoPref(key.c_str(), &record) != 0) {
                    return 1;
                }
            }
            return 0;
        }));
    }
    expectWritersSucceeded(writers);
    for (int w = 0; w < kWriters; ++w) {
        SCOPED_TRACE(w);
        _PrinterInfo record{};
        ASSERT_EQ(readPrinterInfoPref(("Queue" + std::to_string(w)).c_str(), &record), 0);
        EXPECT_EQ(record.topOffset, kWrites);
    }
}

TEST_F(ConcurrentRecordWriters, MonitorInformationListKeepsEveryWritersPrinters)
{
    constexpr int kListWriters = 2;
    constexpr int kPrinters = 200;
    const auto key = [](int w, int i) { return "Printer" + std::to_string(w) + "_" + std::to_string(i); };
    std::vector<pid_t> writers;
    for (int w = 0; w < kListWriters; ++w) {
        writers.push_back(startWriter([w, &key] {
            for (int i = 0; i < kPrinters; ++i) {
                const platform::cf::Value value(platform::cf::Dict{{"TabInfo", platform::cf::Value(i)}});
                if (setSTMInfoDict(1, key(w, i).c_str(), &value) != 0) {
                    return 1;
                }
            }
            return 0;
        }));
    }
    expectWritersSucceeded(writers);
    for (int w = 0; w < kListWriters; ++w) {
        for (int i = 0; i < kPrinters; ++i) {
            platform::cf::Value copy;
            ASSERT_EQ(getSTMInfoDict(1, key(w, i).c_str(), &copy), 0) << key(w, i);
            ASSERT_NE(copy.find("TabInfo"), nullptr);
            EXPECT_EQ(copy.find("TabInfo")->asInteger(), i);
        }
    }
}

}  // namespace
