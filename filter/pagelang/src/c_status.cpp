// CStatus: change detection of line, dash, colour and opacity state, and
// the screen tiles of opacity without alpha blending.

#include "filter/pagelang/c_status.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "platform/base/saturate.h"

namespace {

using Order = std::array<std::array<uint8_t, 8>, 8>;

// The order in which the cells of a tile turn on, row by row.
constexpr Order kOrder300 = {{{1, 17, 33, 49, 3, 19, 35, 51},
                              {9, 25, 41, 57, 11, 27, 43, 59},
                              {37, 53, 5, 21, 39, 55, 7, 23},
                              {45, 61, 13, 29, 47, 63, 15, 31},
                              {2, 20, 36, 52, 4, 18, 34, 50},
                              {12, 28, 44, 60, 10, 26, 42, 58},
                              {40, 56, 8, 24, 38, 54, 6, 22},
                              {48, 64, 16, 32, 46, 62, 14, 30}}};
// The order values run from 1 to 64 with no repeats, so each step of level adds exactly one cell.
// Odd values fill the upper half and even ones the lower: level 1 turns on row 1, column 1, and
// level 2 adds row 5, column 5.
constexpr Order kOrder600 = {{{19, 21, 23, 25, 51, 53, 55, 57},
                              {9, 1, 3, 27, 41, 33, 35, 59},
                              {11, 7, 5, 29, 43, 39, 37, 61},
                              {13, 15, 17, 31, 45, 47, 49, 63},
                              {52, 54, 56, 58, 20, 22, 24, 26},
                              {42, 34, 36, 60, 10, 2, 4, 28},
                              {44, 40, 38, 62, 12, 8, 6, 30},
                              {46, 48, 50, 64, 14, 16, 18, 32}}};

// Builds one tile for each level from 0 to 64. Since the lowest order value is 1 and the highest
// 64, tile 0 is empty and tile 64 is full, and a tile contains all the cells of the tiles below
// it.
constexpr std::array<ScreenPattern, 65> tilesOf(const Order& order)
{
    std::array<ScreenPattern, 65> tiles{};
    for (int level = 0; level <= 64; ++level) {
        for (int y = 0; y < 8; ++y) {
            uint8_t row = 0;
            for (int x = 0; x < 8; ++x) {
                if (order[y][x] <= level) {
                    // The leftmost cell is the high bit. In kOrder300 at level 3, row 0 has cells
                    // 1 and 3 on, at x 0 and 4, which gives 0x88.
                    row |= static_cast<uint8_t>(0x80 >> x);
                }
            }
            tiles[level][y] = row;
        }
    }
    return tiles;
}

// The tiles are compile-time constants with static lifetime, so the references and data pointers
// handed out below stay valid.
constexpr auto kTiles300 = tilesOf(kOrder300);
constexpr auto kTiles600 = tilesOf(kOrder600);

int tileIndex(int level)
{
    return std::clamp(level, 0, 64);
}

// Truncates rather than rounds: 63.75 becomes 63. Values outside 0 to 255 take the nearer end.
uint8_t byteOf(double component)
{
    return static_cast<uint8_t>(std::clamp(platform::base::truncSaturated(component), 0, 255));
}

RGBColor fromRGB(const GfxRGB& rgb)
{
    return {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b)};
}

// The colour of one side (fill or stroke) in the form the page language takes.
RGBColor convert(GfxColorSpace* space, GfxColor* color)
{
    // A side without a colour space or colour is drawn black.
    if (space == nullptr || color == nullptr) {
        return {0, 0, 0};
    }
    switch (space->getMode()) {
    case csDeviceCMYK: {
        // Black is added to each ink, the sum is capped at full ink, and the result is inverted.
        // With cyan 0.25 and black 0.5, red is (1 - 0.75) * 255 = 63.75, stored as 63.
        const double k = colToDbl(color->c[3]);
        const auto ink = [k](GfxColorComp c) { return byteOf((1.0 - std::min(1.0, colToDbl(c) + k)) * 255.0); };
        return {ink(color->c[0]), ink(color->c[1]), ink(color->c[2])};
    }
    case csDeviceGray: {
        const uint16_t gray = colToByte(color->c[0]);
        return {gray, gray, gray};
    }
    // The first three components are taken directly as red, green and blue, without asking the
    // colour space to convert them.
    case csPattern:
        return {colToByte(color->c[0]), colToByte(color->c[1]), colToByte(color->c[2])};
    default: {
        GfxRGB rgb{};
        space->getRGB(color, &rgb);
        return fromRGB(rgb);
    }
    }
}

}  // namespace

const ScreenPattern& pattern2_300(int level)
{
    return kTiles300[tileIndex(level)];
}

const ScreenPattern& pattern2_600(int level)
{
    return kTiles600[tileIndex(level)];
}

CStatus::CStatus(filter::job::GlobalVPParams& params, uint8_t alphaBlendMode)
    : params_(params), alphaBlendMode_(alphaBlendMode)
{}

