// STM_ZRKStatus: the poll, bounded on the platform clock, and the record's
// accessors.

#include "monitor/status/stm_zrk_status.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cmdaccess/entrances.h"
#include "common/status_files.h"
#include "common/text_strings.h"
#include "common/versions.h"
#include "monitor/app/stm_cups_access.h"
#include "monitor/status/results.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/base/utf8_text.h"
#include "platform/core/clock.h"
#include "platform/core/system_log.h"

namespace statora {

namespace {

// Every wait of one poll ends this long after its start.
constexpr uint64_t kPollMillis = 5000;
// A file that is missing or still blank is looked at again after this.
constexpr uint64_t kRereadMillis = 100;
// With this type withoutStatusFile stores a kNoStatus record and returns without asking for a
// status.
constexpr uint32_t kDummyIOType = 1000;
// Only on this connection does stm_SetDataV4 repeat a request because of a job in the spooler.
constexpr uint32_t kUSB = 1;
// The status service's answer when a relay took the printer over meanwhile.
constexpr int32_t kRelayTookOver = -10;
// From this record version on, the transfer unit has a field of its own; see
// stm_restOfTransferUnit.
constexpr int16_t kExtendedVersion = 145;
// From this record version on, the stm_restOfDevUnit accessors read the maintenance fields.
constexpr int16_t kDevUnitVersion = 161;

// The record's fields of each paper source: 0 and 7 the MP tray, 1 to 5 the
// cassettes, 6 the optional MP tray.
struct TrayFields {
    // Pointers to members rather than values, so one constant table serves whatever record
    // iZRKStatus currently holds.
    int16_t _ZRKStatus::*rest;
    int16_t _ZRKStatus::*sizeCode;
    int16_t _ZRKStatus::*typeCode;
    int16_t _ZRKStatus::*amount;
};
constexpr TrayFields kMPTray{&_ZRKStatus::restOfTray, &_ZRKStatus::sizeCodeOfTray, &_ZRKStatus::typeOfTray,
                             &_ZRKStatus::amountOfTray};
// A row's position is the index the tray accessors take, so rows must not be reordered: index 2
// reads the cassette 2 fields, while 0 and 7 give the same answers.
constexpr std::array<TrayFields, 8> kTrays{{
    kMPTray,
    {&_ZRKStatus::restOfCassette1, &_ZRKStatus::sizeCodeOfCassette1, &_ZRKStatus::typeOfCassette1,
     &_ZRKStatus::amountOfCassette1},
    {&_ZRKStatus::restOfCassette2, &_ZRKStatus::sizeCodeOfCassette2, &_ZRKStatus::typeOfCassette2,
     &_ZRKStatus::amountOfCassette2},
    {&_ZRKStatus::restOfCassette3, &_ZRKStatus::sizeCodeOfCassette3, &_ZRKStatus::typeOfCassette3,
     &_ZRKStatus::amountOfCassette3},
    {&_ZRKStatus::restOfCassette4, &_ZRKStatus::sizeCodeOfCassette4, &_ZRKStatus::typeOfCassette4,
     &_ZRKStatus::amountOfCassette4},
    {&_ZRKStatus::restOfCassette5, &_ZRKStatus::sizeCodeOfCassette5, &_ZRKStatus::typeOfCassette5,
     &_ZRKStatus::amountOfCassette5},
    {&_ZRKStatus::restOfOotMPTray, &_ZRKStatus::sizeCodeOfOptMPTray, &_ZRKStatus::typeOfOptMPTray,
     &_ZRKStatus::amountOfOotMPTray},
    kMPTray,
}};

// Black, cyan, magenta, yellow.
struct ColourFields {
    int16_t _ZRKStatus::*toner;
    int16_t _ZRKStatus::*exposureUnit;
};
// The accessors index this table directly, so the order of the rows is part of their contract.
constexpr std::array<ColourFields, 4> kColours{{
    {&_ZRKStatus::restOfToner, &_ZRKStatus::lifeOfExposureUnit},
    {&_ZRKStatus::restOfCToner, &_ZRKStatus::lifeOfExposureCUnit},
    {&_ZRKStatus::restOfMToner, &_ZRKStatus::lifeOfExposureMUnit},
    {&_ZRKStatus::restOfYToner, &_ZRKStatus::lifeOfExposureYUnit},
}};

// The subtraction is unsigned: start must be an earlier reading of the same clock, since a later
// one would wrap to a huge value and end the poll at once.
uint64_t elapsedSince(uint64_t start)
{
    return platform::core::clock().nowMillis() - start;
}

// What a relay leaves in the file when its job starts before the printer
// answered.
bool isBlankJobMarker(const _ZRKStatus& r)
{
    // All three tests are needed: a relay that has already stored a version or a status code has
    // left a real record.
    return r.isPMRunning == 1 && r.version == 0 && r.statusCode == 0;
}

// Six positions exist, 0 to 5, and any other index gives 0. For a field of 5 the answers at 0, 1
// and 2 are 1, 0 and 1. The unsigned cast keeps a negative field from shifting in sign bits.
int16_t bit(int16_t field, int16_t i)
{
    return i >= 0 && i <= 5 ? static_cast<int16_t>((static_cast<uint16_t>(field) >> i) & 1) : 0;
}

}  // namespace

// Keeps the tabrix pointer without taking ownership, so the model object must outlive the polls.
// It may be null, in which case stm_SetDataV4 returns kNoStatus. A null queue gives an empty name.
void STM_ZRKStatus::stm_setInformation(const char* queue, int32_t ioType, STM_Tabrix* tabrix)
{
    iTabrixClass = tabrix;
    iPIOXType = static_cast<uint32_t>(ioType);
    const std::string_view name = queue != nullptr ? std::string_view(queue) : std::string_view();
    // The limit leaves one byte for the terminator written below. A longer queue name is
    // shortened, and the short form is what later file lookups and job comparisons use.
    const size_t length = platform::base::utf8CutLength(name, sizeof iPrinterName - 1);
    std::copy_n(name.data(), length, iPrinterName);
    iPrinterName[length] = '\0';
}

// Answers 0 without a model and narrows the ID to the width of the record's printerID field.
int16_t STM_ZRKStatus::modelPrinterID() const
{
    return iTabrixClass != nullptr ? static_cast<int16_t>(iTabrixClass->stm_PrinterID()) : 0;
}

// Looks under the queue name first and, if that fails, under the model name, whatever the mode.
// The result is that of the last attempt made.
int32_t STM_ZRKStatus::stm_readZRKStatusFromDF2(_ZRKStatus* record)
{
    const auto ioType = static_cast<int16_t>(iPIOXType);
    int32_t result = readZRKStatusFromDF(record, iPrinterName, ioType);
    if (result != 0 && iTabrixClass != nullptr) {
        unsigned char model[256];
        // The model name is length-prefixed while the reader takes a C string, so a local copy is
        // converted in place. 256 bytes hold the length byte and the longest possible text of 255.
        pStrCopy(model, iTabrixClass->stm_PrinterName());
        strPascalToC(model);
        result = readZRKStatusFromDF(record, reinterpret_cast<const char*>(model), ioType);
    }
    return result;
}

// Reads straight into iZRKStatus, unlike stm_readZRKStatusFromDF2, and falls back on the model
// name only when isParvoMode says so for this queue.
int32_t STM_ZRKStatus::stm_readZRKStatusFromDF()
{
    const auto ioType = static_cast<int16_t>(iPIOXType);
    int32_t result = readZRKStatusFromDF(&iZRKStatus, iPrinterName, ioType);
    if (result != 0 && iTabrixClass != nullptr && isParvoMode(iPrinterName) != 0) {
        unsigned char model[256];
        pStrCopy(model, iTabrixClass->stm_PrinterName());
        strPascalToC(model);
        result = readZRKStatusFromDF(&iZRKStatus, reinterpret_cast<const char*>(model), ioType);
    }
    return result;
}

// Step 2: reads until a record that is not the blank job marker comes or
// the poll's time is up. A marker still there then stands as the record
// (status code 0: no status yet). False when no file could be read.
bool STM_ZRKStatus::readOrWait(_ZRKStatus& record, int32_t& result, uint64_t start)
{
    for (;;) {
        result = stm_readZRKStatusFromDF2(&record);
        const bool marker = result == 0 && isBlankJobMarker(record);
        if (marker) {
            // A marker shows that a relay's job is under way, so stm_SetDataV4 may from now on
            // return the relay's record without first asking the printer.
            iCheckStatusInit = false;
        }
        if (result == 0 && !marker) {
            return true;
        }
        // The time is checked after the read, so at least one read happens even when the poll is
        // already over its limit. A result of 0 at this point can only be a marker, as any other
        // record has returned above.
        if (elapsedSince(start) >= kPollMillis) {
            return result == 0;
        }
        platform::core::delayMillis(kRereadMillis);
    }
}

// Step 4: no status file; the record is made from the model.
int32_t STM_ZRKStatus::withoutStatusFile()
{
    // iTabrixClass is used below without a test; stm_SetDataV4 has ruled out null before it calls
    // this method.
    if (iZRKStatus.printerID != modelPrinterID()) {
        iZRKStatus.printerID = modelPrinterID();
    }
    iZRKStatus.isVPWOpen = 1;
    kernova::nameStatusRecord(iZRKStatus, iPrinterName);
    const auto ioType = static_cast<int16_t>(iPIOXType);
    if (iPIOXType == kDummyIOType) {
        iZRKStatus.statusCode = kNoStatus;
        // The record is stored even though no status is fetched, with kNoStatus set before the
        // call so that the stored copy carries it.
        addZRKStatusDF(&iZRKStatus, iPrinterName, ioType);
        return kNoStatus;
    }
    addZRKStatusDF(&iZRKStatus, iPrinterName, ioType);
    const int32_t result = GetStatusV2ForVPW(iPrinterName, iTabrixClass->stm_DependEnvPtr(), nullptr, &iZRKStatus);
    // A relay taking over is not an error for the monitor, so it becomes 0 here and in askPrinter;
    // other results pass through.
    return result == kRelayTookOver ? 0 : static_cast<int16_t>(result);
}

// Step 8: the printer is asked; the service stores the answer in the file.
int32_t STM_ZRKStatus::askPrinter()
{
    // The first request is now made, so later passes and polls can accept a running relay's record
    // instead of asking again.
    iCheckStatusInit = false;
    iZRKStatus.isVPWOpen = 1;
    // The reader stores its answer under the record's queue name.
    kernova::nameStatusRecord(iZRKStatus, iPrinterName);
    // The record goes to the file before the request, so isVPWOpen and the queue name must be set
    // by then.
    addZRKStatusDF(&iZRKStatus, iPrinterName, static_cast<int16_t>(iPIOXType));
    const int32_t result = getPrinterStatusForModuleType(iTabrixClass->stm_DependEnvPtr(), &iZRKStatus, iPrinterName, 0,
                                                         kModuleTypeStatusMonitor);
    return result == kRelayTookOver ? 0 : static_cast<int16_t>(result);
}

// One poll: read the file, adopt the record, wait while it has no status, then either accept a
// relay's record or ask the printer. Every continue starts again at the file read, and all passes
// share one start time, so repeats cannot extend the waiting beyond kPollMillis.
int32_t STM_ZRKStatus::stm_SetDataV4()
{
    if (iTabrixClass == nullptr) {
        return kNoStatus;
    }
    const uint64_t start = platform::core::clock().nowMillis();
    for (;;) {
        _ZRKStatus record{};
        int32_t result = 0;
        const bool read = readOrWait(record, result, start);
        // Adopted even when the read failed: the previous record is replaced by whatever the
        // reader left in the fresh one, which is why withoutStatusFile sets the ID and name again.
        ST_setZRKStatus(&record);
        if (!read) {
            return withoutStatusFile();
        }
        const bool timeLeft = elapsedSince(start) < kPollMillis;
        // Status code 0 means no status yet, so the file is read again while time remains. A blank
        // marker leaves readOrWait only once the time is up and is therefore not waited for again.
        if (iZRKStatus.statusCode == 0 && timeLeft && !isBlankJobMarker(iZRKStatus)) {
            platform::core::delayMillis(kRereadMillis);
            continue;
        }
        const int16_t model = modelPrinterID();
        if (model == 258 || model == 387) {
            if (iZRKStatus.isPMRunning != 0) {
                // The flag is a member, so a job seen running in one poll still triggers the extra
                // read when a later poll finds it ended.
                iTestFlag = true;
            } else if (iTestFlag) {
                // One more read right after the relay's job ended.
                iTestFlag = false;
                // The flag is already cleared, so the extra read happens once. With no time left
                // the poll goes on to the next steps with the record it has.
                if (timeLeft) {
                    continue;
                }
            }
        }
        // While iCheckStatusInit is still set, the printer is asked even though a relay is
        // running; a marker or askPrinter clears it.
        if (iZRKStatus.isPMRunning != 0 && !iCheckStatusInit) {
            // While a relay owns the printer its record is the status.
            return 0;
        }
        result = askPrinter();
        // A repeat must fit its 100 ms delay and a full request into the 5000 ms, so it is allowed
        // only up to 4900 ms minus kStatusMonitorRequestMillis after the start. The elapsed time
        // is measured after the request just made.
        const bool askFits = elapsedSince(start) + kRereadMillis + kStatusMonitorRequestMillis <= kPollMillis;
        // The job listing comes last, so the spooler is queried only when all the cheaper
        // conditions already hold.
        if (iPIOXType == kUSB && result == kNoStatus && askFits && spoolerJobHoldsPrinter()) {
            // A job of this queue has the printer: ask again while a whole
            // request still fits in the poll's time.
            platform::core::delayMillis(kRereadMillis);
            continue;
        }
        return result;
    }
}

// Whether a spooler job was printed to this queue (by its queue-name option).
bool STM_ZRKStatus::spoolerJobHoldsPrinter() const
{
    STM_CupsAccess access;
    // A failed listing counts as no job, so the poll ends with the result it has instead of asking
    // again.
    if (access.stm_MakeJobOptionList(iPrinterName) >= kListingFailed) {
        return false;
    }
    for (const STM_CupsOptionList& options : access.stm_JobList()) {
        for (const STM_CupsOption& option : options) {
            const char* value = option.stm_getStringValue();
            // Only the option holding the long printer name counts, and its value must equal
            // iPrinterName exactly. The null test has to precede strcmp.
            if (STM_CupsAccess::stm_needsOption2(option.stm_getOpName()) == kOptionLongPrinterName &&
                value != nullptr && std::strcmp(value, iPrinterName) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A null record leaves the current one in place.
void STM_ZRKStatus::ST_setZRKStatus(const _ZRKStatus* record)
{
    if (record != nullptr) {
        iZRKStatus = *record;
        // Records come from files other processes write.
        iZRKStatus.jobHostName[sizeof iZRKStatus.jobHostName - 1] = '\0';
    }
}

// Compares the raw bytes of both records, so a difference in any field counts as a change, even in
// text behind a terminator.
bool STM_ZRKStatus::stm_isChangeZRK() const
{
    return std::memcmp(&iZRKStatus, &iPrevZRKStatus, sizeof iZRKStatus) != 0;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// With hi 1 and lo 2 the result is 4294967298.
uint64_t STM_ZRKStatus::stm_ConsumptionWarningStatus3() const
{
    return uint64_t{iZRKStatus.consumptionWarningStatus3.hi} << 32 | iZRKStatus.consumptionWarningStatus3.lo;
}

// Records before version 145 give this reading in amountOfWasteToner: version 144 uses that field
// and 145 uses transcriptionUnit.
int16_t STM_ZRKStatus::stm_restOfTransferUnit() const
{
    return iZRKStatus.version >= kExtendedVersion ? iZRKStatus.transcriptionUnit : iZRKStatus.amountOfWasteToner;
}

// K, C, M and Y take maintenance2 to maintenance5 from version 161 on; older records answer with
// the exposure unit of the same colour.
int16_t STM_ZRKStatus::stm_restOfDevUnitK() const
{
    return iZRKStatus.version >= kDevUnitVersion ? iZRKStatus.maintenance2 : iZRKStatus.lifeOfExposureKUnit;
}

int16_t STM_ZRKStatus::stm_restOfDevUnitC() const
{
    return iZRKStatus.version >= kDevUnitVersion ? iZRKStatus.maintenance3 : iZRKStatus.lifeOfExposureCUnit;
}

int16_t STM_ZRKStatus::stm_restOfDevUnitM() const
{
    return iZRKStatus.version >= kDevUnitVersion ? iZRKStatus.maintenance4 : iZRKStatus.lifeOfExposureMUnit;
}

int16_t STM_ZRKStatus::stm_restOfDevUnitY() const
{
    return iZRKStatus.version >= kDevUnitVersion ? iZRKStatus.maintenance5 : iZRKStatus.lifeOfExposureYUnit;
}

bool STM_ZRKStatus::stm_IsEBitExtended() const
{
    return iZRKStatus.version >= kExtendedVersion;
}

// The code that means power saving depends on the model: 1010 for host-based models without
// KLXPAGES04 support, 1007 or 1015 for the others. Without a model the second rule applies.
signed char STM_ZRKStatus::stm_PowerSavingStatus() const
{
    const bool olderHostBased =
        iTabrixClass != nullptr && iTabrixClass->stm_HostbasedPrinter() && iTabrixClass->stm_KLXPAGES04Support() == 0;
    if (olderHostBased) {
        return iZRKStatus.statusCode == 1010 ? 1 : 0;
    }
    return iZRKStatus.statusCode == 1007 || iZRKStatus.statusCode == 1015 ? 1 : 0;
}

// Indexes past the table give 0. The parameter is unsigned, so -1 arrives as 65535 and is caught
// by the same test.
int16_t STM_ZRKStatus::stm_RestOfTray(uint16_t i) const
{
    return i < kTrays.size() ? iZRKStatus.*kTrays[i].rest : 0;
}

int16_t STM_ZRKStatus::stm_SizeCodeOfTray(uint16_t i) const
{
    return i < kTrays.size() ? iZRKStatus.*kTrays[i].sizeCode : 0;
}

int16_t STM_ZRKStatus::stm_TypeCodeOfTray(uint16_t i) const
{
    return i < kTrays.size() ? iZRKStatus.*kTrays[i].typeCode : 0;
}

// The index is signed here, so negatives need their own test, and a tray outside the table gives
// kNoPaperSource instead of the 0 its sibling accessors return.
int16_t STM_ZRKStatus::stm_amountOfCassette(int16_t i) const
{
    return i >= 0 && static_cast<size_t>(i) < kTrays.size() ? iZRKStatus.*kTrays[static_cast<size_t>(i)].amount
                                                            : kNoPaperSource;
}

int16_t STM_ZRKStatus::stm_RestOfToner(uint16_t i) const
{
    return i < kColours.size() ? iZRKStatus.*kColours[i].toner : 0;
}

// Index 0 reads lifeOfExposureUnit, not the lifeOfExposureKUnit that stm_restOfDevUnitK falls back
// on.
int16_t STM_ZRKStatus::stm_LifeOfExposureUnit(uint16_t i) const
{
    return i < kColours.size() ? iZRKStatus.*kColours[i].exposureUnit : 0;
}

int16_t STM_ZRKStatus::stm_paperDirectionMode(int16_t i) const
{
    return bit(iZRKStatus.paperDirectionMode, i);
}

int16_t STM_ZRKStatus::stm_paperDirectionKind(int16_t i) const
{
    return bit(iZRKStatus.paperDirectionKind, i);
}

void STM_ZRKStatus::debugLog() const
{
    // One buffer serves all the lines, so each must be written to the log before the next is
    // formatted. A long host name is cut to fit.
    char line[160];
    std::snprintf(line, sizeof line, "stm_StatusCode  [%d]", static_cast<int>(stm_StatusCode()));
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_PrinterID  [%d]", static_cast<int>(stm_PrinterID()));
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_HostName  [%s]", stm_HostName());
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_OtherIfRunning  [%d]", static_cast<int>(stm_OtherIfRunning()));
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_IsPMRunning  [%d]", static_cast<int>(stm_IsPMRunning()));
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_JobRunning  [%d]", static_cast<int>(stm_JobRunning()));
    platform::core::writeSystemLog(line);
    std::snprintf(line, sizeof line, "stm_PdefJobRunning  [%d]", static_cast<int>(stm_PdefJobRunning()));
    platform::core::writeSystemLog(line);
}

}  // namespace statora
