// The entrances: each one chooses between the command filter's road and the
// queue's device by OS version and requester.

#include "cmdaccess/entrances.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "cmdaccess/command_job.h"
#include "cmdaccess/direct_status.h"
#include "cmdaccess/hb_exchange.h"
#include "cmdaccess/inquiry.h"
#include "cmdaccess/printer_address.h"
#include "cmdaccess/queue_info.h"
#include "cmdaccess/request_packets.h"
#include "command_bytes.h"
#include "common/cio_queries.h"
#include "common/framework_bundles.h"
#include "direct_status_roads.h"
#include "hb_exchange_steps.h"
#include "model_flags.h"
#include "platform/core/os_version.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "results.h"

namespace {

using cmdaccess::kNoConnection;
using cmdaccess::kNoDeviceURIAddress;
using cmdaccess::kNoDeviceURIInstance;
using cmdaccess::kNoStatusInstance;
using platform::core::kParamErr;

// Size of one slot in a command list. Byte 0 of a slot holds the payload length and the payload
// follows, so the longest one, 255 bytes, fills the slot exactly (1 + 255 = 256). The encoded text
// of a whole list gets a buffer of the same size.
constexpr size_t kCommandEntryBytes = 256;
constexpr unsigned char kFlushBeforeWrite = 1;

// Picks the road in the entrances that weigh the requester: from this OS version on they call a
// sender in the framework, before it they open the device themselves. The command filter's own
// module type still goes to the device, since it is the one the senders ask.
bool commandFilterEra()
{
    return platform::core::osAtLeast(platform::core::kOsCommandFilters);
}

// These two module types hand the queue name to the plug-in instance. The status entrance also
// uses this test to keep both of them on the direct road at every OS version.
bool namesQueueToPlugin(_ModuleType moduleType)
{
    return moduleType == kModuleTypeFilter || moduleType == kModuleTypeCommandFilter;
}

// Lets a unique_ptr own the bundle, so that it is unloaded on every way out of
// throughCommandFilter.
struct BundleUnload {
    void operator()(FrameworkBundle* bundle) const noexcept { UnloadFrameworkBundle(bundle); }
};

// Loads the command-access framework for one call of its sender. Without
// the framework or the function there is no command filter to ask: the
// call fails with no connection rather than pass for an answer (a status
// caller would otherwise show a printer it never reached as ready).
template <typename Fn, typename Call>
int32_t throughCommandFilter(std::string_view name, Call call)
{
    FrameworkBundle* loaded = nullptr;
    if (LoadFrameworkBundle("Cmdaxa.framework", &loaded) != 0 || loaded == nullptr) {
        return kNoConnection;
    }
    // From here on the bundle has an owner. It is unloaded when this function returns, after the
    // sender has run, so neither the sender nor a pointer into the framework may be kept beyond
    // the call.
    const std::unique_ptr<FrameworkBundle, BundleUnload> bundle(loaded);
    Fn* sender = nullptr;
    if (bundle->bundle.function(name, &sender) != 0 || sender == nullptr) {
        return kNoConnection;
    }
    return call(*sender);
}

// The sender called once more when its first call fails; 0 after a
// successful first call, else the second call's result.
template <typename Fn, typename... Args>
int32_t callTwice(Fn& sender, Args... args)
{
    // The arguments are held by value, so the second call gets the same pointers and numbers; what
    // the first call wrote through those pointers is still there. A first result of -1 followed by
    // 0 therefore gives 0, and two failures give the second one's result.
    return sender(args...) == 0 ? 0 : sender(args...);
}

// The framework is loaded once for both tries. A failed load or a missing function comes back as
// kNoConnection without a second try, because only the sender's call is repeated.
template <typename Fn, typename... Args>
int32_t askTwice(std::string_view name, Args... args)
{
    return throughCommandFilter<Fn>(name, [&](Fn& sender) { return callTwice(sender, args...); });
}

// What onDevice gives back when it has no address or no plug-in instance. Callers that pass {} get
// kNoConnection for both; the status entrances name their own results instead.
struct Failures {
    int32_t noAddress = kNoConnection;
    int32_t noHandler = kNoConnection;
};

// The direct road's frame: address (cached in the record), plug-in
// instance, I/O information into pIOXType, a handler for the operation.
template <typename Operation>
int32_t onDevice(_ZRKStatus& status, cmdaccess::OwnedAddress address, const char* instanceName, Failures failures,
                 Operation operation)
{
    // The address has to be tested first: both the printer information and the handler are built
    // on it.
    if (!address) {
        return failures.noAddress;
    }
    // Declared before the handler so that it is destroyed after it; the handler works on raw
    // pointers to the address and the instance, and both must outlive it.
    const platform::iolink::OwnedInstance instance(IolinkIopexInstanceSetup(instanceName, nullptr, nullptr));
    uint64_t information = 0;
    if (GetPrinterInfoCIO(address.get(), &information, nullptr) == 0 && information != 0) {
        // Keeps the low 16 bits: 0x00020001 is recorded as 1. A failed query or a zero leaves the
        // field as it was. This happens before the instance is tested, so the type is recorded
        // even when no handler can be made.
        status.pIOXType = static_cast<int16_t>(information & 0xFFFF);
    }
    if (!instance) {
        return failures.noHandler;
    }
    CIOHandler handler(address.get(), instance.get());
    // The handler is not yet open here. Opening it, with whatever time limit applies, is left to
    // the operation.
    return operation(handler);
}

template <typename Operation>
int32_t onQueueDevice(_ZRKStatus* status, const char* queue, const char* instanceName, Failures failures,
                      Operation operation)
{
    // Both are checked here because the record is dereferenced for its cached address just below;
    // the entrances that come straight here need no check of their own for these two.
    if (status == nullptr || queue == nullptr) {
        return kParamErr;
    }
    return onDevice(*status, cmdaccess::OwnedAddress(cmdaccess::cachedPrinterAddress(*status, queue)), instanceName,
                    failures, operation);
}

// The status request, once more when it leaves statusCode -1 (not for the
// command filter, which answers its own asker at once, nor after a cancel).
int32_t askStatus(CXIOHandler& handler, _TabrixEnvironment* env, _ZRKStatus* status, _ModuleType moduleType,
                  cmdaccess::CancelCheck cancel = {})
{
    int32_t result = cmdaccess::statusFromPrinter(&handler, env, status, moduleType, cancel);
    // The retry looks at the record and not at the result: a request that fails but leaves another
    // statusCode is not repeated. The second result replaces the first.
    if (status->statusCode == -1 && moduleType != kModuleTypeCommandFilter && result != cmdaccess::kCancelled) {
        result = cmdaccess::statusFromPrinter(&handler, env, status, moduleType, cancel);
    }
    return result;
}

int32_t directStatus(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, const char* instanceName,
                     _ModuleType moduleType, cmdaccess::CancelCheck cancel = {})
{
    // A missing plug-in instance is given as kNoStatusInstance here, while a missing address stays
    // kNoConnection.
    return onQueueDevice(status, queue, instanceName, {kNoConnection, kNoStatusInstance},
                         [&](CXIOHandler& handler) { return askStatus(handler, env, status, moduleType, cancel); });
}

const char* instanceNameFor(const char* queue, _ModuleType moduleType)
{
    // Null for the other requesters, whose plug-in instance is then set up without a queue name.
    return namesQueueToPlugin(moduleType) ? queue : nullptr;
}

using StatusSender = int32_t(_TabrixEnvironment*, const char*, _ModuleType, _ZRKStatus*, int32_t*);
using InquirySender = int32_t(const char*, const char*, char*, int32_t*);
using CommandSender = int32_t(const char*, const char*);
using CommandListSender = int32_t(_TabrixEnvironment*, _ZRKStatus*, const char*, const char*);
using WorkingSender = int32_t(const char*);
using SheetSender = int32_t(const char*, uint32_t);
using MibSender = int32_t(const char*, void*, void*, const char*, char*, int32_t*);
using DefaultSender = int32_t(const char*, const char*, char*, int32_t*);

}  // namespace

