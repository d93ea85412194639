// PrintParams: the threshold matrices picked from the model's table and the
// gamma curves. Every offset and size read from the table is checked
// against its length first.

#include <algorithm>
#include <cstring>

#include "filter/params/print_params.h"

namespace filter::params {

namespace {

constexpr size_t kListOffsets = 3;
constexpr size_t kEntryHeader = 6;
constexpr uint16_t kAbsentEntry = 0xFFFF;
constexpr int kNormalKindSkip = 4;

// Ten curves of four points.
constexpr float kGammaCurves[40] = {
    0, 0.2F, 0.6F, 1, 0, 0.4F, 0.8F, 1, 0, 0.3F, 0.6F, 1, 0, 0.4F, 0.7F, 1, 0, 0.4F, 0.6F, 1,
    0, 0.4F, 0.6F, 1, 0, 0.4F, 0.7F, 1, 0, 0.3F, 0.6F, 1, 0, 0.4F, 0.8F, 1, 0, 0.2F, 0.6F, 1,
};

uint32_t bigEndian32(std::span<const uint8_t> t, size_t at)
{
    return (uint32_t{t[at]} << 24) | (uint32_t{t[at + 1]} << 16) | (uint32_t{t[at + 2]} << 8) | t[at + 3];
}

uint16_t bigEndian16(std::span<const uint8_t> t, size_t at)
{
    return static_cast<uint16_t>((t[at] << 8) | t[at + 1]);
}

// Walks the entries of a list inside the table.
class ListCursor {
public:
    ListCursor(std::span<const uint8_t> table, size_t at) : table_(table), at_(at) {}

    // Whether a whole entry header lies at the cursor.
    bool hasHeader() const { return at_ <= table_.size() && table_.size() - at_ >= kEntryHeader; }
    // Reads two bytes at the cursor without a check of its own, so hasHeader() must have been true
    // before.
    bool absent() const { return bigEndian16(table_, at_) == kAbsentEntry; }

    // The bytes the entry occupies, or 0 when it does not fit the table.
    size_t entryBytes() const
    {
        if (!hasHeader()) {
            return 0;
        }
        // An absent entry consists of its header alone; no cells follow, and whatever stands in
        // the size fields is not used.
        if (absent()) {
            return kEntryHeader;
        }
        // Multiplied as size_t because 65535 × 65535 does not fit an int. A 16 × 16 entry takes 6
        // + 256 = 262 bytes.
        const size_t cells = size_t{bigEndian16(table_, at_)} * bigEndian16(table_, at_ + 2);
        // The subtraction cannot wrap, since hasHeader() has shown that at least a header's length
        // remains.
        if (cells > table_.size() - at_ - kEntryHeader) {
            return 0;
        }
        return kEntryHeader + cells;
    }

    // On false the cursor rests on the entry that did not fit, so the caller must give up and not
    // read on.
    bool skip(int n)
    {
        for (int i = 0; i < n; ++i) {
            const size_t bytes = entryBytes();
            if (bytes == 0) {
                return false;
            }
            at_ += bytes;
        }
        return true;
    }

