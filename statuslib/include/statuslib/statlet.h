#pragma once
// The status string library Statlet's three exports and the supplies array
// that the command filter allocates and the library fills. The relay binds
// OpenStatusString by name, the status monitor links GetStsParams and the
// command filter getSupplyLevel. Every call runs on the caller's thread and
// keeps nothing between calls.

#include <cstddef>
#include <cstdint>

#include "common/zrk_status.h"
#include "statlet_core_export.h"

namespace platform::cf {
class Value;
}

// Colours, classes and types of the Printer MIB's marker supplies.
enum VPST_SuppliesColor : uint32_t {
    kVPSTColorNone = 0,
    kVPSTColorYellow = 1,
    kVPSTColorMagenta = 2,
    kVPSTColorCyan = 3,
    kVPSTColorBlack = 4,
};

enum VPST_SuppliesClass : uint32_t {
    kVPSTClassOther = 1,
    kVPSTClassConsumed = 3,
    kVPSTClassFilled = 4,  // a receptacle that is filled
};

enum VPST_SuppliesType : uint32_t {
    kVPSTTypeOther = 1,
    kVPSTTypeToner = 3,
    kVPSTTypeWasteToner = 4,
    kVPSTTypeOPC = 9,
    kVPSTTypeDeveloper = 10,
    kVPSTTypeFuserOil = 11,
    kVPSTTypeTonerCartridge = 21,
    kVPSTTypeLast = 34,
};

// The most supplies one status record shows.
inline constexpr int32_t kVPSTMaxSupplies = 13;

// One supply, in the platform's natural layout: the command filter relies on
// it.
struct VPST_SuppliesInfo {
    uint32_t mColor;         // VPST_SuppliesColor
    uint32_t mClass;         // VPST_SuppliesClass
    char mDescription[256];  // UTF-8 name followed by the model text, terminated
    int8_t mSuppliesLevel;   // percent of mMaxCapacity
    uint32_t mMaxCapacity;   // always 100
    uint32_t mSuppliesType;  // VPST_SuppliesType, 1 to 34
    uint32_t mIsDisp;        // 1 show, 0 hide
};
static_assert(sizeof(VPST_SuppliesInfo) == 280);
static_assert(offsetof(VPST_SuppliesInfo, mColor) == 0);
static_assert(offsetof(VPST_SuppliesInfo, mClass) == 4);
static_assert(offsetof(VPST_SuppliesInfo, mDescription) == 8);
static_assert(offsetof(VPST_SuppliesInfo, mSuppliesLevel) == 264);
static_assert(offsetof(VPST_SuppliesInfo, mMaxCapacity) == 268);
static_assert(offsetof(VPST_SuppliesInfo, mSuppliesType) == 272);
static_assert(offsetof(VPST_SuppliesInfo, mIsDisp) == 276);

// The caller's supplies array.
struct VPST_InfoArray {
    int32_t mCount;                 // in: entries mInfoArray holds; out: supplies found
    VPST_SuppliesInfo* mInfoArray;  // the caller's entries
};
static_assert(sizeof(VPST_InfoArray) == 16);
static_assert(offsetof(VPST_InfoArray, mInfoArray) == 8);

extern "C" {

// The one-line status text of the record: from the status list of the
// model the record's printerID names when that model keeps its statuses in
// one, else from the status tables of printerID's model in the user's
// language. A text allocated with malloc, NUL-terminated UTF-8, that the
// caller frees with free(); NULL for a NULL record, a model without status
// tables or a readable list, or no language folder of the user's languages
// or English in the model's data bundle. The name and I/O type are only
// kept; no text depends on them.
STATLET_EXPORT char* OpenStatusString(int16_t printerID, const char* name, int32_t ioType, _ZRKStatus* record);

// The status-list values of the record's current status as a dictionary
// ("status code", "outline string", "main string", "bit list", "image
// code", "icon code", "arrow code", "voice code", "monitoring code"; the
// lists as arrays of strings). A new value that the caller deletes (there
// is no pool to release it into); NULL for a NULL record or a model whose
// status list cannot be read.
STATLET_EXPORT platform::cf::Value* GetStsParams(_ZRKStatus* record);

// Fills the caller's supplies array from the record and printerID's model:
// mCount becomes the number of supplies the record shows and that many
// entries are filled, mIsDisp 1 on those to be shown. Nothing beyond the
// mCount entries the caller announced is read or written. 0; -1 when an
// entry fails its check (that entry alone is hidden); -50 for a NULL info
// or record, or more supplies than the caller's entries (mCount then holds
// the number found); -99 without strings in any language; -2 without
// memory. On every failure but -1, each announced entry has mIsDisp 0.
STATLET_EXPORT int32_t getSupplyLevel(int16_t printerID, const char* name, int32_t ioType, _ZRKStatus* record,
                                      VPST_InfoArray* info);

}  // extern "C"
