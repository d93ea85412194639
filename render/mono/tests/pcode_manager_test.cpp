// A band's mono p-code list: its accounting, sub-blocks, writing, painting
// on the host, and the same band painted by the printer from the stream.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pcode_fixture.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

// Holds the whole setup for one band: a job with its registers and capture, a manager working on
// it, and the reading of what was written. The member order matters. The manager is built on
// target and initialised with job.global, so both are declared before it and outlive it on
// destruction.
struct Band {
    Band(int32_t rowBytes, int32_t height, std::array<uint8_t, kCoefCount> coefficients = {1, 1, 1, 1, 1, 1, 1})
        : job(rowBytes, height)
    {
        uint8_t c[kCoefCount];
        std::copy(coefficients.begin(), coefficients.end(), c);
        // Replaces the coefficients of 1 that PcodeJob has already set. It comes before
        // InitPcodeManager so that the manager starts with the test's own costs.
        job.global.SetExpandCoeff(c);
        // The band is number 3 here, and writeBand asks the reading for the code of band 3. The
        // two numbers have to change together.
        EXPECT_EQ(manager.InitPcodeManager(3, &job.global), kOK);
    }
    // Ends the band and writes it; the band's decoded records.
    mono_stream::BandCode writeBand(Result expected = kOK)
    {
        // The band is closed before it is written. The expected result applies to the write alone,
        // so a test that provokes a write failure still requires the closing to succeed.
        EXPECT_EQ(manager.PrepareEndBand(), kOK);
        EXPECT_EQ(manager.PcodeWriteCode(), expected);
        // The reading is kept in the member because some tests look at its blocks and errors as
        // well as at the decoded records. It is taken after a failed write too.
        reading = job.read();
        return mono_stream::decodeRecords(mono_stream::bandCode(reading, 3));
    }

    // PcodeJob also carries the printer's copy of the tiles and cells, which the replay needs to
    // paint the same band from the stream.
    PcodeJob job;
    CTargetType target;
    CPcodeManager manager{&target};
    mono_stream::Reading reading;
};

TEST(MonoPcodeManager, CostOverTheLimitRasterisesTheBandAtTheNextRecord)
{
    // The fifth coefficient, 9, is the one that shows in the rectangle costs below: one 32-bit
    // word over 11 rows gives 1 * 11 * 9 = 99. The logical function recorded before it adds
    // nothing to that sum.
    Band band(16, 16, {1, 1, 1, 1, 9, 1, 0});
    band.job.global.SetLimitCoef(100);
    ASSERT_EQ(band.manager.MakePcodeLogicalFunc(0xFF), kOK);
    // One word over 11 rows: cost 99.
    ASSERT_EQ(band.manager.MakePcodeRectangle(0, 31, 0, 10), kOK);
    EXPECT_EQ(band.manager.GetCost(), 99u);
    // Columns 40 to 50 lie inside the second 32-bit word, and there is one row, so the cost grows
    // by 9 to 108. The band was at 99 when this record arrived, which is within 100, so it is
    // still recorded and not painted.
    ASSERT_EQ(band.manager.MakePcodeRectangle(40, 50, 12, 12), kOK);
    EXPECT_FALSE(band.manager.IsSpread());
    EXPECT_EQ(band.manager.GetCost(), 108u);
    // The limit is checked on arrival of a record against the cost gathered before it. Now 108
    // exceeds 100, so the band is painted first, and its list of blocks is gone afterwards.
    ASSERT_EQ(band.manager.MakePcodeLogicalFunc(0x00), kOK);
    EXPECT_TRUE(band.manager.IsSpread());
    EXPECT_EQ(band.manager.GetBlockControl(), nullptr);
}

