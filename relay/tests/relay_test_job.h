#pragma once
// One relayed job for tests: a FIFO in a private folder, the relay thread
// on it, and a writer side that feeds and closes it.

#include <pthread.h>

#include <string>
#include <string_view>

#include "relay/ferlay.h"

namespace relay_test {

class RelayJob {
public:
    // Makes the FIFO; the queue's device comes from PRINTER and DEVICE_URI
    // the test sets.
    RelayJob(std::string queue, int32_t printerID = 0x7F01);
    ~RelayJob();
    RelayJob(const RelayJob&) = delete;
    RelayJob& operator=(const RelayJob&) = delete;

    FerlayInfo& info() { return info_; }
    // runFerlay and the thread; then opens the writer's end.
    void start();
    // Writes everything (false when the pipe refused).
    bool write(std::string_view bytes);
    // Closes the writer's end and joins: the thread's result.
    intptr_t finish();

private:
    std::string folder_;
    std::string path_;
    std::string queue_;
    std::string display_;
    FerlayInfo info_{};
    pthread_t thread_{};
    bool started_ = false;
    int fd_ = -1;
};

// 20 MB (or the given size) of bytes from a fixed seed.
std::string randomBytes(size_t size, unsigned seed = 31);

}  // namespace relay_test