extern "C" int32_t getStatusFromPrinterEntrance(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue)
{
    // Takes the direct road at every OS version. As kModuleTypeOther it names no queue to the
    // plug-in and gets the second try of askStatus.
    return directStatus(env, status, queue, nullptr, kModuleTypeOther);
}

extern "C" int32_t getStatusByDeviceURIFromPrinterEntrance(_TabrixEnvironment* env, _ZRKStatus* status,
                                                           const char* deviceURI)
{
    return getStatusByDeviceURIFromPrinterEntranceCancellable(env, status, deviceURI, nullptr);
}

extern "C" int32_t getStatusByDeviceURIFromPrinterEntranceCancellable(_TabrixEnvironment* env, _ZRKStatus* status,
                                                                      const char* deviceURI,
                                                                      const std::atomic<int32_t>* cancel)
{
    if (status == nullptr || deviceURI == nullptr) {
        return kParamErr;
    }
    // An address already in the record wins, and the URI is then not resolved at all. A record
    // filled for one device therefore keeps leading to that device whatever URI comes with it.
    cmdaccess::OwnedAddress address(cmdaccess::addressFromRecord(*status));
    if (!address) {
        address.reset(getIolinkCreateCIOAddressFromDeviceURI(deviceURI));
        // The size test guards the copy into the fixed field of the record. A longer address still
        // serves this call but is not cached, so the next call resolves the URI again.
        if (address && address->length <= sizeof status->printerAddress) {
            status->addressSize = address->length;
            std::memcpy(status->printerAddress, address->bytes, address->length);
        }
    }
    // Ownership of the address moves into onDevice, which keeps it until the handler is gone. The
    // two results passed along tell a URI without an address from one without an instance.
    return onDevice(*status, std::move(address), nullptr, {kNoDeviceURIAddress, kNoDeviceURIInstance},
                    [&](CXIOHandler& handler) {
                        return askStatus(handler, env, status, kModuleTypeOther, cmdaccess::CancelCheck(cancel));
                    });
}