TEST(MonoPcodeManager, LimitSizeZeroRasterisesAtTheSecondRecord)
{
    Band band(16, 16);
    // With a limit of 0 the first record still gets in, because nothing has been counted before
    // it. The second finds a count above 0 and sets off the painting.
    band.job.global.SetLimitSize(0);
    ASSERT_EQ(band.manager.MakePcodeLogicalFunc(0xFF), kOK);
    EXPECT_FALSE(band.manager.IsSpread());
    ASSERT_EQ(band.manager.MakePcodeRectangle(0, 7, 0, 0), kOK);
    EXPECT_TRUE(band.manager.IsSpread());
    // Painted straight into the plane with the recorded function.
    EXPECT_EQ(band.manager.GetSMode()->raster[0], 0xFF);
    EXPECT_EQ(band.job.global.GetExpandBandNum(), 1u);
    // Once painted, the band has no recorded bytes left, so writing it succeeds without a single
    // call to the callback.
    EXPECT_EQ(band.manager.GetTotalSize(), 0u);
    EXPECT_EQ(band.manager.PcodeWriteCode(), kOK);
    EXPECT_TRUE(band.job.capture.calls.empty());
}

TEST(MonoPcodeManager, PatternPhasesPickTheRecordForm)
{
    Band band(16, 16);
    struct Case {
        int16_t phase;
        uint64_t added;
    };
    // A phase up to 255 fits the 4-byte record and one from 256 takes 8 bytes. The large phase
    // comes first and the small ones follow it, so the form has to be chosen afresh for each
    // record.
    for (const Case& c : {Case{300, 8}, Case{255, 4}, Case{256, 8}, Case{0, 4}}) {
        SCOPED_TRACE(c.phase);
        const uint64_t before = band.manager.GetTotalSize();
        ASSERT_EQ(band.manager.MakePcodePutImageColor(1, c.phase), kOK);
        EXPECT_EQ(band.manager.GetTotalSize() - before, c.added);
    }
}

TEST(MonoPcodeManager, OnlyBitmapsOfSeveralRowsAreCompressed)
{
    Band band(16, 16);
    uint64_t before = band.manager.GetTotalSize();
    // Columns 0 to 127 are 16 bytes a row. A single row is stored as it is: 8 bytes of record and
    // 16 of data, even though the zeros would compress well.
    ASSERT_EQ(band.manager.MakePcodeBitmap(0, 127, 3, 3, heapCopy(Bytes(16, 0)), 16, 1), kOK);
    EXPECT_EQ(band.manager.GetTotalSize() - before, 8u + 16u);
    before = band.manager.GetTotalSize();
    // Rows 3 to 10 are 8 rows of 16 bytes, 128 in all. The test asks just for a smaller record,
    // not an exact size, and checks below that decoding gives the 128 zeros back.
    ASSERT_EQ(band.manager.MakePcodeBitmap(0, 127, 3, 10, heapCopy(Bytes(128, 0)), 16, 1), kOK);
    EXPECT_LT(band.manager.GetTotalSize() - before, 8u + 128u);
    const mono_stream::BandCode code = band.writeBand();
    ASSERT_TRUE(code.ok()) << code.errors.front();
    ASSERT_EQ(code.records.size(), 2u);
    EXPECT_EQ(code.records[0].compression, 0);
    EXPECT_EQ(code.records[1].compression, 8);
    EXPECT_EQ(code.records[1].rows, Bytes(128, 0));
}

TEST(MonoPcodeManager, LongBandsAreCutIntoSubBlocks)
{
    Band band(256, 8);
    Bytes row(256, 0x5A);
    // 268 bytes a record (12 + 256): 933 records pass 250000 bytes.
    const uint64_t records = 933;
    for (uint64_t i = 0; i < records; ++i) {
        // The last argument, 0, marks the data as borrowed, so one row can serve all the records.
        // It has to stay alive until writeBand has run.
        ASSERT_EQ(band.manager.MakePcodeChar(0, 2047, 1, 1, row.data(), 256, 0, 0), kOK);
    }
    const mono_stream::BandCode code = band.writeBand();
    ASSERT_TRUE(band.reading.ok()) << band.reading.errors.front();
    ASSERT_EQ(band.reading.blocks.size(), 2u);
    // The first block ends with the record that brought it to 204796 bytes.
    const uint32_t first = band.reading.blocks[0].length - 4;
    // Blocks are cut between records, so the first overshoots the threshold by less than one
    // record. With 204796 that is 765 records or 205020 bytes, leaving 168 records or 45024 bytes
    // for the second. The 4 taken from each length is what the block counts besides its records.
    EXPECT_GE(first, kSubBlockBytes);
    EXPECT_LT(first, kSubBlockBytes + 268);
    EXPECT_EQ(first % 268, 0u);
    EXPECT_EQ(first + band.reading.blocks[1].length - 4, records * 268);
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.records.size(), records);
}

