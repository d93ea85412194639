#pragma once
// The tint-block ticket: one property list per printer model with a plane
// dictionary under "C", "M" and "K". A ticket store holds one loaded ticket
// and the tables of the plane last read from it.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cf/value.h"

namespace tindrel {

struct CellOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// Values of the plane in use, under the names the generator knows them by.
struct TicketTables {
    // "Base_cell"
    int32_t gBase_cell_pixel_num = 0;  // P
    int32_t gCog_serch_offset_x = 0;
    int32_t gCog_serch_offset_y = 0;
    int32_t gBase_cell_num = 0;                                       // N
    std::vector<CellOffset> gBase_cell_core_list;                     // N cores in the tile
    std::vector<CellOffset> gBase_cell_relative_list;                 // P pixels relative to the core
    std::vector<std::vector<CellOffset>> gBase_cell_idx_search_list;  // P lists of P offsets
    int32_t gRegion_num = 0;                                          // R
    std::vector<std::vector<uint8_t>> gBase_cell_idx_region;          // R rows of R seeds (from 1)
    // "Low_matrix": y rows of x thresholds
    int32_t gLow_matrix_x_num = 0;
    int32_t gLow_matrix_y_num = 0;
    int32_t gLow_matrix_min_x_num = 0;
    int32_t gLow_matrix_min_y_num = 0;
    std::vector<int32_t> gLow_dhither_matrix;
    // "High_matrix": y rows of x thresholds
    int32_t gHigh_matrix_x_num = 0;
    int32_t gHigh_matrix_y_num = 0;
    int32_t gHigh_matrix_min_x_num = 0;
    int32_t gHigh_matrix_min_y_num = 0;
    int32_t gTh_max = 0;
    std::vector<uint8_t> gHigh_dhither_matrix;
    double gLevel_Min = 0;
    double gLevel_Normal = 0;
    double gLevel_Max = 0;
};

// One loaded ticket and the tables of its plane in use; a generator works
// on the store it was made with, so generators with stores of their own may
// run side by side.
class TicketStore {
public:
    // Loads the ticket file (UTF-8 path): 0, or 2000 without path or file. A
    // file that is no property list loads as no ticket.
    int setTBticket(const char* path);

    // Reads the plane ("C" 0, "M" 1, "K" otherwise, "K" when the plane is
    // missing) into the tables: 0 or a ticket code.
    int beginTBticket(uint8_t plane);

    // Frees the tables: 0.
    int endTBticket();

    // Releases the loaded ticket: 0.
    int releaseTBticket();

    TicketTables& tables() { return tables_; }

private:
    std::optional<platform::cf::Value> ticket_;
    TicketTables tables_;
};

// Reads one plane dictionary into the tables, checking every table against
// the sizes it declares and the cells against the low matrix's tile.
class TBticket {
public:
    explicit TBticket(TicketTables& tables) : t_(tables) {}
    int newTBticket(const platform::cf::Value* plane);

private:
    int isBase_cell(const platform::cf::Dict& cell);
    int isLow_matrix(const platform::cf::Dict& matrix);
    int isHigh_matrix(const platform::cf::Dict& matrix);
    bool cellsFitTheTile() const;

    TicketTables& t_;
};

// The tables of the ticket the exported entry points loaded.
TicketTables& ticketTables();

}  // namespace tindrel
