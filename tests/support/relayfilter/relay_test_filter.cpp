// A CUPS filter for tests that writes its input through the command writer
// base PageCommand, so that the relay runs under the scheduler exactly as
// in the job filter, before any output device exists.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "filter/pagelang/page_command.h"
#include "platform/printcore/job_ppd.h"

namespace {

// Copies a print job from a file or standard input to the PageCommand writer in chunks, stopping
// at end of input, on SIGTERM or when the relay reports an error. The job record is filled from
// the arguments and the environment, then handed to the writer together with a FilterLink, which
// keeps what is reported back. The exit status joins that link's error flag with the relay's own
// status, read after the final flush.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kPpdLimitBytes = 16 * 1024 * 1024;

std::atomic<int> gCancelled{0};

// Sets the flag that the copy loop tests between reads and passes the cancel on to the relay.
void onTerminate(int)
{
    gCancelled.store(1);
    setFerlayCancelJob();
}

class FilterLink final : public PageCommandJobLink {
public:
    void setCreateThread(int value) override { createThread_ = value; }
    int isCreateThread() const override { return createThread_; }
    void setCIOErr() override { cioErr_ = true; }
    bool cioErr() const { return cioErr_; }

private:
    int createThread_ = 0;
    // Once set it stays set, so an error reported at any time in the job still shows at the end.
    bool cioErr_ = false;
};

// Passes bytes through the base's write discipline.
class PassThroughWriter final : public PageCommand {
public:
    using PageCommand::PageCommand;
    void put(const char* data, size_t length) { writeBytes(data, length); }
};

// Gives 0 when PPD is unset, or the file's size cannot be read, is over the limit, or its text
// does not parse.
int16_t printerIDOfQueue()
{
    const char* path = std::getenv("PPD");
    std::error_code error;
    // The order matters: the null test guards file_size, and file_size must run before error is
    // looked at.
    if (path == nullptr || std::filesystem::file_size(path, error) > kPpdLimitBytes || error) {
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto ppd = platform::printcore::JobPpd::fromText(text.str());
    return ppd ? static_cast<int16_t>(ppd->modelNumber()) : 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Five arguments mean the job comes from standard input, a sixth names the file to read.
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    // The empty initialiser leaves sa_flags at 0, without SA_RESTART, so SIGTERM interrupts a
    // blocked read and the loop gets to see the flag.
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);

    const int input = argc == 7 ? ::open(argv[6], O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
    if (input < 0) {
        std::fprintf(stderr, "ERROR: The job file could not be opened\n");
        return 1;
    }
    PageCommandJob job;
    job.cupsJobID = std::atoi(argv[1]);
    job.userName = argv[2];
    job.documentName = argv[3];
    job.queueName = std::getenv("PRINTER") != nullptr ? std::getenv("PRINTER") : "";
    job.printerID = printerIDOfQueue();
    // Run by the scheduler, the data go to the backend through standard output.
    job.dataToStandardOutput = std::getenv("DEVICE_URI") != nullptr;

    FilterLink link;
    bool failed = false;
    {
        // The inner scope destroys the writer before the link is asked for errors, so one reported
        // during destruction counts too. The link is declared outside because it must outlive the
        // writer.
        PassThroughWriter writer(job, link);
        if (writer.failed()) {
            return 1;
        }
        std::vector<char> buffer(kChunkBytes);
        while (gCancelled.load() == 0 && isFerlayIOOpenAndStatusError() == 0) {
            const ssize_t got = ::read(input, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                // An interrupted read is no end of input: going round again repeats the cancel
                // test first.
                continue;
            }
            if (got <= 0) {
                break;
            }
            writer.put(buffer.data(), static_cast<size_t>(got));
        }
        // Flushing comes before the status is read, so that a failure on the last buffered bytes
        // is not missed.
        writer.flushBuffer();
        failed = isFerlayIOOpenAndStatusError() != 0;
    }
    if (link.cioErr() || failed) {
        // The relay has said why when standard output failed.
        if (!job.dataToStandardOutput) {
            std::fprintf(stderr, "ERROR: The print data did not reach the printer\n");
        }
        return 1;
    }
    return 0;
}