TEST(MonoPcodeManager, AWriteFailureIsReportedAfterTheRestIsFlushed)
{
    Band band(256, 8);
    Bytes row(256, 0x5A);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(band.manager.MakePcodeChar(0, 2047, 1, 1, row.data(), 256, 0, 0), kOK);
    }
    // Calls are counted from 0, so this refuses the second one, the entry calls[1] checked below.
    // The manager has to hand that failure back from PcodeWriteCode.
    band.job.capture.failAt = {1};
    band.writeBand(kCallbackFailed);
    ASSERT_GE(band.job.capture.calls.size(), 2u);
    EXPECT_TRUE(band.job.capture.calls[1].failed);
}

// Random records that the spread paints without refusing any: inside the
// band, tiles set first, no source offsets.
class Script {
public:
    // The same seed, band size and pgi flag produce the same steps again within one build, which
    // the tests use to send one script to several bands. Another standard library may draw other
    // values from the same seed.
    Script(uint32_t seed, int rowBytes, int height, bool pgi)
        : random_(seed), rowBytes_(rowBytes), height_(height), pgi_(pgi)
    {}

    // Both ends are included, and lo must not exceed hi. Each call moves the generator on, so
    // adding, dropping or reordering a call changes everything drawn after it.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    using Step = std::function<Result(CPcodeManager&)>;

