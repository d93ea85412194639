// Tests of the preference folders, record files and data files.

#include "common/preference_files.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/cf/plist.h"
#include "pref_test_util.h"

namespace {

namespace cf = platform::cf;
namespace fs = std::filesystem;
using kernova_test::modeOf;
using kernova_test::PrefFilesTest;

// The key structure of a property list: "first/second" per line, sorted.
constexpr const char* kKeysScript = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    top = plistlib.load(f)
for first in sorted(top):
    inner = top[first]
    print(first + '/' + ','.join(sorted(inner)) if isinstance(inner, dict) else first + '=' + repr(inner))
)";

TEST_F(PrefFilesTest, FoldersAndNames)
{
    char buffer[256];
    ASSERT_EQ(getUserPrefFolderName(buffer, sizeof buffer), 0);
    EXPECT_EQ(fs::path(buffer), root_.path(kernova_test::kUserFolder));
    char small[8] = "x";
    // Eight bytes cannot hold the path. The call fails and leaves an empty string, so a caller
    // that ignores the result does not go on with a cut-off path.
    EXPECT_EQ(getUserPrefFolderName(small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    // Despite its name, this call gives a path in the user's preference folder and not in the
    // caches folder.
    ASSERT_EQ(getCachesPath("Stamp.png", buffer, sizeof buffer), 0);
    EXPECT_EQ(fs::path(buffer), userFile("Stamp.png"));

    ASSERT_EQ(getUserStampPrefName("Office", buffer, sizeof buffer), 0);
    EXPECT_EQ(fs::path(buffer), machineFile("Office_StampInfo"));
    // A missing buffer has its own code, -50, apart from the -1 for a buffer that is too small.
    EXPECT_EQ(getUserStampPrefName("Office", nullptr, 0), -50);

    // On success the result is the length of the text, here 5 + 1 + 4 = 10. The buffer receives a
    // bare file name without a folder, with the number padded to four digits.
    EXPECT_EQ(getPrinterInfoFilePath(buffer, sizeof buffer, "Laser", 7), 10);
    EXPECT_STREQ(buffer, "Laser_0007");

    ASSERT_EQ(checkDirWithCreate("One", "Two"), 0);
    EXPECT_TRUE(fs::is_directory(machineFile("One/Two")));
    // Mode 01777 lets every user create files in the folder, while the sticky bit keeps users from
    // removing or renaming each other's.
    EXPECT_EQ(modeOf(machineFile("One/Two")), 01777u);
    // The RCP variant works below HOME, whereas the calls above use the console user's folder or
    // the machine folder.
    ASSERT_EQ(RCPcheckDirWithCreate("Panel"), 0);
    EXPECT_TRUE(fs::is_directory(root_.path("/home/tester/Library/Preferences/VORNALaser/Panel")));
}

TEST_F(PrefFilesTest, CheckDirectoryCreateTellsWhetherItMadeAFolder)
{
    const std::string path = root_.path("/a/b/c").string();
    // None of the three levels exists yet, so this also shows that missing parents are made. The
    // result is 1 when a folder was created and 0 when it was already there.
    EXPECT_EQ(checkDirectoryCreate(path.c_str()), 1);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(modeOf(path), 01777u);
    EXPECT_EQ(checkDirectoryCreate(path.c_str()), 0);
    EXPECT_EQ(checkDirectoryCreate((path + "/d").c_str()), 1);
}

TEST_F(PrefFilesTest, CheckFile)
{
    root_.writeFile("/present", "x");
    // Starting at -1 proves that the call on an existing file writes the 0 itself.
    int32_t error = -1;
    EXPECT_EQ(checkFileName(root_.path("/present").c_str(), &error), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(checkFileName(root_.path("/absent").c_str(), &error), 0);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(checkFile(root_.path("/present").c_str()), 1);
    EXPECT_EQ(checkJobCreatDatePref(), 0);
}

TEST_F(PrefFilesTest, RecordFilesKeepOtherKeysAndGiveUnknownKeysMinusOne)
{
    _PrinterInfo first{};
    first.mailBinNo = 1;
    _PrinterInfo second{};
    second.mailBinNo = 2;
    ASSERT_EQ(writePrinterInfoPref("A", &first), 0);
    ASSERT_EQ(writePrinterInfoPref("B", &second), 0);
    // The last argument is the key inside the queue's entry. writePrinterInfoPref stores its
    // record under "PrinterInfo", so this second record lands next to it and replaces nothing.
    ASSERT_EQ(writePlistData("A", &second, "PrinterInfo", "Extra"), 0);
    // An outside plist reader confirms the layout: queue names at the top, record keys below.
    // Writing B kept A, and writing Extra kept A's first record.
    EXPECT_EQ(python(kKeysScript, {userFile("PrinterInfo.plist").string()}), "A/Extra,PrinterInfo\nB/PrinterInfo\n");

    _PrinterInfo read{};
    // The 99 is a marker: after the two failed reads it must still be there, which shows that a
    // failure leaves the caller's record alone.
    read.mailBinNo = 99;
    EXPECT_EQ(readPrinterInfoPref("C", &read), -1);
    EXPECT_EQ(readPlistData("A", &read, "PrinterInfo", "Missing"), -1);
    EXPECT_EQ(read.mailBinNo, 99);
    ASSERT_EQ(readPlistData("A", &read, "PrinterInfo", "Extra"), 0);
    EXPECT_EQ(read.mailBinNo, 2);
    // "Other" is not a known record name, so there is no layout to write and the call is refused.
    EXPECT_EQ(writePlistData("A", &read, "Other", nullptr), -1);
}

TEST_F(PrefFilesTest, AFileThatDoesNotParseIsNeitherReadNorOverwritten)
{
    root_.writeFile(std::string(kernova_test::kUserFolder) + "/PrinterInfo.plist", "not a plist");
    _PrinterInfo info{};
    EXPECT_EQ(readPrinterInfoPref("A", &info), -1);
    // A record is added to what the file already holds. If the old contents cannot be parsed,
    // writing would lose the other queues' entries, so the writer gives up and leaves the bytes as
    // they are.
    EXPECT_EQ(writePrinterInfoPref("A", &info), -1);
    EXPECT_EQ(root_.readFile(std::string(kernova_test::kUserFolder) + "/PrinterInfo.plist"), "not a plist");
}

TEST_F(PrefFilesTest, RunningModeLivesInThePrinterRecord)
{
    // The odd start value shows that a failed lookup does not touch the output.
    uint8_t mode = 9;
    EXPECT_EQ(getPrinterInfoForVpwRunningMode("Q", 1, &mode), -1);
    EXPECT_EQ(mode, 9);

    // There is no record for Q yet, so the setter creates one, with the mode in printMonitorFlag
    // and setInfoFlag at 1.
    ASSERT_EQ(setPrinterInfoForVpwRunningMode("Q", 1, 2), 0);
    _PrinterInfo read{};
    ASSERT_EQ(readPrinterInfoPref("Q", &read), 0);
    EXPECT_EQ(read.printMonitorFlag, 2);
    EXPECT_EQ(read.setInfoFlag, 1);

    // These values differ from what a newly created record would hold. They must survive the next
    // mode change, which proves that the setter updates an existing record in place and sets
    // setInfoFlag only when it makes a new one.
    read.setInfoFlag = 0;
    read.topOffset = 33;
    ASSERT_EQ(writePrinterInfoPref("Q", &read), 0);
    ASSERT_EQ(setPrinterInfoForVpwRunningMode("Q", 1, 0), 0);
    ASSERT_EQ(getPrinterInfoForVpwRunningMode("Q", 1, &mode), 0);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(readPrinterInfoPref("Q", &read), 0);
    EXPECT_EQ(read.topOffset, 33);
    EXPECT_EQ(read.setInfoFlag, 0);
}

TEST_F(PrefFilesTest, StampRecordsAndSecurityDictionariesShareStampInfo)
{
    _UserStampInfo stamp{};
    stamp.markNo = 3;
    std::strcpy(stamp.stampText, "Draft");
    // The entry is filed under the record's own markNo: the key structure read back below is Q/3,
    // although the first argument here is 0.
    ASSERT_EQ(setUserStampInfo(0, "Q", &stamp), 0);
    const cf::Value marks(cf::Dict{{"density", cf::Value(4)}});
    // The first argument selects the file: 2 stands for StampInfo.plist, shared with the stamp
    // records, and 1 for TrustInfo.plist. A security dictionary sits directly under its name, so a
    // queue with the same name would use the same top-level key.
    ASSERT_EQ(setTilingSecurityDict(2, "Marks", &marks), 0);
    ASSERT_EQ(setTilingSecurityDict(1, "Trust", &marks), 0);
    EXPECT_EQ(python(kKeysScript, {userFile("StampInfo.plist").string()}), "Marks/density\nQ/3\n");
    EXPECT_EQ(python(kKeysScript, {userFile("TrustInfo.plist").string()}), "Trust/density\n");
    EXPECT_EQ(modeOf(userFile("TrustInfo.plist")), 0644u);

    _UserStampInfo read{};
    ASSERT_EQ(getUserStampInfoV4(3, "Q", &read), 0);
    EXPECT_STREQ(read.stampText, "Draft");
    EXPECT_EQ(getUserStampInfo(4, "Q", &read), -1);

    cf::Value copy;
    ASSERT_EQ(getTilingSecurityDict(2, "Marks", &copy), 0);
    EXPECT_EQ(copy, marks);
    // A missing name gives -1 and an unknown file selector -3 when reading, while the setter
    // answers -1 for the unknown selector.
    EXPECT_EQ(getTilingSecurityDict(2, "None", &copy), -1);
    EXPECT_EQ(getTilingSecurityDict(3, "Marks", &copy), -3);
    EXPECT_EQ(setTilingSecurityDict(3, "Marks", &marks), -1);
}

TEST_F(PrefFilesTest, SecurityDictionaryFailures)
{
    cf::Value copy;
    // Reading tells three failures apart: -3 when the file is absent, -2 when it does not parse,
    // and -1, in the test above, when only the name is missing.
    EXPECT_EQ(getTilingSecurityDict(1, "Trust", &copy), -3);
    root_.writeFile(std::string(kernova_test::kUserFolder) + "/TrustInfo.plist", "<plist><dict>");
    EXPECT_EQ(getTilingSecurityDict(1, "Trust", &copy), -2);
    const cf::Value marks(cf::Dict{});
    // As with the record files, a dictionary is not written over contents that cannot be parsed.
    EXPECT_EQ(setTilingSecurityDict(1, "Trust", &marks), -1);
    // The URL carries the localhost host part, and the space is percent-encoded as %20.
    EXPECT_EQ(getPlistFileURL("/a b/c.plist"), "file://localhost/a%20b/c.plist");
}

TEST_F(PrefFilesTest, DataFilesReadAndWriteWholeItems)
{
    const std::string file = root_.path("/data").string();
    // A missing file is reported at once. The clock stands still unless something waits on it, so
    // an elapsed time of 0 proves that there was no retry.
    EXPECT_EQ(readDataForFile(file.c_str(), 4, 2, std::array<char, 8>{}.data()), -23);
    EXPECT_EQ(elapsed(), 0u);

    ASSERT_EQ(writeDataForFile(file.c_str(), 4, 3, "abcdefghijkl"), 0);
    EXPECT_EQ(modeOf(file), 0666u);
    // Writing starts at the beginning and does not shorten the file: 2 * 2 = 4 bytes replace abcd
    // and the other eight stay. Callers that store shorter data will still find the old tail.
    ASSERT_EQ(writeDataForFile(file.c_str(), 2, 2, "WXYZ"), 0);
    EXPECT_EQ(root_.readFile("/data"), "WXYZefghijkl");

    std::array<char, 12> buffer{};
    ASSERT_EQ(readDataForFile(file.c_str(), 6, 2, buffer.data()), 0);
    EXPECT_EQ(std::string(buffer.data(), 12), "WXYZefghijkl");
    // Three items of 5 bytes need 15, but the file has 12, so the answer is the end-of-file code
    // -39 and not a partial success. A negative size is refused with -50 before any waiting.
    EXPECT_EQ(readDataForFile(file.c_str(), 5, 3, buffer.data()), -39);
    EXPECT_EQ(readDataForFile(file.c_str(), -1, 3, buffer.data()), -50);
    EXPECT_EQ(elapsed(), 0u);
}

TEST_F(PrefFilesTest, DataFilesThatCannotBeOpenedAreRetriedUntilTheTimeOut)
{
    // A folder stands where the file should be: it exists but never opens.
    fs::create_directories(root_.path("/folder"));
    std::array<char, 4> buffer{};
    EXPECT_EQ(readDataForFile(root_.path("/folder").c_str(), 1, 4, buffer.data()), -23);
    EXPECT_GT(elapsed(), 5000u);
    // And links are not followed.
    root_.writeFile("/target", "data");
    fs::create_symlink(root_.path("/target"), root_.path("/link"));
    // The write through the link must fail and the target keep its contents.
    EXPECT_EQ(writeDataForFile(root_.path("/link").c_str(), 1, 2, "xy"), -23);
    EXPECT_EQ(root_.readFile("/target"), "data");
}

TEST_F(PrefFilesTest, RemotePanelRecords)
{
    ASSERT_EQ(RCPwritePrinterInfoPref("Laser", "record bytes", 12), 0);
    const fs::path file = root_.path("/home/tester/Library/Preferences/VORNALaser/Laser_RCPInfo");
    EXPECT_EQ(modeOf(file), 0644u);
    // This folder stays writable for its owner alone, unlike the 01777 folders made by
    // checkDirWithCreate.
    EXPECT_EQ(modeOf(file.parent_path()), 0755u) << "the user's own folder";
    std::array<char, 32> buffer{};
    ASSERT_EQ(RCPreadPrinterInfoPref("Laser", buffer.data(), buffer.size()), 0);
    // The 12 bytes are stored without a terminator; the comparison works because the 32-byte
    // buffer starts out zeroed.
    EXPECT_STREQ(buffer.data(), "record bytes");
    // Here a shorter record replaces the whole file: three bytes remain of the earlier twelve,
    // unlike with writeDataForFile.
    ASSERT_EQ(RCPwritePrinterInfoPref("Laser", "new", 3), 0);
    EXPECT_EQ(root_.readFile("/home/tester/Library/Preferences/VORNALaser/Laser_RCPInfo"), "new");

    EXPECT_EQ(RCPreadPrinterInfoPref("Other", buffer.data(), buffer.size()), -1);
    EXPECT_EQ(RCPwritePrinterInfoPref("../escape", "x", 1), -1);
    // With the eight characters of _RCPInfo the name would be 258 long, over the usual limit of
    // 255 for a file name.
    EXPECT_EQ(RCPwritePrinterInfoPref(std::string(250, 'n').c_str(), "x", 1), -1);
}

// Record i of the older stamp-mark file: big-endian, 16.16 fixed-point.
struct OldStamp {
    uint16_t number;
    uint32_t type;
    std::string text;
};

// Stores the low bytes of the value with the most significant first: 0x0102 in two bytes shifts by
// 8, then by 0, and gives 01 02. The string must already reach at + size, since nothing is
// appended.
void putBig(std::string& bytes, size_t at, uint32_t value, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
    }
}

std::string oldRecord(const OldStamp& stamp)
{
    // All fields sit at fixed offsets in a zeroed record. Each replace below removes as many bytes
    // as it inserts; a different count would shift every field after it.
    std::string bytes(1208, '\0');
    putBig(bytes, 0, stamp.number, 2);
    bytes.replace(2, 5, "Name\0", 5);
    // The text field spans bytes 258 to 521. A 300-character text runs on to 557, and the file
    // name written next covers it from 522, which leaves a full field without a terminator.
    bytes.replace(258, stamp.text.size(), stamp.text);
    bytes.replace(522, 9, "file.pdf\0", 9);
    // The cast keeps the 16-bit two's complement form, so -45 is stored as FF D3.
    putBig(bytes, 778, static_cast<uint16_t>(-45), 2);
    putBig(bytes, 780, 3, 2);
    putBig(bytes, 782, 2, 2);
    putBig(bytes, 788, stamp.type, 4);
    // In 16.16 form the value is multiplied by 65536: -10.5 becomes -688128, stored as FF F5 80
    // 00.
    putBig(bytes, 792, static_cast<uint32_t>(-10 * 65536 - 32768), 4);  // -10.5
    putBig(bytes, 796, 20 * 65536, 4);
    putBig(bytes, 800, 100 * 65536 + 16384, 4);  // 100.25
    putBig(bytes, 804, 50 * 65536, 4);
    bytes.replace(808, 10, "Helvetica\0", 10);
    putBig(bytes, 1068, 12 * 65536 + 32768, 4);  // 12.5
    bytes[1072] = 1;
    bytes[1076] = 1;
    putBig(bytes, 1080, 65536, 4);
    putBig(bytes, 1096, 0x08000100, 4);
    putBig(bytes, 1108, 595 * 65536, 4);
    putBig(bytes, 1116, 1024, 4);
    return bytes;
}

TEST_F(PrefFilesTest, OlderStampFileRecordsAreConvertedAndCounted)
{
    // Records every 1256 bytes; the last one ends with its 1208 bytes.
    std::string file = oldRecord({1, 1, "First"});
    // Padding brings the second record to byte 1256 and the third to 2512. The file ends at 2512 +
    // 1208 = 3720 because the last record gets no padding, and the reader must still accept it.
    file.resize(1256, '\0');
    file += oldRecord({2, 3, "Second"});
    file.resize(2 * 1256, '\0');
    file += oldRecord({3, 4, std::string(300, 'x')});  // runs past its field
    root_.writeFile(std::string(kernova_test::kMachineFolder) + "/Office_StampInfo", file);
    const std::string path = machineFile("Office_StampInfo").string();

    _UserStampInfo stamp{};
    ASSERT_EQ(readUserStampPref(path.c_str(), 2, &stamp), 0);
    EXPECT_EQ(stamp.markNo, 2);
    EXPECT_STREQ(stamp.stampName, "Name");
    EXPECT_STREQ(stamp.stampText, "Second");
    EXPECT_STREQ(stamp.stampFileURL, "file.pdf");
    EXPECT_EQ(stamp.angle, -45);
    EXPECT_EQ(stamp.density, 3);
    EXPECT_EQ(stamp.color, 2);
    EXPECT_EQ(stamp.stampType, 3u);
    EXPECT_EQ(stamp.markRect, platform::gfx::Rect::make(-10.5, 20, 100.25, 50));
    EXPECT_STREQ(stamp.fontName, "Helvetica");
    EXPECT_EQ(stamp.fontSize, 12.5f);
    EXPECT_EQ(stamp.isBold, 1);
    EXPECT_EQ(stamp.isItalic, 0);
    EXPECT_EQ(stamp.isCircle, 1);
    EXPECT_EQ(stamp.textRect, platform::gfx::Rect::make(1, 0, 0, 0));
    EXPECT_EQ(stamp.encoding, 0x08000100u);
    EXPECT_EQ(stamp.measureRect, platform::gfx::Rect::make(0, 0, 595, 0));
    EXPECT_EQ(stamp.fontID, 1024u);

    ASSERT_EQ(readUserStampPref(path.c_str(), 3, &stamp), 0);
    // The unterminated field of 264 bytes is cut to 263 characters, so that a terminator fits.
    EXPECT_EQ(std::strlen(stamp.stampText), 263u);
    // Number 0 reads the same record as number 1.
    ASSERT_EQ(readUserStampPref(path.c_str(), 0, &stamp), 0);
    EXPECT_EQ(stamp.markNo, 1);
    // Record 4 would start at 3 * 1256 = 3768, past the end at 3720, which gives -39. A missing
    // file gives -23 instead.
    EXPECT_EQ(readUserStampPref(path.c_str(), 4, &stamp), -39);
    EXPECT_EQ(readUserStampPref(machineFile("None_StampInfo").c_str(), 1, &stamp), -23);

    // The first argument affects the count. The records have types 1, 3 and 4: with 3 two of them
    // are counted, with 2 or 0 all three. A missing file counts as 0, and the unchanged clock
    // shows that it is not waited for.
    EXPECT_EQ(getUserStampInfoCount(3, "Office"), 2);
    EXPECT_EQ(getUserStampInfoCount(2, "Office"), 3);
    EXPECT_EQ(getUserStampInfoCount(0, "Office"), 3);
    EXPECT_EQ(getUserStampInfoCount(0, "None"), 0);
    EXPECT_EQ(elapsed(), 0u);
}

}  // namespace
