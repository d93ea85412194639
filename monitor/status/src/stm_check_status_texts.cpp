// STM_CheckStatus: the texts, pictures, icons, popup decisions and sound of
// the last poll, read from the model's data bundle and the application's.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "common/system_queries.h"
#include "evaluator_helpers.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_bundle.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/core/wall_time.h"
#include "platform/locale/string_format.h"

namespace statora {

namespace {

// These two codes come from the status table and not from the device: stm_OutlineStatus shows
// STR_7000 for -1 and STR_1999 for -20, and stm_MainStatus shows TEXT_7001 and TEXT_11999. Other
// negative codes name a group of bit texts.
constexpr int32_t kCommunicationError = -1;
constexpr int32_t kUnknownStatus = -20;
constexpr int32_t kServiceCall = 6001;
constexpr int32_t kRemainingTimeStatus = 1021;
constexpr int32_t kApplicationOutline = 9001;
constexpr int32_t kServiceCallLabel = 9031;
constexpr int32_t kApplicationStrnNo = 137;
constexpr int16_t kPrefWarning = 1;
constexpr int16_t kPrefWarningBits = 2;
constexpr int16_t kPrefError = 99;
constexpr uint32_t kMacOS107 = 0x100700;
// Placeholder in a status text that is replaced by the texts of the set bits or, for status 1021,
// by the remaining time.
constexpr std::string_view kMarker = "^0";
constexpr std::string_view kUnderlineOpen = "<<U>>";
constexpr std::string_view kUnderlineClose = "<</U>>";
// Stands for a missing numbered entry, so a lookup can tell "no entry" from the single space used
// as the default for displayed texts.
constexpr std::string_view kNone = "none";
// Start value of "previous" in the loops that compare neighbouring groups. It differs from "none",
// so the first real group counts as new.
constexpr std::string_view kNoPrevious = "none2";
constexpr std::string_view kIconNone = "icon_none";

// "prefix" + n, built through the "%@" formatter.
std::string key(std::string_view prefix, int32_t n)
{
    // With "STR_" and 7000 the result is "STR_7000".
    const std::string number = std::to_string(n);
    const std::array<std::string_view, 2> args{prefix, number};
    return platform::locale::formatString("%@%@", args);
}

// "STRN_" + a + "_" + b.
std::string strnKey(int32_t a, std::string_view b)
{
    const std::string first = std::to_string(a);
    const std::array<std::string_view, 4> args{"STRN_", first, "_", b};
    return platform::locale::formatString("%@%@%@%@", args);
}

// Numeric form, so strnKey(-1009, 17) gives "STRN_-1009_17"; the sign stays part of the key.
std::string strnKey(int32_t a, int32_t b)
{
    return strnKey(a, std::to_string(b));
}

// Index of the lowest set bit among the low four bits of a status code (4
// when none is, which the four-bit statuses never are).
int32_t lowestOfFour(int32_t status)
{
    // The extra bit 0x10 stops the count at 4 when the low bits are empty. 2022 is 0x7E6, its low
    // bits are 0110, and the result is 1.
    return std::countr_zero((static_cast<uint32_t>(status) & 0xFU) | 0x10U);
}

// Integer value of a numbered entry, as a text's integer value reads it:
// leading digits after an optional sign, 0 when there are none.
int32_t integerValue(std::string_view text)
{
    // sscanf leaves value untouched when it finds no digits, so the 0 set here is the fallback.
    // The copy into a std::string supplies the terminating null that a string_view does not
    // promise.
    int32_t value = 0;
    std::sscanf(std::string(text).c_str(), "%d", &value);
    return value;
}

// Deletes the last "^0"; whether there was one.
bool eraseLastMarker(std::string& text)
{
    // The return value doubles as a signal to the bit loops: a group text that had a marker wants
    // the texts of its bits appended, one without a marker stands alone.
    const size_t at = text.rfind(kMarker);
    if (at == std::string::npos) {
        return false;
    }
    text.erase(at, kMarker.size());
    return true;
}

std::tm today()
{
    return platform::core::calendarTime(platform::core::wallTime());
}

// std::tm counts years from 1900 and months and weekdays from 0, while the record holds the full
// year, months 1 to 12 and weekdays 1 to 7 with Sunday as 1. stm_IsOneDay relies on the same
// offsets.
DateTimeRec dateOf(const std::tm& t)
{
    DateTimeRec d{};
    d.year = static_cast<int16_t>(t.tm_year + 1900);
    d.month = static_cast<int16_t>(t.tm_mon + 1);
    d.day = static_cast<int16_t>(t.tm_mday);
    d.hour = static_cast<int16_t>(t.tm_hour);
    d.minute = static_cast<int16_t>(t.tm_min);
    d.second = static_cast<int16_t>(t.tm_sec);
    d.dayOfWeek = static_cast<int16_t>(t.tm_wday + 1);
    return d;
}

}  // namespace

// ------------------------------------------------------------- texts ----

std::string STM_CheckStatus::modelText(std::string_view k, std::string_view missing) const
{
    // Without a bundle the caller's default comes back, so callers can test for that default and
    // need no null check of their own.
    return iDependFileBundle != nullptr ? iDependFileBundle->localizedString(k, missing) : std::string(missing);
}

std::string STM_CheckStatus::applicationText(std::string_view k, std::string_view missing) const
{
    return iApplicationBundle != nullptr ? iApplicationBundle->localizedString(k, missing) : std::string(missing);
}

bool STM_CheckStatus::colourTexts() const
{
    return iTabrixClass->stm_ColorPrinter() || iZRKStatusClass->stm_ColorModel() != 0;
}

// Lists bit indexes in the order in which their texts are shown, one slot per entry of iCBits.
// Slots that the table leaves alone keep the fill value; with -1 they end the loops, which stop at
// the first negative entry.
std::vector<int16_t> STM_CheckStatus::orderedBits(int16_t fill) const
{
    std::vector<int16_t> bits(iCBits.size(), fill);
    stm_BitStatusTableForOrderBits(bits);
    return bits;
}

// Builds the short status line. It picks a text number from the status code, falls back to the
// application's STR_9001 when the model has no text, and then appends the service call code or the
// raw status data where they apply. It sets iStmNoStatus but does not clear it, and stm_MainStatus
// reads that flag, so the order of the two calls affects the main text.
std::optional<std::string> STM_CheckStatus::stm_OutlineStatus()
{
    const int32_t c = iSTMTableClass->stm_StatusStringCode();
    int32_t number = c;
    if (c == kCommunicationError) {
        number = 7000;
    } else if (c == kUnknownStatus) {
        iStmNoStatus = true;
        number = 1999;
    } else if (c < 0) {
        // A remaining negative code is a group number and has no outline of its own, so the
        // device's status code selects the text.
        number = iZRKStatusClass->stm_StatusCode();
    }
    std::string lastKey = key("STR_", number);
    std::optional<std::string> text = modelText(lastKey, " ");
    if (*text == " ") {
        lastKey = key("STR_", kApplicationOutline);
        text = applicationText(lastKey, " ");
        // From here on the status counts as unknown: stm_MainStatus then shows the unknown-status
        // text and stm_IsPopupOrderOnlineWindow declines to open.
        iStmNoStatus = true;
    } else if (*text == kMarker) {
        // An outline that consists of the marker alone takes its wording from the first set bit
        // whose group text has an underlined part.
        text = stm_OutlineStatusWarningBitsStr();
    }
    // An empty optional means that no bit supplied an outline, which differs from the empty string
    // returned further down.
    if (!text) {
        return std::nullopt;
    }
    if (iTabrixClass->stm_IsShowServiceCallErrCode() != 0 && iThisStatus == kServiceCall) {
        lastKey = key("TEXT_", kServiceCallLabel);
        // The first character of the code is dropped before display, so a code of 6123 would be
        // shown as "123". to_string gives at least one character, so substr(1) cannot throw.
        const std::string code = std::to_string(iZRKStatusClass->stm_StatusCode());
        *text += applicationText(lastKey, " ");
        *text += code.substr(1);
    }
    if (iStmNoStatus && iTabrixClass->stm_IsDisplayUnknownStatus()) {
        *text += '\n';
        *text += stm_getStatusDataStr();
    }
    // A text equal to the key built last is treated as no text, so that a raw key does not reach
    // the display.
    if (*text == lastKey) {
        return std::string();
    }
    return text;
}

// Goes from bit to group to text: STRN_status_(bit + 1) holds a group number, and STRN_c_group
// holds that group's text. The first group text with an underlined part ends the search, and that
// part alone is returned.
std::optional<std::string> STM_CheckStatus::stm_OutlineStatusWarningBitsStr() const
{
    if (iSTMTableClass == nullptr) {
        return std::nullopt;
    }
    const int32_t c = iSTMTableClass->stm_StatusStringCode();
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    for (const int16_t k : orderedBits(-1)) {
        if (k < 0) {
            break;
        }
        const std::string g = modelText(strnKey(status, k + 1), kNone);
        // Group texts exist under negative string codes, so with c at zero or above each bit is
        // passed over and the result is empty.
        if (g == kNone || g == kNoPrevious || c >= 0) {
            continue;
        }
        const std::string h = modelText(strnKey(c, g), " ");
        const size_t open = h.find(kUnderlineOpen);
        if (open == std::string::npos) {
            continue;
        }
        // For "Replace <<U>>toner<</U>> now" the opening tag is at 8, the part starts at 13 and
        // "toner" is returned. Without a closing tag the rest of the text is taken.
        const size_t from = open + kUnderlineOpen.size();
        const size_t close = h.find(kUnderlineClose, from);
        return h.substr(from, close == std::string::npos ? std::string::npos : close - from);
    }
    return std::nullopt;
}

// Builds the long status text: it finds the TEXT_ entry for the code and puts the bit texts in
// place of its last marker. It also chooses iBitsStrnNo, which stm_ColorMultiBitsStr reads, so
// that choice has to come before the bit text methods are called.
std::string STM_CheckStatus::stm_MainStatus()
{
    const int32_t c = iSTMTableClass->stm_StatusStringCode();
    // iStmNoStatus joins the unknown-status case here, even when the string code itself looks
    // normal.
    if (c == kCommunicationError || c == kUnknownStatus || iStmNoStatus) {
        const std::string k = key("TEXT_", c == kCommunicationError ? 7001 : 11999);
        std::string text = modelText(k, " ");
        return text == k ? std::string() : text;
    }
    int32_t group = 0;
    int32_t number = c;
    // A negative code is kept as the group for the bit texts, while the main text is looked up by
    // the device's status code.
    if (c < 0) {
        group = c;
        number = iZRKStatusClass->stm_StatusCode();
    }
    std::string text = modelText(key("TEXT_", number), " ");
    // Reset first, so that a text without a marker leaves no table number behind from an earlier
    // status.
    iBitsStrnNo = 0;
    const size_t at = text.rfind(kMarker);
    if (at == std::string::npos) {
        return text;
    }
    if (iThisStatus == kRemainingTimeStatus) {
        // The marker holds the time now; bits have no place left in the text.
        text.replace(at, kMarker.size(), std::to_string(iZRKStatusClass->stm_statusRemainingTime()));
    }
    // Entry 17 is the first of the four colour names, so its absence shows that the model's data
    // has no colour list; table 137 of the application's bundle is used in its place. Otherwise
    // colour model 3 takes -1008 and the rest -1009.
    if (modelText(strnKey(-1009, 17), kNone) == kNone) {
        iBitsStrnNo = kApplicationStrnNo;
    } else {
        iBitsStrnNo = iZRKStatusClass->stm_ColorModel() == 3 ? -1008 : -1009;
    }
    // The marker has already been replaced by the time, so the position in "at" no longer points
    // to one and must not be used again.
    if (iThisStatus == kRemainingTimeStatus) {
        return text;
    }
    if (!iSTMTableClass->stm_WarningBitStatus() && !iSTMTableClass->stm_ErrBitStatus()) {
        return text;
    }
    std::optional<std::string> bits;
    if (iSTMTableClass->stm_WarningBitStatus()) {
        bits = iTabrixClass->stm_AddWarningStatusAfterBitStrings() != 0
                   ? stm_MainStatusWarningBitsStr1(static_cast<int16_t>(group))
                   : stm_MainStatusWarningBitsStr();
    }
    // Runs after the warning branch, so error bit texts replace warning bit texts when both kinds
    // are reported.
    if (iSTMTableClass->stm_ErrBitStatus()) {
        bits = stm_MainStatusErrBitsStr();
    }
    if (!bits) {
        return text;
    }
    text.replace(at, kMarker.size(), *bits);
    return text;
}

// Joins the warning texts group by group. A group text is added when the group changes, and the
// bits' own texts follow it for as long as that group asked for them with a marker.
std::string STM_CheckStatus::stm_MainStatusWarningBitsStr()
{
    if (iSTMTableClass == nullptr) {
        return {};
    }
    std::vector<int16_t> bits = orderedBits(0);
    // For these statuses the set bits are in the status code itself, so the table's order is
    // overwritten with them.
    if (stm_isStatusCode4Bits()) {
        stm_BitStatusTableForOrderBits_Sub(bits);
    }
    const int32_t c = iSTMTableClass->stm_StatusStringCode();
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    const int16_t strnNo = iSTMTableClass->stm_BitStatusTableForStrnNo();
    const bool custom = iTabrixClass->stm_IsCustomColorStrBits() != 0;
    std::string result;
    std::string previous(kNoPrevious);
    bool bitText = true;
    // One flag per colour group; the first bit of a group opens a colour list and later ones
    // extend it.
    std::array<bool, 5> first{true, true, true, true, true};
    // A bit without an own text sets this, and the loop then passes over the bit that follows it
    // too.
    bool skip = false;
    for (const int16_t k : bits) {
        if (k < 0) {
            break;
        }
        if (skip) {
            skip = false;
            continue;
        }
        const std::string g = modelText(strnKey(status, k + 1), kNone);
        // Neighbouring bits of one group share one group text. If bits 6 and 7 both give "3", the
        // text STRN_c_3 is added at bit 6 and not again at bit 7.
        if (g != previous && g != kNone && c < 0) {
            std::string h = modelText(strnKey(c, g), " ");
            if (const size_t open = h.find(kUnderlineOpen); open != std::string::npos) {
                // The tags mark the part that stm_OutlineStatusWarningBitsStr cuts out. Here the
                // whole sentence is shown, so the tags are removed and the words between them
                // stay.
                h.erase(open, kUnderlineOpen.size());
                if (const size_t close = h.find(kUnderlineClose); close != std::string::npos) {
                    h.erase(close, kUnderlineClose.size());
                }
            }
            result += h;
            // Holds for the following bits of the group as well, until another group text is
            // added.
            bitText = eraseLastMarker(result);
        }
        if (bitText) {
            const std::string bitKey = strnKey(strnNo, k + 1);
            // Uses find and not modelText, because a missing entry must be told apart from an
            // entry that holds a blank text.
            const std::optional<std::string_view> bitValue =
                iDependFileBundle != nullptr ? iDependFileBundle->find(bitKey) : std::nullopt;
            if (!bitValue) {
                skip = true;
            } else {
                result += *bitValue;
                // Chooses the colour list this bit belongs to; -1 means its text is shown as it
                // is. With custom colour strings the consumable item behind the bit decides,
                // otherwise the bit number does, so bits 6 to 9 share list 0 and bits 10 to 13
                // share list 1.
                int32_t g5 = -1;
                if (colourTexts()) {
                    if (custom) {
                        const int16_t item = iSTMTableClass->stm_judgeCBitsConsumeItem(k);
                        if (item == 1 || inRange(item, 10, 12)) {
                            g5 = 0;
                        } else if (item == 2 || inRange(item, 13, 15)) {
                            g5 = 1;
                        } else if (inRange(item, 29, 32)) {
                            g5 = 2;
                        } else if (inRange(item, 5, 8)) {
                            g5 = 3;
                        } else if (inRange(item, 16, 19)) {
                            g5 = 4;
                        }
                    } else if (inRange(k, 6, 9)) {
                        g5 = 0;
                    } else if (inRange(k, 10, 13)) {
                        g5 = 1;
                    }
                }
                if (g5 >= 0) {
                    // The whole text so far is passed in and replaced, because adding a colour can
                    // rewrite the end of the line that the previous bit produced.
                    result = stm_ColorMultiBitsStr(k, first[static_cast<size_t>(g5)], result, 2);
                    first[static_cast<size_t>(g5)] = false;
                }
                result += '\r';
            }
        }
        previous = g;
    }
    return result;
}

// Variant that puts the bit texts at the marker inside each group text, where
// stm_MainStatusWarningBitsStr appends them at the end. A group of zero or above has no group
// texts, so the bit texts alone are returned.
std::string STM_CheckStatus::stm_MainStatusWarningBitsStr1(int16_t group)
{
    if (iSTMTableClass == nullptr) {
        return {};
    }
    std::vector<int16_t> bits = orderedBits(-1);
    // Changes nothing unless the status is one of the four-bit codes.
    stm_BitStatusTableForOrderBits_Sub(bits);
    if (group >= 0) {
        return stm_getBitStr(bits);
    }
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    std::string previous(kNoPrevious);
    std::string result;
    bool skip = false;
    for (const int16_t k : bits) {
        if (k < 0) {
            break;
        }
        if (skip) {
            skip = false;
            continue;
        }
        const std::string r = stm_getStringForDependFileSTRN(status, k + 1);
        if (r == kNone) {
            skip = true;
            continue;
        }
        // The group text is added when the group changes. With bits 6, 7 and 10 in groups 1, 1 and
        // 2, bit 6 adds group 1 with the texts of bits 6 and 7, bit 7 adds nothing, and bit 10
        // adds group 2.
        if (r != previous) {
            result += stm_getStringForDependFileSTRN(group, integerValue(r));
        }
        // A marker is present just after its group text was added. Once it is replaced, the other
        // bits of the group find none and do not repeat the list.
        if (const size_t at = result.rfind(kMarker); at != std::string::npos) {
            std::vector<int16_t> members;
            // Scans the complete list and not just the neighbours, so members of the group that
            // stand further along are included.
            for (const int16_t m : bits) {
                if (m < 0) {
                    break;
                }
                if (stm_getStringForDependFileSTRN(status, m + 1) == r) {
                    members.push_back(m);
                }
            }
            // Ends the list for stm_getBitStr, which stops at the first negative entry.
            members.push_back(-1);
            result.replace(at, kMarker.size(), stm_getBitStr(members));
        }
        previous = r;
    }
    return result;
}

// Joins the bits' own texts, each ended by a carriage return, and merges bits of one colour group
// into a single line through stm_ColorMultiBitsStr.
std::string STM_CheckStatus::stm_getBitStr(std::span<const int16_t> bits)
{
    if (iSTMTableClass == nullptr) {
        return {};
    }
    const int16_t strnNo = iSTMTableClass->stm_BitStatusTableForStrnNo();
    const bool colour = colourTexts();
    const bool wide = iTabrixClass->stm_IsConsumptionWarning20bit() != 0;
    std::array<bool, 3> first{true, true, true};
    std::string result;
    bool skip = false;
    // Three limits end the loop: the span, the size of iCBits and the first negative entry. A
    // member list can be one longer than iCBits because of its closing -1.
    for (size_t i = 0; i < bits.size() && i < iCBits.size() && bits[i] >= 0; ++i) {
        const int16_t k = bits[i];
        if (skip) {
            skip = false;
            continue;
        }
        const std::string s = stm_getStringForDependFileSTRN(strnNo, k + 1);
        if (s == kNone) {
            skip = true;
            continue;
        }
        result += s;
        int32_t g = -1;
        if (colour) {
            // Bits 16 to 19 form a third colour group just for devices with the 20-bit consumption
            // warning; elsewhere they keep their plain text.
            g = inRange(k, 6, 9) ? 0 : inRange(k, 10, 13) ? 1 : (wide && inRange(k, 16, 19)) ? 2 : -1;
        }
        if (g >= 0) {
            result = stm_ColorMultiBitsStr(k, first[static_cast<size_t>(g)], result, 2);
            first[static_cast<size_t>(g)] = false;
        }
        result += '\r';
    }
    return result;
}

// Error counterpart of stm_MainStatusWarningBitsStr. A missing bit text counts as a single space
// here, so no bit is passed over for lack of one.
std::string STM_CheckStatus::stm_MainStatusErrBitsStr()
{
    if (iSTMTableClass == nullptr) {
        return {};
    }
    const std::vector<int16_t> bits = orderedBits(-1);
    const int32_t c = iSTMTableClass->stm_StatusStringCode();
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    const int16_t strnNo = iSTMTableClass->stm_BitStatusTableForStrnNo();
    // Colour lists need both a device that shows colours and an error bit state; otherwise each
    // bit keeps its own text.
    const bool groups = colourTexts() && errorBitState();
    std::string result;
    std::string previous(kNoPrevious);
    bool bitText = true;
    std::array<bool, 3> first{true, true, true};
    for (const int16_t k : bits) {
        if (k < 0) {
            break;
        }
        const std::string g = modelText(strnKey(status, k + 1), kNone);
        if (g != previous && g != kNone && c < 0) {
            result += modelText(strnKey(c, g), " ");
            bitText = eraseLastMarker(result);
        }
        if (bitText) {
            result += modelText(strnKey(strnNo, k + 1), " ");
            if (!groups) {
                // Without colour lists the line break depends on the table generation, while the
                // grouped branch below adds it in each case.
                if (iTabrixClass->stm_VPWNewTableSupport() != 0) {
                    result += '\r';
                }
            } else {
                // Bits 0 to 3 share the first list. The second range starts at bit 5 on printer 68
                // and at bit 4 on the others, and each range has its own first flag.
                int32_t g3 = -1;
                if (inRange(k, 0, 3)) {
                    g3 = 0;
                } else if (iPrinterID == 68 ? inRange(k, 5, 8) : false) {
                    g3 = 1;
                } else if (iPrinterID != 68 && inRange(k, 4, 7)) {
                    g3 = 2;
                }
                if (g3 >= 0) {
                    result = stm_ColorMultiBitsStr(k, first[static_cast<size_t>(g3)], result, 1);
                    first[static_cast<size_t>(g3)] = false;
                }
                result += '\r';
            }
        }
        previous = g;
    }
    return result;
}

// Turns several bit texts that differ in colour alone into one line with a list of colours. If
// pieces 21, 22 and 23 were "(", ")" and ", ", then "Toner (A)", a line break and "Toner ()" would
// become "Toner (A, B)".
std::string STM_CheckStatus::stm_ColorMultiBitsStr(int16_t bit, bool first, const std::string& text, int16_t side) const
{
    std::string result = text;
    if (iSTMTableClass == nullptr) {
        return result;
    }
    // Empty parentheses in a bit text mark the place for the colours. Texts without them come back
    // unchanged, except on the four printers below when stm_Parenthesis is set, where the list is
    // added to the bare text.
    if (const size_t at = result.rfind("()"); at != std::string::npos) {
        result.erase(at, 2);
    } else {
        const bool bare = (iPrinterID == 40 || iPrinterID == 41 || iPrinterID == 167 || iPrinterID == 168) &&
                          iSTMTableClass->stm_Parenthesis() != 0;
        if (!bare) {
            return result;
        }
    }
    // Has to match the choice made in stm_MainStatus: table 137 is in the application's bundle,
    // the others are in the model's.
    const STM_Bundle* bundle = iBitsStrnNo == kApplicationStrnNo ? iApplicationBundle : iDependFileBundle;
    const bool custom = iTabrixClass->stm_IsCustomColorStrBits() != 0;
    // Values of the four colour positions 17 to 20; -1 pads.
    using Row = std::array<std::array<int16_t, 5>, 4>;
    // The row in which the value is found gives the colour position. The custom tables hold
    // consumable item codes, the plain ones hold bit numbers.
    static constexpr Row kErrorItems{
        {{1, 2, 5, -1, -1}, {6, 10, 13, -1, -1}, {7, 11, 14, -1, -1}, {8, 12, 15, -1, -1}}};
    static constexpr Row kErrorBits{{{0, 4, -1, -1, -1}, {1, 5, -1, -1, -1}, {2, 6, -1, -1, -1}, {3, 7, -1, -1, -1}}};
    static constexpr Row kWarningItems{
        {{1, 2, 5, 16, 29}, {6, 10, 13, 17, 30}, {7, 11, 14, 18, 31}, {8, 12, 15, 19, 32}}};
    static constexpr Row kWarningBits{
        {{6, 10, -1, -1, -1}, {7, 11, -1, -1, -1}, {8, 12, -1, -1, -1}, {9, 13, -1, -1, -1}}};
    int16_t value = bit;
    if (custom) {
        // Side 1 stands for error bits and side 2 for warning bits; each has its own mapping from
        // bit to item.
        value =
            side == 1 ? iSTMTableClass->stm_judgeSBitsConsumeItem(bit) : iSTMTableClass->stm_judgeCBitsConsumeItem(bit);
    }
    const Row& row = side == 1 ? (custom ? kErrorItems : kErrorBits) : (custom ? kWarningItems : kWarningBits);
    int32_t position = 0;
    // Without custom strings, warning bit 7 is in the second row and gives position 18. The test
    // for value >= 0 keeps a negative item code from matching the -1 padding.
    for (size_t p = 0; p < row.size() && value >= 0; ++p) {
        if (std::ranges::find(row[p], value) != row[p].end()) {
            position = 17 + static_cast<int32_t>(p);
            break;
        }
    }
    const auto piece = [&](int32_t b) {
        return bundle != nullptr ? bundle->localizedString(strnKey(iBitsStrnNo, b), " ") : std::string(" ");
    };
    const std::string closing = piece(22);
    if (first) {
        result += piece(21);
    } else {
        // Cuts from the last closing piece to the end, which removes the line break and the new
        // bit's repeated text too. The separator and the new colour then continue the earlier
        // line.
        if (const size_t at = result.rfind(closing); at != std::string::npos) {
            result.erase(at);
        }
        result += piece(23);
    }
    result += piece(position);
    result += closing;
    return result;
}

// Reports a missing entry or a missing bundle as "none", which the callers compare with kNone.
std::string STM_CheckStatus::stm_getStringForDependFileSTRN(int32_t a, int32_t b) const
{
    const std::optional<std::string_view> value =
        iDependFileBundle != nullptr ? iDependFileBundle->find(strnKey(a, b)) : std::nullopt;
    return std::string(value.value_or(kNone));
}

bool STM_CheckStatus::stm_isStatusCode4Bits() const
{
    // 2017 to 2031 is 0x7E1 to 0x7EF, so the low four bits hold each non-empty combination of four
    // flags.
    return inRange(iZRKStatusClass->stm_StatusCode(), 2017, 2031);
}

void STM_CheckStatus::stm_BitStatusTableForOrderBits_Sub(std::span<int16_t> bits) const
{
    if (!stm_isStatusCode4Bits()) {
        return;
    }
    // Filled with -1 first, so the list ends after the last set bit. 2021 is 0x7E5, its low bits
    // are 0101, and the list becomes 0, 2, -1 and so on.
    std::ranges::fill(bits, -1);
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    size_t next = 0;
    for (int16_t b = 0; b < 4 && next < bits.size(); ++b) {
        if ((status >> b) & 1) {
            bits[next++] = b;
        }
    }
}

void STM_CheckStatus::stm_BitStatusTableForOrderBits(std::span<int16_t> bits) const
{
    iSTMTableClass->stm_BitStatusTableForOrderBits(bits);
}

// ---------------------------------------------------------- popups ----

int16_t STM_CheckStatus::popupClass() const
{
    return iSTMTableClass->stm_StatusPrefErrCode();
}

bool STM_CheckStatus::warningOrderItem(int16_t bit) const
{
    return iSTMTableClass->stm_judgeCBitsItemIsOrderItem(bit);
}

bool STM_CheckStatus::errorOrderItem(int16_t bit, int32_t status) const
{
    return iSTMTableClass->stm_judgeSBitsItemIsOrderItem(bit, status);
}

bool STM_CheckStatus::cBitSet(int32_t i) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. Indexes outside iCBits count as not set.
    return i >= 0 && static_cast<size_t>(i) < iCBits.size() && iCBits[static_cast<size_t>(i)] != 0;
}

