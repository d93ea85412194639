// Mutated property lists and strings tables: the readers must neither crash
// nor answer anything but a value or a refusal.

#include <gtest/gtest.h>

#include <random>

#include "platform/cf/plist.h"
#include "platform/cf/strings_table.h"
#include "plist_samples.h"

namespace {

using namespace platform::cf;

constexpr int kIterations = 20000;

std::string mutate(std::string bytes, std::mt19937& rng) {
    const auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        switch (below(5)) {
            case 0: bytes[below(bytes.size())] ^= static_cast<char>(1u << below(8)); break;
            case 1: bytes.resize(below(bytes.size())); break;
            case 2: bytes.insert(below(bytes.size() + 1), 1, static_cast<char>(below(256))); break;
            case 3: {
                // Interesting bytes for lengths, markers and counts.
                static constexpr char kSpecial[] = {'\0', '\x0F', '\x7F', '\x80', '\xFF', '<', '>', '&', '"'};
                bytes[below(bytes.size())] = kSpecial[below(sizeof kSpecial)];
                break;
            }
            default: {
                const size_t from = below(bytes.size());
                const size_t length = 1 + below(std::min<size_t>(16, bytes.size() - from));
                bytes.insert(below(bytes.size() + 1), bytes.substr(from, length));
                break;
            }
        }
    }
    return bytes;
}

std::vector<std::string> plistSeeds() {
    Dict small;
    small["k"] = Array{1, "v", true, Data{1, 2, 3}, Date{5}, 2.5};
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

TEST(PlistFuzz, MutatedPlistsAreReadOrRefused) {
    std::mt19937 rng(20240601);
    const std::vector<std::string> seeds = plistSeeds();
    int accepted = 0;
    for (int i = 0; i < kIterations; ++i) {
        const std::string input = mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng);
        const ReadResult r = parsePlist(input);
        ASSERT_TRUE(r.status == ReadStatus::Ok || r.status == ReadStatus::NotPlist);
        if (!r.ok()) {
            continue;
        }
        ++accepted;
        // Whatever was accepted writes out again and reads back the same.
        const std::string binary = writeBinaryPlist(r.value);
        const ReadResult again = parsePlist(binary);
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(writeBinaryPlist(again.value), binary);
        ASSERT_TRUE(parsePlist(writeXmlPlist(r.value)).ok());
    }
    EXPECT_GT(accepted, 0);
}

TEST(PlistFuzz, MutatedStringsTablesDoNotCrash) {
    std::mt19937 rng(7);
    const std::string seeds[] = {
        "/* c */\n\"a\" = \"b\\n\\U00e9\\UD83D\\UDE00\";\nbare = x.y;\n// end\n",
        std::string("\xFF\xFE\"\0a\0\"\0=\0\"\0b\0\"\0;\0", 18),
    };
    for (int i = 0; i < kIterations / 4; ++i) {
        const std::string input = mutate(seeds[i % 2], rng);
        const auto table = parseStringsTable(input);
        if (table) {
            for (const auto& [key, value] : *table) {
                ASSERT_LE(key.size() + value.size(), 2 * input.size());
            }
        }
    }
}

}  // namespace
