// The user's first language against a list, and the paths of bundle
// resources.

#include <cstring>
#include <string>

#include "sedlow/mark_resources.h"
#include "sedlow_fixture.h"

namespace {

namespace cf = platform::cf;
using sedlow_test::kSedlowResources;

// Checks the first-language comparison and the lookup of a bundle resource's path through their
// exported C functions, with files under a temporary root. The language tests pass property-list
// values, some of the wrong shape, and expect true or false. The path tests share a helper that
// fills the out text beforehand, so a refused call can be told from one that wrote something.
constexpr const char* kSedlowFramework = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework";

class LanguageResources : public sedlow_test::SedlowTest {
protected:
    // The result and the out text, which starts filled with 'X'.
    std::pair<int32_t, std::string> folder(const char* resource, const char* bundle)
    {
        char out[256];
        std::memset(out, 'X', sizeof out);
        // Makes the untouched buffer a valid C string of 255 'X's, which the failure tests compare
        // as a whole.
        out[255] = '\0';
        const int32_t result = getLocalizedResourceFolder(resource, bundle, out);
        return {result, out};
    }
};

TEST_F(LanguageResources, FirstListEntryMatchesTheFirstPreferredLanguage)
{
    setLanguages({"pt-BR", "en"});
    struct Case {
        cf::Value list;
        bool same;
    };
    // Separator and letter case do not matter, so "pt_BR" and "PT-br" equal "pt-BR", but "pt"
    // alone is another language. Only the first entry counts: "pt-BR" in second place does not
    // help, whether "en" or a number stands before it. A bare string is not a list and gives
    // false.
    const Case cases[] = {
        {cf::Array{"pt-BR"}, true},
        {cf::Array{"pt_BR", "fr"}, true},
        {cf::Array{"PT-br"}, true},
        {cf::Array{"pt"}, false},
        {cf::Array{"en", "pt-BR"}, false},
        {cf::Array{}, false},
        {cf::Array{cf::Value(7), "pt-BR"}, false},
        {cf::Value("pt-BR"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cf::writeXmlPlist(c.list));
        EXPECT_EQ(OSF_ISAppleLanguegeUpest(&c.list), c.same);
    }
    EXPECT_FALSE(OSF_ISAppleLanguegeUpest(nullptr));
}

TEST_F(LanguageResources, LanguageNamesCompareInCanonicalForm)
{
    // The old-style name "Japanese" has the canonical form "ja", so both sides agree only after
    // conversion.
    setLanguages({"Japanese"});
    const cf::Value list = cf::Array{"ja"};
    EXPECT_TRUE(OSF_ISAppleLanguegeUpest(&list));
}

TEST_F(LanguageResources, NoLanguageNamedMatchesEnglish)
{
    // No preference file, and LANG=C names no language: a session then lists
    // English, as a desktop session always lists one.
    const cf::Value english = cf::Array{"en"};
    EXPECT_TRUE(OSF_ISAppleLanguegeUpest(&english));
    const cf::Value japanese = cf::Array{"ja"};
    EXPECT_FALSE(OSF_ISAppleLanguegeUpest(&japanese));
}

TEST_F(LanguageResources, ResourcePathFollowsThePreferredLocalization)
{
    struct Case {
        const char* language;
        const char* folder;
    };
    // The languages are codes while the folders carry old-style English names, so the lookup has
    // to pair the two.
    for (const Case& c : {Case{"en", "English.lproj"}, Case{"ja", "Japanese.lproj"}}) {
        SCOPED_TRACE(c.language);
        setLanguages({c.language});
        const auto [result, path] = folder("StampAngle.plist", kSedlowFramework);
        EXPECT_EQ(result, 0);
        // The answer is the file's real location, so it begins with the temporary root's own path.
        EXPECT_EQ(path, root.path(std::string(kSedlowResources) + "/" + c.folder + "/StampAngle.plist").string());
    }
}

TEST_F(LanguageResources, ResourcePathFailuresHaveTheirCodes)
{
    setLanguages({"en"});
    const std::string untouched(255, 'X');
    struct Case {
        const char* what;
        const char* resource;
        const char* bundle;
        int32_t result;
    };
    // The codes follow the order of the checks: a bundle path that is null or not absolute fails
    // before anything is opened, then a missing bundle, then the resource. A null resource name
    // therefore counts as a missing resource only once the bundle is open.
    const Case cases[] = {
        {"no bundle path", "StampAngle.plist", nullptr, -1},
        {"relative bundle path", "StampAngle.plist", "Sedlow.framework", -1},
        {"no bundle there", "StampAngle.plist", "/Library/Printers/VORNA/Missing.framework", -6},
        {"no such resource", "Missing.plist", kSedlowFramework, -5},
        {"no resource name", nullptr, kSedlowFramework, -5},
        {"name leaving the bundle", "../Info.plist", kSedlowFramework, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [result, path] = folder(c.resource, c.bundle);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(path, untouched);
    }
    // The null out text is noticed last, after the resource has been found, hence -3 and not an
    // earlier code.
    EXPECT_EQ(getLocalizedResourceFolder("StampAngle.plist", kSedlowFramework, nullptr), -3);
}

TEST_F(LanguageResources, PathTooLongForTheOutTextIsNotWritten)
{
    // The bundle path alone has 9 + 240 + 7 = 256 characters, one more than the out text can hold,
    // whatever the root adds. The folder name itself stays at 247, within the usual limit of 255
    // for one name.
    const std::string bundle = "/Library/" + std::string(240, 'b') + ".bundle";
    root.writeFile(bundle + "/Contents/Resources/table.tbl", "x");
    const auto [result, path] = folder("table.tbl", bundle.c_str());
    EXPECT_EQ(result, -3);
    EXPECT_EQ(path, std::string(255, 'X'));
}

}  // namespace
