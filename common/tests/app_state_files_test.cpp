// Tests of the applications' state files: monitor settings, app records, reserved jobs.

#include "common/app_state_files.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/preference_files.h"
#include "platform/cf/plist.h"
#include "pref_test_util.h"

namespace {

namespace cf = platform::cf;
namespace fs = std::filesystem;
using kernova_test::modeOf;
using kernova_test::PrefFilesTest;

TEST_F(PrefFilesTest, PrintMonitorFlagDefaultsToSet)
{
    // No file exists yet, so this is the default and not a stored value.
    EXPECT_EQ(isVPWPrintMonitorFlag("Q"), 1);
    ASSERT_EQ(setVPWPrintMonitorFlag("Q", 0), 0);
    EXPECT_EQ(isVPWPrintMonitorFlag("Q"), 0);
    // The flag is kept per queue, so clearing it for "Q" leaves others at the default.
    EXPECT_EQ(isVPWPrintMonitorFlag("Other"), 1);
    const fs::path file = cachesFile("Q_AppMonitorInfo");
    EXPECT_EQ(fs::file_size(file), 260u);
    EXPECT_EQ(modeOf(file), 0666u);
    // The number is stored as given: 7 comes back as 7 and is not reduced to 1.
    ASSERT_EQ(setVPWPrintMonitorFlag("Q", 7), 0);
    EXPECT_EQ(isVPWPrintMonitorFlag("Q"), 7);
}

TEST_F(PrefFilesTest, MonitorHoldsAPrinterPerQueueAndIOType)
{
    EXPECT_EQ(isVpwStarting("Q", 1), 0);
    ASSERT_EQ(setVpwPrologue("Q", 1), 0);
    EXPECT_EQ(isVpwStarting("Q", 1), 1);
    EXPECT_EQ(isVpwStartingV4("Q", 1), 1);
    // The IO type is part of the key, so holding type 1 leaves type 3 of the same queue free.
    EXPECT_EQ(isVpwStarting("Q", 3), 0);
    EXPECT_TRUE(fs::exists(cachesFile("Q_0001_AppProcInfo")));
    ASSERT_EQ(setVpwTerminate("Q", 1), 0);
    EXPECT_EQ(isVpwStarting("Q", 1), 0);
    // The queue name becomes part of a file name, where a slash would lead into another folder.
    EXPECT_EQ(setVpwPrologue("a/b", 1), -1);

    // Below OS 10.7 the records lie in the older temporary folder.
    setOSVersion("10.6.8");
    ASSERT_EQ(setVpwTerminateAndPrologue("Q", 2, 1), 0);
    EXPECT_TRUE(fs::exists(root_.path("/tmp/VORNALaser/Q_0002_AppProcInfo")));
}

TEST_F(PrefFilesTest, OrderOnlineAlertDefaultsToOff)
{
    EXPECT_EQ(isOrderOnlineConnectAlert(nullptr), 0);
    // The name plays no part: the value set under "ignored" is read back under "other", and null
    // is accepted as well.
    ASSERT_EQ(setOrderOnlineConnectAlert("ignored", 1), 0);
    EXPECT_EQ(isOrderOnlineConnectAlert("other"), 1);
}

TEST_F(PrefFilesTest, AppInfoRecordsReadWholeAndShortFilesAsZeros)
{
    std::array<uint8_t, 260> record{};
    // A filler other than zero shows whether the reader really clears the bytes that a short file
    // does not supply.
    record.fill(0xEE);
    const std::string missing = root_.path("/missing").string();
    EXPECT_EQ(readAppInfoPref(missing.c_str(), record.data()), -23);
    // No time passes on the test's clock, so a missing file is reported without waiting for a
    // retry.
    EXPECT_EQ(elapsed(), 0u);

    // Two bytes of 260: the call still succeeds, and bytes 2 to 259 must read as zero.
    root_.writeFile("/short", "\x05\x06");
    ASSERT_EQ(readAppInfoPref(root_.path("/short").c_str(), record.data()), 0);
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(record[1], 6);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[259], 0);
}

TEST_F(PrefFilesTest, HostBasedValueIsConsumedUnlessZero)
{
    ASSERT_EQ(writeVPWFileForHostBase(0, "Q"), 0);
    const fs::path file = cachesFile("Q_HB");
    EXPECT_EQ(root_.readFile(std::string(kernova_test::kCachesFolder) + "/Q_HB"), std::string(4, '\0'));
    int32_t value = 5;
    // A stored zero counts as no value: the call fails and the file stays, but the caller's 5 is
    // still overwritten with 0.
    EXPECT_EQ(readAndDeleteVPWFile("Q", &value), -1);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(fs::exists(file));

    ASSERT_EQ(writeVPWFileForHostBase(258, "Q"), 0);
    // 258 is 0x0102, stored as four bytes with the highest first. The explicit length is needed
    // because the literal begins with a zero byte, which would otherwise end it.
    EXPECT_EQ(root_.readFile(std::string(kernova_test::kCachesFolder) + "/Q_HB"), std::string("\0\0\x01\x02", 4));
    ASSERT_EQ(readAndDeleteVPWFile("Q", &value), 0);
    EXPECT_EQ(value, 258);
    EXPECT_FALSE(fs::exists(file));
    // The successful read above removed the file, so a value can be taken only once.
    EXPECT_EQ(readAndDeleteVPWFile("Q", &value), -1);

    // Two bytes are too few for the four-byte value.
    root_.writeFile(std::string(kernova_test::kCachesFolder) + "/Q_HB", "\x01\x02");
    EXPECT_EQ(readAndDeleteVPWFile("Q", &value), -1);
}

