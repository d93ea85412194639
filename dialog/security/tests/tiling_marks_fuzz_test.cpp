// Damaged stored tiling marks through the tiling model: random sets of
// wrong kinds, long texts, unreadable rectangles, odd and repeated numbers
// and foreign file URLs as a queue's ticket information. Nothing crashes,
// every record the drawers get keeps its fields' bounds, numbers are listed
// once, and the undamaged mark survives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/os_version.h"
#include "dialog/security/tiling_security_info.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "test_support/fuzz_run.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::security::PDETilingSecurityInfo;
using platform::cf::Value;

// The keys a stored mark can have. Any of them can be paired with any kind of value, so a
// rectangle key may get a boolean and a number key an array.
constexpr const char* kKeys[] = {
    "markNo",        "markName",         "imageFileName", "tilingType", "securityType",   "textAngle",
    "textDensity",   "textDensityMax",   "textColor",     "lineHeight", "fontName",       "fontSize",
    "imageMarkRect", "previewPaperRect", "frameRect",     "tileSize",   "changeLeadText", "securityStringInfoList"};

// Gives a value of a random kind, whatever the key expects. The depth stops the recursion: above 0
// a list holds further random values, and at 0 it holds string dictionaries, whose texts of up to
// 599 bytes can exceed the record's field.
Value randomValue(test_support::Mutator& random, int depth)
{
    switch (random.below(9)) {
    case 0:
        // The range 0 to 79 takes in numbers too low to be listed, preset numbers, user numbers
        // from 31 to 62 and numbers beyond them. The default case gives similar numbers as text.
        return Value(static_cast<int64_t>(random.next() % 80));
    case 1:
        return Value(random.below(2) != 0 ? 1e300 : -45.7);
    case 2:
        return Value(std::string(random.below(10240), 'x'));
    case 3:
        return Value("{{nan, inf}, {1e999, " + std::to_string(random.next()) + "}}");
    case 4:
        // A well-formed URL to a file that a mark must not bring in. The test below looks for its
        // name in every record.
        return Value(platform::cf::fileURLFromPath("/etc/passwd"));
    case 5:
        return Value(random.bytes(random.below(300)));
    case 6: {
        platform::cf::Array strings;
        for (uint32_t i = random.below(4); i > 0; --i) {
            strings.push_back(
                depth > 0 ? randomValue(random, depth - 1)
                          : Value(platform::cf::Dict{{"textNo", Value(int64_t{random.below(40)})},
                                                     {"drawString", Value(std::string(random.below(600), 'y'))}}));
        }
        return Value(std::move(strings));
    }
    case 7:
        return Value(random.below(2) != 0);
    default:
        return Value(std::to_string(random.below(70)));
    }
}

Value randomMarks(test_support::Mutator& random)
{
    platform::cf::Dict marks;
    for (uint32_t i = random.below(10); i > 0; --i) {
        platform::cf::Dict fields;
        for (uint32_t k = random.below(18); k > 0; --k) {
            // A key drawn twice overwrites its earlier value, so a mark may end up with fewer
            // fields than there were draws, or with none.
            fields[kKeys[random.below(std::size(kKeys))]] = randomValue(random, 1);
        }
        // About one mark in eight is not a dictionary at all.
        marks["k" + std::to_string(i)] = random.below(8) == 0 ? randomValue(random, 0) : Value(std::move(fields));
    }
    marks["kept"] = Value(platform::cf::Dict{
        {"markNo", Value(int64_t{45})}, {"markName", Value("kept")}, {"securityType", Value(int64_t{7})}});
    return Value(std::move(marks));
}

TEST(TilingMarksFuzz, DamagedMarksLoadSafelyAndTheSoundOneSurvives)
{
    // The system version is cached and decides the storage form. A version left over from another
    // test could make saveSecurityInfo write files and return nothing, and the check at the end
    // would fail.
    kernova::resetOSVersionCache();
    test_support::TempRoot root;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    test_support::FuzzRun fuzz("tiling_marks", 1121);
    test_support::Mutator& random = fuzz.mutator();
    fuzz.rounds(
        200,
        [&](int) {
            // The marks go through the property list writer and parser before the model sees them,
            // as stored data would. The damage is in the values, not in the syntax, so parsing has
            // to succeed.
            return platform::cf::writeXmlPlist(
                Value(platform::cf::Dict{{"StampMark", randomMarks(random)}, {"TintBlock", randomMarks(random)}}));
        },
        [](const std::string& input) {
            const platform::cf::ReadResult stored = platform::cf::parsePlist(input);
            ASSERT_TRUE(stored.ok());
            PDETilingSecurityInfo info("Model179", stored.value.find("StampMark"), stored.value.find("TintBlock"));
            for (const char* target : {"StampMark", "TintBlock"}) {
                info.setCurrentTarget(target);
                info.setJobName("Job");
                info.setDensity(1, 5, 3);
                std::vector<std::string> numbers = info.getDataAllKeyList();
                const std::vector<std::string> listed = info.getDataUserKeyList();
                // adjacent_find sees only equal neighbours, so a sorted copy is needed to find a
                // number listed twice.
                std::vector<std::string> sorted = listed;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
                for (const std::string& number : numbers) {
                    ASSERT_TRUE(info.setCurrentMarkNo(number));
                    const _TilingSecurityInfo* r = info.getCurrentTilingSecurityInfo();
                    ASSERT_NE(r, nullptr);
                    EXPECT_GE(r->markNo, 2);
                    // strnlen stops at the field's size, so a result below that size proves that
                    // the terminator lies inside the field, without reading past it.
                    EXPECT_LT(strnlen(r->fileName, sizeof r->fileName), sizeof r->fileName);
                    EXPECT_EQ(std::string(r->fileName).find("passwd"), std::string::npos);
                    EXPECT_GE(r->alpha, 0.1F);
                    EXPECT_LE(r->alpha, 1.0F);
                    for (const _SecurityStringInfo* s = r->stringList; s != nullptr; s = s->next) {
                        EXPECT_LT(strnlen(s->drawString, sizeof s->drawString), sizeof s->drawString);
                    }
                    // The results are not looked at. These calls only have to cope with whatever
                    // the damaged mark holds.
                    info.getMarkRectToMarkOrgRect(platform::gfx::Rect::make(1, 2, 3, 4));
                    info.getCurrentStampmarkforUserStampText(0);
                    info.getAngle();
                }
                // The loop above has moved the current mark, so 45 is chosen again. The saved
                // dictionary uses the mark's number as its key, not the "kept" it was stored
                // under.
                ASSERT_TRUE(info.setCurrentMarkNo("45"));
                EXPECT_EQ(info.getCurrentStampmarkforMarkName(), "kept");
                const std::optional<Value> saved = info.saveSecurityInfo();
                ASSERT_TRUE(saved.has_value());
                EXPECT_NE(saved->find("45"), nullptr);
            }
        });
}

}  // namespace
