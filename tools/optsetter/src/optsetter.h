#pragma once
// Optsetter fits a PPD to the options a printer has installed: it copies the
// PPD to standard output with the defaults of the installable-option
// keywords set from the printer itself (printer mode) or from the queue's
// current PPD (queue mode), so that a new PPD keeps the user's settings.
// Whatever goes wrong, the PPD comes out usable: copied through unchanged
// apart from the low-supplies tool comment.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/zrk_status.h"

namespace optsetter {

// The keywords whose defaults are set, matched as line prefixes.
enum PPDKeyIndex {
    kCassettes,
    kDuplex,
    kFinisherMode,
    kMultiBinMode,
    kFaceUPAttach,
    kMemorySize,
    kHDDUnit,
    kColorMonoMode,
    kRAMDisk,
    kOptMPTray,
};
inline constexpr std::array<std::string_view, 10> PPDKey = {
    "*DefaultInstallableCassettes:",    "*DefaultInstallableDuplex:",        "*DefaultInstallableFinisherMode:",
    "*DefaultInstallableMultiBinMode:", "*DefaultInstallableFaceUPAttach:",  "*DefaultInstallableMemorySize:",
    "*DefaultInstallableHDDUnit:",      "*DefaultInstallableColorMonoMode:", "*DefaultInstallableRAMDisk:",
    "*DefaultInstallableOptMPTray:",
};

// The PPD as the lines a 1024-byte line buffer reads: each ends behind its
// newline, and a longer line comes in pieces of 1023 bytes.
std::vector<std::string_view> ppdLines(std::string_view text);

// The second token of a line split at blanks and '/' ("" when none).
std::string_view secondToken(std::string_view line);

// The printer ID of the PPD's "*cupsModelNumber:" line, 0 without one.
int32_t printerIdOfPpd(std::string_view ppd);

// Sets options from the installable-option defaults of an earlier PPD.
// faceupOrStacker is the model's flag of that name.
void readOldDefaults(std::string_view oldPpd, bool faceupOrStacker, _ZRKStatus& options);

// The low-supplies tool line as a PPD comment ("*%" for its '*'); other
// lines unchanged.
std::string commentLowInkTool(std::string_view line);

// The PPD with only the low-supplies comment applied when commentLowInk.
std::string copyThrough(std::string_view ppd, bool commentLowInk);

// The PPD with the ten defaults set from options.
std::string rewritePpd(std::string_view ppd, const _ZRKStatus& options, bool faceupOrStacker, bool commentLowInk);

// Registers a model's help book with the desktop's help viewer.
class LaunchHelpViewer {
public:
    void setHelpPath(std::string folder) { helpFolder_ = std::move(folder); }
    // The book's path when its folder exists; an empty name asks for the
    // common book.
    std::optional<std::string> createHelpPath(std::string_view name) const;
    static bool checkHelpFolderPath(const std::string& path);
    // The help service's answer for the book at the path; -108 when the
    // path can make no file URL.
    static int32_t RegisterHelpFile(const std::string& path);

private:
    std::string helpFolder_;
};

// Registers the help book of the model named (the model's own book, else
// the common one). The path registered, if any.
std::optional<std::string> registerModelHelp(std::string_view modelName);

// The whole run for the arguments (program name first). The PPD goes to
// out, messages to err; the exit status. cancel is the flag the signal
// handler raises.
int runOptsetter(std::span<const char* const> arguments, const std::atomic<int32_t>& cancel, std::string& out,
                 std::string& err);

}  // namespace optsetter