// Decides by the class of the status whether a popup is due. Plain warnings and errors follow the
// user's notice settings; warning bits must also have a bit that was not yet shown today.
bool STM_CheckStatus::stm_IsPopupStatusCodeForSTM()
{
    if (iPlistClass == nullptr) {
        return false;
    }
    const bool before107 = getOSVersion(nullptr) < kMacOS107;
    const bool monitor = iPlistClass->stm_NoticePrintMonitor() != 0;
    // Before macOS 10.7 a notice also needs the print monitor setting; from 10.7 on its own
    // setting is enough.
    const bool warnings = iPlistClass->stm_NoticeWarning() != 0 && (!before107 || monitor);
    const bool errors = iPlistClass->stm_NoticeErr() != 0 && (!before107 || monitor);
    switch (popupClass()) {
    case kPrefWarning:
        return warnings;
    case kPrefError:
        return errors;
    case kPrefWarningBits:
        break;
    default:
        return false;
    }
    if (!warnings) {
        return false;
    }
    // This status reports through iCBits, so one set bit that is due today is enough.
    if (iThisStatus == 2571) {
        for (int32_t i = 0; i < bitCount(); ++i) {
            if (cBitSet(i) && stm_IsPopupWarningStatus(static_cast<int16_t>(i))) {
                return true;
            }
        }
        return false;
    }
    if (inRange(iThisStatus, 2017, 2031)) {
        // Just the lowest set bit is asked about. 2022 has low bits 0110, so bit 6 + 1 = 7 is
        // checked.
        return stm_IsPopupWarningStatus(static_cast<int16_t>(6 + lowestOfFour(iThisStatus)));
    }
    if (inRange(iThisStatus, 2049, 2063)) {
        // The same rule with base 10: 2052 is 0x804, the lowest set bit is 2 and bit 12 is
        // checked.
        return stm_IsPopupWarningStatus(static_cast<int16_t>(10 + lowestOfFour(iThisStatus)));
    }
    if (iThisStatus == 2010) {
        return stm_IsPopupWarningStatus(0);
    }
    return false;
}

