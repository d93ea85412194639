// The supplies tool's work, from the queue name to the property list.

#include "supply_tool.h"

#include <array>
#include <string_view>

#include "cmdaccess/entrances.h"
#include "cmdaccess/module_type.h"
#include "common/cupsora_calls.h"
#include "localizable_strings.h"
#include "platform/printcore/queue_name.h"

namespace supplytool {

namespace {

// entriesValid accepts each value up to kBlack, so a colour added after it is refused until that
// bound moves too.
enum Colour : uint32_t { kNone = 0, kYellow = 1, kMagenta = 2, kCyan = 3, kBlack = 4 };

// Each value is both the type written to the list and the index of its row in the rules table.
// findSupplies produces 1, 3, 4, 9 and 11; nameKey names 10 and 21 like toner 3.
enum Type : uint32_t { kOther = 1, kToner = 3, kWasteToner = 4, kOPC = 9, kToner10 = 10, kOilRoll = 11, kToner21 = 21 };

constexpr uint32_t kConsumed = 3;
// Reaches the level rule but not the list: StoreInfoFromZRK replaces the class with kConsumed once
// the level is known.
constexpr uint32_t kFilled = 4;
constexpr uint32_t kMaxCapacity = 100;
constexpr uint32_t kPercent = 4;

// Records from this version carry the fuser and the transfer unit; the
// transfer unit moved to its own field with the later one.
constexpr int16_t kFuserVersion = 113;
constexpr int16_t kTranscriptionVersion = 145;

// Both low bits of optionPrintMode: a colour model printing in mono.
constexpr int16_t kMonoMode = 0x3;

// The status requester the tool is; its read goes through the command filter.
constexpr int32_t kIgnored = 2;

// Has no name for kNone: a toner without a colour gives nullptr, and StoreInfoFromZRK then falls
// back to the type's default name.
const char* tonerNameKey(uint32_t colour)
{
    switch (colour) {
    case kYellow:
        return "VPST_SUPPLIES_NAME_YTONER";
    case kMagenta:
        return "VPST_SUPPLIES_NAME_MTONER";
    case kCyan:
        return "VPST_SUPPLIES_NAME_CTONER";
    case kBlack:
        return "VPST_SUPPLIES_NAME_KTONER";
    default:
        return nullptr;
    }
}

// Here kNone is a real case: the only photoconductor of a model without multiple ones, named
// without a colour.
const char* opcNameKey(uint32_t colour)
{
    switch (colour) {
    case kNone:
        return "VPST_SUPPLIES_NAME_OPC";
    case kYellow:
        return "VPST_SUPPLIES_NAME_YOPC";
    case kMagenta:
        return "VPST_SUPPLIES_NAME_MOPC";
    case kCyan:
        return "VPST_SUPPLIES_NAME_COPC";
    case kBlack:
        return "VPST_SUPPLIES_NAME_KOPC";
    default:
        return nullptr;
    }
}

// The maintenance unit, the fuser and the transfer unit share type 1, so only the part code's key
// tells them apart. Any other key, the empty one included, counts as the maintenance unit.
const char* otherNameKey(std::string_view modelIdKey)
{
    if (modelIdKey == "Fuser Unit" || modelIdKey == "VPST_SUPPLIES_MODELID_FUSER") {
        return "VPST_SUPPLIES_NAME_FUSER";
    }
    if (modelIdKey == "Transfer Unit" || modelIdKey == "VPST_SUPPLIES_MODELID_TRANSFER") {
        return "VPST_SUPPLIES_NAME_TRANSFER";
    }
    return "VPST_SUPPLIES_NAME_MAINTENANCE";
}

const char* nameKey(uint32_t type, uint32_t colour, const char* modelIdKey)
{
    switch (type) {
    case kToner:
    case kToner10:
    case kToner21:
        return tonerNameKey(colour);
    case kOPC:
        return opcNameKey(colour);
    case kWasteToner:
        return "VPST_SUPPLIES_NAME_WASTETONER";
    case kOilRoll:
        return "VPST_SUPPLIES_NAME_OILROLL";
    case kOther:
        // A string_view must not be built from a null pointer, so a missing key becomes an empty
        // one.
        return otherNameKey(modelIdKey != nullptr ? modelIdKey : "");
    default:
        return nullptr;
    }
}

// Zero means a supply that is there but at level 0; only negative values, such as -1, mean the
// record has none.
bool present(int16_t field)
{
    return field >= 0;
}

// Narrows a record field to the width of an entry's level. Values from 0 to 127 pass unchanged; of
// a larger one only the low eight bits stay, so 300 gives 44.
int8_t lowByte(int16_t field)
{
    return static_cast<int8_t>(field & 0xFF);
}

// One supply the record shows, before its entry is filled.
struct Supply {
    uint32_t colour;
    uint32_t suppliesClass;
    uint32_t type;
    const char* modelIdKey;
    int16_t field;
};

// The supplies in counting order; counted says whether the count of the
// record includes each (the oil roll is filled for any support value but
// counted only for 1).
struct Found {
    std::vector<Supply> filled;
    size_t counted = 0;
};

// Turns the record into a list of supplies without naming or checking them. The order of the calls
// is the order of the entries, and suppliesPlist keeps it among supplies of one type.
Found findSupplies(const _TabrixEnvironment& env, const _ZRKStatus& status)
{
    Found found;
    // Counting and filling are separate so that suppliesFromStatus can compare the two and give up
    // when they differ.
    const auto add = [&](bool counted, bool filled, Supply supply) {
        found.counted += counted ? 1 : 0;
        if (filled) {
            found.filled.push_back(supply);
        }
    };
    const auto both = [&](bool shown, Supply supply) { add(shown, shown, supply); };

    const bool colour = env.mColorPrinter == 1;
    // Both bits must be set: 3 & 3 is 3 and means mono, while 1 & 3 is 1 and leaves the colours as
    // they are.
    const bool mono = (status.optionPrintMode & kMonoMode) == kMonoMode;
    const char* kBlackKey = "VPST_SUPPLIES_MODELID_KTONER";
    // In mono mode the colour toners keep their own levels but take black's colour and part code,
    // so one record can give up to four black toners.
    both(colour && present(status.restOfYToner),
         {mono ? kBlack : kYellow, kConsumed, Type::kToner, mono ? kBlackKey : "VPST_SUPPLIES_MODELID_YTONER",
          status.restOfYToner});
    both(colour && present(status.restOfMToner),
         {mono ? kBlack : kMagenta, kConsumed, Type::kToner, mono ? kBlackKey : "VPST_SUPPLIES_MODELID_MTONER",
          status.restOfMToner});
    both(colour && present(status.restOfCToner),
         {mono ? kBlack : kCyan, kConsumed, Type::kToner, mono ? kBlackKey : "VPST_SUPPLIES_MODELID_CTONER",
          status.restOfCToner});
    both(present(status.restOfToner), {kBlack, kConsumed, Type::kToner, kBlackKey, status.restOfToner});
    both(colour && present(status.lifeOfExposureYUnit),
         {kYellow, kConsumed, kOPC, "VPST_SUPPLIES_MODELID_YOPC", status.lifeOfExposureYUnit});
    both(colour && present(status.lifeOfExposureMUnit),
         {kMagenta, kConsumed, kOPC, "VPST_SUPPLIES_MODELID_MOPC", status.lifeOfExposureMUnit});
    both(colour && present(status.lifeOfExposureCUnit),
         {kCyan, kConsumed, kOPC, "VPST_SUPPLIES_MODELID_COPC", status.lifeOfExposureCUnit});
    // The photoconductor is called black only where the model has several; otherwise it has no
    // colour and gets the plain name. The part code's key is the same either way.
    both(present(status.lifeOfExposureUnit), {env.mMultiPhotoconductorSupport != 0 ? kBlack : kNone, kConsumed, kOPC,
                                              "VPST_SUPPLIES_MODELID_KOPC", status.lifeOfExposureUnit});
    // Shown by the model's support flag alone, without asking present(), so the field may be -1
    // here. The level then depends on the type's status rule replacing it.
    both(env.mWasteTonerSupport != 0,
         {kNone, kFilled, kWasteToner, "VPST_SUPPLIES_MODELID_WASTETONER", status.amountOfWasteToner});
    // With support 2 and a level of 40 the roll is filled but not counted, so the totals differ by
    // one and suppliesFromStatus returns nothing.
    add(env.mOilRollSupport == 1 && present(status.restOfOilRoll),
        env.mOilRollSupport != 0 && present(status.restOfOilRoll),
        {kNone, kConsumed, kOilRoll, "VPST_SUPPLIES_MODELID_OILROLL", status.restOfOilRoll});
    both(present(status.restOfMaintenance),
         {kNone, kConsumed, kOther, "VPST_SUPPLIES_MODELID_MAINTENANCE", status.restOfMaintenance});
    // Reads the same field as the oil roll, so a model with oil roll support 1 and a version of
    // 113 or more lists that level twice, under types 11 and 1.
    both(status.version >= kFuserVersion && present(status.restOfOilRoll),
         {kNone, kConsumed, kOther, "VPST_SUPPLIES_MODELID_FUSER", status.restOfOilRoll});
    // Version 113 alone keeps the transfer unit in the waste toner field. Versions 114 to 144 get
    // -1, which present() takes as absent, and from 145 on transcriptionUnit is read.
    const int16_t transfer = status.version == kFuserVersion           ? status.amountOfWasteToner
                             : status.version >= kTranscriptionVersion ? status.transcriptionUnit
                                                                       : int16_t{-1};
    both(present(transfer), {kNone, kConsumed, kOther, "VPST_SUPPLIES_MODELID_TRANSFER", transfer});
    return found;
}

bool oneOf(uint32_t value, std::initializer_list<uint32_t> values)
{
    for (const uint32_t v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// Accepts 1 to 4, 7, 8 and 11 to 19; so 4, the unit used here, passes, while 5 and 20 do not.
bool validUnit(uint32_t unit)
{
    return oneOf(unit, {1, 2, 3, 4, 7, 8}) || (unit >= 11 && unit <= 19);
}

// Markup characters escaped, control characters dropped: the list must
// parse whatever the strings files hold.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            // The cast keeps UTF-8 text whole: where char is signed, bytes from 0x80 up would
            // compare as negative and be dropped with the control characters. Tabs and line breaks
            // are dropped too.
            out += "&gt;";
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            out += c;
        }
    }
}

// The components are ready-made text, so no number formatting is involved. Black and no colour
// both give 0.0 three times.
std::array<const char*, 3> sRGB(uint32_t colour)
{
    switch (colour) {
    case kYellow:
        return {"1", "1", "0.0"};
    case kMagenta:
        return {"1", "0.0", "1"};
    case kCyan:
        return {"0.0", "1", "1"};
    default:
        return {"0.0", "0.0", "0.0"};
    }
}

// Only the description goes through appendEscaped, because the other values are numbers or fixed
// text.
void appendEntry(std::string& out, const SupplyEntry& entry)
{
    const auto integer = [&](const char* key, long value) {
        out += std::string("\t\t\t<key>") + key + "</key>\n\t\t\t<integer>" + std::to_string(value) + "</integer>\n";
    };
    out += "\t\t<dict>\n\t\t\t<key>prtMarkerSRGBRepresentation</key>\n\t\t\t<array>\n";
    for (const char* component : sRGB(entry.colour)) {
        out += std::string("\t\t\t\t<real>") + component + "</real>\n";
    }
    out += "\t\t\t</array>\n";
    integer("prtMarkerSuppliesClass", entry.suppliesClass);
    out += "\t\t\t<key>prtMarkerSuppliesDescription</key>\n\t\t\t<string>";
    appendEscaped(out, entry.description);
    out += "</string>\n";
    integer("prtMarkerSuppliesLevel", entry.level);
    integer("prtMarkerSuppliesMaxCapacity", entry.maxCapacity);
    integer("prtMarkerSuppliesSupplyUnit", entry.supplyUnit);
    integer("prtMarkerSuppliesType", entry.type);
    out += "\t\t</dict>\n";
}

}  // namespace

