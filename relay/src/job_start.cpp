// Job start: printer type from the model tables, the status lock and
// status file, the device's open and its first status.

#include "job_start.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/busy_flag.h"
#include "cmdaccess/request_packets.h"
#include "cmdaccess/status_text_parse.h"
#include "common/app_state_files.h"
#include "common/status_files.h"
#include "io_handlers.h"
#include "modeltables/extended_record.h"
#include "modeltables/tabrix.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"

namespace ferlay {

namespace {

// Prepares the relay for one job. getDependInfo turns the model tables' entry into the job's
// model; BeginJob takes the status lock, reads and rewrites the status file and opens the device,
// through OpenCIO for a page printer or in its own body for a host-based one, which is also asked
// for a first status. A page printer on TCP/IP leaves BeginJob before any of this. The steps share
// job() and flags(): a failed open sets gIsOpenAndStatusError and pmError, and gIsCancelJob cuts
// the waits short.
uint64_t now()
{
    return platform::core::clock().nowMillis();
}

bool cancelPending()
{
    return flags().gIsCancelJob.load() != 0;
}

// One host-based request: flush(1), the packet, flush(0); then reads until a
// reply with the expected first byte comes. Its length, or 0 when the write
// failed or no such reply came within the limit.
int32_t exchange(CXIOHandler& handler, const unsigned char* packet, unsigned char expected, unsigned char* reply,
                 long capacity)
{
    // The packet's first byte is the length of what follows, so the write starts one byte later
    // and that byte is not sent.
    long length = packet[0];
    handler.Flush(1);
    if (handler.Write(reinterpret_cast<char*>(const_cast<unsigned char*>(packet + 1)), &length) != kRelayNoErr) {
        return 0;
    }
    handler.Flush(0);
    const uint64_t start = now();
    while (now() - start < kFirstStatusLimitMs && !cancelPending()) {
        // Read takes the capacity and gives back the count in the same variable, so it is set
        // afresh for each try.
        long got = capacity;
        const int32_t result = handler.Read(reinterpret_cast<char*>(reply), &got);
        if (result == kRelayNoErr && got > 0 && reply[0] == expected) {
            return static_cast<int32_t>(got);
        }
        // No reply yet is a reason to read again, as is a reply with another first byte, which is
        // dropped. Any other result ends the exchange.
        if (result != kRelayNoErr && result != kRelayNoReply) {
            return 0;
        }
    }
    return 0;
}

// The first status of a host-based printer, into the job's record; false
// when an exchange failed (nothing is then stored).
bool firstHostBasedStatus(JobState& state, CXIOHandler& handler)
{
    unsigned char reply[256];
    _ZRKStatus* status = state.pmStatus.get();
    const int32_t ioType = state.pmIOXType;
    int32_t got = 0;
    switch (state.pmPrinterType) {
    case kHostBased02:
        // These two connection types are asked with binary packets; over the others the same
        // generation is asked for a status text.
        if (ioType == kXIOTypeUSB || ioType == 2) {
            if ((got = exchange(handler, kREQCONFIG02, 0x51, reply, sizeof reply)) == 0) {
                return false;
            }
            parseConfig(reply, got, status);
            if ((got = exchange(handler, kREQSTATUS02, 0x50, reply, sizeof reply)) == 0) {
                return false;
            }
            parseStdStatus(reply, got, status);
            parseReqStatus(reply, got, status);
            return true;
        } else {
            char text[kStatusTextBytes]{};
            const uint64_t start = now();
            int32_t result = kRelayNoErr;
            // Asks at least once, then until a text comes, the limit passes or the job is
            // cancelled.
            do {
                text[0] = '\0';
                result = handler.Status(text);
            } while (text[0] == '\0' && now() - start < kFirstStatusLimitMs && !cancelPending());
            if (text[0] != '\0' || result == kRelayNoErr) {
                // strnlen keeps the length within the buffer even if the text fills it without a
                // terminator.
                parseStatusHB(text, static_cast<int32_t>(strnlen(text, sizeof text)), status, ioType);
            }
            return true;
        }
    case kHostBased01:
        if ((got = exchange(handler, kREQCONFIGINFO01, 0x10, reply, sizeof reply)) == 0) {
            return false;
        }
        parseConfigS01(reply, got, status);
        // By now the configuration is already in the job's record; returning false only keeps the
        // caller from writing the half-filled record to the status file.
        if ((got = exchange(handler, kREQSETTINGINFO01, 0x11, reply, sizeof reply)) == 0) {
            return false;
        }
        parseStdStatusS01(reply, got, status);
        parseReqStatusS01(reply, got, status);
        // Set after the parsers have run, so that this value is the one that stands.
        status->printStatus = 1000;
        return true;
    case kHostBased00:
        if ((got = exchange(handler, kREQCONFIGINFO00, 5, reply, sizeof reply)) == 0) {
            return false;
        }
        parseConfigS00(reply, got, status);
        if ((got = exchange(handler, kREQMAINTEINFO00, 7, reply, sizeof reply)) == 0) {
            return false;
        }
        parseMainteS00(reply, got, status);
        if ((got = exchange(handler, kREQSETTINGINFO00, 6, reply, sizeof reply)) == 0) {
            return false;
        }
        parseStdStatusS00(reply, got, status);
        parseReqStatusS00(reply, got, status);
        status->printStatus = 1000;
        return true;
    default:
        return true;
    }
}

}  // namespace

int32_t getDependInfo(int32_t printerID)
{
    ModelInfo& model = job().model;
    // Cleared first, so a failed lookup leaves the defaults and not the last model's values.
    model = ModelInfo{};
    auto environment = std::make_unique<_TabrixEnvironment>();
    std::memset(environment.get(), 0, sizeof *environment);
    environment->mMajorVersion = 1;
    const int32_t result = PPGetDependEnvironment(printerID, environment.get());
    if (result != 0) {
        return result;
    }
    model.launchSignature = environment->mSTMSignature;
    // The name carries its length in the first byte: 3, 'A', 'B', 'C' becomes "ABC". The cut at
    // one less than the array's size leaves room for the terminator.
    const size_t nameLength = std::min<size_t>(environment->mPrinterName[0], sizeof model.modelName - 1);
    std::memcpy(model.modelName, environment->mPrinterName + 1, nameLength);
    model.modelName[nameLength] = '\0';

    uint8_t s04 = 0;
    // This second entry is optional. Without it the proxy and sleep settings keep their defaults
    // and s04 stays 0. Its values are copied out before it is released.
    if (_TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(printerID)) {
        model.proxy = next->mPrinterProxySupport;
        model.ultraSleep = next->mUltraSleepSupport;
        s04 = next->mS04Printer;
        PPReleaseTabrixEnvironmentNext(next);
    }
    // The order of the tests decides when a model has several marks: one with both
    // mKLXPAGES02Support and mClassicHostbase becomes kHostBased02. kHostBased01 is what remains
    // when none is set.
    if (environment->mHostbasedPrinter != 0) {
        if (environment->mKLXPAGES02Support != 0) {
            model.bd = kHostBased02;
        } else if (environment->mClassicHostbase != 0) {
            model.bd = kHostBased00;
        } else if (environment->mKLXPAGES03Support != 0) {
            model.bd = kPageLanguage3;
        } else if (s04 != 0) {
            model.bd = kFourthGeneration;
        } else {
            model.bd = kHostBased01;
        }
        model.colour = environment->mColorPrinter;
    } else {
        model.bd = kPagePrinter;
    }
    return 0;
}

// Takes the lock, marks the job as running in the status file, waits for an open monitor to close
// and fills the job's status record. Only a cancel during that last wait gives an error; a lock or
// file that cannot be had does not stop the job.
int32_t SetSharedMemoryAndZRKFile()
{
    JobState& state = job();
    const int16_t ioType = static_cast<int16_t>(state.pmIOXType);
    const key_t key = makeKey(state.pmPrinterID, state.pmIOXType);
    const uint64_t start = now();
    // An existing segment means that someone holds the key. If isVpwStarting returns 0 it is
    // removed as a leftover; otherwise it is polled until it goes, the limit passes or the job is
    // cancelled, and the job then goes on either way.
    for (int32_t id = shm_check(key); id != -1; id = shm_check(key)) {
        if (isVpwStarting(state.pmPrintNamePREF, ioType) == 0) {
            shm_unlock(id);
            shm_free(id);
            break;
        }
        if (now() - start > kMonitorWaitMs || cancelPending()) {
            break;
        }
        platform::core::delayMillis(kMonitorPollMs);
    }
    state.mShmID = shm_alloc(key);
    if (state.mShmID != -1) {
        shm_lock(state.mShmID);
    }

    auto record = std::make_unique<_ZRKStatus>();
    std::memset(record.get(), 0, sizeof *record);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (readZRKStatusFromDFV4(record.get(), state.pmPrintNamePREF, ioType) == 0) {
            break;
        }
        platform::core::delayMillis(kStatusFileRetryMs);
    }
    // Has to follow the read, which fills the same record, and precede the store that publishes
    // it.
    record->isPMRunning = 1;
    for (int attempt = 0; attempt < 5 && !state.statusFileUnwritable; ++attempt) {
        if (storeStatus(*record, state.pmPrintNamePREF, ioType)) {
            break;
        }
        platform::core::delayMillis(kStatusFileRetryMs);
    }

