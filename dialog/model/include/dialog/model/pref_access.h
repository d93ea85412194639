#pragma once
// PDEPrefAccess: the per-queue store. For one print queue it keeps the
// models whose settings outlive a job (a mark model and the printer
// information), made from the queue's stored state when the dialog opens,
// and stores their state again when the user prints. From OS 10.7 that
// state is the queue's ticket information, read and written through the
// command access library Cmdaxa, loaded by name for each call; before 10.7
// each model keeps its own preference file.
//
// Nothing fails visibly: without Cmdaxa, its functions or stored state the
// models start from their defaults, and a store that cannot be written is
// left out (one trace line says so) while the dialog prints as usual.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/model/mark_models.h"
#include "dialog/model/printer_info.h"
#include "platform/cf/value.h"

namespace dialog::model {

// Mode bits of the store.
enum PrefMode : int32_t {
    // First-generation stamp marks; without the bit the tiled model is made.
    kPrefStampMarks = 1,
    kPrefPrinterInfo = 2,
    // The tiled model's targets that are saved.
    kPrefTintBlocks = 4,
    kPrefTilingStampMarks = 8,
};

class PDEPrefAccess {
public:
    // initWithPDEPrefAccess:printerName:queueName:printerID: the models the
    // mode asks for, with the queue's stored state. printerName is the
    // model's name (the mark models take it), queueName and printerID are
    // the printer information's. The factory (which outlives the call) makes
    // the mark models.
    PDEPrefAccess(int32_t mode, std::optional<std::string_view> printerName, std::string_view queueName,
                  int32_t printerID, const MarkModelFactory& markModels = passThroughMarkModels());
    PDEPrefAccess(const PDEPrefAccess&) = delete;
    PDEPrefAccess& operator=(const PDEPrefAccess&) = delete;

    // Collects the models' state ("StampMark" before "TintBlock", leaving
    // the tiled model at the last target set) and, from 10.7, stores it as
    // the queue's ticket information when there is any.
    void saveAllPrefInfo();

    // The models the mode made; null for the others. The store owns them.
    PDEStampMarkInfo* getStampMarkInfo() const { return iStampMarkInfo.get(); }
    PDETilingSecurityInfo* getTilingSecurityInfo() const { return iTilingSecurityInfo.get(); }
    PDEPrinterInfo* getPrinterInfo() const { return iPrinterInfo.get(); }

    // "<PDEPrefAccess: 0x...>", how trace lines name this object.
    std::string description() const;

private:
    // The queue's ticket information; none without Cmdaxa, its function or
    // stored information.
    std::optional<platform::cf::Value> getTicketInfoFromPPD() const;
    void saveTicketInfoToPPD(const platform::cf::Value& ticketInfo) const;

    std::unique_ptr<PDEStampMarkInfo> iStampMarkInfo;
    std::unique_ptr<PDETilingSecurityInfo> iTilingSecurityInfo;
    std::unique_ptr<PDEPrinterInfo> iPrinterInfo;
    int32_t iPrefMode;
    std::string iPrinterQueue;
};

}  // namespace dialog::model