int32_t StoreInfoFromZRK(uint32_t colour, uint32_t suppliesClass, int8_t level, uint32_t type, const char* modelIdKey,
                         const std::string* text, const SupplyTypeTable& typeTable, const _ZRKStatus* status,
                         SupplyEntry& entry)
{
    // A type beyond the table borrows row 0 instead of reading past the end.
    const statuslib::SuppliesRule& row = type < typeTable.size() ? typeTable[type] : typeTable[0];
    entry.colour = colour;
    entry.suppliesClass = suppliesClass;
    entry.maxCapacity = kMaxCapacity;
    entry.supplyUnit = kPercent;
    entry.type = type;
    // A type that is not displayed still yields an entry, so the count holds; entriesValid and
    // suppliesPlist then skip it.
    entry.valid = row.display;
    entry.level = level;
    // The rule needs the class as passed in, 4 for waste toner, so this must run before the class
    // is overwritten below.
    if (row.levelByStatus != 0 && status != nullptr) {
        entry.level = statuslib::suppliesLevelByStatus(row, suppliesClass, *status);
    }

    const char* key = nameKey(type, colour, modelIdKey);
    std::optional<std::string> name;
    if (text != nullptr && key != nullptr && statlet::GetValueFromLocalizableStrings(text, key, name) == 0) {
        std::optional<std::string> partCode;
        if (statlet::GetValueFromLocalizableStrings(text, modelIdKey, partCode) == 0) {
            entry.description = *name + *partCode;
        } else {
            // The call still succeeds: the entry stays in the vector and matches the count, but is
            // not printed.
            entry.valid = 0;
        }
    } else if (row.defaultName != nullptr) {
        entry.description = row.defaultName;
    } else {
        return kStoreFailed;
    }
    entry.suppliesClass = kConsumed;
    return 0;
}