    int32_t result = kRelayNoErr;
    const uint64_t waitStart = now();
    // The loop ends only through its breaks, since the fresh state is read into a separate record
    // and this one does not change. Running out of time is no error.
    while (record->isVPWOpen == 1) {
        if (cancelPending()) {
            result = kRelayFailed;
            break;
        }
        if (now() - waitStart > kMonitorWaitMs) {
            break;
        }
        platform::core::delayMillis(kMonitorPollMs);
        _ZRKStatus reread;
        if (readZRKStatusFromDFV4(&reread, state.pmPrintNamePREF, ioType) == 0 && reread.isVPWOpen == 0) {
            break;
        }
    }

    if (state.pmStatus) {
        std::memcpy(state.pmStatus.get(), record.get(), sizeof *record);
        _ZRKStatus& status = *state.pmStatus;
        // An address longer than the field is not copied, and size and bytes then both stay as the
        // status file had them.
        if (state.pmPrinterAddress != nullptr && state.pmPrinterAddress->length <= sizeof status.printerAddress) {
            status.addressSize = state.pmPrinterAddress->length;
            std::memcpy(status.printerAddress, state.pmPrinterAddress->bytes, state.pmPrinterAddress->length);
        }
        status.isPMRunning = 1;
        status.pIOXType = ioType;
    }
    return result;
}

