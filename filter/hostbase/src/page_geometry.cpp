// HostBaseCommand's page geometry: printer paper codes, paper types, print
// direction and the duplex binding width.

#include <array>

#include "filter/hostbase/host_base_command.h"
#include "filter/job/global_vp_params.h"

using namespace filter::hostbase;

namespace {

// Turns job settings into the paper code, print direction and binding shift that start-of-page
// records carry. Paper codes come from a search of pairs, directions and shift signs from tables
// indexed by transport, orientation and side. getPrintDirection and getDuplexBindWidth detect
// manual duplex and the 180 degree rotation by the same tests, so a change to one has to be
// matched in the other.
struct PaperPair {
    int16_t driver;
    int16_t printer;
};
constexpr std::array<PaperPair, 32> kPaperCodes{{
    {6, 13},  {8, 14},  {10, 15}, {44, 16}, {7, 24},  {9, 25},  {11, 30}, {12, 31}, {13, 32}, {14, 33}, {16, 34},
    {15, 35}, {17, 36}, {18, 37}, {5, 75},  {19, 38}, {20, 39}, {21, 76}, {35, 77}, {28, 60}, {29, 64}, {30, 66},
    {31, 43}, {32, 44}, {33, 52}, {34, 53}, {22, 80}, {23, 81}, {24, 90}, {25, 91}, {26, 92}, {27, 99},
}};

// The binding-width signs: (x, y) multipliers of the width for binding
// positions 0, 2 and any other, by [manual][sideways][landscape][back].
constexpr int8_t kSigns[2][2][2][2][3][2] = {
    // duplex unit
    {{{{{0, 1}, {0, -1}, {1, 0}}, {{0, 1}, {0, -1}, {-1, 0}}}, {{{-1, 0}, {1, 0}, {0, 1}}, {{1, 0}, {-1, 0}, {0, 1}}}},
     {{{{1, 0}, {-1, 0}, {0, -1}}, {{-1, 0}, {1, 0}, {0, -1}}},
      {{{0, 1}, {0, -1}, {1, 0}}, {{0, 1}, {0, -1}, {-1, 0}}}}},
    // manual duplex
    {{{{{0, 1}, {0, -1}, {1, 0}}, {{0, -1}, {0, 1}, {1, 0}}}, {{{-1, 0}, {1, 0}, {0, 1}}, {{-1, 0}, {1, 0}, {0, -1}}}},
     {{{{1, 0}, {-1, 0}, {0, -1}}, {{1, 0}, {-1, 0}, {0, 1}}}, {{{0, 1}, {0, -1}, {1, 0}}, {{0, -1}, {0, 1}, {1, 0}}}}},
};

}  // namespace

short HostBaseCommand::driverPaperToKlxPagePaper(short paper)
{
    // Each driver code occurs once in the table, so the order of the pairs does not matter: paper
    // 9 gives 25.
    for (const PaperPair& pair : kPaperCodes) {
        if (pair.driver == paper) {
            return pair.printer;
        }
    }
    return kHBNoPaperCode;
}

short HostBaseCommand::conversionPaperType(short paperCode, short paperType)
{
    return paperCode >= 36 && paperCode <= 39 ? 15 : paperType;
}

bool HostBaseCommand::isPortraitPrint()
{
    return params().isLandScape() == 0;
}

unsigned HostBaseCommand::getPrintDirection()
{
    auto& p = params();
    const bool portrait = isPortraitPrint();
    const bool sideways = p.isSideTransport() != 0;
    unsigned direction = 0;
    if (p.isPDEbothside() == 0 || p.isHBisBackSide() == 0) {
        // One-sided, or the front of a two-sided sheet.
        static constexpr unsigned kOneSided[2][2] = {{0, 1}, {3, 0}};
        static constexpr unsigned kFront[2][2] = {{0, 3}, {1, 0}};
        // Rows are the transport, columns portrait then landscape. A sideways portrait page gives
        // 3 when one-sided but 1 as the front of a two-sided sheet.
        direction = (p.isPDEbothside() == 0 ? kOneSided : kFront)[sideways][portrait ? 0 : 1];
    } else {
        const bool manual = p.getDependManualDuplexMode() == 2 && p.gethasDuplexUnit() == 0;
        // A manual back side turns the other way round from a duplex unit's.
        const bool bindOne = (p.getPDEbothSideBind() == 1) != manual;
        // Indexed by transport, binding and orientation. With binding 1, normal transport and
        // portrait, a duplex unit gives 0 and a manual back side gives 2.
        static constexpr unsigned kBack[2][2][2] = {{{2, 3}, {0, 1}}, {{1, 2}, {3, 0}}};
        direction = kBack[sideways][bindOne][portrait ? 0 : 1];
    }
    if (p.isPDErotate180() != 0) {
        direction = (direction + 2) % 4;
    }
    return direction;
}

void HostBaseCommand::getDuplexBindWidth(long* x, long* y)
{
    *x = 0;
    *y = 0;
    auto& p = params();
    // One-sided jobs keep the zeros stored above, so callers can add the shift without testing for
    // duplex.
    if (p.isPDEbothside() == 0) {
        return;
    }
    const bool manual = p.getDependManualDuplexMode() == 2 && p.gethasDuplexUnit() == 0;
    const bool back = p.isHBisBackSide() != 0;
    const long width =
        back ? static_cast<int16_t>(p.getPDEbindingBThread()) : static_cast<int16_t>(p.getPDEbindingFThread());
    const int position = p.getPDEbothSideBind();
    const int column = position == 0 ? 0 : position == 2 ? 1 : 2;
    // For width 5 at position 1, portrait and normal transport, the front shifts by (5, 0). The
    // back shifts by (-5, 0) with a duplex unit, but by (5, 0) in manual duplex.
    const int8_t* signs = kSigns[manual][p.isSideTransport() != 0][isPortraitPrint() ? 0 : 1][back][column];
    long rx = signs[0] * width;
    long ry = signs[1] * width;
    if (p.isPDErotate180() != 0) {
        rx = -rx;
        ry = -ry;
    }
    *x = rx;
    *y = ry;
}