    // Fills the job's registers at once and returns the records as steps to be run later. The
    // random draws are made here and not in the steps, while set buffers and owned data are
    // allocated when a step runs, so that a refused allocation hits the step. One step reads
    // height_ through this, so the Script must outlive its steps.
    std::vector<Step> make(PcodeJob& job, int count)
    {
        std::vector<Step> steps;
        for (uint16_t n = 1; n <= 3; ++n) {
            job.addPattern(n, static_cast<uint16_t>(32 * pick(1, 2)), static_cast<uint16_t>(pick(1, 9)),
                           uint32_t(pick(1, 1000)));
            // PGI tiles reuse the numbers 1 to 3 but go into a register of their own, so they do
            // not replace the plain tiles.
            if (pgi_) {
                job.addPattern(n, 32, static_cast<uint16_t>(pick(1, 5)), uint32_t(pick(1, 1000)), true);
            }
        }
        for (uint16_t n = 1; n <= 2; ++n) {
            const int w = pick(1, 40);
            const int h = pick(1, 30);
            job.addCell(n, static_cast<uint8_t>(w), static_cast<uint8_t>(h), bytes(size_t((w + 7) / 8) * size_t(h)));
        }
        // Keeps the phase inside the tile: a tile of 5 rows gives 0 to 4. It reads the printer's
        // copy, so the tiles must have been added before, and it is called while the steps are
        // being built, not from inside them.
        const auto phase = [&](uint16_t n) {
            return static_cast<int16_t>(pick(0, job.printer.patterns[n].height - 1));
        };
        // Phase 0 suits a tile of any height. These three steps come on top of count, so make(job,
        // 40) returns 43 steps.
        steps.push_back([](CPcodeManager& m) { return m.MakePcodePutPatternColor(1, 0); });
        steps.push_back([](CPcodeManager& m) { return m.MakePcodePatternMask(2, 0); });
        steps.push_back([](CPcodeManager& m) { return m.MakePcodePutImageColor(3, 0); });
        for (int i = 0; i < count; ++i) {
            // Kinds 12 and 13 need a second plane and are drawn for PGI bands alone; 13 is handled
            // by the default case. The box below is drawn for every kind, even those that ignore
            // it.
            const int kind = pick(0, pgi_ ? 13 : 11);
            const int y0 = pick(0, height_ - 1);
            const int y1 = pick(y0, std::min(height_ - 1, y0 + 20));
            const int x0 = pick(0, rowBytes_ * 8 - 1);
            const int x1 = pick(x0, std::min(rowBytes_ * 8 - 1, x0 + 70));
            const auto X0 = static_cast<uint16_t>(x0), X1 = static_cast<uint16_t>(x1);
            const auto Y0 = static_cast<uint8_t>(y0), Y1 = static_cast<uint8_t>(y1);
            // Bytes for the x1 - x0 + 1 dots, rounded up: columns 3 to 11 are 9 dots, so (8 + 8) /
            // 8 = 2 bytes.
            const auto rb = static_cast<uint16_t>((x1 - x0 + 8) / 8);
            const size_t rows = size_t(y1 - y0 + 1);
            switch (kind) {
            case 0: {
                const auto rop = static_cast<uint8_t>(pick(0, 255));
                steps.push_back([rop](CPcodeManager& m) { return m.MakePcodeLogicalFunc(rop); });
                break;
            }
            case 1: {
                const auto k = static_cast<uint8_t>(pick(0, 1));
                const auto v = static_cast<uint8_t>(pick(0, 1));
                steps.push_back([k, v](CPcodeManager& m) { return m.MakePcodeBackground(k, v); });
                break;
            }
            case 2: {
                const auto n = static_cast<uint16_t>(pick(1, 3));
                const int16_t p = phase(n);
                const int slot = pick(0, 2);
                steps.push_back([n, p, slot](CPcodeManager& m) {
                    return slot == 0   ? m.MakePcodePutPatternColor(n, p)
                           : slot == 1 ? m.MakePcodePatternMask(n, static_cast<uint16_t>(p))
                                       : m.MakePcodePutImageColor(n, p);
                });
                break;
            }
            case 3: {
                // A fill: rows stacked without overlap, merged where they meet.
                const int split = pick(y0, y1);
                // With rows 2 to 9 and a split at 5, the rectangles are 2 to 5 and 6 to 9. A split
                // at the last row leaves one rectangle. RectClear comes after both and not between
                // them, and it runs on a failure as well.
                steps.push_back([=](CPcodeManager& m) {
                    Result r = m.MakePcodeRectangle(X0, X1, Y0, static_cast<uint8_t>(split));
                    if (r == kOK && split < Y1) {
                        r = m.MakePcodeRectangle(X0, X1, static_cast<uint8_t>(split + 1), Y1);
                    }
                    m.RectClear();
                    return r;
                });
                break;
            }
            case 4: {
                // Full-height strips side by side.
                const auto X = static_cast<uint16_t>(pick(0, rowBytes_ * 8 - 2));
                // W leaves at least one column free to the right, so W2 has room. In a band of 192
                // dots, X = 100, W = 50 and W2 = 30 give columns 100 to 149 and 150 to 179. A W2
                // of 0 means no second strip.
                const auto W = static_cast<uint16_t>(std::min(rowBytes_ * 8 - 1 - X, pick(1, 255)));
                const auto W2 = static_cast<uint16_t>(pick(0, std::min(rowBytes_ * 8 - X - W, 255)));
                steps.push_back([=, this](CPcodeManager& m) {
                    const auto last = static_cast<uint8_t>(height_ - 1);
                    Result r = m.MakePcodeRectangle(X, static_cast<uint16_t>(X + W - 1), 0, last);
                    if (r == kOK && W2 > 0) {
                        r = m.MakePcodeRectangle(static_cast<uint16_t>(X + W), static_cast<uint16_t>(X + W + W2 - 1), 0,
                                                 last);
                    }
                    m.RectClear();
                    return r;
                });
                break;
            }
            case 5: {
                std::vector<_lsetdata> runs;
                // The count is drawn once, when the loop starts. The runs may overlap and come in
                // any row order, but their ends are held to the band's last column.
                for (int k = pick(1, 70); k > 0; --k) {
                    const int a = pick(0, rowBytes_ * 8 - 1);
                    runs.push_back({static_cast<uint16_t>(a),
                                    static_cast<uint16_t>(pick(a, std::min(rowBytes_ * 8 - 1, a + 90))),
                                    static_cast<uint8_t>(pick(0, height_ - 1)), 0});
                }
                steps.push_back([runs](CPcodeManager& m) {
                    // The buffer is made anew each time the step runs, because the builder takes
                    // it over. If it cannot be allocated, the step reports kMemFull as the builder
                    // would.
                    uint8_t* set = setBuffer(runs);
                    return set == nullptr ? kMemFull : m.MakePcodeLset(static_cast<uint16_t>(runs.size()), set);
                });
                break;
            }
            case 6: {
                std::vector<PcodeVsetData> lines;
                for (int k = pick(1, 40); k > 0; --k) {
                    const int row = pick(0, height_ - 1);
                    // The length is limited by the rows left below the start: in a band of 7 rows,
                    // a line from row 5 gets 1 or 2 rows.
                    lines.push_back({static_cast<uint8_t>(row), static_cast<uint8_t>(pick(1, height_ - row)),
                                     static_cast<uint16_t>(pick(0, rowBytes_ * 8 - 1))});
                }
                steps.push_back([lines](CPcodeManager& m) {
                    uint8_t* set = setBuffer(lines);
                    return set == nullptr ? kMemFull : m.MakePcodeVset(static_cast<uint16_t>(lines.size()), set);
                });
                break;
            }
            case 7: {
                std::vector<_cmplsetdata> spans;
                // This record carries one span for each row from Y0 down, without row numbers, so
                // the number of spans has to equal the number of rows.
                for (size_t k = 0; k < rows; ++k) {
                    const int a = pick(0, rowBytes_ * 8 - 1);
                    spans.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(pick(a, rowBytes_ * 8 - 1))});
                }
                steps.push_back([spans, Y0](CPcodeManager& m) {
                    // These spans are passed without the 4-byte header that the other set buffers
                    // start with.
                    auto* set = reinterpret_cast<_cmplsetdata*>(setBuffer(spans, false));
                    return set == nullptr ? kMemFull : m.MakePcodeCMPLset(Y0, static_cast<int16_t>(spans.size()), set);
                });
                break;
            }
            case 8: {
                std::vector<PcodeRectsetData> boxes;
                for (int k = pick(1, 20); k > 0; --k) {
                    const int a = pick(0, rowBytes_ * 8 - 1);
                    const int r = pick(0, height_ - 1);
                    boxes.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(pick(a, rowBytes_ * 8 - 1)),
                                     static_cast<uint8_t>(r), static_cast<uint8_t>(pick(r, height_ - 1))});
                }
                steps.push_back([boxes](CPcodeManager& m) {
                    uint8_t* set = setBuffer(boxes);
                    return set == nullptr ? kMemFull : m.MakePcodeRectset(static_cast<uint16_t>(boxes.size()), set);
                });
                break;
            }
            case 9: {
                // Glyphs that start at a column inside their rows, too.
                const auto offset = static_cast<uint16_t>(pick(0, 1) * pick(1, 12));
                const auto glyphRowBytes = static_cast<uint16_t>((x1 - x0 + 8 + offset) / 8);
                const Bytes glyph = sparse(glyphRowBytes * rows);
                steps.push_back([=](CPcodeManager& m) {
                    uint8_t* data = heapCopy(glyph);
                    return data == nullptr ? kMemFull : m.MakePcodeChar(X0, X1, Y0, Y1, data, glyphRowBytes, offset, 1);
                });
                break;
            }
            case 10: {
                const Bytes data = sparse(rb * rows);
                steps.push_back([=](CPcodeManager& m) {
                    uint8_t* owned = heapCopy(data);
                    return owned == nullptr ? kMemFull : m.MakePcodeBitmap(X0, X1, Y0, Y1, owned, rb, 1);
                });
                break;
            }
            case 11: {
                const auto n = static_cast<uint16_t>(pick(1, 2));
                const PrinterCell cell = job.printer.cells[n];
                // The piece must fit both the cell and the band. Its start in the cell is then
                // limited by what is left: 10 dots out of a cell 40 wide can start at columns 0 to
                // 30.
                const int w = pick(1, std::min(cell.width, rowBytes_ * 8));
                const int h = pick(1, std::min(cell.height, height_));
                const auto src = PcodeSetNro{static_cast<uint8_t>(pick(0, cell.height - h)),
                                             static_cast<uint16_t>(pick(0, cell.width - w))};
                const auto px = static_cast<uint16_t>(pick(0, rowBytes_ * 8 - w));
                const auto py = static_cast<uint8_t>(pick(0, height_ - h));
                steps.push_back([=](CPcodeManager& m) {
                    // src is the step's own copy, so the pointer stays good for as long as the
                    // step exists.
                    return m.MakePcodePutImage(px, static_cast<uint16_t>(px + w - 1), py,
                                               static_cast<uint8_t>(py + h - 1), n, &src);
                });
                break;
            }
            case 12: {
                const auto n = static_cast<uint16_t>(pick(1, 3));
                // Taken from the PGI tile's height; the phase helper above looks at the plain
                // tiles, which may be taller.
                const auto p = static_cast<int16_t>(pick(0, job.printer.pgiPatterns[n].height - 1));
                const bool colour = pick(0, 1) == 1;
                steps.push_back([=](CPcodeManager& m) {
                    return colour ? m.MakePcodePutPGIImageColor(n, p) : m.MakePcodePutPGIPatternColor(n, p);
                });
                break;
            }
            default: {
                const Bytes one = sparse(rb * rows);
                const Bytes two = sparse(rb * rows);
                steps.push_back([=](CPcodeManager& m) {
                    uint8_t* first = heapCopy(one);
                    uint8_t* second = heapCopy(two);
                    // Until the builder is called, both planes belong to the step. If one
                    // allocation fails, the other has to be released here, since the builder never
                    // sees it.
                    if (first == nullptr || second == nullptr) {
                        VORAMem_Free(first);
                        VORAMem_Free(second);
                        return kMemFull;
                    }
                    return m.MakePcodePGIBitmap(X0, X1, Y0, Y1, first, second, rb, 1);
                });
                break;
            }
            }
        }
        return steps;
    }

