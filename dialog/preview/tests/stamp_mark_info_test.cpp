// The first-generation stamp model: making, selecting, numbering and
// naming stamps, the rectangles, and both storage forms (the user's
// StampInfo.plist below 10.7, the ticket information's "StampMark" from
// 10.7), with stored stamps taken as outside input.

#include "dialog/preview/stamp_mark_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/os_version.h"
#include "common/preference_files.h"
#include "dialog/model/pde_util.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::preview::PDEStampMarkInfo;
using dialog::preview::StampDict;
using platform::cf::Value;
using platform::gfx::Rect;

constexpr const char* kModel = "Model179";
// This path and the ones below are those of the emulated system; root_.path() places them under
// the test's temporary root.
constexpr const char* kStampFile = "/Users/tester/Library/Preferences/VORNALaser/StampInfo.plist";
constexpr const char* kDomesticWatermarks =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources/Japanese.lproj/";
constexpr const char* kDomesticAngles =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources/Japanese.lproj/"
    "StampAngle.plist";

class StampMarkInfo : public ::testing::Test {
protected:
    // The system version is cached beyond a single test. Dropping it before and after keeps one
    // test's version from leaking into the next.
    StampMarkInfo() { kernova::resetOSVersionCache(); }
    ~StampMarkInfo() override { kernova::resetOSVersionCache(); }

    // Call this before making a model that should behave as below 10.7. Changing the root's
    // version has no effect on an already cached one, hence the reset.
    void emulate106()
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }

    // The start-up's set-up: the model is ready afterwards.
    static void setUp(PDEStampMarkInfo& info)
    {
        // All four setters are needed before stamps can be made. The 72 dpi paper is 28.8 larger
        // each way than 200 x 400, twice the paper rectangle's 100 x 200; the test of page
        // rectangles counts on that factor of 2.
        info.setOverseasFlag(false);
        info.setPaperRect(Rect::make(10, 20, 100, 200));
        info.setEncoding(4);
        info.set72dpiPaperRect(Rect::make(0, 0, 228.8, 428.8));
    }

    // A model with the listed stamps made.
    static std::unique_ptr<PDEStampMarkInfo> made(const std::vector<std::string>& numbers,
                                                  const Value* stored = nullptr)
    {
        // Without stored stamps the model starts empty below 10.7 too, unless the root holds a
        // stamp file. The null names leave the naming to the model, and true stands for a colour
        // printer.
        auto info = std::make_unique<PDEStampMarkInfo>(kModel, stored);
        setUp(*info);
        info->createStampInfo(numbers, nullptr, true);
        return info;
    }

    // Adds a user stamp the way the stamp pane does.
    static std::string addUserStamp(PDEStampMarkInfo& info, const std::string& name)
    {
        // The order matters: the stamp must exist before it can become current, and the setters
        // write to the current stamp. A fresh stamp has type 0 and counts as the user's once it is
        // of type 3. The new stamp stays current, which callers use to go on editing it.
        const std::string number = info.getNextUserStampmarkNo();
        if (number.empty()) {
            return number;
        }
        info.createStampInfo({number}, nullptr, true);
        info.setCurrentStampmarkNo(number);
        info.setCurrentStampmarkforStampType("3");
        info.setCurrentStampmarkforStampName(info.getNextUserStampmarkName(name));
        return number;
    }

    test_support::TempRoot root_;
    // The name stamp, number 23, takes its text from this user.
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

// The tests that hold on every system, run under 10.6 and 10.15.7.
class StampMarkInfoOnBothSystems : public StampMarkInfo, public ::testing::WithParamInterface<const char*> {
protected:
    StampMarkInfoOnBothSystems()
    {
        // The base class has already reset the cache, but the version is set here, so it is reset
        // once more.
        root_.setOSVersion(GetParam());
        kernova::resetOSVersionCache();
    }
};

