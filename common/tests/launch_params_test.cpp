// Tests of the launch records and the file that hands them over.

#include "common/launch_params.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/launch_event.h"
#include "pref_test_util.h"
#include "test_support/other_user.h"

namespace {

namespace fs = std::filesystem;
using kernova_test::PrefFilesTest;

// Neighbouring bytes differ by 7 modulo 256, so a swapped, moved or overwritten byte shows up in a
// comparison.
template <class Record>
Record patterned()
{
    Record record;
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return record;
}

// Copies the raw memory, so comparisons also cover the gaps between fields and the bytes after a
// text's NUL.
template <class Record>
std::string bytesOf(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Applies the swap twice and checks that only the four integers moved.
template <class Record>
void checkSwap(void (*swap)(Record*))
{
    const Record original = patterned<Record>();
    Record record = original;
    swap(&record);
    std::string changed = bytesOf(record);
    const std::string before = bytesOf(original);
    // Offset and size of each integer. The one at 776 has two bytes, and the two bytes after it
    // must stay where they are.
    for (const auto& [offset, size] : {std::pair<size_t, size_t>{0, 4}, {4, 4}, {776, 2}, {780, 4}}) {
        std::string reversed = before.substr(offset, size);
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(changed.substr(offset, size), reversed);
        // Puts the original bytes back once the field is checked, so the comparison after the loop
        // covers what lies outside the four integers.
        changed.replace(offset, size, before.substr(offset, size));
    }
    EXPECT_EQ(changed, before);
    swap(&record);
    EXPECT_EQ(bytesOf(record), before);
}

// The three record types share the integer offsets, so one check serves them all. The second half
// pins the byte order in the file: Mode 1 becomes 00 00 00 01, high byte first.
TEST(LaunchRecords, SwapsConvertTheIntegersAndUndoThemselves)
{
    checkSwap(LaunchParamSwap);
    checkSwap(LaunchParam2Swap);
    checkSwap(LaunchParam3Swap);

    _LaunchParam record{};
    record.Mode = 1;
    record.Signature = kernova::launch::kStatusMonitorSignature;
    LaunchParamSwap(&record);
    EXPECT_EQ(bytesOf(record).substr(0, 4), std::string("\0\0\0\x01", 4));
    EXPECT_EQ(bytesOf(record).substr(780, 4), "Ezaw");
}

// Follows one file through its states: absent, too short, complete and taken. The caller swaps the
// record before writing and after reading, since the file functions pass the bytes through
// unchanged.
TEST_F(PrefFilesTest, LaunchFileIsHandedOverOnce)
{
    std::array<uint8_t, 792> buffer{};
    EXPECT_EQ(readAndDeleteLaunchFile(buffer.data()), -1);

    // A file shorter than a record is refused without being deleted, and the buffer is not
    // touched. The write further down then has to replace this leftover.
    root_.writeFile(std::string(kernova_test::kCachesFolder) + "/LaunchParam", std::string(100, 'x'));
    EXPECT_EQ(readAndDeleteLaunchFile(buffer.data()), -1);
    EXPECT_TRUE(fs::exists(cachesFile("LaunchParam")));
    EXPECT_EQ(buffer[0], 0);

    _LaunchParam record{};
    record.Mode = 1;
    record.ID = 181;
    std::strcpy(reinterpret_cast<char*>(record.PrinterName), "Office");
    std::strcpy(reinterpret_cast<char*>(record.ModelName), "Model 5");
    record.PIOXType = 3;
    record.Signature = kernova::launch::kStatusMonitorSignature;
    LaunchParamSwap(&record);
    ASSERT_EQ(writeLaunchFile(&record), 0);
    EXPECT_EQ(kernova_test::modeOf(cachesFile("LaunchParam")), 0666u) << "data, not a program";
    ASSERT_EQ(readAndDeleteLaunchFile(buffer.data()), 0);
    EXPECT_EQ(std::memcmp(buffer.data(), &record, sizeof record), 0);
    EXPECT_FALSE(fs::exists(cachesFile("LaunchParam")));

    // The bytes were written from a _LaunchParam and are read here as a _LaunchParam2, so ID and
    // PIOXType must lie at the same offsets in both. They are still in file order until the swap.
    auto* asEvent = reinterpret_cast<_LaunchParam2*>(buffer.data());
    LaunchParam2Swap(asEvent);
    EXPECT_EQ(asEvent->ID, 181);
    EXPECT_EQ(asEvent->PIOXType, 3);
}

// The file is one full record of 'A' without a single NUL. The reader must end each text inside
// its own field, giving 255 characters in a 256-byte field and 127 in a 128-byte one; otherwise
// strlen would run on into the next field.
TEST_F(PrefFilesTest, LaunchFileTextsAreTerminated)
{
    root_.writeFile(std::string(kernova_test::kCachesFolder) + "/LaunchParam", std::string(784, 'A'));
    _LaunchParam record{};
    ASSERT_EQ(readAndDeleteLaunchFile(&record), 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(record.PrinterName)), 255u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(record.PrinterNameIOType)), 255u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(record.EntityName)), 127u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(record.ModelName)), 127u);
}

