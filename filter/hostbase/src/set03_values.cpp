// The values of the job and page records of sets 03 and 04.

#include "set03_values.h"

#include <algorithm>
#include <initializer_list>

#include "filter/job/global_vp_params.h"
#include "record_values.h"
#include "set02_values.h"

namespace filter::hostbase {

namespace {

// Turns the job parameters into the values of the job and page records of sets 03 and 04. Media
// codes come from small tables searched by lookUp, paper source and colour mode from ordered
// tests, and heights and custom sizes from integer arithmetic on the paper's dots. The functions
// keep no state between calls, so a record builder may call them in any order. A paper code of -1
// marks a custom paper.
struct Code {
    // The list does not own its elements. They live until the end of the full expression that
    // calls lookUp, so an entry must not be kept after the call.
    std::initializer_list<int16_t> types;
    uint8_t code;
};

// Searches the entries in order, and the first list that holds t decides, so a type repeated in a
// later entry would have no effect there. A type in no list gives otherwise.
uint8_t lookUp(std::initializer_list<Code> table, int16_t t, uint8_t otherwise)
{
    for (const Code& entry : table) {
        if (std::find(entry.types.begin(), entry.types.end(), t) != entry.types.end()) {
            return entry.code;
        }
    }
    return otherwise;
}

// Across and along the feed from the paper's height and width in dots.
FeedSize feedDots(const filter::job::GlobalVPParams& params)
{
    int width = 0, height = 0;
    params.getPaperSizeCalc(&height, &width);  // height first, then width
    // Direction 0 keeps the width across the feed; any other value swaps the two. A paper 4960
    // wide and 7016 high then becomes 7016 across and 4960 along.
    return params.getPaperDirection() == 0 ? FeedSize{width, height} : FeedSize{height, width};
}

}  // namespace

// Modes 0 and 1 have their own tables, and any other mode gives 0xFF whatever t is. In mode 1 the
// listed types 1, 3, 4, 8 and 37 also give 0xFF, while an unlisted type gives 0, so the two
// results must be kept apart.
uint8_t mediaA(int paperTypeMode, int16_t t)
{
    if (paperTypeMode == 0) {
        return lookUp({{{9}, 4},
                       {{10, 13, 14, 25}, 1},
                       {{12, 22}, 3},
                       {{15, 16}, 2},
                       {{23, 24}, 5},
                       {{26, 27}, 7},
                       {{32, 33}, 8}},
                      t, 0);
    }
    if (paperTypeMode == 1) {
        return lookUp(
            {{{1, 3, 4, 8, 37}, 0xFF}, {{9}, 4}, {{10}, 11}, {{13}, 1}, {{15}, 2}, {{26}, 7}, {{35}, 9}, {{36}, 10}}, t,
            0);
    }
    return 0xFF;
}

uint8_t mediaB(int paperTypeMode, int16_t t, bool set04)
{
    if (paperTypeMode == 0) {
        return lookUp({{{2, 21}, 1},
                       {{3}, 2},
                       {{4}, 3},
                       {{5}, 4},
                       {{6}, 5},
                       {{7}, 6},
                       {{8}, 7},
                       {{9}, 8},
                       {{10, 25}, 9},
                       {{26, 27}, 10}},
                      t, 0);
    }
    if (paperTypeMode == 1) {
        return lookUp({{{3}, 2},
                       {{4}, 3},
                       {{8}, 7},
                       {{9}, 8},
                       {{10}, 9},
                       {{13}, 12},
                       {{15}, 13},
                       {{26}, 10},
                       {{34}, 1},
                       {{35}, 6},
                       {{36}, 11}},
                      t, 0);
    }
    // Set 04 has to be tested before the shared table, which lists none of 9, 32 and 33: in set 03
    // these types fall through to 0. Modes 0 and 1 have returned by now, so set04 makes no
    // difference to them.
    if (set04 && (t == 9 || t == 32 || t == 33)) {
        return t == 9 ? 8 : 20;
    }
    return lookUp({{{2, 21}, 1},
                   {{3, 43}, 2},
                   {{4, 44}, 3},
                   {{7, 45}, 6},
                   {{8, 46}, 7},
                   {{10}, 9},
                   {{13, 14}, 12},
                   {{15, 16}, 13},
                   {{23, 24}, 16},
                   {{26, 27}, 10},
                   {{37, 38, 39}, 14},
                   {{40}, 15},
                   {{41, 47}, 18},
                   {{42}, 17}},
                  t, 0);
}

uint8_t source03(const filter::job::GlobalVPParams& params, int16_t printerPaper, bool set04)
{
    // This test comes before the feeder switch because it overrides it: with bit 0x10 set, printer
    // papers 38 and 39 give 0 from whichever feeder they come.
    if ((params.getDependExceptionalOperationMode() & 0x10) != 0 && (printerPaper == 38 || printerPaper == 39)) {
        return 0x00;
    }
    switch (params.getPDEfeeder()) {
    case 6:
        return 0x04;
    case 7:
        return set04 ? 0x05 : 0x00;
    case 17:
        return 0x0A;
    default:
        // Feeders without a value of their own here share set 02's mapping.
        return source02(params.getPDEfeeder());
    }
}

uint8_t colourModeByte(const filter::job::GlobalVPParams& params)
{
    if (params.isPDEcolor() == 0) {
        return 0x01;
    }
    if (params.isPDEautoDiscrim() == 0) {
        return 0x10;
    }
    // Reached only for colour jobs with automatic discrimination. The priority value fills the low
    // bits and 0x10 is added to it, so priority 1 with operation mode 03 gives 0x11 and without it
    // 0x01.
    return static_cast<uint8_t>(params.isPDEmonoPriority() | (params.isCorrespondsOperationMode03() != 0 ? 0x10 : 0));
}

Offsets03 offsets03(const filter::job::GlobalVPParams& params, long bindX, long bindY)
{
    const auto [first, second] = offsetsMm(params, bindX, bindY);
    const int16_t drawingMode = params.getPDEdrawingMode();
    return {offsetDots01(first, true, 0, drawingMode), offsetDots01(second, true, 0, drawingMode)};
}

PageHeight pageHeight03(const filter::job::GlobalVPParams& params)
{
    PageHeight height;
    const int32_t effective = params.getHBSPeffectiveLineOfPage();
    height.lines = effective;
    if (params.isDependPaperTypeTransform() == 0) {
        return height;
    }
    const int16_t drawingMode = params.getPDEdrawingMode();
    // Divisor and added lines change together: 24 x 100, 12 x 200 and 6 x 400 are all 2400, so the
    // added lines stand for the same length in each drawing mode.
    const int32_t divisor = drawingMode == 1 ? 24 : drawingMode == 2 ? 12 : 6;
    const int32_t added = drawingMode == 1 ? 100 : drawingMode == 2 ? 200 : 400;
    // The lines go into 16-bit fields: a larger minimum is held to them.
    const int32_t minimum = std::clamp(params.getDependCustomPaperMinHeight() / divisor, 0, 0xFFFF - 63);
    const int32_t extended = effective + added;
    // The added lines count in the comparison and in the number of bands, but not in the lines of
    // a page that is long enough. In drawing mode 2, with 6000 effective lines and a minimum of
    // 7040, extended is 6200, lines becomes 7040 and 840 / 64 gives 13 bands.
    if (extended < minimum) {
        height.lines = roundUp(minimum, 64);
        height.dummyBands = static_cast<int16_t>((height.lines - extended) / 64);
    }
    return height;
}

FeedSize customSize03(const filter::job::GlobalVPParams& params, int16_t paperCode)
{
    FeedSize size;
    if (paperCode == -1) {
        const FeedSize dots = feedDots(params);
        size = {millimetres(params, dots.across, true), millimetres(params, dots.along, true)};
    }
    const int32_t most = params.getDependCPSWidthMax();
    const int32_t least = params.getDependCPSWidthMin();
    // A limit of 0 means no limit. Both tests also run for a standard paper, whose size is still
    // 0, 0: a least width of 90 makes that 90 across and 0 along. The minimum is applied last and
    // wins if the limits cross.
    if (most != 0 && size.across > most) {
        size.across = most;
    }
    if (least != 0 && size.across < least) {
        size.across = least;
    }
    return size;
}

FeedSize customSize04(const filter::job::GlobalVPParams& params, int16_t paperCode)
{
    if (paperCode != -1) {
        return {};
    }
    FeedSize size = feedDots(params);
    const int64_t resolution = params.getResolution();
    const int64_t most = params.getDependCustomPaperMaxWidth();
    const int64_t least = params.getDependCustomPaperMinWidth();
    if (most != 0) {
        // The product is formed in 64 bits before the division, so a large limit cannot overflow,
        // and the division drops any fraction. A resolution of 600 and a limit of 60000 give 5000
        // dots.
        size.across = static_cast<int32_t>(std::min<int64_t>(size.across, resolution * most / 7200));
    }
    if (least != 0) {
        size.across = static_cast<int32_t>(std::max<int64_t>(size.across, resolution * least / 7200));
    }
    return size;
}

FeedSize blankSize03(const filter::job::GlobalVPParams& params, int16_t paperCode)
{
    if (paperCode != -1 || params.isPDEbothside() == 0) {
        return {};
    }
    const FeedSize dots = feedDots(params);
    return {millimetres(params, dots.across, false), millimetres(params, dots.along, false)};
}

// The first four values follow halftone and the last four follow method, except that method 5
// fixes both halves and ignores halftone. Halftone 2 with method 3 gives 3, 3, 3, 3, 4, 4, 4, 4.
std::array<uint8_t, 8> screenValues(int16_t halftone, int16_t method)
{
    std::array<uint8_t, 8> s{};
    // Copies four values without a bounds check, so at may be 4 at most.
    const auto put = [&](size_t at, std::array<uint8_t, 4> v) { std::copy(v.begin(), v.end(), s.begin() + at); };
    if (method == 5) {
        put(0, {4, 3, 3, 4});
    } else {
        switch (halftone) {
        case 2:
            put(0, {3, 3, 3, 3});
            break;
        case 3:
            put(0, {4, 4, 4, 4});
            break;
        case 5:
            put(0, {4, 3, 3, 4});
            break;
        default:
            put(0, {4, 4, 3, 4});
        }
    }
    switch (method) {
    case 2:
        put(4, {3, 3, 4, 3});
        break;
    case 3:
        put(4, {4, 4, 4, 4});
        break;
    case 4:
        put(4, {3, 3, 3, 3});
        break;
    case 5:
        put(4, {2, 2, 2, 2});
        break;
    default:
        put(4, {3, 5, 4, 3});
    }
    return s;
}

uint8_t gammaByte(int16_t revision)
{
    return revision == 2 ? 180 : revision == 3 ? 150 : 220;
}

}  // namespace filter::hostbase