extern "C" int32_t getPrinterStatusForModuleType(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue,
                                                 int32_t ignored, _ModuleType moduleType)
{
    return getPrinterStatusForModuleTypeCancellable(env, status, queue, ignored, moduleType, nullptr);
}

extern "C" int32_t getPrinterStatusForModuleTypeCancellable(_TabrixEnvironment* env, _ZRKStatus* status,
                                                            const char* queue, int32_t /*ignored*/,
                                                            _ModuleType moduleType, const std::atomic<int32_t>* cancel)
{
    // Before the command filters everyone asks the device; after that only the two filter module
    // types do. For a filter the queue name doubles as the instance name.
    if (!commandFilterEra() || namesQueueToPlugin(moduleType)) {
        return directStatus(env, status, queue, instanceNameFor(queue, moduleType), moduleType,
                            cmdaccess::CancelCheck(cancel));
    }
    // The direct road makes this check in onQueueDevice. It is repeated here because the sender's
    // road does not pass there and the record is read after the call.
    if (status == nullptr || queue == nullptr) {
        return kParamErr;
    }
    return throughCommandFilter<StatusSender>("getPrinterStatusFromCommandFilter", [&](StatusSender& sender) {
        int32_t printerState = 0;
        const int32_t result = callTwice(sender, env, queue, moduleType, status, &printerState);
        if (result != 0) {
            return result;
        }
        // A sender's 0 counts only if the record backs it: either pIOXType is 1 or orgData holds
        // some text. With pIOXType 2 and an empty orgData, a result of 0 becomes kNoConnection, so
        // an untouched record does not pass for an answer.
        return status->pIOXType == 1 || status->orgData[0] != 0 ? 0 : kNoConnection;
    });
}

extern "C" int32_t isPrinterWorking(const char* queue)
{
    // Without a command filter there is nobody to ask, and the answer is 0 with no device touched.
    if (!commandFilterEra()) {
        return 0;
    }
    // Called once and not through askTwice, so the sender's own value, zero or not, is handed back
    // as it came. kNoConnection can also come back, when the framework or the function is missing.
    return throughCommandFilter<WorkingSender>("isPrinterWorkingSub",
                                               [&](WorkingSender& sender) { return sender(queue); });
}

extern "C" int32_t execHBPrinterCommandUSBEntrance(_TabrixEnvironment* env, char* command, int32_t length,
                                                   _ZRKStatus* status, const char* queue)
{
    return onQueueDevice(status, queue, nullptr, {}, [&](CXIOHandler& handler) {
        return execHBPrinterCommandUSBSub(&handler, env, command, length, status);
    });
}

extern "C" int32_t execHBPrinterCommandUSBForModuleType(_TabrixEnvironment* env, char* command, int32_t length,
                                                        _ZRKStatus* status, const char* queue, int32_t /*ignored*/,
                                                        _ModuleType moduleType)
{
    // The same exchange as in execHBPrinterCommandUSBEntrance, except that a filter's queue name
    // goes to the plug-in instance.
    return onQueueDevice(status, queue, instanceNameFor(queue, moduleType), {}, [&](CXIOHandler& handler) {
        return execHBPrinterCommandUSBSub(&handler, env, command, length, status);
    });
}