// Records today's date for the bits of the current status, which stm_IsPopupWarningStatus compares
// with today. Call it after stm_IsPopupStatusCodeForSTM, because dates written earlier can make
// that check find nothing due.
void STM_CheckStatus::stm_writePopupDateToPlist()
{
    if (iPlistClass == nullptr) {
        return;
    }
    const DateTimeRec now = dateOf(today());
    const auto date = [&](int32_t i) { iPlistClass->stm_setSetupListData_popupTime(&now, i); };
    if (iThisStatus == 2571) {
        for (int32_t i = 0; i < bitCount(); ++i) {
            if (cBitSet(i)) {
                date(i);
            }
        }
    } else if (inRange(iThisStatus, 2017, 2031)) {
        date(6 + lowestOfFour(iThisStatus));
    } else if (inRange(iThisStatus, 2049, 2063)) {
        // Unlike the range above, each set bit gets a date: 2053 has low bits 0101, so bits 10 and
        // 12 are recorded.
        for (int32_t b = 0; b < 4; ++b) {
            if ((iThisStatus >> b) & 1) {
                date(10 + b);
            }
        }
    } else if (inRange(iThisStatus, 2010, 2012)) {
        date(iThisStatus - 2010);
    } else if (iThisStatus == 2562 || iThisStatus == 2563) {
        // Gives bit 3 for 2562 and bit 4 for 2563.
        date(iThisStatus - 2559);
    } else if (iThisStatus == 2566) {
        date(6);
    }
}

