// Seeded record lists replayed by the band replay into colour, gray and
// pseudo-gray bands: over the painters they end byte for byte, box included,
// as over the reference painters.

#include "painter_fixture.h"
#include "render/core/pcode_manager.h"

namespace render::painters::testing {
namespace {

namespace ref = render_standin::reference;

// Builds one random record list per case, replays it into two bands that start with the same
// bytes, and compares buffers and boxes. The two bands differ in their service table: one has the
// painters under test, the other a copy of that table with five list painters swapped for adapters
// to the reference. The adapters must turn the operation held by the environment back into its
// code, because the reference painters take a code. One generator feeds lists, sizes and pixels in
// sequence, so an added or removed draw changes the later cases.
template <class Rop>
uint8_t codeOf(Rop held, const Rop* table)
{
    // The lowest matching code wins, so two codes that share one function give the smaller one,
    // which stands for the same operation.
    for (int c = 0; c < 256; ++c) {
        if (table[c] == held) {
            return static_cast<uint8_t>(c);
        }
    }
    // The failure is recorded without leaving the function, so a code must still be returned. The
    // 0 merely lets the replay go on, and the test is already failed by then.
    ADD_FAILURE() << "the held operation is not in the table";
    return 0;
}

// Searches the table of the band's own services, so the lookup works as long as the environment's
// operation was taken from that same table.
uint8_t colourCode(const CGBand* band, const CRGBXEnvironment* env)
{
    return codeOf(env->GetLogicalFunc(), band->GetServices()->logicalFuncTable);
}

uint8_t grayCode(const CGBand* band, const CGrayEnvironment* env)
{
    return codeOf(env->GetLogicalFunc(), band->GetServices()->graylogicalFuncTable);
}

// The painters' table with the list painters replaced by the reference ones.
const RenderServices& referenceServices()
{
    // Built on the first call and kept for the whole run, because the bands are given its address
    // and need it to outlive them.
    static const RenderServices kServices = [] {
        // Starting from a copy keeps the operation tables and the other services the same on both
        // sides, so a difference between the bands comes from the replaced painters.
        RenderServices s = paintersServices();
        s.imPolyRasterSpread = [](CGBand* b, CRGBXEnvironment* e, IMCPolyRaster* p) {
            ref::polyRaster(b, e, colourCode(b, e), p);
            return kListResult;
        };
        s.imPolyRasterSpreadGray = [](CGBand* b, CGrayEnvironment* e, IMCPolyRaster* p) {
            ref::polyRaster(b, e, grayCode(b, e), p);
            return kListResult;
        };
        s.imVerticalSpread = [](CGBand* b, CRGBXEnvironment* e, IMCVerticalLine* p) {
            ref::vertical(b, e, colourCode(b, e), p);
            return kListResult;
        };
        s.imVerticalSpreadGray = [](CGBand* b, CGrayEnvironment* e, IMCVerticalLine* p) {
            ref::vertical(b, e, grayCode(b, e), p);
            return kListResult;
        };
        // Compressed rows are replaced for gray alone. The test therefore keeps such records out
        // of the colour lists, where both bands would run the same painter and prove nothing.
        s.imCmpPolyRasterSpreadGray = [](CGBand* b, CGrayEnvironment* e, IMCCMPPolyRaster* p) {
            ref::cmpPolyRaster(b, e, grayCode(b, e), p);
            return kListResult;
        };
        return s;
    }();
    return kServices;
}

enum class Form { Colour, Gray, Pseudo };

// Both ends are included and high must not be below low. With low 1 and high 70 the remainder is 0
// to 69 and the result 1 to 70.
int32_t pick(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// A list of random state and list records for a band of width x rows.
void fillList(std::mt19937& random, CPcodeManager& m, int32_t width, int32_t rows, bool cmp)
{
    // The seventh code is drawn once per list, so across many lists codes outside the six fixed
    // ones are replayed too.
    const uint8_t codes[] = {0xCC, 0x66, 0x88, 0xF0, 0x5A, 0xA0, static_cast<uint8_t>(random())};
    for (int record = 0; record < 12; ++record) {
        ASSERT_EQ(m.MakePcodeLogicalFunc(codes[random() % std::size(codes)]), kOK);
        const IMRgbColor colour{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                static_cast<uint8_t>(random()), 0};
        ASSERT_EQ(m.MakePcodePatternColor(&colour, 0, 0), kOK);
        ASSERT_EQ(m.MakePcodeImageColor(&colour, 0, 0), kOK);
        // Without cmp the remainder is 0 or 1, so the default branch with the compressed rows
        // cannot be reached.
        switch (random() % (cmp ? 3 : 2)) {
        case 0: {
            // The block has room for kLsetEntries entries whatever the count, with the entries
            // directly behind the header. After the hand-over to MakePcodeLset this function
            // neither touches nor frees it.
            auto* head = static_cast<PcodeSetHeader*>(
                VORAMem_Alloc(sizeof(PcodeSetHeader) + kLsetEntries * sizeof(PcodeLsetData), 0));
            head->narrow = 0;
            const int32_t count = pick(random, 1, kLsetEntries);
            head->count = static_cast<int16_t>(count);
            auto* e = reinterpret_cast<PcodeLsetData*>(head + 1);
            for (int32_t i = 0; i < count; ++i) {
                const auto x = static_cast<uint16_t>(pick(random, 0, width - 1));
                // The length is capped by what is left of the row: with width 620, x 500 allows up
                // to 120 pixels and x 100 up to 200. At least one pixel always remains, as x is at
                // most width - 1.
                e[i] = {static_cast<uint8_t>(pick(random, 0, rows - 1)), x,
                        static_cast<uint16_t>(pick(random, 1, std::min(width - x, 200)))};
            }
            ASSERT_EQ(m.MakePcodeLset(static_cast<uint16_t>(count), head), kOK);
            break;
        }
        case 1: {
            auto* head = static_cast<PcodeSetHeader*>(
                VORAMem_Alloc(sizeof(PcodeSetHeader) + kVsetEntries * sizeof(PcodeVsetData), 0));
            head->narrow = 0;
            const int32_t count = pick(random, 1, kVsetEntries);
            head->count = static_cast<int16_t>(count);
            auto* e = reinterpret_cast<PcodeVsetData*>(head + 1);
            for (int32_t i = 0; i < count; ++i) {
                const auto top = static_cast<uint8_t>(pick(random, 0, rows - 1));
                // Top plus height is at most rows, so the line ends inside the band. With 255 rows
                // and top 0 the height can be 255, which still fits its byte.
                e[i] = {top, static_cast<uint8_t>(pick(random, 1, rows - top)),
                        static_cast<uint16_t>(pick(random, 0, width - 1))};
            }
            ASSERT_EQ(m.MakePcodeVset(static_cast<uint16_t>(count), head), kOK);
            break;
        }
        default: {
            const auto first = static_cast<uint8_t>(pick(random, 0, rows - 1));
            // Entry i lies on row first + i, so the count is bounded by the rows left: with 7 rows
            // and first 5, at most two entries.
            const int32_t count = pick(random, 1, rows - first);
            auto* e = static_cast<PcodeCMPLsetData*>(
                VORAMem_Alloc(static_cast<uint32_t>(sizeof(PcodeCMPLsetData) * static_cast<size_t>(count)), 0));
            for (int32_t i = 0; i < count; ++i) {
                const auto x = static_cast<uint16_t>(pick(random, 0, width - 1));
                e[i] = {x, static_cast<uint16_t>(pick(random, 1, width - x))};
            }
            ASSERT_EQ(m.MakePcodeCMPLset(first, static_cast<int16_t>(count), e), kOK);
        }
        }
    }
    ASSERT_EQ(m.MakePcodeBandEnd(), kOK);
    ASSERT_EQ(m.MakePcodeTermination(), kOK);
}

TEST(ReplayMatch, PaintersEqualTheReferenceThroughTheReplay)
{
    std::mt19937 random(5413);
    const PcodeBehaviour& b = behaviour();
    int changed = 0;
    for (const Form form : {Form::Colour, Form::Gray, Form::Pseudo}) {
        for (const int32_t rows : {1, 7, 64, 255}) {
            for (int round = 0; round < 4; ++round) {
                // The fourth round takes a wide band, where the 200-pixel cap on runs comes into
                // play; the others stay at 70 pixels or fewer.
                const int32_t width = round == 3 ? 620 : pick(random, 1, 70);
                SCOPED_TRACE(::testing::Message() << "form " << int(form) << " rows " << rows << " width " << width);
                const int32_t space = form == Form::Gray ? kPageSpaceGray : kPageSpaceColour;
                CTargetType target;
                CPcodeManager list(&target);
                ASSERT_EQ(list.InitPcodeManager(2, space, 0), kOK);
                fillList(random, list, width, rows, form != Form::Colour);
                CGBand painted(&paintersServices(), &b);
                CGBand reference(&referenceServices(), &b);
                const uint8_t attributes[5] = {1, 2, 3, 4, 5};
                for (CGBand* band : {&painted, &reference}) {
                    ASSERT_EQ(band->InitGBand(0, noOutput, 0, 0), kOK);
                    ASSERT_EQ(band->AllocBuffer(width, rows, space, 8, attributes, 5), kOK);
                }
                for (int32_t k = 0; k < painted.GetLength(); ++k) {
                    // One draw goes to both bands, so they start equal and operations that read
                    // the destination can be compared.
                    painted.GetBuf()[k] = reference.GetBuf()[k] = static_cast<uint8_t>(random());
                }
                const std::vector<uint8_t> before(painted.GetBuf(), painted.GetBuf() + painted.GetLength());
                for (CGBand* band : {&painted, &reference}) {
                    if (form == Form::Colour) {
                        EXPECT_EQ(list.SpreadCode(band, nullptr, nullptr, nullptr), kOK);
                    } else if (form == Form::Gray) {
                        EXPECT_EQ(list.SpreadCodeGray(band, nullptr, nullptr, nullptr), kOK);
                    } else {
                        // The switch comes after the buffer is filled and before the replay, and
                        // is undone only once the buffers and boxes have been compared.
                        ASSERT_EQ(band->ChangeToPseudoGrayEnv(), kOK);
                        EXPECT_EQ(list.PseudoSpreadCode(band, nullptr, nullptr, nullptr), kOK);
                    }
                }
                EXPECT_EQ(std::memcmp(painted.GetBuf(), reference.GetBuf(), static_cast<size_t>(painted.GetLength())),
                          0);
                const CBoundingBox* x = painted.GetEnv()->GetBBox();
                const CBoundingBox* y = reference.GetEnv()->GetBBox();
                EXPECT_EQ(x->GetLx(), y->GetLx());
                EXPECT_EQ(x->GetRx(), y->GetRx());
                EXPECT_EQ(x->GetTy(), y->GetTy());
                EXPECT_EQ(x->GetDy(), y->GetDy());
                // The lists are built to stay inside the band, so a rejected record means a bounds
                // check that is too strict.
                EXPECT_EQ(painted.GetRejectedRecords(), 0u);
                changed += std::memcmp(before.data(), painted.GetBuf(), before.size()) != 0 ? 1 : 0;
                if (form == Form::Pseudo) {
                    painted.RecoverToColorEnv();
                    reference.RecoverToColorEnv();
                }
                // Stops at the first band that differs, so its trace is not buried under later
                // ones. This also catches an assertion that failed inside fillList, which returns
                // from that function alone.
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
    // The replays painted: nearly every band changed.
    EXPECT_GE(changed, 44);
}

}  // namespace
}  // namespace render::painters::testing