extern "C" int32_t execHBPrinterCommandUSBDivergence(_TabrixEnvironment* env, const void* list, int32_t count,
                                                     _ZRKStatus* status, const char* queue, int32_t ignored,
                                                     _ModuleType moduleType)
{
    // A null list is refused even when count is 0, which makeEncodeCommandData on its own would
    // accept.
    if (list == nullptr || count < 0) {
        return kParamErr;
    }
    if (commandFilterEra() && moduleType != kModuleTypeCommandFilter) {
        // The zero fill matters: makeEncodeCommandData appends behind the text it finds in the
        // buffer, so the buffer has to start as an empty string.
        std::array<char, kCommandEntryBytes> text{};
        // The whole list must fit this one buffer as text. If it does not, the error is returned
        // before the command filter is asked, and no part of the list is sent.
        if (const int32_t encoded = makeEncodeCommandData(env, list, count, text.data(), text.size()); encoded != 0) {
            return encoded;
        }
        return askTwice<CommandListSender>("execHBPrinterCommandToCommandFilter", env, status, queue,
                                           static_cast<const char*>(text.data()));
    }
    const auto* entries = static_cast<const unsigned char*>(list);
    int32_t result = 0;
    // On the direct road each entry is an exchange of its own, with a new handler and a decoded
    // reply. A count of 0 runs none and gives 0.
    for (int32_t index = 0; index < count; ++index) {
        std::array<char, kCommandEntryBytes> entry{};
        // The entry is copied because the list is const while the exchange takes a pointer to
        // writable bytes.
        std::memcpy(entry.data(), entries + static_cast<size_t>(index) * kCommandEntryBytes, kCommandEntryBytes);
        // Read as unsigned, since a length such as 200 would turn negative where char is signed.
        // The largest value, 255, still ends inside the copied entry.
        const auto length = static_cast<unsigned char>(entry[0]);
        result =
            execHBPrinterCommandUSBForModuleType(env, entry.data() + 1, length, status, queue, ignored, moduleType);
    }
    return result;
}

extern "C" int32_t sendCommandToPrinterEntrance(_ZRKStatus* status, const char* queue, int32_t /*ignored*/,
                                                const char* data, int32_t length)
{
    // Goes to the device whatever the OS version, with the timing of this entrance and ultraSleep
    // off.
    return onQueueDevice(status, queue, nullptr, {}, [&](CXIOHandler& handler) {
        return cmdaccess::sendCommandBytes(handler, data, length, cmdaccess::CommandTiming::Entrance, false);
    });
}

extern "C" int32_t sendCommandToPrinterForModuleType(_ZRKStatus* status, const char* queue, int32_t /*ignored*/,
                                                     const char* data, int32_t length, _ModuleType moduleType)
{
    // Must come before the text is built from data and length: a negative length cast to size_t
    // would ask for an enormous string.
    if (data == nullptr || length < 0) {
        return kParamErr;
    }
    if (commandFilterEra() && moduleType != kModuleTypeCommandFilter) {
        // The command job carries text, which ends at its first zero: bytes
        // holding one (an HB02 record) are refused rather than sent cut.
        const std::string text(data, static_cast<size_t>(length));
        if (text.find('\0') != std::string::npos) {
            return kParamErr;
        }
        // Sent once, unlike the list and inquiry senders that go through askTwice, so a command
        // whose first call fails is not issued again.
        return throughCommandFilter<CommandSender>("sendPrinterCommandToCommandFilter",
                                                   [&](CommandSender& sender) { return sender(queue, text.c_str()); });
    }
    uint32_t printerID = 0;
    // Stays false when the queue is null or its printer ID cannot be found. The null test only
    // guards the lookup; the null queue itself is refused by onQueueDevice afterwards.
    const bool ultraSleep = queue != nullptr && getPrinterIDFromQueueName(queue, &printerID) == 0 &&
                            cmdaccess::modelFlags(static_cast<int32_t>(printerID)).ultraSleepSupport != 0;
    return onQueueDevice(status, queue, instanceNameFor(queue, moduleType), {}, [&](CXIOHandler& handler) {
        return cmdaccess::sendCommandBytes(handler, data, length, cmdaccess::CommandTiming::ForModuleType, ultraSleep);
    });
}

