// The tint-block background: sizes, planes and palettes from the job; the
// record against the generator driven directly on the same inputs; the
// hidden text against cairo's own drawing of it; and every failure named
// by the pre-flight.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "common/tint_block_codecs.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/security/security.h"
#include "test_support/other_user.h"
#include "tindrel_stub/stage_tindrel_stub.h"
#include "tint_block_fixture.h"

namespace tint_block_test {
namespace {

namespace fs = std::filesystem;
using filter::security::GenerateTintBlock;
using filter::security::MarkRoads;
using filter::security::TintBlockImage;

// Fails every ordered comparison, so a test for a positive side and one for a negative side both
// come out false for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds two more ways to obtain a tint block to those of the base fixture: the whole pre-flight,
// and the generator library called by hand. Tests compare their results with each other.
class GenerateTintBlockTest : public TintBlockFixture {
protected:
    static void SetUpTestSuite() { filter::jobrun::registerSheetPageDrawer(); }
    // The drawer holds the job: it goes first.
    void TearDown() override
    {
        security_.reset();
        TintBlockFixture::TearDown();
    }

    // The pre-flight of a device with (or without) a tint-block road.
    std::pair<bool, std::string> preflight(bool road = true, int form = 0)
    {
        // The object stays in the fixture after the call, so that a test can look at the pattern
        // it kept. Standard error is captured around the pre-flight alone, which leaves other
        // output out of the comparison.
        security_ = std::make_unique<filter::security::Security>(*job_->params);
        MarkRoads roads;
        roads.trustForm = form;
        roads.tintBlock = road;
        testing::internal::CaptureStderr();
        const bool ok = security_->preflight(roads);
        return {ok, testing::internal::GetCapturedStderr()};
    }

    // The generator bound by name and driven on the inputs the object
    // drew and read, as the framework's own caller would.
    Bytes direct(const JobSetup& s, uint8_t flags)
    {
        // Only the raster of the hidden text, the plane and later the density come from the job;
        // the library calls below bypass makeTintBlockHeader, so the bytes returned are an
        // independent reference for the record.
        auto g = generator();
        EXPECT_TRUE(g->pdfToRawData());
        const TintBlockImage& raster = g->hiddenText();
        tindrel_test::GrayImage mask{raster.rowBytes, raster.rows, {}};
        for (uint32_t y = 0; y < raster.rows; ++y) {
            const auto* row = raster.pixels.data() + size_t{y} * raster.rowBytes;
            mask.rows.emplace_back(row, row + raster.rowBytes);
        }
        const std::string camouflage = root().readFile(std::string(kCamouflage) + "Clouds.raw");
        // The camouflage file is 256 rows of 256 bytes without a header, so row y starts at byte y
        // * 256.
        tindrel_test::GrayImage back{256, 256, {}};
        for (size_t y = 0; y < 256; ++y) {
            back.rows.emplace_back(camouflage.begin() + y * 256, camouflage.begin() + (y + 1) * 256);
        }
        // The entry points belong to the loaded library, so the bundle stays in scope until the
        // last of them has been called.
        auto bundle = platform::bundle::Bundle::open(root().path(kFramework).string());
        EXPECT_TRUE(bundle && bundle->load() == 0);
        alloc_TintBlockProc alloc = nullptr;
        init_TintBlockProc init = nullptr;
        start_TintBlockProc start = nullptr;
        free_TintBlockProc freeBlock = nullptr;
        release_TintBlockProc release = nullptr;
        // The results are combined with a bitwise or, which is 0 only when all five lookups
        // returned 0.
        EXPECT_EQ(bundle->function("alloc_TintBlock", &alloc) | bundle->function("init_TintBlock", &init) |
                      bundle->function("start_TintBlock", &start) | bundle->function("free_TintBlock", &freeBlock) |
                      bundle->function("release_TintBlock", &release),
                  0);
        tindrel_test::PatternRun run{std::move(mask), std::move(back)};
        // The second argument is 1 for a whole page and 0 for tiles (arrangement 2). The copy
        // number is sent less one as a byte, so copy 1 becomes 0 and copy 0 wraps to 255.
        _t_TBConfig config = run.config(flags, s.arrangement != 2 ? 1 : 0, static_cast<uint8_t>(s.copy - 1));
        config.plane = static_cast<uint8_t>(g->planeCode());
        config.dataLevel = static_cast<uint8_t>(s.density);
        const _t_TBcallbackFunctions callbacks = run.callbacks();
        const std::string ticket = root().path(std::string("/Res/") + kModelName + "_Ticket.plist").string();
        // The order is fixed: allocate with the ticket, initialise with the configuration, start,
        // then free and release. These are EXPECT checks because ASSERT can only leave a function
        // that returns nothing.
        EXPECT_EQ(alloc(ticket.c_str()), 0);
        EXPECT_EQ(init(&config, &callbacks), 0);
        EXPECT_EQ(start(), 0);
        freeBlock();
        release();
        return run.written();
    }

