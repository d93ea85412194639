// ST_CheckStatus: the bit arrays of a status record, the status looked up,
// and the one-line text from the model's strings.

#include "st_check_status.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "language_bundle.h"
#include "platform/base/utf8_text.h"
#include "st_tabrix.h"
#include "st_utility.h"
#include "st_zrk_status.h"
#include "statlet_results.h"

namespace statlet {

namespace {

// Turns one status record into two bit arrays, a status code to look up and, on request, one line
// of text. stm_setInformation has to run first, because stm_CheckStatus and stm_OutlineStatus do
// nothing while a holder or the table object is missing. stm_CheckStatus leaves the string code
// and the order bits in the table object, and stm_OutlineStatus builds its text from them. The
// text also reads the status code from the record holder again, so the holder should keep the same
// record between the two calls.
constexpr int32_t kCommunicationError = -1;
constexpr int32_t kUnknownStatus = -20;  // 0xFFEC
constexpr int32_t kRepeatLastStatus = -2;
constexpr int16_t kNoBit = -1;  // 0xFFFF in the order list

// The texts of a communication error and of an unknown status.
constexpr int32_t kCommunicationErrorText = 7000;
constexpr int32_t kUnknownStatusText = 1999;
// The text after the code of a service call.
constexpr int32_t kServiceCallCodeText = 9031;

constexpr int32_t kServiceCall = 6000;
constexpr int32_t kServiceCallWithCode = 6001;
constexpr int32_t kServiceCallLast = 6999;

// Option print mode 2 leaves warning bits 7 to 9 unused.
constexpr int16_t kModeWithoutBits7To9 = 2;

// A status whose print-status bits 6 to 8 all mean bit 6.
constexpr int32_t kStatusFoldingBits6To8 = 4234;

// Texts of the strings files.
constexpr std::string_view kMissing = " ";
constexpr std::string_view kMissingBitText = "none";
// Unlike "none", which the code supplies for an absent key, this value comes from the strings
// themselves; both make the search go on to the next bit.
constexpr std::string_view kBitWithoutText = "none2";
// A text that is exactly this is replaced by the text of a set bit.
constexpr std::string_view kTextFromWarningBits = "^0";
constexpr std::string_view kShownStart = "<<U>>";
constexpr std::string_view kShownEnd = "<</U>>";

struct StatusRange {
    int32_t first;
    int32_t last;
    bool holds(int32_t code) const { return code >= first && code <= last; }
};

// Statuses whose low bits carry print-status bits 0 to 3; every status of a
// range is looked up as its first.
constexpr StatusRange kCodedStatuses[] = {{4241, 4255}, {4273, 4287}};
// 2017 to 2031 folds for the lookup only: it is not among the coded ranges, so its print-status
// bits stay those of the record.
constexpr StatusRange kFoldedStatuses[] = {{4241, 4255}, {4273, 4287}, {2017, 2031}};

// Both ends of a range belong to it: 4250 gives 4241, and 4256 stays 4256.
int32_t foldedStatus(int32_t status)
{
    for (const StatusRange& range : kFoldedStatuses) {
        if (range.holds(status)) {
            return range.first;
        }
    }
    return status;
}

// Bytes most significant first, two lower-case digits each, a space after
// every fourth byte but the last.
void appendHexBytes(std::string& out, uint64_t value, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k) {
        char digits[3];
        // The mask keeps the number to two digits, which with the terminator just fill the buffer.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(value >> (8 * k) & 0xFF));
        out += digits;
        // With 8 bytes the one space follows the byte at k = 4; with 2 or 4 bytes there is none.
        if (k > 0 && (bytes - k) % 4 == 0) {
            out += ' ';
        }
    }
}

}  // namespace

int32_t ST_CheckStatus::stm_setInformation(int32_t ioType, const ST_Tabrix* tabrix, const ST_ZRKStatus* zrkStatus,
                                           const LanguageBundle* bundle, const char* name)
{
    iPIOXType = ioType;
    iTabrixClass = tabrix;
    iZRKStatusClass = zrkStatus;
    iDependFileBundle = bundle;
    // A string_view must not be built from a null pointer, so a null name becomes the empty one.
    const std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    const size_t length = platform::base::utf8CutLength(text, sizeof iPrinterName - 1);
    std::copy_n(text.data(), length, iPrinterName);
    iPrinterName[length] = '\0';
    // The holders are stored by now, which the table load needs: it reads the model through
    // iTabrixClass.
    stm_InitBitTable();
    return stm_DepndTable();
}

void ST_CheckStatus::stm_InitBitTable()
{
    iCBits.fill(0);
    iSBits.fill(0);
}

int32_t ST_CheckStatus::stm_DepndTable()
{
    iSTMTableClass = std::make_unique<ST_Table>();
    // The table object stays in place even when the load fails. Evaluations then still run, and
    // their lookups end in the unknown status.
    return iSTMTableClass->stm_TableInit(iTabrixClass, iZRKStatusClass) == 0 ? 0 : kNoStatusTables;
}

