// Gfx: the operator table, operand checks, the stops for cancel and the
// pre-scan, the reports to the pre-scan, the save-depth cap, soft-mask
// groups and the page's start and end.

#include "filter/interp/gfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content_stream.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pdf/dict.h"
#include "interp_harness.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"

namespace {

int countOf(const InterpRun& run, const std::string& op)
{
    int n = 0;
    for (const std::string& l : run.lines) {
        n += l == op || l.rfind(op + " ", 0) == 0;
    }
    return n;
}

TEST(GfxOperators, TheTableHoldsEveryOperatorOnceInByteOrder)
{
    const GfxOperator* tab = Gfx::getOpTable();
    for (int i = 0; i < Gfx::numOps; ++i) {
        SCOPED_TRACE(tab[i].name);
        if (i > 0) {
            EXPECT_LT(std::strcmp(tab[i - 1].name, tab[i].name), 0);
        }
        EXPECT_EQ(Gfx::findOp(tab[i].name), &tab[i]);
        EXPECT_NE(tab[i].func, nullptr);
        const int used = tab[i].numArgs < 0 ? -tab[i].numArgs : tab[i].numArgs;
        if (used == 0) {
            EXPECT_EQ(tab[i].tchk[0], tchkNone);
        }
        for (int k = used == 0 ? 1 : used; k < maxArgs; ++k) {
            EXPECT_EQ(tab[i].tchk[k], tchkBool);
        }
    }
    for (const char* unknown : {"", "A", "BB", "xyz", "Tjx", "\x7f", "zz"}) {
        EXPECT_EQ(Gfx::findOp(unknown), nullptr) << unknown;
    }
}

TEST(GfxOperators, OperandChecksAcceptTheirKindsOnly)
{
    Object b, i, r, inf, s, n, a, d;
    b.initBool(1);
    i.initInt(3);
    r.initReal(2.5);
    inf.initReal(1e308 * 10);
    s.initString(new GString("x"));
    n.initName("N");
    a.initArray();
    d.initDict();
    struct Row {
        TchkType type;
        std::vector<Object*> accepted;
    };
    const std::vector<Object*> all = {&b, &i, &r, &inf, &s, &n, &a, &d};
    const std::vector<Row> rows = {
        {tchkBool, {&b}},  {tchkInt, {&i}},       {tchkNum, {&i, &r}},     {tchkString, {&s}}, {tchkName, {&n}},
        {tchkArray, {&a}}, {tchkProps, {&n, &d}}, {tchkSCN, {&i, &r, &n}}, {tchkNone, {}},
    };
    for (const Row& row : rows) {
        for (Object* o : all) {
            SCOPED_TRACE(std::to_string(row.type) + " " + o->getTypeName());
            const bool want = std::find(row.accepted.begin(), row.accepted.end(), o) != row.accepted.end();
            EXPECT_EQ(Gfx::checkArg(o, row.type) != 0, want);
        }
    }
    for (Object* o : all) {
        o->free();
    }
}

// A device that cancels the job at its first fill.
class CancellingDev : public test_support::RecordingOutputDev {
public:
    explicit CancellingDev(filter::job::GlobalVPParams* job) : job(job) {}
    void fill(GfxState* state) override
    {
        RecordingOutputDev::fill(state);
        job->setCancelJob();
    }
    filter::job::GlobalVPParams* job;
};

TEST(GfxStops, ACancelledJobStopsAfterTheRunningOperatorAndStillEndsThePage)
{
    auto job = filter::job::testing::makeOfflineJob();
    ASSERT_NE(job, nullptr);
    CancellingDev dev(job.get());
    ContentStream str("q q 0 0 1 1 re f 0 0 2 2 re f Q");
    {
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, static_cast<Dict*>(nullptr), 72, box, 0, box, 0, nullptr, job.get());
        gfx.display(&str, 1);
    }
    std::vector<std::string> tail(dev.lines().end() - 5, dev.lines().end());
    EXPECT_EQ(dev.count("fill"), 1u);
    EXPECT_EQ(dev.count("saveState"), 2u);
    EXPECT_EQ(dev.count("restoreState"), 2u);
    EXPECT_EQ(tail.back(), "endPage state");
}

// A pre-scan with the colour duty that asks to stop after some objects.
class BreakingTwoPass : public filter::job::TwoPass {
public:
    explicit BreakingTwoPass(int after) : TwoPass(1, 1), after(after) {}
    int32_t getTwoPassMode() override { return mode; }
    int32_t getTwoPassBreak() override { return ++asked > after ? 1 : 0; }
    int mode = filter::job::kTwoPassColorDiscrimination;
    int after;
    int asked = 0;
};