int32_t OpenCIO()
{
    JobState& state = job();
    auto handler = std::make_unique<CPIOHandler>(state.pmPrinterAddress, state.pmJobContext, state.pmPrintNamePREF,
                                                 state.pmIOXType, state.model.proxy, state.pmPrinterID);
    // The settings are made before Open, so that they already hold while the connection is set up.
    handler->IOCTL(kXIOControlJobStart, nullptr);
    // Status polls ask the printer on a connection of their own, never
    // inside the job's data.
    handler->IOCTL(kXIOControlStatusRequests, nullptr);
    if (state.model.ultraSleep != 0) {
        handler->IOCTL(kXIOControlUltraSleep, reinterpret_cast<void*>(static_cast<intptr_t>(10)));
    }
    const int32_t result = handler->Open();
    if (result == kRelayNoErr && handler->channelKind() == kXIOChannelOneWay) {
        // A device without a back channel never answers a status poll.
        state.pmIsReadStatus = false;
    }
    // The handler goes to the job even when the open failed. The local pointer is null from here
    // on, so the channel had to be looked at before.
    state.pmIOHandler = std::move(handler);
    if (result != kRelayNoErr) {
        flags().gIsOpenAndStatusError.store(1);
        state.pmError = result;
    }
    return result;
}

int32_t BeginJob(CIOAddress* address, XIOInstance* instance, FerlayInfo*)
{
    JobState& state = job();
    state.pmPrinterAddress = address;
    state.pmJobContext = instance;
    // On TCP/IP this returns at once, with no lock taken and pmIsOpen left as it was. On other
    // connections a cancelled wait in the set-up prevents the open.
    if (isPagePrinterType(state.pmPrinterType)) {
        if (state.pmIOXType == kXIOTypeTCPIP) {
            return kRelayNoErr;
        }
        int32_t result = SetSharedMemoryAndZRKFile();
        if (result == kRelayNoErr) {
            result = OpenCIO();
            state.pmIsOpen = result == kRelayNoErr;
        }
        return result;
    }

    int32_t result = SetSharedMemoryAndZRKFile();
    if (result != kRelayNoErr) {
        return result;
    }
    auto handler = std::make_unique<CPIOHandlerHB>(address, instance, state.pmPrintNamePREF, state.pmIOXType,
                                                   state.model.proxy, state.pmPrinterID);
    CPIOHandlerHB& hb = *handler;
    // The job owns the handler before the open, so it is within reach of the rest of the relay
    // while Open waits. The reference stays valid because moving the pointer does not move the
    // object.
    state.pmIOHandler = std::move(handler);
    hb.IOCTL(kXIOControlJobStart, nullptr);
    if (state.pmIsReadStatus) {
        // Its status is the job-language line, as a page printer's: asked
        // for on a connection of its own, never inside the job's data.
        hb.IOCTL(kXIOControlStatusRequests, nullptr);
    }
    if (cancelPending()) {
        return kRelayFailed;
    }
    if (state.model.colour == 0) {
        hb.IOCTL(kXIOControlMonoHostBased, nullptr);
        if (cancelPending()) {
            return kRelayFailed;
        }
    }
    result = hb.Open();
    if (result != kRelayNoErr) {
        flags().gIsOpenAndStatusError.store(1);
        state.pmError = result;
        return result;
    }
    state.pmIsOpen = true;
    if (hb.channelKind() == kXIOChannelOneWay) {
        // Nothing comes back: the stream goes one way, unasked.
        state.pmIsReadStatus = false;
        return kRelayNoErr;
    }
    // A missing first status does not fail the job: the device stays open and the status file
    // keeps its earlier content.
    if (!firstHostBasedStatus(state, hb)) {
        return kRelayNoErr;
    }
    state.pmStatus->printerID = state.pmPrinterID;
    storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
    return kRelayNoErr;
}

void LogMessageWithCFString(const char* label, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 2047 characters and a terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s: %s\n", label, text);
}

void SetProxyStatusForCPIO(int32_t printerID, const char* queue, int32_t ioType, _ZRKStatus* status)
{
    JobState& state = job();
    if (state.openStatusString == nullptr) {
        return;
    }
    char* text = state.openStatusString(static_cast<int16_t>(printerID), queue, ioType, status);
    if (text != nullptr) {
        // The text is passed as an argument and not as the format, so a percent sign in it is
        // printed as it is. It belongs to this function, which has to free it.
        LogMessageWithCFString("WARNING", "%s", text);
        std::free(text);
    }
    std::fflush(stderr);
}

void SetProxyStatus()
{
    JobState& state = job();
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (state.pmStatus) {
        SetProxyStatusForCPIO(state.pmPrinterID, state.pmPrintNamePREF, state.pmIOXType, state.pmStatus.get());
    }
}

}  // namespace ferlay
