/*
 * Loads a ticket from a property list and turns one of its planes into the flat tables that the
 * generator works from. setTBticket must come first; beginTBticket then picks the plane and lets a
 * temporary TBticket check it and copy it into the store's tables. The small readers at the top
 * treat a missing key and a value of the wrong type alike, so each section answers both with its
 * own error code. The tables are filled while the checks still run, so after an error they may
 * hold a mixture and must not be used.
 */
#include "tb_ticket.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/cf/plist.h"
#include "tintblock/tint_block_api.h"

namespace tindrel {
namespace {

using platform::cf::Array;
using platform::cf::Data;
using platform::cf::Dict;
using platform::cf::Value;

// The pointer leads into the dictionary itself and is good only while the loaded ticket stays in
// place.
const Value* member(const Dict& d, std::string_view key)
{
    const auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

// Numbers are read as 32-bit integers (reals truncated).
std::optional<int32_t> integer(const Dict& d, std::string_view key)
{
    const Value* v = member(d, key);
    const std::optional<double> n = v != nullptr ? v->asNumber() : std::nullopt;
    // The range is tested before the cast, since converting a double outside int32_t is undefined.
    // The upper limit is 2 to the power 31, excluded, so 2147483647.9 still passes and truncates
    // to 2147483647.
    if (!n || !std::isfinite(*n) || *n < std::numeric_limits<int32_t>::min() || *n >= 2147483648.0) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*n);
}

// The sign is tested after truncation, so 0.5 becomes 0 and is refused.
std::optional<int32_t> positive(const Dict& d, std::string_view key)
{
    const auto n = integer(d, key);
    return n && *n > 0 ? n : std::nullopt;
}

const Data* data(const Dict& d, std::string_view key)
{
    const Value* v = member(d, key);
    return v != nullptr ? v->asData() : nullptr;
}

const Dict* dict(const Dict& d, std::string_view key)
{
    const Value* v = member(d, key);
    return v != nullptr ? v->asDict() : nullptr;
}

// An array of at least count data items of at least bytes bytes each.
const Array* dataRows(const Dict& d, std::string_view key, int64_t count, int64_t bytes)
{
    const Value* v = member(d, key);
    const Array* rows = v != nullptr ? v->asArray() : nullptr;
    if (rows == nullptr || static_cast<int64_t>(rows->size()) < count) {
        return nullptr;
    }
    // Surplus rows and bytes are accepted and later ignored. Once this loop has passed, callers
    // may dereference asData() of the first count items and read bytes bytes without further
    // checks.
    for (int64_t i = 0; i < count; ++i) {
        const Data* row = (*rows)[static_cast<size_t>(i)].asData();
        if (row == nullptr || static_cast<int64_t>(row->size()) < bytes) {
            return nullptr;
        }
    }
    return rows;
}

int8_t signedByte(uint8_t b)
{
    return static_cast<int8_t>(b);
}

// Each offset takes the first two bytes of its stride as signed values, so 0xFE is -2; with a
// stride of 3 the third byte is skipped. The caller must have checked that bytes holds count *
// stride bytes.
std::vector<CellOffset> offsets(const Data& bytes, int32_t count, size_t stride)
{
    std::vector<CellOffset> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = {signedByte(bytes[i * stride]), signedByte(bytes[i * stride + 1])};
    }
    return out;
}

// A level: a positive real number.
std::optional<double> level(const Dict& d, std::string_view key)
{
    // Unlike integer(), this keeps the fraction, so a level of 0.5 is valid.
    const Value* v = member(d, key);
    const std::optional<double> n = v != nullptr ? v->asNumber() : std::nullopt;
    return n && std::isfinite(*n) && *n > 0 ? n : std::nullopt;
}

}  // namespace

int TicketStore::setTBticket(const char* path)
{
    if (path == nullptr) {
        return kTBTicketErr;
    }
    platform::cf::ReadResult read = platform::cf::readPlistFile(path);
    // These failures return before the reset, so a ticket loaded earlier stays in use.
    if (read.status == platform::cf::ReadStatus::Missing || read.status == platform::cf::ReadStatus::Unreadable) {
        return kTBTicketErr;
    }
    // From here the old ticket is gone even if the file did not parse. That case still returns
    // kTBNoErr, and the lack of a ticket shows up as kTBTicketErr in beginTBticket.
    ticket_.reset();
    if (read.ok()) {
        ticket_ = std::move(read.value);
    }
    return kTBNoErr;
}

int TicketStore::beginTBticket(uint8_t plane)
{
    const Dict* root = ticket_ ? ticket_->asDict() : nullptr;
    if (root == nullptr) {
        return kTBTicketErr;
    }
    const char* key = plane == 0 ? "C" : plane == 1 ? "M" : "K";
    const Value* planeValue = member(*root, key);
    if (planeValue == nullptr) {
        // Only a missing key falls back to "K"; a plane that is present but no dictionary fails in
        // newTBticket.
        planeValue = member(*root, "K");
    }
    if (planeValue == nullptr) {
        return kTBTicketErr;
    }
    return TBticket(tables_).newTBticket(planeValue);
}

