// The tiling security model: set-up, the mark list of each target, the
// records completed for drawing, alpha and geometry, and both storage
// forms, with stored marks taken as outside input.

#include "dialog/security/tiling_security_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/os_version.h"
#include "common/stamp_marks.h"
#include "common/trust_mark_draw.h"
#include "dialog/model/pde_util.h"
#include "mark_defaults.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::SecurityInfoDefaults;
using dialog::security::PDETilingSecurityInfo;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using platform::gfx::Rect;

// Besides naming the model, this is the top-level key under which a mark file keeps its marks, as
// the Python dump below relies on.
constexpr const char* kModel = "Model179";

class TilingSecurityInfo : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the next version lookup already works
    // on the temporary root. The reset in the destructor keeps an emulated version from reaching
    // the next test.
    TilingSecurityInfo() { kernova::resetOSVersionCache(); }
    ~TilingSecurityInfo() override { kernova::resetOSVersionCache(); }

    void emulate106()
    {
        // The version has to be in place before the cache is cleared. In the other order, a lookup
        // in between would cache the old version again.
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }

    // The shell's set-up of one target, with a density range of 1 to 5.
    static void setUp(PDETilingSecurityInfo& info, std::string_view target)
    {
        // The target comes first because the later values are kept for the current target. Every
        // step counts, even one with an empty rectangle: until all of them have been made,
        // createSecurityInfo makes no marks.
        info.setCurrentTarget(target);
        info.setJobName("Report");
        info.setDensity(1, 5, 3);
        info.setMarkSize(12, 200);
        info.setOverseasFlag(false);
        info.setPaperRect({});
        info.set72dpiPageRect(Rect::make(0, 0, 595, 842));
        info.setEncoding(4);
    }

    static SecurityInfoDefaults presets(std::vector<std::string> numbers)
    {
        return mark_test::markDefaults(std::move(numbers));
    }

    // A model set up for the target with the preset marks made.
    static std::unique_ptr<PDETilingSecurityInfo> made(std::string_view target, std::vector<std::string> numbers,
                                                       const Value* stamps = nullptr, const Value* trusts = nullptr)
    {
        // The stored marks are read in the constructor, before any target is set up, while the
        // presets can be made only after setUp.
        auto info = std::make_unique<PDETilingSecurityInfo>(kModel, stamps, trusts);
        setUp(*info, target);
        info->createSecurityInfo(presets(std::move(numbers)));
        return info;
    }

    // Adds a user mark as the panes do.
    static std::string addUserMark(PDETilingSecurityInfo& info, const std::string& name)
    {
        // The number is taken first because the preset is built for it. The preset's own name is
        // then replaced, so the mark carries the name the caller asked for.
        const std::string number = info.getNextTilingSecurityNo();
        SecurityInfoDefaults d = presets({number});
        d.names = {name};
        info.createSecurityInfo(d);
        return number;
    }

    test_support::TempRoot root_;
    // The console user decides the home folder, and so where the mark files lie on 10.6: under
    // /Users/tester inside the temporary root.
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

// The tests that hold on every system, run under 10.6 and 10.15.7.
class TilingSecurityInfoOnBothSystems : public TilingSecurityInfo, public ::testing::WithParamInterface<const char*> {
protected:
    // The base constructor has already run and cleared the cache, so it has to be cleared again
    // once the parameter's version is in place.
    TilingSecurityInfoOnBothSystems()
    {
        root_.setOSVersion(GetParam());
        kernova::resetOSVersionCache();
    }
};

// The two versions lie on either side of 10.7, where the storage form changes. The tests run with
// both must give the same results.
INSTANTIATE_TEST_SUITE_P(Systems, TilingSecurityInfoOnBothSystems, ::testing::Values("10.6.8", "10.15.7"));

