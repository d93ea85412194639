// A stand-in command access library: "load", "send <queue>",
// "receive <queue>" and "unload" lines appended to the file that
// VORNA_CMDAXA_STANDIN_LOG names; no ticket information is stored.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void note(const std::string& line)
{
    const char* path = std::getenv("VORNA_CMDAXA_STANDIN_LOG");
    if (path == nullptr) {
        return;
    }
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

__attribute__((constructor)) void loaded()
{
    note("load");
}

__attribute__((destructor)) void unloaded()
{
    note("unload");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* sendTicketInfoToPDE(const char* queue)
{
    note(std::string("send ") + (queue != nullptr ? queue : "(null)"));
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void receiveTicketInfoFromPDE(char* queue, const void*)
{
    note(std::string("receive ") + (queue != nullptr ? queue : "(null)"));
}
