// Watermark PDF paths by mark number and language, and default angles.

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cf/url.h"
#include "sedlow/mark_resources.h"
#include "sedlow_fixture.h"

namespace {

namespace fs = std::filesystem;
using sedlow_test::kSedlowResources;

// Checks the mark functions against the framework staged in a temporary root. The helpers path and
// pathFromOSLanguages hand the two URL functions a buffer and return what was written, so that a
// test compares whole URLs with those resource builds. Tests steer the outcome through the
// preferred languages, the environment and files written under the root. The last test needs no
// root and loads the staged library to look up its exported names.
class Watermarks : public sedlow_test::SedlowTest {
protected:
    std::string path(int32_t mark)
    {
        char url[256];
        // With no zero left in the buffer, the string can end only where the function under test
        // put a terminator.
        std::memset(url, 'X', sizeof url);
        getWaterMarkPath(mark, url);
        return url;
    }
    std::string pathFromOSLanguages(int32_t mark)
    {
        char url[256];
        std::memset(url, 'X', sizeof url);
        getWaterMarkPathFromOSLanguages(mark, url);
        return url;
    }
    std::string resource(const std::string& file) const { return urlOf(std::string(kSedlowResources) + "/" + file); }
};

TEST_F(Watermarks, FileNamesFollowTheMarkNumber)
{
    setLanguages({"en"});
    struct Case {
        int32_t mark;
        const char* file;
    };
    // Bits above the low 16 are dropped, so 0x1C003 acts as 0xC003. Bit 0x8000 picks the English
    // folder and the low byte is the number: 0xC003 gives 300.pdf, while 0x8003, without 0x4000,
    // gives 3.pdf. In the Japanese rows with 0x4000 set, 14 becomes 1400, but 3 and 255 stay as
    // they are.
    const Case cases[] = {
        {0xC003, "English.lproj/300.pdf"},  {0x4003, "Japanese.lproj/3.pdf"},   {0x400E, "Japanese.lproj/1400.pdf"},
        {0xC00E, "English.lproj/1400.pdf"}, {0x8003, "English.lproj/3.pdf"},    {0x0003, "Japanese.lproj/3.pdf"},
        {0x000E, "Japanese.lproj/14.pdf"},  {0x40FF, "Japanese.lproj/255.pdf"}, {0x1C003, "English.lproj/300.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathFromOSLanguages(c.mark), resource(c.file)) << std::hex << c.mark;
    }
    // The shipped files: overseas marks are checked, domestic ones are not.
    EXPECT_EQ(path(0xC003), resource("English.lproj/300.pdf"));
    EXPECT_EQ(path(0x400E), resource("Japanese.lproj/1400.pdf"));
    EXPECT_EQ(path(0x40FF), resource("Japanese.lproj/255.pdf"));
    EXPECT_EQ(path(0xC0FF), "");
}

TEST_F(Watermarks, LanguageFolderByTheFirstPreferredLanguage)
{
    struct Case {
        std::vector<std::string> languages;
        const char* folder;
    };
    // Only the first entry counts: ja has no folder in the table, so the result is English and the
    // fr behind it is not tried. Region suffixes after - or _ do not matter, and a malformed tag
    // such as @@ also ends at English.
    const Case cases[] = {
        {{"pt-BR", "fr"}, "Portuguese.lproj/"},
        {{"ja", "fr"}, "English.lproj/"},
        {{"en_GB"}, "English.lproj/"},
        {{"nl"}, "Dutch.lproj/"},
        {{"fr-CA"}, "French.lproj/"},
        {{"German"}, "German.lproj/"},
        {{"it"}, "Italian.lproj/"},
        {{"ko"}, "Korean.lproj/"},
        {{"es-419"}, "Spanish.lproj/"},
        {{"zh-Hans"}, "English.lproj/"},
        {{"@@"}, "English.lproj/"},
    };
    for (const Case& c : cases) {
        setLanguages(c.languages);
        EXPECT_EQ(pathFromOSLanguages(0xC005), resource(std::string(c.folder) + "500.pdf")) << c.languages.front();
    }
}

TEST_F(Watermarks, EnglishWithoutAPreferredLanguage)
{
    EXPECT_EQ(pathFromOSLanguages(0xC005), resource("English.lproj/500.pdf"));  // no preference, LANG=C
    test_support::ScopedEnv german{"LANG", "de_DE.UTF-8"};
    EXPECT_EQ(pathFromOSLanguages(0xC005), resource("German.lproj/500.pdf"));
    // LANG still says German here, yet the saved list wins; its first entry is not a string, and
    // the fr after it does not step in.
    root.writeFile("/Users/tester/Library/Preferences/.GlobalPreferences.plist",
                   "<plist version=\"1.0\"><dict><key>AppleLanguages</key><array><integer>1</integer>"
                   "<string>fr</string></array></dict></plist>");
    EXPECT_EQ(pathFromOSLanguages(0xC005), resource("English.lproj/500.pdf"));
}

TEST_F(Watermarks, LocalizedLookupFollowsTheUsersLanguage)
{
    // The test adds 300.pdf alone to the Portuguese folder, so mark 3 is found there while mark 4
    // has to fall back for its own file.
    root.writeFile(std::string(kSedlowResources) + "/Portuguese.lproj/300.pdf", "%PDF-1.4");
    setLanguages({"pt-BR"});
    EXPECT_EQ(path(0xC003), resource("Portuguese.lproj/300.pdf"));
    EXPECT_EQ(path(0xC004), resource("English.lproj/400.pdf"));  // the development region's
    setLanguages({"ja"});
    EXPECT_EQ(path(0xC003), resource("English.lproj/300.pdf"));  // Japanese.lproj has no 300.pdf
}

TEST_F(Watermarks, PathThatDoesNotFitStaysEmpty)
{
    // The host prefix (16 characters), this directory name (200) and the resource folder (84)
    // already make 300, more than the 256 bytes of the buffer.
    const fs::path deep = root.dir() / std::string(200, 'r');
    fs::create_directories(deep);
    test_support::ScopedEnv deepRoot{"VORNA_ROOT", deep.string()};
    // A domestic mark, since an overseas one would come back empty here anyway: the new root holds
    // no framework to open.
    EXPECT_EQ(path(0x4003), "");
    EXPECT_EQ(pathFromOSLanguages(0xC003), "");
}

TEST_F(Watermarks, DefaultAnglesFromStampAngle)
{
    struct Case {
        int32_t mark;
        int32_t result;
        int16_t angle;
    };
    // The key is the low byte in decimal: 0x4012 reads entry 18 and 0x4016 entry 22. 0xC063 asks
    // for 99, which has no entry, so the call fails and the preset 123 must survive.
    const Case cases[] = {{0xC003, 0, 45}, {0xC004, 0, 0}, {0x4012, 0, 0}, {0x4016, 0, 45}, {0xC063, -1, 123}};
    for (const Case& c : cases) {
        int16_t angle = 123;
        EXPECT_EQ(getWaterMarkDefaultAngle(c.mark, &angle), c.result) << std::hex << c.mark;
        EXPECT_EQ(angle, c.angle) << std::hex << c.mark;
    }
    EXPECT_EQ(getWaterMarkDefaultAngle(0xC003, nullptr), -1);
}

TEST_F(Watermarks, AngleValuesAreCheckedAndTheFileComesFromTheRightFolder)
{
    root.writeFile(std::string(kSedlowResources) + "/French.lproj/StampAngle.plist",
                   "<plist version=\"1.0\"><dict><key>3</key><real>30.7</real><key>4</key><integer>-40000</integer>"
                   "<key>5</key><string>45</string><key>6</key><integer>-90</integer></dict></plist>");
    setLanguages({"fr"});
    struct Case {
        int32_t mark;
        int32_t result;
        int16_t angle;
    };
    // 30.7 is cut to 30. -40000 lies below the 16-bit range and the string 45 is not taken as a
    // number, so both leave the preset 7. 0x4006 is domestic and reads its own folder, not the
    // French file.
    const Case cases[] = {{0xC003, 0, 30}, {0xC004, -1, 7}, {0xC005, -1, 7}, {0xC006, 0, -90}, {0x4006, 0, 45}};
    for (const Case& c : cases) {
        int16_t angle = 7;
        EXPECT_EQ(getWaterMarkDefaultAngle(c.mark, &angle), c.result) << std::hex << c.mark;
        EXPECT_EQ(angle, c.angle) << std::hex << c.mark;
    }
    root.writeFile(std::string(kSedlowResources) + "/French.lproj/StampAngle.plist", "<plist><dict><key>");
    int16_t angle = 7;
    EXPECT_EQ(getWaterMarkDefaultAngle(0xC003, &angle), -1);
    EXPECT_EQ(angle, 7);
}

TEST_F(Watermarks, MissingFrameworkIsAFailureNotSuccess)
{
    fs::remove_all(root.path(sedlow_test::kPageLibraries) / "Sedlow.framework");
    int16_t angle = 7;
    EXPECT_EQ(getWaterMarkDefaultAngle(0xC003, &angle), -1);
    EXPECT_EQ(getWaterMarkDefaultAngle(0x4003, &angle), -1);
    EXPECT_EQ(angle, 7);
    EXPECT_EQ(path(0xC003), "");
}

// Offsets in the cross-reference table must point at their objects.
bool isWellFormedPdf(const std::string& pdf)
{
    if (!pdf.starts_with("%PDF-1.") || !pdf.ends_with("%%EOF\n")) {
        return false;
    }
    const size_t startxref = pdf.rfind("startxref\n");
    if (startxref == std::string::npos) {
        return false;
    }
    const size_t xref = std::stoul(pdf.substr(startxref + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0) {
        return false;
    }
    std::istringstream table(pdf.substr(xref + 5));
    int first = 0;
    int count = 0;
    table >> first >> count;
    std::string offset, generation, kind;
    for (int object = first; object < first + count; ++object) {
        table >> offset >> generation >> kind;
        const std::string header = std::to_string(object) + " 0 obj\n";
        // Offsets are zero-padded decimal, which stoul reads in base 10. Free entries, marked f,
        // have no object to point at.
        if (kind == "n" && pdf.compare(std::stoul(offset), header.size(), header) != 0) {
            return false;
        }
    }
    return count == 6;
}

TEST_F(Watermarks, ShippedPresetsHaveAPdfAndAnAngle)
{
    for (int n = 2; n <= 22; ++n) {
        for (int32_t mark : {0xC000 | n, 0x4000 | n}) {
            const std::string pdf = platform::cf::pathFromFileURL(path(mark)).value_or("");
            std::ifstream in(pdf, std::ios::binary);
            // A path that could not be resolved is empty here, so the read gives no bytes and the
            // format check below fails.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(isWellFormedPdf(bytes)) << pdf;
            EXPECT_LT(bytes.size(), 1024u) << pdf;
            int16_t angle = 999;
            EXPECT_EQ(getWaterMarkDefaultAngle(mark, &angle), 0) << std::hex << mark;
        }
    }
}

TEST(SedlowExports, StagedFrameworkExportsEveryNameWithCLinkage)
{
    const char* stage = std::getenv("VORNA_STAGE_DIR");
    ASSERT_NE(stage, nullptr);
    const std::string library = std::string(stage) + sedlow_test::kPageLibraries + "/Sedlow.framework/Sedlow";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name : {"getWaterMarkPath", "getWaterMarkPathFromOSLanguages", "getWaterMarkDefaultAngle",
                             "getLocalePatternPathForPDE", "getLocalePatternFolderNameForPDE"}) {
        // dlsym is given the plain name, so a function exported under a mangled C++ name would not
        // be found.
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
    dlclose(handle);
}

}  // namespace