    std::unique_ptr<filter::security::Security> security_;
};

// One line, an "ERROR:" naming the trust mark's option.
void expectRefusal(const std::pair<bool, std::string>& run, const std::string& option, const std::string& code)
{
    // Finding the prefix at position 0 means the text starts with it. The newline check wants the
    // first newline to be the last character, hence a single line; it would also hold for empty
    // output, which the prefix check rules out.
    const auto& [ok, err] = run;
    EXPECT_FALSE(ok);
    EXPECT_EQ(err.rfind("ERROR: The trust mark (" + option + ") cannot be printed: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_NE(err.find(code), std::string::npos) << err;
}

// Compares the size and the plane code with worked values, then checks that images of 16384 dots
// or more on a side are still sized but refused when the record is made.
TEST_F(GenerateTintBlockTest, SizesAndPlanesFollowTheJob)
{
    struct Row {
        const char* name;
        std::function<void(JobSetup&)> choose;
        uint32_t width;
        uint32_t height;
        uint16_t plane;
    };
    // Points become dots at resolution / 72, rounded to the nearest: 595 points at 600 dpi are
    // 4958.33, so 4958, and 842 are 7016.67, so 7017. A side that is not above zero replaces both
    // sides with 4720 x 6776, and a huge side stops at 2147483647. Only a colour job with colour 1
    // or 2 gets plane 0 or 1; all others get 3.
    const Row rows[] = {
        {"tiles of size 1", [](JobSetup& s) { s.arrangement = 2, s.size = 1; }, 2048, 2048, 3},
        {"tiles of size 2", [](JobSetup& s) { s.arrangement = 2, s.size = 2; }, 3072, 3072, 3},
        {"tiles of size 3", [](JobSetup& s) { s.arrangement = 2, s.size = 3; }, 4096, 4096, 3},
        {"tiles of another size", [](JobSetup& s) { s.arrangement = 2, s.size = 0; }, 3072, 3072, 3},
        {"A4 at 600 dpi", [](JobSetup& s) { s.paperWidth = 595, s.paperHeight = 842; }, 4958, 7017, 3},
        {"A4 at 1200 dpi", [](JobSetup& s) { s.paperWidth = 595, s.paperHeight = 842, s.resolutionCode = 3; }, 9917,
         14033, 3},
        {"an empty paper", [](JobSetup& s) { s.paperWidth = 0, s.paperHeight = 0; }, 4720, 6776, 3},
        {"a paper without height", [](JobSetup& s) { s.paperHeight = 0; }, 4720, 6776, 3},
        {"a negative paper", [](JobSetup& s) { s.paperWidth = -595; }, 4720, 6776, 3},
        {"a paper that is no number", [](JobSetup& s) { s.paperWidth = kNaN; }, 4720, 6776, 3},
        {"the widest below the limit", [](JobSetup& s) { s.paperWidth = 1965.96f; }, 16383, 400, 3},
        {"the limit", [](JobSetup& s) { s.paperWidth = 1966.08f; }, 16384, 400, 3},
        {"a huge paper", [](JobSetup& s) { s.paperHeight = 1e30f; }, 600, 2147483647, 3},
        {"colour 1", [](JobSetup& s) { s.colourJob = true, s.colour = 1; }, 600, 400, 0},
        {"colour 2", [](JobSetup& s) { s.colourJob = true, s.colour = 2; }, 600, 400, 1},
        {"colour 0", [](JobSetup& s) { s.colourJob = true, s.colour = 0; }, 600, 400, 3},
        {"colour 3", [](JobSetup& s) { s.colourJob = true, s.colour = 3; }, 600, 400, 3},
        {"colour 2 in a mono job", [](JobSetup& s) { s.colour = 2; }, 600, 400, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row edits a fresh setup, so no choice carries over from the row before.
        JobSetup s;
        row.choose(s);
        build(s);
        const auto g = generator();
        EXPECT_EQ(g->imageWidth(), row.width);
        EXPECT_EQ(g->imageHeight(), row.height);
        EXPECT_EQ(g->planeCode(), row.plane);
        // The size limit is not applied when the object is initialised: that call still returns 0,
        // and the error comes with the header, leaving the record pointer null.
        if (row.width >= 16384 || row.height >= 16384) {
            unsigned char* record = nullptr;
            ASSERT_EQ(g->InitTintBlock(), 0);
            EXPECT_EQ(g->makeTintBlockHeader(&record, 0), filter::security::kTintBlockTooLarge);
            EXPECT_EQ(record, nullptr);
        }
    }
}

// Reads the header word by word and then the two palette entries, for each kind of ink. Afterwards
// the same job goes through the pre-flight, which must keep the same bytes.
TEST_F(GenerateTintBlockTest, TheRecordHoldsTheRowsBehindAPaletteOfWhiteAndThePlane)
{
    struct Row {
        const char* name;
        JobSetup setup;
        uint8_t ink[4];
    };
    JobSetup colour1;
    colour1.colourJob = true;
    colour1.colour = 1;
    JobSetup colour2 = colour1;
    colour2.colour = 2;
    // The mono setup keeps colour 2 from the one it copies, so its black ink also shows that a
    // monochrome job ignores the chosen colour.
    JobSetup mono = colour2;
    mono.colourJob = false;
    const Row rows[] = {
        {"colour 1", colour1, {255, 0, 255, 0}},
        {"colour 2", colour2, {255, 255, 0, 0}},
        {"mono", mono, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.setup);
        const Made made = make();
        ASSERT_EQ(made.result, 0);
        const Bytes& r = made.record;
        // One bit a dot makes 600 dots 75 bytes, and 400 rows make 30000.
        EXPECT_EQ(recordWord(r, 0), 75u * 400u);  // data size
        EXPECT_EQ(recordWord(r, 4), 600u);
        EXPECT_EQ(recordWord(r, 8), 400u);
        EXPECT_EQ(recordWord(r, 12), 1u);
        // The palette follows the 32-byte header directly, and its two entries of four bytes put
        // the data at 40.
        EXPECT_EQ(recordWord(r, 16), 32u);
        EXPECT_EQ(recordWord(r, 20), 40u);
        EXPECT_EQ(Bytes(r.begin() + 32, r.begin() + 36), (Bytes{255, 255, 255, 0}));
        EXPECT_EQ(Bytes(r.begin() + 36, r.begin() + 40), Bytes(row.ink, row.ink + 4));
    }
    // The checked record is what the pre-flight keeps for the device.
    build(colour2);
    const auto [ok, err] = preflight();
    ASSERT_TRUE(ok) << err;
    EXPECT_EQ(err, "");
    const TintBlockDataImage* kept = security_->trustPattern();
    ASSERT_NE(kept, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(kept);
    // The whole record is 40 bytes of header and palette plus the data. make() runs the generator
    // a second time, so equality also shows that its output repeats for the same job.
    EXPECT_EQ(Bytes(bytes, bytes + 40 + kept->dataLength), make().record);
}

// Each setup is run through the object and through direct(), once in plain rows and once coded,
// and the data must agree byte for byte. Decoding the coded stream then has to lead back to the
// plain rows.
TEST_F(GenerateTintBlockTest, TheRecordIsTheGeneratorsOutputOnTheSameInputs)
{
    struct Row {
        const char* name;
        JobSetup setup;
    };
    JobSetup tiles;
    tiles.arrangement = 2;
    tiles.size = 1;
    JobSetup inverted;
    // Copy 0 reaches the library as 255, the wrapped value that direct() sends as well.
    inverted.copy = 0;
    inverted.density = 200;
    JobSetup magenta;
    magenta.colourJob = true;
    magenta.colour = 2;
    magenta.density = 60;
    const Row rows[] = {{"a whole page", JobSetup{}}, {"tiles", tiles}, {"inverted", inverted}, {"magenta", magenta}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.setup);
        const Made plain = make(0);
        ASSERT_EQ(plain.result, 0);
        const Bytes rows0 = direct(row.setup, 0);
        EXPECT_EQ(recordData(plain.record), rows0);

        // Form 5: the generator's coded stream, which decodes to the rows.
        const Made coded = make(5);
        ASSERT_EQ(coded.result, 0);
        EXPECT_EQ(recordData(coded.record), direct(row.setup, kTBOutputCompress));
        // Coding changes the data only, so width and height must stay those of the plain record.
        EXPECT_EQ(recordWord(coded.record, 4), recordWord(plain.record, 4));
        EXPECT_EQ(recordWord(coded.record, 8), recordWord(plain.record, 8));
        const uint32_t width = recordWord(coded.record, 4);
        const uint32_t height = recordWord(coded.record, 8);
        const uint32_t rowBytes = (width + 7) / 8;
        const Bytes stream = recordData(coded.record);
        Bytes decoded(size_t{rowBytes} * height);
        Bytes work(rowBytes);
        // The width passed is the row rounded up to whole bytes, so that the padding bits are
        // decoded too and the result can be compared with the plain rows directly. The return
        // value must be the full size of the buffer, which rules out a stream that ends early.
        ASSERT_EQ(decompress5(stream.data(), static_cast<uint32_t>(stream.size()), rowBytes * 8, height, decoded.data(),
                              static_cast<uint32_t>(decoded.size()), work.data()),
                  static_cast<int32_t>(decoded.size()));
        EXPECT_EQ(decoded, rows0);
    }
}

// Draws the same text twice, once by the object and once by cairo, and allows the two to differ
// only in a few dots along the outlines, where rasterisers may round differently.
TEST_F(GenerateTintBlockTest, TheHiddenTextIsDrawnAsCairoDrawsItWithoutAntialiasing)
{
    const HiddenText text;
    writeHiddenText(hiddenTextPdf(text));
    const fs::path fixture = root().path(std::string(kMarkFolder) + "/" + kHiddenName);
    std::string report;
    // The fixture's own PDF is validated first, so that a later mismatch points to the drawing and
    // not to a broken file.
    ASSERT_TRUE(pdf_files::qpdfCheck(fixture, &report)) << report;
    build();
    const auto g = generator();
    ASSERT_TRUE(g->pdfToRawData());
    const TintBlockImage& raster = g->hiddenText();
    ASSERT_EQ(raster.rowBytes, 600u);
    ASSERT_EQ(raster.rows, 400u);
    const Bytes peer = cairoText(text);
    // The two rasters have opposite senses: the peer holds coverage, where ink is high, while the
    // object's raster is gray, where ink is low. Hence above 127 here and below 128 for ours.
    const auto inked = [](const Bytes& a8, int x, int y) { return a8[static_cast<size_t>(y) * 600 + x] > 127; };
    // A differing dot must touch an edge of the peer's text.
    const auto nearEdge = [&](int x, int y) {
        // A dot is near an edge if one of its eight neighbours in the peer has the other state;
        // neighbours outside the image are skipped.
        const bool self = inked(peer, x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < 600 && ny < 400 && inked(peer, nx, ny) != self) {
                    return true;
                }
            }
        }
        return false;
    };
    size_t differing = 0;
    size_t inkedDots = 0;
    size_t farOff = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            const uint8_t gray = raster.pixels[static_cast<size_t>(y) * 600 + x];
            // Without antialiasing only pure black and pure white may occur, so one dot in between
            // fails the test.
            EXPECT_TRUE(gray == 0 || gray == 255) << "anti-aliased at " << x << ", " << y;
            const bool ours = gray < 128;
            inkedDots += ours ? 1 : 0;
            if (ours != inked(peer, x, y)) {
                ++differing;
                farOff += nearEdge(x, y) ? 0 : 1;
            }
        }
    }
    // Of 240000 dots more than 12000 must be inked, since two blank images would otherwise agree
    // perfectly. At most 240 may differ, and none of those away from an edge.
    EXPECT_GT(inkedDots, 600u * 400u / 20);  // the text is there
    EXPECT_LE(differing, 600u * 400u / 1000);
    EXPECT_EQ(farOff, 0u);
}

// Each row breaks one input of an otherwise good job and names the option and the code that the
// error line must carry. The option tells the user which setting to look at, so it changes with
// the input: the switch, the pattern name or the file.
TEST_F(GenerateTintBlockTest, EveryFailureEndsThePreflightWithOneErrorNamingItsOption)
{
    struct Row {
        const char* name;
        std::function<void(JobSetup&)> spoil;
        const char* option;
        const char* code;
    };
    const Row rows[] = {
        {"no generator", [this](JobSetup&) { fs::remove_all(root().path(kFramework)); }, "KlxpageTrustMarkSwitch",
         "(-4960)"},
        {"a generator without an entry point",
         [this](JobSetup&) { tindrel_stub::stageTindrelStub(root(), "tindrel_stub_without_image_size"); },
         "KlxpageTrustMarkSwitch", "(-2802)"},
        {"no ticket",
         [this](JobSetup&) { fs::remove(root().path(std::string("/Res/") + kModelName + "_Ticket.plist")); },
         "KlxpageTrustMarkSwitch", "(-1)"},
        {"a pattern the list lacks", [](JobSetup& s) { s.pattern = 99; }, "KlxpageTrustMarkBackPatternName", "(-2)"},
        {"no camouflage list",
         [this](JobSetup&) { fs::remove(root().path(std::string(kCamouflage) + "InfoList.xml")); },
         "KlxpageTrustMarkBackPatternName", "(-2)"},
        {"no hidden text", [](JobSetup& s) { s.hiddenName = "gone.pdf"; }, "KlxpageTrustMarkFile", "(-3)"},
        {"no hidden-text name", [](JobSetup& s) { s.hiddenName = ""; }, "KlxpageTrustMarkFile", "(-3)"},
        {"a climbing hidden-text name",
         [this](JobSetup& s) {
             writeHiddenText(hiddenTextPdf(), "up.pdf", "/Library/Caches/Vorna/RKPrinter");
             s.hiddenName = "../up.pdf";
         },
         "KlxpageTrustMarkFile", "(-3)"},
        {"a hidden-text name with a control byte",
         [this](JobSetup& s) {
             // The PDF is written under this very name, so the refusal is for the name and not for
             // a missing file.
             writeHiddenText(hiddenTextPdf(), "a\tb.pdf");
             s.hiddenName = "a\tb.pdf";
         },
         "KlxpageTrustMarkFile", "(-3)"},
        {"a hidden text that is no PDF", [this](JobSetup&) { writeHiddenText("%PDF- no"); }, "KlxpageTrustMarkFile",
         "(-3)"},
        {"a hidden text behind a link",
         [this](JobSetup& s) {
             // The link leads to a good PDF in the same folder, so only its being a link can cause
             // the refusal.
             writeHiddenText(hiddenTextPdf(), "real.pdf");
             fs::create_symlink(root().path(std::string(kMarkFolder) + "/real.pdf"),
                                root().path(std::string(kMarkFolder) + "/link.pdf"));
             s.hiddenName = "link.pdf";
         },
         "KlxpageTrustMarkFile", "(-3)"},
        {"a short camouflage image",
         [this](JobSetup&) {
             // One row short of the 256 x 256 bytes the pattern needs.
             root().writeFile(std::string(kCamouflage) + "Clouds.raw", std::string(256 * 255, '\x80'));
         },
         "KlxpageTrustMarkBackPatternName", "(-4)"},
        {"a damaged ticket",
         [this](JobSetup&) {
             platform::cf::Value plane = tindrel_test::makePlane();
             // The ticket remains a readable property list; it only lacks one key of its plane.
             // The positive code sets this failure apart from the negative ones in the other rows.
             plane.asDict()->erase("Base_cell");
             root().writeFile(std::string("/Res/") + kModelName + "_Ticket.plist",
                              platform::cf::writeXmlPlist(tindrel_test::makeTicket({{"K", plane}})));
         },
         "KlxpageTrustMarkSwitch", "(2001)"},
        {"a generator writing past its image",
         [this](JobSetup&) { tindrel_stub::stageTindrelStub(root(), "tindrel_stub_overrun"); },
         "KlxpageTrustMarkSwitch", "(-5)"},
        {"a tint block too large", [](JobSetup& s) { s.paperWidth = 2000; }, "KlxpageTrustMarkSwitch", "(-10)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The order counts: a new root undoes what the last row removed or replaced, the row then
        // spoils the files or the setup, and the job is built from the result.
        freshRoot();
        JobSetup s;
        row.spoil(s);
        build(s);
        expectRefusal(preflight(), row.option, row.code);
        EXPECT_EQ(security_->trustPattern(), nullptr);
        // The object refers to the job's parameters, so it goes before the next row builds another
        // job.
        security_.reset();
        // Nothing of the job stays in the mark folder.
        for (const auto& entry : fs::directory_iterator(root().path(kMarkFolder))) {
            // The working folder carries "_TB." in its name, and it must be gone after a failure
            // just as after a success.
            EXPECT_EQ(entry.path().filename().string().find("_TB."), std::string::npos) << entry.path();
        }
    }
}

// Here the tint block itself can be made and the device is what lacks a road, so the error carries
// a sentence in place of a number and the finished record is not kept.
TEST_F(GenerateTintBlockTest, ADeviceWithoutATintBlockRoadRefusesAMadeTintBlock)
{
    build();
    expectRefusal(preflight(false), "KlxpageTrustMarkSwitch", "this print mode cannot print its tint block");
    EXPECT_EQ(security_->trustPattern(), nullptr);
}

// On the page-language device the made record takes the road of a table
// pattern: the printer's fill pattern of a monochrome job (coded once),
// the page set-up's watermark of a colour one; a mode without a road for
// it is refused.
TEST_F(GenerateTintBlockTest, OnAVectorDeviceTheTintBlockTakesThePatternsRoad)
{
    using filter::security::TrustRoad;
    // The same page goes through different support values; road is what the pre-flight must
    // choose, and None stands for a refusal.
    struct Case {
        const char* name;
        int16_t support;
        bool colour;
        TrustRoad road;
    };
    const Case cases[] = {
        {"monochrome, fill form", 0x111, false, TrustRoad::FillPattern},
        {"colour, fill form", 0x111, true, TrustRoad::Watermark},
        {"monochrome, no fill form: one-bit tiles", 0x011, false, TrustRoad::ImageTiles},
        {"a form without a road", 0x211, false, TrustRoad::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobSetup setup;
        setup.support = c.support;
        setup.colourJob = c.colour;
        // The drawer holds the job: it goes first.
        security_.reset();
        filter::job::GlobalVPParams& g = build(setup);
        security_ = std::make_unique<filter::security::Security>(g);
        MarkRoads roads;
        roads.stampTypes = filter::security::kEveryStampType;
        roads.headers = true;
        roads.tintBlock = true;
        filter::security::PagePassTrust device;
        device.pageLanguage = true;
        device.colour = c.colour;
        device.support = c.support;
        device.watermarkSetUp = true;
        // The area equals the 600 x 400 dots of the pattern, so the tile road needs a single tile
        // and its limit on the number of tiles plays no part.
        device.areaWidth = 600;
        device.areaHeight = 400;
        roads.pagePass = device;
        testing::internal::CaptureStderr();
        const bool ok = security_->preflight(roads);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.road != TrustRoad::None) << err;
        EXPECT_EQ(security_->trustRoad(), c.road);
        if (c.road == TrustRoad::None) {
            EXPECT_NE(err.find("KlxpageTrustMarkSwitch"), std::string::npos) << err;
            // After a refusal there is no pattern whose form or depth could be checked.
            continue;
        }
        // The fill forms go to the printer in form 5, made once here.
        const bool coded = c.road != TrustRoad::ImageTiles;
        // Tiles are cut from plain rows, so that road asks for form 0, while the fill pattern and
        // the watermark take the coded form 5.
        EXPECT_EQ(security_->trustPatternForm(), coded ? 5 : 0);
        ASSERT_NE(security_->trustPattern(), nullptr);
        EXPECT_EQ(security_->trustPattern()->depth, 1u);
    }
}

// The files of the mark folder and below, with their kinds and modes.
std::map<std::string, std::string> listing(const fs::path& folder)
{
    // Maps each path relative to the folder to its kind and mode, such as "file 0600", so that two
    // listings can be compared as a whole. A link is shown as "other", because lstat looks at the
    // link and not at its target.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        char mode[16];
        std::snprintf(mode, sizeof mode, "%s %04o",
                      S_ISDIR(st.st_mode)   ? "dir"
                      : S_ISREG(st.st_mode) ? "file"
                                            : "other",
                      static_cast<unsigned>(st.st_mode & 07777));
        files[entry.path().lexically_relative(folder).string()] = mode;
    }
    return files;
}

// Follows the working folder through a job's life: its name and modes once made, the same after
// generation, and its removal together with the object, while the dialog's file stays unchanged.
TEST_F(GenerateTintBlockTest, TheJobsFilesAreItsOwnAndGoWithIt)
{
    build();
    const fs::path marks = root().path(kMarkFolder);
    const std::string dialogFile = root().readFile(std::string(kMarkFolder) + "/" + kHiddenName);
    // Taken before the generator exists, so whatever differs later was added by the job.
    const auto before = listing(marks);
    {
        auto g = generator();
        ASSERT_EQ(g->InitTintBlock(), 0);
        const fs::path folder = g->workingFolder();
        ASSERT_EQ(folder.parent_path(), marks);
        // The name starts with the job's number, here 7; what follows the dot is left open by the
        // check.
        EXPECT_EQ(folder.filename().string().rfind("7_TB.", 0), 0u) << folder;
        // Runs at two stages. The folder must be open to its owner alone, and each entry that was
        // not there before must lie inside it with mode 0600.
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto now = listing(marks);
            const std::string name = folder.filename().string();
            EXPECT_EQ(now.at(name), "dir 0700");
            size_t files = 0;
            for (const auto& [path, mode] : now) {
                if (before.count(path) == 0 && path != name) {
                    EXPECT_EQ(path.rfind(name + "/", 0), 0u) << path;
                    EXPECT_EQ(mode, "file 0600") << path;
                    ++files;
                }
            }
            EXPECT_EQ(files, 2u);  // the copy and the output
        };
        check("made");
        unsigned char* record = nullptr;
        ASSERT_EQ(g->makeTintBlockHeader(&record, 0), 0);
        // The record belongs to the caller, who returns it through the common library; the working
        // files do not depend on it.
        delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
        check("generated");
        EXPECT_TRUE(fs::exists(folder / "7_TB.pdf"));
    }
    // The destructor takes the job's files and leaves the dialog's.
    EXPECT_EQ(listing(marks), before);
    EXPECT_EQ(root().readFile(std::string(kMarkFolder) + "/" + kHiddenName), dialogFile);
}

