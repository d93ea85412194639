// STM_CheckStatus2: one poll's evaluation through the model's status list.

#include "monitor/status/stm_check_status2.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "evaluator_helpers.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"

namespace statora {

namespace {

// Evaluates a poll like its base class, but takes texts, sounds, icons and arrow pictures from a
// per-model status list held by iPrinterDataClass. stm_setInformation opens that data;
// stm_CheckStatus lets the base read the record, selects the list's entry for it and derives popup
// kind, sound, icon and consumable flags. The readers at the end return parts of the selected
// entry, so they are meaningful only after a poll. Cassette pictures and replacement parts are
// worked out on request from the record, the model and the parts list.
constexpr int32_t kCommunicationError = -1;
constexpr int16_t kReadyIcon = 2101;
constexpr int16_t kNoSound = -1;
// The key under which items for warning bits are looked up, whatever the current status is; error
// bits use the status itself as key.
constexpr int32_t kWarningBitsKey = 2571;
constexpr std::string_view kIconNone = "icon_none";

// A code of the list: a decimal text from 0 to 999; nullopt for anything
// else, so that adding a picture or icon base never overflows.
std::optional<int32_t> listCode(const platform::cf::Value* value)
{
    const std::string* text = value != nullptr ? value->asString() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    int32_t code = 0;
    const char* end = text->data() + text->size();
    // The whole text must be used up: "12a" stops before the end and is refused, as are an empty
    // text, "-5" and "1000".
    const auto [at, error] = std::from_chars(text->data(), end, code);
    if (error != std::errc() || at != end || !inRange(code, 0, 999)) {
        return std::nullopt;
    }
    return code;
}

const platform::cf::Array* listArray(const platform::cf::Value* value)
{
    return value != nullptr ? value->asArray() : nullptr;
}

// A missing value and one that is not a text both come back as an empty string, so callers need no
// null test.
std::string textOf(const platform::cf::Value* value)
{
    const std::string* text = value != nullptr ? value->asString() : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace

// The base constructor has already run its own versions of these steps; the second call also
// clears iDevUnitStatus, which the base does not know.
STM_CheckStatus2::STM_CheckStatus2()
{
    stm_InitAlertID();
    stm_InitIsConsumeFew();
}

void STM_CheckStatus2::stm_setInformation(void* sender, void* center, int32_t ioType, STM_Tabrix* tabrix,
                                          STM_ZRKStatus* zrkStatus, STM_Plist* plist, const STM_Bundle* bundle)
{
    keepInformation(sender, center, ioType, tabrix, zrkStatus, plist, bundle);
    // Needs iPrinterID, which keepInformation has just set. No status table is built here, so the
    // base methods that use one have versions of their own in this class.
    iPrinterDataClass.stm_PrinterDataBundle(iPrinterID);
    // A bundle given by the caller takes precedence; the model data's bundle only fills the gap,
    // and must have been opened by the line above.
    if (iDependFileBundle == nullptr) {
        iDependFileBundle = iPrinterDataClass.bundle();
    }
}

void STM_CheckStatus2::stm_CheckStatus(int32_t refresh)
{
    takeRecordState(refresh);
    _ZRKStatus* record = iZRKStatusClass->stm_ZRKStatus();
    if (iStmComErr) {
        // The list is searched by the record and not by iThisStatus, so the error is written into
        // the record itself. The model's printer ID goes with it, so that the right model's entry
        // is found.
        record->statusCode = kCommunicationError;
        record->printerID = static_cast<int16_t>(iTabrixClass->stm_PrinterID());
    }
    if (iPrinterDataClass.stm_ReadStsListParams(record) != 0) {
        // Nothing of the list: the last poll's state stands, but its sound
        // is not played again.
        iSoundCode = kNoSound;
        return;
    }
    iStmNoStatus = !iStmComErr && iPrinterDataClass.stm_IsUnknownStatus() != 0;
    stm_SetPopupID();
    stm_SoundCode();
    const platform::cf::Array* arrows = listArray(iPrinterDataClass.stm_CurrentArrow());
    // One more than the number of arrows, because picture 0 is the printer itself: three arrows
    // give 4, none gives 1. The cap of 998 keeps the count at 999 or less.
    iAlertIDCount = static_cast<int16_t>(std::min<size_t>(arrows != nullptr ? arrows->size() : 0, 998) + 1);
    const std::optional<int32_t> icon = listCode(iPrinterDataClass.stm_CurrentIcon());
    // List codes are offsets from 2100: "1" becomes 2101, the ready icon, which fills both slots.
    // A missing or invalid code gives 0.
    iIconID = {0, static_cast<int16_t>(icon ? *icon + 2100 : 0)};
    if (iIconID[1] == kReadyIcon) {
        iIconID[0] = kReadyIcon;
    }
    if (!iStmNoStatus && !iStmComErr) {
        stm_SetIsConsumeFewByStatus();
        // Other models keep just the flags derived from the status code; there is no evaluation by
        // fixed bit numbers as in the base class.
        if (iTabrixClass->stm_IsTypicalConsumeWarning() != 0) {
            stm_SetIsConsumeFewCustum();
        }
    }
    iLastStatus = iThisStatus;
}

// Does less than the base version: 4150 still becomes 4116 and 40001 becomes 20001, but service
// codes from 6000 to 6999 stay as reported.
void STM_CheckStatus2::stm_setThisStatus()
{
    iThisStatus = iZRKStatusClass->stm_StatusCode();
    const auto c = static_cast<uint16_t>(iThisStatus);
    if (inRange(c, 4116, 4199)) {
        iThisStatus = 4116;
    }
    if (c == 40001 || c == 40002) {
        iThisStatus = c - 20000;
    }
}

void STM_CheckStatus2::stm_setBitTables()
{
    readBitTables();
    auto& b = iSBits;
    // For these two printers, error bits 6, 7 and 8 count as one, reported as bit 6. The size test
    // comes before the indexing, so a shorter table is left alone.
    if (iZRKStatusClass->stm_StatusCode() == 4234 && (iPrinterID == 85 || iPrinterID == 86) && b.size() > 8 &&
        (b[6] != 0 || b[7] != 0 || b[8] != 0)) {
        b[6] = 1;
        b[7] = b[8] = 0;
    }
    judgeErrorBitsByStatusCode();
}

void STM_CheckStatus2::stm_SoundCode()
{
    iSoundCode = kNoSound;
    // Only a new status triggers a sound; changed bits under the same status do not, unlike in the
    // base class.
    if (!soundsNoticed(true) || iLastStatusForSound == iThisStatus) {
        return;
    }
    stm_ChangeSoundCode();
    rememberSoundState();
}

void STM_CheckStatus2::stm_ChangeSoundCode()
{
    // Voice numbers plus 12 give the same sound codes as the base class's switch: 1 gives 13 and
    // 13 gives 25. Numbers left out, such as 3, 8 and 9, are silent.
    constexpr std::array<int32_t, 10> kVoices{1, 2, 4, 5, 6, 7, 10, 11, 12, 13};
    const std::optional<int32_t> v = listCode(iPrinterDataClass.stm_CurrentVoice());
    iSoundCode = v && std::ranges::find(kVoices, *v) != kVoices.end() ? static_cast<int16_t>(*v + 12) : kNoSound;
}

void STM_CheckStatus2::stm_InitAlertID()
{
    std::fill_n(iAlertID.begin(), 8, int16_t{-1});
    iAlertIDCount = 0;
}

void STM_CheckStatus2::stm_InitIsConsumeFew()
{
    STM_CheckStatus::stm_InitIsConsumeFew();
    iDevUnitStatus = {};
}

void STM_CheckStatus2::stm_SetIsConsumeFewByStatus()
{
    // Has to come first, because the base version clears the flags before setting its own; the two
    // codes below are added afterwards.
    STM_CheckStatus::stm_SetIsConsumeFewByStatus();
    const int32_t s = iZRKStatusClass->stm_StatusCode();
    if (s == 4292) {
        iIsTonerFew[0] = true;
    } else if (s == 4293) {
        iIsLifeFew[0] = true;
    }
}

void STM_CheckStatus2::stm_setConsumeFewFlag(int16_t item, bool isError)
{
    // Two number ranges share the four flags: items 6 and 17 both set index 1. The base version
    // ignores these numbers, and stm_RepPartsIcon reads the flags for part types 10 to 13.
    if (inRange(item, 5, 8)) {
        iDevUnitStatus[static_cast<size_t>(item - 5)] = true;
    } else if (inRange(item, 16, 19)) {
        iDevUnitStatus[static_cast<size_t>(item - 16)] = true;
    } else {
        STM_CheckStatus::stm_setConsumeFewFlag(item, isError);
    }
}

void STM_CheckStatus2::stm_SetIsConsumeFewCustum()
{
    const uint16_t p = iZRKStatusClass->stm_PrintStatus();
    // Stricter than the base class's test when the bits are not extended: bits 13 and 14 must be
    // on and bit 15 off.
    const bool e = iZRKStatusClass->stm_IsEBitExtended() ? (p & 0xFF) == 130 : (p & 0xE000) == 0x6000;
    for (int16_t i = 0; i < bitCount(); ++i) {
        if (iCBits[static_cast<size_t>(i)] != 0) {
            if (const int16_t item = stm_TonerErrCode(kWarningBitsKey, i); item != 0) {
                stm_setConsumeFewFlag(item, false);
            }
        }
        if (e && iSBits[static_cast<size_t>(i)] != 0) {
            // An error bit's meaning depends on the status, so the effective code is the key here.
            // Item 0 means the bit concerns no consumable.
            if (const int16_t item = stm_TonerErrCode(static_cast<int16_t>(iThisStatus), i); item != 0) {
                stm_setConsumeFewFlag(item, true);
            }
        }
    }
}

void STM_CheckStatus2::stm_SetPopupID()
{
    const std::string code = textOf(iPrinterDataClass.stm_CurrentMonitoring());
    if (code == "Consumables Warnings") {
        iPopID = 2;
    } else if (code == "Other Warnings") {
        iPopID = 1;
    } else if (code == "Not Ready" || code == "Other Errors") {
        // Both error kinds share 99, the value by which stm_BitStatusTableForOrderBits knows to
        // search the error bits instead of the warning bits.
        iPopID = 99;
    } else {
        iPopID = 0;
    }
}

// ------------------------------------------------------------ readers ----

std::optional<std::string> STM_CheckStatus2::stm_OutlineStatus()
{
    // The result always holds a value; a missing outline is an empty text, not nullopt.
    return textOf(iPrinterDataClass.stm_CurrentOutline());
}

std::string STM_CheckStatus2::stm_MainStatus()
{
    return textOf(iPrinterDataClass.stm_CurrentMain());
}

bool STM_CheckStatus2::warningOrderItem(int16_t bit) const
{
    return iPrinterDataClass.stm_judgeCBitsItemIsOrderItem(bit) != 0;
}

bool STM_CheckStatus2::errorOrderItem(int16_t bit, int32_t status) const
{
    return iPrinterDataClass.stm_judgeSBitsItemIsOrderItem(bit, status) != 0;
}

void STM_CheckStatus2::stm_BitStatusTableForOrderBits(std::span<int16_t> bits) const
{
    const platform::cf::Array* list = listArray(iPrinterDataClass.stm_currentBitlist());
    if (bits.empty() || list == nullptr) {
        return;
    }
    const std::vector<int16_t>& set = iPopID == 99 ? iSBits : iCBits;
    // The order of the list decides, not the bit number: with "8" before "6" and both bits on, 8
    // is written. Only the first element of the output is ever changed, and it keeps its value if
    // no listed bit is on.
    for (const platform::cf::Value& entry : *list) {
        const std::optional<int32_t> bit = listCode(&entry);
        if (bit && static_cast<size_t>(*bit) < set.size() && set[static_cast<size_t>(*bit)] != 0) {
            bits[0] = static_cast<int16_t>(*bit);
            return;
        }
    }
}

std::string STM_CheckStatus2::stm_PrinterImg(int16_t index) const
{
    if (index == 0) {
        const std::string image = textOf(iPrinterDataClass.stm_CurrentImage());
        // The entry names the printer picture by a letter; any other text means no picture.
        const int32_t picture = image == "R" ? 2011 : image == "B" ? 2012 : image == "Y" ? 2013 : 0;
        return picture != 0 ? stm_PrinterImgFileName(picture).value_or(std::string()) : std::string();
    }
    const platform::cf::Array* arrows = listArray(iPrinterDataClass.stm_CurrentArrow());
    if (index < 0 || arrows == nullptr || arrows->empty()) {
        return {};
    }
    // Arrow pictures start at index 1 and repeat: with three arrows, index 4 shows the first one
    // again. Negative indexes and empty lists are turned away above, since the modulo needs a
    // positive divisor.
    const auto at = static_cast<size_t>(nonNegativeMod(index - 1, static_cast<int32_t>(arrows->size())));
    const std::optional<int32_t> arrow = listCode(&(*arrows)[at]);
    return arrow ? stm_PrinterImgFileName(*arrow + 2100).value_or(std::string()) : std::string();
}

int16_t STM_CheckStatus2::stm_GetMaxAmount(int16_t position) const
{
    const int16_t amount = iTabrixClass->stm_getCassetMaxAmount(position);
    // Values above 10 are reduced to tenths, rounding down: 55 becomes 5, while 10 stays 10.
    return amount > 10 ? static_cast<int16_t>(amount / 10) : amount;
}

bool STM_CheckStatus2::stm_CheckIsCstBigCapacity(int16_t amount, int16_t maximum) const
{
    // These printers have a fixed amount that marks the large cassette, and the maximum passed in
    // is ignored for them.
    if (iPrinterID == 67) {
        return amount == 200;
    }
    if (iPrinterID == 69 || iPrinterID == 71) {
        return amount == 55;
    }
    // The test for a positive maximum keeps an empty cassette from counting as large when the
    // model gives 0 as its maximum.
    return maximum > 0 && amount == maximum;
}

void STM_CheckStatus2::stm_CurrentOptionID(std::span<int16_t> out) const
{
    const auto present = [this](int16_t source) { return iZRKStatusClass->stm_amountOfCassette(source) >= 0; };
    const auto code = [this](int16_t option) { return iPrinterDataClass.stm_OptionResourceCode(option) != 0; };
    int32_t id = 0;
    // Only the highest cassette that is present and has a resource code counts, so at most one of
    // these values enters the sum. A negative amount means the cassette is absent.
    if (present(5) && code(10)) {
        id += 256;
    } else if (present(4) && code(2)) {
        id += 64;
    } else if (present(3) && code(1)) {
        id += 16;
    } else if (present(2) && (code(0) || code(1))) {
        id += 4;
    } else if (present(1) && code(5)) {
        id += 1;
    }
    constexpr std::array<std::array<int16_t, 3>, 5> kLarge{
        {{5, 6, 512}, {4, 5, 128}, {3, 4, 32}, {2, 3, 8}, {1, 2, 2}}};
    // Each source is tested on its own, and its large value is twice the plain one. With cassette
    // 3 on top (16), and 2 and 3 both large (8 and 32), the sum is 56. The position asked for the
    // maximum is one above the source number.
    for (const auto& [source, position, value] : kLarge) {
        if (stm_CheckIsCstBigCapacity(iZRKStatusClass->stm_amountOfCassette(source), stm_GetMaxAmount(position))) {
            id += value;
        }
    }
    const size_t next = writeOptionPictures(out, id, code);
    // The tray picture goes behind those already written, and only if both the caller's span and
    // the picture limit leave room for it.
    if (next < out.size() && next < kOptionPictures && iZRKStatusClass->stm_faceUpTrayAttached() != 0 && code(9)) {
        out[next] = 2025;
    }
}

std::optional<std::string> STM_CheckStatus2::stm_RepPartsIcon(int16_t phase, int16_t partType) const
{
    struct Part {
        int16_t kind;
        std::string_view key;
        std::string_view icon;
    };
    static constexpr std::array<Part, 15> kParts{{{1, "TransferUnit", "transfer"},
                                                  {2, "FuserUnit", "fuser"},
                                                  {3, "MaintenanceUnit", "maintenance"},
                                                  {4, "ADFMaintenanceUnit", "ADFmaintenance"},
                                                  {5, "FeedRollerMP", "paperRoller"},
                                                  {6, "FeedRollerC1", "paperRoller"},
                                                  {7, "FeedRollerC2", "paperRoller"},
                                                  {8, "FeedRollerC3", "paperRoller"},
                                                  {9, "FeedRollerC4", "paperRoller"},
                                                  {10, "DevUnitK", "developK"},
                                                  {11, "DevUnitC", "developC"},
                                                  {12, "DevUnitM", "developM"},
                                                  {13, "DevUnitY", "developY"},
                                                  {14, "SecondTransferUnit", "transfer"},
                                                  {50, "FeedRollerC5", "paperRoller"}}};
    const auto part = std::ranges::find(kParts, partType, &Part::kind);
    // Unknown part types end here, which the default branch below relies on: only 6 to 13 can
    // reach it, so its indexes stay between 0 and 3.
    if (part == kParts.end()) {
        return std::nullopt;
    }
    bool flag = false;
    switch (partType) {
    case 1:
        flag = iIsTransferUnitStatus;
        break;
    case 2:
        flag = iIsFuserUnitStatus;
        break;
    case 3:
        flag = iIsMaintenanceStatus;
        break;
    case 4:
        flag = iIsADFMaintenanceStatus;
        break;
    case 5:
        flag = iIsMPRollerStatus;
        break;
    case 14:
        flag = iIs2ndTransferUnitStatus;
        break;
    case 50:
        flag = iIsCRollerStatus[4];
        break;
    default:
        flag = partType <= 9 ? iIsCRollerStatus[static_cast<size_t>(partType - 6)]
                             : iDevUnitStatus[static_cast<size_t>(partType - 10)];
    }
    // On odd phases a flagged part gets the empty icon, so a caller that counts the phase up makes
    // it blink. Parts without a flag look the same in each phase.
    if ((phase & 1) != 0 && flag) {
        return std::string(kIconNone);
    }
    const platform::cf::Dict* list = iPrinterDataClass.stm_ReplacementPartsList();
    const auto entry = list != nullptr ? list->find(part->key) : platform::cf::Dict::const_iterator();
    const platform::cf::Value* user = list != nullptr && entry != list->end() ? entry->second.find("User") : nullptr;
    const std::optional<int64_t> value = user != nullptr ? user->asInteger() : std::nullopt;
    // A part has its own icon only if its "User" value is nonzero. A missing list, entry or value
    // leads to the serviceman icon.
    return value.value_or(0) != 0 ? std::string(part->icon) : std::string("ServicemanReplacements");
}

std::vector<std::pair<int64_t, bool>> STM_CheckStatus2::parts() const
{
    std::vector<std::pair<int64_t, bool>> out;
    const platform::cf::Dict* list = iPrinterDataClass.stm_ReplacementPartsList();
    if (list == nullptr) {
        return out;
    }
    for (const auto& [key, part] : *list) {
        const platform::cf::Value* id = part.find("ID");
        const std::optional<int64_t> number = id != nullptr ? id->asInteger() : std::nullopt;
        if (!number) {
            continue;  // not a part ("Page")
        }
        const platform::cf::Value* user = part.find("User");
        // Pairs the part's ID with whether the user may replace it; a missing "User" entry counts
        // as no.
        out.emplace_back(*number, user != nullptr && user->asInteger().value_or(0) != 0);
    }
    // Page positions depend on this order by ID, and stm_ReplacementPartsCode indexes straight
    // into it.
    std::ranges::stable_sort(out, {}, &std::pair<int64_t, bool>::first);
    return out;
}

int16_t STM_CheckStatus2::stm_ReplacementPartsPageCount() const
{
    const platform::cf::Value* count = iPrinterDataClass.stm_MaxTab2PageCount();
    return static_cast<int16_t>(count != nullptr ? count->asInteger().value_or(0) : 0);
}

int16_t STM_CheckStatus2::stm_ReplacementPartsCode(int16_t index) const
{
    std::vector<std::pair<int64_t, bool>> list = parts();
    // Code 99 is taken out of the sorted list and given back behind the last part. IDs 1, 3 and 99
    // yield 1, 3 and 99 for indexes 0 to 2, then 0.
    if (const auto other = std::ranges::find(list, 99, &std::pair<int64_t, bool>::first); other != list.end()) {
        list.erase(other);
    }
    if (index >= 0 && static_cast<size_t>(index) < list.size()) {
        return static_cast<int16_t>(list[static_cast<size_t>(index)].first);
    }
    // The index right after the last part gives 99 even if the list had no such entry. A negative
    // index turns into a huge unsigned number and so gives 0.
    return static_cast<size_t>(index) == list.size() ? 99 : 0;
}

int16_t STM_CheckStatus2::stm_IsReplacementPartsChengeByServiceman(int16_t part) const
{
    const std::vector<std::pair<int64_t, bool>> list = parts();
    const auto found = std::ranges::find(list, int64_t{part}, &std::pair<int64_t, bool>::first);
    // Gives 1 only for a listed part without a nonzero "User" value; a part that is not listed
    // gives 0.
    return found != list.end() && !found->second ? 1 : 0;
}

void STM_CheckStatus2::stm_TonerErrCode(std::span<int16_t> out) const
{
    std::ranges::fill(out, 0);
}

}  // namespace statora
