// The pattern table of a model's pattern bundle and its chosen localization.

#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "sedlow/mark_resources.h"
#include "sedlow_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs both pattern entry points against a bundle for model 412 that the fixture builds under a
// temporary root, with an English and a Japanese table. Single tests add or remove localizations
// before they ask. The accented bundle name is UTF-8 on disk and Mac Roman at the interface, so it
// crosses the conversion in both directions. Out texts start as "untouched", which shows whether a
// call wrote anything.
constexpr const char* kPatternBundle =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer412.bundle/Contents/Resources/"
    "Motif\xC3\xA9.bundle";

class LocalePatterns : public sedlow_test::SedlowTest {
protected:
    LocalePatterns()
    {
        for (const char* localization : {"English", "Japanese"}) {
            root.writeFile(std::string(kPatternBundle) + "/Contents/Resources/" + localization + ".lproj/VPPTB412.tbl",
                           localization);
        }
    }

    // An empty folder is enough, because choosing a localization does not look for the table in
    // it.
    void addLocalization(const std::string& name)
    {
        fs::create_directories(root.path(kPatternBundle) / "Contents/Resources" / (name + ".lproj"));
    }

    // The path or the folder name, or "untouched" when nothing was written.
    std::string patternPath(int32_t printerID, const char* name)
    {
        char out[256];
        std::strcpy(out, "untouched");
        getLocalePatternPathForPDE(printerID, name, out);
        return out;
    }
    std::string folderName(int32_t printerID, const char* name, int32_t expectedResult)
    {
        char out[256];
        std::strcpy(out, "untouched");
        EXPECT_EQ(getLocalePatternFolderNameForPDE(printerID, name, out), expectedResult) << name;
        return out;
    }

    // The table's path as the callers get it, in Mac Roman.
    std::string tableIn(const std::string& localization) const
    {
        const std::string path =
            root.path(kPatternBundle).string() + "/Contents/Resources/" + localization + ".lproj/VPPTB412.tbl";
        // The accent is two bytes in UTF-8 and the single byte 0x8E in Mac Roman, so two are
        // skipped and one put in. The first accent found is replaced, so the root's own path must
        // not contain one.
        const size_t accent = path.find("\xC3\xA9");
        return path.substr(0, accent) + '\x8E' + path.substr(accent + 2);
    }
};

// The pattern name comes in Mac Roman ("\x8E" is e acute).
constexpr const char* kMacRomanName = "Motif\x8E.bundle";

TEST_F(LocalePatterns, PatternTableInTheUsersLanguage)
{
    setLanguages({"ja"});
    EXPECT_EQ(patternPath(412, kMacRomanName), tableIn("Japanese"));
    EXPECT_EQ(folderName(412, kMacRomanName, 0), "Japanese");
    // The bundle has nothing for "fr", so the choice passes to the next language, and "en-GB" is
    // served by the general English folder.
    setLanguages({"fr", "en-GB"});
    EXPECT_EQ(patternPath(412, kMacRomanName), tableIn("English"));
    EXPECT_EQ(folderName(412, kMacRomanName, 0), "English");
    EXPECT_EQ(folderName(412, kMacRomanName, 0), "English");
}

TEST_F(LocalePatterns, NameMustBeAPlainBundleName)
{
    // "Plain" gets a real table, so its refusal below comes from the missing ".bundle" and not
    // from a missing file.
    root.writeFile("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer412.bundle/Contents/"
                   "Resources/Plain/Contents/Resources/English.lproj/VPPTB412.tbl",
                   "x");
    // Both names with slashes resolve to the existing bundle, so they too are refused for their
    // form. "Missing.bundle" has a valid form and fails only because nothing is there.
    for (const char* name : {"Plain", "../Resources/Motif\x8E.bundle", "Motif\x8E.bundle/../Motif\x8E.bundle", "..", "",
                             "Missing.bundle"}) {
        EXPECT_EQ(patternPath(412, name), "untouched") << name;
        EXPECT_EQ(folderName(412, name, -1), "untouched") << name;
    }
    EXPECT_EQ(patternPath(412, nullptr), "untouched");
    EXPECT_EQ(folderName(413, kMacRomanName, -1), "untouched");  // another model has no such bundle
    EXPECT_EQ(patternPath(413, kMacRomanName), "untouched");
}

TEST_F(LocalePatterns, BundleMarkIsFoundWhateverItsCase)
{
    const std::string upper = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer412.bundle/"
                              "Contents/Resources/MOTIF.BUNDLE";
    // The folder on disk has the same capitals as the name asked for, so only the search for the
    // mark has to ignore case, even on a case-sensitive volume.
    root.writeFile(upper + "/Contents/Resources/English.lproj/VPPTB412.tbl", "x");
    EXPECT_EQ(folderName(412, "MOTIF.BUNDLE", 0), "English");
}

TEST_F(LocalePatterns, LocalizationNamesUpTo15Characters)
{
    // With English and Japanese gone, the made-up names below are the only candidates and are
    // chosen although no user language matches them.
    fs::remove_all(root.path(kPatternBundle) / "Contents/Resources");
    addLocalization("Abcdefghijklmnop");  // 16
    // The 16-character name is chosen but does not fit, which gives the same -1 as finding no
    // localization.
    EXPECT_EQ(folderName(412, kMacRomanName, -1), "untouched");
    addLocalization("Abcdefghijklmno");  // 15, sorted first
    EXPECT_EQ(folderName(412, kMacRomanName, 0), "Abcdefghijklmno");
}

TEST_F(LocalePatterns, WithoutLocalizationsThereIsNoFolder)
{
    fs::remove_all(root.path(kPatternBundle) / "Contents/Resources");
    // The resource folder is put back empty, so the failure comes from the lack of localizations
    // and not from a missing folder.
    fs::create_directories(root.path(kPatternBundle) / "Contents/Resources");
    EXPECT_EQ(folderName(412, kMacRomanName, -1), "untouched");
    EXPECT_EQ(patternPath(412, kMacRomanName), "untouched");
}

TEST_F(LocalePatterns, NullOutTextAnswersZero)
{
    // "Plain" would be refused as a pattern name, so the 0 shows that the null out text is checked
    // before the name.
    EXPECT_EQ(getLocalePatternFolderNameForPDE(412, "Plain", nullptr), 0);
    getLocalePatternPathForPDE(412, kMacRomanName, nullptr);  // no crash
}

}  // namespace