TEST_P(TilingSecurityInfoOnBothSystems, DefaultMarksAreMadeOnlyOnceSetUpIsComplete)
{
    PDETilingSecurityInfo info(kModel, nullptr, nullptr);
    EXPECT_EQ(info.getStatus(), 0);
    info.setCurrentTarget("StampMark");
    info.setJobName("Report");
    info.setDensity(1, 5, 3);
    info.setMarkSize(12, 200);
    info.setOverseasFlag(false);
    info.setPaperRect({});
    info.set72dpiPageRect(Rect::make(0, 0, 595, 842));
    // The encoding is still missing, so this call makes nothing, and it does not fail either. The
    // same model makes its marks once the encoding is set.
    info.createSecurityInfo(presets({"2"}));
    EXPECT_TRUE(info.getDataAllKeyList().empty());
    info.setEncoding(4);
    // Number 1 is asked for but not made: marks start at 2.
    info.createSecurityInfo(presets({"1", "2", "3"}));
    EXPECT_EQ(info.getDataAllKeyList(), (std::vector<std::string>{"2", "3"}));
    ASSERT_TRUE(info.setCurrentMarkNo("3"));
    // A failed choice, whether of an unknown number or of none, leaves the current mark as it was.
    // The getters below therefore still read mark 3.
    EXPECT_FALSE(info.setCurrentMarkNo("1"));
    EXPECT_FALSE(info.setCurrentMarkNo(std::nullopt));
    EXPECT_EQ(info.getCurrentMarkNo(), "3");
    EXPECT_EQ(info.getCurrentStampmarkforMarkName(), "Mark 3");
    EXPECT_EQ(info.getCurrentStampmarkforDensity(), "3");
    EXPECT_EQ(info.getCurrentStampmarkforColor(), "6");
    EXPECT_EQ(info.getCurrentStampmarkforStyleSquare(), "1");
    EXPECT_EQ(info.getCurrentStampmarkforTilingType(), "0");
    EXPECT_EQ(info.getCurrentStampmarkforPosition(), std::nullopt);
    // A second range for the target is not taken.
    info.setDensity(2, 9, 4);
    EXPECT_EQ(info.getCurrentStampmakforMaxDensity(), "5");
}

TEST_P(TilingSecurityInfoOnBothSystems, UserMarksTakeTheFirstFreeNumberAndName)
{
    auto info = made("TintBlock", {"2", "3"});
    EXPECT_EQ(info->getNextTilingSecurityNo(), "31");
    // The first "Copy" is free and stays as it is. The second becomes "Copy1", and a third would
    // be "Copy2".
    EXPECT_EQ(addUserMark(*info, info->getNextTilingSecurityName("Copy")), "31");
    EXPECT_EQ(addUserMark(*info, info->getNextTilingSecurityName("Copy")), "32");
    EXPECT_EQ(info->getNextTilingSecurityNo(), "33");
    EXPECT_EQ(info->getNextTilingSecurityName("Copy"), "Copy2");
    EXPECT_EQ(info->getMarkNoFromMarkName("Copy1"), "32");
    EXPECT_EQ(info->getDataUserKeyList(), (std::vector<std::string>{"31", "32"}));
    // Together with 31 and 32 this fills all the user numbers up to 62. With none left, the next
    // number is an empty text.
    for (int i = 33; i <= 62; ++i) {
        addUserMark(*info, "m" + std::to_string(i));
    }
    EXPECT_EQ(info->getNextTilingSecurityNo(), "");
    ASSERT_TRUE(info->setCurrentMarkNo("40"));
    // Deleting leaves a gap at 40, and the search for a free number starts from the bottom, so the
    // gap is used again.
    info->deleteCurrentTilingSecurityInfo();
    EXPECT_EQ(info->getNextTilingSecurityNo(), "40");
    // The user mark's string is its name.
    ASSERT_TRUE(info->setCurrentMarkNo("31"));
    EXPECT_EQ(info->getCurrentStampmarkforUserStampText(0), "Copy");
}