TEST_F(PrefFilesTest, HostBasedFilePath)
{
    // The buffer works both ways: it holds the folder on entry and the full file path on return.
    char path[256] = "/some/folder";
    ASSERT_EQ(getVPWFilePath("Queue", path), 0);
    EXPECT_STREQ(path, "/some/folder/Queue_HB");
    EXPECT_EQ(getVPWFilePath("a/b", path), -1);
    // 250 characters, a slash and the 8 of "Queue_HB" make 259, too many for the 256-byte buffer.
    // On this failure the folder must remain as it was.
    std::string longFolder(250, 'f');
    std::strcpy(path, longFolder.c_str());
    EXPECT_EQ(getVPWFilePath("Queue", path), -1);
    EXPECT_EQ(std::string(path), longFolder);

    setOSVersion("10.6.8");
    std::strcpy(path, "/some/folder");
    ASSERT_EQ(getVPWFilePath("Queue", path), 0);
    // Below 10.7 the folder passed in is replaced, not extended.
    EXPECT_EQ(fs::path(path), root_.path("/tmp/VORNALaser/Queue_HB"));
}

TEST_F(PrefFilesTest, MonitorInformationPropertyLists)
{
    cf::Value copy;
    EXPECT_EQ(getSTMInfoDict(5, "Printer", &copy), -3);
    // Kind 1 is valid, as the write below shows, but its list does not exist yet; that gives the
    // same -3 as the unknown kind 5.
    EXPECT_EQ(getSTMInfoDict(1, "Printer", &copy), -3);
    const cf::Value value(cf::Dict{{"interval", cf::Value(30)}, {"tab", cf::Value("jobs")}});
    EXPECT_EQ(setSTMInfoDict(5, "Printer", &value), -1);
    ASSERT_EQ(setSTMInfoDict(1, "Printer", &value), 0);
    // A second printer goes into the same list and must not displace the first, which is read back
    // below.
    ASSERT_EQ(setSTMInfoDict(1, "Other", &value), 0);
    EXPECT_EQ(modeOf(userFile("Statora.plist")), 0644u);
    EXPECT_FALSE(fs::exists(cachesFile("Statora.plist")));
    // Python's plistlib reads the file independently of the code under test. Sorting the items
    // keeps the result free of dictionary order.
    EXPECT_EQ(python(R"(
import plistlib, sys
print(sorted(plistlib.load(open(sys.argv[1], 'rb'))['Printer'].items()))
)",
                     {userFile("Statora.plist").string()}),
              "[('interval', 30), ('tab', 'jobs')]\n");
    ASSERT_EQ(getSTMInfoDict(1, "Printer", &copy), 0);
    EXPECT_EQ(copy, value);
    // The list exists but lacks this printer, hence -1 and not the -3 of a missing list.
    EXPECT_EQ(getSTMInfoDict(1, "Missing", &copy), -1);
    EXPECT_EQ(getSTMInfoDict(0, "Printer", &copy), -3);

    root_.writeFile(std::string(kernova_test::kUserFolder) + "/Panelix.plist", "garbage");
    EXPECT_EQ(getSTMInfoDict(2, "Printer", &copy), -2);
    // A list that cannot be parsed is not replaced by a new one: the write fails and the old
    // content survives.
    EXPECT_EQ(setSTMInfoDict(2, "Printer", &value), -1);
    EXPECT_EQ(root_.readFile(std::string(kernova_test::kUserFolder) + "/Panelix.plist"), "garbage");
}

TEST_F(PrefFilesTest, PrinterStatusUpdate)
{
    uint64_t value = 0;
    EXPECT_EQ(readPrinterStatusUpdate(&value), -1);
    // Eight different bytes, so a value cut short or with its halves exchanged would not compare
    // equal.
    ASSERT_EQ(writePrinterStatusUpdate(0x0102030405060708), 0);
    ASSERT_EQ(readPrinterStatusUpdate(&value), 0);
    EXPECT_EQ(value, 0x0102030405060708u);
    EXPECT_EQ(fs::file_size(machineFile("PrinterStatusUpdate")), 8u);
    deletePrinterStatusUpdate();
    EXPECT_EQ(readPrinterStatusUpdate(&value), -1);
    root_.writeFile(std::string(kernova_test::kMachineFolder) + "/PrinterStatusUpdate", "abc");
    // Three bytes instead of eight give -2, which callers can tell from the -1 of a missing file.
    EXPECT_EQ(readPrinterStatusUpdate(&value), -2);
}