const ScreenPattern& CStatus::screenPattern(int level) const
{
    // The 300 tiles need a resolution of 300 and either a colour page or a host-based model with
    // one of the two flags; everything else gets the 600 tiles.
    const bool hostColour =
        params_.isDependHostbase() != 0 && (params_.isDependColor() != 0 || params_.isDependKLXPAGES04() != 0);
    if (params_.getResolution() == 300 && (params_.iscurPageColor() || hostColour)) {
        return pattern2_300(level);
    }
    return pattern2_600(level);
}

void CStatus::MiterLimit(GfxState* state)
{
    const double limit = state->getMiterLimit();
    if (static_cast<double>(miterLimit_) == limit) {
        return;
    }
    // A limit beyond 16 bits is sent as the largest that fits, not wrapped.
    miterLimit_ = static_cast<int16_t>(std::clamp<int32_t>(platform::base::truncSaturated(limit),
                                                           std::numeric_limits<int16_t>::min(),
                                                           std::numeric_limits<int16_t>::max()));
    SetMiterLimit(miterLimit_);
}

int CStatus::LineDash(GfxState* state)
{
    double* dash = nullptr;
    int count = 0;
    double phase = 0.0;
    state->getLineDash(&dash, &count, &phase);
    // The size test comes before std::equal, which would otherwise read past a shorter stored
    // array. It also keeps a null dash with a positive count from being read, because such a call
    // stored an empty array.
    if (count == dashCount_ && phase == dashPhase_ &&
        (count < 1 ||
         (static_cast<size_t>(count) == dashArray_.size() && std::equal(dash, dash + count, dashArray_.begin())))) {
        // An unchanged dash sends nothing and repeats the result of the last SetLineDash made for
        // a state.
        return dashResult_;
    }
    dashCount_ = count;
    dashPhase_ = phase;
    if (count > 0 && dash != nullptr) {
        dashArray_.assign(dash, dash + count);
    } else {
        dashArray_.clear();
    }
    dashResult_ = static_cast<uint8_t>(SetLineDash(state, dash, count, phase));
    return dashResult_;
}

void CStatus::LineDash()
{
    if (dashCount_ != 0) {
        dashCount_ = 0;
        SetLineDash(nullptr, nullptr, 0, 0.0);
    }
}

// Picks the colour by pattern state first: state 1 uses the colour last stored by SetStrokeColor,
// whatever the kind. Otherwise the kind chooses between the fill and stroke colour of the state.
void CStatus::Color(GfxState* state, long kind, unsigned char flag)
{
    const long patternState = state->getGSPatternState();
    if (patternState == 1) {
        SetColor(fromRGB(patternColor_), kind, patternState, flag);
        return;
    }
    bool fill = false;
    // On a colour page only kind 2 takes the stroke colour; elsewhere only kinds 1 and 3 to 6 take
    // the fill colour. Kind 0 therefore means fill on a colour page and stroke on others.
    if (params_.iscurPageColor()) {
        fill = kind != 2;
    } else {
        fill = kind == 1 || (kind >= 3 && kind <= 6);
    }
    if (fill) {
        SetColor(convert(state->getFillColorSpace(), state->getFillColor()), kind, patternState, flag);
    } else {
        SetColor(convert(state->getStrokeColorSpace(), state->getStrokeColor()), kind, patternState, flag);
    }
}

void CStatus::WriteFunction(GfxState*, long a, long, long c)
{
    SetWriteFunction(a, c);
}

void CStatus::SetStrokeColor(GfxRGB* color)
{
    if (color != nullptr) {
        patternColor_ = *color;
    }
}

void CStatus::Opacity(double alpha, long kind)
{
    // With a blend mode set, the opacity goes out as a number and no tile is used. Otherwise it
    // becomes a level of 64ths, so 0.5 selects tile 32.
    if (alphaBlendMode_ != 0) {
        SetAlphaBlend(alpha);
        return;
    }
    // An opacity outside 0 to 1 takes the nearest tile.
    const int level = tileIndex(platform::base::truncSaturated(alpha * 64.0));
    SetOpacity(screenPattern(level).data(), kind, level);
}

uint8_t CStatus::GetBit(unsigned char level, long x, long y)
{
    // The level is inverted, so a low one gets a dense tile. Level 0 picks tile 64 and returns 0
    // everywhere, level 127 picks tile 32, and level 255 picks tile 0 and returns 255 everywhere.
    const ScreenPattern& tile = screenPattern(64 - ((level + 1) >> 2));
    // The tile repeats every 8 pixels in both directions; masking the converted coordinate also
    // wraps negative ones, so x = -1 reads column 7.
    const bool set = (tile[static_cast<size_t>(y) & 7] & (0x80 >> (static_cast<size_t>(x) & 7))) != 0;
    return set ? 0 : 255;
}
