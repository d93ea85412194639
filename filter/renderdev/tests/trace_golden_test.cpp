// Every trace twin in both logging modes against reviewed traces: one table of calls, one section per call.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/harness_files.h"
#include "test_support/scoped_env.h"

#include "filter/renderdev/vora_results.h"
#include "standin_fixture.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

// A handle for calls the stand-in answers without looking at its job.
constexpr uint64_t kNoJob = 0x123456789ULL;

// Gives the records and calls that need an output callback a real function to point at; it drops
// the band and answers 0. Its address changes between runs, so the traces show it masked.
uint32_t acceptBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// What a row's call works with; Init rows store the handle they open.
struct Call {
    // A reference, so the facade must outlive the Call; traceEveryRow() declares the facade first
    // for that reason.
    VORA& f;
    // Setups without an Init row keep this starting value for all their calls.
    uint64_t job = kNoJob;
    // Sixteen zero bytes lent to screen patterns. They belong to the Call, so they must not be
    // passed where the library frees the data.
    uint8_t pattern[16] = {};

    // An image whose data the library takes over and frees.
    static vora::VORAImage taken(uint8_t depth = 24)
    {
        // Two rows of 8 bytes make the 16 allocated; at 24 bits, two pixels use 6 bytes of each
        // row. The block comes from calloc because it ends in a free, and each call returns a new
        // one so no block is handed over twice.
        return {static_cast<uint8_t*>(std::calloc(16, 1)), 2, 2, 8, depth};
    }
    // The same 16 bytes laid out for one bit per pixel: 16 pixels take 2 bytes, times 8 rows.
    static vora::DSMImage takenDsm() { return {static_cast<uint8_t*>(std::calloc(16, 1)), 16, 8, 2, 1}; }
    // Points into this Call's pattern, of which it uses 8 bytes (8 rows of 1 byte), so the image
    // must not be used after the Call is gone.
    vora::VORAImage screen() { return {pattern, 8, 8, 1, 1}; }
};

// The label heads the row's section in the reviewed file and is the key it is looked up by, so it
// must be unique across all setups, not just within its own.
struct Row {
    const char* label;
    std::function<void(Call&)> call;
};

// One library build bound in one printer mode, and the calls made through it.
struct Setup {
    // An index into kModes, which supplies the constructor flags and the framework name.
    int mode;
    const char* variant;
    const char* version;
    std::vector<Row> rows;
};

// Arguments shared by the rows sit at namespace scope, so the lambdas can use them without
// captures. They are not const, since calls such as VORA_SetLineDash take plain pointers; a call
// that wrote to one would change the traces of later rows and of the other logging mode.
vora::VORAPoint pts[4] = {{10, -20}, {30, 40}, {-50, 60}, {70, 80}};
vora::VORAPoint16 pts16[4] = {{1, -2}, {3, 4}, {-5, 6}, {7, 8}};
vora::IMMDXPoint spans[2] = {{1, 5}, {9, 12}};
vora::IMMDXPoint16 spans16[2] = {{2, 6}, {10, 13}};
// Two entries to match the count of 2 in the SetImageTable row; the gradient row uses them as its
// start and end colours.
vora::VORAColor colours[2] = {{0x10, 0x20, 0x30, 0}, {0xF0, 0xE0, 0xD0, 0xFF}};
vora::VORAColorMask masks[3] = {{0, 10}, {20, 30}, {40, 255}};
vora::VORAMatrix matrix{65536, 0, 0, -65536, 100, 200};
int32_t dashes[3] = {6, 2, 1};
uint8_t grays[2] = {0x00, 0xFF};
uint8_t gamma[256] = {};
uint8_t ditherCells[4] = {1, 2, 3, 4};
uint8_t glyph[8] = {};

