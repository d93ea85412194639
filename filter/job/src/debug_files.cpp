// The debug files of the job object: the job-ticket list and the replay
// argument file. Both may hold what the user typed, so they are private
// (0600, no link followed) and password values are written as "****".

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "common/private_files.h"
#include "common/system_queries.h"
#include "filter/job/global_vp_params.h"
#include "filter/params/log_message.h"
#include "platform/base/write_all.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"
#include "platform/printcore/job_options.h"

namespace filter::job {

namespace {

// OS versions from 10.6 keep the debug files in the caches folder.
constexpr uint32_t kLastBefore106 = 0x1005FF;
constexpr const char* kOldDebugFolder = "/Users/Shared";
constexpr const char* kReplayDataFile = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData/DataFile-01.pdf";

// Writes all of text; false when the descriptor refuses it.
// A private file below the root, or -1.
int openDebugFile(const std::string& folder, const char* name, bool append)
{
    return openPrivateSharedFile(platform::core::path(folder).c_str(), name, append ? 1 : 0);
}

}  // namespace

void GlobalVPParams::writeJobTicketFile() const
{
    const std::string folder = getOSVersion(nullptr) > kLastBefore106 ? services_.debugFolder : kOldDebugFolder;
    const int fd = openDebugFile(folder, "debugJobTicket.txt", true);
    if (fd < 0) {
        return;
    }
    std::string text;
    for (int i = 0; options_ && i < options_->count(); ++i) {
        const char* name = options_->nameAt(i);
        const char* value = options_->valueAt(i);
        text += std::string(name) + "=" +
                std::string(filter::params::loggableValue(name, value != nullptr ? value : "")) + "\n";
    }
    platform::base::writeAll(fd, text);
    ::close(fd);
}

void GlobalVPParams::writeReplayArgumentFile(const char* jobId, const char* copies, const char*) const
{
    const int fd = openDebugFile(services_.debugFolder, "argCUPSXCode3.txt", false);
    if (fd < 0) {
        std::fputs("ERROR: VORADebugFile Open Error\n", stderr);
        return;
    }
    // The options as the filter read them, passwords masked, each value
    // quoted so that the line parses back into the same options.
    std::string options;
    for (int i = 0; options_ && i < options_->count(); ++i) {
        const char* name = options_->nameAt(i);
        const char* value = options_->valueAt(i);
        std::string quoted;
        for (const char c : std::string(filter::params::loggableValue(name, value != nullptr ? value : ""))) {
            if (c == '\'' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        options += (options.empty() ? "" : " ") + std::string(name) + "='" + quoted + "'";
    }
    const std::optional<std::string> converted =
        platform::core::convertText(options, platform::core::kEncodingUTF8, platform::core::kEncodingMacJapanese);
    char user[64] = {};
    print_->getUserName() != nullptr ? (void)std::snprintf(user, sizeof user, "%s", print_->getUserName()) : (void)0;
    std::string text = std::to_string(printerID_) + "\n";
    text += std::string(jobId != nullptr ? jobId : "") + "\n";
    text += std::string(user) + "\n";
    text += "VORA Debug\n\n";
    text += std::string(copies != nullptr ? copies : "") + "\n";
    text += (converted ? *converted : options) + "\n";
    text += std::string(kReplayDataFile) + "\n\n";
    platform::base::writeAll(fd, text);
    ::close(fd);
}

}  // namespace filter::job
