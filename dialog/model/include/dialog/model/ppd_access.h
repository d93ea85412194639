#pragma once
// PPDAccess: the settings model's window onto the print system, through
// the host: option defaults, choices and texts from the queue's PPD, the
// marked choices and the marking of new ones, page sizes, and the print
// settings the dialog reads. And the plug-in's exported functions over the
// print session.
//
// Operations answer their "absent" result (nullopt, false, -1, an empty
// list) when the host has no PPD, print settings or printer to ask; a host
// whose call fails also gets a trace line "<operation> error!!".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/print_host.h"
#include "platform/core/encoding.h"
#include "platform/gfx/geometry.h"
#include "quorbel_model_export.h"

namespace platform::printcore {
class JobPpd;
}

namespace dialog::model {

class PPDAccess {
public:
    // initWithPPDAccess: keeps the host and asks once whether it can mark
    // PPD options. The host may be null (then every operation is absent).
    explicit PPDAccess(std::shared_ptr<PrintHost> callback);
    PPDAccess(const PPDAccess&) = delete;
    PPDAccess& operator=(const PPDAccess&) = delete;

    // Replaces the host (a queue chosen anew) and answers getPrinterID.
    // Whether the host can mark stays as decided at creation; the queue
    // name and display name keep their first values.
    int32_t setPdeCallback(std::shared_ptr<PrintHost> callback);
    const std::shared_ptr<PrintHost>& getPdeCallback() const { return callback_; }
    const HostPrinter* getPMPrinter() const;
    PrintSession* getPMPrintSession() const;
    PrintSettings* getPMPrintSettings() const;
    PageFormat* getPMPageFormat() const;
    // The host's PPD when it can mark options, else null.
    platform::printcore::JobPpd* getPPDFile();

    // The PPD's "*cupsModelNumber"; -1 without a PPD.
    int32_t getPrinterID();
    std::optional<std::string> getModelName();
    std::optional<std::string> getNickName();
    std::optional<std::string> getShortNickName();
    // "*FileVersion" read as a number is at least 1.4.
    bool isPPDVersionCheck();
    // The encoding the PPD's "*LanguageEncoding" names (by the platform's
    // numbers); Mac Roman for any other or none. CUPS has already turned
    // the PPD's texts into UTF-8: the answer tells what the PPD was written
    // in, and nothing converts with it again.
    static uint32_t getEncodingFromPPD(const platform::printcore::JobPpd* ppd);

    std::optional<std::string> getPPDDefaultChoice(std::string_view keyword);
    std::optional<std::string> getPPDString(std::string_view keyword);
    std::vector<std::string> getPPDAllDataChoices(std::string_view keyword);
    std::vector<std::string> getPPDAllDataStrings(std::string_view keyword);
    // The text of the choice spelled exactly so.
    std::optional<std::string> getPPDDataString(std::string_view keyword, std::string_view choice);
    // The option keywords of every top-level group, in PPD order.
    std::vector<std::string> getPPDOrderArray();
    std::optional<std::string> indexOfMarkedOption(std::string_view keyword);
    // indexOfMarkedOption on a host that can mark.
    std::optional<std::string> getPPDData(std::optional<std::string_view> keyword);
    // Hands the choice to the host's marking call; its answer, or false on a
    // host that cannot mark.
    bool setPPDData(std::optional<std::string_view> choice, std::optional<std::string_view> keyword);

    // The display text of the job's page size: the media name of the print
    // settings, or the PPD's default size when that is missing or unknown.
    std::optional<std::string> getPPDPageSizeName();
    // Origin (0, 0) and the paper's size in points; zero when not found.
    platform::gfx::Rect getPPDPaperSizeRect();
    // Origin (0, 0) and the imageable area's size in points; zero when not
    // found.
    platform::gfx::Rect getPPDPageSizeRect();
    bool isCustomPaper();

    // Print settings.
    int32_t getLayoutPage();
    int32_t getCustomDrvPrinterID();
    int32_t setCustomDrvPrinterID(int32_t printerID);
    std::optional<std::string> getPageOrientation();
    std::optional<std::string> getCopies();
    std::optional<std::string> getCollated();
    bool getPPDPageToPaperMappingTypes();
    bool getPPDVendorColorMode();
    bool getPPDMirrorMode();
    std::optional<std::string> getJobName();

    // Printer and queue.
    bool isSharePrinterCheck();
    // The session's current queue, kept after the first answer.
    std::optional<std::string> getQueueName();
    // The same, asked each time.
    std::optional<std::string> getQueueName2();
    // The current printer's display name, kept after the first answer.
    std::optional<std::string> getCurrentPrinterNameIOType();

    // "<PPDAccess: 0x...>", how trace lines name this object.
    std::string description() const;

private:
    void logError(std::string_view format, std::initializer_list<std::string_view> arguments = {}) const;
    // One of the PPD's names as ASCII; none (and the error line) when it is
    // missing or not ASCII.
    std::optional<std::string> ppdName(std::string (platform::printcore::JobPpd::*name)() const,
                                       std::string_view errorLine);
    // The option's choices, or their texts, in PPD order; what was read
    // before a choice that does not convert (and the error line).
    std::vector<std::string> choiceList(std::string_view keyword, bool texts, std::string_view errorLine);
    // The page size steps 2 to 4 choose; nullopt when none is found.
    struct ChosenSize;
    std::optional<ChosenSize> choosePageSize();

    std::shared_ptr<PrintHost> callback_;
    platform::printcore::JobPpd* ppdFile_ = nullptr;
    std::optional<std::string> queueName_;
    std::optional<std::string> printerNameIOType_;
    bool useConstraintHandling_ = false;
};

}  // namespace dialog::model

// The print system's handles as the exported functions take them.
using PMPrintSession = dialog::model::PrintSession*;

extern "C" {

// The 32-bit integer the session keeps under the key: 0; -50 without an
// out pointer; -30891 when the session has no number under the key.
QUORBEL_EXPORT int32_t getTicketFromSession(PMPrintSession session, const char* key, int32_t* value);
// Does nothing: 0.
QUORBEL_EXPORT int32_t checkPPDFile(void);
// Copies the current printer's display name from the session's list into
// the buffer (cut to fit, terminated): 0; -50 for a bad buffer; -30880
// without a list or a current printer; -30870 when the list lacks the entry.
QUORBEL_EXPORT int32_t forCreatePrinterList(PMPrintSession session, char* buffer, int32_t length);
// The current printer's index in the session's list: 0; -30880 without a
// current printer.
QUORBEL_EXPORT int32_t getCurrentPrinterIndex(PMPrintSession session, int32_t* index);
// The local scheduler's queue names, the caller's list, and their count:
// 0; -50 without a list pointer; -30880 when the scheduler does not answer.
QUORBEL_EXPORT int32_t PDEServerGetPMPrinter(std::vector<std::string>* printers, int32_t* count);
// The current printer's queue name (display name) into the buffer, cut to
// fit and terminated: 0; -50 without a current printer or name, or a bad
// buffer.
QUORBEL_EXPORT int32_t getCurrentQueueName(PMPrintSession session, char* buffer, int32_t length);
QUORBEL_EXPORT int32_t getCurrentPrinterNameIOType(PMPrintSession session, char* buffer, int32_t length);
}
