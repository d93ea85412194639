// Damaged stamp files and arbitrary job settings through the pre-flight and
// every drawing operation: nothing faults, every call ends and leaves the
// context's state as it was. PDF pages go through the job's interpreter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "common/stamp_marks.h"
#include "drawing_fixture.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/security/mark_transfer.h"
#include "filter/security/trust_roads.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/fuzz_run.h"
#include "test_support/test_rounds.h"

namespace filter::security {
namespace {

using platform::gfx::Context;
using platform::gfx::Rect;
using security_test::DrawingState;

// Drives the stamp code with hostile input in two ways. The fixture's tests build a job, overwrite
// its stamp options and hand over to one shared drawing pass, which compares the context's state
// before and after. The plain tests need no job: they give the trust-record readers and the pixel
// converters heap buffers sized from the input. Fixed generator seeds let a failing round be
// replayed, and most checks are implicit: a round passes by returning without a fault.
constexpr int kSide = 240;
const MarkRoads kAllRoads{0x1FE, true, TrustRoad::None, 0};

// Stamp files: one byte choosing the kind (0 PNG, 1 JPEG, 2 PDF picture,
// 3 PDF stamp), then the file.
struct StampKind {
    // Goes both to the job's stamp and to the common library's securityType; type 7 skips the
    // second.
    int16_t type;
    const char* name;
};
// The order is part of the corpus format, since an input's first byte indexes this table: moving a
// row changes what saved inputs mean. The two PDF rows share a file name and differ only in the
// type that draws it.
constexpr StampKind kKinds[] = {{5, "fuzz.png"}, {6, "fuzz.jpg"}, {4, "fuzz.pdf"}, {7, "fuzz.pdf"}};

class MarkDrawingFuzz : public security_test::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        filter::jobrun::registerSheetPageDrawer();
    }
    void TearDown() override
    {
        // Clears the drawer that SetUp registered, so that a later test in the process does not
        // inherit it.
        platform::gfx::setPDFPageDrawer(nullptr);
        DrawingTest::TearDown();
    }
    // The pre-flight, the stamp and the headers into a small page bitmap.
    void drawAll(const Rect& mark)
    {
        testing::internal::CaptureStderr();
        security().preflight(kAllRoads);
        // The text is dropped, but the call must stay: it ends the capture, and gtest allows one
        // stderr capture at a time, so the next round would abort without it.
        testing::internal::GetCapturedStderr();
        // Declared before the context, so the pixels outlive the context that draws into them.
        std::vector<uint8_t> px(kSide * kSide * 4, 0xFF);
        auto ctx = Context::createBitmap(px.data(), kSide, kSide, kSide * 4,
                                         platform::gfx::PixelLayout::RGBAPremultipliedLast);
        // Taken once before all the drawing and compared once after it, so a mismatch tells that
        // some operation leaked state, not which one.
        const DrawingState before(*ctx);
        security().drawWaterMark(*ctx, Rect::make(0, 0, kSide, kSide), mark);
        _UserStampInfo record{};
        // Fills the zeroed record from the job's settings. The three calls after it run whatever
        // the stamp's type, so text drawing also meets jobs set up for pictures.
        security().setUserStampInfo(&record);
        security().drawTextCTFont(*ctx, &record, 20, 20, 1);
        security().drawStyleFrame(*ctx, &record, 20, 20);
        security().drawStyleCircle(*ctx, &record, 20, 20);
        security().drawHeader(*ctx, Rect::make(0, 0, kSide, kSide));
        EXPECT_EQ(DrawingState(*ctx), before);
    }
};

std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("stamp_files")) {
        out.push_back(in.bytes);
    }
    return out;
}