int TicketStore::endTBticket()
{
    // The ticket itself stays loaded, so beginTBticket can fill the tables again, for the same
    // plane or another.
    tables_ = TicketTables{};
    return kTBNoErr;
}

int TicketStore::releaseTBticket()
{
    // The tables hold copies, not pointers into the ticket, so a plane already read remains
    // usable.
    ticket_.reset();
    return kTBNoErr;
}

int TBticket::newTBticket(const Value* planeValue)
{
    const Dict* plane = planeValue != nullptr ? planeValue->asDict() : nullptr;
    if (plane == nullptr) {
        return kTBTicketErr;
    }
    const Dict* cell = dict(*plane, "Base_cell");
    if (cell == nullptr) {
        return kTBBaseCellErr;
    }
    if (const int rc = isBase_cell(*cell); rc != kTBNoErr) {
        return rc;
    }
    const Dict* low = dict(*plane, "Low_matrix");
    if (low == nullptr) {
        return kTBLowMatrixErr;
    }
    if (const int rc = isLow_matrix(*low); rc != kTBNoErr) {
        return rc;
    }
    const Dict* high = dict(*plane, "High_matrix");
    if (high == nullptr) {
        return kTBHighMatrixErr;
    }
    if (const int rc = isHigh_matrix(*high); rc != kTBNoErr) {
        return rc;
    }
    // This has to wait for both sections: it compares the cell's offsets with the size of the low
    // matrix. A misfit is reported as a base cell error.
    if (!cellsFitTheTile()) {
        return kTBBaseCellErr;
    }
    // A missing level would scale the thresholds by zero.
    const auto minimum = level(*plane, "Level_Min");
    const auto normal = level(*plane, "Level_Normal");
    const auto maximum = level(*plane, "Level_Max");
    if (!minimum || !normal || !maximum) {
        return kTBTicketErr;
    }
    t_.gLevel_Min = *minimum;
    t_.gLevel_Normal = *normal;
    t_.gLevel_Max = *maximum;
    return kTBNoErr;
}

int TBticket::isBase_cell(const Dict& cell)
{
    const auto p = positive(cell, "pixel_num");
    const auto offsetX = integer(cell, "offset_x");
    const auto offsetY = integer(cell, "offset_y");
    const auto n = positive(cell, "num");
    const auto r = positive(cell, "idx_region");
    // The region table names pixels in single bytes counted from 1, so no more than 255 pixels can
    // be addressed.
    if (!p || *p > 255 || !offsetX || !offsetY || !n || !r) {
        return kTBBaseCellErr;
    }
    const Data* cores = data(cell, "core_Array");
    const Data* relative = data(cell, "relative_Array");
    // Every pixel has a list of P offsets of two bytes: with P 16, that is 16 items of at least 32
    // bytes. The region table is square, R items of at least R bytes.
    const Array* search = dataRows(cell, "idx_search_Array", *p, int64_t{*p} * 2);
    const Array* region = dataRows(cell, "idx_region_Array", *r, *r);
    if (cores == nullptr || static_cast<int64_t>(cores->size()) < int64_t{*n} * 2 || relative == nullptr ||
        static_cast<int64_t>(relative->size()) < int64_t{*p} * 3 || search == nullptr || region == nullptr) {
        return kTBBaseCellErr;
    }
    t_.gBase_cell_pixel_num = *p;
    t_.gCog_serch_offset_x = *offsetX;
    t_.gCog_serch_offset_y = *offsetY;
    t_.gBase_cell_num = *n;
    t_.gBase_cell_core_list = offsets(*cores, *n, 2);
    t_.gBase_cell_relative_list = offsets(*relative, *p, 3);
    t_.gBase_cell_idx_search_list.clear();
    for (int32_t k = 0; k < *p; ++k) {
        t_.gBase_cell_idx_search_list.push_back(offsets(*(*search)[static_cast<size_t>(k)].asData(), *p, 2));
    }
    t_.gRegion_num = *r;
    t_.gBase_cell_idx_region.clear();
    for (int32_t y = 0; y < *r; ++y) {
        const Data& row = *(*region)[static_cast<size_t>(y)].asData();
        std::vector<uint8_t> entries(row.begin(), row.begin() + *r);
        for (const uint8_t e : entries) {
            // An entry must be a pixel number from 1 to P; 0 is no pixel.
            if (e == 0 || e > *p) {
                return kTBBaseCellErr;
            }
        }
        t_.gBase_cell_idx_region.push_back(std::move(entries));
    }
    // Centres of gravity stay between the pixels, so the pixels must index
    // the region table.
    for (const CellOffset& px : t_.gBase_cell_relative_list) {
        // With offset_x 3 and R 8, pixel columns from -3 to 4 map to 0 to 7 and pass; a pixel at 5
        // would fall outside the table.
        const int64_t x = int64_t{px.x} + *offsetX;
        const int64_t y = int64_t{px.y} + *offsetY;
        if (x < 0 || x >= *r || y < 0 || y >= *r) {
            return kTBBaseCellErr;
        }
    }
    return kTBNoErr;
}

