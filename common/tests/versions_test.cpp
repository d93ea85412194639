/*
 * Checks the version readers, the small formatters, the support printer lists and the file times.
 * The fixture writes property lists below a temporary root, and the functions then find them by a
 * path passed in or by their own fixed location. The expected codes keep apart a missing file, a
 * missing key, a value of the wrong type and a missing output pointer. Many outputs start with a
 * marker value, so that a test can tell whether a failed call left, cleared or set them. The
 * formatter tests need no files.
 */
#include "common/versions.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/cf/plist.h"
#include "pref_test_util.h"

namespace {

namespace cf = platform::cf;
namespace fs = std::filesystem;
using kernova_test::PrefFilesTest;

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
constexpr const char* kGeneric = "/Library/Printers/VORNA/ZavadEduzero/Generic";

class VersionsTest : public PrefFilesTest {
protected:
    // ASSERT_EQ can only be used in a function that returns void. A failure leaves this helper but
    // not the test that called it.
    void writePlist(const fs::path& file, const cf::Value& value) const
    {
        fs::create_directories(file.parent_path());
        ASSERT_EQ(cf::writePlistFile(file.string(), value), 0);
    }

    // Takes any kind of value, so that a test can also store a version that isn't a string.
    void writeBundleVersion(const fs::path& app, const cf::Value& version) const
    {
        writePlist(app / "Contents/Info.plist", cf::Value(cf::Dict{{"CFBundleVersion", version}}));
    }

