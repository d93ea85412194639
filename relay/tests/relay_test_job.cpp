// The tests' relayed job: FIFO, relay thread, writer end.

#include "relay_test_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace relay_test {

RelayJob::RelayJob(std::string queue, int32_t printerID) : queue_(std::move(queue))
{
    char folder[] = "/tmp/relay-test-XXXXXX";
    if (::mkdtemp(folder) != nullptr) {
        folder_ = folder;
        path_ = folder_ + "/pipe";
        ::mkfifo(path_.c_str(), 0600);
    }
    info_.path = path_.data();
    info_.printerID = printerID;
    info_.queueName = queue_.data();
    info_.displayName = display_.data();
}

RelayJob::~RelayJob()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (started_) {
        pthread_join(thread_, nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void RelayJob::start()
{
    // Read-write, so that the open returns before the relay opens its end,
    // and before the thread, whose open never waits for a writer.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    runFerlay();
    started_ = pthread_create(&thread_, nullptr, Ferlay, &info_) == 0;
}

bool RelayJob::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

intptr_t RelayJob::finish()
{
    // The reader must hold its end before ours goes, or the data are lost.
    while (isFerlayOpenComplete() == 0) {
        std::this_thread::yield();
    }
    ::close(fd_);
    fd_ = -1;
    void* result = nullptr;
    if (started_) {
        pthread_join(thread_, &result);
        started_ = false;
    }
    return reinterpret_cast<intptr_t>(result);
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

}  // namespace relay_test