// Puts links to one file at names a job might write to, in the current and the old mark folder,
// and checks that the file keeps its text. The second half makes the mark folder itself a link.
TEST_F(GenerateTintBlockTest, LinksPlantedAtTheWorkingNamesAreNotFollowed)
{
    const std::string victim = root().path("/victim").string();
    root().writeFile("/victim", "keep");
    for (const char* folder : {kMarkFolder, kOldMarkFolder}) {
        fs::create_directories(root().path(std::string(folder) + "/backup"));
        for (const char* name : {"/SecretImage.raw", "/7_TB.pdf", "/backup/7_TB.pdf", "/backup/hidden.pdf"}) {
            ASSERT_TRUE(test_support::plantLink(root().path(std::string(folder) + name).string(), victim));
        }
    }
    build();
    EXPECT_EQ(make().result, 0);
    EXPECT_EQ(root().readFile("/victim"), "keep");
    // The planted link must also still be there: the job neither writes through it nor replaces
    // it.
    EXPECT_TRUE(fs::is_symlink(root().path(std::string(kMarkFolder) + "/SecretImage.raw")));

    // A mark folder that is a link is not walked into.
    const auto planted = listing(root().path(kMarkFolder));
    // The real folder moves aside and a link takes its name, so every path through the mark folder
    // would still resolve if links were followed.
    fs::rename(root().path(kMarkFolder), root().path("/elsewhere"));
    ASSERT_TRUE(test_support::plantLink(root().path(kMarkFolder).string(), root().path("/elsewhere").string()));
    const auto g = generator();
    // Refusing the folder shows first as an empty working folder. InitTintBlock still returns 0,
    // and the error appears only when the record is requested, as a missing hidden text.
    EXPECT_TRUE(g->workingFolder().empty());
    ASSERT_EQ(g->InitTintBlock(), 0);
    unsigned char* record = nullptr;
    EXPECT_EQ(g->makeTintBlockHeader(&record, 0), filter::security::kTintBlockNoHiddenText);
    // The listing must match the one taken before the move, so nothing was created or removed
    // behind the link.
    EXPECT_EQ(listing(root().path("/elsewhere")), planted);
}