// Sets an older system version and expects the file in the folder below /tmp under the test root.
// The read that follows shows that reader and writer agree on the place.
TEST_F(PrefFilesTest, LaunchFileUsesTheTemporaryFolderOnEveryVersion)
{
    setOSVersion("10.5.8");
    const _LaunchParam record = patterned<_LaunchParam>();
    ASSERT_EQ(writeLaunchFile(&record), 0);
    EXPECT_TRUE(fs::exists(root_.path("/tmp/VORNALaser/LaunchParam")));
    _LaunchParam read{};
    ASSERT_EQ(readAndDeleteLaunchFile(&read), 0);
}

// Starts from a zeroed record so that whole records can be compared byte by byte. The name is
// copied without a length check: callers may pass at most 255 characters.
DocInformation document(int32_t jobID, const char* name)
{
    DocInformation record{};
    record.jobMonitoring = 1;
    record.jobID = jobID;
    std::strcpy(record.documentName, name);
    record.jobType = 3;
    std::strcpy(record.submissionID, "0host      guest");
    return record;
}

// Records are numbered from 1, and a read refers to the set found by the last count. A reader
// therefore counts first, then reads, then deletes.
TEST_F(PrefFilesTest, DocumentInformationPassesBetweenProcesses)
{
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    const DocInformation written = document(12345, "Report \x93\xfa");  // Shift-JIS bytes stay as they are
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it does not run the exit handlers and test reporting
    // inherited from the parent. Its result comes back as the exit status.
    if (child == 0) {
        ::_exit(writeDocInformationXML("Q", -1, &written) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(getDocInfoCount("Q", -1), 1);
    DocInformation read{};
    ASSERT_EQ(readDocInformationXML("Q", -1, &read, 1), 0);
    EXPECT_EQ(bytesOf(read), bytesOf(written));
    // Both ends of the range: 0 lies below the first record and 2 above the only one.
    EXPECT_EQ(readDocInformationXML("Q", -1, &read, 0), -1);
    EXPECT_EQ(readDocInformationXML("Q", -1, &read, 2), -1);

    // A name of 255 characters must come back whole. The new count is needed before record 2 can
    // be read.
    const DocInformation second = document(12346, std::string(255, 'n').c_str());
    ASSERT_EQ(writeDocInformationXML("Q", -1, &second), 0);
    ASSERT_EQ(getDocInfoCount("Q", -1), 2);
    ASSERT_EQ(readDocInformationXML("Q", -1, &read, 2), 0);
    EXPECT_EQ(bytesOf(read), bytesOf(second));
    EXPECT_EQ(getDocInfoCount("Other", -1), 0);

    ASSERT_EQ(deleteDocInformationXML("Q", -1), 0);
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    EXPECT_EQ(readDocInformationXML("Q", -1, &read, 1), -1);
}

// The jobs of the records this process takes, one count, read and delete.
std::vector<int32_t> takeDocuments(const char* queue)
{
    // Uses EXPECT throughout, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    std::vector<int32_t> jobs;
    const int32_t count = getDocInfoCount(queue, -1);
    for (int32_t k = 1; k <= count; ++k) {
        DocInformation read{};
        EXPECT_EQ(readDocInformationXML(queue, -1, &read, k), 0);
        jobs.push_back(read.jobID);
    }
    if (count > 0) {
        EXPECT_EQ(deleteDocInformationXML(queue, -1), 0);
    }
    return jobs;
}

// The delete removes what the last count saw, not what the store holds by then. Job 2 arrives
// after the count, so it survives the delete and is handed out by the next round, which then
// leaves no file behind.
TEST_F(PrefFilesTest, ARecordWrittenBetweenCountAndDeleteIsKept)
{
    const DocInformation first = document(1, "first");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &first), 0);
    ASSERT_EQ(getDocInfoCount("Q", -1), 1);
    const DocInformation second = document(2, "second");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &second), 0);
    DocInformation read{};
    ASSERT_EQ(readDocInformationXML("Q", -1, &read, 1), 0);
    EXPECT_EQ(read.jobID, 1);
    // The count's snapshot holds one record.
    EXPECT_EQ(readDocInformationXML("Q", -1, &read, 2), -1);
    ASSERT_EQ(deleteDocInformationXML("Q", -1), 0);

    EXPECT_EQ(takeDocuments("Q"), std::vector<int32_t>{2});
    EXPECT_FALSE(fs::exists(cachesFile("Q_DocInformation.xml")));
    // Numbering starts again in a new store, and its records are taken.
    const DocInformation third = document(3, "third");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &third), 0);
    EXPECT_EQ(takeDocuments("Q"), std::vector<int32_t>{3});
}

