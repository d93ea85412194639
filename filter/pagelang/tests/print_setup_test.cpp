// The job set-up block, the page commands and the manual-duplex pass as the
// printer receives them.

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace pagelang_test {
namespace {

using Lines = std::vector<std::string>;

// Each test puts values into the settings through user(), into the printer model through remodel()
// and into the job through job(), calls one or more commands on writer_, and compares the decoded
// result from lines(). lines() hands out what was written since it was last called, so successive
// checks in one test see just their own commands. has() looks for a whole line, which lets a test
// name the commands that matter without fixing the rest of a long block. The closing test sends
// random settings through the same calls.
bool has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PrintSetup : public SetupTest {
protected:
    // Runs the set-up with the second argument 0, which the head test sets to 1, and with no data
    // and an empty rectangle, then takes the commands.
    Lines prepare(int colour = 0)
    {
        writer_.preparePrintSub(colour, 0, nullptr, 0, CGRect{});
        return lines();
    }
};

TEST_F(PrintSetup, MonoPageLanguageJobBeginsWithTheWholeSetUpBlock)
{
    user().printCommon.paperType = 1;
    user().printCommon.printModeMono = 1;
    // The full list is compared, so order and repeats count too: tsE 2 is expected twice. In the
    // two commands with a binary block the first number is the count of its bytes, 2 for {1, 1}
    // and 8 for the longer one.
    EXPECT_EQ(prepare(), (Lines{"rhE",           "mmE 1",
                                "poE 0",         "muE 0;0.12",
                                "alfP 0",        "affP 0",
                                "ptE 0",         "coO 1",
                                "quO 1",         "cfmO 1",
                                "drE 0;600;600", "drE 2;600;600",
                                "drE 9;600;600", "boP 0",
                                "abP 0",         "tsE 2",
                                "owE 1",         "loE 120;120",
                                "X 0",           "Y 0",
                                "sdE 0",         "csE 1",
                                "tsE 2",         "bct{I 2;10" + block({1, 1}),
                                "htmE 1;45;106", "ccr{E 8;1" + block({0, 0, 40, 40, 60, 60, 100, 100}),
                                "bcI 1"}));
    EXPECT_EQ(job().getMonoFormat(), 10);
}

TEST_F(PrintSetup, ResetFlagAndRenderingLibraryModeChangeTheHead)
{
    job().printParams().setCurrentPrintMode(2);
    writer_.preparePrintSub(0, 1, nullptr, 0, CGRect{});
    const Lines written = lines();
    // Fatal, because the next line reads written[0] and must not do so on an empty list.
    ASSERT_GE(written.size(), 2u);
    // A plain job begins with rhE and mmE 1. With the second argument 1 and print mode 2 it begins
    // here, and the drE and bcI lines checked below are left out.
    EXPECT_EQ(written[0], "mmE 2;0");
    EXPECT_FALSE(has(written, "drE 0;600;600"));
    EXPECT_FALSE(has(written, "bcI 1"));
}

TEST_F(PrintSetup, CopiesStackerAndDuplexSetUp)
{
    // A row may leave model or settings null when it needs no change. Lines in present must occur
    // somewhere in the block and lines in absent nowhere.
    struct Case {
        const char* name;
        std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)> model;
        std::function<void(_VP4Param&)> settings;
        Lines present;
        Lines absent;
    };
    const Case cases[] = {
        {"copies stored by the printer",
         nullptr,
         [](_VP4Param& u) {
             // With store set, the 3 copies go into quO and coO stays at 1. Without it, in the
             // next row, the two change places.
             u.print.copies = 3;
             u.printCommon.store = 1;
         },
         {"coO 1", "quO 3"},
         {"coO 3"}},
        {"copies not stored", nullptr, [](_VP4Param& u) { u.print.copies = 3; }, {"coO 3", "quO 1"}, {"quO 3"}},
        {"stacker 6",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mStackerCmdSupport = 1; },
         [](_VP4Param& u) { u.printCommon.stacker = 6; },
         {"ouE 5"},
         {}},
        {"stacker 8",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mStackerCmdSupport = 1; },
         [](_VP4Param& u) { u.printCommon.stacker = 8; },
         {"ouE 1"},
         {}},
        {"mailbox",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mStackerCmdSupport = 1; },
         [](_VP4Param& u) {
             // For stacker 3 the bin number is added as a second parameter, giving ouE 3;7, while
             // 6 and 8 give a single number.
             u.printCommon.stacker = 3;
             u.printCommon.mailBinNo = 7;
         },
         {"ouE 3;7"},
         {}},
        {"no duplex adjustment, one-sided",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mDuplexAdjustmentUnsupport = 1; },
         nullptr,
         {"dpsE 2"},
         {"sdE 0", "sdE 1"}},
        {"binding position 2",
         nullptr,
         [](_VP4Param& u) {
             // Binding widths are in millimetres: 10 mm at 600 dpi is 236.2 dots, cut to 236, and
             // 20 mm is 472. At binding position 2 the front offset is negative and the back one
             // positive.
             u.printCommon.bothside = 1;
             u.printSetting.bothSideBind = 2;
             u.printSetting.bindingFThread = 10;
             u.printSetting.bindingBThread = 20;
         },
         {"sdE 1", "dpsE 2", "fsoO 3;-236;0", "bsoO 3;472;0"},
         {}},
        {"landscape 2-up binding 0",
         nullptr,
         [](_VP4Param& u) {
             u.printCommon.bothside = 1;
             u.pageSetup.orientation = 1;
             u.layout.layoutPage = 2;
         },
         {"bdE 1"},
         {}},
        {"orientation 3",
         nullptr,
         [](_VP4Param& u) {
             // Orientation 3 gives bdE with no parameter at all. As has() compares whole lines,
             // bdE does not count as a match for bdE 0 or bdE 1.
             u.printCommon.bothside = 1;
             u.pageSetup.orientation = 3;
         },
         {"bdE"},
         {"bdE 0", "bdE 1"}},
        {"auto discrimination with mono priority",
         nullptr,
         [](_VP4Param& u) {
             u.printSetting.autoDiscrim = 1;
             u.printSetting.monoPriority = 1;
         },
         {"pcsmO 1"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the settings. The rows rely on starting from defaults: copies not
        // stored expects coO 3 although the row before it had set store.
        remodel(c.model);
        if (c.settings) {
            c.settings(user());
        }
        const Lines written = prepare();
        for (const std::string& line : c.present) {
            EXPECT_TRUE(has(written, line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(has(written, line)) << line;
        }
    }
}

TEST_F(PrintSetup, PaperTypeFollowsTheModelsPaperTypeMode)
{
    // mode, colour and thick describe the model, type is the user's choice, and together they
    // decide the number after ptE.
    struct Case {
        uint8_t mode;
        uint8_t colour;
        uint8_t thick;
        int16_t type;
        const char* expected;
    };
    // The same kind of paper setting maps differently by model. In mode 0 without colour, type 0
    // gives -1, type 12 gives 0 and type 26 gives 10, so -1 and 0 are separate results and no
    // fixed offset links the two numbers.
    for (const Case& c :
         {Case{0, 0, 0, 0, "ptE -1"}, Case{0, 0, 0, 12, "ptE 0"}, Case{0, 0, 0, 26, "ptE 10"},
          Case{0, 1, 0, 17, "ptE 0"}, Case{0, 1, 1, 21, "ptE 1"}, Case{0, 1, 1, 30, "ptE 0"}, Case{0, 1, 1, 5, "ptE 4"},
          Case{1, 0, 0, 41, "ptE 18"}, Case{1, 1, 0, 46, "ptE 7"}, Case{1, 1, 0, 9, "ptE 8"}}) {
        // The casts make the bytes print as numbers; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.colour) << " " << c.type);
        remodel([c](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
            n.mPaperTypeMode = c.mode;
            e.mColorPrinter = c.colour;
            e.mThicknessSupport = c.thick;
        });
        user().printCommon.paperType = c.type;
        writer_.setPaperTypeCommand();
        EXPECT_EQ(lines(), Lines{c.expected});
    }
}

TEST_F(PrintSetup, EndPageWritesDuplexSidesAndContinuousManualFeedEnd)
{
    user().printCommon.bothside = 1;
    // In this test the return value is 1 when something was written and 0 when nothing was. Page
    // count 2 gives both dpsE commands, count 3 just dpsE 2, and with the second argument 0
    // neither appears.
    EXPECT_EQ(writer_.endPageCommand(2, 1), 1);
    EXPECT_EQ(lines(), (Lines{"dpsE 1", "dpsE 2"}));
    EXPECT_EQ(writer_.endPageCommand(3, 1), 1);
    EXPECT_EQ(lines(), (Lines{"dpsE 2"}));
    EXPECT_EQ(writer_.endPageCommand(3, 0), 0);
    EXPECT_EQ(lines(), Lines{});

    // With bindingFirstFace set the counts behave the other way round: 1 now writes dpsE 1, and 2
    // writes nothing.
    user().printSetting.bindingFirstFace = 1;
    EXPECT_EQ(writer_.endPageCommand(1, 1), 1);
    EXPECT_EQ(lines(), (Lines{"dpsE 1"}));
    EXPECT_EQ(writer_.endPageCommand(2, 1), 0);
    EXPECT_EQ(lines(), Lines{});

    remodel([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mManualFeedSupport = 1; });
    user().printCommon.mfeed = 1;
    user().printCommon.mfeedCnt = 1;
    // The manual feed command does not depend on the second argument, which is 0 here, yet mfO 0
    // is written and 1 returned.
    EXPECT_EQ(writer_.endPageCommand(1, 0), 1);
    EXPECT_EQ(lines(), (Lines{"mfO 0"}));
}

TEST_F(PrintSetup, FeedEdgeAndColourSpaceByPrintMode)
{
    // The first argument comes out inverted: 0 gives feE 1, and 1 gives feE 0 below. Width and
    // height go unchanged into caE.
    writer_.setFeedEdgeCommand(0, 4960, 7015);
    EXPECT_EQ(lines(), (Lines{"feE 1", "loE 120;120", "cmE 3", "caE 0;0;4960;7015;0"}));
    job().printParams().setCurrentPrintMode(2);
    // In print mode 2 the loE and caE commands are left out and cmE changes from 3 to 2.
    writer_.setFeedEdgeCommand(1, 4960, 7015);
    EXPECT_EQ(lines(), (Lines{"feE 0", "cmE 2"}));

    // Nothing is written until autoDiscrim is set. After that colorMode decides together with the
    // argument: colour with 1 gives pcsO 2, and colour with 0 gives pcsO 1;1.
    writer_.printColorSpase(1);
    EXPECT_EQ(lines(), Lines{});
    user().printSetting.autoDiscrim = 1;
    writer_.printColorSpase(1);
    EXPECT_EQ(lines(), Lines{"pcsO 1;0"});
    user().printCommon.colorMode = 1;
    writer_.printColorSpase(1);
    writer_.printColorSpase(0);
    EXPECT_EQ(lines(), (Lines{"pcsO 2", "pcsO 1;1"}));
}

TEST_F(PrintSetup, RotationOfSideTransportLandscapeAndTurn)
{
    struct Case {
        bool side;
        bool landscape;
        bool turned;
        int expected;
    };
    // The three flags add up modulo 360: landscape counts 90, side transport 270 and the turn 180.
    // All three together make 540, which is 180; side transport with the turn makes 450, which is
    // 90.
    for (const Case& c : {Case{false, true, false, 90}, Case{false, true, true, 270}, Case{true, false, false, 270},
                          Case{true, false, true, 90}, Case{false, false, false, 0}, Case{true, true, true, 180}}) {
        SCOPED_TRACE(testing::Message() << c.side << c.landscape << c.turned);
        job().setSideTransport(c.side);
        job().setIsLandScape(c.landscape);
        job().setIsPDErotate180(c.turned);
        EXPECT_EQ(writer_.getRotate(1), c.expected);
        EXPECT_EQ(writer_.checkReversePrint(), 0);
    }
    // A manual-duplex job whose back side is reversed turns a further 180.
    job().setManualDuplexPages(4);
    // The last row of the loop left the three flags set, so they are cleared to show the
    // manual-duplex turn alone.
    job().setSideTransport(0);
    job().setIsLandScape(0);
    job().setIsPDErotate180(0);
    EXPECT_EQ(writer_.checkReversePrint(), 1);
    EXPECT_EQ(writer_.getRotate(1), 180);
    // The further 180 applies for the argument 1 and not for 0.
    EXPECT_EQ(writer_.getRotate(0), 0);
}

TEST_F(PrintSetup, DuplexBindWidthIsLimitedToTheModelsRangeAndTo16Bits)
{
    // Builds a model change that holds its limits by value, so it stays valid after this call has
    // returned.
    const auto range = [](int32_t low, int32_t high) {
        return [low, high](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mOffsetMin = low;
            e.mOffsetMax = high;
        };
    };
    remodel(range(-50, 50));
    // topOffset and leftOffset count tenths of a millimetre, the binding whole ones. 30 is 3 mm,
    // or 70.9 dots cut to 70; 20 and the binding of 4 make 6 mm, or 141.7 dots cut to 141.
    user().printSetting.topOffset = 30;
    user().printSetting.leftOffset = 20;
    user().printSetting.bindingFThread = 4;
    long first = 0, second = 0;
    writer_.getDuplexBindWidth(&first, &second, 0);
    EXPECT_EQ(first, 70);    // 3 mm
    EXPECT_EQ(second, 141);  // 2 + 4 mm

    // 3000 mm either way is first brought to the model's 50 mm and then converted: 50 * 600 / 25.4
    // is 1181.1. The binding of 4 mm is still in the second sum but cannot lift it above the lower
    // limit.
    user().printSetting.topOffset = 30000;
    user().printSetting.leftOffset = -30000;
    writer_.getDuplexBindWidth(&first, &second, 0);
    EXPECT_EQ(first, 1181);  // 50 mm
    EXPECT_EQ(second, -1181);

    // 1500 mm is 35433 dots: the largest 16-bit value, not a wrapped one.
    remodel(range(-2000, 2000));
    user().printSetting.topOffset = 15000;
    writer_.getDuplexBindWidth(&first, &second, 0);
    EXPECT_EQ(first, 32767);

    // panelPriority overrides the stored offset: topOffset is still 15000, yet the width is 0.
    user().printSetting.panelPriority = 1;
    writer_.getDuplexBindWidth(&first, &second, 0);
    EXPECT_EQ(first, 0);
}

TEST_F(PrintSetup, ManualDuplexPassWritesOrientationAndFrontOffsets)
{
    // A job without manual-duplex pages gets no commands. The return value is 0 here and also
    // below where commands are written, so unlike that of endPageCommand() it does not tell the
    // two apart.
    EXPECT_EQ(writer_.manualDuplexPassCommand(0), 0);
    EXPECT_EQ(lines(), Lines{});
    // The range has to admit the 10 mm binding set below, or the offset would be cut to the limit
    // and not come out as 236 dots.
    remodel([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        e.mOffsetMin = -50;
        e.mOffsetMax = 50;
    });
    job().setManualDuplexPages(2);
    job().printParams().setCurrentPrintMode(4);
    user().printSetting.bindingFThread = 10;
    EXPECT_EQ(writer_.manualDuplexPassCommand(0), 0);
    EXPECT_EQ(lines(), (Lines{"poE 0", "fsoO 3;236;0", "lbdI 0"}));
    // With the argument 1 the same job writes nothing: the orientation and front offsets belong to
    // argument 0.
    EXPECT_EQ(writer_.manualDuplexPassCommand(1), 0);
    EXPECT_EQ(lines(), Lines{});
}

}  // namespace
}  // namespace pagelang_test

