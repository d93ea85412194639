// Host-based command sets and the settings window's maintenance commands.

#include "panel/host_commands.h"

#include <algorithm>
#include <cstring>

#include "cmdaccess/entrances.h"
#include "cmdaccess/module_type.h"
#include "common/launch_event.h"
#include "common/system_queries.h"
#include "platform/base/utf8_text.h"
#include "platform/core/root.h"

namespace panel {

namespace {

// Turns a maintenance choice into bytes and sends them through a PanelLink. Host-based models go
// from commandSetOf through hostResetCommand, which fills either a packet or a command list, to
// sendHostCommand. Page-language models use a word from resetCounterWord, which sendPageReset
// wraps in a line and sends as text. PrinterCommandLink does the actual sending with its own env_,
// status_ and queue_, and takes different routes up to and after system 10.5.
constexpr int32_t kUnusedKind = 2;
constexpr uint32_t kOS105 = 0x100500;
constexpr uint8_t kTonerItem = 7;

// The value is 16 bits wide so that -1, meaning the head has no value byte, stays distinct from
// the byte 0x00 of function 1.
struct HB02Head {
    char digit;     // bytes after "{I"
    uint8_t code;   // bytes 7 and 8
    int16_t value;  // byte 9, or -1
};

// By function 1 to 12.
constexpr HB02Head kHB02Heads[] = {
    {'8', 0x60, 0x00}, {'8', 0x60, 0x01}, {'8', 0x60, 0x02}, {'8', 0x60, 0x03}, {'8', 0x60, 0x05}, {'4', 0x63, -1},
    {'4', 0x62, -1},   {'2', 0x6F, -1},   {'8', 0x75, -1},   {'8', 0x60, -1},   {'8', 0x60, -1},   {'8', 0x60, -1},
};

struct HBSText {
    int16_t function;
    const char* text;
};

constexpr HBSText kHBSTexts[] = {
    {9, "RESET TNRC"},
    {11, "RESET OPCC"},
    {13, "SET STANDBY"},
    {15, "INIT EEPROM"},
};

// The function numbers are sparse, so the table is searched rather than indexed. The result points
// into the static table and is null for an unlisted number.
const HBSText* hbsText(int16_t function)
{
    const auto* found = std::find_if(std::begin(kHBSTexts), std::end(kHBSTexts),
                                     [&](const HBSText& t) { return t.function == function; });
    return found == std::end(kHBSTexts) ? nullptr : found;
}

// An HB02 packet: the head, then the given bytes from byte 9 or 10 on.
std::vector<uint8_t> hb02Packet(int16_t function, std::initializer_list<uint8_t> tail)
{
    // Ten bytes are the most that SetCmdMakeHB02 writes, indexes 0 to 9; the surplus byte is cut
    // off below when the head has no value.
    std::vector<uint8_t> packet(10);
    // The function must be 1 to 12, because it also indexes kHB02Heads in the next step.
    SetCmdMakeHB02(packet.data(), function);
    const bool headHasValue = kHB02Heads[function - 1].value >= 0;
    // Function 7 has no head value, so 9 head bytes and a tail of 2 give 11 bytes. The two code
    // bytes and the tail make 4, which is the digit in its head; a tail of another length would
    // contradict that digit.
    packet.resize(headHasValue ? 10 : 9);
    packet.insert(packet.end(), tail);
    return packet;
}

// The colour byte of the toner-change popup (K, C, M, Y) and of the
// toner-type colour popup (C, M, Y).
uint8_t changeColour(int item)
{
    // Item 1 (C) gives 3, item 2 (M) gives 2 and item 3 (Y) gives 1. An item outside 0 to 3 gives
    // 0, the same byte as K.
    constexpr uint8_t kColours[] = {0, 3, 2, 1};
    return item >= 0 && item < 4 ? kColours[item] : 0;
}

// This popup has no K row, so its items are shifted by one: item 0 is C and gives changeColour(1),
// which is 3.
uint8_t typeColour(int item)
{
    return changeColour(item + 1);
}

}  // namespace

// The order of the tests decides: a host-based model with mKLXPAGES02Support set is HB02 even if
// mClassicHostbase is 1. Any mHostbasedPrinter value other than 1 counts as page language.
CommandSet commandSetOf(const _TabrixEnvironment& env)
{
    if (env.mHostbasedPrinter != 1) {
        return CommandSet::PageLanguage;
    }
    if (env.mKLXPAGES02Support != 0) {
        return CommandSet::HB02;
    }
    return env.mClassicHostbase == 1 ? CommandSet::HBS : CommandSet::HB01;
}

// Writes 10 bytes for functions 1 to 5 and 9 for the others, so the buffer needs room for 10.
// Function 1 gives 1D, '8', "vrn{I", 60, 60, 00. On false the buffer is untouched.
bool SetCmdMakeHB02(uint8_t* buffer, int16_t function)
{
    if (buffer == nullptr || function < 1 || function > 12) {
        return false;
    }
    const HB02Head& head = kHB02Heads[function - 1];
    buffer[0] = 0x1D;
    buffer[1] = static_cast<uint8_t>(head.digit);
    std::memcpy(buffer + 2, "vrn{I", 5);
    buffer[7] = head.code;
    buffer[8] = head.code;
    if (head.value >= 0) {
        buffer[9] = static_cast<uint8_t>(head.value);
    }
    return true;
}

// Writes only the function number, twice; any value byte behind it is the caller's to set. An
// unlisted function or a null buffer gives false and writes nothing.
bool SetCmdMakeHB01(uint8_t* buffer, int16_t function)
{
    constexpr int16_t kFunctions[] = {0x20, 0x22, 0x24, 0x27, 0x2A, 0x2D};
    if (buffer == nullptr ||
        std::find(std::begin(kFunctions), std::end(kFunctions), function) == std::end(kFunctions)) {
        return false;
    }
    buffer[0] = buffer[1] = static_cast<uint8_t>(function);
    return true;
}

// The text follows the doubled function number without a terminator, so the receiver needs
// hbsCommandLength as well. Function 9 gives 09 09 and "RESET TNRC", 12 bytes in all.
bool SetCmdMakeHBS(uint8_t* buffer, int16_t function)
{
    const HBSText* text = hbsText(function);
    if (buffer == nullptr || text == nullptr) {
        return false;
    }
    buffer[0] = buffer[1] = static_cast<uint8_t>(function);
    std::memcpy(buffer + 2, text->text, std::strlen(text->text));
    return true;
}

// Must agree with what SetCmdMakeHBS writes: two number bytes and the text. An unknown function
// has length 0.
size_t hbsCommandLength(int16_t function)
{
    const HBSText* text = hbsText(function);
    return text == nullptr ? 0 : 2 + std::strlen(text->text);
}

// Byte 0 of an entry holds the length, so a command may have at most kEntryBytes - 1 bytes. A full
// list or a longer command is refused before count_ changes.
bool CommandList::add(std::span<const uint8_t> command)
{
    if (count_ >= static_cast<int32_t>(kEntries) || command.size() >= kEntryBytes) {
        return false;
    }
    std::array<uint8_t, kEntryBytes>& entry = entries_[static_cast<size_t>(count_++)];
    entry[0] = static_cast<uint8_t>(command.size());
    std::copy(command.begin(), command.end(), entry.begin() + 1);
    return true;
}

// Returns a view into the list, without the length byte, so it must not outlive the list. An index
// out of range gives an empty span.
std::span<const uint8_t> CommandList::command(int32_t index) const
{
    if (index < 0 || index >= count_) {
        return {};
    }
    const std::array<uint8_t, kEntryBytes>& entry = entries_[static_cast<size_t>(index)];
    return std::span<const uint8_t>(entry).subspan(1, entry[0]);
}

// HB02 fills the packet, HBS and HB01 fill the list, and a page-language model leaves both empty.
// A kind that the set has no command for also leaves both empty, which sendHostCommand takes as
// nothing to send.
HostCommand hostResetCommand(const _TabrixEnvironment& env, int32_t kind, const MaintenanceChoice& choice)
{
    HostCommand command;
    command.set = commandSetOf(env);
    switch (command.set) {
    case CommandSet::PageLanguage:
        break;
    case CommandSet::HB02:
        if (kind == kResetTonerCounter) {
            // The same choice that resetCounterWord makes for page-language models: 1 only when
            // the model has toner model numbers and an item other than the first is chosen.
            const uint8_t k = env.mTonerModelNumberCount != 0 && choice.tonerLevelItem != 0 ? 1 : 0;
            command.packet = hb02Packet(10, {kTonerItem, 0, 0, k, 0, 0});
            // The toner reset is two packets sent as one: 15 bytes of function 10 followed by 11
            // bytes of function 7, 26 in all.
            const std::vector<uint8_t> clear = hb02Packet(7, {0x00, 0x64});
            command.packet.insert(command.packet.end(), clear.begin(), clear.end());
        } else if (kind == kResetOPCCounter) {
            command.packet = hb02Packet(6, {0x00, 0x64});
        } else if (kind == kResetTonerChange) {
            command.packet = hb02Packet(9, {0x01, changeColour(choice.tonerChangeItem), 0, 0, 0, 0});
        } else if (kind == kResetTonerType) {
            const uint8_t colour = typeColour(choice.tonerColorItem);
            // The type byte repeats the colour except on models 40 and 167, where the key's last
            // character decides: "167TonerType_C2" gives 1. Reading the key and not the row keeps
            // this right although 167 lists its types in reverse.
            uint8_t type = colour;
            if (env.mPrinterID == 40 || env.mPrinterID == 167) {
                type = choice.tonerTypeKey.ends_with('2') ? 1 : 0;
            }
            command.packet = hb02Packet(10, {kTonerItem, colour, 0, type, 0, 0});
        }
        break;
    case CommandSet::HBS:
    case CommandSet::HB01: {
        // Zeroed because SetCmdMakeHB01 writes two bytes while three are sent.
        uint8_t bytes[CommandList::kEntryBytes] = {};
        size_t length = 0;
        const bool hbs = command.set == CommandSet::HBS;
        if (kind == kResetTonerCounter || kind == kResetOPCCounter) {
            if (hbs) {
                const int16_t function = kind == kResetTonerCounter ? 9 : 11;
                SetCmdMakeHBS(bytes, function);
                length = hbsCommandLength(function);
            } else {
                // The third byte, the value, is 0.
                SetCmdMakeHB01(bytes, kind == kResetTonerCounter ? 0x20 : 0x22);
                length = 3;
            }
            command.list.add(std::span<const uint8_t>(bytes, length));
        }
        break;
    }
    }
    return command;
}

// With toner model numbers and a later item, an mHostbasedPrinter of 0 or 1 gives
// "CLEARLARGETONER" and any other value gives "1". Kinds other than the two counters give an empty
// word.
std::string resetCounterWord(const _TabrixEnvironment& env, int32_t kind, const MaintenanceChoice& choice)
{
    if (kind == kResetOPCCounter) {
        return "CLEAROPCCOUNTER";
    }
    if (kind != kResetTonerCounter) {
        return {};
    }
    const bool first = env.mTonerModelNumberCount == 0 || choice.tonerLevelItem == 0;
    if (env.mHostbasedPrinter != 0 && env.mHostbasedPrinter != 1) {
        return first ? "0" : "1";
    }
    return first ? "CLEARTONERCOUNTER" : "CLEARLARGETONER";
}

std::string resetLine(std::string_view word)
{
    return "@ZRK PRINTERRESET " + std::string(word) + "\r\n@ZRK \r\n";
}

int32_t sendJobText(PanelLink& link, std::string_view text)
{
    return link.sendCommand(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The opening must go first, and if it fails the reset line is not sent. Only the low 16 bits of
// either result are returned.
int32_t sendPageReset(PanelLink& link, std::string_view word)
{
    if (const int32_t opening = sendJobText(link, kResetOpening) & 0xFFFF; opening != 0) {
        return opening;
    }
    return sendJobText(link, resetLine(word)) & 0xFFFF;
}

// Printer 40 with "TonerChange_M" gives "40TonerType_M1" and "40TonerType_M2". Other printers and
// other colour keys have no type choice and give an empty list.
std::vector<std::string> tonerTypeKeys(int32_t printerID, std::string_view colourKey)
{
    const std::string_view colours[] = {"TonerChange_C", "TonerChange_M", "TonerChange_Y"};
    const auto* found = std::find(std::begin(colours), std::end(colours), colourKey);
    if (found == std::end(colours) || (printerID != 40 && printerID != 167)) {
        return {};
    }
    // The letters stand in the same order as the colours array, so the position found there picks
    // the letter.
    const char letter = "CMY"[found - std::begin(colours)];
    const std::string stem = std::to_string(printerID) + "TonerType_" + letter;
    // Model 167 offers its second type first.
    if (printerID == 167) {
        return {stem + "2", stem + "1"};
    }
    return {stem + "1", stem + "2"};
}

// The record starts zeroed, null names become empty fields, and the queue name fills both name
// fields.
_LaunchParam monitorLaunchRecord(int32_t printerID, const char* queue, const char* entity, int32_t ioType)
{
    _LaunchParam record{};
    record.Mode = 0;
    record.ID = printerID;
    platform::base::copyToField(record.PrinterName, queue != nullptr ? queue : "");
    platform::base::copyToField(record.PrinterNameIOType, queue != nullptr ? queue : "");
    platform::base::copyToField(record.EntityName, entity != nullptr ? entity : "");
    record.PIOXType = static_cast<int16_t>(ioType);
    record.Signature = kernova::launch::kStatusMonitorSignature;
    return record;
}

// Works on the link's own status_, the same record that the send methods pass on.
int32_t PrinterCommandLink::refreshStatus()
{
    return rcpGetPrinterStatus(&env_, &status_, queue_, ioType_);
}

// Splits a settings line into several complete ones, each with its own head and tail and none
// longer than the limit. Text that fits, lacks the head or tail, or cannot be split within the
// limit comes back whole as the only element.
std::vector<std::string> commandJobTexts(std::string_view text, size_t limit)
{
    constexpr std::string_view kHead{"\x1b\x01@ZRK \r\n@ZRK DEFAULT "};
    constexpr std::string_view kTail{"\r\n@ZRK \r\n"};
    // Head and tail take 22 and 9 bytes, so a limit of 31 or less leaves no room for items. The
    // size tests also keep the subtractions below from wrapping around.
    if (text.size() <= limit || !text.starts_with(kHead) || !text.ends_with(kTail) ||
        text.size() < kHead.size() + kTail.size() || limit <= kHead.size() + kTail.size()) {
        return {std::string(text)};
    }
    const std::string_view items = text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
    // Units: an item with its trailing blanks and the words without "="
    // behind it.
    std::vector<std::string_view> units;
    size_t start = 0;
    for (size_t at = 0; at < items.size(); ++at) {
        // "A=1 B=2 3 C=4" becomes "A=1 ", "B=2 3 " and "C=4": the word 3 has no "=" and stays with
        // the item before it.
        const bool wordStart = at > 0 && items[at - 1] == ' ' && items[at] != ' ';
        if (!wordStart) {
            continue;
        }
        const std::string_view word = items.substr(at, items.find(' ', at) - at);
        if (word.find('=') != std::string_view::npos) {
            units.push_back(items.substr(start, at - start));
            start = at;
        }
    }
    // The loop closes a unit only when the next one starts, so the last one is added here.
    units.push_back(items.substr(start));
    const size_t room = limit - kHead.size() - kTail.size();
    std::vector<std::string> texts;
    std::string piece;
    for (const std::string_view unit : units) {
        if (unit.size() > room) {
            return {std::string(text)};
        }
        // Fills each piece as far as it goes: with room for 8, units of 4, 6 and 3 bytes give
        // three texts. Since no unit exceeds the room, an empty piece takes the next unit and is
        // not sent without items.
        if (piece.size() + unit.size() > room) {
            texts.push_back(std::string(kHead) + piece + std::string(kTail));
            piece.clear();
        }
        piece += unit;
    }
    texts.push_back(std::string(kHead) + piece + std::string(kTail));
    return texts;
}

// A binary packet takes this path too; it does not start with the settings head, so
// commandJobTexts hands it back in one piece.
int32_t PrinterCommandLink::sendCommand(std::span<const uint8_t> bytes)
{
    auto send = [this](std::string_view text) {
        return sendCommandToPrinterForModuleType(&status_, queue_, kUnusedKind, text.data(),
                                                 static_cast<int32_t>(text.size()), kModuleTypeRemotePanel);
    };
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (getOSVersion(nullptr) <= kOS105) {
        return send(text);
    }
    // From 10.6 on the bytes travel as command jobs: a settings line longer
    // than one job carries goes as several lines, the first failure ending it.
    for (const std::string& piece : commandJobTexts(text, kCommandJobBytes)) {
        if (const int32_t result = send(piece); result != 0) {
            return result;
        }
    }
    return 0;
}

int32_t PrinterCommandLink::sendHostCommands(const CommandList& list)
{
    if (getOSVersion(nullptr) > kOS105) {
        return execHBPrinterCommandUSBDivergence(&env_, list.data(), list.count(), &status_, queue_, kUnusedKind,
                                                 kModuleTypeRemotePanel);
    }
    int32_t result = 0;
    for (int32_t index = 0; index < list.count(); ++index) {
        const std::span<const uint8_t> command = list.command(index);
        // Entries carry a length byte in front, so the command is copied without it; the rest of
        // the buffer stays zero.
        std::array<char, CommandList::kEntryBytes> bytes{};
        std::copy(command.begin(), command.end(), bytes.begin());
        result = execHBPrinterCommandUSBEntrance(&env_, bytes.data(), static_cast<int32_t>(command.size()), &status_,
                                                 queue_);
    }
    return result;
}

int32_t PrinterCommandLink::launchMonitor(const _LaunchParam& record)
{
    return launchAppls(&record, platform::core::path(kMonitorApplication).c_str());
}

// At most one of the two parts is filled by hostResetCommand. With neither, nothing is sent and
// the result is 0, as for success.
int32_t sendHostCommand(PanelLink& link, const HostCommand& command)
{
    if (!command.packet.empty()) {
        return link.sendCommand(command.packet);
    }
    if (command.list.count() != 0) {
        return link.sendHostCommands(command.list);
    }
    return 0;
}

}  // namespace panel
