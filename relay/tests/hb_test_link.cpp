// The in-process link to a simulated host-based printer and the synthetic
// streams of the protocol tests.

#include "hb_test_link.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "relay/ferlay.h"

namespace hb_test {

namespace {

// Stands in for the printer in protocol tests and builds the jobs they send. The static write
// function finds the live Link through gLink, so exactly one Link must exist while a job runs.
// Written commands go to the simulated printer, and its answers to unit writes wait in a queue
// until a read takes them. The stream builders and expectedPages() draw on the same bandData(),
// which lets a test compare what was printed with what was sent.
Link* gLink = nullptr;

constexpr int16_t kNoReply = -2;
constexpr uint64_t kReadLimitMs = 10000;

}  // namespace

Link::Link(test_support::HostBasedPrinter& printer, platform::core::SimulatedClock& clock)
    : printer_(printer), clock_(clock)
{
    gLink = this;
}

Link::~Link()
{
    gLink = nullptr;
}

int16_t Link::write(char* data, long* length, int32_t mode)
{
    Link& link = *gLink;
    if (std::getenv("HB_TRACE") != nullptr) {
        std::string head;
        if (data != nullptr && length != nullptr) {
            for (long i = 0; i < std::min(*length, 12L); ++i) {
                // Two hex digits and the terminator need three bytes. The cast matters: a plain
                // signed char of 0x80 would be widened to ffffff80 and cut to "fff".
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(data[i]));
                head += hex;
            }
        }
        std::fprintf(stderr, "[%llu] mode %d len %ld %s\n", static_cast<unsigned long long>(link.clock_.nowMillis()),
                     mode, length != nullptr ? *length : -1L, head.c_str());
    }
    switch (mode) {
    case kPMWriteData:
    case kPMWriteUnit: {
        std::string command(data, static_cast<size_t>(*length));
        link.commands.push_back(command);
        const auto reply =
            link.printer_.take(std::span(reinterpret_cast<const unsigned char*>(command.data()), command.size()));
        // An answer to a kPMWriteData command is dropped here; queueing it would hand a later read
        // a reply that belongs to another command.
        if (reply && mode == kPMWriteUnit) {
            link.replies_.push_back(*reply);
        }
        if (link.onCommand) {
            link.onCommand(command);
        }
        return 0;
    }
    case kPMReadReply: {
        // The wait is made by moving the simulated clock, so the job's own time limits run on
        // without real delay.
        if (link.replies_.empty()) {
            ++link.emptyReads;
            link.clock_.advance(kReadLimitMs);
            *length = 0;
            return kNoReply;
        }
        const std::vector<unsigned char> reply = std::move(link.replies_.front());
        link.replies_.pop_front();
        // On entry *length is the room in the buffer, on return the bytes copied. The reply has
        // already left the queue, so a part that does not fit is not delivered by the next read.
        const size_t n = std::min(reply.size(), static_cast<size_t>(*length));
        std::memcpy(data, reply.data(), n);
        *length = static_cast<long>(n);
        return 0;
    }
    case kPMStoreStatusText:
        link.texts.emplace_back(data, static_cast<size_t>(*length));
        return 0;
    case kPMCancelDevice:
        ++link.cancels;
        return 0;
    default:
        return 0;
    }
}