// On the older system the size comes from the page of the hidden text, 500 x 300, and not from the
// paper, which gives 600 x 400 in the default setup. The job's files then live in the old mark
// folder.
TEST_F(GenerateTintBlockTest, BelowOS107TheHiddenTextsPageGivesTheWholePagesSize)
{
    // The version is set before the job is built, and the hidden text is written to the old
    // folder, where this system's jobs look for it.
    root().setOSVersion("10.6.8");
    HiddenText text;
    text.width = 500;
    text.height = 300;
    writeHiddenText(hiddenTextPdf(text), kHiddenName, kOldMarkFolder);
    build();
    const auto before = listing(root().path(kOldMarkFolder));
    {
        const auto g = generator();
        EXPECT_EQ(g->imageWidth(), 500u);
        EXPECT_EQ(g->imageHeight(), 300u);
        EXPECT_EQ(fs::path(g->workingFolder()).parent_path(), root().path(kOldMarkFolder));
        ASSERT_TRUE(g->pdfToRawData());
        EXPECT_EQ(g->hiddenText().rows, 300u);
    }
    // No backup folder, and the dialog's file stays.
    EXPECT_EQ(listing(root().path(kOldMarkFolder)), before);
    // A complete run after the first object is gone shows that the dialog's file is still usable
    // and that the page's width reaches the record.
    const Made made = make();
    ASSERT_EQ(made.result, 0);
    EXPECT_EQ(recordWord(made.record, 4), 500u);
}

