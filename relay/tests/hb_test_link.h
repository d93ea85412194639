#pragma once
// The two-way protocol's tests: a write function that hands each command to
// a simulated host-based printer and reads its replies back one at a time,
// as a printer on I/O type 1 delivers them, and builders of synthetic
// record streams for each generation.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "test_support/host_based_printer.h"

namespace hb_test {

class Link {
public:
    Link(test_support::HostBasedPrinter& printer, platform::core::SimulatedClock& clock);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The write function of the job; answers writes of mode 2 only. A read
    // with nothing to deliver takes 10 s of the clock and gives -2. With
    // HB_TRACE set in the environment every call is traced on stderr.
    static int16_t write(char* data, long* length, int32_t mode);

    std::vector<std::string> texts;     // status texts stored (mode 5)
    std::vector<std::string> commands;  // every command written, in order
    size_t cancels = 0;
    size_t emptyReads = 0;
    // Called after each command the printer took.
    std::function<void(const std::string& command)> onCommand;

private:
    test_support::HostBasedPrinter& printer_;
    platform::core::SimulatedClock& clock_;
    std::deque<std::vector<unsigned char>> replies_;
};

// A record of the stream: the 32-bit length in host order, then the bytes.
std::string record(std::string_view bytes);
// GS, the payload length in decimal digits, "vrn{I", the payload.
std::string framed(std::string_view payload);

// Synthetic jobs: pages of bands of the given sizes, band i of page p
// filled with the byte 'a' + (p * 7 + i) % 26.
struct JobShape {
    int pages = 3;
    int bandsPerPage = 2;
    size_t bandBytes = 1000;
    uint16_t jobNumber = 0x0102;
    uint8_t paperSize = 9;
    std::vector<uint8_t> sources{};  // paper source per page (default 0x80)
};
std::string bandData(int page, int band, size_t bytes);
// The records of a whole job in the generation of the printer type (1, 2, 3).
std::string jobStream(int32_t printerType, const JobShape& shape);
// The band bytes the printer should print for each page.
std::vector<std::string> expectedPages(const JobShape& shape);

}  // namespace hb_test
