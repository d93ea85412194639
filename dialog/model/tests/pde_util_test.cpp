// PDEUtil: the texts the settings use, byte lengths and cuts in the
// measuring encoding, offsets, rectangles, shared folders, menus, fonts and
// the control rule.

#include "dialog/model/pde_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "platform/core/clock.h"
#include "platform/core/encoding.h"
#include "platform/core/wall_time.h"
#include "platform/gfx/image.h"
#include "test_support/other_user.h"
#include "test_support/recording_control.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using dialog::model::PDEUtil;
using namespace platform::core;

// Each kana takes three bytes in UTF-8 but two in Japanese EUC, so these three measure 6, not 9,
// in the length tests.
const std::string kKana3 = "\u3042\u3044\u3046";              // three kana
const std::string kKana5 = "\u3042\u3044\u3046\u3048\u304A";  // five kana
// One character of four UTF-8 bytes that Japanese EUC can't hold, so it moves a text's measuring
// to UTF-8.
const std::string kEmoji = "\U0001F600";

// Numbers are written in plain decimal, floats with six places. The wide case lies beyond 32 bits,
// so a narrowing on the way would show, and a null C text becomes "(null)".
TEST(PDEUtil, NumberAndFlagTextsHaveTheSettingsForms)
{
    EXPECT_EQ(PDEUtil::strBoolToNS(1), "1");
    EXPECT_EQ(PDEUtil::strBoolToNS(2), "0");  // only exactly 1 is on
    EXPECT_EQ(PDEUtil::strBoolToNS(-1), "0");
    EXPECT_EQ(PDEUtil::strNumToNS(-9000000000), "-9000000000");
    EXPECT_EQ(PDEUtil::strShortToNS(-32768), "-32768");
    EXPECT_EQ(PDEUtil::strLongToNS(2147483647), "2147483647");
    EXPECT_EQ(PDEUtil::strFloatToNS(1.5F), "1.500000");
    EXPECT_EQ(PDEUtil::strToNS("abc"), "abc");
    EXPECT_EQ(PDEUtil::strToNS(nullptr), "(null)");
    EXPECT_EQ(PDEUtil::getOnAndOffList(), (std::vector<std::string>{"1", "0"}));
}

// The last character is taken whole, not as its last byte or as half of a surrogate pair: the
// emoji comes back with its four bytes.
TEST(PDEUtil, LastCharacterIsWholeAndEmptyTextGivesEmpty)
{
    EXPECT_EQ(PDEUtil::getLastFromString("abc"), "c");
    EXPECT_EQ(PDEUtil::getLastFromString("a" + kEmoji), kEmoji);
    EXPECT_EQ(PDEUtil::getLastFromString(kKana3), "\u3046");
    EXPECT_EQ(PDEUtil::getLastFromString(""), "");
}

TEST(PDEUtil, ListAndTextTestsTreatMissingArgumentsAsNo)
{
    // The value "5" stands twice so that the index shows the first match winning.
    const std::vector<std::string> list{"1", "5", "5"};
    EXPECT_EQ(PDEUtil::getItemIndexFromArray(&list, "5"), 1);
    EXPECT_EQ(PDEUtil::getItemIndexFromArray(&list, "7"), -1);
    EXPECT_EQ(PDEUtil::getItemIndexFromArray(nullptr, "5"), -1);
    EXPECT_EQ(PDEUtil::getItemIndexFromArray(&list, std::nullopt), -1);
    EXPECT_TRUE(PDEUtil::isCheckItemFromArray(&list, "1"));
    EXPECT_FALSE(PDEUtil::isCheckItemFromArray(nullptr, "1"));
    EXPECT_TRUE(PDEUtil::isCheckItemFromString("abcdef", "cd"));
    EXPECT_FALSE(PDEUtil::isCheckItemFromString("abcdef", std::nullopt));
    EXPECT_FALSE(PDEUtil::isCheckItemFromString(std::nullopt, "a"));
    // Counts the characters of the first text that occur in the second, which acts as a set. The
    // next case proves it: the two characters of its set aren't neighbours in the text, yet both
    // count.
    EXPECT_EQ(PDEUtil::checkStringItemFromString("a-b-c", "-"), 2);
    EXPECT_EQ(PDEUtil::checkStringItemFromString(kKana3 + "x", "\u3044x"), 2);
    EXPECT_EQ(PDEUtil::checkStringItemFromString("", "-"), 0);
    EXPECT_TRUE(PDEUtil::isValue("a"));
    EXPECT_FALSE(PDEUtil::isValue(""));
    EXPECT_FALSE(PDEUtil::isValue(std::nullopt));
}

