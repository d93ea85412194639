// Damaged stored stamps through the first-generation model: random sets of
// wrong kinds, long texts, unreadable rectangles, odd numbers and foreign
// file URLs, handed in as a queue's ticket information. Nothing crashes,
// every kept value fits its field, and the undamaged stamp survives.

#include <gtest/gtest.h>

#include <string>

#include "common/os_version.h"
#include "dialog/preview/stamp_mark_info.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "test_support/fuzz_run.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::preview::PDEStampMarkInfo;
using dialog::preview::StampDict;
using platform::cf::Value;

// Each round builds a random dictionary of stamps keyed by number, writes it as an XML property
// list, and lets the check parse that text back and drive a model with it. The check captures
// nothing, so its input is the list's text alone. It walks the stamps the model lists, then saves
// the model, loads a second one from the result and expects the same data again.
constexpr const char* kKeys[] = {"stampNo",      "stampType",        "stampName", "textStamp",     "fileName",
                                 "fontName",     "fontSize",         "boldFlag",  "underLineFlag", "stampRect",
                                 "stampOrgRect", "previewPaperRect", "density",   "color",         "angle"};

// One random value of a random kind; texts from a few damaging shapes.
Value randomValue(test_support::Mutator& random, const std::string& root)
{
    switch (random.below(8)) {
    case 0:
        return Value(static_cast<int64_t>(random.next()));
    case 1:
        // Gives 0, 1e308 or 2e308; the last is beyond a double's range and becomes infinity.
        return Value(1e308 * random.below(3));
    case 2:
        return Value(platform::cf::Array{Value("1")});
    case 3:
        // Lengths run up to 10239 bytes, far past the 255 and 263 checked below.
        return Value(std::string(random.below(10240), static_cast<char>('a' + random.below(26))));
    case 4:
        return Value("{{nan, " + std::to_string(random.next()) + "}, {inf, 1e999}}");
    case 5:
        // The second path begins with the test's root but its ".." steps lead to etc/passwd under
        // it, so comparing prefixes as text would not notice the detour.
        return Value(
            platform::cf::fileURLFromPath(random.below(2) != 0 ? "/etc/passwd" : root + "/Users/x/../../etc/passwd"));
    case 6:
        return Value(random.bytes(random.below(300)));
    default:
        return Value(std::to_string(random.below(40)));
    }
}

Value randomStamps(test_support::Mutator& random, const std::string& root)
{
    platform::cf::Dict stamps;
    const uint32_t count = random.below(12);
    for (uint32_t i = 0; i < count; ++i) {
        const char* odd[] = {"031", "-1", "32768", "99999999999", "", "3 1", "user"};
        // About one key in four is odd; the rest are "0" to "69". A repeated number replaces the
        // earlier entry, and a random "45" is overwritten by the sound stamp set after the loop.
        const std::string number =
            random.below(4) == 0 ? std::string(odd[random.below(std::size(odd))]) : std::to_string(random.below(70));
        // Here the stamp itself may be a bare value instead of a dictionary of fields.
        if (random.below(6) == 0) {
            stamps[number] = randomValue(random, root);
            continue;
        }
        platform::cf::Dict fields;
        // Zero draws leave an empty dictionary, and a key drawn twice keeps its later value.
        const uint32_t keys = random.below(16);
        for (uint32_t k = 0; k < keys; ++k) {
            fields[kKeys[random.below(std::size(kKeys))]] = randomValue(random, root);
        }
        stamps[number] = Value(std::move(fields));
    }
    // One undamaged user stamp.
    stamps["45"] = Value(platform::cf::Dict{{"stampNo", Value("45")},
                                            {"stampType", Value("3")},
                                            {"stampName", Value("kept")},
                                            {"textStamp", Value("Kept text")}});
    return Value(std::move(stamps));
}

TEST(StoredStampsFuzz, DamagedStampsLoadSafelyAndTheSoundOneSurvives)
{
    kernova::resetOSVersionCache();
    test_support::TempRoot root;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    test_support::FuzzRun fuzz("stored_stamps", 1120);
    test_support::Mutator& random = fuzz.mutator();
    const std::string rootPath = root.dir().string();
    fuzz.rounds(
        300, [&](int) { return platform::cf::writeXmlPlist(randomStamps(random, rootPath)); },
        [](const std::string& input) {
            const platform::cf::ReadResult stored = platform::cf::parsePlist(input);
            ASSERT_TRUE(stored.ok());
            // The model gets a pointer into stored, which is declared first and so outlives it.
            PDEStampMarkInfo info("Model179", &stored.value);
            info.setOverseasFlag(false);
            info.setPaperRect(platform::gfx::Rect::make(0, 0, 100, 200));
            info.setEncoding(4);
            info.set72dpiPaperRect(platform::gfx::Rect::make(0, 0, 300, 600));
            info.updateStampInfo(true);
            // The results of these calls are dropped: they run to show that damaged data does not
            // stop them.
            info.createStampInfo({"2", "23"}, nullptr, true);
            info.getNextUserStampmarkNo();
            info.getNextUserStampmarkName("user_stamp");
            for (const std::string& number : info.getDataAllKeyList()) {
                info.setCurrentStampmarkNo(number);
                info.getStampRectToStampOrgRect(platform::gfx::Rect::make(1, 2, 3, 4));
                info.getCurrentPaperSize(true);
                info.getAngle();
                const std::optional<StampDict> stamp = info.getCurrentStampmarkDict();
                // A listed number must yield a dictionary; the assertion also guards the
                // dereferences below.
                ASSERT_TRUE(stamp.has_value());
                for (const char* key : {"stampName", "fileName", "fontName"}) {
                    const auto found = stamp->find(key);
                    EXPECT_TRUE(found == stamp->end() || found->second.size() <= 255) << key;
                }
                const auto text = stamp->find("textStamp");
                EXPECT_TRUE(text == stamp->end() || text->second.size() <= 263);
                const auto file = stamp->find("fileName");
                // Both foreign URLs end in "passwd", so finding that word means one was kept.
                EXPECT_TRUE(file == stamp->end() || file->second.find("passwd") == std::string::npos);
            }
            // The loop left the last listed stamp current, so the sound one is selected again.
            info.setCurrentStampmarkNo("45");
            EXPECT_EQ(info.getCurrentStampmarkforTextStamp(), "Kept text");
            EXPECT_EQ(info.getDataUserKeyList().empty(), false);
            const std::optional<Value> saved = info.saveStampInfo();
            ASSERT_TRUE(saved.has_value());
            PDEStampMarkInfo again("Model179", &*saved);
            // Compared with the first save, not the input, since loading may change or drop
            // damaged values; what the model wrote itself must come back unchanged.
            EXPECT_EQ(again.saveStampInfo(), saved);
        });
}

}  // namespace
