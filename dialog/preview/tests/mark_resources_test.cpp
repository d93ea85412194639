// The resource library reached by name: the localization of a model's
// pattern resources that the user's languages choose.

#include "dialog/preview/mark_resources.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"

namespace {

// Finds the localization folder of a model's pattern bundle that suits the user's languages, using
// files written below a temporary root.
constexpr const char* kPatternBundle =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer412.bundle/Contents/Resources/"
    "Motif.bundle";

TEST(MarkResources, PatternLocalizationFollowsTheUsersLanguages)
{
    test_support::TempRoot root;
    test_support::PreferredLanguages preferred(root);
    for (const char* localization : {"English", "Japanese"}) {
        root.writeFile(std::string(kPatternBundle) + "/Contents/Resources/" + localization + ".lproj/VPPTB412.tbl",
                       localization);
    }
    // One object answers for both language lists, so a later call must follow the new languages
    // and not an earlier answer.
    dialog::preview::MarkResources resources;
    preferred.set({"ja"});
    EXPECT_EQ(resources.localePatternFolderName(412, "Motif.bundle"), "Japanese");
    // There is no French folder, so the next language counts, and en-GB is matched to the folder
    // named English.
    preferred.set({"fr", "en-GB"});
    EXPECT_EQ(resources.localePatternFolderName(412, "Motif.bundle"), "English");

    SCOPED_TRACE("no bundle of that name, or another model: no localization");
    EXPECT_EQ(resources.localePatternFolderName(412, "Missing.bundle"), "");
    EXPECT_EQ(resources.localePatternFolderName(413, "Motif.bundle"), "");
}

}  // namespace