// Offsets are kept in tenths of a millimetre and shown in steps of 0.5, cut towards zero: 17 holds
// three whole steps of 5 and gives "1.5", and -7 holds one and gives "-0.5". Values within one
// step of zero, such as -4, give "0" without a sign.
TEST(PDEUtil, OffsetTextsGoInHalfMillimetres)
{
    struct Case {
        int32_t tenths;
        const char* text;
    };
    for (const Case& c :
         {Case{15, "1.5"}, Case{17, "1.5"}, Case{10, "1"}, Case{-15, "-1.5"}, Case{-7, "-0.5"}, Case{-5, "-0.5"},
          Case{-4, "0"}, Case{-3, "0"}, Case{3, "0"}, Case{95, "9.5"}, Case{-95, "-9.5"}, Case{0, "0"}}) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(PDEUtil::getOffsetValueFormat(c.tenths), c.text);
    }
    // The way back turns millimetres into tenths, so "12" gives "120". Letters are passed over,
    // empty text counts as zero, a number too large stops at the largest 32-bit value, and "-0"
    // keeps its sign.
    struct Back {
        const char* text;
        const char* tenths;
    };
    for (const Back& b : {Back{"1.5", "15"}, Back{"-0.5", "-5"}, Back{"12", "120"}, Back{"-0", "-0"},
                          Back{"1a.5x", "15"}, Back{"", "0"}, Back{"99999999999999", "2147483647"}}) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(PDEUtil::getOffsetValueString(b.text), b.tenths);
    }
    // A missing text, an empty one and a lone minus sign aren't offsets; a minus sign needs a
    // digit after it.
    EXPECT_FALSE(PDEUtil::checkOffsetValueFromString(std::nullopt));
    EXPECT_FALSE(PDEUtil::checkOffsetValueFromString(""));
    EXPECT_FALSE(PDEUtil::checkOffsetValueFromString("-"));
    EXPECT_TRUE(PDEUtil::checkOffsetValueFromString("-1"));
}

// The cases follow the order in which encodings are tried: ASCII, NEXTSTEP, Japanese EUC, then
// UTF-8. The length is counted in the encoding found, so two Greek letters take 4 bytes in EUC and
// two hangul syllables take 6 in UTF-8. Bytes that aren't valid UTF-8 get Mac OS Roman as their
// encoding and the length 0.
TEST(PDEUtil, TextIsMeasuredInTheFirstEncodingThatHoldsIt)
{
    struct Case {
        const char* name;
        std::string text;
        uint32_t encoding;
        int64_t length;
    };
    const Case cases[] = {
        {"ascii", "abc", kStringEncodingASCII, 3},
        {"latin", "caf\u00E9", kStringEncodingNEXTSTEP, 4},
        {"greek", "\u03B1\u03B2", kStringEncodingJapaneseEUC, 4},
        {"kana", kKana3, kStringEncodingJapaneseEUC, 6},
        {"hangul", "\uD55C\uAE00", kStringEncodingUTF8, 6},
        {"emoji", kEmoji, kStringEncodingUTF8, 4},
        {"empty", "", kStringEncodingASCII, 0},
        {"not utf-8", "\xFF", kStringEncodingMacOSRoman, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PDEUtil::getStringEncoding(c.text), c.encoding);
        EXPECT_EQ(PDEUtil::getStringLength(c.text), c.length);
    }
}