// The loop index is a row of the setup list and not the bit itself; a row applies when its limit
// value equals the bit. A row without a date record counts as not shown today, so the popup is
// due.
bool STM_CheckStatus::stm_IsPopupWarningStatus(int16_t bit)
{
    const std::tm now = today();
    for (int32_t i = 0; i < bitCount(); ++i) {
        if (iPlistClass->stm_SetupListData_warningBitsLimit(i) == bit &&
            !stm_IsOneDay(now, iPlistClass->stm_SetupListData_popupTime(i))) {
            return true;
        }
    }
    return false;
}

// Compares the calendar day and ignores the time, so a popup shown shortly before midnight may
// appear again shortly after it.
bool STM_CheckStatus::stm_IsOneDay(const std::tm& date, const DateTimeRec* record)
{
    return record != nullptr && date.tm_year + 1900 == record->year && date.tm_mon + 1 == record->month &&
           date.tm_mday == record->day;
}

// Decides whether to offer ordering supplies. Errors are offered again when the status or its
// error bits change, warnings by the dates in the setup list.
bool STM_CheckStatus::stm_IsPopupOrderOnlineWindow()
{
    if (iPlistClass == nullptr || iPlistClass->stm_OrderOnline_IsDisplay() == 0 || iStmComErr || iStmNoStatus) {
        return false;
    }
    bool result = false;
    if (popupClass() == kPrefError) {
        const auto bits = static_cast<int32_t>(currentPrintStatusBits());
        if (iThisStatus != iOrderOnline_lastDisplayedStatus || bits != iOrderOnline_lastDisplayedErrorBits) {
            for (int16_t i = 0; i < bitCount(); ++i) {
                // iSBits is indexed without a range test, so bitCount() has to stay within its
                // size.
                if (iSBits[static_cast<size_t>(i)] != 0 && errorOrderItem(i, iThisStatus)) {
                    // Remembered just when an orderable item was found; a status without one
                    // leaves the last shown state as it was.
                    iOrderOnline_lastDisplayedStatus = iThisStatus;
                    iOrderOnline_lastDisplayedErrorBits = bits;
                    result = true;
                    break;
                }
            }
        }
    }
    for (int16_t i = 0; i < bitCount(); ++i) {
        if (cBitSet(i) && warningOrderItem(i)) {
            if (stm_IsPopupOrderOnlineWarningStatus(i)) {
                result = true;
            }
            // The first set bit with an orderable item settles the warning part, even when it was
            // already offered and later bits were not.
            break;
        }
    }
    // Must follow the checks, since it dates each set warning bit. It also runs when no window is
    // due.
    stm_writeOrderOnlinePopupDateToPlist();
    return result;
}

