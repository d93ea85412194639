// The status sheets' road to the system: the plug-in or application of the
// model, the printer's own sheet and the command filter's job.

#include "panel/status_sheet_controller.h"

#include "cmdaccess/command_job.h"
#include "common/versions.h"
#include "panel/printer_reads.h"
#include "panel/sheet_commands.h"
#include "statussheets/sheet_host.h"

namespace panel {

namespace {

// Connects the sheet controller to the real printer and system calls by filling a SheetServices
// with lambdas. The controller calls these from its worker tasks: sheetApp finds what can draw the
// sheet, launch starts it, and the others read status or send the printer's own sheet. They
// capture nothing and share no state, so the struct can be copied freely.
constexpr int32_t kPlugin = 1;
constexpr int32_t kApplication = 2;

std::string applicationPath(int32_t printerID)
{
    std::string path = statussheets::statusSheetPluginPath(printerID);
    // The plug-in path must contain ".plugin": std::string::replace throws std::out_of_range if
    // rfind finds none. Everything from the last match on is replaced.
    path.replace(path.rfind(".plugin"), std::string::npos, ".app");
    return path;
}

}  // namespace

SheetServices systemSheetServices()
{
    SheetServices services;
    services.readStatus = [](_TabrixEnvironment& env, _ZRKStatus& status, const char* queue, int16_t ioType) {
        return rcpGetPrinterStatus(&env, &status, queue, ioType);
    };
    services.sheetApp = [](int32_t printerID) {
        int32_t major = 0;
        // The plug-in is tried first, so it wins when both exist. A result of 0 counts as found;
        // the version itself is not used.
        if (getAPPVersion(statussheets::statusSheetPluginPath(printerID).c_str(), &major, nullptr) == 0) {
            return kPlugin;
        }
        if (getAPPVersion(applicationPath(printerID).c_str(), &major, nullptr) == 0) {
            return kApplication;
        }
        return kNoSheetApp;
    };
    services.launch = [](int32_t app, const _LaunchParam3& record, const _ZRKStatus& status) {
        // The value comes from sheetApp and selects the path to start. Only the plug-in is given
        // the printer status; the application gets the record alone.
        if (app == kApplication) {
            return launchApplsForParam3(&record, applicationPath(record.ID).c_str());
        }
        return statussheets::printStatusSheet(record, &status);
    };
    services.totalStatus = [](const SheetPrinter& printer, _TabrixEnvironment& env, const _TabrixEnvironmentNext* next,
                              _ZRKStatus& status, char* text) {
        // The address is needed for the call but is not passed on; the caller only gets the text
        // and the result.
        char address[RCP_ADDRESS_BYTES] = {};
        const TotalStatusTarget target{printer.printerName.c_str(), printer.entityName.c_str(), &status, &env, next};
        return static_cast<int32_t>(readTotalStatus(target, address, text));
    };
    services.printerSheet = [](_ZRKStatus& status, const std::string& queue, int16_t kind) {
        return static_cast<int32_t>(rcpPrintStatusSheet2(&status, queue.c_str(), kind));
    };
    // The command filter is asked a second time when the first job fails.
    services.commandJobSheet = [](const std::string& queueName, int16_t kind) {
        const auto sheet = static_cast<uint32_t>(kind);
        int32_t result = sendStatusSheetCmdToCommandFilerSub(queueName.c_str(), sheet);
        if (result != 0) {
            // The second result replaces the first, so a failure is reported only when both jobs
            // fail.
            result = sendStatusSheetCmdToCommandFilerSub(queueName.c_str(), sheet);
        }
        return result;
    };
    return services;
}

}  // namespace panel
