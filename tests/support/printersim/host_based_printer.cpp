// The host-based printer's job behaviour behind the two-way protocol tests.

#include "test_support/host_based_printer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace test_support {

namespace {

constexpr unsigned char kGS = 0x1D;
constexpr std::string_view kIntroducer = "vrn{I";

enum class Action { StartDoc, StartJob, EndDoc, EndJob, PageStart, PageEnd, Band, Reset, Continue, Status, Other };

Action actionOf(PrinterKind kind, unsigned char f)
{
    switch (kind) {
    case PrinterKind::HostBased00:
        switch (f) {
        case 0:
            return Action::StartDoc;
        case 1:
            return Action::EndDoc;
        case 2:
            return Action::PageStart;
        case 3:
            return Action::PageEnd;
        case 4:
            return Action::Band;
        case 5:
        case 6:
        case 7:
        case 8:
            return Action::Status;
        case 0x0E:
            return Action::Reset;
        default:
            return Action::Other;
        }
    case PrinterKind::HostBased01:
        switch (f) {
        case 0:
            return Action::StartDoc;
        case 2:
            return Action::StartJob;
        case 1:
            return Action::EndDoc;
        case 3:
            return Action::EndJob;
        case 4:
            return Action::PageStart;
        case 5:
            return Action::PageEnd;
        case 6:
            return Action::Band;
        case 0x10:
        case 0x11:
        case 0x12:
            return Action::Status;
        case 0x25:
            return Action::Reset;
        case 0x26:
            return Action::Continue;
        default:
            return Action::Other;
        }
    default:
        switch (f) {
        case '@':
            return Action::StartDoc;
        case 'B':
            return Action::StartJob;
        case 'A':
            return Action::EndDoc;
        case 'C':
            return Action::EndJob;
        case 'F':
            return Action::PageStart;
        case 'G':
            return Action::PageEnd;
        case 'L':
            return Action::Band;
        case 'P':
        case 'Q':
        case 0x7F:
            return Action::Status;
        case 0x70:
            return Action::Reset;
        case 0x71:
            return Action::Continue;
        default:
            return Action::Other;
        }
    }
}

// Where the payload of a framed command starts; 0 when it is not framed.
size_t payloadAt(std::span<const unsigned char> command)
{
    if (command.empty() || command[0] != kGS) {
        return 0;
    }
    size_t p = 1;
    while (p < command.size() && std::isdigit(command[p]) != 0) {
        ++p;
    }
    if (p + kIntroducer.size() >= command.size() ||
        std::memcmp(command.data() + p, kIntroducer.data(), kIntroducer.size()) != 0) {
        return 0;
    }
    return p + kIntroducer.size();
}

}  // namespace

HostBasedPrinter::HostBasedPrinter(PrinterKind kind) : kind_(kind)
{
    printer.kind = kind;
    printer.status.statusCode = 1000;
    printer.status.version = 0x51;
    printer.status.currentBuffSize = -1;
    std::memset(printer.status.jobHostName, ' ', 64);
}

std::optional<unsigned char> HostBasedPrinter::functionOf(std::span<const unsigned char> command) const
{
    if (command.empty()) {
        return std::nullopt;
    }
    if (kind_ == PrinterKind::HostBased00) {
        return command[0];
    }
    const size_t at = payloadAt(command);
    if (at == 0) {
        return std::nullopt;
    }
    return command[at];
}

bool HostBasedPrinter::awaited(unsigned char function) const
{
    const Action action = actionOf(kind_, function);
    if (action == Action::Band) {
        return false;
    }
    return kind_ != PrinterKind::HostBased02 || (function != 'M' && function != 'C');
}

size_t HostBasedPrinter::commandLength(std::string_view bytes) const
{
    if (bytes.empty()) {
        return 0;
    }
    const auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (kind_ == PrinterKind::HostBased00) {
        size_t length = 0;
        switch (u(0)) {
        case 0:
            length = 4;
            break;
        case 1:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
            length = 2;
            break;
        case 2:
            length = 19;
            break;
        case 4:
            if (bytes.size() < 3) {
                return 0;
            }
            length = 3 + (static_cast<size_t>(u(1)) << 8 | u(2));
            break;
        case 9:
            length = 12;
            break;
        case 0x0E:
            length = 3;
            break;
        default:
            return std::string_view::npos;
        }
        return bytes.size() >= length ? length : 0;
    }
    if (u(0) != kGS) {
        // Text up to the next command.
        const size_t next = bytes.find(static_cast<char>(kGS));
        return next == std::string_view::npos ? 0 : next;
    }
    size_t p = 1;
    size_t payload = 0;
    while (p < bytes.size() && std::isdigit(u(p)) != 0) {
        payload = payload * 10 + (u(p) - '0');
        ++p;
    }
    const size_t length = p + kIntroducer.size() + payload;
    return bytes.size() >= length ? length : 0;
}