// The limit counts bytes of the measuring encoding, not of UTF-8: 6 bytes hold three kana at two
// bytes each. An emoji in the text makes UTF-8 the measure, so "a" and the emoji need 1 + 4 = 5
// bytes, and limits of 3 or 4 leave just "a". A limit of zero or less gives empty text.
TEST(PDEUtil, TextIsCutBackToItsLastWholeCharacter)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t bytes;
        std::string cut;
    };
    const Case cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ascii", "abcdef", 4, "abcd"},
        // Five bytes would split the third kana.
        {"five kana at 5", kKana5, 5, "\u3042\u3044"},
        {"five kana at 6", kKana5, 6, "\u3042\u3044\u3046"},
        // Neither 3 nor 2 bytes end the emoji: it goes whole.
        {"emoji", "a" + kEmoji + "b", 3, "a"},
        {"emoji at 4", "a" + kEmoji + "b", 4, "a"},
        {"emoji at 5", "a" + kEmoji + "b", 5, "a" + kEmoji},
        {"nothing", "abc", 0, ""},
        {"negative", "abc", -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PDEUtil::getStringLengthString(c.text, c.bytes), c.cut);
    }
}

// The two bytes are the Shift JIS form of the kana, checked in both directions. A character the
// encoding lacks gives no value rather than a substitute, and so does an unknown encoding number,
// even for plain "a".
TEST(PDEUtil, ConversionsUseTheDialogsEncodingNumbers)
{
    EXPECT_EQ(PDEUtil::strNSToC("\u3042", kStringEncodingShiftJIS), std::string("\x82\xA0"));
    EXPECT_EQ(PDEUtil::strCToNS("\x82\xA0", kStringEncodingShiftJIS), "\u3042");
    EXPECT_EQ(PDEUtil::strNSToC("\u3042", kStringEncodingASCII), std::nullopt);
    EXPECT_EQ(PDEUtil::strCToNS("a", 99), std::nullopt);
}

