// The CUPS backend of the tcpipvorna:// and usbvorna: queues: it runs the
// print-data relay on the job's data, which the job filter hands over
// through standard output, so that the relay's status, lock, keep-alive and
// cancel reset work under the scheduler. It is the library vornabackend;
// the shim installed under both scheme names runs it with selector 4.

#include <cups/backend.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend_ppd.h"
#include "platform/base/write_all.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "relay/ferlay.h"

namespace {

constexpr int kBackendOk = CUPS_BACKEND_OK;
constexpr int kBackendFailed = CUPS_BACKEND_FAILED;
constexpr int kUsbNodes = 16;
constexpr int kRunBackend = 4;
constexpr const char* kFerlayPath = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Ferlay.framework";

using SetCancel = void();
std::atomic<SetCancel*> gSetCancel{nullptr};
std::atomic<int> gCancelled{0};

// Only sets flags; the relay cancels the device itself.
void onTerminate(int)
{
    gCancelled.store(1);
    if (SetCancel* setCancel = gSetCancel.load()) {
        setCancel();
    }
}

std::string schemeOf(const char* argv0)
{
    const std::string name = std::filesystem::path(argv0).filename().string();
    return name == "usbvorna" ? "usbvorna" : "tcpipvorna";
}

// What "lpinfo -v" shows of this backend.
void listDevices(const std::string& scheme)
{
    if (scheme == "tcpipvorna") {
        std::printf("network tcpipvorna \"Unknown\" \"Vorna printer over TCP/IP\"\n");
        return;
    }
    for (int node = 0; node < kUsbNodes; ++node) {
        const std::string path = "/dev/usb/lp" + std::to_string(node);
        if (::access(path.c_str(), F_OK) == 0) {
            std::printf("direct usbvorna:%s \"Unknown\" \"Vorna printer on %s\"\n", path.c_str(), path.c_str());
        }
    }
}

// Waits for the first byte of the job (or its end) so that the device is
// opened only when there is something to print: false when the job ended
// without one or was cancelled first.
bool waitForData()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (::poll(&input, 1, -1) < 0 && errno == EINTR) {
        if (gCancelled.load() != 0) {
            return false;
        }
    }
    return (input.revents & POLLIN) != 0 && gCancelled.load() == 0;
}

// The scheduler's pipe on standard input is its own (mode 0600), so the
// relay, which reads a path, gets a private FIFO that this copies into.
class StdinFifo {
public:
    StdinFifo()
    {
        // The scheduler's TMPDIR may not be ours to write; /tmp then.
        const char* tmp = std::getenv("TMPDIR");
        for (const std::string& base :
             {std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp"), std::string("/tmp")}) {
            std::string pattern = base + "/vornabackend-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                folder_ = pattern;
                break;
            }
        }
        if (folder_.empty()) {
            return;
        }
        path_ = folder_ + "/job";
        if (::mkfifo(path_.c_str(), 0600) == 0) {
            // A read end of our own first: the write end then opens at once,
            // and what was copied stays in the FIFO, even after our write end
            // is closed, until the relay opens its end and reads it.
            reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            writer_ = reader_ >= 0 ? ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
        }
    }
    // Only after the relay is joined.
    ~StdinFifo()
    {
        if (writer_ >= 0) {
            ::close(writer_);
        }
        if (reader_ >= 0) {
            ::close(reader_);
        }
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    StdinFifo(const StdinFifo&) = delete;
    StdinFifo& operator=(const StdinFifo&) = delete;

    bool ok() const { return writer_ >= 0; }
    std::string& path() { return path_; }

    // Copies standard input into the FIFO until its end (or until the
    // relay stops reading), then closes the write end: the relay reads the
    // rest and the end whenever it opens the FIFO.
    void copyInput()
    {
        std::vector<char> buffer(kCopyBytes);
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0 ||
                !platform::base::writeAll(writer_, std::string_view(buffer.data(), static_cast<size_t>(got)))) {
                break;
            }
        }
        ::close(writer_);
        writer_ = -1;
    }