// Rows run in table order on one facade, so an Init row must precede the rows that need its
// handle, and End comes last. Calls are spread over several setups because the builds and modes
// differ in the forms of Init, NewPage, GetPageInfo and ClosePage they are exercised with. A new
// row also needs a section in both reviewed files.
std::vector<Setup> setups()
{
    return {
        {3,
         "vora_standin",
         "2.0",
         {
             {"Init (unified)",
              [](Call& c) {
                  // Value-initialised so that fields the row leaves alone are zero or null; stack
                  // leftovers in them could make the trace differ from run to run.
                  vora::JobInfo info{};
                  info.ImgDataOut = acceptBand;
                  info.lParam = 77;
                  info.pMode = 3;
                  info.capabilities = 0x2FF;
                  info.dpi = 600;
                  info.pgiType = 1;
                  info.mxtType = 2;
                  info.lpi = 141;
                  info.memorySize = 64;
                  info.overrunLimit = 1000;
                  info.BandBoundary = 32;
                  info.ulModeSwitch = 1;
                  info.Fake_Band_Flag = 0;
                  vora::PageInfo page{4959, 7015, 64};
                  // Later rows of this setup pass c.job, so without this assignment they would run
                  // with the placeholder handle.
                  c.job = c.f.VORA_Init(&info, &page);
              }},
             {"NewPage (page mode)", [](Call& c) { c.f.VORA_NewPage(vora::VORAPageMode{0x8001}, c.job); }},
             {"SelectSpace", [](Call& c) { c.f.VORA_SelectSpace(2, c.job); }},
             {"GetPageInfo (unified)",
              [](Call& c) {
                  vora::VORAReturnPageInfo info{};
                  c.f.VORA_GetPageInfo(&info, c.job);
              }},
             {"GetPageResource",
              [](Call& c) {
                  // The results are dropped; the row exists for the trace the call leaves, not for
                  // the size it returns.
                  int32_t w = 0;
                  int32_t h = 0;
                  c.f.VORA_GetPageResource(&w, &h, c.job);
              }},
             {"SetReverseSide", [](Call& c) { c.f.VORA_SetReverseSide(c.job); }},
             {"SetQuantization", [](Call& c) { c.f.VORA_SetQuantization(c.job); }},
             {"NewPath", [](Call& c) { c.f.VORA_NewPath(c.job); }},
             {"MoveTo", [](Call& c) { c.f.VORA_MoveTo(-100000, 200000, c.job); }},
             {"MoveTo16", [](Call& c) { c.f.VORA_MoveTo16(-300, 400, c.job); }},
             {"LinesTo", [](Call& c) { c.f.VORA_LinesTo(pts, 2, c.job); }},
             {"LinesTo16", [](Call& c) { c.f.VORA_LinesTo16(pts16, 2, c.job); }},
             {"Bezier3To", [](Call& c) { c.f.VORA_Bezier3To(pts, c.job); }},
             {"Bezier3To16", [](Call& c) { c.f.VORA_Bezier3To16(pts16, c.job); }},
             {"GroupBezier3To", [](Call& c) { c.f.VORA_GroupBezier3To(pts, 3, c.job); }},
             {"GroupBezier3To16", [](Call& c) { c.f.VORA_GroupBezier3To16(pts16, 3, c.job); }},
             {"ArcTo", [](Call& c) { c.f.VORA_ArcTo(pts, c.job); }},
             {"ClosePath", [](Call& c) { c.f.VORA_ClosePath(c.job); }},
             {"RectPath", [](Call& c) { c.f.VORA_RectPath(1, 2, 300, 400, c.job); }},
             {"RoundRectPath", [](Call& c) { c.f.VORA_RoundRectPath(1, 2, 300, 400, 5, 6, c.job); }},
             {"EllipsePath", [](Call& c) { c.f.VORA_EllipsePath(pts, c.job); }},
             {"FanPath", [](Call& c) { c.f.VORA_FanPath(pts, c.job); }},
             {"BowPath", [](Call& c) { c.f.VORA_BowPath(pts, c.job); }},
             {"ScanLines", [](Call& c) { c.f.VORA_ScanLines(spans, 7, 2, c.job); }},
             {"ScanLines16", [](Call& c) { c.f.VORA_ScanLines16(spans16, 8, 2, c.job); }},
             {"SealedPath", [](Call& c) { c.f.VORA_SealedPath(c.job); }},
             {"SetLineWidth", [](Call& c) { c.f.VORA_SetLineWidth(12, c.job); }},
             {"SetLineDash", [](Call& c) { c.f.VORA_SetLineDash(dashes, 3, 4, c.job); }},
             {"SetLineCap", [](Call& c) { c.f.VORA_SetLineCap(2, c.job); }},
             {"SetLineJoin", [](Call& c) { c.f.VORA_SetLineJoin(1, c.job); }},
             {"SetMiterLimit", [](Call& c) { c.f.VORA_SetMiterLimit(10, c.job); }},
             {"SetColor (colour, foreground)", [](Call& c) { c.f.VORA_SetColor(&colours[1], 0, c.job); }},
             {"SetScreen (image)",
              [](Call& c) {
                  vora::VORAImage screen = c.screen();
                  // The pointer type selects between the two SetScreen overloads, which is why the
                  // row without a pattern casts its nullptr.
                  c.f.VORA_SetScreen(&screen, 1, c.job);
              }},
             {"SetScreen (no pattern)",
              [](Call& c) { c.f.VORA_SetScreen(static_cast<vora::VORAImage*>(nullptr), 0, c.job); }},
             {"SetBackground", [](Call& c) { c.f.VORA_SetBackground(1, c.job); }},
             {"SetLogicalFunc", [](Call& c) { c.f.VORA_SetLogicalFunc(0xCC, c.job); }},
             {"SetLogicalFunc2", [](Call& c) { c.f.VORA_SetLogicalFunc2(0x88, c.job); }},
             {"PushGState", [](Call& c) { c.f.VORA_PushGState(c.job); }},
             {"PopGState", [](Call& c) { c.f.VORA_PopGState(c.job); }},
             {"ColorAttribute", [](Call& c) { c.f.VORA_ColorAttribute(1, 2, 3, c.job); }},
             {"SetMatrix", [](Call& c) { c.f.VORA_SetMatrix(&matrix, c.job); }},
             {"SetTranslation", [](Call& c) { c.f.VORA_SetTranslation(-7, 9, c.job); }},
             {"SetScale", [](Call& c) { c.f.VORA_SetScale(1.5f, c.job); }},
             {"Clip (unified, intersect)", [](Call& c) { c.f.VORA_Clip(0, 1, c.job); }},
             {"PushClip", [](Call& c) { c.f.VORA_PushClip(c.job); }},
             {"VoidPushClip", [](Call& c) { c.f.VORA_VoidPushClip(c.job); }},
             {"Stroke", [](Call& c) { c.f.VORA_Stroke(c.job); }},
             {"DotPaint", [](Call& c) { c.f.VORA_DotPaint(5, 6, c.job); }},
             {"PutImage (unified image)",
              [](Call& c) {
                  vora::VORAImage image = Call::taken();
                  c.f.VORA_PutImage(&image, 10, 20, 30, 40, c.job);
              }},
             {"PutImageMask (unified image)",
              [](Call& c) {
                  // The image record is a local, while its data is on the heap and passes to the
                  // library, so the row frees nothing itself.
                  vora::VORAImage image = Call::taken(1);
                  c.f.VORA_PutImageMask(&image, 10, 20, 1, c.job);
              }},
             {"SetImageTable (colour)", [](Call& c) { c.f.VORA_SetImageTable(2, colours, nullptr, c.job); }},
             {"GradientFill",
              [](Call& c) { c.f.VORA_GradientFill(&pts[0], &colours[0], &pts[1], &colours[1], 50, c.job); }},
             {"SetImageCacheInfo", [](Call& c) { c.f.VORA_SetImageCacheInfo(16, c.job); }},
             {"SetImageCache", [](Call& c) { c.f.VORA_SetImageCache(1, 8, 8, 8, glyph, 3, c.job); }},
             {"PutImageCache", [](Call& c) { c.f.VORA_PutImageCache(100, 200, 3, c.job); }},
             {"ClearImageCache", [](Call& c) { c.f.VORA_ClearImageCache(3, c.job); }},
             {"ClearImageCacheAll", [](Call& c) { c.f.VORA_ClearImageCacheAll(c.job); }},
             {"AlphaBlend", [](Call& c) { c.f.VORA_AlphaBlend(1, c.job); }},
             {"SetConstAlphaBlend", [](Call& c) { c.f.VORA_SetConstAlphaBlend(128, c.job); }},
             {"SetAlphaBlendTable", [](Call& c) { c.f.VORA_SetAlphaBlendTable(masks, 200, 1, c.job); }},
             {"SetBandLayer",
              [](Call& c) {
                  vora::VORAImage layer = Call::taken(1);
                  c.f.VORA_SetBandLayer(&layer, colours, 1, 128, c.job);
              }},
             {"SetBandLayerEx",
              [](Call& c) {
                  // A new image is needed even though it equals the one in the row before, because
                  // that one's data has already been given away.
                  vora::VORAImage layer = Call::taken(1);
                  c.f.VORA_SetBandLayerEx(&layer, colours, 2, 64, c.job, 4960, 7016);
              }},
             {"ColorAttributeEx", [](Call& c) { c.f.VORA_ColorAttributeEx(1, 2, 3, 4, c.job); }},
             {"NextBand (band)", [](Call& c) { c.f.VORA_NextBand(3, c.job); }},
             {"ClosePage (job)", [](Call& c) { c.f.VORA_ClosePage(c.job); }},
             {"DisposePage", [](Call& c) { c.f.VORA_DisposePage(c.job); }},
             {"End", [](Call& c) { c.f.VORA_End(c.job); }},
         }},
        {0,
         "vora_standin",
         "2.0",
         {
             {"AdditionalInfo",
              [](Call& c) {
                  // This setup opens no job, so its calls carry the placeholder handle.
                  vora::VORAAddInfo info{};
                  info.AddInfoVer = 1;
                  info.pType = 0x8008;
                  info.BandBoundary = 32;
                  c.f.VORA_AdditionalInfo(&info, c.job);
              }},
             {"SetColorCorrection", [](Call& c) { c.f.VORA_SetColorCorrection(pts, c.job); }},
             {"PutImageWithMask",
              [](Call& c) {
                  vora::VORAImage source = Call::taken();
                  // Source and mask need separate allocations: each is freed on its own, and a
                  // shared block would be freed twice.
                  vora::VORAImage mask = Call::taken(1);
                  c.f.VORA_PutImageWithMask(&source, &mask, 1, 2, 3, 4, c.job);
              }},
             {"SetTintBlock (image)",
              [](Call& c) {
                  vora::VORAImage pattern = c.screen();
                  c.f.VORA_SetTintBlock(&pattern, 11, 22, 1, c.job);
              }},
             {"SetTintBlock (no pattern)", [](Call& c) { c.f.VORA_SetTintBlock(nullptr, 11, 22, 0, c.job); }},
         }},
        {2,
         "vora_standin_custom",
         "1.9",
         {
             {"FitImage",
              [](Call& c) {
                  vora::VORAImage image = Call::taken();
                  c.f.VORA_FitImage(&image, 1, 2, 30, 40, c.job);
              }},
         }},
        {3,
         "vora_standin_custom",
         "1.9",
         {
             {"Init (older colour)", [](Call& c) { c.job = c.f.VORA_Init(4959, 7015, int16_t{64}, 600, 0x8008); }},
             {"NewPage (older colour)", [](Call& c) { c.f.VORA_NewPage(vora::VORAPageMode{1}, c.job); }},
             {"GetPageInfo (older colour)",
              [](Call& c) {
                  // The record's type picks the GetPageInfo overload, here the colour one; the
                  // unified and host-based rows differ in this type alone.
                  vora::VORAReturnColorPageInfo info{};
                  c.f.VORA_GetPageInfo(&info, c.job);
              }},
             {"NextBand (callback)", [](Call& c) { c.f.VORA_NextBand(0, acceptBand, 55, c.job); }},
             {"Clip (older)", [](Call& c) { c.f.VORA_Clip(1, 1, c.job); }},
             {"ClosePage (callback)", [](Call& c) { c.f.VORA_ClosePage(acceptBand, 55, c.job); }},
             {"End (older colour)", [](Call& c) { c.f.VORA_End(c.job); }},
         }},
        {0,
         "vora_standin_custom_mono",
         "1.0",
         {
             {"Init (older mono)",
              [](Call& c) {
                  // The JobInfoMono form of Init takes no page record. The page size arrives with
                  // the NewPage row that follows, whereas the unified Init is given both together.
                  vora::JobInfoMono info{};
                  info.dpi = 600;
                  info.pgiType = 1;
                  info.memorySize = 16;
                  info.overrunLimit = 500;
                  info.ImgDataOut = acceptBand;
                  info.lParam = 9;
                  info.pType = 0x8005;
                  info.BandBoundary = 32;
                  c.job = c.f.VORA_Init(&info);
              }},
             {"NewPage (older mono)",
              [](Call& c) {
                  vora::PageInfo page{4959, 7015, 128};
                  c.f.VORA_NewPage(&page, c.job);
              }},
             {"SetColor (gray, background)", [](Call& c) { c.f.VORA_SetColor(uint8_t{0x80}, 1, c.job); }},
             {"SetImageTable (gray)", [](Call& c) { c.f.VORA_SetImageTable(2, grays, nullptr, c.job); }},
             {"End (older mono)", [](Call& c) { c.f.VORA_End(c.job); }},
         }},
        {1,
         "vora_standin_dsm",
         "1.0",
         {
             {"Init (host-based mono)",
              [](Call& c) {
                  vora::JobInfoHB info{};
                  info.dpi = 600;
                  info.lpi = 106;
                  info.pgiType = 1;
                  info.mxtType = 2;
                  info.ImgDataOut = acceptBand;
                  info.lParam = 5;
                  info.ulModeSwitch = 1;
                  info.Fake_Band_Flag = 1;
                  c.job = c.f.VORA_Init(&info);
              }},
             {"GetPageInfo (host-based mono)",
              [](Call& c) {
                  vora::DSMReturnPageInfo info{};
                  c.f.VORA_GetPageInfo(&info, c.job);
              }},
             {"SetScreen (host-based mono image)",
              [](Call& c) {
                  // The pattern is borrowed from the Call, unlike the images in the two rows
                  // below, whose data is handed over.
                  vora::DSMImage screen{c.pattern, 8, 8, 1, 1};
                  c.f.VORA_SetScreen(&screen, 1, c.job);
              }},
             {"PutImage (host-based mono image)",
              [](Call& c) {
                  vora::DSMImage image = Call::takenDsm();
                  c.f.VORA_PutImage(&image, 1, 2, 16, 8, c.job);
              }},
             {"PutImageMask (host-based mono image)",
              [](Call& c) {
                  vora::DSMImage image = Call::takenDsm();
                  c.f.VORA_PutImageMask(&image, 1, 2, 0, c.job);
              }},
             {"SetGammaCorrection", [](Call& c) { c.f.VORA_SetGammaCorrection(gamma, c.job); }},
             {"SetDither", [](Call& c) { c.f.VORA_SetDither(2, 2, ditherCells, c.job); }},
             {"End (host-based mono)", [](Call& c) { c.f.VORA_End(c.job); }},
         }},
    };
}

