// The supplies entries of a status record: which supplies it shows, their
// levels and names, and the check of each entry.

#include "supplies_info.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "localizable_strings.h"
#include "platform/base/utf8_text.h"
#include "platform/core/errors.h"
#include "statlet_results.h"

namespace statlet {

namespace {

// Turns a printer status record into supplies entries with level, colour, class and name. One
// selection routine decides which supplies a record shows and in what order; the count and the
// full fill both use it, so a caller can size its array by the count. The fill loads the strings
// text, reports the needed count, builds the entries in a working copy by the rule of their type,
// and only then hands the displayed types to the caller.
constexpr uint32_t kCapacity = 100;

// Records of this version carry the transfer unit in the waste toner field;
// later ones from this version on in their own field; fusers from above
// the first.
constexpr int16_t kTransferInWasteVersion = 113;
// Both limits are compared with greater than, so the fuser row starts at version 113 and the
// separate transfer field is read from version 145.
constexpr int16_t kLastVersionWithoutFuser = 112;
constexpr int16_t kLastVersionWithoutTransferField = 144;

// Both low bits of optionPrintMode: a colour printer printing in black only.
constexpr int16_t kMonoMode = 0x3;

constexpr const char* kYTonerKey = "VPST_SUPPLIES_MODELID_YTONER";
constexpr const char* kMTonerKey = "VPST_SUPPLIES_MODELID_MTONER";
constexpr const char* kCTonerKey = "VPST_SUPPLIES_MODELID_CTONER";
constexpr const char* kKTonerKey = "VPST_SUPPLIES_MODELID_KTONER";
constexpr const char* kFuserKey = "VPST_SUPPLIES_MODELID_FUSER";
constexpr const char* kTransferKey = "VPST_SUPPLIES_MODELID_TRANSFER";

struct Supply {
    uint32_t colour;
    uint32_t suppliesClass;
    int8_t level;
    uint32_t type;
    const char* modelIDKey;
};

// The supplies a record shows, in the order of their entries.
struct RecordSupplies {
    // There is no check for room when a row is added. A record can give up to 13 rows, so the
    // array must not be smaller than that.
    std::array<Supply, kVPSTMaxSupplies> rows{};
    int32_t count = 0;

