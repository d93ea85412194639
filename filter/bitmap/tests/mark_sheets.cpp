// Security marks on the end-to-end roads: the filter run by itself, blank
// jobs, the job's mark drawer painting into a sheet and the comparison of a
// printed mark with it.

#include "mark_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <numbers>
#include <optional>
#include <regex>
#include <utility>

#include "cmm_standin/stage_cmm_standin.h"
#include "common/hex_text.h"
#include "filter/bitmap/halftone.h"
#include "filter/bitmap/pixel_conversion.h"
#include "filter/job/frame_margin.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/params/bounded.h"
#include "filter/security/generate_tint_block.h"
#include "filter/security/trust_roads.h"
#include "image_files.h"
#include "modeltables/tabrix.h"
#include "platform/base/saturate.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "road_scheduler.h"
#include "test_support/harness_files.h"

namespace mark_sheets {

using namespace hb_pages;

// HexToChar works in place on a buffer of 256 bytes: shorter text is padded with nulls, longer
// text is cut. Returning through c_str() ends the result at the first null, so the padding does
// not reach the option.
std::string nibbles(std::string text)
{
    text.resize(256);
    HexToChar(text.data());
    return text.c_str();
}

std::string modelFile(int model)
{
    return "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer" + std::to_string(model) +
           ".bundle/Contents/Resources/Printer" + std::to_string(model) + ".xml";
}

// Object 1 is the catalog and 2 the page tree; page i takes object 3 + 2i and its empty content
// stream the next one. Two pages thus use 3 and 5, with streams 4 and 6.
pdf_files::PdfBuilder blankPages(int n)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < n; ++i) {
        const int page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 297 420] /Contents " + std::to_string(page + 1) +
                           " 0 R >>");
        b.stream(page + 1, "", "");
    }
    // Written last because the list of kids is complete only after the loop; a PDF finds its
    // objects by number, not by their order.
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    return b;
}

// Dots are matched by index, so both pages need the same width. Where b is shorter, the dots past
// its end stay as they are in a.
BitPage inkOnlyIn(const BitPage& a, const BitPage& b)
{
    BitPage out = a;
    for (size_t i = 0; i < out.ink.size() && i < b.ink.size(); ++i) {
        out.ink[i] = a.ink[i] != 0 && b.ink[i] == 0 ? 1 : 0;
    }
    return out;
}

// Unlike inkOnlyIn, dots past the end of b count as not inked and become 0.
BitPage inkOnBoth(const BitPage& a, const BitPage& b)
{
    BitPage out = a;
    for (size_t i = 0; i < out.ink.size(); ++i) {
        out.ink[i] = a.ink[i] != 0 && i < b.ink.size() && b.ink[i] != 0 ? 1 : 0;
    }
    return out;
}

// Takes rows y0 up to but not including y1, which must lie within the page in that order. With a
// width of 10, rows 2 to 5 are the dots 20 to 49.
BitPage rowsOf(const BitPage& page, int y0, int y1)
{
    BitPage out{page.width, y1 - y0, {}};
    out.ink.assign(page.ink.begin() + static_cast<ptrdiff_t>(y0) * page.width,
                   page.ink.begin() + static_cast<ptrdiff_t>(y1) * page.width);
    return out;
}

// Measures the difference against the mark's own box instead of the page: on a page of 1,000,000
// dots a mark of 100 by 100 may differ in 10 dots, while 0.001 of the page would let 1,000 pass.
// An empty drawing fails first, since comparing two blank pages would prove nothing.
void expectSameMark(const BitPage& printed, const BitPage& drawn)
{
    const Box box = inkBox(drawn);
    ASSERT_GE(box.x1, box.x0) << "nothing drawn";
    const Comparison c = compare(printed, drawn);
    const Box got = inkBox(printed);
    // Stops before the area test when the whole page differs, with both boxes in the message to
    // show where the marks lie.
    ASSERT_LT(c.differing, 1.0) << "printed box " << got.x0 << "," << got.y0 << "-" << got.x1 << "," << got.y1
                                << ", drawn " << box.x0 << "," << box.y0 << "-" << box.x1 << "," << box.y1;
    // The box's corners are inclusive, hence the + 1 on each side.
    const double area = double(box.x1 - box.x0 + 1) * double(box.y1 - box.y0 + 1);
    EXPECT_LE(c.differing * double(drawn.ink.size()), 0.001 * area);
    EXPECT_EQ(c.farFromEdge, 0);
}

// The sheet starts as opaque white, and the context paints straight into rgba. The vector must not
// be resized while the context is in use.
DrawnSheet::DrawnSheet(int w, int h)
    : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0xFF),
      ctx(platform::gfx::Context::createBitmap(rgba.data(), w, h, size_t(w) * 4,
                                               platform::gfx::PixelLayout::RGBAPremultipliedLast))
{}

