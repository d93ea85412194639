#pragma once
// The host-based command sets of the remote panel (HB02 packets, HB01 pairs
// and HBS texts), the list in which HB01 and HBS commands travel, the
// maintenance commands of the settings window, the toner-type menus and the
// status monitor's launch record.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/launch_params.h"
#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "panel/printer_reads.h"

namespace panel {

// How a model takes its settings.
enum class CommandSet : uint8_t { PageLanguage, HB02, HBS, HB01 };
CommandSet commandSetOf(const _TabrixEnvironment& env);

// HB02 packet lengths.
inline constexpr size_t kHB02SettingBytes = 15;
inline constexpr size_t kHB02CounterBytes = 11;
inline constexpr size_t kHB02EEPROMBytes = 9;

// Writes the head of an HB02 packet into buffer (at least 10 bytes): bytes 0
// to 8, for functions 1 to 5 byte 9 too. false, with nothing written, for a
// function the set does not know.
bool SetCmdMakeHB02(uint8_t* buffer, int16_t function);
// The two code bytes of an HB01 command.
bool SetCmdMakeHB01(uint8_t* buffer, int16_t function);
// The code twice and the HBS text (12 or 13 bytes).
bool SetCmdMakeHBS(uint8_t* buffer, int16_t function);
// The bytes SetCmdMakeHBS writes for the function, 0 for an unknown one.
size_t hbsCommandLength(int16_t function);

// Up to five commands of at most 255 bytes, each entry a length byte and the
// bytes, as the printer-access layer takes HB01 and HBS commands.
class CommandList {
public:
    static constexpr size_t kEntries = 5;
    static constexpr size_t kEntryBytes = 256;

    // false, adding nothing, when the list is full or the command too long.
    bool add(std::span<const uint8_t> command);
    int32_t count() const { return count_; }
    const void* data() const { return entries_.data(); }
    std::span<const uint8_t> command(int32_t index) const;

private:
    std::array<std::array<uint8_t, kEntryBytes>, kEntries> entries_{};
    int32_t count_ = 0;
};

// The maintenance kinds of rcpResetStatus.
inline constexpr int32_t kResetOPCCounter = 22;
inline constexpr int32_t kResetTonerCounter = 24;
inline constexpr int32_t kResetTonerChange = 26;
inline constexpr int32_t kResetTonerType = 29;

// What the window's maintenance popups hold when a command is built, each
// as the 0-based index of the chosen item.
struct MaintenanceChoice {
    int tonerLevelItem = 0;    // iTonerLevelCrear
    int tonerChangeItem = 0;   // iTonerChange: K, C, M, Y
    int tonerColorItem = 0;    // iTonerChangeColor: C, M, Y
    std::string tonerTypeKey;  // the key of iTonerType's chosen item
};

// A host-based maintenance command: one HB02 buffer, or the HB01/HBS list.
struct HostCommand {
    CommandSet set = CommandSet::PageLanguage;
    std::vector<uint8_t> packet;  // HB02
    CommandList list;             // HB01, HBS
    bool empty() const { return packet.empty() && list.count() == 0; }
};

// The kind's command for a host-based model; empty where the set has none.
HostCommand hostResetCommand(const _TabrixEnvironment& env, int32_t kind, const MaintenanceChoice& choice);

// The page-language printer's reset: the counter word of the kind
// ("CLEARTONERCOUNTER", "CLEARLARGETONER", "CLEAROPCCOUNTER", or empty).
std::string resetCounterWord(const _TabrixEnvironment& env, int32_t kind, const MaintenanceChoice& choice);
// The job-language line that opens a reset, sent alone first.
inline constexpr std::string_view kResetOpening{"\x1b\x01@ZRK \r\n"};
// "@ZRK PRINTERRESET <word>\r\n@ZRK \r\n".
std::string resetLine(std::string_view word);

// The toner-type popup's keys for a colour key ("TonerChange_C", "_M",
// "_Y") on models 40 and 167; empty for other models and colours.
std::vector<std::string> tonerTypeKeys(int32_t printerID, std::string_view colourKey);

// The status monitor's launch record for a toner change: mode 0, the model,
// the queue name twice, the entity, the I/O type and 'Ezaw'.
_LaunchParam monitorLaunchRecord(int32_t printerID, const char* queue, const char* entity, int32_t ioType);
inline constexpr const char* kMonitorApplication = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";

// The printer and programs the panel's commands go to.
class PanelLink {
public:
    virtual ~PanelLink() = default;
    // Refreshes the printer's status record (rcpGetPrinterStatus).
    virtual int32_t refreshStatus() = 0;
    // Job-language or HB02 bytes through sendCommandToPrinterForModuleType.
    virtual int32_t sendCommand(std::span<const uint8_t> bytes) = 0;
    // HB01/HBS commands: before OS 10.6 entry by entry, else the whole list.
    // The last call's result.
    virtual int32_t sendHostCommands(const CommandList& list) = 0;
    // Starts the status monitor with the record: 0 or the launch's failure.
    virtual int32_t launchMonitor(const _LaunchParam& record) = 0;
};

// The link of a printer through the printer-command layer: its model
// record, status record and queue name must outlive the link.
class PrinterCommandLink : public PanelLink {
public:
    PrinterCommandLink(_TabrixEnvironment& env, _ZRKStatus& status, const char* queue, int16_t ioType)
        : env_(env), status_(status), queue_(queue), ioType_(ioType)
    {}
    int32_t refreshStatus() override;
    int32_t sendCommand(std::span<const uint8_t> bytes) override;
    int32_t sendHostCommands(const CommandList& list) override;
    int32_t launchMonitor(const _LaunchParam& record) override;

private:
    _TabrixEnvironment& env_;
    _ZRKStatus& status_;
    const char* queue_;
    int16_t ioType_;
};

// A command job carries at most this many command bytes (its Base64 text
// stays within 255 characters).
inline constexpr size_t kCommandJobBytes = 189;
// The settings text cut into texts of at most limit bytes: a "@ZRK DEFAULT"
// line between its opening and closing lines becomes several such lines,
// cut between items, in order (a word without "=", as "PRINTERRESET EXEC",
// stays with the item before it). Any other text, or one that fits, or one
// with an item too long for any piece, stays whole.
std::vector<std::string> commandJobTexts(std::string_view text, size_t limit);

// Job-language text over the link.
int32_t sendJobText(PanelLink& link, std::string_view text);
// A page-language reset: kResetOpening alone, then resetLine(word) unless
// the first failed. The low 16 bits of the failing send, else 0.
int32_t sendPageReset(PanelLink& link, std::string_view word);

// Sends a host-based command over the link: the HB02 buffer's result, the
// list's result, 0 when there is nothing to send.
int32_t sendHostCommand(PanelLink& link, const HostCommand& command);

}  // namespace panel