// The two versions lie on either side of 10.7, where the storage form changes.
INSTANTIATE_TEST_SUITE_P(Systems, StampMarkInfoOnBothSystems, ::testing::Values("10.6.8", "10.15.7"));

TEST_P(StampMarkInfoOnBothSystems, FreshStampsHoldTheirDefaults)
{
    // The file must be there before the stamps are made, as their angles come from it. Angles
    // above 180 are stored as negative ones: 315 becomes 315 - 360 = -45, while 180 itself stays.
    root_.writeFile(kDomesticAngles, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>5</key><integer>315</integer><key>6</key><integer>180</integer></dict></plist>)");
    auto info = made({"1", "5", "6", "23", "24", "31"});
    // The presets 5 and 6 are watermarks with a file, 23 and 24 hold the user's and the host's
    // name as text, and 31 is a user number whose stamp has not been given its type yet.
    const struct {
        const char* number;
        const char* type;
        const char* angle;
        const char* fontSize;
        bool hasFile;
    } cases[] = {{"1", "0", "0", "0.000000", false},   {"5", "1", "-45", "0.000000", true},
                 {"6", "1", "180", "0.000000", true},  {"23", "2", "0", "64.000000", false},
                 {"24", "2", "0", "64.000000", false}, {"31", "0", "0", "0.000000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::optional<StampDict> stamp = info->getStampmarkDict(c.number);
        ASSERT_TRUE(stamp.has_value());
        // The number of keys is part of the format: below 10.7 a stored set is judged by whether
        // its stamp 23 has 20 of them.
        EXPECT_EQ(stamp->size(), 20U);
        EXPECT_EQ(stamp->at("stampNo"), c.number);
        EXPECT_EQ(stamp->at("stampType"), c.type);
        EXPECT_EQ(stamp->at("angle"), c.angle);
        EXPECT_EQ(stamp->at("fontSize"), c.fontSize);
        EXPECT_EQ(stamp->at("color"), "6");
        EXPECT_EQ(stamp->at("density"), "4");
        EXPECT_EQ(stamp->at("fontName"), "LucidaGrande");
        EXPECT_EQ(stamp->at("systemEncoding"), "4");
        EXPECT_EQ(!stamp->at("fileName").empty(), c.hasFile);
    }
    EXPECT_EQ(info->getStampmarkDict("5")->at("fileName"),
              platform::cf::fileURLFromPath(root_.path(std::string(kDomesticWatermarks) + "5.pdf").string()));
    EXPECT_EQ(info->getStampmarkDict("23")->at("textStamp"), "tester");
    EXPECT_EQ(info->getStampmarkDict("24")->at("textStamp"), platform::core::hostName());

    info->setCurrentStampmarkNo("5");
    // The stored -45 gives 360 - (-45) = 405; the answer is not brought back within one turn.
    EXPECT_FLOAT_EQ(info->getAngle(), 405);
    // A black-and-white printer's stamps are black.
    auto mono = std::make_unique<PDEStampMarkInfo>(kModel, nullptr);
    setUp(*mono);
    mono->createStampInfo({"2"}, nullptr, false);
    EXPECT_EQ(mono->getStampmarkDict("2")->at("color"), "1");
}

TEST_P(StampMarkInfoOnBothSystems, NothingIsMadeBeforeTheModelIsReady)
{
    PDEStampMarkInfo info(kModel, nullptr);
    // Status 0 means that no stored stamps were taken over; it becomes 1 when a stored set is
    // accepted, not when stamps are made.
    EXPECT_EQ(info.getStatus(), 0);
    info.setOverseasFlag(false);
    info.setPaperRect({});
    info.setEncoding(4);
    // Three of the four setters have been called, so this leaves the model empty without reporting
    // anything.
    info.createStampInfo({"2"}, nullptr, true);
    EXPECT_TRUE(info.getDataAllKeyList().empty());
    // An empty rectangle completes the set-up as well: what counts is that the setter was called,
    // not its value.
    info.set72dpiPaperRect({});
    // The names run parallel to the numbers, so the first name goes to stamp 2 in place of its
    // default.
    const std::vector<std::string> names = {"Draft"};
    info.createStampInfo({"2"}, &names, true);
    EXPECT_EQ(info.getStampmarkDict("2")->at("stampName"), "Draft");
}

TEST_P(StampMarkInfoOnBothSystems, OnlyAnExistingStampBecomesCurrentAndTakesValues)
{
    auto info = made({"2", "3"});
    // No stamp is current yet, so the setter refuses and the getter answers an empty text.
    EXPECT_FALSE(info->setCurrentStampmarkforColor("2"));
    EXPECT_EQ(info->getCurrentStampmarkforColor(), "");
    info->setCurrentStampmarkNo("3");
    // Stamp 4 was not made, so the choice is ignored and 3 stays current.
    info->setCurrentStampmarkNo("4");
    EXPECT_EQ(info->getCurrentStampmarkNo(), "3");
    EXPECT_TRUE(info->setCurrentStampmarkforColor("2"));
    EXPECT_EQ(info->getCurrentStampmarkforColor(), "2");
    EXPECT_EQ(info->getCurrentStampmarkDictForKey("noSuchKey", false), std::nullopt);

    // The page rectangle needs a ready model.
    PDEStampMarkInfo unready(kModel, nullptr);
    EXPECT_EQ(unready.getStampRectToStampOrgRect(Rect::make(1, 2, 3, 4)), Rect{});
}

TEST_P(StampMarkInfoOnBothSystems, PaperRectanglesAnswerTheSideAskedFor)
{
    auto info = made({"2"});
    info->setCurrentStampmarkNo("2");
    // The paper's width and height are kept in the rectangle's origin, x for the width and y for
    // the height; its size stays zero.
    info->setCurrentStampmarkforPaperRect(Rect::make(595, 842, 0, 0));
    EXPECT_EQ(info->getCurrentStampmarkforPaperRect(true), Rect::make(595, 0, 0, 0));
    EXPECT_EQ(info->getCurrentStampmarkforPaperRect(false), Rect::make(0, 842, 0, 0));
    // The flag means opposite sides in the two getters: true gives x, the width, from the
    // rectangle getter but y, the height, here.
    EXPECT_EQ(info->getCurrentPaperSize(true), 842);
    EXPECT_EQ(info->getCurrentPaperSize(false), 595);
    // Just the side asked for is replaced; the width of 595 survives.
    EXPECT_TRUE(info->setCurrentPaperSize(true, 1190));
    EXPECT_EQ(info->getCurrentPaperSize(true), 1190);
    EXPECT_EQ(info->getCurrentPaperSize(false), 595);
    // Huge stored sizes saturate rather than wrap.
    info->setCurrentStampmarkforPaperRect(Rect::make(1e300, -1e300, 0, 0));
    // False reads x, so 1e300 ends at the upper limit, and true reads y, so -1e300 ends at the
    // lower. A plain conversion of such values to an integer would be undefined in C++.
    EXPECT_EQ(info->getCurrentPaperSize(false), INT32_MAX);
    EXPECT_EQ(info->getCurrentPaperSize(true), INT32_MIN);
}

TEST_P(StampMarkInfoOnBothSystems, PreviewRectanglesBecomePageRectanglesInsideTheMargin)
{
    auto info = made({"2"});
    info->setPreviewRect(Rect::make(0, 0, 120, 240));
    // This leaves stamp 31 current, and the conversion below depends on the current stamp's kind.
    addUserStamp(*info, "user_stamp");
    const Rect preview = Rect::make(20, 30, 40, 50);
    // The paper (10, 20, 100, 200) stands for 200 x 400 page points.
    EXPECT_EQ(info->getStampRectToStampOrgRect(preview), Rect::make(20, 20, 80, 100));
    info->setCurrentStampmarkNo("2");
    // A preset's y is counted from the opposite edge: 400 - 20 - 100 = 280. The x and the size are
    // the same as for the user's stamp.
    EXPECT_EQ(info->getStampRectToStampOrgRect(preview), Rect::make(20, 280, 80, 100));
    // stampOrgRect is written only to a ready model.
    info->setCurrentStampmarkforStampOrgRect(Rect::make(1, 2, 3, 4));
    EXPECT_EQ(info->getCurrentStampmarkforStampOrgRect(), Rect::make(1, 2, 3, 4));
}

TEST_P(StampMarkInfoOnBothSystems, UserStampsAreNumberedUpToThirtyTwoAndNumbersAreNotReused)
{
    auto info = made({"2"});
    std::vector<std::string> numbers;
    for (int i = 0; i < 32; ++i) {
        numbers.push_back(addUserStamp(*info, "user_stamp"));
    }
    EXPECT_EQ(numbers.front(), "31");
    EXPECT_EQ(numbers.back(), "62");
    // The first stamp takes the bare name, so the 32nd ends in _31.
    EXPECT_EQ(info->getStampmarkDict("62")->at("stampName"), "user_stamp_31");
    // With 32 user stamps present there is no further number, and the empty text tells the caller
    // so.
    EXPECT_EQ(info->getNextUserStampmarkNo(), "");
    info->setCurrentStampmarkNo("40");
    info->deleteCurrentStampInfo();
    EXPECT_EQ(info->getUserStampDataDictCount(), 31U);
    // Deleting made room for one more stamp, but the count goes on after the highest number given
    // out instead of filling the gap at 40.
    EXPECT_EQ(info->getNextUserStampmarkNo(), "63");
    // The deleted number still counts as taken.
    EXPECT_TRUE(info->checkStampmaekNo("40"));
}

TEST_F(StampMarkInfo, NumbersStopWhereTheFilterStopsReading)
{
    // Every number from 31 to 32767 was given out once and deleted since.
    platform::cf::Dict stored;
    // An entry of type 0 is not counted as a user stamp, yet it keeps its number in use. 32767 is
    // the highest number that is accepted from a stored set.
    for (int n = 31; n <= 32767; ++n) {
        stored.emplace(std::to_string(n), Value(platform::cf::Dict{{"stampType", Value("0")}}));
    }
    const Value stamps(std::move(stored));
    PDEStampMarkInfo info(kModel, &stamps);
    EXPECT_EQ(info.getUserStampDataDictCount(), 0U);
    // There are no user stamps, so the limit of 32 is not the reason here: the numbers themselves
    // have run out.
    EXPECT_EQ(info.getNextUserStampmarkNo(), "");
}

TEST_P(StampMarkInfoOnBothSystems, NewUserStampsTakeTheFirstFreeName)
{
    auto info = made({"2"});
    // The name is settled while the stamp is being added, so each call sees the names given before
    // it.
    EXPECT_EQ(info->getStampmarkDict(addUserStamp(*info, "user_stamp"))->at("stampName"), "user_stamp");
    EXPECT_EQ(info->getStampmarkDict(addUserStamp(*info, "user_stamp"))->at("stampName"), "user_stamp_1");
    EXPECT_EQ(info->getStampmarkDict(addUserStamp(*info, "user_stamp"))->at("stampName"), "user_stamp_2");
    // A deleted stamp's name is free again.
    info->setCurrentStampmarkNo("31");
    info->deleteCurrentStampInfo();
    // Names differ from numbers in this: deleting a stamp frees its name, while its number stays
    // taken.
    EXPECT_FALSE(info->checkStampmarkName("user_stamp"));
}

TEST_F(StampMarkInfo, ReloadedUserStampsComeInTextOrder)
{
    auto info = made({"2"});
    addUserStamp(*info, "user_stamp");
    addUserStamp(*info, "user_stamp");
    // Number 100 is passed in directly, past the numbering, to get a number whose place differs
    // between text order and number order. It joins the user's list once its type is 3.
    info->createStampInfo({"100"}, nullptr, true);
    info->setCurrentStampmarkNo("100");
    info->setCurrentStampmarkforStampType("3");
    EXPECT_EQ(info->getDataUserKeyList(), (std::vector<std::string>{"31", "32", "100"}));

    // This test runs on a system from 10.7 on, where saving hands the set back for the ticket
    // instead of writing a file.
    const std::optional<Value> saved = info->saveStampInfo();
    ASSERT_TRUE(saved.has_value());
    PDEStampMarkInfo reloaded(kModel, &*saved);
    EXPECT_EQ(reloaded.getStatus(), 1);
    // As texts, "100" comes before "31" because '1' sorts before '3'. The order in which the
    // stamps were made is not stored.
    EXPECT_EQ(reloaded.getDataUserKeyList(), (std::vector<std::string>{"100", "31", "32"}));
    // Saving the reloaded model gives an equal value, so a round trip neither adds nor loses
    // anything.
    EXPECT_EQ(reloaded.saveStampInfo(), saved);
}

// A stored set whose user-name stamp has another number of keys.
Value storedSetWithUserNameKeys(size_t keys)
{
    // The key names are made up, as the format check goes by their number. The preset beside it
    // shows whether the rest of the set is dropped along with stamp 23.
    platform::cf::Dict userName;
    for (size_t i = 0; i < keys; ++i) {
        userName.emplace("key" + std::to_string(i), Value("0"));
    }
    platform::cf::Dict preset{{"stampType", Value("1")}, {"stampName", Value("Kept")}};
    return Value(platform::cf::Dict{{"23", Value(userName)}, {"2", Value(preset)}});
}

TEST_F(StampMarkInfo, AnOldFormatSetIsDroppedBelowTenSevenOnly)
{
    // From 10.7 on the count of keys is not checked, so both odd sizes load with both stamps.
    for (const size_t keys : {19U, 21U}) {
        SCOPED_TRACE(keys);
        const Value stored = storedSetWithUserNameKeys(keys);
        PDEStampMarkInfo ticket(kModel, &stored);
        EXPECT_EQ(ticket.getStatus(), 1);
        EXPECT_EQ(ticket.getDataAllKeyList().size(), 2U);
    }
    emulate106();
    for (const size_t keys : {19U, 20U, 21U}) {
        SCOPED_TRACE(keys);
        const Value stored = storedSetWithUserNameKeys(keys);
        // Below 10.7 the model reads the user's stamp file itself, so the set is written there
        // first and the constructor gets no stored value.
        ASSERT_EQ(setTilingSecurityDict(2, kModel, &stored), 0);
        PDEStampMarkInfo file(kModel, nullptr);
        // One key too few or too many in stamp 23 discards the whole set, the sound preset
        // included, and the status stays 0.
        EXPECT_EQ(file.getStatus(), keys == 20 ? 1 : 0);
        EXPECT_EQ(file.getDataAllKeyList().size(), keys == 20 ? 2U : 0U);
    }
}

// Python's plistlib reads StampInfo.plist: one line per stamp value.
constexpr const char* kStampDump = R"PY(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    stamps = plistlib.load(f)[sys.argv[2]]
for number in sorted(stamps):
    for key in sorted(stamps[number]):
        print(number, key, stamps[number][key])
)PY";