    // A support list of (identifier, name, browser information, interfaces).
    cf::Value supportList(std::initializer_list<std::tuple<int, const char*, const char*, const char*>> entries) const
    {
        cf::Array list;
        for (const auto& [identifier, name, browser, interfaces] : entries) {
            list.push_back(cf::Value(cf::Dict{{"Support PrinterID", cf::Value(identifier)},
                                              {"Support Printer Name", cf::Value(name)},
                                              {"Printer Browser Info", cf::Value(browser)},
                                              {"Support Interface", cf::Value(interfaces)}}));
        }
        // The entries sit in an array under one key of the outer dictionary, the shape in which
        // the lookups read both the main file and the files of a folder.
        return cf::Value(cf::Dict{{"Support Printer List", cf::Value(list)}});
    }
};

TEST_F(VersionsTest, BundleVersions)
{
    const fs::path app = root_.path("/Applications/Monitor.app");
    // The major and minor numbers end at the first character that is no digit, so "2.10b4" gives 2
    // and 10. A lone "3" has no minor part and fails with -6. An integer, or text with no Mac
    // Roman form, fails with -5.
    const struct {
        cf::Value version;
        int32_t result;
        int32_t major;
        int32_t minor;
    } cases[] = {
        {cf::Value("3.1"), 0, 3, 1},     {cf::Value("1.2.3"), 0, 1, 2},
        {cf::Value("2.10b4"), 0, 2, 10}, {cf::Value("3"), -6, -1, -1},
        {cf::Value(3), -5, -1, -1},      {cf::Value("\xE6\x97\xA5.1"), -5, -1, -1},  // no Mac Roman form
    };
    for (const auto& c : cases) {
        writeBundleVersion(app, c.version);
        // Set again in each round, so that a failing case shows that neither output was touched.
        int32_t major = -1;
        int32_t minor = -1;
        EXPECT_EQ(getAPPVersion(app.c_str(), &major, &minor), c.result);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
    writeBundleVersion(app, cf::Value("4.5"));
    int32_t major = 0;
    EXPECT_EQ(getVPWVersion(app.c_str(), &major, nullptr), 0);
    EXPECT_EQ(major, 4);
    // The major output is required and the minor one is optional, as the call before shows.
    EXPECT_EQ(getPluginVersion(app.c_str(), nullptr, nullptr), -50);
    EXPECT_EQ(getPluginVersion(root_.path("/Applications/None.app").c_str(), &major, nullptr), -3);
    writePlist(app / "Contents/Info.plist", cf::Value(cf::Dict{}));
    EXPECT_EQ(getAPPVersion(app.c_str(), &major, nullptr), -6);
}

TEST_F(VersionsTest, FrameworkPluginAndDataFileVersions)
{
    // A framework keeps its Info.plist under Resources and a plug-in under Contents, while the
    // data file holds its version directly under the key XmlVersion.
    writePlist(root_.path(kPageLibraries) / "Tabrix.framework/Resources/Info.plist",
               cf::Value(cf::Dict{{"CFBundleVersion", cf::Value("2.9")}}));
    writePlist(root_.path(kGeneric) / "KLXPagePM.plugin/Contents/Info.plist",
               cf::Value(cf::Dict{{"CFBundleVersion", cf::Value("7.0")}}));
    writePlist(root_.path("/data/Printer1.xml"), cf::Value(cf::Dict{{"XmlVersion", cf::Value("1.05")}}));
    int32_t major = 0;
    int32_t minor = 0;
    ASSERT_EQ(getFrameworkVersion("Tabrix.framework", &major, &minor), 0);
    EXPECT_EQ(major * 100 + minor, 209);
    ASSERT_EQ(getPMPluginVersion(&major, &minor), 0);
    EXPECT_EQ(major, 7);
    ASSERT_EQ(getXMLVersion(root_.path("/data/Printer1.xml").c_str(), &major, &minor), 0);
    // The parts are read as numbers, so "1.05" has the minor version 5, not 05 or 50.
    EXPECT_EQ(minor, 5);
    EXPECT_EQ(getFrameworkVersion("None.framework", &major, &minor), -3);
}

// Each interface has its own bit: USB 1, AppleTalk 2, TCPIP 4 and FireWire 8, so "USB TCPIP" gives
// 1 + 4 = 5. The names are searched for anywhere in the text, so no separator is needed, but the
// case must match.
TEST(Formatters, InterfaceMasks)
{
    EXPECT_EQ(CheckInterface("USB TCPIP"), 5);
    EXPECT_EQ(CheckInterface(""), 0);
    EXPECT_EQ(CheckInterface("USB,AppleTalk,TCPIP,FireWire"), 15);
    EXPECT_EQ(CheckInterface("usb tcpip"), 0);
    EXPECT_EQ(CheckInterface("FireWireUSB"), 9);
}

std::string pascal(const unsigned char* text)
{
    return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

TEST(Formatters, SpoolNamesAndDigits)
{
    unsigned char text[256];
    // The first number is written as four hex digits and the second as four decimal ones, each
    // padded with zeros. A longer second number keeps its last four digits: 123456 becomes 3456,
    // so two jobs 10000 apart get the same name.
    mekeSpoolName(0x1A2B, 42, text);
    EXPECT_EQ(pascal(text), "1A2B0042");
    mekeSpoolName(0x00F0, 123456, text);
    EXPECT_EQ(pascal(text), "00F03456");
    hexAscii(0xBEEF, text);
    EXPECT_EQ(pascal(text), "BEEF");
    shortAscii(7, text);
    EXPECT_EQ(pascal(text), "0007");
    shortAscii(12345, text);
    EXPECT_EQ(pascal(text), "2345");
    EXPECT_EQ(hexChar(0), '0');
    EXPECT_EQ(hexChar(9), '9');
    EXPECT_EQ(hexChar(10), 'A');
    EXPECT_EQ(hexChar(15), 'F');
    // Values outside 0 to 15 give a dot.
    EXPECT_EQ(hexChar(16), '.');
    EXPECT_EQ(hexChar(-1), '.');
}

// The limit counts bytes of the original text, dropped ones included. "My Report-2.pdf" with 10
// keeps "My Report-" and then loses the space and the hyphen, leaving "MyReport". In the case with
// invalid bytes, the first eight are "ab", two bad bytes, "cd" and two bytes of an unfinished
// character, so only "abcd" remains and "efgh" is never reached. Text within the limit isn't
// filtered at all.
TEST(Formatters, RestrictionStringKeepsWholeCharactersWithinTheLimit)
{
    const struct {
        const char* text;
        int32_t length;
        const char* result;
    } cases[] = {
        {"My Report-2.pdf", 10, "MyReport"},
        {"a-b c.d", 20, "a-b c.d"},  // short enough: unchanged
        {"exactly10!", 10, "exactly10!"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E-x", 8, "\xE6\x97\xA5\xE6\x9C\xAC"},  // the third would pass 8
        {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 9, "\xC3\xA9t\xC3\xA9\xC3\xA9t"},
        {"ab\xFF\x80"
         "cd\xE6\x97"
         "efgh",
         8, "abcd"},  // bytes that are no UTF-8 go
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 6, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[64];
        // The function shortens the text in place, so it needs a writable copy of the literal.
        std::strcpy(buffer, c.text);
        restrictionString(buffer, c.length);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_LE(std::strlen(buffer), static_cast<size_t>(c.length));
    }
}

TEST_F(VersionsTest, SupportListsNamePrintersAndTheirInterfaces)
{
    const fs::path folder = root_.path("/lists");
    writePlist(folder / "First.xml", supportList({{100, "Laser A", "Browser A", "USB"}}));
    writePlist(folder / "Second.xml", supportList({{200, "Laser B", "Browser B", "TCPIP FireWire"}}));
    // Files that hold no support list lie beside the good ones, as they may in a real folder, and
    // must not make the lookups fail.
    root_.writeFile("/lists/.DS_Store", "junk");
    root_.writeFile("/lists/Broken.xml", "no list");
    writePlist(root_.path("/main.xml"), supportList({{300, "Laser C", "Browser \xC3\xA9", "USB AppleTalk"}}));

    int16_t identifier = -1;
    int32_t mask = -1;
    char browser[256] = "old";
    // "Laser C" is only in the main list and "Laser B", looked up next, only in the folder, so
    // both sources are searched. The mask comes from the interface text: USB 1 and AppleTalk 2
    // make 3.
    ASSERT_EQ(
        GetPrinterIDFromXml(root_.path("/main.xml").c_str(), folder.c_str(), "Laser C", &identifier, &mask, browser),
        0);
    EXPECT_EQ(identifier, 300);
    EXPECT_EQ(mask, 3);
    EXPECT_STREQ(browser, "Browser \x8E");  // Mac Roman

    ASSERT_EQ(
        GetPrinterIDFromXml(root_.path("/main.xml").c_str(), folder.c_str(), "Laser B", &identifier, &mask, browser),
        0);
    EXPECT_EQ(identifier, 200);
    EXPECT_EQ(mask, 12);
    EXPECT_STREQ(browser, "Browser B");

    // The main list may be null, and the folder is then searched alone. An unknown name gives -2
    // and clears the identifier and the browser text, so values from an earlier lookup can't be
    // taken for an answer. A missing folder gives -1.
    EXPECT_EQ(GetPrinterIDFromXml(nullptr, folder.c_str(), "Laser Z", &identifier, &mask, browser), -2);
    EXPECT_EQ(identifier, 0);
    EXPECT_STREQ(browser, "");
    EXPECT_EQ(getPrinterIDFromPrinterNameSub(root_.path("/none").c_str(), "Laser A", &identifier, &mask, browser), -1);
    EXPECT_TRUE(CreateDictionaryFromSupportPrinters(folder.c_str(), "First.xml").has_value());
    EXPECT_FALSE(CreateDictionaryFromSupportPrinters(folder.c_str(), "Broken.xml").has_value());
}

TEST_F(VersionsTest, PlistlibWrittenDefaultListNamesIdentifiers)
{
    const fs::path list = root_.path(kGeneric) / "SupportPrinterList.xml";
    char name[256] = "old";
    // Without a list the call fails, but it still empties the name, so "old" doesn't survive.
    EXPECT_EQ(getCurrentPrinterIDToName(100, name), -9786);
    EXPECT_STREQ(name, "");

    fs::create_directories(list.parent_path());
    // The list is written by Python's plistlib, so the reader is tested on a file that the
    // project's own writer didn't make. The entry without an identifier stands before the one for
    // 200, so the search must pass over it.
    python(R"(
import plistlib, sys
entries = [{'Support PrinterID': 100, 'Support Printer Name': 'Laser A'},
           {'Support Printer Name': 'No identifier'},
           {'Support PrinterID': 200, 'Support Printer Name': 'Laser \u00c9'}]
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'Support Printer List': entries}, f)
)",
           {list.string()});
    ASSERT_EQ(getCurrentPrinterIDToName(200, name), 0);
    // The capital E acute, U+00C9, is the byte 0x83 in Mac Roman.
    EXPECT_STREQ(name, "Laser \x83");
    // An identifier that isn't listed still returns 0; only the empty name tells the caller that
    // nothing was found.
    ASSERT_EQ(getCurrentPrinterIDToName(300, name), 0);
    EXPECT_STREQ(name, "");

    writePlist(list, cf::Value(cf::Dict{{"Support Printer List", cf::Value(cf::Array{})}}));
    // An empty list fails with -50, and an element that is no dictionary with -108, unlike an
    // identifier that is simply absent.
    EXPECT_EQ(getCurrentPrinterIDToName(100, name), -50);
    writePlist(list, cf::Value(cf::Dict{{"Support Printer List", cf::Value(cf::Array{cf::Value(1)})}}));
    EXPECT_EQ(getCurrentPrinterIDToName(100, name), -108);
}

TEST_F(VersionsTest, ParvoModeFollowsThePrinterIdentifier)
{
    const fs::path framework = root_.path(kPageLibraries) / "Cupsora.framework";
    // Any framework already under the root has to go first, or the case without one wouldn't be
    // tested.
    fs::remove_all(framework);
    EXPECT_EQ(isParvoMode("Shared"), 1);  // no helpers framework
    fs::create_directories(framework);
    fs::copy_file(KERNOVA_FAKE_CUPSORA, framework / "Cupsora");
    EXPECT_EQ(isParvoMode("Shared"), 0);  // identifier 0x0123
    EXPECT_EQ(isParvoMode("Other"), 1);   // none found
}

TEST_F(VersionsTest, FileAndSystemTimes)
{
    // No status file exists yet, and that gives time 0.
    EXPECT_EQ(getFileTime("Q", 1), 0);
    root_.writeFile(std::string(kernova_test::kMachineFolder) + "/Q_0001_VP4ZRK", "status");
    // The access time comes first and the modification time second. They differ so that the check
    // below proves which one is returned: the modification time.
    const struct utimbuf times {
        1'000'000'000, 1'234'567'890
    };
    // The number 1 appears in the file name as four digits, "0001", between the queue name and the
    // last part.
    ASSERT_EQ(::utime(machineFile("Q_0001_VP4ZRK").c_str(), &times), 0);
    EXPECT_EQ(getFileTime("Q", 1), 1'234'567'890);

    const long before = static_cast<long>(std::time(nullptr));
    const long now = getSystemTime();
    // The clock is read before and after the call, so the result can be bounded without expecting
    // an exact second.
    EXPECT_GE(now, before);
    EXPECT_LE(now, static_cast<long>(std::time(nullptr)));
}

}  // namespace
