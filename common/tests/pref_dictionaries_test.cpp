/*
 * Checks how preference records are turned into typed plist dictionaries and back. The fixture
 * tests go through real files and use Python's plistlib as a second, independent reader and
 * writer. The others call the dictionary functions on a value in memory, where a key can be
 * removed or changed between writing and reading. Many preset the target record, because a failed
 * read is expected to leave the fields it could not fill as they were.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/mark_records.h"
#include "common/pref_records.h"
#include "common/preference_files.h"
#include "platform/cf/plist.h"
#include "pref_test_util.h"

namespace {

namespace cf = platform::cf;
using kernova_test::PrefFilesTest;

// Prints "key type value" for every key of plist[first][second], sorted.
constexpr const char* kDumpRecordScript = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    record = plistlib.load(f)[sys.argv[2]][sys.argv[3]]
for key in sorted(record):
    value = record[key]
    print(key, type(value).__name__, value.hex() if isinstance(value, bytes) else value)
)";

// Mixes signs, the largest 16-bit value and differing flags, so that exchanged fields would show.
// The spare bytes are filled to reveal whether they reach the file.
_PrinterInfo samplePrinterInfo()
{
    _PrinterInfo info{};
    info.printMonitorFlag = 2;
    info.mailBinNo = -3;
    info.topOffset = 120;
    info.leftOffset = -45;
    info.backTopOffset = 7;
    info.backLeftOffset = 8;
    info.detaCompressForm = 9;
    info.luminosityConv = 10;
    info.densityLevel = 32767;
    info.paperSizeFree = 1;
    info.skipBlankPage = 0;
    info.autoDiscrim = 5;  // any non-zero byte is true
    info.addCoatMode = 1;
    info.polygonLine = 0;
    info.panelPriority = 1;
    info.dotAdjust = 0;
    info.autoContinue = 1;
    info.pageProtect = 0;
    info.avoidMemory = 1;
    info.monoPriority = 0;
    info.isNoFlyingStart = 1;
    info.flyingStartTiming = 200;
    info.setInfoFlag = 1;
    std::memset(info.spare, 0x5A, sizeof info.spare);
    return info;
}

// plistlib shows the stored types, which a round trip alone would not reveal: flags are booleans,
// offsets are integers, and flyingStartTiming is text.
TEST_F(PrefFilesTest, PrinterInfoIsStoredAsTwentyThreeTypedKeys)
{
    const _PrinterInfo info = samplePrinterInfo();
    ASSERT_EQ(writePrinterInfoPref("Office Laser", &info), 0);

    const std::string dump =
        python(kDumpRecordScript, {userFile("PrinterInfo.plist").string(), "Office Laser", "PrinterInfo"});
    EXPECT_EQ(dump, "addCoatMode bool True\n"
                    "autoContinue bool True\n"
                    "autoDiscrim bool True\n"
                    "avoidMemory bool True\n"
                    "backLeftOffset int 8\n"
                    "backTopOffset int 7\n"
                    "densityLevel int 32767\n"
                    "detaCompressForm int 9\n"
                    "dotAdjust bool False\n"
                    "flyingStartTiming str 200\n"
                    "isNoFlyingStart bool True\n"
                    "leftOffset int -45\n"
                    "luminosityConv int 10\n"
                    "mailBinNo int -3\n"
                    "monoPriority bool False\n"
                    "pageProtect bool False\n"
                    "panelPriority bool True\n"
                    "paperSizeFree bool True\n"
                    "polygonLine bool False\n"
                    "printMonitorFlag int 2\n"
                    "setInfoFlag bool True\n"
                    "skipBlankPage bool False\n"
                    "topOffset int 120\n");
    EXPECT_EQ(kernova_test::modeOf(userFile("PrinterInfo.plist")), 0666u);

    _PrinterInfo read{};
    ASSERT_EQ(readPrinterInfoPref("Office Laser", &read), 0);
    // What the round trip does not keep: a flag of 5 comes back as 1, and the spare bytes are not
    // stored, so they stay zero as in the fresh record.
    _PrinterInfo expected = info;
    expected.autoDiscrim = 1;
    std::memset(expected.spare, 0, sizeof expected.spare);
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0);
}

// The file comes from plistlib in the binary format, so the reader cannot depend on habits of this
// program's own writer. The timing is given as text here too.
TEST_F(PrefFilesTest, PlistlibWrittenRecordsReadBack)
{
    python(R"(
import plistlib, sys
record = {'printMonitorFlag': 1, 'mailBinNo': 4, 'topOffset': -5, 'leftOffset': 6, 'backTopOffset': 0,
          'backLeftOffset': 0, 'detaCompressForm': 2, 'luminosityConv': 3, 'densityLevel': 4,
          'paperSizeFree': True, 'skipBlankPage': False, 'autoDiscrim': False, 'addCoatMode': False,
          'polygonLine': False, 'panelPriority': False, 'dotAdjust': True, 'autoContinue': False,
          'pageProtect': False, 'avoidMemory': False, 'monoPriority': False, 'isNoFlyingStart': False,
          'flyingStartTiming': '9', 'setInfoFlag': True}
import os
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'Q': {'PrinterInfo': record}}, f, fmt=plistlib.FMT_BINARY)
)",
           {userFile("PrinterInfo.plist").string()});
    _PrinterInfo read{};
    ASSERT_EQ(readPrinterInfoPref("Q", &read), 0);
    EXPECT_EQ(read.printMonitorFlag, 1);
    EXPECT_EQ(read.topOffset, -5);
    EXPECT_EQ(read.dotAdjust, 1);
    EXPECT_EQ(read.paperSizeFree, 1);
    EXPECT_EQ(read.flyingStartTiming, 9);
    EXPECT_EQ(read.setInfoFlag, 1);
}

// The value travels as decimal text but lands in a single byte, so a reader that copied the text
// would spill into the fields behind it. 48 is the character code of '0' and tells a number from a
// character; 200 and 255 would turn negative in a signed byte.
TEST(PrefDictionaries, FlyingStartTimingKeepsItsValueAndItsNeighbours)
{
    for (const int value : {0, 1, 48, 127, 200, 255}) {
        SCOPED_TRACE(value);
        _PrinterInfo info{};
        info.flyingStartTiming = static_cast<uint8_t>(value);
        info.setInfoFlag = 0;
        cf::Value dictionary;
        ASSERT_EQ(writeDictionaryData(&dictionary, "PrinterInfo", &info), 0);

        _PrinterInfo read{};
        // Preset to 7 so that the stored 0 has to arrive, while the spare bytes must keep their
        // pattern.
        read.setInfoFlag = 7;
        std::memset(read.spare, 0xA5, sizeof read.spare);
        ASSERT_EQ(readDictionaryData(&dictionary, "PrinterInfo", &read), 0);
        EXPECT_EQ(read.flyingStartTiming, value);
        EXPECT_EQ(read.setInfoFlag, 0);
        for (const char byte : read.spare) {
            ASSERT_EQ(static_cast<uint8_t>(byte), 0xA5);
        }
    }
}

// 100.25 and -20.5 are exact in a 32-bit float and return unchanged. 0.1 and 1e-3 are not: they
// return as the nearest float widened to double, so comparing them with the double literals would
// fail.
TEST(PrefDictionaries, StampRectanglesAreStoredAsFloat32)
{
    _UserStampInfo stamp{};
    stamp.markRect = platform::gfx::Rect::make(0.1, -20.5, 100.25, 1e-3);
    cf::Value dictionary;
    ASSERT_EQ(writeDictionaryData(&dictionary, "StampInfo", &stamp), 0);
    EXPECT_EQ(dictionary.asDict()->size(), 29u);

    _UserStampInfo read{};
    ASSERT_EQ(readDictionaryData(&dictionary, "StampInfo", &read), 0);
    EXPECT_EQ(read.markRect.size.width, 100.25);
    EXPECT_EQ(read.markRect.origin.y, -20.5);
    EXPECT_EQ(read.markRect.origin.x, static_cast<double>(0.1f));
    EXPECT_EQ(read.markRect.size.height, static_cast<double>(1e-3f));
}

// A missing key does not stop the read: the remaining fields are still filled, and the result is
// -1. A caller that presets defaults therefore keeps them for the keys that are absent.
TEST(PrefDictionaries, AMissingKeyLeavesItsFieldAndFails)
{
    _UserStampInfo stamp{};
    stamp.markNo = 12;
    std::strcpy(stamp.stampText, "Secret");
    stamp.fontID = 77;
    stamp.fontSize = 24.5f;
    cf::Value dictionary;
    ASSERT_EQ(writeDictionaryData(&dictionary, "StampInfo", &stamp), 0);
    dictionary.asDict()->erase("fontID");

    _UserStampInfo read{};
    read.fontID = 5;
    EXPECT_EQ(readDictionaryData(&dictionary, "StampInfo", &read), -1);
    EXPECT_EQ(read.fontID, 5u);
    EXPECT_EQ(read.markNo, 12);
    EXPECT_STREQ(read.stampText, "Secret");
    EXPECT_EQ(read.fontSize, 24.5f);
}

// No conversion is tried: text is not taken for an integer, nor the integer 1 for a boolean. Both
// fields keep their preset values and the read reports failure.
TEST(PrefDictionaries, AValueOfTheWrongTypeCountsAsMissing)
{
    ReserveJobInfo job{};
    cf::Value dictionary;
    ASSERT_EQ(writeDictionaryData(&dictionary, "ReserveJob", &job), 0);
    dictionary.set("reserveJobMode", cf::Value("four"));
    dictionary.set("isReserveJob", cf::Value(1));
    ReserveJobInfo read{};
    read.reserveJobMode = 3;
    read.isReserveJob = 9;
    EXPECT_EQ(readDictionaryData(&dictionary, "ReserveJob", &read), -1);
    EXPECT_EQ(read.reserveJobMode, 3);
    EXPECT_EQ(read.isReserveJob, 9);
}

// A cleared flag is written as a false boolean, neither left out nor stored as the integer 0,
// since the reader treats both of those as a missing key.
TEST(PrefDictionaries, ReserveJobFalseFlagsAreFalseBooleans)
{
    ReserveJobInfo job{};
    job.reserveJobMode = 4;
    std::strcpy(job.userName, "guest");
    cf::Value dictionary;
    ASSERT_EQ(writeDictionaryData(&dictionary, "ReserveJob", &job), 0);
    EXPECT_EQ(dictionary.asDict()->size(), 6u);
    EXPECT_EQ(*dictionary.find("isReserveJob"), cf::Value(false));
    EXPECT_EQ(*dictionary.find("isMakePreviewImage"), cf::Value(false));
    EXPECT_EQ(*dictionary.find("userName"), cf::Value("guest"));
}

// The two directions differ for a name they do not know: writing fails and leaves the dictionary
// as it was, while reading reports success and leaves the record as it was. A result of 0 from a
// read thus does not prove that anything was filled in.
TEST(PrefDictionaries, UnknownRecordNames)
{
    cf::Value dictionary(cf::Dict{{"kept", cf::Value(1)}});
    const _PrinterInfo info{};
    EXPECT_EQ(writeDictionaryData(&dictionary, "Other", &info), -1);
    EXPECT_EQ(dictionary, cf::Value(cf::Dict{{"kept", cf::Value(1)}}));

    _PrinterInfo read{};
    read.mailBinNo = 4;
    EXPECT_EQ(readDictionaryData(&dictionary, "Other", &read), 0);
    EXPECT_EQ(read.mailBinNo, 4);
}

// The text fields differ in encoding: stampText and stampName are Mac Roman, fontName is UTF-8,
// and the job texts use the system encoding. The dictionary holds UTF-8 in each case.
TEST(PrefDictionaries, TextFields)
{
    _UserStampInfo stamp{};
    // Mac Roman fields: every byte has a character and comes back as it was.
    for (int i = 0; i < 255; ++i) {
        // Fills bytes 0 to 254 with the values 1 to 255; the zeroed record supplies the closing
        // NUL.
        stamp.stampText[i] = static_cast<char>(i + 1);
    }
    // The literal is split because the 'f' would otherwise be read as part of the hex escape.
    std::strcpy(stamp.stampName, "Gepr\x9A"
                                 "ft");                       // o-umlaut in Mac Roman
    std::strcpy(stamp.fontName, "\xE6\x98\x8E\xE6\x9C\x9D");  // UTF-8
    cf::Value dictionary;
    ASSERT_EQ(writeDictionaryData(&dictionary, "StampInfo", &stamp), 0);
    EXPECT_EQ(*dictionary.find("stampName"), cf::Value("Gepr\xC3\xB6"
                                                       "ft"));
    EXPECT_EQ(*dictionary.find("fontName"), cf::Value("\xE6\x98\x8E\xE6\x9C\x9D"));

    _UserStampInfo read{};
    ASSERT_EQ(readDictionaryData(&dictionary, "StampInfo", &read), 0);
    EXPECT_EQ(std::string(read.stampText), std::string(stamp.stampText));
    EXPECT_STREQ(read.stampName, stamp.stampName);
    EXPECT_STREQ(read.fontName, stamp.fontName);

    // System-encoding fields: bytes that are no UTF-8 are kept (as Mac
    // Roman), not dropped; texts are cut to 15 bytes at a character boundary.
    ReserveJobInfo job{};
    std::strcpy(job.userName, "\x82\xA0\x82\xA2");  // Shift-JIS, no UTF-8
    std::strcpy(job.jobName, "abc");
    cf::Value jobDictionary;
    ASSERT_EQ(writeDictionaryData(&jobDictionary, "ReserveJob", &job), 0);
    // Each byte is taken as one Mac Roman character: 82 becomes C3 87, A0 becomes E2 80 A0 and A2
    // becomes C2 A2.
    EXPECT_EQ(*jobDictionary.find("userName"), cf::Value("\xC3\x87\xE2\x80\xA0\xC3\x87\xC2\xA2"));
    // Six characters of three bytes each make 18 bytes. The field takes 15 and a NUL, so five
    // characters remain and the sixth is dropped whole.
    jobDictionary.set("jobName", cf::Value("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D"));
    ReserveJobInfo readJob{};
    ASSERT_EQ(readDictionaryData(&jobDictionary, "ReserveJob", &readJob), 0);
    EXPECT_STREQ(readJob.jobName, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D");
}

}  // namespace
