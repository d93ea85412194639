#pragma once
// The supplies levels of a printer status record: one entry per consumable
// the record shows, with its colour, class, localized name and model text,
// level, capacity and Printer MIB type.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "modeltables/tabrix.h"
#include "statuslib/statlet.h"
#include "statuslib/supplies_rules.h"

namespace statlet {

using DisplayParts = std::array<int16_t, statuslib::kSuppliesTypeCount>;

// Fills the caller's copy of the display-parts list with the shown supply
// types (statuslib::kTurnOfDisplayParts).
void setTurnOfDisplayParts(DisplayParts& parts);

// The entries the caller announced: mCount, or none without entries.
int32_t announcedSupplies(const VPST_InfoArray& info);

// Fills info from the record: mCount becomes the number of supplies the
// record shows, and the entries whose type is in displayParts are written
// in order from the first slot. Only the mCount entries the caller
// announced are read or written. 0; kParamErr for a NULL argument or when
// more supplies are found than the caller announced (mCount then holds the
// number found and no entry is written); kSuppliesFailed without a
// strings text (mCount untouched); kSuppliesNoMemory. The name and I/O
// type have no effect.
int32_t GetSuppliesInfo(const char* name, int16_t printerID, int16_t ioType, const _TabrixEnvironment* env,
                        const _ZRKStatus* record, VPST_InfoArray* info, const DisplayParts& displayParts);

// The number of supplies the record shows (at most kVPSTMaxSupplies): the
// toners and photoconductors whose fields are not negative (yellow,
// magenta and cyan only with colour), the waste toner collector with
// waste, the oil roll with oil, the maintenance unit, the fuser and the
// transfer unit.
int32_t GetSuppliesCountFromZRK(const _ZRKStatus* record, bool waste, bool oil, bool colour);

// Fills one entry: colour, class, capacity, type, the rule's display flag
// and the level (by status where the type's rule says so; kSuppliesFailed
// without a record then). The description is the name key's value followed
// by the model-ID key's value from the strings text, cut at 255 bytes on a
// UTF-8 boundary; when the name is found but the model text is not, the
// entry is hidden with class 3 and its description left as it was; without
// a text or a name, the rule's default name. 0 or kSuppliesFailed.
int32_t StoreInfoFromZRK(uint32_t colour, uint32_t suppliesClass, int8_t level, uint32_t capacity, uint32_t type,
                         const char* modelIDKey, const std::string* strings,
                         const std::array<statuslib::SuppliesRule, statuslib::kSuppliesTypeCount>& rules,
                         const _ZRKStatus* record, VPST_SuppliesInfo* entry);

// 0 for a hidden entry or one whose colour (up to 4), class (1, 3 or 4)
// and type (1 to 34) are valid; kSuppliesBadEntry otherwise (and for NULL).
int32_t CheckSuppliesInfo(const VPST_SuppliesInfo* entry);

}  // namespace statlet
