// Capturing a p-code writer's callback calls and checking them.

#include "test_support/pcode_capture.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>

namespace test_support {

namespace {

// Keeps a p-code writer's callback calls, turns them into the checker's input and runs the checker
// on them. The callback fills a list of calls, which captured() serialises with big-endian header
// fields and received() reduces to the bytes of the accepted calls. Dumps go first to one
// long-running Python process, reached over a socket with length-prefixed fields; when it gives no
// answer, the same check runs as a process of its own. A separate function recasts whole blocks as
// the chunked calls of the colour library.
void bigEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

}  // namespace

uint32_t PcodeCapture::callback(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user,
                                vora::Rect*, vora::Rect*)
{
    auto* capture = reinterpret_cast<PcodeCapture*>(user);
    // The index is the list's size before this call is added. Failed calls are kept too, so they
    // count: with failAt {1}, only the second call fails, and a repeat of it has index 2.
    const bool failed = capture->failAt.count(capture->calls.size()) != 0;
    PcodeCall call{kind, band, length, data != nullptr, failed, {}};
    if (data != nullptr) {
        // The bytes are copied, so the kept call does not depend on the writer's buffer after the
        // return.
        call.data.assign(data, data + length);
    }
    capture->calls.push_back(std::move(call));
    return failed ? vora::kVoraCallbackFailure : 0;
}

std::string PcodeCapture::captured() const
{
    std::string out;
    for (const PcodeCall& call : calls) {
        bigEndian(out, call.kind, 2);
        bigEndian(out, call.band, 2);
        // The length is written even for a call without data, where no bytes follow the header;
        // bit 0 of the flag byte tells the two apart.
        bigEndian(out, call.length, 4);
        // Bit 0 says data follows and bit 1 that the call failed, so a refused call with data
        // gives 3. Three zero bytes then fill the header to 12 bytes.
        bigEndian(out, (call.hasData ? 1u : 0u) | (call.failed ? 2u : 0u), 1);
        bigEndian(out, 0, 3);
        out.append(call.data.begin(), call.data.end());
    }
    return out;
}

std::vector<uint8_t> PcodeCapture::received() const
{
    std::vector<uint8_t> bytes;
    for (const PcodeCall& call : calls) {
        if (!call.failed) {
            bytes.insert(bytes.end(), call.data.begin(), call.data.end());
        }
    }
    return bytes;
}

namespace {

// One checker (pcode_dump.py --serve) kept running for the test program's
// many checks: a single run costs an interpreter start, a request only the
// check. Any fault ends it and the checks run one process each from then.
class DumpServer {
public:
    ~DumpServer() { stop(); }

