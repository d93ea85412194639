// The host-based printer's job behaviour behind the two-way protocol tests.

#include "test_support/host_based_printer.h"

#include <cstring>

namespace test_support {

namespace {

constexpr char kGS = 0x1D;

// What a command means whatever its generation, so that take() needs one switch for all kinds.
// StartJob, EndJob and Other change no job state there, but are still counted, recorded and
// answered.
enum class Action { StartDoc, StartJob, EndDoc, EndJob, PageStart, PageEnd, Band, Reset, Continue, Status, Other };

// The same byte differs between generations: 5 is a status request in generation 00 and the end of
// a page in 01. Kinds without a case of their own read the letter codes.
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
        case 'H':
            // Set 04's own start of page.
            return kind == PrinterKind::HostBased03 ? Action::PageStart : Action::Other;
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

// The synthetic generation-00 commands, measured by their first byte; 09,
// 0B, 0D and 0F are the text commands (code twice, then "RESET TNRC",
// "RESET OPCC", "SET STANDBY" and its value byte, "INIT EEPROM").
const HBBareLayout& layout00()
{
    // The band entry adds a length held in the record: 04 01 00 announces 256 data bytes after its
    // 3-byte head, 259 in all.
    static const HBBareLayout layout = {
        {0x00, 4}, {0x01, 2}, {0x02, 19}, {0x03, 2},  {0x04, 3, 1, 2}, {0x05, 2}, {0x06, 2},
        {0x07, 2}, {0x08, 2}, {0x09, 12}, {0x0B, 12}, {0x0D, 14},      {0x0E, 3}, {0x0F, 13},
    };
    return layout;
}

// Generation 02's protocol, spoken by sets 02 to 04.
bool speaks02(PrinterKind kind)
{
    return kind == PrinterKind::HostBased02 || kind == PrinterKind::HostBased03;
}

}  // namespace

HostBasedPrinter::HostBasedPrinter(PrinterKind kind) : kind_(kind)
{
    printer.kind = kind;
    printer.status.statusCode = 1000;
    printer.status.version = 0x51;
    // A negative size marks the buffer as not yet set up; the first take() fills it from
    // bufferBytes, so a test can still change that after construction.
    printer.status.currentBuffSize = -1;
    std::memset(printer.status.jobHostName, ' ', 64);
}

HBRead readHostBasedCommand(PrinterKind kind, std::string_view bytes, size_t at)
{
    if (kind == PrinterKind::HostBased00) {
        return readHostBasedRecord(bytes, at, HBStreamKind::Bare, &layout00());
    }
    return readHostBasedRecord(bytes, at, HBStreamKind::Unframed);
}

HBRead HostBasedPrinter::read(std::string_view bytes, size_t at) const
{
    return readHostBasedCommand(kind_, bytes, at);
}

// Decides only whether the network handler sends the reply. take() has by then carried out the
// command and built its answer.
bool HostBasedPrinter::awaited(unsigned char function) const
{
    const Action action = actionOf(kind_, function);
    if (action == Action::Band) {
        return false;
    }
    if (kind_ == PrinterKind::HostBased03 && (function == 'H' || function == 'K')) {
        return false;
    }
    return !speaks02(kind_) || (function != 'M' && function != 'C');
}

// Reads one record from the front and ignores what follows it. An incomplete or broken one changes
// nothing and earns no reply.
std::optional<std::vector<unsigned char>> HostBasedPrinter::take(std::span<const unsigned char> command)
{
    const std::string_view bytes(reinterpret_cast<const char*>(command.data()), command.size());
    HBRead whole = read(bytes, 0);
    if (whole.status != HBReadStatus::Whole) {
        // Job-language text between the records.
        return std::nullopt;
    }
    return take(whole.record);
}

std::optional<std::vector<unsigned char>> HostBasedPrinter::take(const HBRecord& record)
{
    _ZRKStatus& s = printer.status;
    if (s.currentBuffSize < 0) {
        s.currentBuffSize = bufferBytes;
    }
    const unsigned char function = record.function();
    ++functions[function];
    records.push_back(record);
    const auto arg = [&record](size_t i) -> unsigned { return record.at(i); };
    switch (actionOf(kind_, function)) {
    case Action::StartDoc:
        // The job number is big-endian: bytes 0x12 and 0x34 give 4660.
        startJob(static_cast<uint16_t>(arg(2) << 8 | arg(3)));
        break;
    case Action::PageStart:
        inPage_ = true;
        page_.clear();
        // band() counts up before it compares, so the first band of a page is 1 and a jamBand of 0
        // matches none.
        bandInPage_ = 0;
        ++pageInJob_;
        break;
    case Action::Band: {
        // Skips the code and the two length bytes in generation 00, and the function byte alone in
        // the others.
        const std::vector<uint8_t> data = record.tail(kind_ == PrinterKind::HostBased00 ? 3 : 1);
        band(data);
        break;
    }
    case Action::PageEnd:
        endPage();
        break;
    case Action::EndDoc:
        ++jobsEnded;
        // While printing is held or a jam lasts, the end is counted but the job stays running.
        if (!holdPrinting && jamLeft_ == 0) {
            running_ = false;
            s.jobRunning = 0;
        }
        break;
    case Action::Reset:
        // A zero argument resets the job and leaves running_ and holdCode alone; any other value
        // resets the printer and clears both.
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
    // Must come after the action and before the reply, or the reply would carry the status code of
    // the previous command.
    setCode();
    // A silent printer has still done the work; the completions not reported wait in completions_.
    if (silent) {
        return std::nullopt;
    }
    return replyFor(function);
}

// A start that repeats the running job's number keeps the page counts, so a host may send it again
// without losing them. Another number, or a start after the job has ended, counts from zero.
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
    const int32_t used = static_cast<int32_t>(data.size()) + (speaks02(kind_) ? 0 : s.sizeOfBandHead);
    s.currentBuffSize -= used;
    // jamDone_ lets the jam happen once, so the same band sent again passes until jamAgain() arms
    // a new one.
    if (!jamDone_ && jamPage == pageInJob_ && jamBand == bandInPage_) {
        jamDone_ = true;
        // The status request that ends the jam counts down before its reply is built, hence the
        // one extra: with jamPolls = 3 three status replies show the jam and the fourth does not.
        // -1 is never counted down.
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
    // A page that ends while held or jammed is dropped, not kept for later. jumError outlasts the
    // countdown, so pages go on being lost until a reset clears it.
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
    // Goes back to the last printed page so that a page sent again gets its old number: with 2
    // printed and a jam on page 3, the next start of page is 3 again.
    pageInJob_ = static_cast<int>(s.printedPaperNum);
}

// Runs for each status request, before its reply. The buffer is looked at before the jam counts
// down, so the request that ends a jam does not yet free the buffer; the next one does.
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

// A jam hides a held code, and a held code hides the running and idle ones. As this runs on every
// command, a statusCode set by hand does not last; holdCode does.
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
    if (!speaks02(kind_)) {
        // Each printed page is reported in one reply: after two pages the next two replies carry 1
        // and the one after them 0.
        s.printComplete = completions_ > 0 ? 1 : 0;
        if (completions_ > 0) {
            --completions_;
        }
    }
    std::vector<unsigned char> bytes = binaryReply(printer, function);
    // Bytes 15 and 16 take the job number, high byte first; a reply too short to hold both is left
    // as it is.
    if (kind_ == PrinterKind::HostBased01 && bytes.size() > 16) {
        bytes[15] = static_cast<unsigned char>(s.printDocID >> 8);
        bytes[16] = static_cast<unsigned char>(s.printDocID);
    }
    return bytes;
}

// Returns how far the input is used up. A record that is still incomplete stays beyond that
// position, to be read again from its first byte.
size_t HostBasedJobHandler::scan(std::string_view received, size_t from, PrinterModel&, std::string& reply)
{
    size_t position = from;
    while (position < received.size()) {
        const HBRead command = printer_->read(received, position);
        if (command.status == HBReadStatus::Incomplete) {
            break;
        }
        if (command.status == HBReadStatus::Broken) {
            // Job-language text up to the next record (awaited whole), or a
            // byte that begins none.
            const size_t next = received[position] == kGS || printer_->printer.kind == PrinterKind::HostBased00
                                    ? position + 1
                                    : received.find(kGS, position);
            if (next == std::string_view::npos) {
                break;
            }
            position = next;
            continue;
        }
        const auto answer = printer_->take(command.record);
        // take() comes first, so bands and other commands without an awaited reply still change
        // the printer's state.
        if (answer && printer_->awaited(command.record.function())) {
            reply.append(answer->begin(), answer->end());
        }
        position += command.length;
    }
    return position;
}

}  // namespace test_support