TEST_P(TilingSecurityInfoOnBothSystems, AlphaFollowsTheDensityRange)
{
    auto info = made("StampMark", {"2"});
    ASSERT_TRUE(info->setCurrentMarkNo("2"));
    // Between the ends of the range, alpha is the density divided by the maximum: 3 / 5 = 0.6. The
    // minimum is pinned to 0.1, where the division would give 0.2, and the maximum gives 1.0.
    // Densities outside the range, such as 0 and 9, are held to these ends.
    const struct {
        const char* density;
        float alpha;
    } cases[] = {{"1", 0.1F}, {"5", 1.0F}, {"3", 0.6F}, {"0", 0.1F}, {"9", 1.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        info->setCurrentStampmarkforDensity(c.density);
        EXPECT_FLOAT_EQ(info->getCurrentTilingSecurityInfo()->alpha, c.alpha);
        EXPECT_EQ(info->getCurrentTilingSecurityInfo()->densityMax, 5);
    }
    // A target without a range reads its maximum as 6.
    PDETilingSecurityInfo bare(kModel, nullptr, nullptr);
    bare.setCurrentTarget("TintBlock");
    bare.setJobName("Report");
    bare.setDensity(0, 0, 3);
    EXPECT_EQ(bare.getCurrentStampmarkforAlpha(), "0");
    EXPECT_EQ(PDETilingSecurityInfo::getTrustMarkTileRect(2), Rect::make(0, 0, 3072, 3072));
    // Tile sizes 0 and 4 give an empty rectangle, so a caller has to be ready for one.
    EXPECT_EQ(PDETilingSecurityInfo::getTrustMarkTileRect(0), Rect{});
    EXPECT_EQ(PDETilingSecurityInfo::getTrustMarkTileRect(4), Rect{});
}

TEST_P(TilingSecurityInfoOnBothSystems, AlphaWithoutAMaximumCountsTheMaximumAsSix)
{
    PDETilingSecurityInfo info(kModel, nullptr, nullptr);
    info.setCurrentTarget("TintBlock");
    info.setJobName("Report");
    // A maximum of 0 would otherwise be a division by zero. Counted as 6, it gives 3 / 6 = 0.5 for
    // density 3.
    info.setDensity(1, 0, 3);
    info.setMarkSize(1, 2);
    info.setOverseasFlag(false);
    info.setPaperRect({});
    info.set72dpiPageRect({});
    info.setEncoding(4);
    info.createSecurityInfo(presets({"2"}));
    ASSERT_TRUE(info.setCurrentMarkNo("2"));
    info.setCurrentStampmarkforDensity("3");
    EXPECT_FLOAT_EQ(info.getCurrentTilingSecurityInfo()->alpha, 0.5F);
}

TEST_P(TilingSecurityInfoOnBothSystems, OnlyAnotherWholePaperSizeResetsTheFrames)
{
    auto info = made("StampMark", {"2"});
    ASSERT_TRUE(info->setCurrentMarkNo("2"));
    const Rect frame = Rect::make(5, 6, 7, 8);
    info->setCurrentStampmarkforFrameRect(frame);
    // Set-up left the paper empty, so this first real size is not a change from another paper and
    // the frame stays.
    info->setPaperRect(Rect::make(0, 0, 300, 400));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), frame);
    // Sizes are compared as whole numbers, so 300.4 is still 300. The change to 320 is a different
    // paper, and the frame set for the old one is dropped.
    info->setPaperRect(Rect::make(0, 0, 300.4, 400));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), frame);
    info->setPaperRect(Rect::make(0, 0, 320, 400));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect{});
    // Sizes past 16 bits saturate instead of wrapping onto another size.
    info->setCurrentStampmarkforFrameRect(frame);
    // The change from 320 to 70000 resets the frame, so it is set again before the real check.
    // Both 70000 and 1e12 end at the same 16-bit limit and count as one size. Wrapped, 70000 would
    // turn into 4464.
    info->setPaperRect(Rect::make(0, 0, 70000, 400));
    info->setCurrentStampmarkforFrameRect(frame);
    info->setPaperRect(Rect::make(0, 0, 1e12, 400));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), frame);

    // The frame relative to the paper centre.
    info->setPaperRect(Rect::make(10, 20, 100, 200));
    ASSERT_TRUE(info->setCurrentStampmarkforPaperCenterFrameRect(Rect::make(0, 0, 20, 10)));
    EXPECT_EQ(info->getCurrentStampmarkforFrameRect(), Rect::make(50, 115, 20, 10));
    EXPECT_EQ(info->getCurrentStampmarkforPaperCenterFrameRect(), Rect::make(0, 0, 20, 10));
}

