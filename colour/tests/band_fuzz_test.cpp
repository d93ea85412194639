// Fixed-seed mutation run over the four-handle block transform (random
// attributes and handle sets) and the run-coded form (random run words),
// each compared with its reference. Kept inputs are replayed first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "band_run.h"
#include "test_support/test_rounds.h"
#include "transform_handles.h"

namespace colour_test {
namespace {

// Turns a byte string into a band call and demands that module and reference agree on result,
// flags and every plane byte. The first four bytes choose form, rows, width and handles, and the
// rest are the band's words. One test replays stored inputs, while the other mutates a seed input
// that it replaces now and then. Both go through the same decoding, so an input saved on failure
// can be replayed as it is.
constexpr std::size_t kHeader = 4;

class BandFuzz : public testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 rng(12);
        pool_.push_back(randomHandle(rng, 17, 0x00, HandleKind::kPlain));
        pool_.push_back(randomHandle(rng, 9, 0x01, HandleKind::kAdjusted));
        pool_.push_back(randomHandle(rng, 17, 0x02, HandleKind::kGray));
        pool_.push_back(randomHandle(rng, 9, 0x13, HandleKind::kPlain));
        for (const auto& h : pool_) {
            ASSERT_NE(h, nullptr);
        }
    }

    // Decodes one input and runs the module beside the reference.
    void run(const Bytes& input)
    {
        if (input.size() < kHeader) {
            return;
        }
        const Form form = input[0] % 2 == 0 ? Form::kBlock : Form::kRunCoded;
        // Every byte value maps to a valid size from 1 to 64: byte 70 gives 1 + 70 % 64 = 7 rows.
        const int rows = 1 + input[1] % 64;
        const int width = 1 + input[2] % 64;
        CMControl* handles[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            // The low four bits choose the slots: 5 fills slots 0 and 2, and 0 leaves all four
            // null, a case on which both sides must agree too.
            handles[i] = (input[3] >> i & 1) != 0 ? pool_[i]->get() : nullptr;
        }
        if (form == Form::kRunCoded) {
            // The run-coded reference dereferences slot 0, so it always gets a handle here; byte 6
            // picks pool entry 2.
            handles[0] = pool_[input[3] % 4]->get();
        }
        std::vector<uint32_t> words(static_cast<std::size_t>(rows) * inputRow(form, width));
        // Input beyond the band is ignored, and words that a short input doesn't reach stay zero.
        const std::size_t available = std::min(words.size() * 4, input.size() - kHeader);
        std::memcpy(words.data(), input.data() + kHeader, available);
        Planes fast(rows, width), expected(rows, width);
        CMControl* const(&set)[4] = handles;
        ASSERT_EQ(runModule(form, set, rows, width, words, fast),
                  runReference(form, set, rows, width, words, expected));
        ASSERT_EQ(fast.flags, expected.flags);
        ASSERT_EQ(fast.bytes, expected.bytes);
    }

    std::vector<std::unique_ptr<OpenHandle>> pool_;
};

void mutate(Bytes& input, std::mt19937& rng)
{
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // This needs a non-empty input. The resize below keeps at least the four header bytes, so
        // later edits can rely on that.
        const std::size_t at = rng() % input.size();
        switch (rng() % 6) {
        case 0:
            input[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            input[at] = static_cast<uint8_t>(rng());
            break;
        // Attribute bytes: run codes, blank rows, handle attributes, 255.
        case 2: {
            const uint8_t codes[] = {0x02, 0x06, 0x10, 0x12, 0x20, 0x00, 0x01, 0x13, 0xFF};
            // Moves to the last byte of a word, which is the attribute when words are
            // little-endian. From at = 10 it gets 4 + 8 + 3 = 15, the end of the word at 12 to 15.
            // If that lies past the end, the byte at the drawn position is changed instead.
            const std::size_t top = kHeader + (at & ~std::size_t{3}) + 3;
            input[top < input.size() ? top : at] = codes[rng() % 9];
            break;
        }
        // Counts: 0, small, past the row, huge.
        case 3:
            // The position need not be word-aligned, so a count may straddle two words or hit the
            // header.
            if (at + 4 <= input.size()) {
                const uint32_t counts[] = {0, 1, 2, 5, 63, 64, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
                const uint32_t count = counts[rng() % 9];
                std::memcpy(input.data() + at, &count, 4);
            }
            break;
        case 4:
            // The new size runs from 4 to 67 bytes more than the old one, and added bytes are
            // zero.
            input.resize(kHeader + rng() % (input.size() + 64));
            break;
        default:
            // Copy a stretch from elsewhere: repeats and rows like the one above.
            if (input.size() > kHeader + 8) {
                const std::size_t from = kHeader + rng() % (input.size() - kHeader - 4);
                // The length is cut so that neither source nor destination passes the end: with
                // 100 bytes, from 20 and at 90, at most 10 are copied. The two stretches may
                // overlap, hence memmove.
                const std::size_t length = std::min<std::size_t>(1 + rng() % 64, input.size() - std::max(from, at));
                std::memmove(input.data() + at, input.data() + from, length);
            }
            break;
        }
    }
}

TEST_F(BandFuzz, KeptInputsReplayClean)
{
    const std::filesystem::path corpus = CMMRV_BAND_CORPUS_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // A mismatch ends only this call, so the remaining files are still replayed.
        run(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

TEST_F(BandFuzz, MutatedBandsMatchTheReference)
{
    std::mt19937 rng(0xBA4D);
    Bytes seed(kHeader + 64 * 64 * 4);
    for (int run = 0; run < test_support::scaledRounds(3000); ++run) {
        Bytes input = seed;
        // Run 0 lands here too, so the all-zero seed is never mutated itself. A fresh start keeps
        // the current seed's length.
        if (run % 50 == 0) {
            // A fresh start now and then: random header, white and random words.
            for (std::size_t i = 0; i < input.size(); ++i) {
                input[i] = static_cast<uint8_t>(i >= kHeader && rng() % 3 == 0 ? 0xFF : rng());
            }
            seed = input;
        }
        mutate(input, rng);
        SCOPED_TRACE(run);
        // The loop counter hides the method of the same name, so the call needs this.
        this->run(input);
        if (HasFatalFailure()) {
            const auto path = std::filesystem::path(testing::TempDir()) / "cmmrv-band-failure.bin";
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
            ADD_FAILURE() << "input kept at " << path << "; add it to the corpus";
            return;
        }
        // Keeping every seventh mutated input lets edits build up over several runs until the next
        // fresh start.
        if (run % 7 == 0) {
            seed = input;
        }
    }
}

}  // namespace
}  // namespace colour_test