// Checks that two jobs whose lifetimes overlap do not mix their working files. The records made
// alone serve as the reference.
TEST_F(GenerateTintBlockTest, JobsInTwoProcessesEachGetTheirOwnRecord)
{
    // Each job's record alone, then the two jobs overlapping in two processes.
    HiddenText other;
    other.text = "VOID";
    writeHiddenText(hiddenTextPdf(other), "other.pdf");
    JobSetup first;
    JobSetup second;
    second.hiddenName = "other.pdf";
    second.jobId = 8;
    build(first);
    const Bytes firstAlone = make().record;
    build(second);
    const Bytes secondAlone = make().record;
    ASSERT_FALSE(firstAlone.empty());
    // The two records must differ, or a job that picked up the other's files would go unnoticed.
    ASSERT_NE(firstAlone, secondAlone);

    build(first);
    // The first job's files are in place before the child starts, and its record is made only
    // after the child has finished a whole job of its own. This order gives the overlap without
    // depending on timing.
    auto g = generator();
    ASSERT_EQ(g->InitTintBlock(), 0);
    // The child works on its own copy of the fixture, so building the second job there leaves the
    // parent's job and generator as they are.
    const auto child = test_support::runInChild(std::nullopt, [&] {
        build(second);
        return make().record == secondAlone;
    });
    EXPECT_EQ(child, test_support::ChildEnd::Passed);
    unsigned char* record = nullptr;
    ASSERT_EQ(g->makeTintBlockHeader(&record, 0), 0);
    const auto* header = reinterpret_cast<const TintBlockDataImage*>(record);
    EXPECT_EQ(Bytes(record, record + 40 + header->dataLength), firstAlone);
    delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
}

