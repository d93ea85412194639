// Every band form against its per-pixel reference on seeded random bands:
// repeats, runs of the row above, white, black, attribute changes, every
// handle choice, with canaries in the padding.

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "band_run.h"
#include "cm_band.h"
#include "transform_handles.h"

namespace colour_test {
namespace {

// Builds seeded random bands and runs each through the code under test and through the reference,
// then demands equal results, flags and plane bytes. The fixture opens a pool of five handles for
// the tests to pick from; randomBand and photoBand supply the words, makeWord packs them, and
// compare does both runs and the checks. Within a test the bands come from one running generator,
// so each depends on the draws before it. A failed assertion leaves only compare, so the tests
// look at HasFatalFailure after each call.
constexpr uint32_t kWhite = 0xFFFFFF;

// A word from colour and attribute in either layout.
uint32_t makeWord(Form form, uint32_t colour, uint32_t attribute)
{
    // Colour 0x123456 with attribute 0x80 gives 0x12345680 for kXRGB and 0x80123456 for the other
    // forms. The kXRGB branch doesn't mask the colour, so callers keep it within 24 bits.
    return form == Form::kXRGB ? colour << 8 | (attribute & 0xFF) : (colour & kWhite) | attribute << 24;
}

// A band whose words repeat, copy the row above, are white or black, and
// change attribute from `attributes`; run-coded bands carry counts.
std::vector<uint32_t> randomBand(std::mt19937& rng, Form form, int rows, int width,
                                 const std::vector<uint8_t>& attributes)
{
    const std::size_t in = inputRow(form, width);
    std::vector<uint32_t> words(static_cast<std::size_t>(rows) * in + 1);
    std::uniform_int_distribution<int> pick(0, 99);
    // The attribute carries over from word to word and row to row until a draw changes it, so
    // neighbouring words often share one.
    uint32_t attribute = attributes[0];
    for (int y = 0; y < rows; ++y) {
        // Some rows repeat the row above whole.
        const bool sameAsAbove = y > 0 && pick(rng) < 20;
        for (std::size_t x = 0; x < in; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * in + x;
            if (sameAsAbove) {
                // Copying the row whole keeps run-coded words together with the counts that follow
                // them. The running attribute isn't touched and resumes in the next drawn row.
                words[i] = words[i - in];
                continue;
            }
            if (pick(rng) < 15) {
                attribute = attributes[static_cast<std::size_t>(rng()) % attributes.size()];
            }
            if (form == Form::kRunCoded && pick(rng) < 30) {
                const uint32_t codes[] = {0x02, 0x04, 0x06, 0x10, 0x12, 0x20, 0x00};
                // Clearing 0x36 removes bits 0x02, 0x04, 0x10 and 0x20 before one code goes in, so
                // codes replace each other instead of piling up. For example, 0xFF becomes 0xC9,
                // and code 0x10 then makes it 0xD9.
                attribute = (attribute & ~0x36u) | codes[static_cast<std::size_t>(rng()) % 7];
            }
            // The thresholds below are cumulative: 0-24 repeats the left word, 25-44 copies from
            // above, 45-59 is white, 60-69 black, 70-74 a dark gray, and 75-99 keeps the random
            // colour. A copy without a source falls through to the next case, so the first word of
            // the band is white for every kind below 60.
            const int kind = pick(rng);
            uint32_t colour = static_cast<uint32_t>(rng()) & kWhite;
            if (kind < 25 && x > 0) {
                // In a run-coded band the left word may be a count, so count values also turn up
                // where no count was drawn.
                words[i] = words[i - 1];
                continue;
            }
            if (kind < 45 && y > 0) {
                words[i] = words[i - in];
                continue;
            }
            if (kind < 60) {
                colour = kWhite;
            } else if (kind < 70) {
                colour = 0;
            } else if (kind < 75) {
                colour = static_cast<uint32_t>(rng() % 4) * 0x010101;  // near black, gray
            }
            words[i] = makeWord(form, colour, attribute);
            // Bit 0x10 puts a count in the next word, and the extra step of x keeps the loop from
            // overwriting it. Four in five counts are 0 to 5, the rest any 32-bit value. In the
            // last column no count is added, because it would land in the next row or past the
            // band.
            if (form == Form::kRunCoded && (attribute & 0x10) != 0 && x + 1 < in) {
                words[i + 1] = pick(rng) < 80 ? static_cast<uint32_t>(pick(rng) % 6) : static_cast<uint32_t>(rng());
                ++x;
            }
        }
    }
    words.pop_back();
    return words;
}

class BandForms : public testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 rng(5800);
        handles_.push_back(randomHandle(rng, 17, 0x00, HandleKind::kPlain));
        handles_.push_back(randomHandle(rng, 9, 0x01, HandleKind::kAdjusted));
        handles_.push_back(randomHandle(rng, 17, 0x02, HandleKind::kGray));
        handles_.push_back(randomHandle(rng, 9, 0x03, HandleKind::kGrayAdjusted));
        handles_.push_back(randomHandle(rng, 9, 0x80, HandleKind::kPlain));
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // the pool without checking it.
        for (const auto& h : handles_) {
            ASSERT_NE(h, nullptr);
        }
    }