// Labels whose hexadecimal value is an address or a handle.
bool isAddressLabel(const std::string& label)
{
    // The whole label has to match: "matrix" is listed, but a label such as "matrix->a" is not
    // covered and keeps its value. The entries starting with .* accept any prefix, as in
    // "image->baseAddr". A call that traces a pointer under a new label needs it added here, or
    // its section will differ between runs.
    static const std::regex address(
        "JobID|.*baseAddr|.*ImgDataOut|info->cor|info->dither|src|tablekey|rgbTable|cmTable|table|matrix");
    return std::regex_match(label, address);
}

// Addresses and handles vary from run to run; other hexadecimal values stay.
std::string masked(const std::string& trace)
{
    // Matches the line that opens a call, "++> name [0x1f]"; its bracketed value is masked
    // whatever the name is.
    static const std::regex entry("^(\\+\\+> \\S+ \\[)0x[0-9a-f]+\\]$");
    // Matches a parameter line such as " src   : 0x1f". The label is captured because only address
    // labels are masked.
    static const std::regex parameter("^ (\\S+) +: 0x[0-9a-f]+$");
    // Handles also appear in decimal, possibly negative, and anywhere in a line, so this pattern
    // is applied to every line by search and replace.
    static const std::regex handle("JobID = -?[0-9]+");
    std::istringstream in(trace);
    std::string out;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, entry)) {
            // The match refers to the text of line, so the captured part is copied into a new
            // string before line is overwritten.
            line = m[1].str() + "0x#]";
        } else if (std::regex_match(line, m, parameter) && isAddressLabel(m[1].str())) {
            // Cutting at the last 0x keeps the label and its padding: " src   : 0x7f10" becomes "
            // src   : 0x#", while " info->pType : 0x8008" is left as it is because its label is
            // not in the list.
            line = line.substr(0, line.rfind("0x")) + "0x#";
        }
        // Each line gets a newline, even a last one that had none. readSections() does the same,
        // so both sides of the comparison end alike.
        out += std::regex_replace(line, handle, "JobID = #") + "\n";
    }
    return out;
}