std::optional<std::vector<unsigned char>> HostBasedPrinter::take(std::span<const unsigned char> command)
{
    _ZRKStatus& s = printer.status;
    if (s.currentBuffSize < 0) {
        s.currentBuffSize = bufferBytes;
    }
    const std::optional<unsigned char> function = functionOf(command);
    if (!function) {
        return std::nullopt;
    }
    ++functions[*function];
    const size_t at = kind_ == PrinterKind::HostBased00 ? 0 : payloadAt(command);
    const auto arg = [&](size_t i) -> unsigned { return at + i < command.size() ? command[at + i] : 0u; };
    switch (actionOf(kind_, *function)) {
    case Action::StartDoc:
        startJob(static_cast<uint16_t>(arg(2) << 8 | arg(3)));
        break;
    case Action::PageStart:
        inPage_ = true;
        page_.clear();
        bandInPage_ = 0;
        ++pageInJob_;
        break;
    case Action::Band: {
        const size_t dataAt = kind_ == PrinterKind::HostBased00 ? 3 : at + 1;
        band(command.subspan(std::min(dataAt, command.size())));
        break;
    }
    case Action::PageEnd:
        endPage();
        break;
    case Action::EndDoc:
        if (!holdPrinting && jamLeft_ == 0) {
            running_ = false;
            s.jobRunning = 0;
        }
        break;
    case Action::Reset:
        if (arg(2) == 0) {
            resetJob();
        } else {
            ++printerResets;
            resetFaults(printer);
            holdCode = 0;
            running_ = false;
            jamLeft_ = 0;
        }
        break;
    case Action::Continue:
        // The operator's continue: the continuable errors go.
        ++continues;
        holdCode = 0;
        s.changePaperError = 0;
        s.notSupportPaper = 0;
        break;
    case Action::Status:
        statusTick();
        break;
    default:
        break;
    }
    setCode();
    if (silent) {
        return std::nullopt;
    }
    return replyFor(*function);
}

void HostBasedPrinter::startJob(uint16_t number)
{
    _ZRKStatus& s = printer.status;
    if (!running_ || s.printDocID != number) {
        s.printedPaperNum = 0;
        s.numberOfPrinted = 0;
        pageInJob_ = 0;
    }
    running_ = true;
    s.jobRunning = 1;
    s.printDocID = number;
}

void HostBasedPrinter::band(std::span<const unsigned char> data)
{
    _ZRKStatus& s = printer.status;
    ++bandInPage_;
    page_.append(reinterpret_cast<const char*>(data.data()), data.size());
    const int32_t used = static_cast<int32_t>(data.size()) + (kind_ == PrinterKind::HostBased02 ? 0 : s.sizeOfBandHead);
    s.currentBuffSize -= used;
    if (!jamDone_ && jamPage == pageInJob_ && jamBand == bandInPage_) {
        jamDone_ = true;
        jamLeft_ = jamPolls < 0 ? -1 : jamPolls + 1;
        s.jumError = 1;
        s.outJumError = 1;
        s.reSendRequest = 1;
    }
}

void HostBasedPrinter::endPage()
{
    _ZRKStatus& s = printer.status;
    inPage_ = false;
    if (holdPrinting || jamLeft_ != 0 || s.jumError != 0) {
        return;
    }
    printedPages.push_back(page_);
    ++completions_;
    ++s.printedPaperNum;
    ++s.numberOfPrinted;
}

void HostBasedPrinter::resetJob()
{
    _ZRKStatus& s = printer.status;
    ++jobResets;
    inPage_ = false;
    page_.clear();
    s.jumError = 0;
    s.outJumError = 0;
    s.reSendRequest = 0;
    jamLeft_ = 0;
    s.currentBuffSize = bufferBytes;
    pageInJob_ = static_cast<int>(s.printedPaperNum);
}

void HostBasedPrinter::statusTick()
{
    // Between two status requests the engine takes in what the buffer holds.
    if (!holdPrinting && jamLeft_ == 0) {
        printer.status.currentBuffSize = bufferBytes;
    }
    if (jamLeft_ > 0 && --jamLeft_ == 0) {
        // The paper is out; the printer waits for the host's reset.
        printer.status.outJumError = 0;
    }
}

void HostBasedPrinter::setCode()
{
    _ZRKStatus& s = printer.status;
    if (jamLeft_ != 0) {
        s.statusCode = 4031;
    } else if (holdCode != 0) {
        s.statusCode = holdCode;
    } else {
        s.statusCode = running_ ? 1001 : 1000;
    }
}

std::vector<unsigned char> HostBasedPrinter::replyFor(unsigned char function)
{
    _ZRKStatus& s = printer.status;
    if (kind_ != PrinterKind::HostBased02) {
        s.printComplete = completions_ > 0 ? 1 : 0;
        if (completions_ > 0) {
            --completions_;
        }
    }
    std::vector<unsigned char> bytes = binaryReply(printer, function);
    if (kind_ == PrinterKind::HostBased01 && bytes.size() > 16) {
        bytes[15] = static_cast<unsigned char>(s.printDocID >> 8);
        bytes[16] = static_cast<unsigned char>(s.printDocID);
    }
    return bytes;
}

size_t HostBasedJobHandler::scan(std::string_view received, size_t from, PrinterModel&, std::string& reply)
{
    size_t position = from;
    while (position < received.size()) {
        const std::string_view rest = received.substr(position);
        const size_t length = printer_->commandLength(rest);
        if (length == 0) {
            break;
        }
        if (length == std::string_view::npos) {
            ++position;
            continue;
        }
        const std::span command(reinterpret_cast<const unsigned char*>(rest.data()), length);
        const std::optional<unsigned char> function = printer_->functionOf(command);
        const auto answer = printer_->take(command);
        if (answer && function && printer_->awaited(*function)) {
            reply.append(answer->begin(), answer->end());
        }
        position += length;
    }
    return position;
}

}  // namespace test_support