// Both generators are prepared on the main thread and only the making of the records runs in
// parallel. Each result must equal the record the same job gives alone.
TEST_F(GenerateTintBlockTest, TwoThreadsTakeTheGeneratorInTurn)
{
    HiddenText other;
    other.text = "VOID";
    writeHiddenText(hiddenTextPdf(other), "other.pdf");
    JobSetup second;
    second.hiddenName = "other.pdf";
    second.jobId = 8;
    build(second);
    const Bytes secondAlone = make().record;
    // Made while the second job is the current one; the next build puts the first job in its
    // place.
    auto g2 = generator();
    build();
    const Bytes firstAlone = make().record;
    auto g1 = generator();
    // Both are initialised before a thread starts, so the working files of the two jobs exist side
    // by side.
    ASSERT_EQ(g1->InitTintBlock(), 0);
    ASSERT_EQ(g2->InitTintBlock(), 0);
    Bytes made[2];
    // A failure leaves the output empty, which the comparison after the joins then reports; the
    // thread itself makes no check.
    const auto run = [](filter::security::GenerateTintBlock* g, Bytes* out) {
        unsigned char* record = nullptr;
        if (g->makeTintBlockHeader(&record, 0) == 0) {
            const auto* header = reinterpret_cast<const TintBlockDataImage*>(record);
            out->assign(record, record + 40 + header->dataLength);
            delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
        }
    };
    std::thread a(run, g1.get(), &made[0]);
    std::thread b(run, g2.get(), &made[1]);
    // The results may be read only after both joins, since the threads write them without a lock.
    a.join();
    b.join();
    EXPECT_EQ(made[0], firstAlone);
    EXPECT_EQ(made[1], secondAlone);
}