    void add(const Supply& supply) { rows[static_cast<size_t>(count++)] = supply; }
    std::span<const Supply> shown() const { return {rows.data(), static_cast<size_t>(count)}; }
};

// A level is the field's low byte.
int8_t levelOf(int16_t field)
{
    // The result is signed: a field of 0x0164 gives 100, and 0x00FF gives -1.
    return static_cast<int8_t>(static_cast<uint16_t>(field) & 0xFF);
}

// A negative field means the supply is absent, except for waste toner, whose row follows its flag
// alone. The order of the rows is the order of the caller's entries. multiOPC and mono change what
// rows contain, not how many there are.
RecordSupplies recordSupplies(const _ZRKStatus& r, bool waste, bool oil, bool colour, bool multiOPC, bool mono)
{
    RecordSupplies out;
    const auto colourToner = [&](int16_t field, uint32_t tonerColour, const char* key) {
        // In black-only mode a colour toner row stays, but is reported as black under the black
        // model key; the exposure unit rows keep their colours.
        if (field >= 0 && colour) {
            out.add({mono ? kVPSTColorBlack : tonerColour, kVPSTClassConsumed, levelOf(field), kVPSTTypeToner,
                     mono ? kKTonerKey : key});
        }
    };
    const auto colourOPC = [&](int16_t field, uint32_t opcColour, const char* key) {
        if (field >= 0 && colour) {
            out.add({opcColour, kVPSTClassConsumed, levelOf(field), kVPSTTypeOPC, key});
        }
    };
    colourToner(r.restOfYToner, kVPSTColorYellow, kYTonerKey);
    colourToner(r.restOfMToner, kVPSTColorMagenta, kMTonerKey);
    colourToner(r.restOfCToner, kVPSTColorCyan, kCTonerKey);
    if (r.restOfToner >= 0) {
        out.add({kVPSTColorBlack, kVPSTClassConsumed, levelOf(r.restOfToner), kVPSTTypeToner, kKTonerKey});
    }
    colourOPC(r.lifeOfExposureYUnit, kVPSTColorYellow, "VPST_SUPPLIES_MODELID_YOPC");
    colourOPC(r.lifeOfExposureMUnit, kVPSTColorMagenta, "VPST_SUPPLIES_MODELID_MOPC");
    colourOPC(r.lifeOfExposureCUnit, kVPSTColorCyan, "VPST_SUPPLIES_MODELID_COPC");
    if (r.lifeOfExposureUnit >= 0) {
        out.add({multiOPC ? kVPSTColorBlack : kVPSTColorNone, kVPSTClassConsumed, levelOf(r.lifeOfExposureUnit),
                 kVPSTTypeOPC, "VPST_SUPPLIES_MODELID_KOPC"});
    }
    if (waste) {
        out.add({kVPSTColorNone, kVPSTClassFilled, levelOf(r.amountOfWasteToner), kVPSTTypeWasteToner,
                 "VPST_SUPPLIES_MODELID_WASTETONER"});
    }
    if (r.restOfOilRoll >= 0 && oil) {
        out.add({kVPSTColorNone, kVPSTClassConsumed, levelOf(r.restOfOilRoll), kVPSTTypeFuserOil,
                 "VPST_SUPPLIES_MODELID_OILROLL"});
    }
    if (r.restOfMaintenance >= 0) {
        out.add({kVPSTColorNone, kVPSTClassConsumed, levelOf(r.restOfMaintenance), kVPSTTypeOther,
                 "VPST_SUPPLIES_MODELID_MAINTENANCE"});
    }
    if (r.restOfOilRoll >= 0 && r.version > kLastVersionWithoutFuser) {
        out.add({kVPSTColorNone, kVPSTClassConsumed, levelOf(r.restOfOilRoll), kVPSTTypeOther, kFuserKey});
    }
    // At version 113 the waste toner field is read as the transfer level, and as a consumed
    // supply, not a filled one. Versions 114 to 144 match neither branch and give no transfer row.
    if (r.version == kTransferInWasteVersion && r.amountOfWasteToner >= 0) {
        out.add({kVPSTColorNone, kVPSTClassConsumed, levelOf(r.amountOfWasteToner), kVPSTTypeOther, kTransferKey});
    } else if (r.version > kLastVersionWithoutTransferField && r.transcriptionUnit >= 0) {
        out.add({kVPSTColorNone, kVPSTClassConsumed, levelOf(r.transcriptionUnit), kVPSTTypeOther, kTransferKey});
    }
    return out;
}

// Colours index the key tables, so those must keep the colours' numeric order. A toner of colour
// 0, or a colour past the end, has no key.
const char* byColour(uint32_t colour, std::span<const char* const> keys)
{
    return colour < keys.size() ? keys[colour] : nullptr;
}

// The strings key of a supply's name, or NULL when it has none.
const char* nameKeyOf(uint32_t type, uint32_t colour, const char* modelIDKey)
{
    static constexpr const char* kTonerNames[] = {nullptr, "VPST_SUPPLIES_NAME_YTONER", "VPST_SUPPLIES_NAME_MTONER",
                                                  "VPST_SUPPLIES_NAME_CTONER", "VPST_SUPPLIES_NAME_KTONER"};
    static constexpr const char* kOPCNames[] = {"VPST_SUPPLIES_NAME_OPC", "VPST_SUPPLIES_NAME_YOPC",
                                                "VPST_SUPPLIES_NAME_MOPC", "VPST_SUPPLIES_NAME_COPC",
                                                "VPST_SUPPLIES_NAME_KOPC"};
    switch (type) {
    case kVPSTTypeOther: {
        const std::string_view key = modelIDKey != nullptr ? modelIDKey : "";
        // Several supplies share the type other, so the start of the model key tells them apart. A
        // key that matches neither pair, or NULL, counts as maintenance.
        if (key.starts_with("Fuser Unit") || key.starts_with(kFuserKey)) {
            return "VPST_SUPPLIES_NAME_FUSER";
        }
        if (key.starts_with("Transfer Unit") || key.starts_with(kTransferKey)) {
            return "VPST_SUPPLIES_NAME_TRANSFER";
        }
        return "VPST_SUPPLIES_NAME_MAINTENANCE";
    }
    case kVPSTTypeToner:
    case kVPSTTypeDeveloper:
    case kVPSTTypeTonerCartridge:
        return byColour(colour, kTonerNames);
    case kVPSTTypeWasteToner:
        return "VPST_SUPPLIES_NAME_WASTETONER";
    case kVPSTTypeOPC:
        return byColour(colour, kOPCNames);
    case kVPSTTypeFuserOil:
        return "VPST_SUPPLIES_NAME_OILROLL";
    default:
        return nullptr;
    }
}

std::optional<std::string> valueOf(const std::string* strings, const char* key)
{
    std::optional<std::string> value;
    if (strings == nullptr || key == nullptr || GetValueFromLocalizableStrings(strings, key, value) != 0) {
        return std::nullopt;
    }
    return value;
}

// Clearing the whole field first removes the tail of an earlier, longer text, and the byte kept
// free at the end holds the terminating zero.
void storeDescription(VPST_SuppliesInfo& entry, std::string_view text)
{
    std::memset(entry.mDescription, 0, sizeof entry.mDescription);
    const size_t length = platform::base::utf8CutLength(text, sizeof entry.mDescription - 1);
    std::memcpy(entry.mDescription, text.data(), length);
}

bool isShownType(uint32_t type, const DisplayParts& displayParts)
{
    return std::any_of(displayParts.begin(), displayParts.end(),
                       [&](int16_t shown) { return static_cast<uint32_t>(shown) == type; });
}

}  // namespace

void setTurnOfDisplayParts(DisplayParts& parts)
{
    parts = statuslib::kTurnOfDisplayParts;
}

// Must be read before GetSuppliesInfo runs, because that overwrites mCount. A NULL array or a
// negative count announces 0 entries.
int32_t announcedSupplies(const VPST_InfoArray& info)
{
    return info.mInfoArray != nullptr ? std::max(info.mCount, 0) : 0;
}

// Can pass false for multiOPC and mono, as they do not affect the number of rows.
int32_t GetSuppliesCountFromZRK(const _ZRKStatus* record, bool waste, bool oil, bool colour)
{
    return record != nullptr ? recordSupplies(*record, waste, oil, colour, false, false).count : 0;
}

// Gives kParamErr for a missing argument or too small an array, kSuppliesFailed without a strings
// text and kSuppliesNoMemory when an allocation fails. In these cases the caller's entries stay
// untouched, though mCount may already hold the needed number.
int32_t GetSuppliesInfo(const char*, int16_t printerID, int16_t, const _TabrixEnvironment* env,
                        const _ZRKStatus* record, VPST_InfoArray* info, const DisplayParts& displayParts)
{
    if (env == nullptr || record == nullptr || info == nullptr) {
        return platform::core::kParamErr;
    }
    try {
        const auto& rules = statuslib::suppliesRules();
        std::optional<std::string> strings;
        if (GetLocalizableStringsFromBundle(printerID, strings, env) < 1) {
            return kSuppliesFailed;
        }
        const int32_t announced = announcedSupplies(*info);
        // Both bits must be set: 0x3 and 0x7 count as black only, 0x1 does not.
        const bool mono = (record->optionPrintMode & kMonoMode) == kMonoMode;
        const RecordSupplies supplies =
            recordSupplies(*record, env->mWasteTonerSupport != 0, env->mOilRollSupport != 0, env->mColorPrinter != 0,
                           env->mMultiPhotoconductorSupport != 0, mono);
        // Set before the size check so the caller learns the number it needs: 4 announced and 6
        // shown give mCount 6 and kParamErr.
        info->mCount = supplies.count;
        // The caller's entries end at what it announced.
        if (supplies.count > announced) {
            return platform::core::kParamErr;
        }
        // Starting from the caller's entries keeps the fields StoreInfoFromZRK does not set, and a
        // failure part way leaves the caller's array as it was.
        std::vector<VPST_SuppliesInfo> work(info->mInfoArray, info->mInfoArray + supplies.count);
        for (size_t k = 0; k < work.size(); ++k) {
            const Supply& s = supplies.rows[k];
            const int32_t result = StoreInfoFromZRK(s.colour, s.suppliesClass, s.level, kCapacity, s.type, s.modelIDKey,
                                                    &*strings, rules, record, &work[k]);
            if (result != 0) {
                return result;
            }
        }
        size_t slot = 0;
        // Types not displayed are dropped and the rest move up: if the second of three is dropped,
        // the third lands in slot 1.
        for (const VPST_SuppliesInfo& entry : work) {
            if (isShownType(entry.mSuppliesType, displayParts)) {
                info->mInfoArray[slot++] = entry;
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kSuppliesNoMemory;
    }
}

// Fills one entry by the rule of its type; a type past the rule table gets a default rule. It
// fails only for a NULL entry, or a NULL record when the rule takes the level from the record. A
// missing name is not an error.
int32_t StoreInfoFromZRK(uint32_t colour, uint32_t suppliesClass, int8_t level, uint32_t capacity, uint32_t type,
                         const char* modelIDKey, const std::string* strings,
                         const std::array<statuslib::SuppliesRule, statuslib::kSuppliesTypeCount>& rules,
                         const _ZRKStatus* record, VPST_SuppliesInfo* entry)
{
    if (entry == nullptr) {
        return kSuppliesFailed;
    }
    static const statuslib::SuppliesRule kNoRule;
    const statuslib::SuppliesRule& rule = type < rules.size() ? rules[type] : kNoRule;
    entry->mColor = colour;
    entry->mClass = suppliesClass;
    entry->mMaxCapacity = capacity;
    entry->mSuppliesType = type;
    entry->mIsDisp = rule.display;
    entry->mSuppliesLevel = level;
    if (rule.levelByStatus != 0) {
        if (record == nullptr) {
            return kSuppliesFailed;
        }
        entry->mSuppliesLevel = statuslib::suppliesLevelByStatus(rule, suppliesClass, *record);
    }

    const char* nameKey = nameKeyOf(type, colour, modelIDKey);
    // Name and model text are joined without a separator. A name without a model text hides the
    // entry and leaves its description alone; without a name the rule's default name is used.
    if (const std::optional<std::string> name = valueOf(strings, nameKey)) {
        const std::optional<std::string> model = valueOf(strings, modelIDKey);
        if (!model) {
            entry->mIsDisp = 0;
            entry->mClass = kVPSTClassConsumed;
            return 0;
        }
        storeDescription(*entry, *name + *model);
        return 0;
    }
    storeDescription(*entry, rule.defaultName != nullptr ? rule.defaultName : "");
    return 0;
}

// Hidden entries pass without a look at their other fields. In a shown one the colour, class and
// type must all be in range; the colour is unsigned, so its upper limit is enough.
int32_t CheckSuppliesInfo(const VPST_SuppliesInfo* entry)
{
    if (entry == nullptr) {
        return kSuppliesBadEntry;
    }
    if (entry->mIsDisp == 0) {
        return 0;
    }
    const bool colourValid = entry->mColor <= kVPSTColorBlack;
    const bool classValid =
        entry->mClass == kVPSTClassOther || entry->mClass == kVPSTClassConsumed || entry->mClass == kVPSTClassFilled;
    const bool typeValid = entry->mSuppliesType >= 1 && entry->mSuppliesType <= kVPSTTypeLast;
    return colourValid && classValid && typeValid ? 0 : kSuppliesBadEntry;
}

}  // namespace statlet