TEST(GfxStops, ThePreScanBreakStopsBeforeTheNextObject)
{
    // Objects: 0 0 1 1 re f (6 checks), then 0 0 2 2 re f.
    BreakingTwoPass twoPass(6);
    const InterpRun run = interpret("0 0 1 1 re f 0 0 2 2 re f", {}, &twoPass);
    EXPECT_EQ(countOf(run, "fill"), 1);
    // Both duties are asked before every object.
    BreakingTwoPass both(1000);
    both.mode = filter::job::kTwoPassColorDiscrimination | filter::job::kTwoPassBlankDetection;
    interpret("0 0 1 1 re f", {}, &both);
    EXPECT_EQ(both.asked, 0);  // duties beyond one mode: never asked
    BreakingTwoPass blank(1000);
    blank.mode = filter::job::kTwoPassBlankDetection;
    interpret("0 0 1 1 re f", {}, &blank);
    EXPECT_EQ(blank.asked, 6);
}

// Records what the interpreter tells the pre-scan.
class ListeningTwoPass : public filter::job::TwoPass {
public:
    ListeningTwoPass() : TwoPass(1, 1) {}
    void countObjectData(filter::job::_twoPassDataInfo kind) override
    {
        calls.push_back("count" + std::to_string(kind));
    }
    void setOPCount() override { calls.push_back("op"); }
    int32_t checkOpacity(double stroke, double fill) override { return stroke >= 1.0 && fill >= 1.0; }
    void updateFillColor(GfxState*, int32_t n) override { calls.push_back("fill" + std::to_string(n)); }
    void updateStrokeColor(GfxState*, int32_t n) override { calls.push_back("stroke" + std::to_string(n)); }
    std::string text() const
    {
        std::string out;
        for (const std::string& c : calls) {
            out += (out.empty() ? "" : " ") + c;
        }
        return out;
    }
    std::vector<std::string> calls;
};

TEST(GfxPreScan, ColourOperatorsGiveTheirHintsAndPaintingReportsMarking)
{
    const std::string res = "<< /ColorSpace << /Sep [/Separation /S /DeviceGray << /FunctionType 2 /Domain [0 1] "
                            "/C0 [0] /C1 [1] /N 1 >>] >> /ExtGState << /T << /ca 0.5 >> >> >>";
    struct Row {
        const char* content;
        const char* calls;
    };
    const std::vector<Row> rows = {
        {"0.5 g 1 0 0 rg 0 0 0 1 k", "fill1 fill3 fill4"},
        {"0.5 G 1 0 0 RG 0 0 0 1 K", "stroke1 stroke3 stroke4"},
        {"/DeviceRGB cs 1 0 0 sc 1 0 0 scn", "fill1 fill3 fill3"},
        {"/Sep cs 1 sc 1 scn /Sep CS 1 SC", "fill1 fill3 fill4 stroke1 stroke3"},
        {"/DeviceCMYK CS 0 0 0 1 SCN", "stroke1 stroke4"},
        {"0 0 1 1 re f", "count2 count4 op"},
        {"/T gs 0 0 1 1 re f", "count2 op"},
        {"0 0 m 1 1 l S 0 0 1 1 re B", "count2 count4 op count2 count4 op"},
        {"0 0 m 1 1 l s 0 0 m 1 1 l n 0 0 m f", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ListeningTwoPass twoPass;
        interpret(row.content, res, &twoPass);
        EXPECT_EQ(twoPass.text(), row.calls);
    }
}

TEST(GfxStates, SavesBeyondTheCapAreIgnoredWithTheirRestores)
{
    const int extra = 40;
    std::string content;
    for (int i = 0; i < Gfx::maxSaveDepth + extra; ++i) {
        content += "q ";
    }
    content += "0.5 g ";
    for (int i = 0; i < Gfx::maxSaveDepth + extra; ++i) {
        content += "Q ";
    }
    content += "0 0 1 1 re f";
    const InterpRun run = interpret(content);
    // The harness saves once around the page; the page adds the rest.
    EXPECT_EQ(countOf(run, "saveState"), Gfx::maxSaveDepth);
    EXPECT_EQ(countOf(run, "restoreState"), Gfx::maxSaveDepth);
    // The last restores brought the page's gray back.
    EXPECT_EQ(run.lines.end()[-3], "fill [DeviceGray 0 rgb 0 0 0] M 0 0 L 1 0 L 1 1 L 0 1 L 0 0 h");
}

TEST(GfxPage, StartsWithTheDefaultsClipsToTheCropBoxAndRestoresAtTheEnd)
{
    test_support::RecordingOutputDev dev;
    ContentStream str("q q 2 w");
    {
        const GfxBox box{0, 0, 200, 100};
        const GfxBox crop{10, 10, 50, 60};
        Gfx gfx(&dev, 7, static_cast<Dict*>(nullptr), 72, box, 1, crop, 0, nullptr);
        EXPECT_EQ(gfx.getResources(), nullptr);
        EXPECT_EQ(std::memcmp(gfx.getPageMatrix(), gfx.getState()->getCTM(), 6 * sizeof(double)), 0);
        gfx.display(&str, 1);
    }
    const std::vector<std::string>& l = dev.lines();
    ASSERT_GE(l.size(), 16u);
    EXPECT_EQ(l[0], "startPage 7 state");
    EXPECT_EQ(l[1], "updateLineDash [] 0");
    // The recording device logs 11 of the 12 updates (no font).
    EXPECT_EQ(l[12], "clip M 10 10 L 50 10 L 50 60 L 10 60 L 10 10 h");
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
              (std::vector<std::string>{"restoreState", "restoreState", "endPage state"}));
}

