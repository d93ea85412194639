// The mark pre-flight: each chosen mark is settled against the model, the
// job's files and the device's roads; a mark that cannot be printed gives
// one "ERROR:" line naming its option and nothing else.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "filter/security/security.h"
#include "image_files.h"
#include "mark_files.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "security_job.h"
#include "test_support/nibble_text.h"
#include "test_support/temp_root.h"
#include "test_support/tint_block_test_support.h"

namespace filter::security {
namespace {

// Both stamp folders are resolved under the temporary root, so the real system folders are not
// touched. The rows below accept a file from either of them and refuse the same picture from
// /elsewhere.
constexpr const char* kMarks = "/tmp/VORNALaser/Stampmarks";
constexpr const char* kCachedMarks = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
// Bits 1 to 8 are set, one for each stamp type 1 to 8. Bit 0 stays clear because type 0 counts as
// no stamp. A row that clears `1u << 5` makes a type 5 stamp fail.
constexpr uint16_t kAllStamps = 0x1FE;

// Builds one table entry of 16 by 2 pixels. At one bit a pixel a row takes 16 / 8 = 2 bytes, so
// the four bytes fill exactly two rows; the spoilt record of height 3 further down relies on that.
tintblock_test::EntrySpec patternEntry(uint16_t variant, uint16_t depth)
{
    const tintblock_test::Bytes rows = {0xF0, 0x0F, 0xAA, 0x55};
    tintblock_test::EntrySpec e = tintblock_test::codedEntry(5, 8, depth, 16, 2, rows, 1);
    e.resolution = 600;
    e.variant = variant;
    // Two colours of four bytes each, as many as a one-bit pattern can address. The "one colour"
    // case below leaves room for four bytes only and must be refused.
    e.palette = {0xFF, 0xFF, 0xFF, 0, 0x20, 0x40, 0x80, 0};
    return e;
}

// Fixture around one temporary root for the whole suite and one job with its drawer for each
// build(). The order is build(), then changes through layout(), stamp(), headers() or textStamp(),
// then run(). The changes come after the drawer is constructed, so the tests count on preflight()
// reading the settings when it is called.
class MarkPreflight : public ::testing::Test {
public:
    // Writes the stamp files and the pattern table once, and the tests share them. A test that
    // changed or removed one of these files would affect the tests after it.
    static void SetUpTestSuite()
    {
        root_ = new test_support::TempRoot;
        const test_support::TempRoot& r = *root_;
        // Each byte is 0x80, which is valid for premultiplied pixels: no colour value may be
        // larger than its alpha.
        std::vector<uint8_t> px(8 * 8 * 4, 0x80);
        std::filesystem::create_directories(r.path(kMarks));
        ASSERT_TRUE(platform::gfx::writePNGFile(r.path(std::string(kMarks) + "/stamp.png").string(), px.data(), 8, 8,
                                                32, platform::gfx::PixelLayout::RGBAPremultipliedLast));
        // The same bytes as stamp.png, so that this row differs from the plain PNG row in the
        // folder alone.
        r.writeFile(std::string(kCachedMarks) + "/cached.png", r.readFile(std::string(kMarks) + "/stamp.png"));
        r.writeFile(std::string(kMarks) + "/stamp.jpg", image_files::makeJpeg(8, 8, 200, 10, 10));
        r.writeFile(std::string(kMarks) + "/stamp.pdf", pdf_files::onePage("0 g 0 0 10 10 re f").bytes());
        r.writeFile(std::string(kMarks) + "/broken.png", "not a picture");
        // Same page content as stamp.pdf but with the box "0 0 0 0", so it is the empty box that
        // makes the stamp unprintable.
        r.writeFile(std::string(kMarks) + "/nobox.pdf", pdf_files::onePage("0 g 0 0 10 10 re f", "0 0 0 0").bytes());
        // A PDF past the largest stamp file, its tail a hole.
        r.writeFile(std::string(kMarks) + "/huge.pdf", pdf_files::onePage("0 g 0 0 10 10 re f").bytes());
        // Growing the file with resize_file spares the test from building that much data. One byte
        // over the limit is the smallest size that must be refused.
        std::filesystem::resize_file(r.path(std::string(kMarks) + "/huge.pdf"), kMostStampFileBytes + 1);
        // A good PNG in a folder that is not for stamps: its place alone makes it fail.
        r.writeFile("/elsewhere/outside.png", r.readFile(std::string(kMarks) + "/stamp.png"));
        // A one-bit pattern for string kind 2, an eight-bit one for kind 1.
        const auto table = tintblock_test::ContainerBuilder().add(patternEntry(2, 1)).add(patternEntry(1, 8)).build();
        // The file name carries the fake model's number, and English is the one language written.
        // That is why the row that asks for "French" finds no pattern.
        r.writeFile("/Res/TP.bundle/Contents/Resources/English.lproj/VPPTB" +
                        std::to_string(renderdev_test::kFakeModel) + ".tbl",
                    std::string(table.begin(), table.end()));
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    // Makes a fresh job and drawer, so no setting of an earlier row survives. `support` decides
    // which marks the model has: in the rows, 0x200 refuses stamps and headers, 0 refuses the
    // trust mark and 1 lets all three through.
    void build(int16_t support, const std::string& options = "KlxpageResolution=2")
    {
        // The old drawer was made from the old job's parameters, so it has to go before job_ is
        // replaced.
        security_.reset();
        const std::string folder = root_->path("/Res").string() + "/";
        // The callback captures `support` and `folder` by value, so it does not depend on the
        // locals of this function.
        job_ = std::make_unique<security_test::SecurityJob>(
            [support, folder](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                env.mTrustMarkSupportMode = support;
                security_test::a4At600(env);
                security_test::setPascal(env.mResourceURL, sizeof env.mResourceURL, folder);
                // This name and the /Res/ folder above must match the path under which
                // SetUpTestSuite wrote the table, or no trust pattern is found.
                security_test::setPascal(env.mPatternName, sizeof env.mPatternName, "TP.bundle");
            },
            options.c_str());
        security_ = std::make_unique<Security>(*job_->params);
    }
    void TearDown() override
    {
        // Same order as in build(): the drawer goes before the job whose parameters it was given.
        security_.reset();
        job_.reset();
    }
    // Refers into the current job, so it needs a build() first, and a reference kept across the
    // next build() would dangle.
    _LayoutParam& layout() { return job_->layout(); }
    // A stamp of its own (mark number 40) two inches wide and one high,
    // an inch from the paper's left and two from its top; rows of preset
    // stamps set their number.
    void stamp(int16_t type, const std::string& file = "")
    {
        // Both settings are needed for a chosen stamp: with stampMark at 1 but type 0,
        // marksAsked() still answers false.
        layout().stampMark = 1;
        layout().stampType = type;
        // Numbers up to 30 belong to the presets, and a picture or text stamp under one of them is
        // refused. 40 keeps clear of that range.
        layout().stampMarkNo = 40;
        // In points, 72 to the inch: origin 72 / 72 = 1 inch and 144 / 72 = 2 inches, size 2 by 1
        // inches.
        layout().stampMarkRect = {{72, 144}, {144, 72}};
        // At most the field's size minus one is copied, and a shorter name is padded with zeros up
        // to there, so nothing of an earlier name remains.
        std::strncpy(layout().stampName, file.c_str(), sizeof layout().stampName - 1);
    }
    // Gives all six positions the same item; rows then overwrite single positions to point at the
    // one under test. Items 1 to 6 are accepted, 0 and 7 are refused.
    void headers(int16_t item = 1)
    {
        layout().printHeader = 1;
        for (int16_t* position : {&layout().headerLeft, &layout().headerCenter, &layout().headerRight,
                                  &layout().footerLeft, &layout().footerCenter, &layout().footerRight}) {
            *position = item;
        }
    }
    // A second-generation stamp of one string in a 200-point wide text
    // rectangle.
    void textStamp(const char* text, int16_t position = 0)
    {
        stamp(8);
        layout().stampPosition = position;
        job_->secu().stampStringCount = 1;
        // strcpy checks no length, so the text must fit the record's field together with its
        // terminator.
        std::strcpy(job_->secu().stampMarkName[0], text);
        // The same number as the 134217984 that the dialog's options pass as
        // KlxpageStampMarkTextEncoding.
        job_->secu().stampSystemEncoding = 0x08000100;
        // The text has to fit this width. Rows shrink it to 0 and to 0.5 to reach the refusal that
        // names KlxpageStampUserTextRectW.
        job_->secu().stampTextRect = {0, 0, 200, 50};
        // Tiling (position 1) needs this rectangle; with an empty one the stamp is refused by its
        // position.
        job_->secu().previewPaperRect = {0, 0, 595, 842};
        // The font size in points.
        layout().fontInformation.fontValue2 = 36;
        std::strcpy(reinterpret_cast<char*>(layout().fontInformation.fontText1), "DejaVuSans");
    }
    // Maps a system path into the temporary root before making the URL, so a row can name the
    // folder as the product would see it.
    static std::string url(const std::string& systemPath)
    {
        return platform::cf::fileURLFromPath(root_->path(systemPath).string());
    }
    // The pre-flight's answer and what it wrote.
    std::pair<bool, std::string> run(const MarkRoads& roads)
    {
        // Capturing starts only here, so anything build() wrote is not mixed into the result. The
        // answer is stored before the captured text is fetched, so that the text covers the whole
        // call.
        testing::internal::CaptureStderr();
        const bool ok = security_->preflight(roads);
        return {ok, testing::internal::GetCapturedStderr()};
    }

    // Static because the suite's set-up and tear-down are static functions; created and deleted
    // there.
    static test_support::TempRoot* root_;
    std::unique_ptr<security_test::SecurityJob> job_;
    // Declared after job_, so it is destroyed before it even without TearDown().
    std::unique_ptr<Security> security_;
};

test_support::TempRoot* MarkPreflight::root_ = nullptr;

// Runs a table of single choices. A printable one must pass in silence; another must fail with
// exactly one line that names the option the user has to change.
TEST_F(MarkPreflight, EachMarkThatCannotBePrintedNamesItsOption)
{
    const MarkRoads all{kAllStamps, true, TrustRoad::BandLayer, 0};
    struct Row {
        const char* name;
        int16_t support;
        // Called after build(), because it writes into the layout of the job just made.
        std::function<void(MarkPreflight&)> choose;
        MarkRoads roads;
        const char* option;  // null: printed
        // The default lets most rows leave the options out; rows about names or orientation give
        // their own.
        std::string options = "KlxpageResolution=2";
    };
    // The byte 0xFF never occurs in UTF-8, so this name cannot be read as text. Nibble text
    // carries such bytes through the option string.
    const std::string userName = "KlxpageResolution=2 KlxpageUserName=" + test_support::nibbleText("\xFF\xFEuser");
    // Private-use characters, which no installed font has.
    const std::string hostName = "KlxpageResolution=2 KlxpageMachineName=" + test_support::nibbleText("\uE000\uE001");
    // Returns a setter that captures the four numbers by value, since the parameters end with this
    // call. At 600 dpi a height of 0.1 point is 0.1 × 600 / 72 = 0.83 dot, so nothing would print.
    // An x of 600 lies right of a 595 point wide page but on a landscape one. A y of -100 with
    // height 72 ends at -28, above the paper, while x -100 with width 144 still reaches 44.
    const auto picture = [](double x, double y, double w, double h) {
        return [=](MarkPreflight& t) {
            t.stamp(5, url(std::string(kMarks) + "/stamp.png"));
            t.layout().stampMarkRect = {{x, y}, {w, h}};
        };
    };
    const Row rows[] = {
        // The model's road.
        {"a stamp on a model without marks", 0x200,
         [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/stamp.png")); }, all, "KlxpageStampMarkSwitch"},
        {"a header on a model without marks", 0x200, [](MarkPreflight& t) { t.headers(); }, all, "KlxpagePrintHeader"},
        {"a trust mark on a model without one", 0, [](MarkPreflight& t) { t.layout().security.isTrustMark = 1; }, all,
         "KlxpageTrustMarkSwitch"},
        // The stamp's own file, text or picture.
        {"a PNG stamp", 1, [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/stamp.png")); }, all, nullptr},
        {"a JPEG stamp", 1, [](MarkPreflight& t) { t.stamp(6, url(std::string(kMarks) + "/stamp.jpg")); }, all,
         nullptr},
        {"a PDF picture", 1, [](MarkPreflight& t) { t.stamp(4, url(std::string(kMarks) + "/stamp.pdf")); }, all,
         nullptr},
        {"a PDF stamp", 1, [](MarkPreflight& t) { t.stamp(7, url(std::string(kMarks) + "/stamp.pdf")); }, all, nullptr},
        {"a stamp of the caches folder", 1,
         [](MarkPreflight& t) { t.stamp(5, url(std::string(kCachedMarks) + "/cached.png")); }, all, nullptr},
        {"a stamp elsewhere", 1, [](MarkPreflight& t) { t.stamp(5, url("/elsewhere/outside.png")); }, all,
         "KlxpageStampMarkFile"},
        {"a missing stamp", 1, [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/gone.png")); }, all,
         "KlxpageStampMarkFile"},
        {"no stamp file", 1, [](MarkPreflight& t) { t.stamp(4); }, all, "KlxpageStampMarkFile"},
        {"a PNG that is none", 1, [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/broken.png")); }, all,
         "KlxpageStampMarkFile"},
        {"a JPEG taken for a PNG", 1, [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/stamp.jpg")); },
         all, "KlxpageStampMarkFile"},
        {"a PNG taken for a PDF", 1, [](MarkPreflight& t) { t.stamp(7, url(std::string(kMarks) + "/stamp.png")); }, all,
         "KlxpageStampMarkFile"},
        {"a user text", 1,
         [](MarkPreflight& t) {
             // For type 3 the name field holds the text itself, not a file URL. An empty one is
             // therefore reported as KlxpageStampTextString.
             t.stamp(3, "Entwurf");
             std::strcpy(reinterpret_cast<char*>(t.layout().fontInformation.fontText1), "LiberationSans");
         },
         all, nullptr},
        {"an empty user text", 1, [](MarkPreflight& t) { t.stamp(3, ""); }, all, "KlxpageStampTextString"},
        {"a text in an unknown font, drawn in the default face", 1,
         [](MarkPreflight& t) {
             t.stamp(3, "Entwurf");
             std::strcpy(reinterpret_cast<char*>(t.layout().fontInformation.fontText1), "No-Such-Font");
         },
         all, nullptr},
        {"a preset text", 1,
         [](MarkPreflight& t) {
             t.stamp(2);
             t.layout().stampMarkNo = 23;
             std::strcpy(reinterpret_cast<char*>(t.layout().fontInformation.fontText1), "LiberationSans");
         },
         all, nullptr},
        {"a preset text in an unknown font, drawn in the default face", 1,
         [](MarkPreflight& t) {
             t.stamp(2);
             t.layout().stampMarkNo = 23;
             std::strcpy(reinterpret_cast<char*>(t.layout().fontInformation.fontText1), "No-Such-Font");
         },
         all, nullptr},
        {"a preset watermark", 1,
         [](MarkPreflight& t) {
             t.stamp(1);
             t.layout().stampMarkNo = 5;
         },
         all, nullptr},
        {"a watermark not installed", 1,
         [](MarkPreflight& t) {
             t.stamp(1);
             t.layout().stampMarkNo = 25;
         },
         all, "KlxpageStampMarkNo"},
        {"a watermark number above the presets'", 1,
         [](MarkPreflight& t) {
             t.stamp(1);
             // The first number past the presets. 30 still counts as one, as the next row shows by
             // refusing a picture under it.
             t.layout().stampMarkNo = 31;
         },
         all, "KlxpageStampMarkNo"},
        {"a picture under a preset watermark's number", 1,
         [](MarkPreflight& t) {
             t.stamp(5, url(std::string(kMarks) + "/stamp.png"));
             t.layout().stampMarkNo = 30;
         },
         all, "KlxpageStampMarkNo"},
        // The paper is 7016 dots (841.92 points) long.
        {"a picture wider than the paper is long", 1,
         [](MarkPreflight& t) {
             t.stamp(5, url(std::string(kMarks) + "/stamp.png"));
             // The width is held against the paper's longer side: 842 × 600 / 72 = 7016.7 dots,
             // just over 7016.
             t.layout().stampMarkRect.size = {842, 100};
         },
         all, "KlxpageStampSizeWidth"},
        {"a picture as large as the paper", 1,
         [](MarkPreflight& t) {
             t.stamp(5, url(std::string(kMarks) + "/stamp.png"));
             // 841.9 × 600 / 72 = 7015.8 dots, which still fits within 7016.
             t.layout().stampMarkRect.size = {595, 841.9};
         },
         all, nullptr},
        {"a PDF stamp of an unreadable height", 1,
         [](MarkPreflight& t) {
             t.stamp(7, url(std::string(kMarks) + "/stamp.pdf"));
             // Comparisons with NaN are false, so a plain "larger than the paper" test would not
             // catch this value.
             t.layout().stampMarkRect.size = {100, std::nan("")};
         },
         all, "KlxpageStampSizeHeight"},
        // Every stamp prints something on the paper.
        {"a picture of no width", 1, picture(72, 144, 0, 72), all, "KlxpageStampSizeWidth"},
        {"a picture less than a dot high", 1, picture(72, 144, 72, 0.1), all, "KlxpageStampSizeHeight"},
        {"a text stamp of no size", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich");
             // Width and height are both zero; the width is the one reported.
             t.layout().stampMarkRect.size = {0, 0};
         },
         all, "KlxpageStampSizeWidth"},
        {"a PDF stamp whose page has no box", 1,
         [](MarkPreflight& t) { t.stamp(7, url(std::string(kMarks) + "/nobox.pdf")); }, all, "KlxpageStampMarkFile"},
        {"a PDF picture whose page has no box", 1,
         [](MarkPreflight& t) { t.stamp(4, url(std::string(kMarks) + "/nobox.pdf")); }, all, "KlxpageStampMarkFile"},
        {"a PDF stamp file past the largest", 1,
         [](MarkPreflight& t) { t.stamp(7, url(std::string(kMarks) + "/huge.pdf")); }, all, "KlxpageStampMarkFile"},
        {"a picture right of the paper", 1, picture(600, 144, 72, 72), all, "KlxpageStampOriginX"},
        {"a picture above the paper", 1, picture(72, -100, 72, 72), all, "KlxpageStampOriginY"},
        {"a picture reaching onto the paper", 1, picture(-100, 800, 144, 144), all, nullptr},
        {"a picture right of a portrait page, on a landscape one", 1, picture(600, 144, 72, 72), all, nullptr,
         "KlxpageResolution=2 orientation-requested=4"},
        {"a user text below the paper", 1,
         [](MarkPreflight& t) {
             t.stamp(3, "Entwurf");
             // 850 points from the top is past the paper's 841.92, so no part of the text would
             // land on it.
             t.layout().stampMarkRect.origin = {72, 850};
         },
         all, "KlxpageStampOriginY"},
        {"a user text of 2000 points, larger than the paper", 1,
         [](MarkPreflight& t) {
             t.stamp(3, "Entwurf");
             // A text's font size is not held to the paper's length in the way a picture's
             // rectangle is.
             t.layout().fontInformation.fontValue2 = 2000;
         },
         all, nullptr},
        {"a text stamp without strings", 1, [](MarkPreflight& t) { t.stamp(8); }, all, "KlxpageStampStringCount"},
        {"a text stamp", 1, [](MarkPreflight& t) { t.textStamp("Vertraulich"); }, all, nullptr},
        {"a text stamp in an unknown font", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich");
             std::strcpy(reinterpret_cast<char*>(t.layout().fontInformation.fontText1), "No-Such-Font");
         },
         all, nullptr},
        {"a text stamp under a preset watermark's number", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich");
             t.layout().stampMarkNo = 3;
         },
         all, "KlxpageStampMarkNo"},
        {"a text stamp without a text rectangle", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich");
             t.job_->secu().stampTextRect.width = 0;
         },
         all, "KlxpageStampUserTextRectW"},
        {"a text stamp too wide at every size", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich");
             // Unlike the zero width before, half a point is a real rectangle, but one that no
             // size of the text fits. The same option is named.
             t.job_->secu().stampTextRect.width = 0.5f;
         },
         all, "KlxpageStampUserTextRectW"},
        {"a text stamp whose first string is no text", 1, [](MarkPreflight& t) { t.textStamp("\xFF\xFE"); }, all,
         "KlxpageStampDrawString1"},
        {"tiles of a text stamp", 1, [](MarkPreflight& t) { t.textStamp("Vertraulich", 1); }, all, nullptr},
        {"tiles at an angle the tiling does not take", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich", 1);
             // The dialog test below tiles at 45 degrees and passes; 270 is refused for tiles.
             t.layout().rotateAngle = 270;
         },
         all, "KlxpageStampRotateAngle"},
        {"tiles without a preview paper", 1,
         [](MarkPreflight& t) {
             t.textStamp("Vertraulich", 1);
             t.job_->secu().previewPaperRect = {0, 0, 0, 0};
         },
         all, "KlxpageStampPosition"},
        {"an unknown stamp type", 1, [](MarkPreflight& t) { t.stamp(12); }, all, "KlxpageStampType"},
        {"no stamp type", 0, [](MarkPreflight& t) { t.stamp(0); }, MarkRoads{}, nullptr},
        // The device's roads.
        {"a stamp this device does not draw", 1,
         [](MarkPreflight& t) { t.stamp(5, url(std::string(kMarks) + "/stamp.png")); },
         MarkRoads{static_cast<uint16_t>(kAllStamps & ~(1u << 5)), true, TrustRoad::BandLayer, 0},
         "KlxpageStampMarkSwitch"},
        {"headers this device does not draw", 1, [](MarkPreflight& t) { t.headers(); },
         MarkRoads{kAllStamps, false, TrustRoad::BandLayer, 0}, "KlxpagePrintHeader"},
        {"headers of every item", 1,
         [](MarkPreflight& t) {
             // The calls cover items 2 to 6, with footerRight keeping 2. Item 1 is covered by the
             // passing names row below.
             t.headers(2);
             t.layout().headerCenter = 3;
             t.layout().headerRight = 4;
             t.layout().footerLeft = 5;
             t.layout().footerCenter = 6;
         },
         all, nullptr},
        {"a header item of 0", 1, [](MarkPreflight& t) { t.headers(0); }, all, "KlxpageHeaderLeft"},
        // Each header text is set in a face.
        {"a user name that is not UTF-8 in a header", 1,
         [](MarkPreflight& t) {
             // The other positions show item 1, so the centre alone asks for the user name and
             // must be the position reported.
             t.headers();
             t.layout().headerCenter = 2;
         },
         all, "KlxpageHeaderCenter", userName},
        {"a host name no installed font has in a footer", 1,
         [](MarkPreflight& t) {
             t.headers();
             // Item 3 is the host name. It is valid UTF-8, so this case gets past the encoding and
             // fails on the lack of a font.
             t.layout().footerRight = 3;
         },
         all, "KlxpageFooterRight", hostName},
        {"the same names where no position shows them", 1,
         [](MarkPreflight& t) {
             // No position has item 2, so the unreadable user name is not needed and must not stop
             // the job.
             t.headers();
             t.layout().headerLeft = 4;
             t.layout().footerLeft = 3;
         },
         all, nullptr, userName},
        {"a preset text stamp of a user name that is not UTF-8", 1,
         [](MarkPreflight& t) {
             // Preset 23 passes in the row further up and fails here, where only the user name
             // differs. The stamp has no text option of its own, so its number is reported.
             t.stamp(2);
             t.layout().stampMarkNo = 23;
         },
         all, "KlxpageStampMarkNo", userName},
        {"a footer item of 7", 1,
         [](MarkPreflight& t) {
             t.headers();
             t.layout().footerRight = 7;
         },
         all, "KlxpageFooterRight"},
        {"a trust pattern as a band layer", 1, [](MarkPreflight& t) { t.layout().security.isTrustMark = 1; }, all,
         nullptr},
        {"a trust mark this device cannot print", 1, [](MarkPreflight& t) { t.layout().security.isTrustMark = 1; },
         MarkRoads{kAllStamps, true, TrustRoad::None, 0}, "KlxpageTrustMarkSwitch"},
        {"a band layer of eight bits", 1,
         [](MarkPreflight& t) {
             // This value leads to the table's eight-bit entry, while the default in the rows
             // above gets the one-bit entry that a band layer can use.
             t.layout().security.isTrustMark = 1;
             t.layout().security.trustMarkString = 2;
         },
         all, "KlxpageTrustMarkSwitch"},
        {"a trust mark of a missing language", 1,
         [](MarkPreflight& t) {
             t.layout().security.isTrustMark = 1;
             std::strcpy(t.layout().security.trustMarkLocalizeName, "French");
         },
         all, "KlxpageTrustMarkSwitch"},
        {"a climbing language", 1,
         [](MarkPreflight& t) {
             t.layout().security.isTrustMark = 1;
             // The name itself is refused, because joined to a path it would lead out of the
             // bundle's language folders. Hence the language option is named, not the switch as
             // for a missing language.
             std::strcpy(t.layout().security.trustMarkLocalizeName, "../../x");
         },
         all, "KlxpageTrustMarkLocalizeName"},
        {"a tint block", 0x11, [](MarkPreflight& t) { t.layout().security.isTrustMark = 1; }, all,
         "KlxpageTrustMarkSwitch"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.support, row.options);
        row.choose(*this);
        const auto [ok, err] = run(row.roads);
        if (row.option == nullptr) {
            EXPECT_TRUE(ok) << err;
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_FALSE(ok);
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
        // The brackets make the match exact: an option whose name merely begins with the expected
        // one does not count.
        EXPECT_NE(err.find(std::string("(") + row.option + ")"), std::string::npos) << err;
        // The first newline must be the last character, which means exactly one line. Empty output
        // would also satisfy this comparison, as both sides become npos; the prefix check above
        // rules that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        // A refused job must leave no pattern behind for a later step to print.
        EXPECT_EQ(security_->trustPattern(), nullptr);
    }
}

// A tiling text stamp as the print dialog sends it, placed once or over the
// page, passes; its own keywords are named when they leave nothing to draw.
TEST_F(MarkPreflight, ATilingTextStampAsTheDialogSendsItIsSettledFromItsOptions)
{
    const MarkRoads all{kAllStamps, true, TrustRoad::BandLayer, 0};
    // Number 31 is the lowest one free for a stamp of one's own, just above the presets.
    const std::string stamp =
        "KlxpageResolution=2 KlxpageStampMarkSwitch=1 KlxpageStampMarkNo=31 KlxpageStampType=8 "
        "KlxpageStampTextFontName=DejaVuSans KlxpageStampTextFontSize=36 KlxpageStampRotateAngle=45 "
        "KlxpageStampMarkTextEncoding=134217984 KlxpageStampMarkAlpha=0.5 KlxpageStampStringCount=1 "
        "KlxpageStampDrawStringNum1=1 ";
    const std::string text = "KlxpageStampDrawString1=" + test_support::nibbleText("Vertraulich") + " ";
    // The text rectangle lies inside the stamp: 4 + 200 = 204 of 220 points across and 4 + 50 = 54
    // of 60 down.
    const std::string once =
        "KlxpageStampPosition=0 KlxpageStampOriginX=100 KlxpageStampOriginY=300 KlxpageStampSizeWidth=220 "
        "KlxpageStampSizeHeight=60 KlxpageStampUserTextRectX=4 KlxpageStampUserTextRectY=4 "
        "KlxpageStampUserTextRectW=200 KlxpageStampUserTextRectH=50";
    // Tiles need no text rectangle. Their size covers the page, and a height of 842 passes
    // although the paper is 841.92 points long.
    const std::string overThePage =
        "KlxpageStampPosition=1 KlxpageStampOriginX=0 KlxpageStampOriginY=0 KlxpageStampSizeWidth=595 "
        "KlxpageStampSizeHeight=842";
    // The last row gives KlxpageStampStringCount twice and depends on the later value, 4,
    // replacing the 1 in `stamp`.
    const struct {
        const char* name;
        std::string options;
        const char* option;  // null: printed
    } rows[] = {
        {"placed once", stamp + text + once, nullptr},
        {"over the page", stamp + text + overThePage, nullptr},
        {"placed once without its text rectangle",
         stamp + text + "KlxpageStampPosition=0 KlxpageStampSizeWidth=220 KlxpageStampSizeHeight=60",
         "KlxpageStampUserTextRectW"},
        {"over the page without its rectangle", stamp + text + "KlxpageStampPosition=1", "KlxpageStampPosition"},
        {"a string that is not nibble text", stamp + "KlxpageStampDrawString1=Vertraulich " + overThePage,
         "KlxpageStampStringCount"},
        {"more strings than the record holds", stamp + text + "KlxpageStampStringCount=4 " + overThePage,
         "KlxpageStampStringCount"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        build(1, row.options);
        const auto [ok, err] = run(all);
        if (row.option == nullptr) {
            EXPECT_TRUE(ok) << err;
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(std::string("(") + row.option + ")"), std::string::npos) << err;
    }
}

TEST_F(MarkPreflight, TheCheckedTrustPatternStaysWithTheDrawer)
{
    build(0x201);
    layout().security.isTrustMark = 1;
    // Stamps and headers have no road here, which must not matter to a job that asks for the trust
    // mark alone. The pattern is there to fetch only after a successful pre-flight.
    ASSERT_TRUE(run(MarkRoads{0, false, TrustRoad::BandLayer, 0}).first);
    // The pointer is borrowed from security_, so it must not be freed here or used after another
    // build().
    const TintBlockDataImage* pattern = security_->trustPattern();
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->width, 16u);
    EXPECT_EQ(pattern->height, 2u);
    EXPECT_TRUE(holdsBandLayer(*pattern));
    // A record whose rows or palette do not hold together is no band layer.
    struct Row {
        const char* name;
        std::function<void(TintBlockDataImage&)> spoil;
    };
    // Each row breaks one thing. Three rows of 2 bytes need 6 where the data has 4, and 0x80000000
    // is one more than the largest int32, 2147483647.
    const Row rows[] = {
        {"no palette", [](TintBlockDataImage& r) { r.paletteOffset = 0; }},
        {"one colour", [](TintBlockDataImage& r) { r.dataOffset = r.paletteOffset + 4; }},
        {"rows past the data", [](TintBlockDataImage& r) { r.height = 3; }},
        {"two bits", [](TintBlockDataImage& r) { r.depth = 2; }},
        {"no width", [](TintBlockDataImage& r) { r.width = 0; }},
        {"a width past int32", [](TintBlockDataImage& r) { r.width = 0x80000000u; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Works on a copy, so that the next row starts from the good record again.
        TintBlockDataImage spoilt = *pattern;
        row.spoil(spoilt);
        EXPECT_FALSE(holdsBandLayer(spoilt));
    }
}

// marksAsked() looks at the job's parameters alone, so whether a drawer is needed can be settled
// without making one. Each mark is switched on by itself to show that one is enough.
TEST_F(MarkPreflight, OnlyChosenMarksMakeADrawer)
{
    build(1);
    EXPECT_FALSE(marksAsked(*job_->params));
    stamp(0);
    EXPECT_FALSE(marksAsked(*job_->params));
    stamp(3);
    EXPECT_TRUE(marksAsked(*job_->params));
    // The type stays 3, so this shows that the header alone gives the answer and that a type
    // without its switch does not matter.
    layout().stampMark = 0;
    layout().printHeader = 1;
    EXPECT_TRUE(marksAsked(*job_->params));
    layout().printHeader = 0;
    layout().security.isTrustMark = 1;
    EXPECT_TRUE(marksAsked(*job_->params));
}

}  // namespace
}  // namespace filter::security