private:
    static constexpr size_t kCopyBytes = 64 * 1024;

    std::string folder_;
    std::string path_;
    int reader_ = -1;
    int writer_ = -1;
};

struct RelayRun {
    decltype(&Ferlay) relay;
    FerlayInfo* info;
    intptr_t result = 0;
};

void* runRelay(void* argument)
{
    auto* run = static_cast<RelayRun*>(argument);
    run->result = reinterpret_cast<intptr_t>(run->relay(run->info));
    // Whatever the relay left unread is drained, so the copy never blocks;
    // the open does not wait for a writer that has already gone.
    const int fd = ::open(run->info->path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char sink[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, sink, sizeof sink)) > 0 || (got < 0 && errno == EINTR)) {
        }
        ::close(fd);
    }
    return nullptr;
}

int runBackend(int argc, char* argv[])
{
    const std::string scheme = schemeOf(argv[0]);
    if (argc == 1) {
        listDevices(scheme);
        return kBackendOk;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return kBackendFailed;
    }

    const std::string ferlayPath = platform::core::path(kFerlayPath);
    std::optional<platform::bundle::Bundle> ferlay = platform::bundle::Bundle::open(ferlayPath);
    decltype(&runFerlay) run = nullptr;
    decltype(&Ferlay) relay = nullptr;
    decltype(&isFerlayDataSent) dataSent = nullptr;
    SetCancel* setCancel = nullptr;
    if (!ferlay || ferlay->load() != 0 || ferlay->function("runFerlay", &run) != 0 ||
        ferlay->function("Ferlay", &relay) != 0 || ferlay->function("setFerlayCancelJob", &setCancel) != 0 ||
        ferlay->function("isFerlayDataSent", &dataSent) != 0) {
        std::fprintf(stderr, "ERROR: The print-data relay could not be loaded from %s\n", ferlayPath.c_str());
        return kBackendFailed;
    }

    gSetCancel.store(setCancel);
    struct sigaction action {};
    action.sa_handler = onTerminate;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string path = argc == 7 ? argv[6] : std::string();
    std::string queue = std::getenv("PRINTER") != nullptr ? std::getenv("PRINTER") : "";
    std::string display;
    FerlayInfo info{};
    info.path = path.empty() ? nullptr : path.data();
    info.printerID = vorna_backend::printerIDOfPpdFile(std::getenv("PPD"));
    info.queueName = queue.data();
    info.displayName = display.data();
    intptr_t result = 0;
    if (argc == 7) {
        run();
        result = reinterpret_cast<intptr_t>(relay(&info));
    } else {
        if (!waitForData()) {
            return kBackendOk;
        }
        StdinFifo fifo;
        if (!fifo.ok()) {
            std::fprintf(stderr, "ERROR: The job's data could not be handed to the print-data relay\n");
            return kBackendFailed;
        }
        info.path = fifo.path().data();
        RelayRun relayRun{relay, &info};
        pthread_t thread{};
        run();
        if (pthread_create(&thread, nullptr, runRelay, &relayRun) != 0) {
            std::fprintf(stderr, "ERROR: The print-data relay could not be started\n");
            return kBackendFailed;
        }
        fifo.copyInput();
        pthread_join(thread, nullptr);
        result = relayRun.result;
    }
    if (result != 1) {
        return kBackendOk;
    }
    // The relay has said why in its "ERROR:" line. A job of which nothing
    // went out is tried again later; one that stopped part-way is the
    // queue's error policy's to handle, as a write error of any backend.
    return dataSent() != 0 ? kBackendFailed : CUPS_BACKEND_RETRY;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VORNABackendEntry(int selector, int argc, char* argv[])
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (selector != kRunBackend) {
        std::fprintf(stderr, "ERROR: The backend library was asked for an unknown service %d\n", selector);
        return kBackendFailed;
    }
    const int result = runBackend(argc, argv);
    // The caller unloads this library next: a late cancel must not reach a
    // handler that is gone, and there is nothing left to cancel.
    std::signal(SIGTERM, SIG_IGN);
    return result;
}
