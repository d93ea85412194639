// The plug-in's factory, its instances and the print entry.

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "cmdaccess/entrances.h"
#include "common/status_files.h"
#include "modeltables/tabrix.h"
#include "platform/bundle/bundle.h"
#include "plugin_entry.h"
#include "print_job.h"
#include "sheet_data.h"
#include "statussheets/status_sheet_plugin.h"
#include "vorna_statussheet_core_export.h"

namespace statussheets {
namespace {

// Makes reference-counted plug-in instances for a host and runs its print calls. The factory hands
// out an instance whose first member is the interface table, and the host reaches the other
// functions through that table. A print call takes the lock, copies the launch record into shared
// state, settles on one status, decodes the sheet information where the family has it and passes
// both to printSheet. The first non-zero result ends the call and goes back to the host unchanged.
struct StatusSheetInstance {
    const SSPlugInInterface* table = nullptr;  // first, so the instance is an IUnknown pointer
    uint32_t references = 0;
    PluginUUID factoryID{};
};

bool sameUUID(const PluginUUID& a, const PluginUUID& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// The model record of the current call; only its major version is reset.
_TabrixEnvironment& dependEnv()
{
    static _TabrixEnvironment gDependEnv{};
    return gDependEnv;
}

// The plug-in's state belongs to one print at a time.
std::mutex& printLock()
{
    static std::mutex lock;
    return lock;
}

std::string fieldText(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    // A field that fills its whole array has no NUL, so the search stops at size.
    return std::string(text, strnlen(text, size));
}

// Steps 2 to 8 of the print entry, with the lock held.
int32_t printLocked(const _ZRKStatus* given)
{
    _TabrixEnvironment& env = dependEnv();
    env.mMajorVersion = 1;
    PPGetDependEnvironment(GetLaunchParamID(), &env);

    _ZRKStatus status{};
    // Sample mode comes first, so a status handed in by the host is ignored there.
    if (GetLaunchParamMode() == SS_MODE_SAMPLE) {
        setDummyZRKStatus(&status);
    } else if (given != nullptr) {
        status = *given;
    } else {
        const _LaunchParam3& launch = launchParam();
        const std::string printerName = fieldText(launch.PrinterName, sizeof launch.PrinterName);
        const auto ioType = static_cast<int16_t>(GetLaunchParamPIOXType());
        if (const int32_t read = readZRKStatusFromDF(&status, printerName.c_str(), ioType); read != 0) {
            return read;
        }
        // Family A prints from the status just read; the other families also ask the printer,
        // which updates the same record. The null argument is fine because the switch does not
        // read it.
        if (isGetZRKStatusForPrinter(nullptr) != 0) {
            // The relay of a running job owns the printer.
            if (status.isPMRunning != 0) {
                return SS_ERR_BUSY;
            }
            const int32_t asked =
                getPrinterStatusForModuleType(&env, &status, printerName.c_str(), 2, kModuleTypeOther);
            if (asked != 0) {
                return asked;
            }
        }
    }

    std::vector<uint8_t> information;
    // The size is 0 outside family A; the vector then stays empty and no decoding takes place.
    if (const int32_t size = GetStatusSheetInfoSize(); size != 0) {
        try {
            // The decoder expects a zeroed record. Running out of memory here is turned into a
            // result code, so this exception does not reach the host.
            information.assign(static_cast<size_t>(size), 0);
        } catch (const std::bad_alloc&) {
            return SS_ERR_NO_MEMORY;
        }
        if (const int32_t decoded = GetStatusSheetInfo(&status, information.data()); decoded != 0) {
            return decoded;
        }
    }
    // data() of an empty vector need not be null, so null is passed explicitly; restTonerCheck
    // relies on it to tell that there is no record.
    return printSheet(status, information.empty() ? nullptr : information.data());
}

}  // namespace
}  // namespace statussheets

using namespace statussheets;

extern "C" {

// Declared ahead because the table below needs their addresses before they are defined.
static PluginResult MyInterfaceFunction(void* instance, PluginUUID interfaceID, void** out);
static uint32_t MyAddRefFunction(void* instance);
static uint32_t MyReleaseFunction(void* instance);
static int32_t MyPrintStatusSheet(const void* launchParams, const void* status);

// The entries are matched by position, so their order must follow the members of
// SSPlugInInterface.
static const SSPlugInInterface gSSPlugInInterface = {
    nullptr, MyInterfaceFunction, MyAddRefFunction, MyReleaseFunction, MyPrintStatusSheet,
};

void* MyStatusSheetFactory(void* /*allocator*/, const PluginUUID* typeID)
{
    static const PluginUUID kType = SS_PLUGIN_TYPE_INIT;
    // Refuses a missing or foreign type before anything is allocated or registered.
    if (typeID == nullptr || !sameUUID(*typeID, kType)) {
        return nullptr;
    }
    // The unique_ptr frees the instance if registering throws; release() then hands ownership to
    // the host, which ends it through MyReleaseFunction.
    auto instance = std::make_unique<StatusSheetInstance>();
    instance->table = &gSSPlugInInterface;
    instance->references = 1;
    instance->factoryID = SS_FACTORY_INIT;
    platform::bundle::addInstanceForFactory(instance->factoryID);
    return instance.release();
}

static PluginResult MyInterfaceFunction(void* instance, PluginUUID interfaceID, void** out)
{
    static const PluginUUID kUnknown = PLUGIN_IUNKNOWN_UUID_INIT;
    static const PluginUUID kInterface = SS_INTERFACE_INIT;
    // The host holds the one reference it releases: no AddRef here.
    if (sameUUID(interfaceID, kUnknown) || sameUUID(interfaceID, kInterface)) {
        *out = instance;
        return PLUGIN_S_OK;
    }
    *out = nullptr;
    return PLUGIN_E_NOINTERFACE;
}

static uint32_t MyAddRefFunction(void* instance)
{
    return ++static_cast<StatusSheetInstance*>(instance)->references;
}

static uint32_t MyReleaseFunction(void* instance)
{
    auto* sheet = static_cast<StatusSheetInstance*>(instance);
    if (--sheet->references != 0) {
        return sheet->references;
    }
    // Unregisters first, because the factory ID is stored in the instance that the next line takes
    // over and deletes on return.
    platform::bundle::removeInstanceForFactory(sheet->factoryID);
    std::unique_ptr<StatusSheetInstance> gone(sheet);
    return 0;
}

static int32_t MyPrintStatusSheet(const void* launchParams, const void* status)
{
    // The record is copied without a further check, so null has to stop here. A null status is
    // allowed: outside sample mode it makes printLocked read one itself.
    if (launchParams == nullptr) {
        return SS_ERR_PARAM;
    }
    // Taken before the record is copied; otherwise a second call could replace the launch record
    // while the first is still printing from it.
    const std::lock_guard lock(printLock());
    SetLaunchParam(static_cast<const _LaunchParam3*>(launchParams));
    return printLocked(static_cast<const _ZRKStatus*>(status));
}

}  // extern "C"