TEST(PDEUtil, RectanglesRoundTripThroughTheirText)
{
    using platform::gfx::Rect;
    struct Case {
        Rect rect;
        const char* text;
    };
    for (const Case& c : {Case{Rect{}, "{{0.0, 0.0}, {0.0, 0.0}}"},
                          Case{Rect::make(0, 0, 595.5, 842), "{{0.0, 0.0}, {595.500000000000000, 842.0}}"},
                          Case{Rect::make(72, -36, 0.25, 1), "{{72.0, -36.0}, {0.25000000000000000, 1.0}}"},
                          // The digit walk would stop at "0.084": the shortest
                          // digits that read back stand instead.
                          Case{Rect::make(0.0842, 1e20, -0.5, 3),
                               "{{0.0842, 100000000000000000000.0}, {-0.50000000000000000, 3.0}}"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PDEUtil::NSStringFromFloatNSRect(c.rect), c.text);
        // Reading back must give exactly the same doubles, so the fields are compared with plain
        // equality and no tolerance.
        const Rect back = PDEUtil::FloatNSRectFromNSString(c.text);
        EXPECT_EQ(back.origin.x, c.rect.origin.x);
        EXPECT_EQ(back.origin.y, c.rect.origin.y);
        EXPECT_EQ(back.size.width, c.rect.size.width);
        EXPECT_EQ(back.size.height, c.rect.size.height);
    }
    // Text without the exact form gives the zero rectangle; a field that is
    // no number reads 0.
    for (const char* bad : {"", "{{1, 2}, {3, 4}", "{{1,2}, {3, 4}}", "{{1, 2},{3, 4}}", "{{1,  2}, {3, 4}}",
                            " {{1, 2}, {3, 4}}", "{{1, 2}, {3, 4}} ", "{{1, 2}, {3, 4}, {5, 6}}", "{1, 2, 3, 4}"}) {
        SCOPED_TRACE(bad);
        // The first and last fields are checked: a reader that took what it could from these texts
        // would leave a number other than 0 in at least one of them for most of the forms.
        const Rect r = PDEUtil::FloatNSRectFromNSString(bad);
        EXPECT_EQ(r.origin.x, 0);
        EXPECT_EQ(r.size.height, 0);
    }
    // Here the braces and separators are right, so the bad fields "x" and "nan" read 0 on their
    // own while 2.5 and 3e2 beside them are kept.
    const Rect partly = PDEUtil::FloatNSRectFromNSString("{{x, 2.5}, {3e2, nan}}");
    EXPECT_EQ(partly.origin.x, 0);
    EXPECT_EQ(partly.origin.y, 2.5);
    EXPECT_EQ(partly.size.width, 300);
    EXPECT_EQ(partly.size.height, 0);
}

// Host and user name depend on the machine, so the test asks just that they exist. Kinds 1 to 3
// give the date, the time and both; kind 4 has no form and gives no value.
TEST(PDEUtil, SystemFactsHaveTheirForms)
{
    EXPECT_EQ(PDEUtil::getSystemEncoding(), "134217984");
    EXPECT_TRUE(PDEUtil::getHostName().has_value());
    EXPECT_TRUE(PDEUtil::getUserName().has_value());
    EXPECT_EQ(PDEUtil::getSystemDateTime(4), std::nullopt);
    // Exact times need a pinned clock, which some builds lack. The checks above don't need it and
    // stand first so that they run in those builds too.
    VORNA_SKIP_WITHOUT_TEST_HOOKS("a pinned wall time");
    const test_support::ScopedEnv pinned(kPinnedWallTimeVariable, "1700000000");  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(PDEUtil::getSystemDateTime(1), "2023/11/14");
    EXPECT_EQ(PDEUtil::getSystemDateTime(2), "22:13:20");
    EXPECT_EQ(PDEUtil::getSystemDateTime(3), "2023/11/14 22:13:20");
}

TEST(PDEUtil, AddressLookupGivesUpAfterTwoSecondsOnThePlatformClock)
{
    // The simulated clock lets no lookup finish in time: the interface
    // address answers, two seconds later.
    SimulatedClock clock(0);
    // Declared after the clock it installs, so it is destroyed first and the platform never keeps
    // a clock that is gone.
    ScopedClock scoped(clock);
    const std::string address = PDEUtil::getIPAddress();
    // The machine's address isn't known beforehand, so just the dotted form with four numbers is
    // checked.
    EXPECT_TRUE(std::regex_match(address, std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})"))) << address;
    EXPECT_LE(clock.nowMillis(), 2000U);
}

// The first level is there beforehand with mode 0755 and the two below it are missing, so one call
// has to both leave a level alone and make new ones.
TEST(PDEUtil, DirectoriesAreMadeAsSharedFoldersLevelByLevel)
{
    test_support::TempRoot root;
    std::filesystem::create_directories(root.path("/tmp/VORNALaser"));
    // Set in a step of its own because the mode of a new directory depends on the process's umask.
    std::filesystem::permissions(root.path("/tmp/VORNALaser"), std::filesystem::perms(0755));
    const std::string deep = root.path("/tmp/VORNALaser/Stampmarks/Inner").string();
    ASSERT_TRUE(PDEUtil::checkDirectoryCreate(deep));
    for (const char* made : {"/tmp/VORNALaser/Stampmarks", "/tmp/VORNALaser/Stampmarks/Inner"}) {
        struct stat info {};
        ASSERT_EQ(::stat(root.path(made).c_str(), &info), 0) << made;
        // The mask drops the file type and keeps the permission bits with the sticky bit. 01777
        // lets every user add entries, while the sticky bit keeps users from removing or renaming
        // those of others.
        EXPECT_EQ(info.st_mode & 07777, 01777U) << made;
    }
    // The levels that were there stay as they were.
    struct stat kept {};
    ASSERT_EQ(::stat(root.path("/tmp/VORNALaser").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0755U);
    // A path that is already there counts as success, so callers can ask again before each use.
    EXPECT_TRUE(PDEUtil::checkDirectoryCreate(deep));
}

TEST(PDEUtil, ALinkPlantedInASharedFolderIsNotFollowed)
{
    test_support::TempRoot root;
    ASSERT_TRUE(PDEUtil::checkDirectoryCreate(root.path("/tmp/VORNALaser").string()));
    const std::filesystem::path elsewhere = root.path("/elsewhere");
    std::filesystem::create_directories(elsewhere);
    const std::string planted = root.path("/tmp/VORNALaser/Stampmarks").string();
    const auto other = test_support::otherUser();
    if (other) {
        // The other user has to be able to pass through the test's root to reach the shared folder
        // below it.
        std::filesystem::permissions(root.dir(), std::filesystem::perms(0755));
        // Another user plants the link in the shared folder.
        ASSERT_EQ(test_support::runInChild(other, [&] { return test_support::plantLink(planted, elsewhere.string()); }),
                  test_support::ChildEnd::Passed);
    } else {
        // With no second user to run as, the test's own user plants the link, so the refusal is
        // still checked but not the difference in ownership.
        ASSERT_TRUE(test_support::plantLink(planted, elsewhere.string()));
    }
    EXPECT_FALSE(PDEUtil::checkDirectoryCreate(planted + "/Inner"));
    // The return value alone isn't enough: a directory made behind the link before the refusal
    // would show here.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "Inner"));
}

// Mode 1 hides, 2 shows, 3 disables and 4 enables; mode 5 does nothing. Each mode is tried with
// the state already reached, where no call may be recorded, and with the opposite state, where
// exactly one is.
TEST(PDEUtil, SettingControlActsOnlyWhenTheStateDiffers)
{
    struct Case {
        bool hidden;
        bool enabled;
        int32_t mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, true, 1, {"hidden 1"}},
        {true, true, 1, {}},
        {true, true, 2, {"hidden 0"}},
        {false, true, 2, {}},
        {false, true, 3, {"enabled 0"}},
        {false, false, 3, {}},
        {false, false, 4, {"enabled 1"}},
        {false, true, 4, {}},
        {false, true, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " hidden " << c.hidden << " enabled " << c.enabled);
        test_support::RecordingControl control(c.hidden, c.enabled);
        PDEUtil::settingControl(&control, c.mode);
        EXPECT_EQ(control.calls(), c.calls);
    }
    // A null control is passed over; the test passes here by not crashing.
    PDEUtil::settingControl(nullptr, 1);
}

// The title "separator" becomes a separator line, shown as "-" in the record. A title without an
// entry in the map, such as "Other", stays in the menu with an empty value.
TEST(PDEUtil, MenusCarryTheirKeysSeparatorsAndValues)
{
    test_support::RecordingControl popup;
    PDEUtil::createMyMenu(&popup, {"Gothic", "separator", "Mincho", "Other"},
                          {{"Gothic", "IPAGothic"}, {"Mincho", "IPAMincho"}});
    EXPECT_EQ(popup.calls(), (std::vector<std::string>{"menu menu: [Gothic=IPAGothic, -, Mincho=IPAMincho, Other=]"}));
    PDEUtil::createMyMenu(nullptr, {"a"}, {});
}

TEST(PDEUtil, FontsAnswerFromTheInstalledOnes)
{
    const std::optional<std::string> system = PDEUtil::getSystemFontName();
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(PDEUtil::getSystemFontSize(), 13.0);
    EXPECT_TRUE(PDEUtil::isStringMemberWithFont("abc", *system, 13));
    // Empty text has no character a font could lack, so it passes even for a font that isn't
    // installed; one letter is enough to fail.
    EXPECT_TRUE(PDEUtil::isStringMemberWithFont("", "NoSuchFont", 13));
    EXPECT_FALSE(PDEUtil::isStringMemberWithFont("a", "NoSuchFont", 13));
    const std::optional<std::string> japanese = PDEUtil::containsCharacterSetFontName(kKana3, 13);
    ASSERT_TRUE(japanese.has_value());
    // The font found for the kana is put through the membership test, so the two functions have to
    // agree.
    EXPECT_TRUE(PDEUtil::isStringMemberWithFont(kKana3, *japanese, 13));
}

TEST(PDEUtil, PicturesGiveTheirSizeAndNamesTheirType)
{
    test_support::TempRoot root;
    const std::string png = root.path("/picture.png").string();
    // Four bytes for each pixel, three pixels across and two down; a row is therefore 3 * 4 = 12
    // bytes, the stride passed below.
    const std::vector<uint8_t> pixels(4 * 3 * 2, 0xFF);
    ASSERT_TRUE(platform::gfx::writePNGFile(png, pixels.data(), 3, 2, 12, platform::gfx::PixelLayout::RGBX));
    const platform::gfx::Rect rect = PDEUtil::getImageRect(png);
    EXPECT_EQ(rect.size.width, 3);
    EXPECT_EQ(rect.size.height, 2);
    EXPECT_EQ(PDEUtil::getImageRect(root.path("/missing.png").string()).size.width, 0);
    // The type is what follows the last dot of the file name. The dot in the folder "b.c" doesn't
    // count, so the second path has no type.
    EXPECT_EQ(PDEUtil::getImageTypes("/a/b.c/picture.tiff"), "tiff");
    EXPECT_EQ(PDEUtil::getImageTypes("/a/b.c/picture"), "");
}

}  // namespace