void ST_CheckStatus::stm_CheckStatus(int32_t communicationError, int32_t)
{
    if (iSTMTableClass == nullptr || iZRKStatusClass == nullptr || iTabrixClass == nullptr) {
        return;
    }
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    iStmComErr = communicationError != 0 || status == kCommunicationError;
    iIsPrinting = iZRKStatusClass->stm_OtherIfRunning() != 0 ? 1 : 0;
    // The bits have to be filled before stm_setThisStatus, which tests them against the bit record
    // of the status code.
    stm_setBitTables();
    if (iStmComErr) {
        iThisStatus = kCommunicationError;
    } else {
        stm_setThisStatus(static_cast<int16_t>(iPIOXType), iPrinterName, 0);
    }
    // Folding applies to the lookup alone; iThisStatus keeps the unfolded code for thisStatus()
    // and for the next repeat.
    iSTMTableClass->stm_TableInfo(foldedStatus(iThisStatus), iCBits, iSBits, false, 0, false);
    iStmNoStatus = !iStmComErr && iSTMTableClass->stm_StatusStringCode() == kUnknownStatus;
    // Stored last, so that stm_setThisStatus could still read the status of the evaluation before
    // this one.
    iLastStatus = iThisStatus;
}

size_t ST_CheckStatus::printStatusWidth() const
{
    return static_cast<size_t>(ST_Utility::stm_getBitCount(iZRKStatusClass->stm_GetFlagForBitCount_ofPrintStatus()));
}

void ST_CheckStatus::stm_setBitTables()
{
    stm_InitBitTable();
    const auto n = static_cast<size_t>(iSTMTableClass->bitCount());
    const ST_ZRKStatus& record = *iZRKStatusClass;
    // The model's width is 16, 24 or 40. Up to 24 the bits come from two separate words, above
    // that from one 64-bit set.
    if (n <= 24) {
        const uint16_t warnings = record.stm_ConsumptionWarningStatus();
        const uint16_t warnings2 = record.stm_ConsumptionWarningStatus2();
        const bool bits20 = iTabrixClass->stm_IsConsumptionWarning20bit();
        for (size_t i = 0; i < n; ++i) {
            if (i < 16) {
                iCBits[i] = static_cast<int16_t>(warnings >> i & 1);
            } else if (bits20) {
                // The second word goes on where the first ends: bit 20 of the array is bit 4 of
                // warnings2.
                iCBits[i] = static_cast<int16_t>(warnings2 >> (i - 16) & 1);
            }
        }
    } else {
        const uint64_t warnings = record.stm_ConsumptionWarningStatus3();
        for (size_t i = 0; i < n && i < kBitArraySize; ++i) {
            iCBits[i] = static_cast<int16_t>(warnings >> i & 1);
        }
    }
    if (record.stm_ColorModel() == kModeWithoutBits7To9) {
        iCBits[7] = iCBits[8] = iCBits[9] = 0;
    }

    const size_t p = printStatusWidth();
    // The width chooses the source as well as the loop's end, so the loop never shifts past the
    // bits that were read.
    const uint32_t printStatus = p == 32 ? record.stm_PrintStatusBit() : record.stm_PrintStatus();
    for (size_t i = 0; i < p; ++i) {
        iSBits[i] = static_cast<int16_t>(printStatus >> i & 1);
    }

    const int32_t status = record.stm_StatusCode();
    // Bits 7 and 8 set with bit 6 clear end up as bit 6 alone.
    if (status == kStatusFoldingBits6To8 && (iSBits[6] != 0 || iSBits[7] != 0 || iSBits[8] != 0)) {
        iSBits[6] = 1;
        iSBits[7] = iSBits[8] = 0;
    }
    if (iTabrixClass->stm_VPWJudgebyStatusCode() == 1 &&
        std::any_of(std::begin(kCodedStatuses), std::end(kCodedStatuses),
                    [&](const StatusRange& range) { return range.holds(status); })) {
        for (size_t i = 0; i < 4; ++i) {
            // The code's low four bits replace those from the record: 4250 is 4240 + 10, so bits 1
            // and 3 are set and bits 0 and 2 cleared.
            iSBits[i] = static_cast<int16_t>(status >> i & 1);
        }
    }
}

// The steps build on each other: the record's own code is tested against its bits, then a repeat
// code is replaced by the last status, and only then are code ranges reduced to one code each.
void ST_CheckStatus::stm_setThisStatus(int16_t, const char*, int32_t)
{
    iThisStatus = iZRKStatusClass->stm_StatusCode();
    if (iSTMTableClass->stm_IsUnknownErrByStsCodeAndMultiBit(iThisStatus, iCBits, iSBits)) {
        iThisStatus = kUnknownStatus;
        iStmNoStatus = true;
    }
    if (iThisStatus == kRepeatLastStatus) {
        iThisStatus = iLastStatus;
    }
    // Compared as an unsigned 16-bit number, so that a code held as -25535 is met as 40001. The
    // unknown status becomes 65516 and falls in none of the ranges below.
    const auto v = static_cast<uint16_t>(iThisStatus);
    if (v >= kServiceCall && v <= kServiceCallLast) {
        // 6123 becomes 6001 on a model that shows the code, otherwise 6000; 6000 itself has no
        // code to show and stays.
        iThisStatus =
            iTabrixClass->stm_IsShowServiceCallErrCode() && v != kServiceCall ? kServiceCallWithCode : kServiceCall;
    } else if (v >= 4116 && v <= 4199) {
        iThisStatus = 4116;
    } else if (v >= 40001 && v <= 40999) {
        // 40001 and 40002 keep a status of their own; 40003 to 40999 share 4999.
        iThisStatus = v == 40001 ? 20001 : v == 40002 ? 20002 : 4999;
    }
}