bool STM_CheckStatus::stm_IsPopupOrderOnlineWarningStatus(int16_t bit)
{
    const bool perAppearance = iPlistClass->stm_OrderOnline_PopupAtOneParts() != 0;
    const std::tm now = today();
    for (int32_t i = 0; i < bitCount(); ++i) {
        if (iPlistClass->stm_SetupListData_OrderOnlineWarningBitsLimit(i) != bit) {
            continue;
        }
        const DateTimeRec* d = iPlistClass->stm_SetupListData_OrderOnlinePopupTime(i);
        if (d == nullptr) {
            continue;
        }
        // With the per-part setting a non-zero date means the part was already offered, on
        // whatever day; otherwise the offer is repeated once the day changes. Rows without a
        // record were passed over above, in contrast to stm_IsPopupWarningStatus.
        const bool offered = perAppearance ? (d->year != 0 || d->month != 0 || d->day != 0) : stm_IsOneDay(now, d);
        if (!offered) {
            return true;
        }
    }
    return false;
}

void STM_CheckStatus::stm_writeOrderOnlinePopupDateToPlist()
{
    const DateTimeRec now = dateOf(today());
    for (int32_t i = 0; i < bitCount(); ++i) {
        if (cBitSet(i)) {
            iPlistClass->stm_setSetupListData_OrderOnlinePopupTime(&now, i);
        }
    }
}

