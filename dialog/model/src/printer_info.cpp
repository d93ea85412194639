// PDEPrinterInfo: a queue's remembered printer settings, as the record of
// the user's preference file below OS 10.7 and as the ticket information's
// dictionary from 10.7 on.

#include "dialog/model/printer_info.h"

#include <array>

#include "common/preference_files.h"
#include "data_manager_keywords.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "platform/core/encoding.h"

namespace dialog::model {

namespace {

// Holds a queue's printer settings in one of two forms, fixed at construction: a dictionary of
// texts when ticketInfoEra() holds, otherwise a fixed record. The generated field accessors all
// pass through setField() and fieldText(), which branch on that form. The dictionary leaves
// through savePrinterInfo(), for the caller to store; the record is written to the preference file
// by savePrinterInfo() and again by the destructor. Without a record the setters fail until
// createPrinterInfo() or setPrinterInfoData() supplies one.
constexpr int32_t kNotFound = -1;

// Every key of the dictionary form, in record order: the fields', then the
// flag no accessor reads.
constexpr std::array kKeys = {
#define PRINTER_INFO_FIELD(name, member, key, kind) std::string_view(key),
#include "dialog/model/printer_info_fields.h"
    std::string_view("setInfoFlag"),
};

}  // namespace

PDEPrinterInfo::PDEPrinterInfo(std::string_view queueName, int32_t printerID, const platform::cf::Value* printerInfo)
    : dictionaryForm_(ticketInfoEra()), iPrinterName(queueName), iPrinterID(printerID)
{
    const int32_t found = dictionaryForm_ ? getPrinterInfoPref2(printerInfo) : getPrinterInfoPref();
    // True only when stored settings were taken over, not when the object merely starts empty.
    iStatus = found == 0;
}

// The record form saves itself at the end of its life, with the result dropped. The dictionary
// form does not, so its owner has to call savePrinterInfo() before.
PDEPrinterInfo::~PDEPrinterInfo()
{
    if (!dictionaryForm_) {
        setPrinterInfoPref();
    }
}

int32_t PDEPrinterInfo::getPrinterInfoPref()
{
    const std::optional<std::string> name = PDEUtil::strNSToC(iPrinterName, platform::core::kStringEncodingASCII);
    _PrinterInfo stored{};
    if (!name || readPrinterInfoPref(name->c_str(), &stored) != 0) {
        return kNotFound;
    }
    // Of a record with this flag set only the print monitor flag is kept, cut to its low byte, for
    // createPrinterInfo() to reuse. record_ stays empty, so the destructor does not write the
    // file.
    if (stored.setInfoFlag == 1) {
        iPrintMonitorFlag = static_cast<uint8_t>(stored.printMonitorFlag & 0xFF);
        return kNotFound;
    }
    setPrinterInfoData(stored);
    return 0;
}

int32_t PDEPrinterInfo::getPrinterInfoPref2(const platform::cf::Value* printerInfo)
{
    // Ticket information is written by every user of the queue: anything
    // but a dictionary counts as none.
    if (printerInfo == nullptr || !printerInfo->is(platform::cf::Type::Dict)) {
        return kNotFound;
    }
    iDataDict = *printerInfo->asDict();
    // An empty dictionary counts as not found, just like a missing one.
    return iDataDict.empty() ? kNotFound : 0;
}

int32_t PDEPrinterInfo::setPrinterInfoPref()
{
    // Having no record is a success with nothing written; only a name that does not convert to
    // ASCII or a failed write reports an error.
    if (!record_) {
        return 0;
    }
    const std::optional<std::string> name = PDEUtil::strNSToC(iPrinterName, platform::core::kStringEncodingASCII);
    return name ? writePrinterInfoPref(name->c_str(), &*record_) : kNotFound;
}

void PDEPrinterInfo::setPrinterInfoData(const _PrinterInfo& record)
{
    record_ = record;
}

const _PrinterInfo* PDEPrinterInfo::getPrinterInfoData() const
{
    return record_ ? &*record_ : nullptr;
}

void PDEPrinterInfo::createPrinterInfo()
{
    if (dictionaryForm_) {
        iDataDict.clear();
        // Each known key starts as the text "0"; the clear above also drops keys that are not in
        // the list.
        for (const std::string_view key : kKeys) {
            iDataDict.insert_or_assign(std::string(key), platform::cf::Value("0"));
        }
        return;
    }
    // All fields start at zero except the monitor flag saved from the file. setInfoFlag is
    // therefore 0, and getPrinterInfoPref() will take the whole record once it has been written.
    _PrinterInfo fresh{};
    fresh.printMonitorFlag = iPrintMonitorFlag;
    setPrinterInfoData(fresh);
}

std::optional<platform::cf::Value> PDEPrinterInfo::savePrinterInfo()
{
    if (dictionaryForm_) {
        return platform::cf::Value(iDataDict);
    }
    setPrinterInfoPref();
    // nullopt tells PDEPrefAccess::saveAllPrefInfo() that there is no entry to add to the ticket
    // information.
    return std::nullopt;
}

bool PDEPrinterInfo::setPrintMonitorFlag(std::string_view flag)
{
    // The monitor flag is reachable here in the record form only; the dictionary form refuses it.
    if (dictionaryForm_ || !record_) {
        return false;
    }
    record_->printMonitorFlag = static_cast<int32_t>(choiceInteger(flag));
    return true;
}

std::string PDEPrinterInfo::getPrintMonitorFlag() const
{
    if (dictionaryForm_ || !record_) {
        return {};
    }
    return std::to_string(record_->printMonitorFlag);
}

template <class Field>
bool PDEPrinterInfo::setField(Field _PrinterInfo::*member, FieldKind kind, std::string_view key, std::string_view value)
{
    if (dictionaryForm_) {
        // The text is stored as given, so the narrowing by kind further down applies to the record
        // form alone.
        iDataDict.insert_or_assign(std::string(key), platform::cf::Value(value));
        return true;
    }
    if (!record_) {
        return false;
    }
    const int64_t number = choiceInteger(value);
    // The kind decides what is kept of the number: Signed16 its low 16 bits, so 65535 becomes -1
    // in a signed 16-bit field; Flag turns everything but 1 into 0; Unsigned8 its low 8 bits, so
    // 300 becomes 44.
    switch (kind) {
    case FieldKind::Signed16:
        (*record_).*member = static_cast<Field>(static_cast<uint16_t>(number & 0xFFFF));
        break;
    case FieldKind::Flag:
        (*record_).*member = static_cast<Field>(number == 1 ? 1 : 0);
        break;
    case FieldKind::Unsigned8:
        (*record_).*member = static_cast<Field>(number & 0xFF);
        break;
    }
    return true;
}

template <class Field>
std::optional<std::string> PDEPrinterInfo::fieldText(Field _PrinterInfo::*member, FieldKind kind,
                                                     std::string_view key) const
{
    if (dictionaryForm_) {
        const auto found = iDataDict.find(key);
        // A value that is not a text reads as nullopt, the same as a missing key.
        const std::string* text = found != iDataDict.end() ? found->second.asString() : nullptr;
        return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
    }
    if (!record_) {
        // Without a record the answer is an empty text, not nullopt as for a missing dictionary
        // key.
        return std::string();
    }
    const Field value = (*record_).*member;
    // A record read from the file did not pass through setField(), so a flag is reduced to "1" or
    // "0" here as well.
    if (kind == FieldKind::Flag) {
        return std::string(value == 1 ? "1" : "0");
    }
    return std::to_string(value);
}

// Writes one setter and getter per entry of the field list. kKeys is built from the same list, so
// a field added there gets its accessors and its initial "0" together.
#define PRINTER_INFO_FIELD(name, member, key, kind)                                                                    \
    bool PDEPrinterInfo::set##name(std::string_view value)                                                             \
    {                                                                                                                  \
        return setField(&_PrinterInfo::member, FieldKind::kind, key, value);                                           \
    }                                                                                                                  \
    std::optional<std::string> PDEPrinterInfo::get##name() const                                                       \
    {                                                                                                                  \
        return fieldText(&_PrinterInfo::member, FieldKind::kind, key);                                                 \
    }
#include "dialog/model/printer_info_fields.h"

}  // namespace dialog::model