TEST_P(TilingSecurityInfoOnBothSystems, TemplatesGiveTheJobAndTheMarksNames)
{
    PDETilingSecurityInfo info(kModel, nullptr, nullptr);
    setUp(info, "TintBlock");
    info.createSecurityInfo(presets({"2", "26"}));
    ASSERT_TRUE(info.setCurrentMarkNo("26"));
    // A preset without strings gets its template text as its string.
    const _TilingSecurityInfo* r = info.getCurrentTilingSecurityInfo();
    ASSERT_EQ(r->stringCount, 1);
    EXPECT_STREQ(r->stringList->drawString, "Report");
    // A job name of 40 characters is cut to 32. The empty name after it is ignored, so the text
    // stays that of the last usable name.
    info.setJobName(std::string(40, 'j'));
    EXPECT_EQ(info.getCurrentStampmarkforTextStamp(0), std::string(32, 'j'));
    info.setJobName("");
    EXPECT_EQ(info.getCurrentStampmarkforTextStamp(0), std::string(32, 'j'));
    ASSERT_TRUE(info.setCurrentMarkNo("2"));
    // The template of mark 2 gives the mark's own name, so changing the job name has no effect on
    // it.
    EXPECT_STREQ(info.getCurrentTilingSecurityInfo()->stringList->drawString, "Mark 2");

    PDETilingSecurityInfo unnamed(kModel, nullptr, nullptr);
    unnamed.setCurrentTarget("TintBlock");
    unnamed.setOverseasFlag(false);
    // Without a job name or any marks there is nothing to make a text from, and the result is no
    // value, not an empty text.
    EXPECT_EQ(unnamed.getCurrentStampmarkforTextStamp(0), std::nullopt);
}

TEST_P(TilingSecurityInfoOnBothSystems, AFallbackStringGoesIntoTheMarkAskedFor)
{
    auto info = made("StampMark", {"2", "3"});
    ASSERT_TRUE(info->setCurrentMarkNo("2"));
    // Asking for a string that mark 3 lacks makes one from its template and stores it there, so
    // this getter changes the model. Mark 2 is current meanwhile and must not receive it, which
    // the count of "0" below proves.
    const _SecurityStringInfo* string = info->getSecurityStringInfo("3", 0);
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->drawString, "Mark 3");
    EXPECT_EQ(info->getCurrentStampmarkforstringCount(), "0");
    ASSERT_TRUE(info->setCurrentMarkNo("3"));
    EXPECT_EQ(info->getCurrentStampmarkforstringCount(), "1");
    // A fallback string is made only for a mark that exists. There is no mark 31, so the answer is
    // null.
    EXPECT_EQ(info->getSecurityStringInfo("31", 0), nullptr);
}

TEST_P(TilingSecurityInfoOnBothSystems, LongTemplateTextsAreCutOnACharacterBoundary)
{
    auto info = made("TintBlock", {"2"});
    ASSERT_TRUE(info->setCurrentMarkNo("2"));
    // The name is 262 + 2 = 264 bytes, one too many for either field. The drawn string is cut
    // before the accented letter, while the record's mark name is emptied. The call still
    // succeeds, because the limit applies when the record is filled.
    ASSERT_TRUE(info->setCurrentStampmarkforMarkName(std::string(262, 'a') + "\xC3\xA9"));
    EXPECT_EQ(std::string(info->getCurrentTilingSecurityInfo()->stringList->drawString), std::string(262, 'a'));
    EXPECT_EQ(std::string(info->getCurrentTilingSecurityInfo()->markName), "");
}