// All or nothing: one supply that cannot be filled, or a count that disagrees, discards the whole
// list.
std::optional<std::vector<SupplyEntry>> suppliesFromStatus(const _TabrixEnvironment& env, const _ZRKStatus& status,
                                                           const std::string* text)
{
    const Found found = findSupplies(env, status);
    if (found.counted < 1) {
        return std::nullopt;
    }
    const SupplyTypeTable& table = statuslib::suppliesRules();
    std::vector<SupplyEntry> entries;
    for (const Supply& supply : found.filled) {
        SupplyEntry entry;
        if (StoreInfoFromZRK(supply.colour, supply.suppliesClass, lowByte(supply.field), supply.type, supply.modelIdKey,
                             text, table, &status, entry) != 0) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    if (entries.size() != found.counted) {
        return std::nullopt;
    }
    return entries;
}

// One bad entry refuses the list, but entries marked not valid are skipped before their values are
// looked at.
bool entriesValid(const std::vector<SupplyEntry>& entries)
{
    for (const SupplyEntry& entry : entries) {
        if (entry.valid == 0) {
            continue;
        }
        if (entry.colour > kBlack || !oneOf(entry.suppliesClass, {1, 3, 4}) || !validUnit(entry.supplyUnit) ||
            entry.type < 1 || entry.type >= statuslib::kSuppliesTypeCount) {
            return false;
        }
    }
    return true;
}

std::string suppliesPlist(const std::vector<SupplyEntry>& entries)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n\t<key>prtMarkerSuppliesTable</key>\n\t<array>\n";
    // The outer loop sets the order by type, up to a zero that ends the table. An entry whose type
    // is not in the table is left out, and no entries at all still give a well-formed empty list.
    for (const int16_t type : statuslib::kTurnOfDisplayParts) {
        if (type == 0) {
            break;
        }
        for (const SupplyEntry& entry : entries) {
            if (entry.valid != 0 && entry.type == static_cast<uint32_t>(type)) {
                appendEntry(out, entry);
            }
        }
    }
    out += "\t</array>\n</dict>\n</plist>\n";
    return out;
}