namespace pagelang_test {
namespace {

// Settings and model values from a fixed seed, extremes included: every
// set-up command decodes and nothing is written outside its buffers.
TEST_F(PrintSetup, RandomSettingsAlwaysGiveDecodableCommands)
{
    // A fixed seed, so a failing round comes back on the next run and can be found by the model
    // and job numbers in the trace.
    std::mt19937 random(32);
    const auto pick = [&random](std::initializer_list<int> values) {
        // The list must not be empty, since size() - 1 would then wrap round to a huge index.
        std::uniform_int_distribution<size_t> index(0, values.size() - 1);
        return *(values.begin() + index(random));
    };
    const auto any16 = [&random] {
        // Drawn as int and narrowed afterwards; the bounds are exactly those of int16_t, so no
        // value changes in the cast.
        return static_cast<int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random));
    };
    for (int model = 0; model < 12; ++model) {
        const int offsetLimit = pick({0, 50, 2000, 32767});
        // Drawn once, outside the function, so the model gets the same flags however often the
        // function runs. Bits 0 to 16 are used, two each for the manual-duplex and LUT modes.
        const auto flags = random();
        remodel([&, flags, offsetLimit](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
            e.mColorPrinter = flags & 1;
            e.mClassicColorPrinter = (flags >> 1) & 1;
            e.mStackerCmdSupport = (flags >> 2) & 1;
            e.mDuplexAdjustmentUnsupport = (flags >> 3) & 1;
            e.mManualDuplexMode = static_cast<int16_t>((flags >> 4) & 3);
            e.mCMXReverseSupport = (flags >> 6) & 1;
            e.mAlphaBlendSupport = (flags >> 7) & 1;
            e.mDumbModeUsesKLXPAGE = (flags >> 8) & 1;
            e.mManualFeedSupport = (flags >> 9) & 1;
            e.misOverseas = (flags >> 10) & 1;
            e.mBrightnessConversionSupport = (flags >> 11) & 1;
            e.mLUTOutRateSupportMode = static_cast<int16_t>((flags >> 12) & 3);
            e.mSuperFineSupport = (flags >> 14) & 1;
            // The limits are symmetric: 0 forces offsets to nothing, and 32767 mm is far more dots
            // than 16 bits can hold.
            e.mOffsetMax = offsetLimit;
            e.mOffsetMin = -offsetLimit;
            n.mS04Printer = (flags >> 15) & 1;
            n.mPaperTypeMode = (flags >> 16) & 1;
        });
        for (int job = 0; job < 12; ++job) {
            SCOPED_TRACE(testing::Message() << model << "/" << job);
            // Taken after remodel() for this model. Settings are not reset between the 12 jobs,
            // but each one listed here is drawn afresh.
            _VP4Param& u = user();
            u.print.copies = any16();
            u.pageSetup.orientation = static_cast<int16_t>(pick({0, 1, 2, 3, -1}));
            u.printCommon.colorMode = static_cast<uint8_t>(pick({0, 1}));
            u.printCommon.paperType = any16();
            u.printCommon.printModeMono = static_cast<int16_t>(pick({0, 1, 2, 3, 9}));
            u.printCommon.stacker = static_cast<int16_t>(pick({0, 2, 3, 4, 5, 8}));
            u.printCommon.mailBinNo = any16();
            u.printCommon.bothside = static_cast<uint8_t>(pick({0, 1}));
            u.printCommon.store = static_cast<uint8_t>(pick({0, 1}));
            u.printCommon.mfeed = static_cast<uint8_t>(pick({0, 1}));
            u.printCommon.mfeedCnt = static_cast<uint8_t>(pick({0, 1}));
            u.printSetting.halftone = static_cast<int16_t>(pick({0, 1, 2, 3, 4, 5, 7, 99}));
            u.printSetting.bothSideBind = static_cast<int16_t>(pick({0, 1, 2, 3}));
            u.printSetting.bindingFThread = any16();
            u.printSetting.bindingBThread = any16();
            u.printSetting.topOffset = any16();
            u.printSetting.leftOffset = any16();
            u.printSetting.backTopOffset = any16();
            u.printSetting.backLeftOffset = any16();
            u.printSetting.autoDiscrim = static_cast<uint8_t>(pick({0, 1}));
            u.colorCorrection.colorCorrectionType = static_cast<int8_t>(pick({0, 1, 2}));
            u.colorCorrection.method = static_cast<int16_t>(pick({1, 2, 3, 4, 5, 6}));
            u.colorCorrection.brightness = any16();
            u.colorCorrection.gammaRevision = static_cast<int16_t>(pick({1, 2, 3}));
            u.halftoneParam.HTImageAdjust = static_cast<int16_t>(pick({0, 1, 2, 3, 4}));
            u.halftoneParam.HTBrightnessAdjust = static_cast<int16_t>(pick({0, 1, 2, 4, 5, 6}));
            job_->printParams().setCurrentPrintMode(static_cast<int16_t>(pick({2, 3, 4})));
            job_->setManualDuplexPages(static_cast<int16_t>(pick({0, 3})));
            job_->setSideTransport(pick({0, 1}));
            job_->setIsLandScape(pick({0, 1}));
            // The colour argument is the value just stored in colorMode, so setting and argument
            // agree.
            writer_.preparePrintSub(u.printCommon.colorMode, static_cast<short>(pick({0, 1})), nullptr, 0, CGRect{});
            // Width and height may come out negative or zero; the command still has to decode.
            writer_.setFeedEdgeCommand(pick({0, 1}), any16(), any16());
            writer_.printColorSpase(pick({0, 1}));
            writer_.endPageCommand(any16(), 1);
            writer_.manualDuplexPassCommand(0);
            // One call collects the output of the five commands above, so the next job starts with
            // none left over.
            EXPECT_FALSE(lines().empty());
        }
    }
}

}  // namespace
}  // namespace pagelang_test