TEST_P(TilingSecurityInfoOnBothSystems, RecordsAreDrawnByTheCommonDrawers)
{
    auto info = made("StampMark", {"2"});
    ASSERT_TRUE(info->setCurrentMarkNo("2"));
    info->setCurrentStampmarkforPreviewPaperRect(Rect::make(0, 0, 300, 400));
    info->setCurrentStampmarkforFontName("Helvetica");
    const auto context = platform::gfx::Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(context.get(), info->getCurrentTilingSecurityInfo()), 0);
    info->setCurrentStampmarkforFontName(std::string(300, 'f'));
    EXPECT_EQ(drawTilingStampMark(context.get(), info->getCurrentTilingSecurityInfo()), -20);
}

TEST_F(TilingSecurityInfo, LoadedMarksGoUnderTheirOwnNumbersOnce)
{
    // The number is passed as a Value so that it can be an integer in one mark and text in
    // another.
    const auto mark = [](const Value& number, const char* name) {
        return Value(Dict{{"markNo", number}, {"markName", Value(name)}, {"securityType", Value(int64_t{7})}});
    };
    const std::string foreign = platform::cf::fileURLFromPath("/etc/passwd");
    // The keys are no numbers and do not matter; markNo decides. Entries "a" and "b" both claim
    // 32, one as text, and it is listed once. Number 1 is too low, "d" has no number and "g" is
    // not a dictionary, so these three are left out.
    Value stamps(Dict{
        {"a", mark(Value(int64_t{32}), "thirty-two")},
        {"b", mark(Value("32"), "again")},
        {"c", mark(Value(int64_t{1}), "one")},
        {"d", Value(Dict{{"markName", Value("no number")}})},
        {"e", mark(Value(int64_t{31}), "thirty-one")},
        {"f", mark(Value(int64_t{5}), "five")},
        {"g", Value("not a mark")},
    });
    // The foreign file and the name of 264 bytes do not cost the mark its place. It loads as
    // number 5 with both fields empty.
    stamps.asDict()->at("f").set("imageFileName", Value(foreign));
    stamps.asDict()->at("f").set("markName", Value(std::string(264, 'n')));
    const Value trusts(Dict{{"2", mark(Value(int64_t{2}), "two")}});
    PDETilingSecurityInfo info(kModel, &stamps, &trusts);
    EXPECT_EQ(info.getStatus(), 1);
    info.setCurrentTarget("StampMark");
    // Loaded marks are listed in text order, neither in the order stored nor by value: "31" and
    // "32" come before "5".
    EXPECT_EQ(info.getDataAllKeyList(), (std::vector<std::string>{"31", "32", "5"}));
    EXPECT_EQ(info.getDataUserKeyList(), (std::vector<std::string>{"31", "32"}));
    ASSERT_TRUE(info.setCurrentMarkNo("5"));
    EXPECT_EQ(info.getCurrentStampmarkforFileName(), "");
    EXPECT_EQ(info.getCurrentStampmarkforMarkName(), "");
    // Marks made after loading follow the loaded ones.
    setUp(info, "StampMark");
    // 31 and 32 are taken by loaded marks, so the new mark gets 33. Numbering has to take loaded
    // marks into account, or it would overwrite one.
    addUserMark(info, "new");
    EXPECT_EQ(info.getDataUserKeyList(), (std::vector<std::string>{"31", "32", "33"}));
    // Only the ticket information of both targets counts as loaded.
    PDETilingSecurityInfo half(kModel, &stamps, nullptr);
    EXPECT_EQ(half.getStatus(), 0);
}