TEST(GfxPage, APageWithoutResourcesKnowsNoNamesButFormsStillScope)
{
    const InterpRun run = interpret("/Fm Do /CS0 cs /G gs /P scn 0 0 1 1 re f");
    // /CS0 is no device space: the fill space stays and its colour is
    // cleared; the name operand of scn gives component 0.
    EXPECT_EQ(run.text(), "saveState\nupdateFillColor [DeviceGray 0 rgb 0 0 0]\nupdateFillColor [DeviceGray 0 rgb 0 0 "
                          "0]\nfill [DeviceGray 0 rgb 0 0 0] M 0 0 L 1 0 L 1 1 L "
                          "0 1 L 0 0 h\nrestoreState\nendPage state\n");
}

}  // namespace

namespace {

TEST(GfxStates, FlatnessBeyondTheIntRangeSaturates)
{
    EXPECT_EQ(interpret("100000000000000000000 i -100000000000000000000 i").lines[1], "updateFlatness 2147483647");
    EXPECT_EQ(interpret("-100000000000000000000 i").lines[1], "updateFlatness -2147483648");
}

// Pattern cells and glyph procedures enter through doForm1 directly; they
// share the forms' one nesting count.
TEST(GfxForms, DoForm1CallersShareTheOneNestingCount)
{
    const std::string resources = goldenResources();
    InterpRun viaDo = interpret("/F1 Do", resources);
    test_support::RecordingOutputDev dev;
    pdf_text::Obj res(resources);
    Object cell;
    cell.initStream(new ContentStream("/F1 Do"));
    cell.getStream()->setDict(new Dict());
    {
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr);
        double m[6] = {1, 0, 0, 1, 0, 0};
        double bbox[4] = {0, 0, 1, 1};
        gfx.doForm1(&cell, nullptr, m, bbox);
        EXPECT_EQ(gfx.getFormNesting(), 0);
    }
    cell.free();
    EXPECT_EQ(countOf(viaDo, "fill"), Gfx::formNestingLimit + 1);
    EXPECT_EQ(dev.count("fill"), static_cast<uint64_t>(Gfx::formNestingLimit));
}

}  // namespace