    std::optional<DitherMatrix> matrix() const
    {
        if (entryBytes() == 0 || absent()) {
            return std::nullopt;
        }
        DitherMatrix m;
        m.width = bigEndian16(table_, at_);
        m.height = bigEndian16(table_, at_ + 2);
        const auto first = table_.begin() + static_cast<std::ptrdiff_t>(at_ + kEntryHeader);
        // The cells are copied, so the matrix stays valid without the table. entryBytes() has
        // already shown that they lie inside it.
        m.cells.assign(first, first + static_cast<std::ptrdiff_t>(size_t{static_cast<size_t>(m.width)} * m.height));
        return m;
    }

private:
    std::span<const uint8_t> table_;
    size_t at_;
};

// A list holds four entries for kind 0 followed by four for kind 1. Index 2 of kind 1 therefore
// skips 4 + 2 = 6 entries; an index above 3 is treated as 3.
int skipCount(int index, int kind)
{
    const int base = kind == 1 ? kNormalKindSkip : 0;
    return base + (index < 1 ? 0 : index == 1 ? 1 : index == 2 ? 2 : 3);
}

}  // namespace

std::optional<DitherMatrix> ditherFromTable(std::span<const uint8_t> table, DitherList list, int index, int kind)
{
    // The table starts with three 32-bit offsets, one for each list, so 12 bytes must be there
    // before one is read. The offset itself is tested later by the cursor.
    if (table.size() < kListOffsets * 4) {
        return std::nullopt;
    }
    // Kind 2 has a list of its own, whichever list the caller asked for.
    const DitherList chosen = kind == 2 ? DitherList::Dpi1200 : list;
    ListCursor cursor(table, bigEndian32(table, static_cast<size_t>(chosen) * 4));
    if (kind == 2) {
        // The list for kind 2 is short: index 5 means its second entry, every other index the
        // first.
        if (!cursor.skip(index == 5 ? 1 : 0)) {
            return std::nullopt;
        }
        return cursor.matrix();
    }
    const int n = skipCount(index, kind);
    if (!cursor.skip(n)) {
        return std::nullopt;
    }
    // An absent entry is passed over by n - 1 further entries when n is above 1. With n of 0 or 1
    // the cursor stays, and matrix() answers nullopt.
    if (cursor.hasHeader() && cursor.absent() && n > 1 && !cursor.skip(n - 1)) {
        return std::nullopt;
    }
    return cursor.matrix();
}

// The multi-level form needs a width divisible by 3: 18 passes, 16 does not. The cell count is
// compared as well, so that code walking width × height stays inside the vector.
bool isUsableDither(const DitherMatrix& m, bool multiLevel)
{
    return m.width >= 1 && m.height >= 1 && (!multiLevel || m.width % 3 == 0) &&
           m.cells.size() >= size_t{static_cast<size_t>(m.width)} * static_cast<size_t>(m.height);
}

// Gives the word for the caller's message, or nullptr when nothing is wrong. A matrix that was not
// found at all is not reported here, since only present ones are tested.
const char* PrintParams::unusableDither(bool multiLevelUsed, bool recordMultiLevel) const
{
    if (dither_ && !isUsableDither(*dither_, recordMultiLevel)) {
        return recordMultiLevel ? "multi-level" : "bi-level";
    }
    if (multiLevelUsed && pgiDither_ && !isUsableDither(*pgiDither_, true)) {
        return "multi-level";
    }
    return nullptr;
}

// Turns the user's halftone setting into an entry of the table. At 600 dpi, setting 2 gives index
// 2 of kind 1, the seventh entry of the list; at 300 dpi, settings 1 and 2 share index 2 of kind
// 0, the third entry.
void PrintParams::setDither()
{
    const int halftone = user_->getHalfimageAdjust();
    const bool monoMode3 = user_->getPrintModeMono() == 3;
    const int a = monoMode3 ? user_->getPGIimageAdjust() : halftone;
    int index = 1;
    int kind = 1;
    // Tested before the resolution, so these printers use kind 1 at every resolution class.
    if (env_->isSuperLowMonoPrinter() && !env_->isColor()) {
        index = halftone == 4 ? 0 : halftone == 2 ? 2 : halftone == 1 ? 3 : 1;
    } else if (resolutionClass_ == 3) {
        index = halftone == 2 ? 4 : 5;
        kind = 2;
    } else if (resolutionClass_ == 2) {
        index = a == 4 ? 0 : a == 2 ? 2 : a == 1 ? 3 : 1;
    } else {
        index = a < 1 ? 1 : (a == 1 || a == 2) ? 2 : a == 4 ? 0 : 1;
        kind = 0;
    }
    dither_ =
        ditherFromTable(env_->getTHmAtTablePtr(), monoMode3 ? DitherList::MonoMode3 : DitherList::Normal, index, kind);
}

// Chooses the second matrix, from the PGI setting alone. At 1200 dpi it falls back to index 4
// where setDither falls back to 5, so the two choices cannot simply be merged.
void PrintParams::setHBDither()
{
    const int p = user_->getPGIimageAdjust();
    int index = 1;
    int kind = 1;
    if (resolutionClass_ == 3) {
        index = p == 1 ? 5 : 4;
        kind = 2;
    } else if (resolutionClass_ == 2) {
        index = p == 2 ? 2 : p == 4 ? 0 : p == 1 ? 3 : 1;
    } else {
        index = p < 1 ? 1 : (p == 1 || p == 2) ? 2 : p == 4 ? 0 : 1;
        kind = 0;
    }
    pgiDither_ = ditherFromTable(env_->getTHmAtTablePtr(), DitherList::MonoMode3, index, kind);
}

void PrintParams::setGammaTable()
{
    // gammaTable_ must have room for all 40 values, because the copy takes its length from the
    // source.
    std::copy(std::begin(kGammaCurves), std::end(kGammaCurves), gammaTable_);
}

}  // namespace filter::params