    // The module's entry point, or the block transform through `routine`.
    void compare(Form form, CMControl* const (&handles)[4], int rows, int width, const std::vector<uint32_t>& words,
                 std::optional<colour::KernelPath> routine = std::nullopt)
    {
        // Both sets of planes start out filled with the same canary, so a byte that only one side
        // writes shows up as a difference unless the value written is the canary itself.
        Planes fast(rows, width);
        Planes expected(rows, width);
        auto planes = fast.pointers();
        // With a routine given, blockTransform is called directly and form reaches only the
        // reference, so such callers must pass kBlock.
        const int32_t result = routine ? colour::blockTransform(*routine, handles, rows, width, words.data(),
                                                                planes.data(), fast.flags.data())
                                       : runModule(form, handles, rows, width, words, fast);
        const int32_t expectedResult = runReference(form, handles, rows, width, words, expected);
        ASSERT_EQ(result, expectedResult);
        ASSERT_EQ(fast.flags, expected.flags);
        // The comparison takes in the row padding and the guard bytes after the last row, for the
        // fifth plane too.
        for (std::size_t p = 0; p < 5; ++p) {
            ASSERT_EQ(fast.bytes[p], expected.bytes[p]) << "plane " << p;
        }
        if (result != kCMNoErr) {
            return;
        }
        // The ink planes' padding is never written.
        for (std::size_t p = 0; p < 4; ++p) {
            for (int y = 0; y < rows; ++y) {
                // Width 5 pads to 8, so columns 5 to 7 are checked; width 8 has no padding and the
                // loop is empty. The earlier comparison alone would miss padding that both sides
                // overwrite alike.
                for (std::size_t x = static_cast<std::size_t>(width); x < paddedRow(width); ++x) {
                    ASSERT_EQ(fast.bytes[p][static_cast<std::size_t>(y) * paddedRow(width) + x], kCanary);
                }
            }
        }
    }

    std::vector<std::unique_ptr<OpenHandle>> handles_;
};