private:
    using PrinterCell = mono_stream::PrinterState::Cell;

    Bytes bytes(size_t n)
    {
        Bytes b(n);
        for (auto& v : b) {
            v = static_cast<uint8_t>(pick(0, 255));
        }
        return b;
    }
    // Mostly white with runs of marks, so that the coders find something to do.
    Bytes sparse(size_t n)
    {
        Bytes b(n, 0);
        for (auto& v : b) {
            const int r = pick(0, 9);
            // Of the ten values, 0 to 4 give a white byte, 5 and 6 a black one, and 7 to 9 a
            // random one.
            v = r < 5 ? 0 : r < 7 ? 0xFF : static_cast<uint8_t>(pick(0, 255));
        }
        return b;
    }

    std::mt19937 random_;
    int rowBytes_;
    int height_;
    bool pgi_;
};

// A missing mode gives an empty result, so a band without a second plane compares equal to a
// printer's painting that has none either.
Bytes planeBytes(const SpreadMode* mode)
{
    return mode == nullptr ? Bytes{}
                           : Bytes(mode->raster, mode->raster + size_t(mode->rowBytes) * size_t(mode->height));
}

// A character whose rows start at a source column: raster column x0 + i
// takes source bit offset + i, whether the band is written and painted by
// the printer or painted on the host, with owned and borrowed data.
TEST(MonoPcodeManager, ACharacterIsPaintedFromItsSourceColumn)
{
    constexpr int kRowBytes = 8;
    constexpr int kHeight = 8;
    constexpr uint16_t kX0 = 11;
    constexpr uint16_t kX1 = 28;  // 18 dots
    constexpr uint8_t kY0 = 2;
    constexpr uint8_t kY1 = 5;
    constexpr uint16_t kSourceRowBytes = 6;
    std::mt19937 random(7);
    Bytes glyph(size_t(kSourceRowBytes) * (kY1 - kY0 + 1));
    for (auto& b : glyph) {
        b = static_cast<uint8_t>(random());
    }
    // The leftmost dot is the highest bit of its byte: dot 11 is in byte 1, shifted down by 7 - 3
    // = 4.
    const auto bit = [](const uint8_t* row, int n) { return (row[n / 8] >> (7 - n % 8)) & 1; };
    // The offsets cover no shift, shifts within a byte, a whole byte, and a byte with bits over.
    // The largest, 30, puts the 18th dot at bit 47, the last of the 6-byte row.
    for (const uint16_t offset : {0, 1, 5, 8, 13, 30}) {
        Bytes expected(size_t(kRowBytes) * kHeight, 0);
        for (int y = kY0; y <= kY1; ++y) {
            for (int i = 0; i <= kX1 - kX0; ++i) {
                if (bit(glyph.data() + size_t(y - kY0) * kSourceRowBytes, offset + i) != 0) {
                    // The expected plane is built dot by dot, independently of the painter. The
                    // first dot goes to column 11, which is byte 1 with mask 0x10.
                    expected[size_t(y) * kRowBytes + (kX0 + i) / 8] |= static_cast<uint8_t>(0x80 >> ((kX0 + i) % 8));
                }
            }
        }
        for (const bool owned : {false, true}) {
            for (const bool host : {false, true}) {
                SCOPED_TRACE(testing::Message() << "offset " << offset << (owned ? ", owned" : ", borrowed")
                                                << (host ? ", painted on the host" : ", written"));
                Band band(kRowBytes, kHeight);
                // Marks copy a black source colour.
                band.job.addPattern(1, 32, 1, 0);
                ASSERT_EQ(band.manager.MakePcodePutPatternColor(1, 0), kOK);
                ASSERT_EQ(band.manager.MakePcodePatternMask(1, 0), kOK);
                ASSERT_EQ(band.manager.MakePcodePutImageColor(1, 0), kOK);
                ASSERT_EQ(band.manager.MakePcodeLogicalFunc(0xCC), kOK);
                if (host) {
                    // Spreading before the character makes it go straight into the plane. Called
                    // after it, this would test the painting of a recorded character instead.
                    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
                }
                // An owned buffer is given away with the call, so each turn needs a fresh copy.
                // The borrowed one is the glyph itself, which outlives the bands of all turns.
                uint8_t* data = owned ? heapCopy(glyph) : glyph.data();
                ASSERT_EQ(band.manager.MakePcodeChar(kX0, kX1, kY0, kY1, data, kSourceRowBytes, offset, owned ? 1 : 0),
                          kOK);
                if (host) {
                    ASSERT_EQ(band.manager.GetSMode()->rejectedRecords, 0u);
                    EXPECT_EQ(planeBytes(band.manager.GetSMode()), expected);
                    // The offset belongs to this one character. Left in the mode, it would shift
                    // the source of later records.
                    EXPECT_EQ(band.manager.GetSMode()->srcColumnOffset, 0);
                    continue;
                }
                const mono_stream::BandCode code = band.writeBand();
                ASSERT_TRUE(code.ok()) << code.errors.front();
                const mono_stream::Painted printed = mono_stream::replay(code, band.job.printer);
                ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
                EXPECT_EQ(printed.plane, expected);
            }
        }
    }
}

