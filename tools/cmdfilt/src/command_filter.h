#pragma once
// The command filter Cmdfilt: started by the scheduler for command jobs
// ("application/vnd.cups-command"), it reads the job's command file line by
// line, carries out each command against the queue's printer (directly, as
// requester module type 8) and answers on standard error with the lines the
// senders read back from the queue's state.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <cups/cups.h>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "platform/locale/localized_strings.h"
#include "relay_job.h"

namespace cmdfilt {

// The program's entry (CUPS filter arguments: queue, job, user, title,
// copies, options and an optional command file): 1 for a wrong argument
// count, a PPD ("PPD") that does not open or a command file that does not
// open; 0 otherwise, whatever the commands gave. SIGTERM stops the run
// between commands; the relay is then cancelled and ended.
int commandFilterMain(int argc, char** argv, const RelaySystem& relaySystem = RelaySystem::standard());

// The longest reply text of a status command (a 264-byte buffer).
inline constexpr size_t kStatusReplyBytes = 263;
// At most this many decoded bytes of a SendCmdToPrinter value are sent.
inline constexpr size_t kSendCommandBytes = 255;

// The status reply's text: the tag, the status text and a line feed, or the
// status text alone without a tag; at most kStatusReplyBytes bytes.
std::string statusReplyText(std::optional<std::string_view> tag, std::string_view statusText);

// The bytes a SendCmdToPrinter value sends: its Base64 decoded (characters
// outside the alphabet skipped), at most kSendCommandBytes of them, up to
// the first zero byte.
std::string commandBytes(std::string_view base64);

// Whether a userDefault line's key is one that the dialog's ticket info
// stores ("TicketInfo<n>", "TicketInfoDevision").
bool isTicketInfoKey(std::string_view key);
// Whether a value (CR and LF taken out) is of the ticket info's characters:
// letters, digits, '_' and '%'. The scheduler splits a "PPD:" line at
// blanks and reads quotes and backslashes, so any other value could carry
// keys of its own.
bool isTicketInfoValue(std::string_view value);

class CommandFilter {
public:
    CommandFilter(int argc, char** argv, const RelaySystem& relaySystem);
    ~CommandFilter();
    CommandFilter(const CommandFilter&) = delete;
    CommandFilter& operator=(const CommandFilter&) = delete;

    int run();

private:
    using Handler = void (CommandFilter::*)();
    struct Command {
        const char* word;
        Handler handler;
    };
    static const Command kCommands[];

    // Start-up, steps 3 to 8; false (with the message written) when the run
    // ends with 1.
    bool startUp();
    // Writes the removal of every reply reason an earlier version left on
    // the queue.
    void dropFormerReplyReasons() const;
    // The next command line into line_ and value_; false at the end, or
    // once the run is cancelled.
    bool readLine();
    std::string_view value() const;
    void dispatch();

    // A fresh status record, with printerID and pIOXType preset.
    _ZRKStatus presetStatus() const;
    int32_t readStatus(_ZRKStatus& status);
    // Starts the relay job when the relay mode asks for one and none was
    // started in this run; the job, or null when none was started now.
    RelayJob* startRelay();
    // startRelay, then ESC SOH into it.
    void startRelayWithOpening();
    void printSheet(std::string_view bytes);

    void configurationSheet();
    void suppliesSheet();
    void usageHistorySheet();
    void reportLevels();
    void userDefault();
    void status();
    void inquireCmd();
    void totalStatusMib();
    void totalStatusMib2();
    void totalStatus(bool both);
    void sendCmdToPrinter();
    void hbCmdUSB();
    void getDefault();
    void getMibInfo();
    void unknownCommand();

    int argc_;
    char** argv_;
    RelaySystem relaySystem_;
    platform::locale::LocalizedStrings strings_;
    std::string queue_;
    cups_file_t* file_ = nullptr;
    int16_t printerID_ = 0;
    int16_t interfaceType_ = 0;
    std::unique_ptr<_TabrixEnvironment> environment_;
    bool relayMode_ = false;
    bool relayStarted_ = false;
    std::optional<RelayJob> relay_;
    int32_t lastResult_ = 0;
    // The file was given up (a failed status command).
    bool abandoned_ = false;
    char line_[1024] = {};
    char* value_ = nullptr;
    int lineNumber_ = 0;
};

// The flag that SIGTERM sets; the status reads end at its next check.
std::atomic<int32_t>& cancelFlag();

}  // namespace cmdfilt