// Each step needs the one before: the queue gives the printer ID, the ID gives the model's
// environment, and both are needed for the strings and the status. The name is checked first so
// that no look-up sees a malformed one.
std::optional<std::string> supplyToolOutput(const std::vector<std::string_view>& arguments)
{
    if (arguments.size() != 1 || !platform::printcore::isQueueName(arguments.front())) {
        return std::nullopt;
    }
    const std::string queue(arguments.front());
    int16_t printerID = -1;
    // A successful return is not enough: an ID still at -1 also ends the run.
    if (c_CupsoraGetPrinterID(queue.c_str(), &printerID) != 0 || printerID == -1) {
        return std::nullopt;
    }
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    env.mPrinterID = -1;
    if (PPGetDependEnvironment(printerID, &env) != 0) {
        return std::nullopt;
    }
    int16_t interfaceType = 0;
    if (c_CupsoraGetInterfaceTypeFromQueueName(queue.c_str(), &interfaceType) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    // A result of 0 counts as failure here, unlike the other calls, where 0 is success.
    if (statlet::localizableStringsText(kSupplyToolResources, printerID, text, &env) < 1 || !text) {
        return std::nullopt;
    }
    _ZRKStatus status{};
    status.printerID = printerID;
    if (getPrinterStatusForModuleType(&env, &status, queue.c_str(), kIgnored, kModuleTypeSupplyTool) != 0) {
        return std::nullopt;
    }
    const std::optional<std::vector<SupplyEntry>> entries = suppliesFromStatus(env, status, &*text);
    if (!entries || !entriesValid(*entries)) {
        return std::nullopt;
    }
    return suppliesPlist(*entries);
}

}  // namespace supplytool