TEST(MonoPcodeManager, HostPaintingMatchesThePrintersReplayOfTheStream)
{
    constexpr int kRowBytes = 24;
    for (const int height : {1, 7, 64, 255}) {
        for (const bool pgi : {false, true}) {
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(testing::Message() << "height " << height << (pgi ? " PGI" : "") << " seed " << seed);
                // The printer's painting of the written band.
                Script script(seed * 977 + uint32_t(height), kRowBytes, height, pgi);
                Band written(kRowBytes, height);
                written.job.global.SetCapabilities(kCapRectangle2);
                const std::vector<Script::Step> steps = script.make(written.job, 40);
                std::vector<uint64_t> counted;  // bytes against the limit after each record
                // The counts are kept per record because the host bands below take their limits
                // from them.
                for (const auto& step : steps) {
                    ASSERT_EQ(step(written.manager), kOK);
                    counted.push_back(written.manager.GetLimitSizeCount());
                }
                const mono_stream::BandCode code = written.writeBand();
                ASSERT_TRUE(written.reading.ok()) << written.reading.errors.front();
                ASSERT_TRUE(code.ok()) << code.errors.front();
                const mono_stream::Painted printed = mono_stream::replay(code, written.job.printer);
                ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
                // The host's painting, starting at every record position:
                // asked for there, or by a size limit that the records
                // before it pass.
                for (size_t at = 0; at <= 2 * steps.size() + 1; at += 1) {
                    const size_t from = at / 2;
                    const bool byLimit = at % 2 == 1;
                    SCOPED_TRACE(testing::Message()
                                 << "painted from record " << from << (byLimit ? " by the limit" : ""));
                    // A second Script with the same arguments repeats the draws, and its make
                    // fills the host job's own registers with the same tiles and cells.
                    Script again(seed * 977 + uint32_t(height), kRowBytes, height, pgi);
                    Band host(kRowBytes, height);
                    host.job.global.SetCapabilities(kCapRectangle2);
                    if (byLimit && from > 0 && from <= counted.size()) {
                        // One below the count after record from - 1, so that the next record finds
                        // the limit passed. For from = 3 this is counted[2] - 1, and step 3 at the
                        // latest sets off the painting. It relies on both bands counting alike,
                        // hence the same capabilities.
                        host.job.global.SetLimitSize(static_cast<int32_t>(counted[from - 1]) - 1);
                    }
                    const std::vector<Script::Step> same = again.make(host.job, 40);
                    for (size_t i = 0; i < same.size(); ++i) {
                        if (i == from && !byLimit) {
                            ASSERT_EQ(host.manager.PcodeSpread(), kOK);
                        }
                        ASSERT_EQ(same[i](host.manager), kOK);
                    }
                    // At from = 0 no limit was set, and at from = steps.size() no record follows
                    // to notice it, so neither has to be spread yet.
                    if (byLimit && from > 0 && from < same.size()) {
                        ASSERT_TRUE(host.manager.IsSpread());
                    }
                    // Paints the bands that nothing has spread so far, such as the one for at = 1.
                    // For those already painted it must succeed and leave the planes as they are.
                    ASSERT_EQ(host.manager.PcodeSpread(), kOK);
                    // Checked ahead of the planes: a refused record would otherwise show up as
                    // nothing more than missing marks.
                    ASSERT_EQ(host.manager.GetSMode()->rejectedRecords, 0u);
                    ASSERT_EQ(planeBytes(host.manager.GetSMode()), printed.plane);
                    ASSERT_EQ(planeBytes(host.manager.GetSModePGI()), printed.plane2);
                }
            }
        }
    }
}

