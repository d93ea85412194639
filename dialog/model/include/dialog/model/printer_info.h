#pragma once
// PDEPrinterInfo: the printer settings one print queue keeps from job to
// job (print offsets, density, device options, the status-monitor flag).
// Below OS 10.7 they are a _PrinterInfo record kept in the user's
// printer-information preferences under the queue's name; from 10.7 on a
// dictionary of texts that travels as the "PrinterInfo" entry of the
// queue's ticket information. The form follows the OS version at creation.
//
// Values are texts read the way the dialog reads numbers (choiceInteger).
// Nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/pref_records.h"
#include "platform/cf/value.h"

namespace dialog::model {

class PDEPrinterInfo {
public:
    // initWithPDEPrinterInfo:printerID:printerInfo: the stored values of
    // the queue: below 10.7 from the preference file, from 10.7 from the
    // given dictionary (null, or anything but a dictionary: none).
    // getStatus tells whether usable values were found.
    PDEPrinterInfo(std::string_view queueName, int32_t printerID, const platform::cf::Value* printerInfo);
    // Below 10.7 the record is written back.
    ~PDEPrinterInfo();
    PDEPrinterInfo(const PDEPrinterInfo&) = delete;
    PDEPrinterInfo& operator=(const PDEPrinterInfo&) = delete;

    // False when the caller must make fresh values (createPrinterInfo).
    bool getStatus() const { return iStatus; }

    // Below 10.7: reads the queue's record; 0 when a usable one was found,
    // -1 otherwise. A record the common library made only to hold the
    // status-monitor flag ("setInfoFlag" 1) is not usable; its flag is kept
    // for the fresh record.
    int32_t getPrinterInfoPref();
    // From 10.7: takes a copy of the dictionary; 0 when it holds an entry,
    // -1 when it is empty, missing or no dictionary.
    int32_t getPrinterInfoPref2(const platform::cf::Value* printerInfo);
    // Writes the record under the queue's name: the write's result, -1 for
    // a queue name that is not ASCII, 0 without a record.
    int32_t setPrinterInfoPref();
    void setPrinterInfoData(const _PrinterInfo& record);
    // The record; null without one (always in the dictionary form).
    const _PrinterInfo* getPrinterInfoData() const;
    // Fresh values: below 10.7 an all-zero record carrying the kept
    // status-monitor flag; from 10.7 every key set to "0".
    void createPrinterInfo();
    // Below 10.7 writes the record and answers none; from 10.7 a copy of
    // the dictionary for the ticket information.
    std::optional<platform::cf::Value> savePrinterInfo();

    // The status-monitor flag, in the record form only: false, and the
    // empty text, without a record and in the dictionary form.
    bool setPrintMonitorFlag(std::string_view flag);
    std::string getPrintMonitorFlag() const;

    // Setters store the value and answer true (in the record form false
    // without a record). Getters answer the stored text: in the record form
    // the empty text without a record; in the dictionary form none for a
    // key that is absent or holds no text.
#define PRINTER_INFO_FIELD(name, member, key, kind)                                                                    \
    bool set##name(std::string_view value);                                                                            \
    std::optional<std::string> get##name() const;
#include "dialog/model/printer_info_fields.h"

private:
    enum class FieldKind { Signed16, Flag, Unsigned8 };

    template <class Field>
    bool setField(Field _PrinterInfo::*member, FieldKind kind, std::string_view key, std::string_view value);
    template <class Field>
    std::optional<std::string> fieldText(Field _PrinterInfo::*member, FieldKind kind, std::string_view key) const;

    const bool dictionaryForm_;
    bool iStatus = true;
    std::string iPrinterName;
    int32_t iPrinterID;
    // The record form's one entry, under the queue's name.
    std::optional<_PrinterInfo> record_;
    // The dictionary form.
    platform::cf::Dict iDataDict;
    uint8_t iPrintMonitorFlag = 1;
};

}  // namespace dialog::model
