// Random settings and bitmap records through the checks and the magnification
// choice, and random band sequences (add, pull, release in any order)
// through a chain whose released rows are freed at once: nothing reads
// freed or foreign memory and every pull fills only the caller's band.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "photo/qwd/interface_checks.h"
#include "photo/qwd/pipeline.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace photo::qwd;

// Reads the input's bytes in turn, then zeros.
struct Reader {
    // Held by reference, so the string has to outlive the reader.
    const std::string& in;
    size_t at = 0;
    uint8_t byte() { return at < in.size() ? static_cast<uint8_t>(in[at++]) : 0; }
    int32_t word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            // The first byte becomes the highest: 0, 0, 1, 2 reads as 258. The word is built
            // unsigned so that the shifts cannot overflow a signed value.
            w = w << 8 | byte();
        }
        return static_cast<int32_t>(w);
    }
    // Takes one byte, so a range may hold at most 256 values; the widest used here has 251. Low
    // values come up slightly more often: in 0 to 250, the byte 255 gives 4.
    int32_t in_range(int32_t low, int32_t high) { return low + byte() % (high - low + 1); }
};

void checkRecords(Reader& r)
{
    _QwdInfo q{};
    // Walks the settings as one run of 32-bit fields, so size must stay the first and reserved13
    // the last of them. About four in five values fall near the valid ranges; the rest are
    // arbitrary words.
    for (int32_t* w = &q.size; w <= &q.reserved13; ++w) {
        *w = r.byte() < 200 ? r.in_range(-2, 11) : r.word();
    }
    // CheckQwdInfo may write to the record it is given, so it gets a copy and the query below sees
    // the values as drawn.
    _QwdInfo copy = q;
    CheckQwdInfo(&copy);
    uint32_t format = static_cast<uint32_t>(r.word());
    int32_t out[4] = {};
    PhotoGetSupportInfo(&format, &out[0], &out[1], &out[2], &out[3], r.in_range(-1, 2), r.in_range(-1, 2),
                        r.in_range(-1, 2), &q);
    _StrBitmapInfo source{r.word(), r.word(), r.in_range(0, 40), r.word(), r.word(), {0, 0, 0}};
    _StrBitmapInfo destination{r.word(), r.word(), 24, r.in_range(0, 9), 0, {0, 0, 0}};
    // Arbitrary 32-bit sizes are mostly refused early. Half of the inputs therefore get small
    // ones, which reach the choice of factor.
    if (r.byte() < 128) {
        source.height = r.in_range(0, 250);
        destination.height = r.in_range(0, 250);
        source.width = r.in_range(0, 250);
    }
    CheckFormat(source, destination);
    _StrBitmapInfo magnified{};
    MagnifiedSize size;
    // The resolution is a multiple of 120 up to 960, in 16.16 form. Only a successful result is
    // held to its limits: a factor of 1 to 3 and at most 2^28 pixels, multiplied in 64 bits so
    // that the check itself cannot overflow.
    if (GetMdlInfo(&source, &destination, &magnified, static_cast<uint32_t>(r.in_range(1, 8)) * (120u << 16), &size) ==
        0) {
        ASSERT_GE(size.factor, 1u);
        ASSERT_LE(size.factor, 3u);
        ASSERT_LE(int64_t{magnified.width} * magnified.height, int64_t{1} << 28);
    }
}

// A band the caller handed over: its rows live until no stored record
// points into them.
struct Rows {
    std::vector<uint8_t> bytes;
};