// (label, trace) of every row, in table order.
using Sections = std::vector<std::pair<std::string, std::string>>;

// Runs the whole table under one set of logging flags and returns the masked trace of each row.
// Each setup gets its own root, facade and Call, so neither handles nor log text carry over from
// one to the next.
Sections traceEveryRow(uint32_t informationFlags)
{
    Sections sections;
    for (const Setup& setup : setups()) {
        SCOPED_TRACE(testing::Message() << "mode " << setup.mode << " " << setup.variant);
        // A root of its own per build: a framework path is loaded once per process.
        test_support::TempRoot root;
        std::filesystem::create_directories(root.path("/home/tester"));
        std::filesystem::create_directories(root.path("/logs"));
        const test_support::ScopedEnv home("HOME", root.path("/home/tester").string());
        // Turns the log file on and names its directory. It is written before the facade is built,
        // so it is in place whenever logging first looks for it.
        root.writeFile("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/k9Rt4XbvPq3NzLw",
                       "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
        const ModeFlags& m = kModes[setup.mode];
        // The library must be staged before the facade is constructed, because construction binds
        // it and the status is checked straight afterwards.
        vora_standin::stageStandin(root, setup.variant, m.framework, setup.version);
        const VoraInfoParam info{};
        testing::internal::CaptureStderr();
        VORA facade(m.colour, m.hostBased, m.s4, &info, VoraJobSettings{informationFlags, true});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(facade.status(), kVoraStatusBound) << err;
        // An ASSERT cannot be used in a function that returns a value, so a setup that fails to
        // bind is skipped by hand and the others still run. Its missing rows then show up again as
        // a difference in the section count.
        if (facade.status() != kVoraStatusBound) {
            continue;
        }
        Call call{facade};
        // Number of log bytes already assigned to a row. It starts at 0 after the facade is built,
        // so anything logged during construction falls into the first row's section.
        size_t seen = 0;
        for (const Row& row : setup.rows) {
            row.call(call);
            // The log grows with each call and is read whole each time. If it holds 300 bytes
            // after one row and 420 after the next, the second section is made of bytes 300 to
            // 419. A row that logs nothing gets an empty section.
            const std::string log = root.readFile("/logs/Debug.log");
            sections.emplace_back(row.label, masked(log.substr(seen)));
            // The offset counts bytes of the raw log; the length of the masked text would not fit,
            // since masking shortens lines.
            seen = log.size();
        }
    }
    return sections;
}

// Reverses the format written by expectReviewedTraces(): a "=== label" line opens a section and
// the lines up to the next one are its trace. Text before the first header is ignored, and a trace
// line starting with "=== " would be mistaken for a header.
Sections readSections(const std::string& text)
{
    Sections sections;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            sections.emplace_back(line.substr(4), "");
        } else if (!sections.empty()) {
            sections.back().second += line + "\n";
        }
    }
    return sections;
}

