// PageCommand: the job's pipe and relay thread, the write discipline and
// the neutral virtual interface.

#include "filter/pagelang/page_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "codec/value_code.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"

namespace {

template <size_t N>
void copyBounded(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

int startWithDefaults(pthread_t* thread, void* (*entry)(void*), void* argument)
{
    return pthread_create(thread, nullptr, entry, argument);
}

}  // namespace

PageCommandSystem PageCommandSystem::standard()
{
    return PageCommandSystem{::mkfifo, startWithDefaults, Ferlay};
}

PageCommand::PageCommand(const PageCommandJob& job, PageCommandJobLink& link, const PageCommandSystem& system)
    : link_(link)
{
    // A private folder for the pipe: the stream carries job passwords.
    char folder[] = "/tmp/XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        fail("the folder of the job's pipe could not be made");
        return;
    }
    folder_ = folder;
    pipePath_ = folder_ + "/pipe";
    if (system.makeFifo(pipePath_.c_str(), 0600) != 0) {
        fail("the job's pipe could not be made");
        return;
    }
    // A read end of our own first: the write end then opens at once, and a
    // stream written before the relay opens the pipe, even one closed
    // before that, stays in the pipe until the relay reads it.
    pipeHold_.reset(::open(pipePath_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    platform::core::UniqueFd writeEnd(pipeHold_.valid() ? ::open(pipePath_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)
                                                        : -1);
    output_ = writeEnd.valid() ? ::fdopen(writeEnd.get(), "w") : nullptr;
    if (output_ == nullptr) {
        fail("the job's pipe could not be opened");
        return;
    }
    writeEnd.release();
    // A deeper pipe lets the writer run ahead of the relay's device writes
    // instead of waking it every 64 KB; a smaller pipe only costs speed.
    ::fcntl(::fileno(output_), F_SETPIPE_SZ, kPipeCapacityBytes);
    // The default stream buffer is a page: one system call per 4 KB.
    outputBuffer_.resize(kPipeBufferBytes);
    std::setvbuf(output_, outputBuffer_.data(), _IOFBF, outputBuffer_.size());

    queueForRelay_ = job.queueName;
    displayForRelay_ = job.displayPrinterName;
    ferlayInfo_.path = pipePath_.data();
    ferlayInfo_.printerID = job.printerID;
    ferlayInfo_.writeFunction = nullptr;
    ferlayInfo_.launchMonitor = job.launchMonitor ? 1 : 0;
    ferlayInfo_.queueName = queueForRelay_.data();
    ferlayInfo_.capture = job.capture ? 1 : 0;
    ferlayInfo_.displayName = displayForRelay_.data();
    ferlayInfo_.entityName = nullptr;
    ferlayInfo_.optionFlags = job.dataToStandardOutput ? kFerlayDataToStandardOutput : 0;
    ferlayInfo_.printSharing = job.printSharing && platform::core::osAtLeast(platform::core::kOsCommandFilters) ? 1 : 0;
    if (job.dataToStandardOutput) {
        // A backend that went away must show as a failed write, not kill us.
        std::signal(SIGPIPE, SIG_IGN);
    }

    runFerlay();
    if (system.startThread(&relayThread_, system.relayEntry, &ferlayInfo_) != 0) {
        fail("the print-data relay could not be started");
        return;
    }
    threadStarted_ = true;
    link_.setCreateThread(1);

    copyBounded(queueName_, job.queueName);
    copyBounded(printName_, job.printName);
    cupsJobID_ = job.cupsJobID;
    copyBounded(hostName_, job.hostName);
    copyBounded(userName_, job.userName);
    documentName_ = job.documentName;
    driverName_ = job.driverName;
    copyBounded(reservePassword_, job.reservePassword);
    copyBounded(reserveUserName_, job.reserveUserName);
    copyBounded(reserveJobName_, job.reserveJobName);
}

void PageCommand::fail(const char* what)
{
    std::fprintf(stderr, "ERROR: %s (%s)\n", what, std::strerror(errno));
    std::fflush(stderr);
    failed_ = true;
}

PageCommand::~PageCommand()
{
    if (transMode_ == kRelayPipeMode) {
        // The end of the stream: the relay reads what is left, whenever it
        // opens the pipe, then sees the end.
        if (output_ != nullptr) {
            std::fclose(output_);
            output_ = nullptr;
        }
        if (threadStarted_) {
            void* result = nullptr;
            pthread_join(relayThread_, &result);
            if (reinterpret_cast<intptr_t>(result) == 1) {
                link_.setCIOErr();
            }
            link_.setCreateThread(0);
        }
        pipeHold_.reset();
        if (!pipePath_.empty()) {
            ::unlink(pipePath_.c_str());
        }
        if (!folder_.empty()) {
            ::rmdir(folder_.c_str());
        }
        if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
            ::rmdir(platform::core::path("/Library/Caches/Vorna/RKPrinter/tmp").c_str());
        }
    } else {
        // Not relaying: the pipe still goes, nothing is joined.
        if (output_ != nullptr) {
            std::fclose(output_);
        }
        if (threadStarted_) {
            setFerlayCancelJob();
            pthread_join(relayThread_, nullptr);
            link_.setCreateThread(0);
        }
        pipeHold_.reset();
        if (!pipePath_.empty()) {
            ::unlink(pipePath_.c_str());
        }
        if (!folder_.empty()) {
            ::rmdir(folder_.c_str());
        }
    }
}

bool PageCommand::mayWrite() const
{
    if (output_ == nullptr || (transMode_ != 0 && transMode_ != kRelayPipeMode)) {
        return false;
    }
    // The relay's flag is one byte load; the job link is a virtual call and
    // matters only once the flag is up, which it seldom is.
    return !(isFerlayIOOpenAndStatusError() != 0 && link_.isCreateThread() != 0);
}

// The stream is the writer's own: only the filter's main thread writes it
// (the relay reads the pipe through a descriptor it opens itself), so the
// stream's lock is skipped.
void PageCommand::writeBytes(const void* data, size_t length)
{
    if (length > 0 && mayWrite()) {
        written_ += ::fwrite_unlocked(data, 1, length, output_);
    }
}

void PageCommand::writeByte(uint8_t byte)
{
    if (mayWrite() && ::putc_unlocked(byte, output_) != EOF) {
        ++written_;
    }
}

void PageCommand::writeFormatted(const char* format, va_list arguments)
{
    if (mayWrite()) {
        const int n = std::vfprintf(output_, format, arguments);
        written_ += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
}

void PageCommand::setPageOutputBound(uint64_t limit, int page)
{
    bounded_ = limit != 0;
    boundLimit_ = limit;
    boundEnd_ = written_ + limit;
    boundPage_ = page;
    boundRefused_ = false;
}

bool PageCommand::admitPageBytes(uint64_t count, const char* what)
{
    if (!bounded_) {
        return true;
    }
    if (!boundRefused_ && written_ <= boundEnd_ && count <= boundEnd_ - written_) {
        return true;
    }
    if (!boundRefused_) {
        boundRefused_ = true;
        std::fprintf(stderr,
                     "DEBUG: page %d: %s left out, and what follows on the page: the page's output would pass "
                     "its raster size (%llu bytes)\n",
                     boundPage_, what != nullptr ? what : "drawing", static_cast<unsigned long long>(boundLimit_));
    }
    return false;
}

int PageCommand::writeKLXPage(const char*, ...)
{
    return 0;
}
int PageCommand::writeKLXPAGEData(char*, int)
{
    return 0;
}

void PageCommand::writePageASCII(char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t length = std::strlen(text);
    if (length < kPageASCIILimit) {
        writeBytes(text, length);
    }
}

int PageCommand::hostBaseWriteCommand(char*, int)
{
    return 0;
}

void PageCommand::preparePrintSub(int, short, unsigned char*, long, const CGRect&)
{}
void PageCommand::printColorSpase(int)
{}
void PageCommand::setFeedEdgeCommand(int, long, long)
{}

int PageCommand::endPageCommand(int, int)
{
    return 0;
}

void PageCommand::writeKLXPAGE(const char*, _KLXPAGEParams*, int)
{}
void PageCommand::getScale(GfxState*, double*, double*, long*, long*)
{}
void PageCommand::cvtUserToKLXPage(GfxState*, double, double, int*, int*)
{}
void PageCommand::cvtUserToKLXPageForClip(GfxState*, double, double, int*, int*)
{}
void PageCommand::cvtUserToKLXPageDouble(GfxState*, double, double, double*, double*)
{}

int PageCommand::doPrintHBpre()
{
    return 0;
}

int PageCommand::doPrintHBpost(long, unsigned char)
{
    return 0;
}

int PageCommand::doPrintHBDummyPage(unsigned char)
{
    return 0;
}

int PageCommand::doHostEndPage()
{
    return 0;
}

int PageCommand::hostBaseSendBand(char*, short, int)
{
    return 0;
}

int PageCommand::GetCMMProc(long)
{
    return 0;
}

void PageCommand::ReleaseCMMProc()
{}

void PageCommand::flushBuffer()
{
    if (output_ != nullptr && (transMode_ == 0 || transMode_ == kRelayPipeMode)) {
        std::fflush(output_);
    }
}

int PageCommand::manualDuplexPassCommand(int)
{
    return 0;
}

int PageCommand::checkReversePrint()
{
    return 0;
}

int PageCommand::getRotate(int)
{
    return 0;
}

int PageCommand::LppSetDimensions(_ScaleImage*, int32_t, int32_t, uint32_t, int32_t, uint8_t*)
{
    return 0;
}

int PageCommand::LppBiLinearInterpolate(const _ScaleImage*, _ScaleImage*, uint8_t*, int32_t, int32_t, int32_t)
{
    return 0;
}

int PageCommand::LppNearestNeighborInterpolate(const _ScaleImage*, _ScaleImage*, uint8_t*, int32_t, int32_t, int32_t)
{
    return 0;
}

int PageCommand::LppDivideMagnification(const _ScaleImage*, _MagnificationBalance*)
{
    return 0;
}