TEST_F(StampMarkInfo, BelowTenSevenTheStampsLiveInTheUsersStampFile)
{
    // This comes before the model is made, so that the constructor already looks for the file.
    // There is none in the fresh root yet, hence status 0.
    emulate106();
    auto info = made({"2", "23", "24"});
    EXPECT_EQ(info->getStatus(), 0);
    addUserStamp(*info, "user_stamp");
    info->setCurrentStampmarkforTextStamp("Entwurf \xC3\xBC");
    info->setCurrentStampmarkforStampRect(Rect::make(12.5, 30, 40.25, 50));
    // The empty answer is no failure: the stamps went to the file, and there is nothing for the
    // ticket to carry.
    EXPECT_EQ(info->saveStampInfo(), std::nullopt);

    const std::string file = root_.path(kStampFile).string();
    // Reading the file with another plist reader shows that the format itself is right, which a
    // reload by the same code could not.
    const test_support::CommandResult dump = test_support::runCommand({"python3", "-c", kStampDump, file, kModel});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // The line break belongs to the searched text, so a longer value would not match. Stamp 31 is
    // still current after being added, so the text and the rectangle went to it.
    EXPECT_NE(dump.out.find("31 textStamp Entwurf \xC3\xBC\n"), std::string::npos) << dump.out;
    const std::string rect = dialog::model::PDEUtil::NSStringFromFloatNSRect(Rect::make(12.5, 30, 40.25, 50));
    EXPECT_NE(dump.out.find("31 stampRect " + rect + "\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("23 stampType 2\n"), std::string::npos);

    PDEStampMarkInfo reloaded(kModel, nullptr);
    EXPECT_EQ(reloaded.getStatus(), 1);
    // The stamps are compared whole, so a key that was lost or altered on the way through the file
    // shows up here.
    for (const std::string& number : info->getDataAllKeyList()) {
        SCOPED_TRACE(number);
        EXPECT_EQ(reloaded.getStampmarkDict(number), info->getStampmarkDict(number));
    }
}

TEST_P(StampMarkInfoOnBothSystems, ARefreshRemakesChangedPresetsAndTheNameStamps)
{
    auto info = made({"2", "3", "23"});
    // Stamp 2 gets a stale file name and a changed colour, stamp 3 just a changed colour, and
    // stamp 23 another text; the refresh treats the three differently.
    info->setCurrentStampmarkNo("2");
    info->setCurrentStampmarkforFileName("file://localhost/old.pdf");
    info->setCurrentStampmarkforColor("3");
    info->setCurrentStampmarkNo("3");
    info->setCurrentStampmarkforColor("3");
    info->setCurrentStampmarkNo("23");
    info->setCurrentStampmarkforTextStamp("someone else");
    info->updateStampInfo(true);
    // A preset whose file name no longer fits is remade from its defaults, so the chosen colour 3
    // is lost as well.
    EXPECT_EQ(info->getStampmarkDict("2")->at("color"), "6");
    EXPECT_NE(info->getStampmarkDict("2")->at("fileName"), "file://localhost/old.pdf");
    // The file name of stamp 3 still fits, so the stamp is left alone and keeps its colour.
    EXPECT_EQ(info->getStampmarkDict("3")->at("color"), "3");
    EXPECT_EQ(info->getStampmarkDict("23")->at("textStamp"), "tester");
}

TEST_F(StampMarkInfo, StoredStampsKeepOnlyWhatAStampCanHold)
{
    // The preset watermark as the resource library names it.
    const std::string watermark =
        platform::cf::fileURLFromPath(root_.path(std::string(kDomesticWatermarks) + "2.pdf").string());
    // Pictures are accepted from the stamp folder in a user's preferences, whether it is the
    // current user's or, as with the next one, another's.
    const std::string ownPicture = platform::cf::fileURLFromPath(
        root_.path("/Users/tester/Library/Preferences/VORNALaser/Stampmarks/M/31.png").string());
    const std::string otherPicture = platform::cf::fileURLFromPath(
        root_.path("/Users/other/Library/Preferences/VORNALaser/Stampmarks/M/32.png").string());
    const std::string longText(10000, 'x');
    // The limit for a text is 263 bytes. This one just fits; the next is a byte over, and cutting
    // it at 263 would split the two-byte character.
    const std::string text263 = std::string(261, 'a') + "\xC3\xBC";  // 263 bytes
    const std::string text264 = std::string(262, 'a') + "\xC3\xBC";  // 264 bytes
    const auto stamp = [](std::initializer_list<std::pair<const std::string, Value>> fields) {
        return Value(platform::cf::Dict(fields));
    };
    // Stamps 2 and 31 to 34 test single fields. The last four entries are dropped whole: one is no
    // dictionary, and the others have keys that are not plain numbers up to 32767, "031" because
    // of its leading zero.
    const Value stored(platform::cf::Dict{
        {"2", stamp({{"stampType", Value("1")}, {"fileName", Value(watermark)}, {"color", Value(int64_t{3})}})},
        {"31", stamp({{"stampType", Value("5")},
                      {"fileName", Value(ownPicture)},
                      {"stampName", Value(std::string(255, 'n'))}})},
        {"32", stamp({{"stampType", Value("5")}, {"fileName", Value(otherPicture)}, {"textStamp", Value(text263)}})},
        {"33", stamp({{"stampType", Value("5")},
                      {"fileName", Value("file://localhost/etc/passwd")},
                      {"stampName", Value(std::string(256, 'n'))},
                      {"textStamp", Value(text264)}})},
        {"34", stamp({{"stampType", Value("6")},
                      {"fileName", Value(ownPicture.substr(0, ownPicture.size() - 8) + "../../x.png")},
                      {"textStamp", Value(longText)},
                      {"stampRect", Value("{{nan, inf}, {1e999, 5}}")}})},
        {"35", Value("not a stamp")},
        {"031", stamp({{"stampType", Value("3")}})},
        {"40000", stamp({{"stampType", Value("3")}})},
        {"user", stamp({{"stampType", Value("3")}})},
    });
    PDEStampMarkInfo info(kModel, &stored);
    EXPECT_EQ(info.getDataAllKeyList(), (std::vector<std::string>{"2", "31", "32", "33", "34"}));
    // Tells a missing key, which gives nothing, from an empty text. The number must be that of a
    // kept stamp, as the dictionary is used without a check.
    const auto value = [&](const char* number, const char* key) {
        const std::optional<StampDict> s = info.getStampmarkDict(number);
        const auto found = s->find(key);
        return found != s->end() ? std::optional(found->second) : std::nullopt;
    };
    EXPECT_EQ(value("2", "fileName"), watermark);
    EXPECT_EQ(value("2", "color"), std::nullopt);  // a number where a text belongs
    // The stored stamp had no such key; it is filled in from the number it was stored under.
    EXPECT_EQ(value("2", "stampNo"), "2");
    EXPECT_EQ(value("31", "fileName"), ownPicture);
    EXPECT_EQ(value("31", "stampName"), std::string(255, 'n'));
    EXPECT_EQ(value("32", "fileName"), otherPicture);
    EXPECT_EQ(value("32", "textStamp"), text263);
    // A file outside the accepted folders loses its name, but the stamp stays and the key remains
    // with an empty text.
    EXPECT_EQ(value("33", "fileName"), "");
    // A name over 255 bytes is emptied, unlike a long text, which is cut.
    EXPECT_EQ(value("33", "stampName"), "");
    EXPECT_EQ(value("33", "textStamp"), std::string(262, 'a'));
    // Taking off the last 8 characters, "M/31.png", leaves the stamp folder, from which the added
    // "../../" climbs out again. A matching beginning is therefore not enough.
    EXPECT_EQ(value("34", "fileName"), "");
    // The text has one-byte characters throughout, so the cut uses the full limit.
    EXPECT_EQ(value("34", "textStamp")->size(), 263U);
    // Values that are not finite, 1e999 among them because it overflows, become 0 one by one; the
    // valid 5 beside them is kept.
    EXPECT_EQ(value("34", "stampRect"), "{{0.0, 0.0}, {0.0, 5.0}}");
}

}  // namespace