extern "C" int32_t resetPrinterToPrinterEntrance(_ZRKStatus* status, const char* queue)
{
    return onQueueDevice(status, queue, nullptr, {}, [](CXIOHandler& handler) {
        // The prepare control comes before Open. If either of them fails, the function leaves at
        // once, before anything has been written.
        if (const int32_t result = handler.IOCTL(kXIOControlPrepare, nullptr); result != 0) {
            return result;
        }
        if (const int32_t result = handler.Open(); result != 0) {
            return result;
        }
        const auto packet = cmdaccess::packetOf(kRESETPRINTER02);
        // Write takes a pointer to writable bytes and a length it may change, hence a local copy
        // of both.
        std::array<char, sizeof kRESETPRINTER02> bytes{};
        std::copy(packet.begin(), packet.end(), bytes.begin());
        auto length = static_cast<long>(packet.size());
        // A reset that was not written is not reported as done.
        int32_t result = handler.Write(bytes.data(), &length);
        if (result == 0) {
            result = handler.Flush(kFlushBeforeWrite);
        }
        // Reached after a failed write or flush as well, so the device is closed on every path
        // that opened it. The result kept is that of the step that failed.
        handler.Close();
        return result;
    });
}

extern "C" int32_t sendResetPrinterForWendleEntrance(_ZRKStatus* status, const char* queue)
{
    return onQueueDevice(status, queue, nullptr, {},
                         [&](CXIOHandler& handler) { return sendResetPrinterForWendleSub(&handler, status); });
}

extern "C" int32_t sendResetPrinterForBrennetEntrance(_ZRKStatus* status, const char* queue)
{
    return onQueueDevice(status, queue, nullptr, {},
                         [&](CXIOHandler& handler) { return sendResetPrinterForBrennetSub(&handler, status); });
}

extern "C" int32_t hostBaseInquireCommandEntrance(_ZRKStatus* status, char* question, char* answer, const char* queue)
{
    return onQueueDevice(status, queue, nullptr, {}, [&](CXIOHandler& handler) {
        return hostBaseInquireCommandSub(&handler, status, question, answer);
    });
}

extern "C" int32_t hostBaseInquireCommandForModuleType(_ZRKStatus* status, char* question, char* answer,
                                                       const char* queue, int32_t /*ignored*/, _ModuleType moduleType)
{
    if (commandFilterEra() && moduleType != kModuleTypeCommandFilter) {
        // The sender's signature asks for this state, but the caller of this entrance has no
        // parameter for it, so it is dropped.
        int32_t printerState = 0;
        return askTwice<InquirySender>("getInquireCommandFromCommandFilter", queue, static_cast<const char*>(question),
                                       answer, &printerState);
    }
    return onQueueDevice(status, queue, instanceNameFor(queue, moduleType), {}, [&](CXIOHandler& handler) {
        return hostBaseInquireCommandSub(&handler, status, question, answer);
    });
}

extern "C" int32_t getMibInfoFromCommandFilter(const char* queue, void* ignored1, void* ignored2, const char* request,
                                               char* answer, int32_t* printerState)
{
    // The 0 returned here leaves answer and printerState untouched, so callers should set them
    // beforehand and not take 0 alone as proof of an answer.
    if (!commandFilterEra()) {
        return 0;
    }
    return askTwice<MibSender>("getMibInfoFromCommandFilterSub", queue, ignored1, ignored2, request, answer,
                               printerState);
}

extern "C" int32_t getDefaultStatusFromCommandFilter(const char* queue, const char* request, char* answer,
                                                     int32_t* printerState)
{
    // As in getMibInfoFromCommandFilter, 0 on an older OS means that nobody was asked and the
    // outputs are unchanged.
    if (!commandFilterEra()) {
        return 0;
    }
    return askTwice<DefaultSender>("getDefaultStatusFromCommandFilterSub", queue, request, answer, printerState);
}

extern "C" int32_t sendStatusSheetCmdToCommandFiler(const char* queue, uint32_t sheet)
{
    // The sender's result is not passed on: the caller gets 0 whether the command was taken,
    // failed twice or was not sent at all on an older OS.
    if (commandFilterEra()) {
        askTwice<SheetSender>("sendStatusSheetCmdToCommandFilerSub", queue, sheet);
    }
    return 0;
}