// The store holds at most 64 records and drops the oldest: after jobs 1 to 70, jobs 1 to 6 are
// gone and 7 comes first.
TEST_F(PrefFilesTest, TheStoreKeepsTheNewestRecords)
{
    for (int32_t job = 1; job <= 70; ++job) {
        const DocInformation record = document(job, "doc");
        ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    }
    const std::vector<int32_t> taken = takeDocuments("Q");
    ASSERT_EQ(taken.size(), 64u);
    EXPECT_EQ(taken.front(), 7);
    EXPECT_EQ(taken.back(), 70);
}

// The filter writes as another user: the monitor cannot remove the store
// in the sticky folder, yet sees each record once.
TEST_F(PrefFilesTest, AnotherUsersStoreGivesEachRecordOnce)
{
    const std::optional<test_support::LocalUser> writer = test_support::otherUser();
    if (!writer) {
        GTEST_SKIP() << "needs root to act as a second user";
    }
    const DocInformation probe = document(0, "probe");
    ASSERT_EQ(writeDocInformationXML("Other", -1, &probe), 0);  // makes the folders
    // The second user has to pass through the test root to reach the store.
    fs::permissions(root_.dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // The sticky bit lets users create files here but stops them from removing those of others.
    ASSERT_EQ(::chmod(root_.path(kernova_test::kCachesFolder).c_str(), 01777), 0);

    std::vector<int32_t> written;
    std::vector<int32_t> seen;
    // Every third tick writes nothing but still polls, so a record handed out before would show up
    // a second time. Tick 20 writes and is then polled, which leaves nothing waiting at the end.
    for (int32_t tick = 1; tick <= 20; ++tick) {
        if (tick % 3 != 0) {
            const DocInformation record = document(tick, "doc");
            ASSERT_EQ(test_support::runInChild(writer, [&] { return writeDocInformationXML("Q", -1, &record) == 0; }),
                      test_support::ChildEnd::Passed);
            written.push_back(tick);
        }
        // Compared with the written list below, so lost, repeated and reordered records all fail
        // the test.
        for (const int32_t job : takeDocuments("Q")) {
            seen.push_back(job);
        }
    }
    EXPECT_EQ(seen, written);
    EXPECT_TRUE(fs::exists(cachesFile("Q_DocInformation.xml")));
}

// Unreadable content counts as an empty store and does not block later writes: the next record
// replaces it and is counted as one. A queue name with a slash is refused, as it would change the
// path of the file.
TEST_F(PrefFilesTest, AnEmptiedOrDamagedStoreHoldsNoRecords)
{
    root_.writeFile(std::string(kernova_test::kCachesFolder) + "/Q_DocInformation.xml", "");
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    root_.writeFile(std::string(kernova_test::kCachesFolder) + "/Q_DocInformation.xml", "<plist>broken");
    EXPECT_EQ(getDocInfoCount("Q", -1), 0);
    const DocInformation record = document(1, "Doc");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    EXPECT_EQ(getDocInfoCount("Q", -1), 1);
    EXPECT_EQ(writeDocInformationXML("a/b", -1, &record), -1);
}

}  // namespace