TEST(MonoPcodeManager, EveryFailedAllocationLeavesTheBandClean)
{
    bool finished = false;
    uint64_t n = 1;
    // Each round refuses allocation n of the same script, until a round ends without reaching it.
    // The bound of 5000 stops the sweep if that does not happen.
    for (; !finished && n < 5000; ++n) {
        SCOPED_TRACE(n);
        Script script(7, 16, 16, true);
        Band band(16, 16);
        const std::vector<Script::Step> steps = script.make(band.job, 30);
        // Set after make, so the registers are filled undisturbed and the counting covers the
        // manager and the steps alone.
        render_standin::failAllocation(n);
        Result last = kOK;
        bool failed = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            // With 33 steps, the first 16 are recorded and the rest painted, so the sweep reaches
            // allocations in recording, in spreading and in painting. The loop goes on after a
            // failure to see how the band takes later records.
            if (i == steps.size() / 2) {
                last = band.manager.PcodeSpread();
                failed = failed || last != kOK;
            }
            last = steps[i](band.manager);
            failed = failed || last != kOK;
            if (last != kOK) {
                EXPECT_EQ(last, kMemFull);
            }
        }
        // Asked before the refusal is switched off. Switching it off lets the heapCopy below get
        // its buffer, so that the kMemFull there comes from the lost band.
        finished = !render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (band.manager.IsLost()) {
            // A lost band refuses every later record and frees its data.
            EXPECT_EQ(band.manager.MakePcodeBitmap(0, 7, 0, 0, heapCopy(Bytes(1, 1)), 1, 1), kMemFull);
            EXPECT_EQ(band.manager.MakePcodeRectangle(0, 7, 0, 0), kMemFull);
            EXPECT_EQ(band.manager.GetSMode(), nullptr);
        }
        if (finished) {
            // No allocation was refused in this round, so a failed step would have some other
            // cause than memory.
            EXPECT_FALSE(failed);
        }
    }
    EXPECT_TRUE(finished);
    // The band makes many allocations: the sweep went through them.
    EXPECT_GT(n, 10u);
}

}  // namespace
}  // namespace render::mono