TEST_F(MarkDrawingFuzz, DamagedStampFilesDrawSafely)
{
    test_support::FuzzRun run("stamp_files", 7301,
                              {.maxEdits = 6, .tokens = {"endstream", " obj", "IDAT", "\xFF\xD9"}});
    const auto check = [this](const std::string& input) {
        if (input.empty()) {
            return;
        }
        // The kind byte wraps round the table, so each value is usable: 0xFF is 255, 255 % 4 = 3,
        // which is the PDF stamp, type 7.
        const StampKind& kind = kKinds[static_cast<uint8_t>(input[0]) % std::size(kKinds)];
        // An input of the kind byte alone writes an empty file, which is a case worth drawing too.
        root_->writeFile(std::string(security_test::kMarkFolder) + "/" + kind.name, input.substr(1));
        // The same file goes down the bitmap path (mode 4) and the other one (mode 2), each with
        // its own build() before the options are set.
        for (const int16_t mode : {4, 2}) {
            build();
            params().setCurrentPrintMode(mode);
            stamp(kind.type, 40, kind.name, Rect::make(0, 0, 100, 50));
            layout().stampDensity = 3;
            drawAll(Rect::make(20, 30, 150, 75));
        }
        // The common library's picture stamp over the same file.
        if (kind.type != 7) {
            _TilingSecurityInfo info{};
            const std::string file = root_->path(security_test::kMarkFolder).string() + "/" + kind.name;
            // Copying one byte less than the field keeps the zero that info{} put at its end, so a
            // path that is too long is cut but still terminated.
            std::strncpy(info.fileName, file.c_str(), sizeof info.fileName - 1);
            info.securityType = static_cast<uint32_t>(kind.type);
            info.previewPaperRect = Rect::make(0, 0, 120, 80);
            info.markImageRect = Rect::make(0, 0, 50, 30);
            info.alpha = 0.5f;
            auto rec = Context::createRecording();
            drawTilingStampMark(rec.get(), &info);
            // The tile buffer is handed back for the caller to free; when none was made the
            // pointer is still null, which free accepts.
            std::free(info.tileBuffer);
            // Depth 0 means that each saved state was also restored, on the failing paths as well.
            EXPECT_EQ(rec->savedStateDepth(), 0u);
        }
    };
    // The rounds carried out must equal the scaled 300, so a run that ends early fails.
    EXPECT_EQ(run.run(300, seeds(), check), test_support::scaledRounds(300));
}

// Any figure the job's options can hold.
double anyNumber(std::mt19937& rng, double typical)
{
    // Half the draws are ordinary, from 0 to just under typical: with typical 300, a draw of 500
    // gives 150. The rest split evenly between NaN, infinity, whole numbers from 0 down to -499,
    // and fractions below 1.
    switch (rng() % 8) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -static_cast<double>(rng() % 500);
    case 3:
        return static_cast<double>(rng() % 100) / 100.0;
    default:
        return static_cast<double>(rng() % 1000) / 1000.0 * typical;
    }
}

// A mark's side: anything but so large a bitmap that a round would crawl.
double anySide(std::mt19937& rng)
{
    const double v = anyNumber(rng, kSide);
    // Only infinity is replaced, by 480; NaN and negative sides pass through, since they ask for
    // no large bitmap.
    return std::isinf(v) ? 2 * kSide : v;
}

std::string anyText(std::mt19937& rng)
{
    // The printf conversions show up any text used as a format string, and 0xFF is a byte that
    // UTF-8 never contains.
    static const char* const texts[] = {
        "",       "Entwurf",           "\xE7\xA7\x98\xE5\xAF\x86", "\xFF\xFE\x80", "\xEB\x8C\x80\xEC\x99\xB8",
        "%s%n%x", "a\xF4\x8F\xBF\xBDz"};
    return texts[rng() % std::size(texts)];
}

