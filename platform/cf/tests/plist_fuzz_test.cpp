// Mutated property lists and strings tables: the readers must neither crash
// nor answer anything but a value or a refusal.

#include <gtest/gtest.h>

#include "platform/cf/plist.h"
#include "platform/cf/strings_table.h"
#include "plist_samples.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace platform::cf;

constexpr int kIterations = 20000;

// Interesting bytes for lengths, markers and counts.
test_support::MutatorOptions plistMutations()
{
    // Shared by both tests: angle brackets and & matter to XML, the quote also to strings tables.
    return {.tokens = {"<", ">", "&", "\"", "\x0F"}};
}

std::vector<std::string> plistSeeds()
{
    Dict small;
    small["k"] = Array{1, "v", true, Data{1, 2, 3}, Date{5}, 2.5};
    // Both values go in as both formats. The last seed is written by hand to bring in a DOCTYPE
    // with an entity, a character reference, CDATA, a comment, an empty element and data with
    // spaces around it.
    return {
        writeXmlPlist(cf_test::sampleValue()),
        writeBinaryPlist(cf_test::sampleValue()),
        writeXmlPlist(small),
        writeBinaryPlist(small),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY e \"x\"> ]>\n"
        "<plist><dict><key>a&amp;&#x41;</key><string><![CDATA[<c>]]><!-- n --></string>"
        "<key>b</key><array/><key>c</key><data> AQ== </data></dict></plist>",
    };
}

TEST(PlistFuzz, MutatedPlistsAreReadOrRefused)
{
    test_support::FuzzRun fuzz("plist", 20240601, plistMutations());
    int accepted = 0;
    // An ASSERT in here leaves only the callback, which therefore has to return void.
    fuzz.run(kIterations, plistSeeds(), [&](const std::string& input) {
        const ReadResult r = parsePlist(input);
        ASSERT_TRUE(r.status == ReadStatus::Ok || r.status == ReadStatus::NotPlist);
        if (!r.ok()) {
            return;
        }
        ++accepted;
        // Whatever was accepted writes out again and reads back the same.
        const std::string binary = writeBinaryPlist(r.value);
        const ReadResult again = parsePlist(binary);
        ASSERT_TRUE(again.ok());
        // Comparing bytes also works for a NaN real, which does not equal itself.
        ASSERT_EQ(writeBinaryPlist(again.value), binary);
        ASSERT_TRUE(parsePlist(writeXmlPlist(r.value)).ok());
    });
    // Without this, a reader that refuses all input would pass.
    EXPECT_GT(accepted, 0);
}

TEST(PlistFuzz, MutatedStringsTablesDoNotCrash)
{
    test_support::FuzzRun fuzz("strings_table", 7, plistMutations());
    // The second seed is UTF-16LE with a byte order mark. Its length is given because a plain
    // literal would end at the first zero byte, after 3 of the 18 bytes.
    const std::vector<std::string> seeds = {
        "/* c */\n\"a\" = \"b\\n\\U00e9\\UD83D\\UDE00\";\nbare = x.y;\n// end\n",
        std::string("\xFF\xFE\"\0a\0\"\0=\0\"\0b\0\"\0;\0", 18),
    };
    fuzz.run(kIterations / 4, seeds, [](const std::string& input) {
        const auto table = parseStringsTable(input);
        if (table) {
            for (const auto& [key, value] : *table) {
                // Decoding may lengthen text, but by less than double: a 2-byte UTF-16 unit
                // becomes at most 3 bytes of UTF-8.
                ASSERT_LE(key.size() + value.size(), 2 * input.size());
            }
        }
    });
}

}  // namespace