BitPage DrawnSheet::thresholded()
{
    // Releasing the context ends the drawing; nothing can be painted on the sheet after this.
    ctx.reset();
    sheet_render::Raster gray{width, height, std::vector<uint8_t>(size_t(width) * size_t(height)), 1};
    for (size_t i = 0; i < gray.pixels.size(); ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        // The darkest channel decides, so a pure red of 255,0,0 counts as 0, as dark as black.
        gray.pixels[i] = std::min({p[0], p[1], p[2]});
    }
    return thresholdPage(gray);
}

// Runs the sheet through the filter's own dither and gamma. x0 and y0 tell where the sheet lies on
// the page, so that the dither cells fall on the same dots as in print.
BitPage DrawnSheet::halftoned(const MonoHalftone& halftone, int x0, int y0)
{
    ctx.reset();
    const auto w = size_t(width);
    // The gray conversion and its box are kept for later calls, which may then try other offsets
    // or halftones without converting again. In this gray 0 is no ink.
    if (inkGray.empty()) {
        inkGray.resize(w * size_t(height));
        filter::bitmap::convertRGBtoGray(rgba.data(), inkGray.data(), w * 4, width, height);
        BitPage inked{width, height, std::vector<uint8_t>(inkGray.size())};
        std::transform(inkGray.begin(), inkGray.end(), inked.ink.begin(), [](uint8_t g) { return g != 0 ? 1 : 0; });
        grayBox = inkBox(inked);
    }
    BitPage page{width, height, std::vector<uint8_t>(inkGray.size())};
    // A sheet without ink has an empty box, and the blank page is the answer.
    if (grayBox.x1 < grayBox.x0) {
        return page;
    }
    // Only the drawn box is halftoned: white stays white.
    const int bw = grayBox.x1 - grayBox.x0 + 1;
    // The box is copied into a buffer of its own whose rows are exactly bw bytes apart, without
    // the rest of the sheet's row.
    const int bh = grayBox.y1 - grayBox.y0 + 1;
    std::vector<uint8_t> box(size_t(bw) * size_t(bh));
    for (int y = 0; y < bh; ++y) {
        std::copy_n(inkGray.begin() + ptrdiff_t(size_t(grayBox.y0 + y) * w + size_t(grayBox.x0)), bw,
                    box.begin() + ptrdiff_t(y) * bw);
    }
    // Eight dots to a byte, rounded up: a box 13 dots wide needs 2 bytes a row.
    const size_t pitch = (size_t(bw) + 7) / 8;
    std::vector<uint8_t> bits(pitch * size_t(bh));
    // The box's offset is added to the sheet's so that the dither keeps its phase: a sheet at 100
    // whose ink starts at column 12 begins in dither column 112.
    if (!filter::bitmap::MakeBareImage(halftone.dither, true, bw, bh, box.data(), bits.data(), x0 + grayBox.x0,
                                       y0 + grayBox.y0, halftone.gamma.data())) {
        // The ASSERT macros need a void function, so the failure is noted and a blank page
        // returned.
        ADD_FAILURE() << "no usable dither record";
        return page;
    }
    for (size_t y = 0; y < size_t(bh); ++y) {
        for (size_t x = 0; x < size_t(bw); ++x) {
            // The leftmost dot is the highest bit: column 10 is bit 5 of the row's second byte.
            page.ink[(size_t(grayBox.y0) + y) * w + size_t(grayBox.x0) + x] =
                (bits[y * pitch + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return page;
}

ColourPage DrawnSheet::planes()
{
    ctx.reset();
    // rgba is copied, not moved, so the sheet's other conversions still work afterwards.
    return standInPage(sheet_render::Raster{width, height, rgba, 4});
}

// b's options follow a's. A key found in both stands twice in the list, with b's value last.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> pictureStampPlace()
{
    return {"KlxpageStampMarkNo=40", "KlxpageStampOriginX=72", "KlxpageStampOriginY=150", "KlxpageStampSizeWidth=72",
            "KlxpageStampSizeHeight=72"};
}

// Writes the pictures below root and returns them as ready options. The PNG and PDF shapes are
// lopsided, so a turned or mirrored mark cannot pass for the right one.
StampFiles stageStampFiles(test_support::TempRoot& root)
{
    constexpr char kMarks[] = "/tmp/VORNALaser/Stampmarks";
    std::filesystem::create_directories(root.path(kMarks));
    const auto triangle = [&root, &kMarks](const std::string& name, uint8_t level) {
        const std::string png = std::string(kMarks) + "/" + name;
        constexpr int kSide = 16;
        std::vector<uint8_t> px(kSide * kSide * 4, 0);
        // Row 0 gets one dot and row 15 all sixteen; the rest keeps alpha 0 and stays transparent.
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x <= y; ++x) {
                uint8_t* p = px.data() + (y * kSide + x) * 4;
                p[0] = p[1] = p[2] = level;
                p[3] = 0xFF;
            }
        }
        EXPECT_TRUE(platform::gfx::writePNGFile(root.path(png).string(), px.data(), kSide, kSide, kSide * 4,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        return png;
    };
    const std::string png = triangle("dark.png", 0);
    const std::string grayPng = triangle("gray.png", 0x80);
    const std::string jpeg = std::string(kMarks) + "/dark.jpg";
    // JPEG has no alpha channel, so this picture cannot have the transparent part of the PNG.
    root.writeFile(jpeg, image_files::makeJpeg(16, 16, 0, 0, 0));
    const std::string grayJpeg = std::string(kMarks) + "/gray.jpg";
    root.writeFile(grayJpeg, image_files::makeJpeg(16, 16, 0x80, 0x80, 0x80));
    const std::string pdf = std::string(kMarks) + "/dark.pdf";
    // Two bars, one along the bottom and one up the left side, make an L in a box of 50 by 50.
    root.writeFile(pdf, pdf_files::onePage("0 g 0 0 50 20 re f 0 0 20 50 re f", "0 0 50 50").bytes());
    // The option needs the file's real place on disk, so the path is first resolved through root.
    const auto option = [&root](const std::string& path) {
        return "KlxpageStampMarkFile=" + platform::cf::fileURLFromPath(root.path(path).string());
    };
    // Filled by position: the order has to follow the members of StampFiles.
    return {option(pdf), option(png), option(jpeg), option(grayPng), option(grayJpeg)};
}

namespace {

// The second-generation text stamp's text, wherever it stands.
std::vector<std::string> secondGenerationText()
{
    return {"KlxpageStampMarkNo=31",
            "KlxpageStampTextFontName=LiberationSans",
            "KlxpageStampTextFontSize=36",
            "KlxpageStampMarkTextEncoding=134217984",
            "KlxpageStampStringCount=1",
            "KlxpageStampDrawStringNum1=1",
            "KlxpageStampDrawString1=" + nibbles("Vorna 76")};
}

}  // namespace

std::vector<StampKind> stampKinds(const StampFiles& files)
{
    const std::vector<std::string> picture = pictureStampPlace();
    const std::vector<std::string> userText = {"KlxpageStampTextString=" + nibbles("Vorna 76"),
                                               "KlxpageStampTextFontName=LiberationSans", "KlxpageStampTextFontSize=48",
                                               "KlxpageStampOriginX=36", "KlxpageStampOriginY=150"};
    // The number is the stamp type, the one that pictureAsLaid tests for 7 and 8.
    // pdf_picture_stamp and pdf_stamp have the same options, so the number and the name are all
    // that tells them apart. The closing true is set just for the kinds with a gray picture.
    return {
        {"preset_stamp",
         2,
         {"KlxpageStampMarkNo=23", "KlxpageStampTextFontName=LiberationSans",
          "KlxpageUserName=" + nibbles("Vorna 76")}},
        {"user_stamp", 3, with(userText, {"KlxpageStampRotateAngle=0"})},
        {"turned_user_stamp", 3, with(userText, {"KlxpageStampRotateAngle=30"})},
        {"pdf_picture_stamp", 4, with(picture, {files.pdf})},
        {"png_stamp", 5, with(picture, {files.png})},
        {"jpeg_stamp", 6, with(picture, {files.jpeg})},
        {"pdf_stamp", 7, with(picture, {files.pdf})},
        {"text_stamp", 8,
         with(secondGenerationText(),
              {"KlxpageStampUserTextRectW=200", "KlxpageStampUserTextRectH=50", "KlxpageStampOriginX=72",
               "KlxpageStampOriginY=150", "KlxpageStampSizeWidth=200", "KlxpageStampSizeHeight=50"})},
        {"gray_png_stamp", 5, with(picture, {files.grayPng}), true},
        {"gray_jpeg_stamp", 6, with(picture, {files.grayJpeg}), true},
    };
}

std::vector<StampKind> passLaidKinds()
{
    // pictureStampPlace already brings KlxpageStampMarkNo=40, so the first list holds that key
    // twice, with 5 as the later value.
    return {
        {"preset_watermark", 1, with(pictureStampPlace(), {"KlxpageStampMarkNo=5"})},
        {"tiled_text_stamp", 8,
         with(secondGenerationText(), {"KlxpageStampPosition=1", "KlxpageStampOriginX=36", "KlxpageStampOriginY=100",
                                       "KlxpageStampSizeWidth=220", "KlxpageStampSizeHeight=150"})},
    };
}

// The name must be in the list. The pointer goes into kinds itself, so the vector has to outlive
// it and must not be changed meanwhile.
const StampKind* kindNamed(const std::vector<StampKind>& kinds, const std::string& name)
{
    return &*std::find_if(kinds.begin(), kinds.end(), [&name](const StampKind& k) { return k.name == name; });
}

// Returns the model's PPD text, with the colour defaults put in when the model is a colour printer
// but its PPD says it is not a colour device.
std::string queuePpd(int model)
{
    std::string ppd =
        test_support::readTextFile(std::filesystem::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(model) + ".ppd"));
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    // PPGetDependEnvironment answers 0 on success; if it fails, the PPD is returned as read.
    if (PPGetDependEnvironment(model, &env) == 0 && env.mColorPrinter != 0 &&
        ppd.find("*ColorDevice: False") != std::string::npos) {
        for (const auto& [keyword, value] : road_scheduler::kColourFormDefaults) {
            // The pattern stops at the line's end, so just the value after the colon changes. The
            // colon also keeps a longer keyword with the same beginning from matching, and a
            // keyword the PPD lacks changes nothing.
            ppd = std::regex_replace(ppd, std::regex("\\*" + keyword + ": [^\n]*"), "*" + keyword + ": " + value);
        }
    }
    return ppd;
}

// Builds in this process a job with the options and PPD that a run of the filter would get, so
// that the mark can be drawn by the same security code without printing.
std::unique_ptr<filter::job::GlobalVPParams> drawerJob(int model, const std::vector<std::string>& options,
                                                       int printMode)
{
    filter::job::testing::OfflineJob offline;
    for (const std::string& o : options) {
        offline.options += (offline.options.empty() ? "" : " ") + o;
    }
    offline.ppd = queuePpd(model);
    filter::job::JobServices services = filter::job::testing::offlineServices(offline.ppd);
    // The same user that standalone passes to the filter, so a mark that shows the user's name
    // reads alike on both sides.
    services.jobUser = kRoadJobUser;
    auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
    job->printParams().setCurrentPrintMode(printMode);
    return job;
}

// Reads the stamp's record once and turns its angle and font size into what the drawing calls
// take. security_ is built on the job, so job_ has to be there first and stay.
StampDrawer::StampDrawer(int model, const std::vector<std::string>& options, int printMode, double pageScale)
    : job_(drawerJob(model, options, printMode)), printMode_(printMode), pageScale_(pageScale)
{
    security_ = std::make_unique<filter::security::Security>(*job_);
    security_->setSecurityMode(4);
    R_ = job_->getResolution();
    int x = 0, y = 0, w = 0, h = 0;
    filter::job::PMRect frame;
    job_->calcLayoutParam(1, R_, &x, &y, &w, &h, &cellDpi_, &frame);
    security_->setUserStampInfo(&record_);
    // The direction of turning is reversed: 30 becomes 330. An angle of 0 is left alone, as it
    // would otherwise become 360.
    if (record_.angle != 0) {
        record_.angle = static_cast<int16_t>(360 - record_.angle);
    }
    // From points to whole dots, cutting the fraction: 50 points at 600 dpi and a page scale of 1
    // are 416.67 and become 416.
    record_.fontSize = static_cast<float>(platform::base::truncSaturated(R_ * pageScale * record_.fontSize / 72));
}

// Paints the stamp alone on a white sheet, moved by dx and dy and turned a quarter if asked. The
// context stays open in the result; the sheet's conversion methods close it.
DrawnSheet StampDrawer::draw(double dx, double dy, bool turned)
{
    // Four inches wide at least, and wider when a preset page is set, as half of that page and one
    // more inch must fit.
    const int w = std::max(4 * R_, static_cast<int>(presetPage_.size.width / 2) + R_);
    const int h = 3 * R_;
    const double scale = printMode_ == 4 ? cellDpi_ / R_ : 1;
    // Rounded up so that the scaled drawing is not cut at the far edges.
    const auto sw = static_cast<int>(std::ceil(w * scale));
    const auto sh = static_cast<int>(std::ceil(h * scale));
    DrawnSheet sheet(turned ? sh : sw, turned ? sw : sh);
    platform::gfx::Context& ctx = *sheet.ctx;
    if (printMode_ == 4) {
        // The bitmap path draws without antialiasing.
        ctx.setShouldAntialias(false);
        ctx.setAllowsAntialiasing(false);
    }
    // Drawing passes through these steps from last to first: scale, turn, move. The quarter turn
    // sends heights to negative x, and the added sh brings them back onto the sheet.
    ctx.translateCTM(dx + (turned ? sh : 0), dy);
    ctx.rotateCTM(turned ? std::numbers::pi / 2 : 0);
    ctx.scaleCTM(scale, scale);
    const auto x = static_cast<float>(R_ / 2);
    const auto y = static_cast<float>(R_);
    filter::security::StampColour colour;
    switch (record_.stampType) {
    case kPresetText: {
        _UserStampInfo preset{};
        // Without a preset page the sheet itself serves as the page on which createStampInfo
        // places the text.
        const platform::gfx::Rect page =
            presetPage_.size.width > 0 ? presetPage_ : platform::gfx::Rect::make(0, 0, w, h);
        security_->createStampInfo(&preset, job_->getPDEstampMarkNo(), page);
        security_->colorSelect(&colour);
        ctx.setAlpha(colour.alpha);
        security_->drawTextCTFont(ctx, &preset, x, y, 1);
        break;
    }
    case kUserText:
        security_->colorSelect(&colour);
        ctx.setAlpha(colour.alpha);
        security_->drawTextCTFont(ctx, &record_, x, y, 1);
        break;
    default: {
        // The text rectangle has to be set before drawWaterMark runs. Its width and height go from
        // points to dots; x and y are passed on as they are.
        if (record_.stampType == kSecondGenerationText) {
            const filter::params::SecuFloatRect text = job_->getPDESecuInfStampTextRect();
            security_->setAdjustStampTextRect(
                platform::gfx::Rect::make(text.x, text.y, text.width * R_ / 72.0, text.height * R_ / 72.0));
        }
        // The bitmap path sizes the mark in whole dots, the vector devices
        // through the page's matrix.
        const auto dots = [this](double points) {
            // A side of 50 points at 600 dpi is 416 dots in print mode 4, and 416.67 times the
            // page scale in the others.
            return printMode_ == 4 ? platform::base::truncSaturated(R_ * points / 72) : R_ * pageScale_ * points / 72;
        };
        const platform::gfx::Rect mark = record_.markRect;
        security_->drawWaterMark(ctx, platform::gfx::Rect::make(0, 0, w, h),
                                 platform::gfx::Rect::make(x, y, dots(mark.size.width), dots(mark.size.height)));
        break;
    }
    }
    return sheet;
}

// Collects what DrawnSheet::halftoned needs from the job: the dither record, its period and the
// gamma table. A job without a dither matrix yields an unfilled halftone.
MonoHalftone StampDrawer::monoHalftone() const
{
    MonoHalftone halftone;
    const filter::params::DitherMatrix* matrix = job_->getDither();
    if (matrix == nullptr) {
        return halftone;
    }
    // A model whose road draws a gray sheet converts it otherwise.
    EXPECT_EQ(job_->getDependFilterFunction() & 1, 0) << "the road draws a gray sheet";
    halftone.dither = filter::bitmap::ditherRecord(matrix->width, matrix->height, matrix->cells);
    halftone.period[0] = matrix->width;
    halftone.period[1] = matrix->height;
    filter::pagelang::testing::MemoryWriter writer(job_.get());
    writer.gammaTableSet(*job_);
    // Copied out because the table is the writer's, and the writer ends with this method.
    // gammaTableSet must have filled it first.
    std::copy_n(writer.getGammaTbl(), halftone.gamma.size(), halftone.gamma.begin());
    return halftone;
}

// The folder comes first, as the colour module is staged in it and the scheduler is built on it.
void FilterRoad::SetUpTestSuite()
{
    root_ = std::make_unique<test_support::TempRoot>();
    cmm_standin::stageCMMStandin(*root_, "cmm_standin", "CMMRV", "2.10");
    scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
    filter::jobrun::registerSheetPageDrawer();
}

void FilterRoad::TearDownTestSuite()
{
    // The drawer is set for the whole process, so it is cleared here and later suites do not
    // inherit it.
    platform::gfx::setPDFPageDrawer(nullptr);
    // Torn down in reverse order: the scheduler uses the folder and must go before it.
    scheduler_.reset();
    root_.reset();
}

void FilterRoad::SetUp()
{
    if (!scheduler_->running()) {
        GTEST_SKIP() << "no private scheduler: " << scheduler_->cupsd().error();
    }
}

// Runs the filter with the arguments CUPS gives one: job number, user, title, copies, options and
// file, the queue's name as argv[0] and the device in the environment.
test_support::CommandResult FilterRoad::standalone(const std::string& queue, size_t job,
                                                   const std::filesystem::path& file,
                                                   const std::vector<std::string>& options)
{
    std::string joined;
    for (const std::string& o : options) {
        joined += (joined.empty() ? "" : " ") + o;
    }
    // Values reach bash as positional parameters, quoted in the script, so the spaces between
    // options do not split them. $0 is the filter, $1 the queue, $2 the options, $3 the file, $4
    // the job number and $5 the user.
    return test_support::runCommand({"bash", "-c",
                                     "DEVICE_URI=tcpipvorna://127.0.0.1/ "
                                     "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 exec -a \"$1\" \"$0\" "
                                     "\"$4\" \"$5\" job 1 \"$2\" \"$3\"",
                                     road_scheduler::RoadScheduler::filter().string(), queue, joined, file.string(),
                                     std::to_string(job), kRoadJobUser});
}

// Runs the jobs four at a time and returns the results in the order of the jobs. Ten jobs go as 4,
// 4 and 2, and each batch waits for its slowest run.
std::vector<test_support::CommandResult> FilterRoad::standaloneAll(const std::vector<Job>& jobs)
{
    constexpr size_t kAtOnce = 4;
    std::vector<test_support::CommandResult> runs(jobs.size());
    for (size_t first = 0; first < jobs.size(); first += kAtOnce) {
        std::vector<std::future<test_support::CommandResult>> batch;
        for (size_t i = first; i < std::min(jobs.size(), first + kAtOnce); ++i) {
            // std::launch::async forces a thread for each run; the default policy could put them
            // off until get and run them one by one. The reference to the job stays valid, as the
            // batch is collected before this method returns.
            batch.push_back(std::async(std::launch::async,
                                       [&j = jobs[i]] { return standalone(j.queue, j.job, j.file, j.options); }));
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            runs[first + i] = batch[i].get();
        }
    }
    return runs;
}

// Passing through float brings in single precision's rounding: 600 dpi gives 8.333333015 in place
// of 8.333333333.
double floatDotsPerPoint(int resolution)
{
    return double(float(resolution / 72.0));
}

// The scale that is left after the float rounding, against exact dots per point. 600 dpi gives
// about 0.99999996, 360 dpi exactly 1, since 5 has no rounding.
double floatScale(double dotsPerPoint, int resolution)
{
    return double(float(dotsPerPoint)) * 72.0 / resolution;
}

double passScale(const filter::job::GlobalVPParams& job)
{
    return floatScale(job.getResolution() / 72.0, job.getResolution());
}

// Any mode other than 1 and 2 gets 40.
int32_t libraryShift(int drawingMode)
{
    return drawingMode == 1 ? 10 : drawingMode == 2 ? 20 : 40;
}

// Works out the bitmap of a stamp and its place on the page, in dots, by drawing the mark into a
// sheet just large enough for its turned box. Second-generation text with a position other than 0
// is tiled and goes to tiledStampAsLaid.
LaidMark pictureAsLaid(int model, const std::vector<std::string>& options, int printMode, double dotsPerPoint)
{
    using platform::gfx::Rect;
    constexpr int kPdfStamp = 7;
    constexpr int kSecondGenerationText = 8;
    const auto job = drawerJob(model, options, printMode);
    filter::security::Security security(*job);
    _UserStampInfo record{};
    security.setUserStampInfo(&record);
    const int type = static_cast<int>(record.stampType);
    if (type == kSecondGenerationText && static_cast<int16_t>(job->getPDEstampMarkPosition()) != 0) {
        return tiledStampAsLaid(model, options, printMode, dotsPerPoint).whole;
    }
    // The job counts angles the other way round.
    const int angle = record.angle != 0 ? 360 - record.angle : 0;
    const double ctm[4] = {dotsPerPoint, 0, 0, dotsPerPoint};
    if (type == kSecondGenerationText) {
        // The text rectangle goes by the resolution, not the page's matrix.
        const double scale = job->getResolution() / 72.0;
        const filter::params::SecuFloatRect text = job->getPDESecuInfStampTextRect();
        security.setAdjustStampTextRect(Rect::make(text.x, text.y, text.width * scale, text.height * scale));
    }
    double x = 0, y = 0, w = 0, h = 0;
    // The mark's rectangle goes from points to dots. Sizes are then made positive, since a matrix
    // that mirrors would give negative ones.
    filter::security::Security::transformDelta(ctm, record.markRect.size.width, record.markRect.size.height, &w, &h);
    filter::security::Security::transformDelta(ctm, record.markRect.origin.x, record.markRect.origin.y, &x, &y);
    w = std::fabs(w);
    h = std::fabs(h);
    // A PDF stamp keeps its unturned rectangle; the others get the box that holds the mark at its
    // angle.
    const Rect box = type == kPdfStamp ? Rect::make(x, y, w, h)
                                       : filter::security::Security::getTergetBox(angle, Rect::make(x, y, w, h));
    const auto bw = static_cast<int32_t>(std::trunc(box.size.width));
    const auto bh = static_cast<int32_t>(std::trunc(box.size.height));
    mark_pixels::Sheet bitmap(bw, bh);
    // Second-generation text stands in the middle of the box: 400 dots in a box of 500 start at
    // 50. The others start at the box's corner.
    const Rect mark =
        type == kSecondGenerationText ? Rect::make((bw - w) / 2, (bh - h) / 2, w, h) : Rect::make(0, 0, w, h);
    security.drawWaterMark(*bitmap.context,
                           type == kPdfStamp ? mark : Rect::make(0, 0, box.size.width, box.size.height), mark);
    // The context paints into rgba, so it has to be gone before the pixels are moved out.
    bitmap.context.reset();
    const auto at = [](double v, double side, double size) {
        // Moves the corner out by half of what the box gained, keeping the mark's centre. Both
        // parts are truncated by themselves: 600.2 with a side of 500 and a size of 417.5 gives
        // 600 - 41 = 559, where truncating the difference of 558.95 would give 558.
        return static_cast<int64_t>(std::trunc(v)) - static_cast<int64_t>(std::trunc((side - size) * 0.5));
    };
    return {{at(x, bw, w), at(y, bh, h), bw, bh}, std::move(bitmap.rgba)};
}

PatternTile patternTile(const TintBlockDataImage& record, bool colour)
{
    std::optional<std::vector<uint8_t>> dots = filter::security::expandedTile(record, colour);
    return dots ? PatternTile{record.width, record.height, std::move(*dots)} : PatternTile{};
}

// Generates the job's tint block pattern and expands it to dots. An empty tile means that the job
// has no tint block parameters, a generator step answered non-zero, or the record could not be
// expanded.
PatternTile tintBlockTile(const filter::job::GlobalVPParams& job, bool colour)
{
    const std::optional<filter::security::_TintBlockParam> param = filter::security::tintBlockParamOf(job);
    if (!param) {
        return {};
    }
    filter::security::GenerateTintBlock generator(&*param, job);
    unsigned char* record = nullptr;
    // The header is made only after InitTintBlock has succeeded; the || keeps that order.
    if (generator.InitTintBlock() != 0 || generator.makeTintBlockHeader(&record, 0) != 0) {
        return {};
    }
    const filter::security::TrustPattern pattern(reinterpret_cast<TintBlockDataImage*>(record));
    return patternTile(*pattern, colour);
}

std::string stageHiddenText(test_support::TempRoot& root)
{
    constexpr const char* kMarks = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
    const std::string name = "hidden.pdf";
    pdf_files::PdfBuilder hidden = pdf_files::onePage("0 g 200 900 1600 300 re f");
    // Defines the page object anew with a box of 2048 by 2048, large enough for the rectangle that
    // reaches from 200,900 to 1800,1200.
    hidden.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2048 2048] /Contents 4 0 R >>");
    root.writeFile(std::string(kMarks) + "/" + name, hidden.bytes());
    // A scheduler's filter runs as another user, who makes its working
    // folder there.
    std::filesystem::permissions(root.path(kMarks), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    // The owner may write and everybody may read, so the filter can open the file as its other
    // user.
    std::filesystem::permissions(root.path(std::string(kMarks) + "/" + name),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // The bare file name, not the path.
    return name;
}

// Draws a tiled stamp across the full page width, as one bitmap of the rows it touches, and lists
// the strips of up to 256 rows that cover it. A rectangle from 100.4 to 400.6 touches rows 100 to
// 400: 301 rows, in strips of 256 and 45.
TiledMark tiledStampAsLaid(int model, const std::vector<std::string>& options, int printMode, double dotsPerPoint)
{
    using platform::gfx::Rect;
    constexpr int64_t kStripRows = 256;
    const auto job = drawerJob(model, options, printMode);
    filter::security::Security security(*job);
    _UserStampInfo record{};
    security.setUserStampInfo(&record);
    const double ctm[4] = {dotsPerPoint, 0, 0, dotsPerPoint};
    double x = 0, y = 0, w = 0, h = 0;
    filter::security::Security::transformDelta(ctm, record.markRect.size.width, record.markRect.size.height, &w, &h);
    filter::security::Security::transformDelta(ctm, record.markRect.origin.x, record.markRect.origin.y, &x, &y);
    w = std::fabs(w);
    h = std::fabs(h);
    int pageWidth = 0;
    int pageHeight = 0;
    job->getPageSize(&pageWidth, &pageHeight);
    // Every row the rectangle touches, within the page.
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(y)));
    const int64_t end = std::min<int64_t>(pageHeight, static_cast<int64_t>(std::ceil(y + h)));
    // A rectangle wholly off the page would give a negative count; it becomes 0 rows and no
    // strips.
    const auto rows = static_cast<int32_t>(std::max<int64_t>(end - first, 0));
    TiledMark out;
    for (int64_t row = first; row < end; row += kStripRows) {
        out.strips.push_back({0, row, pageWidth, static_cast<int32_t>(std::min(kStripRows, end - row))});
    }
    mark_pixels::Sheet bitmap(pageWidth, rows);
    // With no rows there may be no context to draw into; the mark is then returned without a
    // drawing.
    if (bitmap.context) {
        // The bitmap's y runs up from its last row.
        security.drawWaterMark(*bitmap.context, Rect::make(0, 0, pageWidth, rows),
                               Rect::make(x, static_cast<double>(end) - (y + h), w, h));
        bitmap.context.reset();
    }
    out.whole = {{0, first, pageWidth, rows}, std::move(bitmap.rgba)};
    return out;
}

// Draws the six page headers into one sheet and returns it with each header's area. The areas
// include shift, which moves them from page to sheet coordinates.
std::unique_ptr<PassHeaders> passHeaders(filter::job::GlobalVPParams& job, double pageScale, int32_t shift,
                                         int32_t width, int32_t height)
{
    using filter::security::Security;
    using platform::gfx::Rect;
    auto out = std::make_unique<PassHeaders>(PassHeaders{mark_pixels::Sheet(width, height), {}, 0, 0});
    job.getPageSize(&out->printableWidth, &out->printableHeight);
    const int dpi = job.getResolution();
    int x = 0, y = 0, w = 0, h = 0;
    double cellDpi = 0;
    filter::job::PMRect cell;
    job.calcLayoutParam(1, dpi, &x, &y, &w, &h, &cellDpi, &cell);
    job.setUnitCount(1);
    Security security(job);
    // A fixed moment keeps a header that shows date or time the same from run to run.
    security.setHeaderDateTime(kPinnedMoment);
    const double scale = dpi / 72.0 * pageScale;
    const double ctm[4] = {scale, 0, 0, scale};
    double size = 0;
    double unused = 0;
    // 9 points at 600 dpi are 75 dots with a page scale of 1. The size is truncated below, so a
    // scale a hair under 1 already gives 74.
    Security::transformDelta(ctm, 9, 0, &size, &unused);
    const filter::job::PMRect b = job.getLayoutBorderBounds();
    const double gap = filter::job::frameMargin(dpi);
    const Rect headerFrame = Rect::make(b.left + gap, b.top + gap, b.right - gap, b.bottom - gap);
    for (int16_t position = 0; position < 6; ++position) {
        _UserStampInfo header{};
        security.getHeaderInfo(&header, kHeaderItems[position]);
        // These settings replace what getHeaderInfo has filled in, so they must come after it and
        // before the text is measured.
        filter::params::copyField(header.fontName, "LucidaGrande");
        header.fontID = 1024;
        header.encoding = static_cast<uint32_t>(job.getSystemEncoding());
        header.fontSize = float(std::trunc(size));
        header.measureRect = Rect::make(0, 0, std::max(width, height), header.fontSize);
        Rect frame;
        EXPECT_EQ(security.getCTFontStringFrameRect(&header, &frame, 1.0f), 0);
        float hx = 0;
        float hy = 0;
        Security::getHeaderPoint(&headerFrame, &frame, position, &hx, &hy);
        // The point is truncated before the shift is added: 123.9 with a shift of 10 lands on 133.
        out->items.push_back(
            {int32_t(hx) + shift, int32_t(hy) + shift, int32_t(frame.size.width), int32_t(frame.size.height)});
        // The reference holds until the next push_back, which comes only in the next round.
        const test_support::KLXPageSheet::Area& item = out->items.back();
        mark_pixels::paintAsMark(out->sheet, item.x, item.y, item.width, item.height, [&](platform::gfx::Context& ctx) {
            security.drawTextCTFont(ctx, &header, float(std::trunc(frame.origin.x)), float(std::trunc(frame.origin.y)),
                                    0);
        });
    }
    // Ends the drawing, so the sheet's pixels are final when the caller gets them.
    out->sheet.context.reset();
    return out;
}

}  // namespace mark_sheets
