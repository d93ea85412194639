// The relay thread Ferlay and its exported state functions.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cmdaccess/busy_flag.h"
#include "common/cio_queries.h"
#include "common/cupsora_calls.h"
#include "common/framework_bundles.h"
#include "common/status_files.h"
#include "io_handlers.h"
#include "job_notices.h"
#include "job_start.h"
#include "platform/iolink/iolink.h"
#include "relay/ferlay.h"
#include "relay/hb_framing.h"
#include "relay_files.h"
#include "relay_state.h"
#include "results.h"
#include "send_loops.h"
#include "write_functions.h"

namespace ferlay {

namespace {

constexpr uint32_t kIoTypeMask = 0xFFFF;
constexpr int32_t kEntityIoType = 3;

bool cancelPending()
{
    return flags().gIsCancelJob.load() != 0;
}

// Buffers the relay hands out through FerlayInfo; they outlive the thread.
struct InfoBuffers {
    char displayName[256]{};
    char entityName[XIO_ENTITY_NAME_BYTES]{};
    char modelName[256]{};
};

InfoBuffers& infoBuffers()
{
    static InfoBuffers buffers;
    return buffers;
}

// The device of the queue, or direct print when the framework does not
// drive it or the caller hands the data on through standard output.
void setUpDevice(JobState& state, const FerlayInfo& info)
{
    state.pmPrinterAddress = IolinkCreateCIOAddressFromQName(info.queueName);
    if (state.pmPrinterAddress == nullptr || (info.optionFlags & kFerlayDataToStandardOutput) != 0) {
        state.mIsDirectPrint = true;
        return;
    }
    XIOExtensionRecord query{state.pmPrinterAddress, kXIOQueryAddressType, 0};
    if (IolinkExtension(kXIOExtensionAddressType, &query) == 0 && query.answer == kXIOTypeNotXIODevice) {
        state.mIsDirectPrint = true;
        return;
    }
    uint64_t information = 0;
    char device[XIO_DEVICE_NAME_BYTES + 1]{};
    GetPrinterInfoCIO(state.pmPrinterAddress, &information, device);
    state.pmIOXType = static_cast<int32_t>(information & kIoTypeMask);
    setPrinterName(info.queueName, device);
    state.pmJobContext = IolinkPluginInstanceSetup(info.queueName, nullptr, nullptr);
}

// The characters after the first ':' up to the first '@', colons left out.
void keepEntityName(const char* entity, char* out, size_t size)
{
    const char* colon = std::strchr(entity, ':');
    size_t used = 0;
    if (colon != nullptr) {
        for (const char* c = colon + 1; *c != '\0' && *c != '@' && used + 1 < size; ++c) {
            if (*c != ':') {
                out[used++] = *c;
            }
        }
    }
    out[used] = '\0';
}

void loadStatusStrings(JobState& state)
{
    if (LoadFrameworkBundle("Statlet.framework", &state.statlet) != 0 || state.statlet == nullptr) {
        state.model.proxy = 0;
        return;
    }
    void* function = nullptr;
    if (state.statlet->bundle.function("OpenStatusString", &function) != 0 || function == nullptr) {
        state.model.proxy = 0;
        return;
    }
    state.openStatusString = reinterpret_cast<OpenStatusStringProc>(function);
}

void sendCancelReset(JobState& state)
{
    CXIOHandler* handler = state.pmIOHandler.get();
    if (handler == nullptr || !cancelPending() || !state.pmIsDataSend || state.pmError == kRelayFailed) {
        return;
    }
    const unsigned char* packet = nullptr;
    if (isPagePrinterType(state.pmPrinterType)) {
        if (state.pmIOXType == kXIOTypeUSB) {
            packet = kZRK_EndAndEJ;
        }
    } else if (state.pmPrinterType == kHostBased00) {
        packet = kResetPrinter00;
    } else if (state.pmPrinterType == kHostBased02) {
        packet = kResetPrinter02;
    } else {
        packet = kResetPrinter01;
    }
    if (packet == nullptr) {
        return;
    }
    long length = packet[0];
    handler->Flush(1);
    handler->Write(reinterpret_cast<char*>(const_cast<unsigned char*>(packet + 1)), &length);
    handler->Flush(0);
}

void endJob(JobState& state, const FerlayInfo& info)
{
    if (!state.mIsDirectPrint) {
        if (state.pmIOHandler) {
            state.pmIOHandler->Close();
            state.pmIOHandler.reset();
        }
        if (state.pmFileNum >= 0) {
            ::close(state.pmFileNum);
            state.pmFileNum = -1;
        }
        if (info.capture == 0 && state.pmStatus && state.pmError != kRelayFailed) {
            state.pmStatus->isPMRunning = 0;
            storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
        }
        if (state.mShmID != -1) {
            shm_unlock(state.mShmID);
            shm_free(state.mShmID);
            state.mShmID = -1;
        }
        state.pmStatus.reset();
    }
    if (state.pmJobContext != nullptr) {
        IolinkPluginInstanceRelease(state.pmJobContext);
        state.pmJobContext = nullptr;
    }
    CIOAddressRelease(state.pmPrinterAddress);
    state.pmPrinterAddress = nullptr;
    if (state.statlet != nullptr) {
        UnloadFrameworkBundle(state.statlet);
        state.statlet = nullptr;
        state.openStatusString = nullptr;
    }
}

int32_t runJob(FerlayInfo& info)
{
    StateFlags& state = flags();
    state.gIsOpenAndStatusError.store(0);
    if (cancelPending()) {
        state.gIsOpenComplete.store(1);
        state.gIsIOError.store(0);
        state.cancelSeen.store(1);
        state.gIsRunning.store(0);
        return kRelayNoErr;
    }
    JobState& jobState = job();
    jobState = JobState{};
    InfoBuffers& buffers = infoBuffers();
    const char* queue = info.queueName != nullptr ? info.queueName : "";
    resetJobNotices();
    setPrinterName(queue, nullptr);

    // Step 2: where the bytes go.
    if (info.capture == 0) {
        setUpDevice(jobState, info);
    }
    if (info.displayName == nullptr || info.displayName[0] == '\0') {
        buffers.displayName[0] = '\0';
        c_CupsoraGetModelName(queue, buffers.displayName);
        buffers.displayName[sizeof buffers.displayName - 1] = '\0';
        info.displayName = buffers.displayName;
    }
    buffers.entityName[0] = '\0';
    if (jobState.pmPrinterAddress != nullptr && jobState.pmIOXType == kEntityIoType) {
        char entity[XIO_ENTITY_NAME_BYTES]{};
        if (GetAppleTalkEntityCIO(jobState.pmPrinterAddress, entity) == 0) {
            keepEntityName(entity, buffers.entityName, sizeof buffers.entityName);
        }
        info.entityName = buffers.entityName;
    }
    info.writeFunction = jobState.mIsDirectPrint ? directPrint : info.capture != 0 ? directPrintFile : directPrintXIO;

    // Step 6: the job's model and status.
    getDependInfo(info.printerID);
    if ((info.optionFlags & kFerlayNoProxyStatus) != 0) {
        jobState.model.proxy = 0;
    }
    jobState.pmPrinterType = jobState.model.bd;
    jobState.pmIsReadStatus =
        !(jobState.pmPrinterType == kHostBased00 || jobState.pmPrinterType == kHostBased01 ||
          (jobState.pmPrinterType == kHostBased02 && jobState.pmIOXType != 3 && jobState.pmIOXType != kXIOTypeTCPIP));
    jobState.pmPrinterID = static_cast<int16_t>(info.printerID);
    jobState.printSharing = info.printSharing != 0;
    jobState.launchMonitor = info.launchMonitor != 0;
    std::strncpy(jobState.pmPrintNamePREF, queue, sizeof jobState.pmPrintNamePREF - 1);
    jobState.pmStatus = std::make_unique<_ZRKStatus>();
    std::memset(jobState.pmStatus.get(), 0, sizeof(_ZRKStatus));

    if (info.capture != 0) {
        std::string made;
        jobState.pmFileNum = openCaptureFile(&made);
    }
    if (jobState.model.proxy != 0) {
        loadStatusStrings(jobState);
    }

    int32_t result = kRelayNoErr;
    if (jobState.mIsDirectPrint) {
        result = BackendSendFileFW(info.path, directPrint);
        if (result != kRelayNoErr) {
            jobState.pmError = kRelayFailed;
        }
    } else {
        if (info.capture == 0) {
            if (info.launchMonitor != 0 && queue[0] != '\0' && !cancelPending()) {
                c_CupsoraGetModelName(queue, buffers.modelName);
                buffers.modelName[sizeof buffers.modelName - 1] = '\0';
                writeLaunchParamFile(info, buffers.entityName, buffers.modelName);
            }
            result = BeginJob(jobState.pmPrinterAddress, jobState.pmJobContext, &info);
            if (jobState.model.proxy != 0 && jobState.pmIsOpen) {
                SetProxyStatus();
            }
        }
        if (result == kRelayNoErr || cancelPending() || !jobState.pmIsOpen) {
            if (info.capture != 0) {
                BackendSendFileFW(info.path, directPrintFile);
                result = kRelayNoErr;
            } else if (isPagePrinterType(jobState.pmPrinterType)) {
                result = jobState.pmIOXType == kXIOTypeTCPIP ? BackendSendFileCUPS(info.path, 1, info.writeFunction)
                                                             : BackendSendFileFW(info.path, info.writeFunction);
            } else {
                // The writer frames its records by the same rule: a framed
                // stream read raw would hand the length words to the printer.
                const auto set = static_cast<HostBaseSet>(jobState.pmPrinterType - kHostBased00);
                result = hostBaseRecordsFramed(set, jobState.pmIOXType)
                             ? BackendBiDSendFileFW(info.path, info.writeFunction)
                             : BackendSendFileFW(info.path, info.writeFunction);
            }
        }
        sendCancelReset(jobState);
    }
    if (result != kRelayNoErr && jobState.pmError == 0 && !cancelPending()) {
        // The pipe could not be opened: nothing was sent, which is no success.
        jobState.pmError = kRelayFailed;
    }
    endJob(jobState, info);

    if (result != kRelayNoErr) {
        state.gIsOpenComplete.store(1);
    }
    const bool cancelled = cancelPending();
    const bool ioError = !(cancelled || jobState.pmError == 0);
    if (ioError) {
        // Standard output says why itself; a capture file never fails so.
        if (!jobState.mIsDirectPrint && info.capture == 0) {
            reportJobFailure();
        }
        state.gIsIOError.store(1);
    }
    if (cancelled) {
        state.cancelSeen.store(1);
    }
    state.gIsRunning.store(0);
    return state.gIsIOError.load() == 1 ? kRelayResultIOError : kRelayNoErr;
}

}  // namespace

}  // namespace ferlay