std::string ST_CheckStatus::localized(const std::string& key, std::string_view missing) const
{
    // Without a bundle each key counts as missing, and the caller's own marker comes back for it
    // to test.
    return iDependFileBundle != nullptr ? iDependFileBundle->localizedString(key, missing) : std::string(missing);
}

std::string ST_CheckStatus::stm_OutlineStatus()
{
    if (iSTMTableClass == nullptr || iZRKStatusClass == nullptr || iTabrixClass == nullptr) {
        return {};
    }
    const int32_t status = iZRKStatusClass->stm_StatusCode();
    const int16_t code = iSTMTableClass->stm_StatusStringCode();
    int32_t n = code;
    if (code == kCommunicationError) {
        n = kCommunicationErrorText;
    } else if (code == kUnknownStatus) {
        n = kUnknownStatusText;
        iStmNoStatus = true;
    } else if (code < 0) {
        // Other negative string codes are not text numbers. The text is then found by the record's
        // own status, and the negative code serves later in the keys of the bit texts.
        n = status;
    }
    std::string key = "STR_" + std::to_string(n);
    std::string text = localized(key, kMissing);
    if (text == kMissing) {
        iStmNoStatus = true;
    } else if (text == kTextFromWarningBits) {
        text = stm_OutlineStatusWarningBitsStr();
    }
    // Tests the reduced status, so 6000 gets no code appended.
    if (iTabrixClass->stm_IsShowServiceCallErrCode() && iThisStatus == kServiceCallWithCode) {
        key = "TEXT_" + std::to_string(kServiceCallCodeText);
        text += localized(key, kMissing);
        // The code without its first digit: 6123 shows as 123.
        text += std::to_string(status).substr(1);
    }
    // The flag may come from the lookup or have been set above for an unknown string code or a
    // missing text, so this has to follow both tests.
    if (iStmNoStatus && iTabrixClass->stm_IsDisplayUnknownStatus()) {
        text += '\n';
        text += stm_getStatusDataStr();
    }
    return text == key ? std::string() : text;
}

std::string ST_CheckStatus::stm_OutlineStatusWarningBitsStr() const
{
    const auto n = static_cast<size_t>(iSTMTableClass->bitCount());
    // Filled with the end mark beforehand, so the loop below stops correctly even if fewer entries
    // are copied.
    std::vector<int16_t> order(n, kNoBit);
    iSTMTableClass->stm_BitStatusTableForOrderBits(order);
    const int16_t code = iSTMTableClass->stm_StatusStringCode();
    const std::string status = std::to_string(iZRKStatusClass->stm_StatusCode());
    for (const int16_t bit : order) {
        // Set bits stand at the front of the list, so the first unused entry ends it.
        if (bit == kNoBit) {
            break;
        }
        // Keys count bits from 1: bit 4 of status 4100 is looked up as "STRN_4100_5". The value
        // found is not the text but the last part of the second key.
        const std::string value = localized("STRN_" + status + "_" + std::to_string(bit + 1), kMissingBitText);
        if (value == kBitWithoutText || value == kMissingBitText || code >= 0) {
            continue;
        }
        // With string code -5 and value "12" the key is "STRN_-5_12". A string code of 0 or more
        // never gets here.
        const std::string text = localized("STRN_" + std::to_string(code) + "_" + value, kMissing);
        const size_t start = text.find(kShownStart);
        if (start == std::string::npos) {
            continue;
        }
        const size_t from = start + kShownStart.size();
        // A text without its end marker is shown to its end.
        const size_t end = text.find(kShownEnd, from);
        // Only the part between the markers is shown: "a<<U>>Door<</U>>b" gives "Door".
        return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    return {};
}

// Status 4100 with warnings 0x0012 and 16-bit print status 0x0001 gives "4100-0012-0001".
std::string ST_CheckStatus::stm_getStatusDataStr() const
{
    const ST_ZRKStatus& record = *iZRKStatusClass;
    std::string out = std::to_string(record.stm_StatusCode());
    out += '-';
    if (iTabrixClass->stm_IsWarning40bit()) {
        appendHexBytes(out, record.stm_ConsumptionWarningStatus3(), 8);
    } else {
        appendHexBytes(out, record.stm_ConsumptionWarningStatus(), 2);
    }
    out += '-';
    if (printStatusWidth() == 32) {
        appendHexBytes(out, record.stm_PrintStatusBit(), 4);
    } else {
        appendHexBytes(out, record.stm_PrintStatus(), 2);
    }
    return out;
}

}  // namespace statlet