namespace {

// Finite operands can still leave the finite range in device space: such a
// path, clip or line width never reaches the device.
TEST(GfxPaths, NothingNonFiniteReachesTheDevice)
{
    const std::string huge = "1" + std::string(300, '0');
    const std::string scale = "10000000000 0 0 10000000000 0 0 cm ";
    const InterpRun run = interpret(scale + "0 0 m " + huge + " 0 l S 0 0 m " + huge + " 1 l 1 1 l W n " + huge +
                                    " w 0 0 m 1 1 l S 0 0 m 1 1 l 1 0 l b 1 w 0 0 1 1 re f");
    EXPECT_EQ(countOf(run, "stroke"), 0);
    EXPECT_EQ(countOf(run, "clip"), 0);
    EXPECT_EQ(countOf(run, "fill"), 1);
    // Too long for a double: no operator takes it.
    const std::string tooLong = "1" + std::string(400, '0');
    EXPECT_EQ(interpret(tooLong + " w").lines.size(), 3u);
}

// A zigzag of n segments from the bottom of the 100 x 100 page to its top
// and back, painted by op.
std::string zigzag(int n, const std::string& op)
{
    std::string content = "0 0 m";
    for (int i = 1; i <= n; ++i) {
        content += " " + std::to_string(i % 100) + (i % 2 != 0 ? " 100 l" : " 0 l");
    }
    return content + " " + op;
}

// The page's path cap is four times its area in device pixels of path
// length within the page: 40,000 on this page, about 400 of these segments.
TEST(GfxPaths, APathLongerThanThePageCapIsLeftOutOnceWithOneDebugLine)
{
    struct Case {
        const char* op;
        int segments;
        int painted;
    };
    const Case cases[] = {{"f", 300, 1}, {"f", 500, 0}, {"S", 500, 0}, {"B", 500, 0}, {"W n", 500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.segments));
        testing::internal::CaptureStderr();
        const InterpRun run = interpret(zigzag(c.segments, c.op) + " 0 0 10 10 re f");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string op = c.op;
        if (op == "W n") {
            // Clips are not painted: they stay as they were.
            EXPECT_EQ(countOf(run, "clip"), 1);
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_EQ(countOf(run, "fill") + countOf(run, "stroke"), c.painted + (op == "B" ? c.painted : 0) + 1);
        EXPECT_EQ(err.find("DEBUG: a path of ") == 0, c.painted == 0) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.painted == 0 ? 1 : 0);
    }
    // Measured within the page: a huge rectangle behind it is painted.
    EXPECT_EQ(countOf(interpret("-1000000 -1000000 2000000 2000000 re f"), "fill"), 1);
}

// A path's points and the copy a saved state keeps of it are held on the
// job's memory: a path past it is not painted, a save past it keeps no
// copy for its restore, each with one debug line; every byte comes back.
TEST(GfxPaths, PathsAndTheirSavedCopiesDrawFromTheJobsMemory)
{
    const auto path = [](int points) {
        std::string content = "0 0 m";
        for (int i = 1; i < points; ++i) {
            content += " 1 1 l";
        }
        return content;
    };
    // A budget of 1 MiB holds some 40,000 points.
    const struct {
        const char* what;
        std::string content;
        int fills;
        const char* debug;
    } cases[] = {
        {"a path within", path(30000) + " f", 1, nullptr},
        {"a path past", path(50000) + " f", 0, "DEBUG: a path's points of "},
        {"a saved copy within", path(10) + " q Q f", 1, nullptr},
        {"a saved copy past", path(25000) + " q Q f", 0, "DEBUG: a saved path of "},
    };
    auto job = filter::job::testing::makeOfflineJob();
    ASSERT_NE(job, nullptr);
    job->memory().setBudget(1 << 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const InterpRun run = interpret(c.content + " 0 0 1 1 re f", {}, nullptr, job.get());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(run, "fill"), c.fills + 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.debug != nullptr ? 1 : 0) << err;
        EXPECT_EQ(err.rfind(c.debug != nullptr ? c.debug : "", 0), 0u) << err;
        EXPECT_EQ(job->memory().held(), 0u);
    }
}

// A clip path cut short at the job's memory clips everything away: the
// device is handed a point's zero area, not the points that fit.
TEST(GfxPaths, AClipCutShortAtTheJobsMemoryClipsEverythingAway)
{
    std::string content = "5 5 m";
    for (int i = 0; i < 50000; ++i) {
        content += " 100 5 l";
    }
    auto job = filter::job::testing::makeOfflineJob();
    ASSERT_NE(job, nullptr);
    job->memory().setBudget(1 << 20);
    for (const char* op : {"W", "W*"}) {
        SCOPED_TRACE(op);
        testing::internal::CaptureStderr();
        const InterpRun run = interpret(content + " 100 100 l " + op + " n 0 0 1 1 re f", {}, nullptr, job.get());
        const std::string err = testing::internal::GetCapturedStderr();
        const auto clip = std::find_if(run.lines.begin(), run.lines.end(),
                                       [](const std::string& line) { return line.find("lip ") != std::string::npos; });
        ASSERT_NE(clip, run.lines.end());
        // One point, drawn to itself.
        const size_t to = clip->find(" L ");
        ASSERT_NE(to, std::string::npos) << *clip;
        EXPECT_EQ(clip->substr(to + 3), clip->substr(clip->find(" M ") + 3, to - clip->find(" M ") - 3)) << *clip;
        EXPECT_EQ(countOf(run, "fill"), 1);
        EXPECT_EQ(err.rfind("DEBUG: a path's points of ", 0), 0u) << err;
        EXPECT_EQ(job->memory().held(), 0u);
    }
}

