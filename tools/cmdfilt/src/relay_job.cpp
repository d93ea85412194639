// The command filter's relay job: its FIFO, the relay thread and its end.

#include "relay_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "common/status_files.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"

namespace cmdfilt {

namespace {

// Runs one relay over a named pipe. The constructor makes a private folder, the FIFO and both of
// its ends, fills the relay record and starts a thread on it; the write methods then push bytes
// through a stdio stream until resetRelay ends everything. A set-up step that fails goes through
// fail, which undoes what exists so far, and threadStarted_ stays false, so later writes do
// nothing. The record points into this object's own strings, so the thread has to be joined before
// they change or go.
int startWithDefaults(pthread_t* thread, void* (*entry)(void*), void* argument)
{
    return pthread_create(thread, nullptr, entry, argument);
}

// Where the FIFO's folder is made: the maker's caches folder from OS 10.7
// on (made when missing), else "/tmp"; empty when the caches folder cannot
// be made.
std::string fifoParent()
{
    if (!platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
        return platform::core::path("/tmp");
    }
    char caches[256] = {};
    if (checkCachesDirWithCreate(nullptr, nullptr, caches) != 0) {
        return {};
    }
    return caches;
}

}  // namespace

RelaySystem RelaySystem::standard()
{
    return RelaySystem{::mkfifo, startWithDefaults, Ferlay};
}

RelayJob::RelayJob(const _TabrixEnvironment& environment, std::string_view queue, bool dataToStandardOutput,
                   const RelaySystem& system)
    : queue_(queue)
{
    const std::string parent = fifoParent();
    std::string folder = parent + "/XXXXXX";
    if (parent.empty() || ::mkdtemp(folder.data()) == nullptr) {
        fail("The folder of the relay's FIFO could not be made");
        return;
    }
    folder_ = folder;
    fifoPath_ = folder_ + "/pipe";
    if (system.makeFifo(fifoPath_.c_str(), 0600) != 0) {
        fail("The relay's FIFO could not be made");
        return;
    }
    // The read end comes first: opened without blocking, it needs no writer, and while it is held
    // the blocking write open returns at once. The other way round, that open would wait for a
    // reader that has not been started yet.
    readHold_.reset(::open(fifoPath_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    platform::core::UniqueFd writeEnd(readHold_.valid() ? ::open(fifoPath_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)
                                                        : -1);
    stream_ = writeEnd.valid() ? ::fdopen(writeEnd.get(), "w") : nullptr;
    if (stream_ == nullptr) {
        fail("The relay's FIFO could not be opened");
        return;
    }
    // The stream owns the descriptor from here on, and fclose closes it; a second close could hit
    // an unrelated file.
    writeEnd.release();

    info_.path = fifoPath_.data();
    info_.printerID = environment.mPrinterID;
    info_.writeFunction = nullptr;
    info_.launchMonitor = 0;
    info_.queueName = queue_.data();
    info_.capture = 0;
    info_.displayName = queue_.data();
    info_.entityName = nullptr;
    info_.optionFlags = kFerlayNoProxyStatus | (dataToStandardOutput ? kFerlayDataToStandardOutput : 0);
    info_.printSharing = 0;
    if (dataToStandardOutput) {
        // A backend that went away shows as a failed write, not as our end.
        std::signal(SIGPIPE, SIG_IGN);
    }
    runFerlay();
    if (const int started = system.startThread(&thread_, system.relayEntry, &info_); started != 0) {
        // pthread_create returns its error number and does not set errno, which fail reads for its
        // text.
        errno = started;
        fail("The relay could not be started");
        return;
    }
    threadStarted_ = true;
}

RelayJob::~RelayJob()
{
    resetRelay();
}

void RelayJob::fail(const char* what)
{
    std::fprintf(stderr, "ERROR: %s (%s)\n", what, std::strerror(errno));
    std::fflush(stderr);
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    removeFifo();
}

// Works on a half-finished set-up too, since an empty path means there is nothing to remove. The
// FIFO goes before the folder because rmdir takes only an empty one.
void RelayJob::removeFifo()
{
    readHold_.reset();
    if (!fifoPath_.empty()) {
        ::unlink(fifoPath_.c_str());
        fifoPath_.clear();
    }
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
        folder_.clear();
    }
}

void RelayJob::writeKLXPAGEData(std::string_view bytes)
{
    // The stream is buffered, so short writes may reach the FIFO only when resetRelay closes it.
    if (running() && stream_ != nullptr && !bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    }
}

void RelayJob::writeKLXPage()
{
    writeKLXPAGEData(kRelayOpening);
}

void RelayJob::resetRelay(bool cancel)
{
    if (ended_) {
        return;
    }
    // Set first, so that the destructor after an explicit call does not join the thread twice.
    ended_ = true;
    if (threadStarted_ && cancel) {
        setFerlayCancelJob();
    }
    // Closing the only write end held here gives the relay its end of file; joining before that
    // could wait forever.
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (threadStarted_) {
        pthread_join(thread_, nullptr);
    }
    removeFifo();
}

}  // namespace cmdfilt