    std::optional<CommandResult> check(const std::string& capture, const std::vector<std::string>& arguments)
    {
        // Held from the request to the end of its reply: all threads share one channel, and
        // interleaved messages could not be told apart.
        const std::lock_guard<std::mutex> lock(mutex_);
        // A forked child must not talk over its parent's requests.
        if (broken_ || (owner_ >= 0 && owner_ != ::getpid())) {
            return std::nullopt;
        }
        if (owner_ < 0 && !start()) {
            return std::nullopt;
        }
        std::string request;
        // A request is the argument count, each argument behind its length, then the capture
        // behind its length. The single argument "--data" is sent as the words 1 and 6 and then
        // its six characters.
        bigEndian(request, static_cast<uint32_t>(arguments.size()), 4);
        for (const std::string& argument : arguments) {
            bigEndian(request, static_cast<uint32_t>(argument.size()), 4);
            request += argument;
        }
        bigEndian(request, static_cast<uint32_t>(capture.size()), 4);
        request += capture;
        CommandResult result;
        uint32_t status = 0;
        // The reply is read strictly in order: status word, output, error text. After a failure
        // anywhere in it the position in the channel is unknown, so the process is given up and
        // not asked again.
        if (!send(request) || !readWord(status) || !readField(result.out) || !readField(result.err)) {
            stop();
            broken_ = true;
            return std::nullopt;
        }
        result.exitCode = static_cast<int32_t>(status);
        return result;
    }

private:
    bool start()
    {
        StartedCommand started = startCommand({"python3", VORNA_PCODE_DUMP, "--serve"});
        if (started.pid < 0) {
            broken_ = true;
            return false;
        }
        // Marks the server as started and names the one process that may use it and wait for it.
        owner_ = ::getpid();
        pid_ = started.pid;
        channel_ = std::move(started.channel);
        return true;
    }
    // Its input ends, so it ends.
    void stop()
    {
        // Closed before the wait, because the checker ends only when its input does; waiting first
        // would block.
        channel_.reset();
        // A forked child only drops its copy of the channel, since the checker is not its child to
        // wait for.
        if (pid_ > 0 && owner_ == ::getpid()) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }
    // n bytes through step(done) (a send or a receive from byte done on),
    // resumed after interruptions; false once the checker is gone. Sends
    // raise no SIGPIPE.
    template <typename Step>
    static bool whole(size_t n, Step step)
    {
        // With n 0 no step is made and the result is true, which an empty output field relies on.
        for (size_t done = 0; done < n;) {
            const ssize_t moved = step(done);
            if (moved < 0 && errno == EINTR) {
                continue;
            }
            // A receive of 0 bytes means the other end has closed, so it counts as a failure like
            // an error does.
            if (moved <= 0) {
                return false;
            }
            done += static_cast<size_t>(moved);
        }
        return true;
    }
    bool send(const std::string& bytes)
    {
        return whole(bytes.size(), [&](size_t done) {
            return ::send(channel_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        });
    }
    bool read(char* out, size_t n)
    {
        return whole(n, [&](size_t done) { return ::recv(channel_.get(), out + done, n - done, 0); });
    }
    bool readWord(uint32_t& value)
    {
        unsigned char bytes[4];
        if (!read(reinterpret_cast<char*>(bytes), 4)) {
            return false;
        }
        value = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
        return true;
    }
    bool readField(std::string& out)
    {
        uint32_t n = 0;
        if (!readWord(n)) {
            return false;
        }
        out.resize(n);
        return read(out.data(), n);
    }

    std::mutex mutex_;
    pid_t owner_ = -1;
    pid_t pid_ = -1;
    platform::core::UniqueFd channel_;
    bool broken_ = false;
};

}  // namespace

CommandResult dumpCapture(const std::string& capture, const std::vector<std::string>& arguments)
{
    // Shared by every check of the program; the process starts at the first check and is stopped
    // when the static is destroyed.
    static DumpServer server;
    if (std::optional<CommandResult> served = server.check(capture, arguments)) {
        return *served;
    }
    std::vector<std::string> argv{"python3", VORNA_PCODE_DUMP};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, capture);
}

CommandResult PcodeCapture::dump(const std::vector<std::string>& arguments) const
{
    return dumpCapture(captured(), arguments);
}

std::vector<PcodeCall> colourLibraryCalls(const std::vector<PcodeCall>& blocks)
{
    constexpr uint16_t kChunk = 0x100;
    constexpr uint16_t kAnnounce = 0x101;
    constexpr uint16_t kEnd = 0x102;
    constexpr size_t kBuffer = 2048;
    std::vector<PcodeCall> calls;
    for (const PcodeCall& block : blocks) {
        // A call without data is an announcement: it keeps its band and length, while the chunks
        // and ends below carry band 0.
        if (!block.hasData) {
            calls.push_back({kAnnounce, block.band, block.length, false, false, {}});
            continue;
        }
        size_t at = 0;
        // The comparison is strict so that something is left for the end call: 2048 bytes go out
        // as one end, and 5000 as chunks of 2048 and 2048 and an end of 904.
        for (; block.data.size() - at > kBuffer; at += kBuffer) {
            calls.push_back({kChunk, 0, uint32_t(kBuffer), true, false,
                             std::vector<uint8_t>(block.data.begin() + ptrdiff_t(at),
                                                  block.data.begin() + ptrdiff_t(at + kBuffer))});
        }
        calls.push_back({kEnd, 0, uint32_t(block.data.size() - at), true, false,
                         std::vector<uint8_t>(block.data.begin() + ptrdiff_t(at), block.data.end())});
    }
    return calls;
}

}  // namespace test_support