using ferlay::flags;

extern "C" {

void runFerlay(void)
{
    flags().gIsOpenComplete.store(0);
    flags().gIsRunning.store(1);
    // A cancel that came before this start (a signal while the caller
    // waited for the job's first byte) belongs to this job; only one that
    // an ended job has handled is cleared.
    if (flags().cancelSeen.exchange(0) != 0) {
        flags().gIsCancelJob.store(0);
    }
    flags().gIsIOError.store(0);
    flags().gIsOpenAndStatusError.store(0);
}

void* Ferlay(void* info)
{
    if (info == nullptr) {
        flags().gIsOpenComplete.store(1);
        flags().gIsRunning.store(0);
        return reinterpret_cast<void*>(static_cast<intptr_t>(ferlay::kRelayResultIOError));
    }
    const int32_t result = ferlay::runJob(*static_cast<FerlayInfo*>(info));
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

uint8_t isFerlayOpenComplete(void)
{
    return flags().gIsOpenComplete.load();
}

uint8_t isFerlayComplete(void)
{
    return flags().gIsRunning.load();
}

uint8_t isFerlayIOError(void)
{
    return flags().gIsIOError.load();
}

uint8_t isFerlayIOOpenAndStatusError(void)
{
    return flags().gIsOpenAndStatusError.load();
}

uint8_t isFerlayDataSent(void)
{
    return ferlay::dataSent() ? 1 : 0;
}

void setFerlayCancelJob(void)
{
    // A new cancel: no job has seen it yet.
    flags().cancelSeen.store(0);
    flags().gIsCancelJob.store(1);
}
}