void checkBands(Reader& r)
{
    const int32_t format = std::array{QWD_FORMAT_RGB, QWD_FORMAT_BGR, QWD_FORMAT_XRGB, QWD_FORMAT_BGRX}[r.byte() % 4] |
                           (r.byte() & 1 ? QWD_BOTTOM_UP : 0);
    // The mask drops the bottom-up flag. The comparison relies on the four-byte formats having the
    // higher numbers.
    const int32_t bpp = (format & 0xFFFF) >= QWD_FORMAT_XRGB ? 4 : 3;
    const _StrBitmapInfo image{r.in_range(1, 40), r.in_range(1, 40), 8 * bpp, format, 0, {0, 0, 0}};
    ChainContext context;
    context.sourceInfo = image;
    std::unique_ptr<CSUnit> source;
    ASSERT_EQ(CSUnit::NewCSUnit(context, 1, false, &source), 0u);
    // Fetched before release() empties the pointer below. The destination then takes over the
    // unit, and this plain pointer stays usable for as long as the destination lives.
    CSUnit* unit = source.get();
    CDestina destination(context, image, image, false, UnitLink{source.release(), CSUnit::functions()});
    // Declared after the destination and so destroyed before it, which means the chain may not
    // read band rows while it is being torn down.
    std::vector<std::unique_ptr<Rows>> rows;
    for (int op = 0; op < 24 && r.at < r.in.size(); ++op) {
        switch (r.byte() % 3) {
        case 0: {
            const _StrBitmapInfo band{r.in_range(-5, 45), r.in_range(-5, 45), 8 * bpp, format, 0, {0, 0, 0}};
            const int32_t pad = r.in_range(0, 3);
            auto held = std::make_unique<Rows>();
            _StrBitmapInfo b = band;
            // The record keeps its negative width or height, while the buffer treats it as zero.
            // The extra byte keeps data() from being null even for an empty band.
            b.rowBytes = std::max(band.width, 0) * bpp + pad;
            held->bytes.assign(static_cast<size_t>(b.rowBytes) * static_cast<size_t>(std::max(band.height, 0)) + 1,
                               r.byte());
            ASSERT_EQ(unit->CSUSrcAdd(r.in_range(-20, 50), r.in_range(-20, 50), b, held->bytes.data()), 0u);
            // Moving the owner leaves the bytes where they are, so the address the unit was given
            // stays valid.
            rows.push_back(std::move(held));
            break;
        }
        case 1: {
            const _StrBitmapInfo band{r.in_range(1, 50), r.in_range(1, 50), 8 * bpp, format, 0, {0, 0, 0}};
            _StrBitmapInfo b = band;
            b.rowBytes = band.width * bpp;
            // Exactly the size of the band, so a write outside it leaves the allocation and a
            // memory checker can report it.
            std::vector<uint8_t> out(static_cast<size_t>(b.rowBytes) * b.height);
            ASSERT_EQ(destination.CDSDestGet(b, out.data(), r.in_range(-20, 50), r.in_range(-20, 50)), 0u);
            break;
        }
        default: {
            const int32_t x0 = r.in_range(-20, 50);
            const int32_t y0 = r.in_range(-20, 50);
            unit->CSUSrcRelease(x0, y0, x0 + r.in_range(0, 60), y0 + r.in_range(0, 60));
            // Rows no record points into any more go at once.
            std::erase_if(rows, [&](const std::unique_ptr<Rows>& held) {
                const uint8_t* begin = held->bytes.data();
                const uint8_t* end = begin + held->bytes.size();
                // The walk ends at the first null record. Rows are kept while any record in use
                // points between their first and last byte.
                for (int32_t i = 0; const tagUnitInfo* rec = unit->storedBand(i); ++i) {
                    if (rec->inUse && rec->data >= begin && rec->data < end) {
                        return false;
                    }
                }
                return true;
            });
        }
        }
    }
}

TEST(QwdFuzz, RecordsAndBandSequencesStayInBounds)
{
    test_support::FuzzRun fuzz("photo_qwd", 1009);
    const auto make = [](int round) {
        // The input depends on the round number alone, so a failing round can be repeated by
        // itself. Lengths run from 64 to 575 bytes.
        std::mt19937 rng(static_cast<uint32_t>(round) * 7919u + 17u);
        std::string input(static_cast<size_t>(64 + rng() % 512), '\0');
        for (char& c : input) {
            c = static_cast<char>(rng());
        }
        return input;
    };
    fuzz.rounds(3000, make, [](const std::string& input) {
        // One reader serves both checks: the bands get what the records left over, and a short
        // input simply runs fewer operations.
        Reader r{input};
        checkRecords(r);
        checkBands(r);
    });
}

}  // namespace