int TBticket::isLow_matrix(const Dict& matrix)
{
    const auto x = positive(matrix, "x");
    const auto y = positive(matrix, "y");
    const auto minX = positive(matrix, "min_x");
    const auto minY = positive(matrix, "min_y");
    // The rescaling divides by x * y - 1.
    if (!x || !y || !minX || !minY || int64_t{*x} * *y < 2) {
        return kTBLowMatrixErr;
    }
    // Each threshold takes four bytes, least significant first.
    const Array* rows = dataRows(matrix, "matrix", *y, int64_t{*x} * 4);
    if (rows == nullptr) {
        return kTBLowMatrixErr;
    }
    t_.gLow_matrix_x_num = *x;
    t_.gLow_matrix_y_num = *y;
    t_.gLow_matrix_min_x_num = *minX;
    t_.gLow_matrix_min_y_num = *minY;
    t_.gLow_dhither_matrix.clear();
    t_.gLow_dhither_matrix.reserve(static_cast<size_t>(*x) * static_cast<size_t>(*y));
    for (int32_t r = 0; r < *y; ++r) {
        // Rows are stored one after another without gaps, so the threshold of column c in row r
        // lands at index r * x + c, whatever surplus the ticket's row carries.
        const Data& row = *(*rows)[static_cast<size_t>(r)].asData();
        for (int32_t c = 0; c < *x; ++c) {
            const uint8_t* v = row.data() + 4 * static_cast<size_t>(c);
            // The bytes are widened to unsigned before the shifts, as shifting a high byte by 24
            // in a signed int could overflow. For example, 2C 01 00 00 gives 300.
            t_.gLow_dhither_matrix.push_back(static_cast<int32_t>(uint32_t{v[0]} | uint32_t{v[1]} << 8 |
                                                                  uint32_t{v[2]} << 16 | uint32_t{v[3]} << 24));
        }
    }
    return kTBNoErr;
}

int TBticket::isHigh_matrix(const Dict& matrix)
{
    const auto x = positive(matrix, "x");
    const auto y = positive(matrix, "y");
    const auto minX = positive(matrix, "min_x");
    const auto minY = positive(matrix, "min_y");
    const auto thMax = positive(matrix, "Th_max");
    if (!x || !y || !minX || !minY || !thMax) {
        return kTBHighMatrixErr;
    }
    // Thresholds here are single bytes, so a row needs x bytes rather than the 4 * x of the low
    // matrix.
    const Array* rows = dataRows(matrix, "matrix", *y, *x);
    if (rows == nullptr) {
        return kTBHighMatrixErr;
    }
    t_.gHigh_matrix_x_num = *x;
    t_.gHigh_matrix_y_num = *y;
    t_.gHigh_matrix_min_x_num = *minX;
    t_.gHigh_matrix_min_y_num = *minY;
    t_.gTh_max = *thMax;
    t_.gHigh_dhither_matrix.clear();
    t_.gHigh_dhither_matrix.reserve(static_cast<size_t>(*x) * static_cast<size_t>(*y));
    for (int32_t r = 0; r < *y; ++r) {
        const Data& row = *(*rows)[static_cast<size_t>(r)].asData();
        // Copies exactly x bytes of each row, which keeps the table at x * y entries with the same
        // row-by-row layout as the low matrix.
        t_.gHigh_dhither_matrix.insert(t_.gHigh_dhither_matrix.end(), row.begin(), row.begin() + *x);
    }
    return kTBNoErr;
}

// Cells are screened with their cores in one band of the tile; every pixel
// they touch, every dot they grow and every threshold they look up must
// lie within that band and the bands on either side (three band slots of Y
// rows, columns from one tile before to two after the cell's own).
bool TBticket::cellsFitTheTile() const
{
    // 64-bit values keep 2 * x and the sums of offsets from overflowing, however large the
    // declared matrix is.
    const int64_t x = t_.gLow_matrix_x_num;
    const int64_t y = t_.gLow_matrix_y_num;
    // Upper limits are excluded: with X 8, columns -8 to 15 are inside. A core at 6 with a seed at
    // 3 can grow a dot by 6, to 15, but not by 7.
    const auto inside = [&](int64_t dx, int64_t dy) { return dx >= -x && dx < 2 * x && dy >= -y && dy < 2 * y; };
    for (const CellOffset& core : t_.gBase_cell_core_list) {
        for (size_t k = 0; k < t_.gBase_cell_relative_list.size(); ++k) {
            const CellOffset& seed = t_.gBase_cell_relative_list[k];
            if (!inside(int64_t{core.x} + seed.x, int64_t{core.y} + seed.y)) {
                return false;
            }
            // List k belongs to pixel k; isBase_cell has made both tables P long, so one index
            // serves for both.
            for (const CellOffset& s : t_.gBase_cell_idx_search_list[k]) {
                // The threshold of a grown dot is looked up without the
                // seed's offset; its remainders must not go negative.
                if (!inside(int64_t{core.x} + seed.x + s.x, int64_t{core.y} + seed.y + s.y) ||
                    int64_t{core.x} + s.x < -x || int64_t{core.y} + s.y < -y) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace tindrel