// The data of a filtered inline image are held on the job's memory while
// its end is looked for: past it the image is left out after one debug
// line, and the content goes on after its EI.
TEST(GfxPaths, AnInlineImagesDataPastTheJobsMemoryIsLeftOut)
{
    const std::string content =
        "BI /W 4 /H 4 /CS /G /BPC 8 /F /AHx ID " + std::string(2000000, '0') + " EI 0 0 1 1 re f";
    auto job = filter::job::testing::makeOfflineJob();
    ASSERT_NE(job, nullptr);
    for (const uint64_t budget : {uint64_t{16} << 20, uint64_t{1} << 20}) {
        SCOPED_TRACE(budget);
        job->memory().setBudget(budget);
        testing::internal::CaptureStderr();
        const InterpRun run = interpret(content, {}, nullptr, job.get());
        const std::string err = testing::internal::GetCapturedStderr();
        const bool over = budget < (uint64_t{2} << 20);
        EXPECT_EQ(countOf(run, "drawImage"), over ? 0 : 1);
        EXPECT_EQ(countOf(run, "fill"), 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), over ? 1 : 0) << err;
        EXPECT_EQ(err.rfind("DEBUG: an inline image's data of ", 0) == 0, over) << err;
        EXPECT_EQ(job->memory().held(), 0u);
    }
}

}  // namespace

namespace {

// A device that keeps soft masks: what the interpreter tells it.
class MaskingDevice : public test_support::RecordingOutputDev {
public:
    int beginSoftMask(GfxState* /*state*/) override
    {
        calls.push_back("begin");
        return 1;
    }
    void endSoftMask(GfxState* /*state*/, int alpha, const GfxRGB& backdrop, const unsigned char* transfer) override
    {
        calls.push_back("end " + std::to_string(alpha) + " " + std::to_string(colToByte(backdrop.r)) + " " +
                        std::to_string(colToByte(backdrop.g)) + " " + std::to_string(colToByte(backdrop.b)));
        if (transfer != nullptr) {
            calls.back() += " through " + std::to_string(transfer[0]) + " " + std::to_string(transfer[128]) + " " +
                            std::to_string(transfer[255]);
        }
    }
    void clearSoftMask(GfxState* /*state*/) override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

// The mask group is drawn only for a device that keeps masks, opaque and
// Normal whatever the state that sets it; the backdrop reaches it as RGB,
// a transfer function as its table (none for /Identity).
TEST(GfxStates, SoftMaskGroupsReachOnlyDevicesThatKeepMasks)
{
    const std::string group = "/G << /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> >> "
                              "stream 0 0 5 5 re fendstream";
    const std::string resources = "<< /ExtGState << /L << /ca 0.5 /SMask << /S /Luminosity /BC [0 1 0] " + group +
                                  " >> >> /A << /SMask << /S /Alpha /BC [1] " + group +
                                  " >> >> /C << /SMask << /S /Luminosity /BC [1 0 0 0] " + group +
                                  " >> >> /N << /SMask /None >> /X << /SMask << /S /Other " + group +
                                  " >> >> /T << /SMask << /S /Luminosity /TR << /FunctionType 2 /Domain [0 1] /C0 [1] "
                                  "/C1 [0] /N 1 >> " +
                                  group + " >> >> /I << /SMask << /S /Alpha /TR /Identity " + group + " >> >> >> >>";
    const std::string content = "/L gs /A gs /C gs /N gs /X gs /T gs /I gs 0 0 1 1 re f";
    EXPECT_EQ(countOf(interpret(content, resources), "fill"), 1);

    MaskingDevice dev;
    pdf_text::Obj res(resources);
    {
        ContentStream str(content);
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr);
        gfx.display(&str, 1);
    }
    EXPECT_EQ(dev.count("fill"), 6u);
    EXPECT_EQ(dev.calls, (std::vector<std::string>{"begin", "end 0 0 255 0", "begin", "end 1 255 255 255", "begin",
                                                   "end 0 0 255 255", "clear", "begin", "end 0 0 0 0 through 255 127 0",
                                                   "begin", "end 1 0 0 0"}));
}

}  // namespace