TEST(PasswordScrambling, UndoesItselfAndNeverMakesATerminator)
{
    // Every byte value at every key position, and ordinary passwords.
    std::string every;
    for (int round = 0; round < 4; ++round) {
        for (int byte = 1; byte < 256; ++byte) {
            every.push_back(static_cast<char>(byte));
        }
        every.push_back('x');
    }
    for (const std::string& text : {std::string("1234"), std::string("pass word"), std::string(), every}) {
        std::string scrambled = text;
        // Works in place and is given no length, so the text's end is its terminator. Mode 1
        // scrambles, mode 2 reverses it, and mode 3 below changes nothing.
        convPassData(scrambled.data(), 1);
        EXPECT_EQ(scrambled.size(), text.size());
        // This is the check that matters: a zero byte produced by scrambling would shorten the
        // text for every later reader. The size above cannot change through a plain pointer.
        EXPECT_EQ(std::strlen(scrambled.c_str()), text.size());
        if (!text.empty()) {
            EXPECT_NE(scrambled, text);
        }
        convPassData(scrambled.data(), 2);
        EXPECT_EQ(scrambled, text);
    }
    std::string unchanged = "1234";
    convPassData(unchanged.data(), 3);
    EXPECT_EQ(unchanged, "1234");
}

TEST_F(PrefFilesTest, PasswordKeyIsASetting)
{
    // Must come before the settings file is written, so that the default key is used here.
    std::string byDefault = "1234";
    convPassData(byDefault.data(), 1);
    fs::create_directories(machineFile(""));
    ASSERT_EQ(cf::writePlistFile(machineFile("KernovaSettings.plist").string(),
                                 cf::Value(cf::Dict{{"JobPasswordKey", cf::Value(int64_t{0x01020304})}})),
              0);
    std::string bySetting = "1234";
    convPassData(bySetting.data(), 1);
    // Each key byte is added to one character, highest byte first: 0x31+1, 0x32+2, 0x33+3 and
    // 0x34+4 give 0x32, 0x34, 0x36 and 0x38, or "2468".
    EXPECT_EQ(bySetting, "2468");
    EXPECT_NE(bySetting, byDefault);
}

// Writes the first size bytes of the record, so that a test can also leave a truncated file. The
// name stands for queue "Q" and IO type 1.
void writeOldReserveJob(const test_support::TempRoot& root, const ReserveJobInfo& job, size_t size)
{
    root.writeFile(std::string(kernova_test::kMachineFolder) + "/Q_0001_ReserveJobInfo",
                   std::string(reinterpret_cast<const char*>(&job), size));
}

TEST_F(PrefFilesTest, OlderReservedJobFileUnscramblesThePassword)
{
    ReserveJobInfo job{};
    job.isReserveJob = 1;
    job.reserveJobMode = 4;
    std::memset(job.userName, 'u', sizeof job.userName);  // no terminator
    std::strcpy(job.jobName, "Report");
    std::strcpy(job.jobPassword, "4321");
    // The file holds the password scrambled; the reader has to return it as plain "4321".
    convPassData(job.jobPassword, 1);

    ReserveJobInfo read{};
    EXPECT_EQ(readReserveJobInfoV3("Q", 1, &read), -23);
    writeOldReserveJob(root_, job, 53);
    // A marker value: after the failed read of the 53-byte file it must still be there, so the
    // caller's record is not touched.
    read.reserveJobMode = 9;
    EXPECT_EQ(readReserveJobInfoV3("Q", 1, &read), -39);
    EXPECT_EQ(read.reserveJobMode, 9);

    writeOldReserveJob(root_, job, sizeof job);
    ASSERT_EQ(readReserveJobInfoV3("Q", 1, &read), 0);
    EXPECT_EQ(read.reserveJobMode, 4);
    // The stored name fills its whole field, and the reader gives up the last character for a
    // terminator.
    EXPECT_EQ(std::string(read.userName), std::string(15, 'u'));
    EXPECT_STREQ(read.jobName, "Report");
    EXPECT_STREQ(read.jobPassword, "4321");
}

TEST_F(PrefFilesTest, CurrentReservedJobSettingsAreReadableByTheirOwnerOnly)
{
    ReserveJobInfo job{};
    job.isReserveJob = 1;
    job.reserveJobMode = 4;
    std::strcpy(job.userName, "guest");
    std::strcpy(job.jobPassword, "1234");
    ASSERT_EQ(writeReserveJobInfo("Q", 1, &job), 0);
    // The file holds a job password, so other users get no access to it.
    EXPECT_EQ(modeOf(userFile("ReserveJob.plist")), 0600u);
    ReserveJobInfo read{};
    ASSERT_EQ(readReserveJobInfoV4("Q", 1, &read), 0);
    // Comparing raw bytes works because both records start zeroed, including the space behind the
    // strings.
    EXPECT_EQ(std::memcmp(&read, &job, sizeof job), 0);
    // Written through one pair of functions and read through the other, in both directions, to
    // show that they share one store.
    ASSERT_EQ(writeReserveJobInfoV4("R", 1, &job), 0);
    ASSERT_EQ(readReserveJobInfo("R", 1, &read), 0);
}

}  // namespace