// A list entry may leave out a key, in which case the value already in the structure counts. The
// outcome therefore depends on what was there before the call, which is why each row states the
// width both before and after.
TEST_F(GenerateTintBlockTest, TheCamouflageEntryKeepsEarlierValuesForMissingKeys)
{
    const std::string list = std::string(kCamouflage) + "InfoList.xml";
    // Builds a list with one entry for menu 2, the number asked for below, and puts the given keys
    // into it.
    const auto entry = [](const std::string& keys) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>DataInfo</key><array>"
               "<dict><key>menuID</key><integer>2</integer>" +
               keys + "</dict></array></dict></plist>";
    };
    struct Row {
        const char* name;
        std::string list;
        int32_t width;  // before
        int result;
        int32_t widthAfter;
    };
    // A missing width keeps the earlier 16, but with 0 before it there is no usable size and the
    // result is -12. A refused entry leaves the width alone: the row with a slash offers 8, yet
    // the width stays 0.
    const Row rows[] = {
        {"every key",
         entry("<key>fileName</key><string>w.raw</string><key>width</key><integer>8</integer>"
               "<key>height</key><integer>4</integer>"),
         0, 0, 8},
        {"no width: the earlier one",
         entry("<key>fileName</key><string>w.raw</string><key>height</key><integer>4</integer>"), 16, 0, 16},
        {"no width and none before",
         entry("<key>fileName</key><string>w.raw</string><key>height</key><integer>4</integer>"), 0, -12, 0},
        {"a name with a slash",
         entry("<key>fileName</key><string>../w.raw</string><key>width</key><integer>8</integer>"
               "<key>height</key><integer>4</integer>"),
         0, -12, 0},
        {"a side too large",
         entry("<key>fileName</key><string>w.raw</string><key>width</key><integer>40000</integer>"
               "<key>height</key><integer>4</integer>"),
         0, -12, 0},
        {"no entry for the menu", entry(""), 8, -12, 8},
        {"no property list", "not a list", 8, -12, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root().writeFile(list, row.list);
        filter::security::_CamouflageInfo info{};
        info.menuNumber = 2;
        info.width = row.width;
        // The height starts at 0 in each row, so a row that succeeds must have taken it from the
        // list.
        info.height = 0;
        std::snprintf(info.listPath, sizeof info.listPath, "%s", root().path(list).c_str());
        EXPECT_EQ(GenerateTintBlock::readCamouflageFile(&info), row.result);
        EXPECT_EQ(info.width, row.widthAfter);
    }
    // With the file gone there is nothing to parse, and the call must say that the list is
    // unreadable.
    fs::remove(root().path(list));
    filter::security::_CamouflageInfo info{};
    std::snprintf(info.listPath, sizeof info.listPath, "%s", root().path(list).c_str());
    EXPECT_EQ(GenerateTintBlock::readCamouflageFile(&info), filter::security::kCamouflageListUnreadable);
}