bool STM_CheckStatus::stm_IsPopupTonerCollectGuidance() const
{
    return iThisStatus == 4236 && std::ranges::any_of(iNeedGuidance, [](bool b) { return b; });
}

// -------------------------------------------------- pictures, icons ----

std::optional<std::string> STM_CheckStatus::stm_PrinterImgFileName(int32_t pictNo) const
{
    const std::string number = std::to_string(pictNo);
    const std::array<std::string_view, 3> args{"PICT_", number, ".tif"};
    const std::string name = platform::locale::formatString("%@%@%@", args);
    // The model's own picture wins over the application's picture of the same name.
    for (const STM_Bundle* bundle : {iDependFileBundle, iApplicationBundle}) {
        if (bundle != nullptr) {
            if (std::optional<std::string> path = bundle->pathForResource(name)) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::string STM_CheckStatus::stm_PrinterImg(int16_t index) const
{
    // Also keeps the modulus below from dividing by zero.
    if (iAlertIDCount < 1) {
        return {};
    }
    // The index wraps in both directions: with three alerts, 4 shows entry 1 and -1 shows entry 2.
    const auto entry = static_cast<size_t>(nonNegativeMod(index, iAlertIDCount));
    return stm_PrinterImgFileName(iAlertID[entry]).value_or(std::string());
}

std::string STM_CheckStatus::stm_OptionImg(int16_t pictNo) const
{
    return stm_PrinterImgFileName(pictNo).value_or(std::string());
}

// Sums up the cassette equipment as one number and looks up the picture for it. If source 3 is the
// highest one present with an option code and source 2 has a large cassette, the id is 16 + 8 =
// 24. Slots of out that receive no picture keep their old contents.
void STM_CheckStatus::stm_CurrentOptionID(std::span<int16_t> out) const
{
    const auto present = [this](int16_t source) { return iZRKStatusClass->stm_amountOfCassette(source) >= 0; };
    const auto code = [this](int16_t option) { return iSTMTableClass->stm_OptionResourceCode(option) != 0; };
    int32_t id = 0;
    // Each row is source, option and value, with the highest source first. The loop stops at the
    // first match, so one of these values at most enters the sum.
    constexpr std::array<std::array<int16_t, 3>, 5> kSources{
        {{5, 10, 256}, {4, 2, 64}, {3, 1, 16}, {2, 0, 4}, {1, 5, 1}}};
    for (const auto& [source, option, value] : kSources) {
        if (present(source) && code(option)) {
            id += value;
            break;
        }
    }
    // Here each large cassette adds its value. The values fall between those above, so the two
    // parts of the sum do not overlap.
    constexpr std::array<std::array<int16_t, 2>, 5> kLarge{{{5, 512}, {4, 128}, {3, 32}, {2, 8}, {1, 2}}};
    for (const auto& [source, value] : kLarge) {
        if (stm_CheckIsCstBigCapacity(iZRKStatusClass->stm_amountOfCassette(source))) {
            id += value;
        }
    }
    writeOptionPictures(out, id, code);
}

size_t STM_CheckStatus::writeOptionPictures(std::span<int16_t> out, int32_t id,
                                            const std::function<bool(int16_t)>& resource) const
{
    size_t next = 0;
    const auto write = [&](int16_t pictNo) {
        // Pictures beyond the end of out or beyond kOptionPictures are dropped, and the returned
        // count covers those written.
        if (next < out.size() && next < kOptionPictures) {
            out[next++] = pictNo;
        }
    };
    // The id must match exactly; a combination missing from the table adds no cassette picture,
    // while the units below are still tested.
    for (const _iCstRscNumTable& entry : iCasetRscNumbers) {
        if (entry.optionID == id) {
            write(entry.pictNo);
            break;
        }
    }
    if (iZRKStatusClass->stm_HostADFUnit() && resource(3)) {
        write(2017);
    }
    if (iZRKStatusClass->stm_DuplexUnit() && resource(4)) {
        write(2018);
    }
    if (iZRKStatusClass->stm_amountOfCassette(6) >= 0 && resource(8)) {
        write(2022);
    }
    return next;
}

// What counts as large depends on the printer. For printers not named here the answer is no, so
// their option id has no large-cassette part.
bool STM_CheckStatus::stm_CheckIsCstBigCapacity(int16_t capacity) const
{
    if (iPrinterID == 67) {
        return capacity == 200;
    }
    if (iPrinterID == 69 || iPrinterID == 71) {
        return capacity == 55;
    }
    return false;
}

std::string STM_CheckStatus::stm_PrinterIconFileName(int32_t iconCode)
{
    constexpr std::array<std::string_view, 10> kIcons{"1ready", "2cover", "3com", "",        "5toner",
                                                      "6load",  "7eject", "8jam", "9staple", "10error"};
    // The code minus 2101 is the index, so 2108 gives "8jam". The range test comes first and keeps
    // the index inside the array.
    if (inRange(iconCode, 2101, 2110) && !kIcons[static_cast<size_t>(iconCode - 2101)].empty()) {
        return std::string(kIcons[static_cast<size_t>(iconCode - 2101)]);
    }
    return std::string(kIconNone);
}

std::string STM_CheckStatus::stm_CassetteImgFileName(int16_t source)
{
    if (source == 0) {
        return "Tray";
    }
    if (inRange(source, 1, 5)) {
        return "cst" + std::to_string(source);
    }
    // Source 6 has no cassette picture and ends at "icon_none"; writeOptionPictures handles it as
    // an option.
    if (source == 7) {
        return "MPcst";
    }
    return std::string(kIconNone);
}

std::string STM_CheckStatus::stm_TonerImgFileName(int16_t toner) const
{
    constexpr std::array<std::string_view, 4> kToners{"TonerK", "TonerC", "TonerM", "TonerY"};
    if (!inRange(toner, 0, 3)) {
        return std::string(kIconNone);
    }
    // With colour model 3 all four toner positions show the black picture.
    if (toner > 0 && iZRKStatusClass->stm_ColorModel() == 3) {
        return "TonerK";
    }
    return std::string(kToners[static_cast<size_t>(toner)]);
}

std::string STM_CheckStatus::stm_LifeImgFileName(int16_t unit) const
{
    constexpr std::array<std::string_view, 4> kUnits{"Photo", "PhotoC", "PhotoM", "PhotoY"};
    if (!inRange(unit, 0, 3)) {
        return std::string(kIconNone);
    }
    if (unit == 0 && iTabrixClass->stm_MultiPhotoconductorSupport()) {
        return "PhotoK";
    }
    return std::string(kUnits[static_cast<size_t>(unit)]);
}

std::string STM_CheckStatus::stm_StatusIcon(int16_t phase) const
{
    // The two icon codes alternate with the phase, which makes the icon blink when they differ.
    return stm_PrinterIconFileName(iIconID[static_cast<size_t>(nonNegativeMod(phase, 2))]);
}

std::string STM_CheckStatus::stm_CassetIcon(int16_t source, int16_t phase) const
{
    // On odd phases a nearly empty cassette is hidden, so it blinks as the phase advances. The
    // test for source >= 0 stands before the cast, because -1 would turn into 65535.
    if ((phase & 1) != 0 && iTabrixClass->stm_PaperfewRedZoneList(static_cast<int16_t>(source + 1)) != 0 &&
        source >= 0 && iZRKStatusClass->stm_RestOfTray(static_cast<uint16_t>(source)) < 20) {
        return std::string(kIconNone);
    }
    return stm_CassetteImgFileName(source);
}

std::string STM_CheckStatus::stm_TonerIcon(int16_t toner, int16_t phase) const
{
    // The range test protects the flag array; a toner outside 0 to 3 goes on to
    // stm_TonerImgFileName and gets "icon_none" there.
    if ((phase & 1) != 0 && inRange(toner, 0, 3) && iIsTonerFew[static_cast<size_t>(toner)]) {
        return std::string(kIconNone);
    }
    return stm_TonerImgFileName(toner);
}

std::string STM_CheckStatus::stm_LifeIcon(int16_t unit, int16_t phase) const
{
    if ((phase & 1) != 0 && inRange(unit, 0, 3) && iIsLifeFew[static_cast<size_t>(unit)]) {
        return std::string(kIconNone);
    }
    return stm_LifeImgFileName(unit);
}

std::string STM_CheckStatus::stm_WasteIcon(int16_t phase) const
{
    return (phase & 1) != 0 && iIsWasteFew ? std::string(kIconNone) : std::string("Waste");
}

// Picks the blink flag and picture for a part type, and returns nothing for an unknown type. Types
// 1 and 14 share a picture but blink by separate flags.
std::optional<std::string> STM_CheckStatus::stm_RepPartsIcon(int16_t phase, int16_t partType) const
{
    bool flag = false;
    std::string_view name;
    if (partType == 1 || partType == 14) {
        flag = partType == 1 ? iIsTransferUnitStatus : iIs2ndTransferUnitStatus;
        name = "transfer";
    } else if (partType == 2) {
        flag = iIsFuserUnitStatus;
        name = "fuser";
    } else if (partType == 3) {
        flag = iIsMaintenanceStatus;
        name = "maintenance";
    } else if (partType == 4) {
        flag = iIsADFMaintenanceStatus;
        name = "ADFmaintenance";
    } else if (partType == 5) {
        flag = iIsMPRollerStatus;
        name = "paperRoller";
    } else if (inRange(partType, 6, 9)) {
        // Types 6 to 9 use flags 0 to 3, and type 50 below uses the fifth flag.
        flag = iIsCRollerStatus[static_cast<size_t>(partType - 6)];
        name = "paperRoller";
    } else if (partType == 50) {
        flag = iIsCRollerStatus[4];
        name = "paperRoller";
    } else {
        return std::nullopt;
    }
    // Tested before the serviceman picture, so parts that a serviceman replaces blink as well.
    if ((phase & 1) != 0 && flag) {
        return std::string(kIconNone);
    }
    if (stm_IsReplacementPartsChengeByServiceman(partType) != 0) {
        return "ServicemanReplacements";
    }
    return std::string(name);
}

// ---------------------------------------------------- sound, getters ----

std::optional<std::string> STM_CheckStatus::soundName() const
{
    // A negative code means that no sound belongs to the status. Others become at least two
    // digits, so 3 gives "03".
    if (iSoundCode < 0) {
        return std::nullopt;
    }
    char name[8];
    std::snprintf(name, sizeof name, "%02d", static_cast<int>(iSoundCode));
    return std::string(name);
}

void STM_CheckStatus::stm_PlaySound() const
{
    // Does nothing without a sound name or when no player has been set.
    if (const std::optional<std::string> name = soundName(); name && iSoundPlayer) {
        iSoundPlayer(*name);
    }
}

bool STM_CheckStatus::stm_IsLifeFew(int32_t index) const
{
    // An index outside 0 to 3 answers false and does not reach the array.
    return inRange(index, 0, 3) && iIsLifeFew[static_cast<size_t>(index)];
}

void STM_CheckStatus::stm_TonerErrCode(std::span<int16_t> out) const
{
    iSTMTableClass->stm_TonerErrCode(out);
}

int16_t STM_CheckStatus::stm_ReplacementPartsPageCount() const
{
    return iSTMTableClass->stm_ReplacementPartsPageCount();
}

int16_t STM_CheckStatus::stm_ReplacementPartsCode(int16_t index) const
{
    return iSTMTableClass->stm_ReplacementPartsCode(index);
}

int16_t STM_CheckStatus::stm_IsReplacementPartsChengeByServiceman(int16_t part) const
{
    return iSTMTableClass->stm_IsReplacementPartsChengeByServiceman(part);
}

}  // namespace statora
