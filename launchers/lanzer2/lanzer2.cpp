// The queue launcher's choice of application and its hand-over.

#include "lanzer2.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "launchers/application_paths.h"
#include "platform/base/utf8_text.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"
#include "platform/events/launch.h"
#include "platform/events/receiver.h"
#include "platform/printcore/printer.h"

namespace lanzer2 {

namespace {

namespace ev = platform::events;
namespace launch = kernova::launch;
using platform::base::copyToField;

// The queue name the launcher keeps: 255 bytes and its terminator.
constexpr size_t kQueueBytes = 255;

// From this version on LaunchSTM replaces the looked-up names with those of the printing system's
// printer object; below it the names from getQueueNameToLaunchPrefInfo stand.
constexpr platform::core::OsVersion kOsDisplayNames{10, 5};

// The cut at the NUL comes first, so bytes behind it never count towards the limit. With 254 ASCII
// bytes and a two-byte character the text is 256 bytes long, and the result is the 254 bytes
// before that character.
std::string cutQueueName(std::string_view queue)
{
    queue = queue.substr(0, queue.find('\0'));
    return std::string(queue.substr(0, platform::base::utf8CutLength(queue, kQueueBytes)));
}

// The length is bounded by N, so a field filled to its last byte without a terminator is still
// read within its bounds. The view points into the field and is valid only as long as the record
// is.
template <size_t N>
std::string_view textOf(const uint8_t (&field)[N])
{
    return std::string_view(reinterpret_cast<const char*>(field), ::strnlen(reinterpret_cast<const char*>(field), N));
}

// From 10.6 on a missing application is replaced by the lite panel.
bool liteWhenMissing()
{
    return platform::core::osAtLeast(platform::core::kOsCommandFilters);
}

}  // namespace

std::optional<std::string> queueOfEvent(const ev::Event& event)
{
    if (event.keyword != launch::kQueueKeyword) {
        return std::nullopt;
    }
    // The parameter is counted bytes without a promised terminator, so the size goes along. An
    // event with the keyword but no data gives an empty name, not nullopt.
    return cutQueueName(std::string_view(reinterpret_cast<const char*>(event.data.data()), event.data.size()));
}

int32_t Lanzer2::LaunchSTM(std::string_view queueName, int32_t mode)
{
    const std::string queue = cutQueueName(queueName);
    _LaunchPrefInfo info;
    // The record is handed over as raw bytes, so whatever the lookup leaves unset has to be zero.
    std::memset(&info, 0, sizeof info);
    if (const int32_t result = getQueueNameToLaunchPrefInfo(queue.c_str(), &info, false); result != 0) {
        return result;
    }
    _LaunchParam2& record = info.LaunchParamInfo;
    // Without a printer object for the queue the looked-up names stay; that is no error.
    if (platform::core::osAtLeast(kOsDisplayNames)) {
        if (const std::unique_ptr<platform::printcore::Printer> printer =
                platform::printcore::printCore().createPrinter(queue)) {
            copyToField(record.PrinterName, queue);
            copyToField(record.PrinterNameIOType, printer->displayName());
            copyToField(info.PrinterName, printer->displayName());
            copyToField(info.QueueName, queue);
        }
    }
    record.Mode = launch::kModeUser;

    // The model is found by the ID that the lookup put into the record, so this must follow the
    // lookup and come before any swap of the record.
    const std::unique_ptr<TabrixAccess> access = TabrixAccess::initWithParam(record.ID);
    if (!access) {
        return kNoModelData;
    }
    // A panel request falls through to the monitor when neither panel can serve. A model without
    // remote panel support gets the lite panel on 10.15.7 if that is installed, and the monitor on
    // 10.5.8 even if it is.
    if (mode == kPanelMode) {
        if (access->getRCPSupport() != 0) {
            return launchPanel(record, *access, queue, false);
        }
        // The lite panel has to be checked for here, because launchPanel does not come back to the
        // monitor once it is chosen.
        if (liteWhenMissing() && ev::isApplicationPackage(platform::core::path(launchers::kLitePanelPath))) {
            return launchPanel(record, *access, queue, true);
        }
    }
    return launchMonitor(record, *access);
}

int32_t Lanzer2::launchMonitor(_LaunchParam2& record, const TabrixAccess& access)
{
    // A model signature of 0 means that the model names no monitor, and the common status
    // monitor's signature takes its place.
    uint32_t signature = access.getSTMSignature() != 0 ? access.getSTMSignature() : launch::kStatusMonitorSignature;
    std::string path = launchers::kStatusMonitorPath;
    if (signature != launch::kStatusMonitorSignature) {
        if (const std::optional<std::string> own = launchers::modelMonitorPath(*access.getDependEnv())) {
            path = *own;
        } else {
            // Model data that names no application of the utilities folder
            // gets the status monitor.
            signature = launch::kStatusMonitorSignature;
        }
    }
    path = platform::core::path(path);
    // The signature goes in before the swap so that it is converted with the other fields; the
    // local copy stays in host order for LaunchApplication.
    record.Signature = signature;
    LaunchParam2Swap(&record);
    // Clearing the field after the swap is fine because 0 reads the same in either byte order. The
    // local 0 is what steers LaunchApplication to the lite panel.
    if (liteWhenMissing() && !ev::isApplicationPackage(path)) {
        record.Signature = 0;
        signature = 0;
    }
    return LaunchApplication(path, &record, sizeof record, &record, sizeof record, signature);
}

// Fills a second, larger record from the first and passes both: the remote panel receives the
// _LaunchParam3, the lite panel the _LaunchParam2.
int32_t Lanzer2::launchPanel(_LaunchParam2& record, const TabrixAccess& access, std::string_view queue, bool litePanel)
{
    _LaunchParam3 panel;
    std::memset(&panel, 0, sizeof panel);
    panel.Mode = launch::kModeUser;
    panel.ID = record.ID;
    copyToField(panel.PrinterName, textOf(record.PrinterName));
    copyToField(panel.PrinterNameIOType, textOf(record.PrinterNameIOType));
    copyToField(panel.EntityName, textOf(record.EntityName));
    copyToField(panel.ModelName, access.getPrinterName().value_or(""));
    panel.PIOXType = record.PIOXType;
    panel.Signature = launch::kRemotePanelSignature;
    copyToField(panel.StatusInfo, queue);
    LaunchParam3Swap(&panel);
    // The record is swapped only now, since the panel's ID and PIOXType were copied from it in
    // host order and swapped with the panel.
    LaunchParam2Swap(&record);

    const std::string path = platform::core::path(launchers::kRemotePanelPath);
    uint32_t signature = launch::kRemotePanelSignature;
    if (liteWhenMissing() && (litePanel || !ev::isApplicationPackage(path))) {
        panel.Signature = 0;
        record.Signature = 0;
        signature = 0;
    }
    return LaunchApplication(path, &panel, sizeof panel, &record, sizeof record, signature);
}

int32_t Lanzer2::LaunchApplication(const std::string& path, const void* param, size_t size, const void* param2,
                                   size_t size2, uint32_t signature)
{
    if (signature == 0 && liteWhenMissing()) {
        // The lite panel, found by its path: a running one gets the event.
        const ev::Event event = launch::launchEvent(param2, size2);
        return ev::openApplication(platform::core::path(launchers::kLitePanelPath), &event);
    }
    const ev::Event event = launch::launchEvent(param, size);
    // Only kProcNotFound leads to a start. Any other result, success or failure, is returned as it
    // is, so an application that was found is not started a second time.
    const int32_t sent = ev::sendEvent(signature, event);
    if (sent != ev::kProcNotFound) {
        return sent;
    }
    return ev::openApplication(path, &event);
}

int lanzer2Main(int argc, char** argv)
{
    std::optional<std::string> queue;
    int32_t mode = kMonitorMode;
    bool understood = true;
    for (int k = 1; k < argc && understood; ++k) {
        const std::string_view argument = argv[k];
        // A last "-P" without a value fails this test and the next one, and so ends in the usage
        // line. Of several queues the last one counts.
        if (argument == "-P" && k + 1 < argc) {
            queue = argv[++k];
        } else if (argument.starts_with("-P") && argument.size() > 2) {
            queue = std::string(argument.substr(2));
        } else if (argument == "--panel") {
            mode = kPanelMode;
        } else {
            understood = false;
        }
    }
    // An argument that is not understood skips the event too. With --panel alone the queue still
    // comes from the event, and the mode is kept.
    if (understood && !queue) {
        // Opened by an event: the one a launch handed over, or one waiting.
        int32_t error = 0;
        if (std::optional<ev::EventReceiver> receiver =
                ev::EventReceiver::open(launch::kLanzer2SocketSignature, {launch::kQueueKind}, &error)) {
            const ev::EventReceiver::Received received = receiver->receive(0);
            if (received.outcome == ev::EventReceiver::Outcome::Event) {
                queue = queueOfEvent(received.event);
            }
        }
    }
    if (!understood || !queue) {
        std::fprintf(stderr, "usage: Lanzer2 -P queue [--panel]\n");
        return 1;
    }
    if (const int32_t result = Lanzer2().LaunchSTM(*queue, mode); result != 0) {
        std::fprintf(stderr, "Lanzer2: nothing was opened for \"%s\" (%d)\n", queue->c_str(), static_cast<int>(result));
        return 1;
    }
    return 0;
}

}  // namespace lanzer2
