// PDEPrefAccess: a queue's mark and printer-information models, and their
// state kept in the queue's ticket information through Cmdaxa.

#include "dialog/model/pref_access.h"

#include "common/framework_bundles.h"
#include "dialog/model/pde_log.h"
#include "dialog/model/ticket_info_era.h"

namespace dialog::model {

namespace {

namespace cf = platform::cf;

// Restores the mark and printer-information models of one queue from a dictionary of ticket
// information and writes their state back in the same shape. The constructor fetches the
// dictionary only when ticketInfoEra() holds, gives each model its own entry and uses the mode
// bits to decide which models exist. saveAllPrefInfo() gathers the models' states under the same
// keys and sends them in a single call. Both transfers run through withCommandAccess(), which
// keeps the framework loaded just for the one call.
constexpr const char* kCommandAccess = "Cmdaxa.framework";
constexpr std::string_view kStampMark = "StampMark";
constexpr std::string_view kTintBlock = "TintBlock";
constexpr std::string_view kPrinterInfo = "PrinterInfo";

using SendTicketInfo = cf::Value*(const char* queue);
using ReceiveTicketInfo = void(char* queue, const cf::Value* ticketInfo);

// Deleter for the unique_ptr in withCommandAccess(), so that each way out after a successful load
// also unloads the bundle.
struct BundleUnload {
    void operator()(FrameworkBundle* bundle) const noexcept { UnloadFrameworkBundle(bundle); }
};

// Loads Cmdaxa for one call of the named function, unloading it after;
// false (nothing called) when the library or the function is missing.
template <class Fn, class Call>
bool withCommandAccess(std::string_view name, Call call)
{
    FrameworkBundle* loaded = nullptr;
    if (LoadFrameworkBundle(kCommandAccess, &loaded) != 0 || loaded == nullptr) {
        return false;
    }
    // Owned from here on, so the early return below unloads it too. The function lives in the
    // loaded bundle, which is why it is called inside this scope and not handed back.
    const std::unique_ptr<FrameworkBundle, BundleUnload> bundle(loaded);
    Fn* function = nullptr;
    if (bundle->bundle.function(name, &function) != 0 || function == nullptr) {
        return false;
    }
    call(*function);
    return true;
}

// An entry of the ticket information; anything but a dictionary counts as
// missing, since every user of the queue writes it.
const cf::Value* entryOf(const std::optional<cf::Value>& ticketInfo, std::string_view key)
{
    const cf::Value* entry = ticketInfo ? ticketInfo->find(key) : nullptr;
    return entry != nullptr && entry->is(cf::Type::Dict) ? entry : nullptr;
}

}  // namespace

PDEPrefAccess::PDEPrefAccess(int32_t mode, std::optional<std::string_view> printerName, std::string_view queueName,
                             int32_t printerID, const MarkModelFactory& markModels)
    : iPrefMode(mode), iPrinterQueue(queueName)
{
    // Stays empty outside the era; entryOf() then gives null for each key and the models are built
    // without stored state.
    std::optional<cf::Value> ticketInfo;
    if (ticketInfoEra()) {
        ticketInfo = getTicketInfoFromPPD();
    }
    // The entries point into the local dictionary, which is gone when the constructor returns; a
    // model that needs them later has to copy them.
    const cf::Value* stampInfo = entryOf(ticketInfo, kStampMark);
    // One of the two mark models is requested, not both, so saveAllPrefInfo() finds at most one of
    // them set.
    if ((iPrefMode & kPrefStampMarks) != 0) {
        iStampMarkInfo = markModels.initWithPDEStampMarkInfo(printerName, stampInfo);
    } else {
        iTilingSecurityInfo =
            markModels.initWithTilingSecurityInfo(printerName, stampInfo, entryOf(ticketInfo, kTintBlock));
    }
    if ((iPrefMode & kPrefPrinterInfo) != 0) {
        iPrinterInfo = std::make_unique<PDEPrinterInfo>(iPrinterQueue, printerID, entryOf(ticketInfo, kPrinterInfo));
    }
}

std::string PDEPrefAccess::description() const
{
    return objectDescription("PDEPrefAccess", this);
}

void PDEPrefAccess::saveAllPrefInfo()
{
    cf::Value collected{cf::Dict{}};
    // A model without a state for the dictionary returns nullopt, and its key is then left out
    // altogether.
    const auto keep = [&collected](std::string_view key, std::optional<cf::Value> state) {
        if (state) {
            collected.set(std::string(key), std::move(*state));
        }
    };
    if (iStampMarkInfo && (iPrefMode & kPrefStampMarks) != 0) {
        keep(kStampMark, iStampMarkInfo->saveStampInfo());
    }
    if (iTilingSecurityInfo) {
        if ((iPrefMode & kPrefTilingStampMarks) != 0) {
            // saveSecurityInfo() takes no argument, so the target has to be set before each save;
            // it tells the stamp mark state from the tint block state.
            iTilingSecurityInfo->setCurrentTarget(kStampMark);
            keep(kStampMark, iTilingSecurityInfo->saveSecurityInfo());
        }
        if ((iPrefMode & kPrefTintBlocks) != 0) {
            iTilingSecurityInfo->setCurrentTarget(kTintBlock);
            keep(kTintBlock, iTilingSecurityInfo->saveSecurityInfo());
        }
    }
    // Called outside the era as well: in its record form savePrinterInfo() writes the preference
    // file itself and returns nothing to collect.
    if (iPrinterInfo) {
        keep(kPrinterInfo, iPrinterInfo->savePrinterInfo());
    }
    if (ticketInfoEra() && !collected.asDict()->empty()) {
        saveTicketInfoToPPD(collected);
    }
}

std::optional<cf::Value> PDEPrefAccess::getTicketInfoFromPPD() const
{
    std::optional<cf::Value> ticketInfo;
    const bool called = withCommandAccess<SendTicketInfo>("sendTicketInfoToPDE", [&](SendTicketInfo& send) {
        // The reply is owned here and may be null; it is moved out and destroyed before the
        // framework is unloaded.
        const std::unique_ptr<cf::Value> stored(send(iPrinterQueue.c_str()));
        if (stored && stored->is(cf::Type::Dict)) {
            ticketInfo = std::move(*stored);
        }
    });
    // Tells only whether the function was reached. A null reply or one that is no dictionary
    // yields nullopt without a log line.
    if (!called) {
        pdeLog(description(), "getTicketInfoFromPPD error!!: %@ or its sendTicketInfoToPDE cannot be loaded",
               {kCommandAccess});
    }
    return ticketInfo;
}

void PDEPrefAccess::saveTicketInfoToPPD(const cf::Value& ticketInfo) const
{
    // The receiving function takes a writable char pointer, so it gets a copy and the member stays
    // unchanged.
    std::string queue = iPrinterQueue;
    const bool called = withCommandAccess<ReceiveTicketInfo>(
        "receiveTicketInfoFromPDE", [&](ReceiveTicketInfo& receive) { receive(queue.data(), &ticketInfo); });
    // The dialog prints as usual; the line tells why the marks and printer
    // information of the queue were not kept.
    if (!called) {
        pdeLog(description(), "saveTicketInfoToPPD error!!: %@ or its receiveTicketInfoFromPDE cannot be loaded",
               {kCommandAccess});
    }
}

}  // namespace dialog::model
