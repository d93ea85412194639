// The host-based printer's reading of its wire: a job of each kind taken the
// same whether it arrives whole or byte by byte, and the kind of sets 03
// and 04 counting its pages and job and answering what the host awaits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_support/host_based_printer.h"

namespace {

using test_support::HostBasedJobHandler;
using test_support::HostBasedPrinter;
using test_support::PrinterKind;

std::string gs(const std::string& payload)
{
    return "\x1d" + std::to_string(payload.size()) + "vrn{I" + payload;
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

const std::string kText = "\x1b%-12345X@ZRK JOB\r\n";

// Two pages of two bands each, band b of page p filled with 'a' + 2p + b.
std::string band(int page, int b)
{
    return std::string(40, static_cast<char>('a' + 2 * page + b));
}

std::string job00()
{
    std::string out = bytes({0, 1, 0x01, 0x02});
    for (int page = 0; page < 2; ++page) {
        out += bytes({2, 1}) + std::string(17, '\0');
        for (int b = 0; b < 2; ++b) {
            out += bytes({4, 0, 40}) + band(page, b);
        }
        out += bytes({3, 1});
    }
    return out + bytes({1, 1});
}

std::string job01()
{
    std::string out = kText + gs(bytes({0, 1, 0x01, 0x02})) + gs(bytes({2, 1}));
    for (int page = 0; page < 2; ++page) {
        out += gs(bytes({4, 1}) + std::string(12, '\0'));
        for (int b = 0; b < 2; ++b) {
            out += gs("\x06" + band(page, b));
        }
        out += gs(bytes({5, 1}));
    }
    return out + gs(bytes({3, 1})) + gs(bytes({1, 1})) + kText;
}

// startPage: 'F' for set 02, 'H' for set 04 (whose colour control 'K'
// follows the job start).
std::string job02(char startPage)
{
    std::string out = kText + gs(bytes({'@', 1, 0x01, 0x02})) + gs(bytes({'B', 2}));
    if (startPage == 'H') {
        out += gs(bytes({'K', 3}) + std::string(22, '\0'));
    }
    for (int page = 0; page < 2; ++page) {
        out += gs(std::string(1, startPage) + std::string(35, '\0'));
        for (int b = 0; b < 2; ++b) {
            out += gs("L" + band(page, b));
        }
        out += gs(bytes({'G', 1}));
    }
    return out + gs(bytes({'C', 1})) + gs(bytes({'A', 1})) + kText;
}

struct Taken {
    std::vector<std::string> pages;
    std::vector<std::vector<uint8_t>> records;
    size_t jobsEnded = 0;
    std::string replies;
};

Taken takeJob(PrinterKind kind, const std::string& stream, bool byteByByte)
{
    auto printer = std::make_shared<HostBasedPrinter>(kind);
    HostBasedJobHandler handler(printer);
    test_support::PrinterModel model;
    Taken taken;
    size_t from = 0;
    for (size_t arrived = byteByByte ? 1 : stream.size(); arrived <= stream.size(); ++arrived) {
        from = handler.scan(std::string_view(stream).substr(0, arrived), from, model, taken.replies);
    }
    taken.pages = printer->printedPages;
    for (const auto& record : printer->records) {
        taken.records.push_back(record.body);
    }
    taken.jobsEnded = printer->jobsEnded;
    return taken;
}

TEST(HostBasedPrinterWire, EachKindTakesAJobTheSameWholeOrByteByByte)
{
    const struct {
        const char* name;
        PrinterKind kind;
        std::string stream;
        size_t records;
    } cases[] = {
        {"generation 00", PrinterKind::HostBased00, job00(), 10},
        {"generation 01", PrinterKind::HostBased01, job01(), 12},
        {"generation 02", PrinterKind::HostBased02, job02('F'), 12},
        {"sets 03 and 04", PrinterKind::HostBased03, job02('H'), 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Taken whole = takeJob(c.kind, c.stream, false);
        const Taken pieces = takeJob(c.kind, c.stream, true);
        EXPECT_EQ(whole.records.size(), c.records);
        EXPECT_EQ(pieces.records, whole.records);
        EXPECT_EQ(pieces.replies, whole.replies);
        const std::vector<std::string> pages = {band(0, 0) + band(0, 1), band(1, 0) + band(1, 1)};
        EXPECT_EQ(whole.pages, pages);
        EXPECT_EQ(pieces.pages, pages);
        EXPECT_EQ(whole.jobsEnded, 1u);
    }
}

// The host awaits no answer to set 04's page start, its colour control, the
// bands, the table or the job end: the printer answers the rest alone, each
// with generation 02's 16-byte reply of its code.
TEST(HostBasedPrinterWire, TheSetThreeAndFourPrinterAnswersWhatTheHostAwaits)
{
    const Taken taken = takeJob(PrinterKind::HostBased03, job02('H'), false);
    std::string codes;
    for (size_t at = 0; at + 16 <= taken.replies.size(); at += 16) {
        codes.push_back(taken.replies[at]);
    }
    EXPECT_EQ(taken.replies.size() % 16, 0u);
    EXPECT_EQ(codes, "@BGGA");

    HostBasedPrinter printer(PrinterKind::HostBased03);
    for (const char f : std::string("HKLMC")) {
        EXPECT_FALSE(printer.awaited(static_cast<unsigned char>(f))) << f;
    }
    for (const char f : std::string("@BFGAPQ")) {
        EXPECT_TRUE(printer.awaited(static_cast<unsigned char>(f))) << f;
    }
}

}  // namespace