// The file holds 8 bytes, and an image is given only if width times height is above zero and no
// more than that.
TEST_F(GenerateTintBlockTest, ImagesAreReadWholeOrNotAtAll)
{
    root().writeFile("/img.raw", "abcdefgh");
    const std::string path = root().path("/img.raw").string();
    TintBlockImage image = GenerateTintBlock::getImage(path, 4, 2);
    ASSERT_FALSE(image.empty());
    // With 4 bytes a row, row 1 starts at the fifth byte. Row 2 is past the end and gives null
    // instead of a pointer beyond the pixels.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.row(1)), 4), "efgh");
    EXPECT_EQ(image.row(2), nullptr);
    EXPECT_FALSE(GenerateTintBlock::getImage(path, 3, 2).empty());  // a longer file is read from its start
    // 3 x 3 needs 9 bytes and the file has 8, so the image comes back empty instead of partly
    // filled.
    EXPECT_TRUE(GenerateTintBlock::getImage(path, 3, 3).empty());
    EXPECT_TRUE(GenerateTintBlock::getImage(path, 0, 2).empty());
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // call has to return by itself with an empty image.
    ASSERT_TRUE(test_support::plantFifo(root().path("/fifo").string()));
    EXPECT_TRUE(GenerateTintBlock::getImage(root().path("/fifo").string(), 1, 1).empty());
    GenerateTintBlock::freeImage(&image);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.row(0), nullptr);
}

// Calls the library's callbacks directly, with a private structure filled by hand, to test their
// limits: rows outside an image, no output name, a link at the output's name and an output that
// already exists.
TEST_F(GenerateTintBlockTest, TheCallbacksServeTheirRowsAndOutputOnly)
{
    // Six bytes in two rows of 3, so row 1 starts at offset 3; the camouflage below has rows of 2,
    // so its row 1 starts at offset 2.
    TintBlockImage mask{Bytes(6, 1), 3, 2};
    TintBlockImage back{Bytes(4, 2), 2, 2};
    filter::security::_t_TBprivate p;
    p.mask = &mask;
    p.camouflage = &back;
    EXPECT_EQ(GenerateTintBlock::FuncMaskImageLine(1, &p), mask.pixels.data() + 3);
    EXPECT_EQ(GenerateTintBlock::FuncMaskImageLine(2, &p), nullptr);
    EXPECT_EQ(GenerateTintBlock::FuncCamouflageImageLine(1, &p), back.pixels.data() + 2);
    EXPECT_EQ(GenerateTintBlock::FuncCamouflageImageLine(9, &p), nullptr);
    // Without a name nothing is opened or written.
    char data[4] = {1, 2, 3, 4};
    // The callbacks return 0 here and also after the failure further down. Trouble is recorded in
    // the failed flag, which the caller has to look at once the run is over.
    EXPECT_EQ(GenerateTintBlock::FuncOpenOutputData(8, 4, nullptr, &p), 0);
    EXPECT_EQ(GenerateTintBlock::FuncRawWriteOutputData(data, 4, 8, 4, &p), 0);
    EXPECT_EQ(GenerateTintBlock::FuncCloseOutputData(&p), 0);
    EXPECT_FALSE(p.failed);
    // A name that is a link is not opened; the failure is kept.
    const platform::core::UniqueFd folder(::open(root().dir().c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(test_support::plantLink(root().path("/out.raw").string(), root().path("/victim").string()));
    p.folder = folder.get();
    p.outputName = "out.raw";
    EXPECT_EQ(GenerateTintBlock::FuncOpenOutputData(8, 4, nullptr, &p), 0);
    EXPECT_TRUE(p.failed);
    // The link's target does not exist, so an open that followed the link and created the file
    // would leave it behind.
    EXPECT_FALSE(fs::exists(root().path("/victim")));
    // An existing output is written afresh.
    root().writeFile("/real.raw", "old bytes");
    // The flag was set by the failed open above and has to be cleared by hand before the structure
    // is used again.
    p.failed = false;
    p.outputName = "real.raw";
    EXPECT_EQ(GenerateTintBlock::FuncOpenOutputData(8, 4, nullptr, &p), 0);
    EXPECT_EQ(GenerateTintBlock::FuncRawWriteOutputData(data, 4, 8, 4, &p), 0);
    EXPECT_EQ(GenerateTintBlock::FuncCloseOutputData(&p), 0);
    EXPECT_FALSE(p.failed);
    // Four bytes replace the nine of the old text. Had the file not been emptied on opening, the
    // last five would still follow them.
    EXPECT_EQ(root().readFile("/real.raw"), std::string(data, 4));
}

}  // namespace
}  // namespace tint_block_test
