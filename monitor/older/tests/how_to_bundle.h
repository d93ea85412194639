/*
 * Writes a small printer data bundle into a test root, opens it, and loads its strings and
 * pictures from the files just written. The steps in make depend on each other: the files come
 * first, then the open, then the two loads that need the open bundle. A separate helper builds a
 * trouble's page table in memory, without touching the bundle.
 */
#pragma once
// A printer data bundle with a jam's how-to texts and two pictures, in a
// test root, with its strings and pictures loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "image_files.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "statuslib/status_tables.h"
#include "test_support/temp_root.h"

namespace statora3_test {

struct HowToBundle {
    // Call once, under ASSERT_NO_FATAL_FAILURE.
    void make(test_support::TempRoot& root)
    {
        root.writeFile("/Data.bundle/Contents/Info.plist",
                       platform::cf::writeXmlPlist(
                           platform::cf::Value(platform::cf::Dict{{"CFBundleDevelopmentRegion", "English"}})));
        const std::filesystem::path resources = root.path("/Data.bundle/Contents/Resources");
        std::filesystem::create_directories(resources / "English.lproj");
        // STR_4 has no entry, so a lookup of that key finds no text here.
        root.writeFile("/Data.bundle/Contents/Resources/English.lproj/Localizable.strings",
                       "\"STRN_190_4\" = \"Paper jam\";\n\"STR_1\" = \"Open the cover. \";\n"
                       "\"STR_2\" = \"Take the paper out.\";\n\"STR_3\" = \"Close the cover.\";\n"
                       "\"STR_5\" = \"none\";\n\"%d / %d\" = \"Page %d of %d\";\n");
        // The number of bytes follows from the three numbers: 2 x 1 x 3 is six here, and 1 x 1 x 1
        // is one below.
        ASSERT_TRUE(image_files::writeTiff(resources / "PICT_7.tif", 2, 1, 3, {0, 255, 0, 0, 255, 0}));
        ASSERT_TRUE(image_files::writeTiff(resources / "PICT_8.tif", 1, 1, 1, {9}));
        bundle = platform::bundle::Bundle::open(root.path("/Data.bundle").string());
        ASSERT_TRUE(bundle);
        strings = platform::locale::LocalizedStrings::load(*bundle);
        pictures.emplace(*bundle);
    }

    std::optional<platform::bundle::Bundle> bundle;
    platform::locale::LocalizedStrings strings;
    std::optional<platform::ui::BundleImages> pictures;
};

// A trouble's page table.
inline _TroubleInfo trouble(int16_t number, int16_t pages, std::initializer_list<_TroubleItem> items)
{
    // Starts zeroed, so item slots past the given ones stay zero. pages is stored as passed, not
    // counted from items, and items must not outnumber the slots.
    _TroubleInfo table{};
    table.troubleCode = number;
    table.word1 = pages;
    size_t i = 0;
    for (const _TroubleItem& item : items) {
        table.items[i++] = item;
    }
    return table;
}

}  // namespace statora3_test