TEST_F(MarkDrawingFuzz, ArbitrarySettingsDrawSafely)
{
    // One generator feeds all rounds, so adding or removing a draw anywhere changes every round
    // after it.
    std::mt19937 rng(7302);
    static const char* const fonts[] = {"DejaVuSans", "No-Such-Font", "", "HiraKakuPro-W3", "LucidaGrande"};
    const int rounds = test_support::scaledRounds(600);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        build();
        // Half the rounds take mode 4; the others split between 2 and 3.
        params().setCurrentPrintMode(static_cast<int16_t>(rng() % 2 == 0 ? 4 : 2 + rng() % 2));
        const auto type = static_cast<int16_t>(rng() % 10);
        const char* files[] = {"stamp.png", "stamp.jpg", "stamp.pdf", "missing.pdf"};
        // Types 4 to 7 read a file, and its name is drawn apart from the type, so a JPEG stamp may
        // be given a PNG or a PDF. The other types get text in the same argument.
        const std::string file = type >= 4 && type <= 7 ? std::string(files[rng() % std::size(files)]) : anyText(rng);
        stamp(type, static_cast<int16_t>(rng() % 60) - 5, file,
              Rect::make(anyNumber(rng, 300), anyNumber(rng, 300), anyNumber(rng, 300), anyNumber(rng, 300)));
        // From -400 to 399, past a full turn in both directions.
        layout().rotateAngle = static_cast<int16_t>(static_cast<int>(rng() % 800) - 400);
        layout().stampColor = static_cast<int16_t>(rng() % 10);
        layout().stampDensity = static_cast<int16_t>(rng() % 8);
        layout().stampRotateAngle = static_cast<uint16_t>(rng());
        layout().stampPosition = static_cast<int16_t>(rng() % 3);
        layout().layoutPage = static_cast<int16_t>(1 + rng() % 6);
        font(fonts[rng() % std::size(fonts)], rng() % 100);
        layout().printHeader = static_cast<uint8_t>(rng() % 2);
        for (int16_t* item : {&layout().headerLeft, &layout().headerCenter, &layout().headerRight, &layout().footerLeft,
                              &layout().footerCenter, &layout().footerRight}) {
            *item = static_cast<int16_t>(rng() % 9) - 1;
        }
        // Drawn apart from the names below, which are all filled whatever the count says.
        secu().stampStringCount = static_cast<uint16_t>(rng() % 5);
        for (auto& name : secu().stampMarkName) {
            const std::string text = anyText(rng);
            // strncpy also pads the rest of the field with zeros, so nothing of a longer earlier
            // name remains.
            std::strncpy(name, text.c_str(), sizeof name - 1);
        }
        secu().stampSystemEncoding = rng() % 2 == 0 ? 0x08000100 : static_cast<int32_t>(rng());
        secu().stampTextRect = {0, 0, static_cast<float>(anyNumber(rng, 200)), 40};
        secu().previewPaperRect = {0, 0, static_cast<float>(anyNumber(rng, 600)),
                                   static_cast<float>(anyNumber(rng, 800))};
        secu().stampAlpha = static_cast<float>(anyNumber(rng, 1));
        security().setAdjustStampTextRect(Rect::make(0, 0, anyNumber(rng, 200), 50));
        // The origin may be infinite, but the sides go through anySide to bound the work.
        drawAll(Rect::make(anyNumber(rng, 200), anyNumber(rng, 200), anySide(rng), anySide(rng)));
    }
}

