// The printer's side of the host-based binary packets.

#include "test_support/host_based_printer.h"
#include "test_support/printer_protocols.h"

#include <algorithm>
#include <string_view>

namespace test_support {
namespace {

constexpr char kGS = 0x1D;

// Generation 00's packets that ask something of the printer: the status
// requests, the text commands and the two resets (job, printer). Its other
// records are the job's, answered by the job behaviour where a test has it.
bool isRequest00(unsigned char function)
{
    return (function >= 0x05 && function <= 0x09) || function == 0x0B || function == 0x0D || function == 0x0E ||
           function == 0x0F;
}

// Generation 00's text commands, known by their code and text (the byte
// between them is not looked at): the counter clears; standby, kept under
// its code and reported as the status's sleep code; the EEPROM
// initialisation, which drops every setting and brings standby back to the
// first code.
void takeText00(const HBRecord& record, PrinterState& state)
{
    const auto says = [&record](std::string_view text) {
        return record.body.size() >= 2 + text.size() && std::equal(text.begin(), text.end(), record.body.begin() + 2);
    };
    switch (record.function()) {
    case 0x09:
        if (says("RESET TNRC")) {
            state.resets.emplace_back("TONERCOUNTER");
        }
        break;
    case 0x0B:
        if (says("RESET OPCC")) {
            state.resets.emplace_back("OPCCOUNTER");
        }
        break;
    case 0x0D:
        if (says("SET STANDBY")) {
            state.hostSettings[0x0D] = record.at(13);
            state.status.timeOfSleep = static_cast<int8_t>(record.at(13));
        }
        break;
    case 0x0F:
        if (says("INIT EEPROM")) {
            state.resets.emplace_back("EEPROM");
            state.hostSettings.clear();
            state.status.timeOfSleep = 0;
        }
        break;
    default:
        break;
    }
}

// The printer's reset; its argument byte tells it from the job's reset
// (0E 01 00, 25 01 00, 70 01 00 00), which leaves the faults as they are.
bool isPrinterReset(PrinterKind kind, const HBRecord& record)
{
    if (record.at(2) != 1) {
        return false;
    }
    switch (kind) {
    case PrinterKind::HostBased02:
    case PrinterKind::HostBased03:
        return record.function() == 0x70;
    case PrinterKind::HostBased01:
        return record.function() == 0x25;
    case PrinterKind::HostBased00:
        return record.function() == 0x0E;
    case PrinterKind::PageLanguage:
        break;
    }
    return false;
}

// Generation 01's remote-panel pairs (code twice, value): the counter
// clears, and standby and empty-toner reaction kept under their code.
void takePanelPair01(const HBRecord& record, PrinterState& state)
{
    switch (record.function()) {
    case 0x20:
        state.resets.emplace_back("TONERCOUNTER");
        break;
    case 0x22:
        state.resets.emplace_back("OPCCOUNTER");
        break;
    case 0x24:
    case 0x2D:
        state.hostSettings[record.function()] = record.at(2);
        break;
    default:
        break;
    }
}

// The remote panel's records: settings (0x60 0x60, item, value) and the
// counter clears, EEPROM initialisation and toner change (their letter
// twice).
void takePanelRecord(const HBRecord& record, PrinterState& state)
{
    if (record.at(1) != record.function()) {
        return;
    }
    if (state.kind == PrinterKind::HostBased01) {
        takePanelPair01(record, state);
    }
    switch (record.function()) {
    case 0x60:
        state.hostSettings[record.at(2)] = record.at(3);
        break;
    case 'b':
        state.resets.emplace_back("TONERCOUNTER");
        break;
    case 'c':
        state.resets.emplace_back("OPCCOUNTER");
        break;
    case 'o':
        state.resets.emplace_back("EEPROM");
        break;
    case 'u':
        state.resets.emplace_back("TONERCHANGE");
        break;
    default:
        break;
    }
}

}  // namespace

unsigned char otherReplyCode(unsigned char code)
{
    switch (code) {
    case 'Q':
        return 'P';
    case 'P':
        return 'Q';
    case 0x10:
        return 0x11;
    case 0x11:
    case 0x14:
    case 0x25:
        return 0x10;
    case 0x05:
        return 0x06;
    default:
        return 0x05;
    }
}

size_t HostBasedHandler::scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply)
{
    // A job printer answers for itself: two answers to one packet would
    // be no printer at all.
    if (!printer.state || printer.state->kind == PrinterKind::PageLanguage || printer.jobPrinterAnswersPackets) {
        return received.size();
    }
    PrinterState& state = *printer.state;
    const bool bare = state.kind == PrinterKind::HostBased00;
    size_t position = from;
    while (position < received.size()) {
        if (!bare && received[position] != kGS) {
            // Job-language text up to the next record.
            const size_t next = received.find(kGS, position);
            position = next == std::string_view::npos ? received.size() : next;
            continue;
        }
        const HBRead read = readHostBasedCommand(state.kind, received, position);
        if (read.status == HBReadStatus::Incomplete) {
            break;
        }
        if (read.status == HBReadStatus::Broken) {
            ++position;
            continue;
        }
        position += read.length;
        const unsigned char function = read.record.function();
        if (bare && !isRequest00(function)) {
            continue;
        }
        ++printer.packets[function];
        if (bare) {
            takeText00(read.record, state);
        } else {
            takePanelRecord(read.record, state);
        }
        if (isPrinterReset(state.kind, read.record)) {
            ++printer.resets;
            resetFaults(state);
        }
        const unsigned char code = printer.takeWrongReply() ? otherReplyCode(function) : function;
        const std::vector<unsigned char> answer = binaryReply(state, code);
        reply.append(answer.begin(), answer.end());
    }
    return position;
}

}  // namespace test_support
