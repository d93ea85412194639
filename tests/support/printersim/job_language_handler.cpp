// The printer's side of job-language inquiries and default-value questions.

#include <sstream>

#include "test_support/printer_protocols.h"

namespace test_support {
namespace {

// Cuts what a connection received into lines at each line feed and acts on the first known command
// found in a line. Inquiries and default-value questions append an answer to the reply, while the
// setting, reset and sheet commands only change the printer's state. The helpers below take the
// text behind the command word and rely on scan having checked that the model holds a state. An
// unfinished last line is left for the next scan.
constexpr std::string_view kInquire = "@ZRK INQUIRE ";
// No space at the end, so a question without items also matches and gets a bare "@ZRK
// DEFAULTVALUE".
constexpr std::string_view kDefaults = "@ZRK GD";
constexpr std::string_view kSetDefaults = "@ZRK DEFAULT ";
constexpr std::string_view kConfig = "@ZRK PRINTERCONFIG ";
constexpr std::string_view kReset = "@ZRK PRINTERRESET ";
constexpr std::string_view kResetExec = " PRINTERRESET EXEC";

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \r\t");
    if (first == std::string_view::npos) {
        // Must return here: with no character to keep, first is npos and substr would throw.
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \r\t") - first + 1);
}

std::string answerTo(std::string_view keyword, PrinterModel& printer)
{
    // Recorded before a wrong reply is chosen, so an inquiry counts even when its answer is of
    // another kind.
    printer.inquiries.emplace_back(keyword);
    const PrinterState& state = *printer.state;
    if (printer.takeWrongReply()) {
        // Status reporting got in first.
        const std::string line = statusLine(state);
        // Generations 00 and 01 have no status line, so an echo line is the wrong answer there.
        return line.empty() ? "@ZRK ECHO\r\n" : line;
    }
    const auto found = state.answers.find(std::string(keyword));
    std::string text;
    if (found != state.answers.end()) {
        text = found->second;
    } else if (keyword == "TOTALSTATUS" && state.totalStatus) {
        text = totalStatusText(*state.totalStatus);
    }
    // A keyword without a text is still answered, with nothing behind the equals sign.
    return "@ZRK ANSWER " + std::string(keyword) + "=" + text + "\r\n";
}

std::string defaultsFor(std::string_view items, PrinterModel& printer)
{
    ++printer.defaultQuestions;
    std::string answer = "@ZRK DEFAULTVALUE";
    std::istringstream words{std::string(items)};
    for (std::string item; words >> item;) {
        // Unknown items are left out: with WA=ON stored, "WA XX" gives "@ZRK DEFAULTVALUE WA=ON".
        const auto found = printer.state->defaults.find(item);
        if (found != printer.state->defaults.end()) {
            answer += " " + item + "=" + found->second;
        }
    }
    return answer + "\r\n";
}

// Takes "NAME=VALUE" items; an item sent with an empty value ("PF=" right
// before the next item) leaves its setting as it was.
void takeDefaults(std::string_view items, PrinterState& state)
{
    std::istringstream words{std::string(items)};
    for (std::string word; words >> word;) {
        std::string_view rest = word;
        // Steps over names until one equals sign is left: "PF=WA=ON" drops PF, then stores WA as
        // "ON". Words without an equals sign, such as a closing "PRINTERRESET EXEC", change
        // nothing.
        for (size_t equals = rest.find('='); equals != std::string_view::npos; equals = rest.find('=')) {
            const std::string_view name = rest.substr(0, equals);
            rest = rest.substr(equals + 1);
            if (rest.find('=') == std::string_view::npos) {
                if (!rest.empty()) {
                    state.defaults[std::string(name)] = std::string(rest);
                }
                break;
            }
        }
    }
}

// "NAME = VALUE".
void takeConfig(std::string_view item, PrinterState& state)
{
    // Splits at the first equals sign, so "A = B=C" stores "B=C" under "A".
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos) {
        state.config[std::string(trimmed(item.substr(0, equals)))] = std::string(trimmed(item.substr(equals + 1)));
    }
}

// "@ZRK PRINT <kind>SHEET": the printer prints its own sheet of that kind.
void takeSheetRequest(std::string_view line, PrinterState& state)
{
    constexpr std::string_view kPrint = "@ZRK PRINT ";
    const size_t at = line.find(kPrint);
    if (at == std::string_view::npos) {
        return;
    }
    const std::string_view kind = trimmed(line.substr(at + kPrint.size()));
    if (kind.ends_with("SHEET") && kind.find(' ') == std::string_view::npos) {
        ++state.sheetsPrinted[std::string(kind)];
    }
}

}  // namespace

size_t JobLanguageHandler::scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply)
{
    if (!printer.state) {
        // Counts the bytes as seen, so requests that came before a state was set are not answered
        // later.
        return received.size();
    }
    size_t position = from;
    for (size_t end = received.find('\n', position); end != std::string_view::npos;
         end = received.find('\n', position)) {
        const std::string_view line = received.substr(position, end - position);
        position = end + 1;
        // Searched for anywhere in the line, since other bytes may stand in front of the command.
        if (const size_t at = line.find(kInquire); at != std::string_view::npos) {
            reply += answerTo(trimmed(line.substr(at + kInquire.size())), printer);
        } else if (const size_t gd = line.find(kDefaults); gd != std::string_view::npos) {
            reply += defaultsFor(line.substr(gd + kDefaults.size()), printer);
        } else if (const size_t set = line.find(kSetDefaults); set != std::string_view::npos) {
            takeDefaults(line.substr(set + kSetDefaults.size()), *printer.state);
            // A settings line may end by resetting the printer to apply them.
            if (line.find(kResetExec) != std::string_view::npos) {
                printer.state->resets.emplace_back("EXEC");
            }
        } else if (const size_t config = line.find(kConfig); config != std::string_view::npos) {
            takeConfig(line.substr(config + kConfig.size()), *printer.state);
        } else if (const size_t reset = line.find(kReset); reset != std::string_view::npos) {
            printer.state->resets.emplace_back(trimmed(line.substr(reset + kReset.size())));
        } else {
            takeSheetRequest(line, *printer.state);
        }
    }
    // Just behind the last line feed handled, or from itself if none came, so a line split over
    // two reads is scanned whole.
    return position;
}

}  // namespace test_support