// Compares each row's trace with its reviewed section; VORNA_UPDATE_GOLDEN=1
// writes the file instead (review the change before committing it).
void expectReviewedTraces(const std::string& name, const Sections& traced)
{
    const std::filesystem::path file = std::filesystem::path(VORNA_TRACE_EXPECTED_DIR) / (name + ".txt");
    // Only the exact value 1 rewrites the file; with any other value, or none, the traces are
    // compared.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::string text;
        for (const auto& [label, trace] : traced) {
            // No newline is added after the trace: masked() ends its text with one, and an empty
            // trace leaves the next header directly below this one.
            text += "=== " + label + "\n" + trace;
        }
        ASSERT_TRUE(test_support::writeTextFile(file, text)) << file;
        return;
    }
    const std::string reviewed = test_support::readTextFile(file);
    // A missing or empty file stops here with a hint, which is clearer than one failure for each
    // row.
    ASSERT_FALSE(reviewed.empty()) << "no reviewed trace " << file << "; write it with VORNA_UPDATE_GOLDEN=1";
    const Sections expected = readSections(reviewed);
    // When a label occurs twice the map keeps the first section, so a second row with that label
    // would be compared with the wrong trace.
    std::map<std::string, std::string> byLabel(expected.begin(), expected.end());
    // The loop below walks only the traced rows, so this count is what reveals a reviewed section
    // whose row has left the table.
    EXPECT_EQ(expected.size(), traced.size()) << "rows of the table and sections of " << file;
    for (const auto& [label, trace] : traced) {
        SCOPED_TRACE(label);
        const auto it = byLabel.find(label);
        // Has to be an ASSERT, because the next line dereferences the iterator. It ends the
        // function, so rows after the first one without a section are not compared in that run.
        ASSERT_NE(it, byLabel.end()) << "no reviewed section";
        EXPECT_EQ(trace, it->second);
    }
}

TEST(TraceGoldenTest, EveryTwinMatchesItsReviewedTraceWithTheAccessLog)
{
    expectReviewedTraces("trace_access", traceEveryRow(0x10));
}

TEST(TraceGoldenTest, EveryTwinMatchesItsReviewedTraceWithTheReturnLogAlone)
{
    // The same table run with the other flag; the traces differ, so this mode has a reviewed file
    // of its own.
    expectReviewedTraces("trace_return", traceEveryRow(0x20));
}

}  // namespace
}  // namespace renderdev_test
