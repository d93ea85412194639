// Screening of one band: every cell of the tile row in slot 1 is screened
// with the high matrix where the mask hides content and, in the
// background, gets a cluster of dots grown from the seed at the cell's
// centre of gravity of camouflage brightness.

#include "make_tint_block.h"

namespace tindrel {

uint8_t CMakeTintBlock::getBackImagePixel(uint32_t tx, uint32_t ty) const
{
    const uint8_t* row = callbacks_.camouflageImageLine(backRow_[ty], callbacks_.userData);
    const uint32_t v = row != nullptr ? row[backColumn_[tx]] : 255;
    return static_cast<uint8_t>((v * 254 + 127) / 255);
}

// Ring position to tile position, on unsigned 32-bit values.
uint8_t CMakeTintBlock::camouflageAt(int32_t px, int32_t py, uint32_t band) const
{
    const uint32_t tx = (static_cast<uint32_t>(px) + columnPhase_ - cellX_) % tileWidth_;
    const uint32_t ty = (band + static_cast<uint32_t>(py) + rowPhase_ - cellY_) % tileHeight_;
    return getBackImagePixel(tx, ty);
}

int32_t CMakeTintBlock::lowThreshold(int32_t px, int32_t py) const
{
    const uint32_t row = static_cast<uint32_t>(py) % cellY_;
    const uint32_t column = static_cast<uint32_t>(px) % cellX_;
    return tables_.gLow_dhither_matrix[size_t{row} * cellX_ + column];
}

uint8_t CMakeTintBlock::highThreshold(int32_t px, int32_t py, uint32_t band) const
{
    const auto columns = static_cast<uint32_t>(tables_.gHigh_matrix_x_num);
    const uint32_t row = (band + static_cast<uint32_t>(py)) % static_cast<uint32_t>(tables_.gHigh_matrix_y_num);
    return tables_.gHigh_dhither_matrix[size_t{row} * columns + static_cast<uint32_t>(px) % columns];
}

void CMakeTintBlock::Back_Mask_Screening(uint32_t band)
{
    const auto x = static_cast<int32_t>(cellX_);
    const auto tileRow = static_cast<int32_t>(cellY_);
    for (int32_t d = x; static_cast<uint32_t>(d) < ringSpan_; d += x) {
        for (const CellOffset& core : tables_.gBase_cell_core_list) {
            if (screenType_ == 0) {
                screenCell(d + core.x, tileRow + core.y, band);
            } else {
                plainScreenCell(d + core.x, tileRow + core.y, band);
            }
        }
    }
}

void CMakeTintBlock::screenCell(int32_t cx, int32_t cy, uint32_t band)
{
    const TicketTables& t = tables_;
    const int32_t offsetX = t.gCog_serch_offset_x;
    const int32_t offsetY = t.gCog_serch_offset_y;
    struct CellInfo {
        int64_t weight = 0;
        int64_t sumX = 0;
        int64_t sumY = 0;
        int64_t dotAmount = 0;
    } cell;

    for (const CellOffset& p : t.gBase_cell_relative_list) {
        const int32_t px = cx + p.x;
        const int32_t py = cy + p.y;
        const uint8_t c = camouflageAt(px, py, band);
        if (mask(px, py) == 255) {
            cell.weight += c;
            cell.sumX += int64_t{p.x + offsetX} * c;
            cell.sumY += int64_t{p.y + offsetY} * c;
        } else if (c >= highThreshold(px, py, band)) {
            dot(px, py) = 255;
        }
    }
    if (cell.weight == 0) {
        return;
    }
    // CalcCellInfo: as many dots as cell pixels whose low threshold the
    // mean brightness reaches.
    const int64_t pixels = t.gBase_cell_pixel_num;
    const auto mean = static_cast<uint8_t>((cell.weight + pixels / 2) / pixels);
    for (const CellOffset& p : t.gBase_cell_relative_list) {
        if (lowThreshold(cx + p.x, cy + p.y) <= mean) {
            cell.dotAmount += 255;
        }
    }
    if (cell.dotAmount == 0) {
        return;
    }
    const int64_t gravityX = (cell.sumX + cell.weight / 2) / cell.weight - offsetX;
    const int64_t gravityY = (cell.sumY + cell.weight / 2) / cell.weight - offsetY;

    // CellIdxGamLimit: grow dots from the seed that the region table gives
    // for the centre of gravity, in the seed's search order.
    const int64_t regionX = gravityX + offsetX;
    const int64_t regionY = gravityY + offsetY;
    if (regionX < 0 || regionY < 0 || regionX >= t.gRegion_num || regionY >= t.gRegion_num) {
        return;  // the ticket's checks keep this from happening
    }
    const size_t seed = t.gBase_cell_idx_region[static_cast<size_t>(regionY)][static_cast<size_t>(regionX)] - 1u;
    const CellOffset& from = t.gBase_cell_relative_list[seed];
    int64_t placed = 0;
    for (const CellOffset& s : t.gBase_cell_idx_search_list[seed]) {
        if (placed >= cell.dotAmount) {
            break;
        }
        const int32_t qx = cx + from.x + s.x;
        const int32_t qy = cy + from.y + s.y;
        if (dot(qx, qy) != 0) {
            continue;
        }
        if (camouflageAt(qx, qy, band) >= lowThreshold(cx + s.x, cy + s.y)) {
            dot(qx, qy) = 255;
            placed += 255;
        }
    }
}

void CMakeTintBlock::plainScreenCell(int32_t cx, int32_t cy, uint32_t band)
{
    for (const CellOffset& p : tables_.gBase_cell_relative_list) {
        const int32_t px = cx + p.x;
        const int32_t py = cy + p.y;
        const uint8_t c = camouflageAt(px, py, band);
        const uint8_t m = mask(px, py);
        if ((m != 0 && c >= lowThreshold(px, py)) || (m == 0 && c >= highThreshold(px, py, band))) {
            dot(px, py) = 255;
        }
    }
}

}  // namespace tindrel