// Damaged trust-pattern records, each in a block of exactly its bytes:
// what the check lets through is read whole (palette, rows, tiles) without
// a byte outside the block.
TEST(TrustRecordFuzz, DamagedRecordsAreRefusedOrReadInsideTheirBlock)
{
    std::mt19937 rng(7511);
    const TrustRoad roads[] = {TrustRoad::FillPattern, TrustRoad::IndexTiles, TrustRoad::ImageTiles,
                               TrustRoad::Watermark};
    const uint32_t depths[] = {0, 1, 2, 4, 8, 16, 24, 32, 0xFFFFFFFF};
    const int rounds = test_support::scaledRounds(3000);
    int accepted = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const auto held = static_cast<uint32_t>(rng() % 600);
        // The 32 must be no less than the header's size: held can be 0, and the whole header is
        // copied in below.
        const size_t blockBytes = 32 + held;
        auto block = std::make_unique<uint8_t[]>(blockBytes);
        for (size_t k = 0; k < blockBytes; ++k) {
            block[k] = static_cast<uint8_t>(rng());
        }
        TintBlockDataImage header{};
        // One value in four is any 32-bit number; the others lie between 0 and typical, where
        // records have a chance to be accepted.
        const auto any = [&rng](uint32_t typical) {
            return rng() % 4 == 0 ? static_cast<uint32_t>(rng()) : static_cast<uint32_t>(rng() % (typical + 1));
        };
        header.width = any(64);
        header.height = any(64);
        header.depth = depths[rng() % std::size(depths)];
        header.paletteOffset = rng() % 2 == 0 ? 0 : any(64);
        header.dataOffset = any(96);
        // The lookup hands out blocks whose data size covers what follows
        // the data offset, or says less.
        header.dataLength = header.dataOffset <= blockBytes ? static_cast<uint32_t>(blockBytes - header.dataOffset) : 0;
        if (rng() % 3 == 0) {
            header.dataLength = any(600);
        }
        std::memcpy(block.get(), &header, sizeof header);
        // Must refer into the block, not to the local header: the readers get only this reference
        // and find the palette and the data from it.
        const auto& record = *reinterpret_cast<const TintBlockDataImage*>(block.get());
        PagePassTrust device;
        device.pageLanguage = rng() % 2 == 0;
        device.colour = rng() % 2 == 0;
        device.areaWidth = static_cast<int32_t>(rng() % 5000);
        device.areaHeight = static_cast<int32_t>(rng() % 7000);
        const TrustRoad road = roads[rng() % std::size(roads)];
        // Added in 64 bits, because in 32 an offset of 0xFFFFFFFF and a length of 2 would wrap to
        // 1 and look as if they fit.
        if (uint64_t{record.dataOffset} + record.dataLength > blockBytes) {
            continue;  // not a block the lookup hands out
        }
        if (trustRecordProblem(record, road, device, 0)) {
            continue;
        }
        ++accepted;
        const std::vector<uint8_t> palette = trustPalette(record, static_cast<int>(record.depth), rng() % 2 == 0);
        const uint8_t* data = trustPatternData(record);
        // Image tiles on a colour device hold 24 bits a pixel whatever depth the record states.
        const uint64_t bits = road == TrustRoad::ImageTiles && device.colour ? 24 : record.depth;
        // Rows are padded to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes, so 5
        // rows take 10.
        const uint64_t bytes = (uint64_t{record.width} * bits + 7) / 8 * record.height;
        // Reads the first entry unasked, so an accepted record must give a palette that is not
        // empty.
        uint32_t sum = palette[0];
        for (uint64_t k = 0; k < bytes; ++k) {
            sum += data[k];
        }
        if (road == TrustRoad::IndexTiles || road == TrustRoad::ImageTiles) {
            EXPECT_LE(tileGrid(record.width, record.height, device.areaWidth, device.areaHeight).count(),
                      kMostTrustTiles);
        }
        (void)sum;
    }
    // Keeps the test from passing with nothing read, should the check refuse every record.
    EXPECT_GT(accepted, 0);
}

// Mark bitmaps of any size through every pixel form, each buffer exactly
// its pixels.
TEST(MarkTransferFuzz, EveryFormReadsAndWritesItsPixelsOnly)
{
    std::mt19937 rng(1175);
    const int rounds = test_support::scaledRounds(400);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const auto w = static_cast<int32_t>(rng() % 40) - 2;
        const auto h = static_cast<int32_t>(rng() % 40) - 2;
        // Tested before multiplying, since two negative sides would give a positive count: -2 x -1
        // is 2.
        const size_t n = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
        std::vector<uint8_t> pixels(n * 4);
        for (uint8_t& b : pixels) {
            b = rng() % 3 == 0 ? 255 : static_cast<uint8_t>(rng());
        }
        // An empty mark has a null pointer but keeps its odd sides, such as -2 x 10, so the
        // converters must stop on the sides alone.
        const MarkPixels mark{n != 0 ? pixels.data() : nullptr, w, h};
        const auto density = static_cast<int>(rng() % 9) - 1;
        const auto most = static_cast<int>(rng() % 9);
        const auto kind = static_cast<int16_t>(rng() % 4);
        const int alpha = markAlpha(kind, density, most == 0 ? 6 : most);
        const float strength = markStrength(kind, density, most == 0 ? 6 : most);
        auto four = std::make_unique<uint8_t[]>(n * 4 + 1);
        auto three = std::make_unique<uint8_t[]>(n * 3 + 1);
        auto one = std::make_unique<uint8_t[]>(n + 1);
        toAlphaPixels(mark, four.get(), alpha, rng() % 2 == 0);
        // Converts in place: pixel 3 is read from bytes 12 to 15 and its pair goes to bytes 6 and
        // 7. That works only from the first pixel forward, each read before its bytes are
        // overwritten.
        toGrayAlphaPairs(four.get(), n != 0 ? w : 0, n != 0 ? h : 0, four.get());
        toStrengthPixels(mark, three.get(), strength, 3);
        toStrengthPixels(mark, four.get(), strength, 4);
        toTonerBytes(mark, one.get(), strength, rng() % 2 == 0);
        toGrayBytes(mark, one.get(), strength, rng() % 2 == 0);
    }
}

}  // namespace
}  // namespace filter::security