std::string record(std::string_view bytes)
{
    const auto length = static_cast<uint32_t>(bytes.size());
    std::string out(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(bytes);
    return out;
}

std::string framed(std::string_view payload)
{
    // The number counts the payload alone: "ab" becomes GS, then "2vrn{Iab".
    return "\x1d" + std::to_string(payload.size()) + "vrn{I" + std::string(payload);
}

std::string bandData(int page, int band, size_t bytes)
{
    // Page 1 has bands of 'i' and 'j', page 2 starts with 'p', so a lost or swapped band shows up
    // in the comparison.
    return std::string(bytes, static_cast<char>('a' + (page * 7 + band) % 26));
}

namespace {

// Each value keeps its low 8 bits, and zero bytes are kept, where a string literal would end.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

uint8_t sourceOf(const JobShape& shape, int page)
{
    // Pages count from 1, so page 1 reads entry 0.
    return static_cast<size_t>(page - 1) < shape.sources.size() ? shape.sources[static_cast<size_t>(page - 1)] : 0x80;
}

std::string stream00(const JobShape& s)
{
    std::string out = record(bytes({0, 1, s.jobNumber >> 8, s.jobNumber & 0xFF}));
    for (int page = 1; page <= s.pages; ++page) {
        std::string start(19, '\0');
        start[0] = 2;
        start[1] = 1;
        start[2] = static_cast<char>(s.paperSize);
        start[16] = static_cast<char>(sourceOf(s, page));
        start[18] = 1;
        out += record(start);
        for (int band = 1; band <= s.bandsPerPage; ++band) {
            const std::string data = bandData(page, band, s.bandBytes);
            // The band carries its size in two bytes, high byte first: 1000 gives 3, 0xE8. The
            // field holds at most 65535.
            out += record(bytes({4, static_cast<int>(data.size() >> 8), static_cast<int>(data.size() & 0xFF)}) + data);
        }
        out += record(bytes({3, 1}));
    }
    out += record(bytes({1, 1}));
    return out;
}

std::string stream01(const JobShape& s)
{
    std::string out = record(framed(bytes({0, 1, s.jobNumber >> 8, s.jobNumber & 0xFF})));
    out += record(framed(bytes({2, 1})));
    for (int page = 1; page <= s.pages; ++page) {
        std::string start(19, '\0');
        start[0] = 4;
        start[1] = 1;
        start[16] = static_cast<char>(sourceOf(s, page));
        start[18] = 1;
        out += record(framed(start));
        for (int band = 1; band <= s.bandsPerPage; ++band) {
            // No size field is needed here, as the frame gives it; the count includes the leading
            // type byte, so a 1000-byte band is framed as 1001.
            out += record(framed("\x06" + bandData(page, band, s.bandBytes)));
        }
        out += record(framed(bytes({5, 1})));
    }
    out += record(framed(bytes({3, 1})));
    out += record(framed(bytes({1, 1})));
    // The closing line goes into a record without a frame, unlike the records before it.
    out += record("\x1b%-12345X@ZRK EJ\r\n");
    return out;
}

std::string stream02(const JobShape& s)
{
    std::string out = record(framed(bytes({'@', 1, s.jobNumber >> 8, s.jobNumber & 0xFF})));
    out += record(framed(bytes({'O', 1, 0, 0})));
    out += record(framed(bytes({'B', 1})));
    out += record(framed(bytes({'M', 1, 2, 3, 4})));
    for (int page = 1; page <= s.pages; ++page) {
        std::string start(22, '\0');
        start[0] = 'F';
        start[1] = 1;
        // The start of a page is 22 bytes here with the paper source at offset 20, against 19
        // bytes and offset 16 in the other two builders.
        start[20] = static_cast<char>(sourceOf(s, page));
        out += record(framed(start));
        for (int band = 1; band <= s.bandsPerPage; ++band) {
            out += record(framed("L" + bandData(page, band, s.bandBytes)));
        }
        out += record(framed(bytes({'G', 1})));
    }
    out += record(framed(bytes({'C', 1})));
    out += record(framed(bytes({'A', 1})));
    out += record("\x1b%-12345X@ZRK EJ\r\n");
    return out;
}

}  // namespace

std::string jobStream(int32_t printerType, const JobShape& shape)
{
    // Any type other than 1 and 2 gets the third format.
    return printerType == 1 ? stream00(shape) : printerType == 2 ? stream01(shape) : stream02(shape);
}

std::vector<std::string> expectedPages(const JobShape& shape)
{
    std::vector<std::string> pages;
    for (int page = 1; page <= shape.pages; ++page) {
        std::string all;
        for (int band = 1; band <= shape.bandsPerPage; ++band) {
            all += bandData(page, band, shape.bandBytes);
        }
        pages.push_back(all);
    }
    return pages;
}

}  // namespace hb_test