TEST_F(BandForms, BlockTransformEqualsTheReferenceForEveryHandleChoice)
{
    std::mt19937 rng(1);
    const std::vector<uint8_t> attributes = {0x00, 0x01, 0x02, 0x03, 0x80, 0xFF, 0x07};
    // Each bit of mask fills one slot. Mask 5 sets slots 0 and 2, leaves slot 1 null and puts the
    // 0x80 handle in slot 3; mask 8 leaves the first three null and puts the 0x03 handle in slot
    // 3.
    for (int mask = 0; mask < 16; ++mask) {
        // Handle slots from the pool, some null; slot 3 takes the 0x80 handle.
        CMControl* const handles[4] = {
            (mask & 1) != 0 ? handles_[0]->get() : nullptr, (mask & 2) != 0 ? handles_[1]->get() : nullptr,
            (mask & 4) != 0 ? handles_[2]->get() : nullptr, (mask & 8) != 0 ? handles_[3]->get() : handles_[4]->get()};
        // Widths 1 to 17 cover every remainder of 8 and both sides of 8 and 16. Odd widths also
        // carry one extra input word per row: 17 takes 18 words.
        for (int width = 1; width <= 17; ++width) {
            for (int rows : {1, 2, 5, 64}) {
                SCOPED_TRACE(testing::Message() << "mask " << mask << " width " << width << " rows " << rows);
                compare(Form::kBlock, handles, rows, width, randomBand(rng, Form::kBlock, rows, width, attributes));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

// Wide rows of mostly changing colours, so that the kernel converts long
// stretches, broken by short and long runs, white, black and handle changes.
std::vector<uint32_t> photoBand(std::mt19937& rng, int rows, int width, const std::vector<uint8_t>& attributes)
{
    const std::size_t in = inputRow(Form::kBlock, width);
    std::vector<uint32_t> words(static_cast<std::size_t>(rows) * in);
    std::uniform_int_distribution<int> pick(0, 999);
    uint32_t attribute = attributes[0];
    // The band is filled as one flat sequence, so a run may cross from the end of one row into the
    // next.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const int kind = pick(rng);
        // Past the first word, a kind below 10 also enters the run branch below, so the new
        // attribute first shows in a word drawn after that run.
        if (kind < 10) {
            attribute = attributes[static_cast<std::size_t>(rng()) % attributes.size()];
        }
        uint32_t colour = static_cast<uint32_t>(rng()) & kWhite;
        if (kind < 60 && i > 0) {
            const std::size_t repeat = 1 + static_cast<std::size_t>(rng()) % 12;
            for (std::size_t k = 0; k < repeat && i < words.size(); ++k, ++i) {
                words[i] = words[i - 1];
            }
            // The inner loop ends one past the run and the outer loop steps again. A run of 3 from
            // word 5 writes 5, 6 and 7 and leaves i at 8; stepping back to 7 lets the outer loop
            // go on at 8.
            --i;
            continue;
        }
        if (kind < 75) {
            colour = kWhite;
        } else if (kind < 90) {
            colour = 0;
        }
        words[i] = makeWord(Form::kBlock, colour, attribute);
    }
    return words;
}

TEST_F(BandForms, BlockTransformEqualsTheReferenceOnWidePhotoRowsThroughEveryKernelRoutine)
{
    const std::vector<uint8_t> attributes = {0x00, 0x80, 0x01, 0x02};
    CMControl* const handles[4] = {handles_[0]->get(), handles_[1]->get(), handles_[2]->get(), handles_[4]->get()};
    // The empty entry stands for the module's entry point and shows as -1 in the trace. Routines
    // that the machine doesn't support are left out.
    std::vector<std::optional<colour::KernelPath>> routines = {std::nullopt};
    for (auto p : {colour::KernelPath::kScalar, colour::KernelPath::kSse2, colour::KernelPath::kAvx2}) {
        if (colour::KernelLut::supported(p)) {
            routines.emplace_back(p);
        }
    }
    for (const auto& routine : routines) {
        // Seeding afresh for each routine gives them all the same bands.
        std::mt19937 rng(3);
        for (int width : {23, 24, 31, 40, 64, 101, 257}) {
            for (int rows : {1, 3}) {
                for (int repeat = 0; repeat < 8; ++repeat) {
                    SCOPED_TRACE(testing::Message() << "routine " << (routine ? static_cast<int>(*routine) : -1)
                                                    << " width " << width << " rows " << rows << " band " << repeat);
                    // The first four bands use attribute 0x00 alone, so the handle never changes
                    // within them; the last four mix all four attributes.
                    const std::vector<uint8_t> used(attributes.begin(), attributes.begin() + (repeat < 4 ? 1 : 4));
                    const std::vector<uint32_t> words = photoBand(rng, rows, width, used);
                    compare(Form::kBlock, handles, rows, width, words, routine);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

TEST_F(BandForms, SingleHandleFormsEqualTheReferenceForEveryHandleKind)
{
    std::mt19937 rng(2);
    for (Form form : {Form::kRGBX, Form::kXRGB, Form::kRunCoded}) {
        for (std::size_t k = 0; k < handles_.size(); ++k) {
            // The single-handle forms are given only slot 0, so the other three stay null.
            CMControl* const handles[4] = {handles_[k]->get(), nullptr, nullptr, nullptr};
            // The handle's own attribute comes first because randomBand starts from attributes[0].
            const std::vector<uint8_t> attributes = {handles_[k]->get()->lut.attribute, 0x41, 0xFF};
            for (int width = 1; width <= 17; ++width) {
                for (int rows : {1, 2, 3, 64}) {
                    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " handle " << k << " width "
                                                    << width << " rows " << rows);
                    compare(form, handles, rows, width, randomBand(rng, form, rows, width, attributes));
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace colour_test