// Python's plistlib reads a mark file: one line per mark and key.
constexpr const char* kMarkDump = R"PY(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    marks = plistlib.load(f)[sys.argv[2]]
for number in sorted(marks):
    for key in sorted(marks[number]):
        print(number, key, marks[number][key])
)PY";

TEST_F(TilingSecurityInfo, BelowTenSevenEachTargetLivesInItsOwnFile)
{
    // The version must be switched before a model is constructed, since the constructor already
    // looks for the mark files.
    emulate106();
    {
        // The inner block ends this model's life before the reload below, so what is read back can
        // have come only from the files.
        PDETilingSecurityInfo info(kModel, nullptr, nullptr);
        EXPECT_EQ(info.getStatus(), 0);
        setUp(info, "TintBlock");
        info.createSecurityInfo(presets({"2", "3"}));
        addUserMark(info, "Copy");
        info.setCurrentTarget("TintBlock");
        // In this storage form the marks go to a file and nothing is returned.
        EXPECT_EQ(info.saveSecurityInfo(), std::nullopt);
        // Trust marks alone do not count as loaded.
        PDETilingSecurityInfo trustOnly(kModel, nullptr, nullptr);
        EXPECT_EQ(trustOnly.getStatus(), 0);
        setUp(info, "StampMark");
        info.createSecurityInfo(presets({"2"}));
        info.saveSecurityInfo();
    }
    // Another property list reader checks the file, so an error shared by the model's own writer
    // and reader would not go unnoticed. The path also pins where the file has to be.
    const std::string trustFile = root_.path("/Users/tester/Library/Preferences/VORNALaser/TrustInfo.plist").string();
    const test_support::CommandResult dump = test_support::runCommand({"python3", "-c", kMarkDump, trustFile, kModel});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.out.find("31 markName Copy\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("3 tileSize 2\n"), std::string::npos) << dump.out;
    // The user mark's string was made from its name. It has no selected text of its own, so
    // selectTextNo is written as its textNo, 31.
    EXPECT_NE(dump.out.find("31 securityStringInfoList [{'drawString': 'Copy', 'selectTextNo': 31, 'textNo': 31}]\n"),
              std::string::npos)
        << dump.out;

    // No dictionaries are passed, and both files now exist, so the status becomes 1. Each target
    // finds its own marks: the user mark 31 is absent from the stamp marks.
    PDETilingSecurityInfo reloaded(kModel, nullptr, nullptr);
    EXPECT_EQ(reloaded.getStatus(), 1);
    reloaded.setCurrentTarget("TintBlock");
    EXPECT_EQ(reloaded.getDataAllKeyList(), (std::vector<std::string>{"2", "3", "31"}));
    reloaded.setCurrentTarget("StampMark");
    EXPECT_EQ(reloaded.getDataAllKeyList(), (std::vector<std::string>{"2"}));
}

TEST_F(TilingSecurityInfo, FromTenSevenATargetSavesAsItsDictionary)
{
    auto info = made("StampMark", {"2", "5"});
    addUserMark(*info, "Mine");
    const std::optional<Value> stamps = info->saveSecurityInfo();
    ASSERT_TRUE(stamps.has_value());
    // One model serves both targets in turn, and each needs its own set-up before marks can be
    // made for it. The stamp marks saved above are already a separate value.
    setUp(*info, "TintBlock");
    info->createSecurityInfo(presets({"2"}));
    const std::optional<Value> trusts = info->saveSecurityInfo();
    PDETilingSecurityInfo reloaded(kModel, &*stamps, &*trusts);
    EXPECT_EQ(reloaded.getStatus(), 1);
    reloaded.setCurrentTarget("StampMark");
    // Saving again without a change has to give an equal dictionary. This covers every stored
    // field at once, so a field that is written but not read back would show here.
    EXPECT_EQ(reloaded.saveSecurityInfo(), stamps);
    reloaded.setCurrentTarget("TintBlock");
    EXPECT_EQ(reloaded.saveSecurityInfo(), trusts);
}

}  // namespace
