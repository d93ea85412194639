// Optsetter's work: the PPD's lines, the defaults from a printer or an
// earlier PPD, the rewrite and the copy-through.

#include "optsetter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>

#include "cmdaccess/entrances.h"
#include "common/cupsora_calls.h"
#include "modeltables/extended_record.h"
#include "modeltables/tabrix.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"
#include "platform/core/system_log.h"
#include "platform/help/help_service.h"
#include "platform/printcore/job_ppd.h"
#include "platform/printcore/printer.h"
#include "platform/printcore/queue_name.h"

namespace optsetter {
namespace {

// One line buffer of 1024 bytes holds 1023 characters and the terminator.
constexpr size_t kLineBytes = 1023;

constexpr std::string_view kModelNumber = "*cupsModelNumber:";
constexpr std::string_view kLowInkTool = "*APPrinterLowInkTool:";
constexpr std::string_view kCloseUI = "*CloseUI:";
// Choice lines carry the choice after the keyword, so this prefix has no colon. The default line
// starts with *DefaultInstallable and does not match it.
constexpr std::string_view kCassetteChoice = "*InstallableCassettes";
constexpr std::string_view kMemoryChoice = "*InstallableMemorySize";
// A cassette choice marks a source with this paper size code.
constexpr int16_t kSourcePresent = 14;
constexpr int32_t kMemoryLimitAbove = 1024;

constexpr std::string_view kCommonBook = "ZavadEduzero";
constexpr std::string_view kBookSuffix = ".4.0.help";
// Result of RegisterHelpFile for a path that is empty or not absolute.
constexpr int32_t kNoURL = -108;

// Result of a status read that was cancelled; installedFromPrinter goes on with what was read.
constexpr int32_t kCancelled = -128;

bool startsWith(std::string_view line, std::string_view prefix)
{
    // substr stops at the end of the line, so a line shorter than the prefix simply compares
    // unequal.
    return line.substr(0, prefix.size()) == prefix;
}

bool isSeparator(char c)
{
    // The slash parts a choice from its display text, so "3/Three" yields the token "3". A colon
    // is no separator and stays with the keyword.
    return c == ' ' || c == '\t' || c == '/';
}

// The leading decimal number of a token, 0 when it has none.
int32_t numberOf(std::string_view token)
{
    int32_t number = 0;
    // On failure from_chars leaves the number as it was, so a token without digits and one too
    // large for 32 bits both give 0. "512MB" gives 512.
    std::from_chars(token.data(), token.data() + token.size(), number);
    return number;
}

bool beginsWithDigit(std::string_view token)
{
    // The cast is needed because isdigit is undefined for negative char values. A minus sign
    // counts, so "-1" is taken as a number.
    return !token.empty() && (std::isdigit(static_cast<unsigned char>(token.front())) != 0 || token.front() == '-');
}

// A boolean choice is "True" or, in PPDs whose choices are numbers, any
// number but 0.
bool isOn(std::string_view token)
{
    return startsWith(token, "True") || (beginsWithDigit(token) && numberOf(token) != 0);
}

// The choice for a boolean in the spelling of the PPD's own default, so
// that the default stays one of its choices.
std::string_view booleanChoice(bool on, std::string_view currentLine)
{
    if (beginsWithDigit(secondToken(currentLine))) {
        return on ? "1" : "0";
    }
    return on ? "True" : "False";
}

std::string keywordLine(std::string_view keyword, std::string_view value)
{
    std::string line;
    // The 2 extra bytes are the space and the newline. No colon is added, so the keyword has to
    // bring its own.
    line.reserve(keyword.size() + value.size() + 2);
    line.append(keyword).append(" ").append(value).append("\n");
    return line;
}

// The choices the walk of a keyword looks at: from the line after the
// keyword's up to the option's end.
template <class Visit>
void walkChoices(std::span<const std::string_view> lines, size_t keywordLine, std::string_view prefix, Visit visit)
{
    // Without a *CloseUI: line the walk runs to the end of the text. The visitor ends it early by
    // returning false, and lines with other prefixes are passed over.
    for (size_t i = keywordLine + 1; i < lines.size() && !startsWith(lines[i], kCloseUI); ++i) {
        if (startsWith(lines[i], prefix) && !visit(secondToken(lines[i]))) {
            return;
        }
    }
}

bool sourcePresent(const _ZRKStatus& options, int32_t choice)
{
    const int16_t cassettes[] = {options.sizeCodeOfCassette1, options.sizeCodeOfCassette2, options.sizeCodeOfCassette3,
                                 options.sizeCodeOfCassette4, options.sizeCodeOfCassette5};
    // Choices 1 and 2 both rest on the tray, while 3 to 7 map to cassettes 1 to 5. The index is
    // only valid up to choice 7, which the caller checks first.
    return choice <= 2 ? options.sizeCodeOfTray != 0 : cassettes[choice - 3] != 0;
}

// The last choice in order whose sources are all present, the walk
// stopping at the first that is not; nullopt when none is.
std::optional<std::string_view> cassetteChoice(std::span<const std::string_view> lines, size_t keyword,
                                               const _ZRKStatus& options)
{
    std::optional<std::string_view> value;
    // With the tray and cassette 1 present but cassette 2 absent, the choices 1, 2, 3, 4 pass up
    // to 3 and stop at 4, so the result is 3. The outcome depends on the order in which the PPD
    // lists them.
    walkChoices(lines, keyword, kCassetteChoice, [&](std::string_view choice) {
        const int32_t n = numberOf(choice);
        // A number outside 1 to 7, including the 0 of a choice that is no number, needs no source
        // and is accepted.
        if (n >= 1 && n <= 7 && !sourcePresent(options, n)) {
            return false;
        }
        value = choice;
        return true;
    });
    return value;
}

// The largest choice not above the installed memory, or the limit when
// more is installed than the model can use; nullopt when no choice fits
// (the default then stays, rather than naming no choice).
std::optional<std::string> memoryChoice(std::span<const std::string_view> lines, size_t keyword,
                                        const _ZRKStatus& options)
{
    // The limit is taken from the PPD's present default: a default of 256 gives 256 + 1024 = 1280.
    const int32_t limit = numberOf(secondToken(lines[keyword])) + kMemoryLimitAbove;
    const int32_t installed = options.memorySize;
    std::optional<std::string> value;
    std::string_view previous;
    // With 768 installed, a limit of 1280 and the choices 256, 512, 1024, the first two fit and
    // are remembered, then 1024 is too large and the value goes back to 512. This finds the
    // largest fitting choice when the PPD lists them in ascending order.
    walkChoices(lines, keyword, kMemoryChoice, [&](std::string_view choice) {
        const int32_t n = numberOf(choice);
        // An exact match is tested first, so it wins even when the installed size is above the
        // limit.
        if (installed == n) {
            value = std::string(choice);
            return false;
        }
        if (installed < n) {
            // With no smaller choice seen yet the value stays unset, and the default line is kept
            // if nothing later fits.
            if (!previous.empty()) {
                value = std::string(previous);
            }
        } else {
            value = std::string(choice);
            previous = choice;
        }
        // This test comes after the comparison, so it overrides the value just set. With 2048
        // installed and a limit of 1280, the first choice that is not an exact match already ends
        // the walk with "1280".
        if (installed > limit) {
            value = std::to_string(limit);
            return false;
        }
        return true;
    });
    return value;
}

// The new line for keyword k, or nullopt to keep the line.
std::optional<std::string> newDefault(PPDKeyIndex k, std::span<const std::string_view> lines, size_t i,
                                      const _ZRKStatus& options, bool faceupOrStacker)
{
    const std::string_view line = lines[i];
    const auto boolean = [&](bool on) { return std::string(booleanChoice(on, line)); };
    switch (k) {
    case kCassettes:
        if (const auto choice = cassetteChoice(lines, i, options)) {
            return std::string(*choice);
        }
        return std::nullopt;
    case kDuplex:
        return std::to_string(options.hasBothSide);
    case kFinisherMode:
        // The same keyword has two readings. With the flag set it tells of the face-up tray, where
        // 1 is written as choice "4" and other values as they are; otherwise it is the finisher
        // mode. readOldDefaults undoes this by the same flag.
        if (faceupOrStacker) {
            return options.faceUpTrayAttached == 1 ? std::string("4") : std::to_string(options.faceUpTrayAttached);
        }
        return std::to_string(options.finisherMode);
    case kMultiBinMode:
        // Without a finisher the multi-bin mode is written as 0, whatever the record holds.
        return options.finisherMode != 0 ? std::to_string(options.multibinMode) : std::string("0");
    case kFaceUPAttach:
        return boolean(options.faceUpTrayAttached == 1);
    case kMemorySize:
        return memoryChoice(lines, i, options);
    case kHDDUnit:
        return boolean(options.hasHDDUnit == 1);
    case kColorMonoMode:
        // Modes 0 and 1 count as on. The cast turns a negative mode into a large number, so -1
        // becomes 65535 and counts as off.
        return boolean(static_cast<uint16_t>(options.optionPrintMode) <= 1);
    case kRAMDisk:
        return boolean(options.hasRAMDisk == 1);
    case kOptMPTray:
        return boolean(options.sizeCodeOfOptMPTray != 0);
    }
    return std::nullopt;
}

std::optional<PPDKeyIndex> keywordOf(std::string_view line)
{
    constexpr std::string_view kCommonPrefix = "*DefaultInstallable";
    // The shared prefix is tested once, so other lines never reach the loop over the keyword
    // table.
    if (!startsWith(line, kCommonPrefix)) {
        return std::nullopt;
    }
    for (size_t k = 0; k < PPDKey.size(); ++k) {
        if (startsWith(line, PPDKey[k])) {
            // The position in PPDKey becomes the enumerator, so the table and PPDKeyIndex must
            // keep the same order. The first match wins, so a key that begins another key must
            // come after the longer one.
            return static_cast<PPDKeyIndex>(k);
        }
    }
    return std::nullopt;
}

// Reads a cassette choice back into the fields that sourcePresent tests. Numbers outside 1 to 7
// change nothing.
void setCassettes(int32_t number, _ZRKStatus& options)
{
    int16_t* cassettes[] = {&options.sizeCodeOfCassette1, &options.sizeCodeOfCassette2, &options.sizeCodeOfCassette3,
                            &options.sizeCodeOfCassette4, &options.sizeCodeOfCassette5};
    if (number == 1 || number == 2) {
        options.sizeCodeOfTray = kSourcePresent;
    } else if (number >= 3 && number <= 7) {
        // Number 5 marks cassettes 1, 2 and 3, one for each step from choice 3 up to it. The tray
        // field is not touched here.
        for (int32_t c = 0; c <= number - 3; ++c) {
            *cassettes[c] = kSourcePresent;
        }
    }
}

// The model's flag of that name; nullopt when it has no extended record.
std::optional<bool> faceupOrStackerOf(int32_t printerID)
{
    // The record is released by its own function on every way out, so the flag is read while the
    // pointer still holds it.
    const std::unique_ptr<_TabrixEnvironmentNext, decltype(&PPReleaseTabrixEnvironmentNext)> next(
        PPCreateDependEnvironmentNext(printerID), &PPReleaseTabrixEnvironmentNext);
    if (!next) {
        return std::nullopt;
    }
    return next->mFaceupOrStacker == 1;
}

std::string modelNameOf(const _TabrixEnvironment& environment)
{
    const uint8_t length = environment.mPrinterName[0];
    // The length byte is capped at the room behind it, so a damaged length cannot read past the
    // field.
    return std::string(reinterpret_cast<const char*>(environment.mPrinterName + 1),
                       std::min<size_t>(length, sizeof environment.mPrinterName - 1));
}

bool fillEnvironment(int32_t printerID, _TabrixEnvironment& environment)
{
    // The clearing must come before the version is set. It also happens when the call then fails,
    // so no data of an earlier model stays behind. ID 0 is refused because printerIdOfPpd gives it
    // when no model number was found.
    environment = {};
    environment.mMajorVersion = 1;
    return printerID != 0 && PPGetDependEnvironment(printerID, &environment) == 0;
}

// The installed options and the model's face-up/stacker flag the rewrite
// reads the finisher keyword by.
struct Installed {
    _ZRKStatus options;
    bool faceupOrStacker;
};

// The installed options as the printer reports them; nullopt when it
// cannot be asked or did not answer, or the model has no extended record.
// A cancelled read gives what was read.
std::optional<Installed> installedFromPrinter(const char* deviceURI, _TabrixEnvironment& environment,
                                              const std::atomic<int32_t>& cancel)
{
    _ZRKStatus options{};
    // The ID comes from the environment, so fillEnvironment must have succeeded before this is
    // called.
    options.printerID = static_cast<int16_t>(environment.mPrinterID);
    int32_t result = getStatusByDeviceURIFromPrinterEntranceCancellable(&environment, &options, deviceURI, &cancel);
    platform::core::writeSystemLog("status->pIOXType = " + std::to_string(options.pIOXType));
    // Cancelling is tested first, so the check for a missing answer below does not apply to a
    // cancelled read.
    if (result == kCancelled) {
        result = 0;
    } else if (result == 0 && options.statusCode == -1) {
        // A printer that opened but never answered reports no options:
        // rewriting from an empty record would drop the installed ones.
        result = -1;
    }
    platform::core::writeSystemLog("result = " + std::to_string(result));
    if (result != 0) {
        return std::nullopt;
    }
    const std::optional<bool> faceupOrStacker = faceupOrStackerOf(environment.mPrinterID);
    if (!faceupOrStacker) {
        return std::nullopt;
    }
    return Installed{options, *faceupOrStacker};
}

// The old PPD's defaults for the queue; nullopt when the queue, its PPD or
// its model cannot be had.
std::optional<Installed> installedFromQueue(const char* queue, _TabrixEnvironment& environment)
{
    // The name is checked before it is handed to the print system.
    if (!platform::printcore::isQueueName(queue)) {
        return std::nullopt;
    }
    const std::unique_ptr<platform::printcore::Printer> printer = platform::printcore::printCore().createPrinter(queue);
    if (!printer) {
        return std::nullopt;
    }
    const std::optional<std::string> oldPpd = printer->copyPPDData();
    int16_t printerID = 0;
    // The tests run from left to right: the ID is filled in by the call before it is compared, and
    // the model record is read only for a positive ID.
    if (!oldPpd || c_CupsoraGetPrinterID(queue, &printerID) != 0 || printerID <= 0 ||
        !fillEnvironment(printerID, environment)) {
        return std::nullopt;
    }
    const std::optional<bool> faceupOrStacker = faceupOrStackerOf(printerID);
    if (!faceupOrStacker) {
        return std::nullopt;
    }
    // The options start at zero, so a field whose keyword the old PPD does not have stays 0.
    Installed installed{{}, *faceupOrStacker};
    readOldDefaults(*oldPpd, installed.faceupOrStacker, installed.options);
    return installed;
}

// The PPD with the defaults set from options (none: only the comment),
// lines that stay copied in runs.
std::string fitPpd(std::string_view ppd, const _ZRKStatus* options, bool faceupOrStacker, bool commentLowInk)
{
    // The lines are views into ppd itself. The offsets computed below depend on that, so they must
    // not come from a copy of the text.
    const std::vector<std::string_view> lines = ppdLines(ppd);
    std::string out;
    out.reserve(ppd.size() + 64);
    size_t copied = 0;  // offset in ppd up to which out holds the text
    // Copies the untouched text before the line, then the new line, and moves past the old one.
    // For a line of 20 bytes at offset 100 it copies up to 100 and goes on from 120. Calls must
    // come in ascending order, since the offset only moves forward.
    const auto replace = [&](std::string_view line, const std::string& with) {
        const size_t at = static_cast<size_t>(line.data() - ppd.data());
        out.append(ppd.substr(copied, at - copied)).append(with);
        copied = at + line.size();
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (options != nullptr) {
            if (const std::optional<PPDKeyIndex> k = keywordOf(line)) {
                // Without a new value nothing is written here, and the line goes out unchanged
                // with the next run.
                if (const std::optional<std::string> value = newDefault(*k, lines, i, *options, faceupOrStacker)) {
                    replace(line, keywordLine(PPDKey[*k], *value));
                    continue;
                }
            }
        }
        if (commentLowInk && startsWith(line, kLowInkTool)) {
            replace(line, commentLowInkTool(line));
        }
    }
    // Adds the rest after the last replacement; when nothing was replaced, this is the whole PPD
    // byte for byte.
    out.append(ppd.substr(copied));
    return out;
}

}  // namespace

// Each piece keeps its newline, so the pieces joined together give the text again. They point into
// the caller's text, which must outlive them.
std::vector<std::string_view> ppdLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // The newline is looked for in the first 1023 characters only. A line of 2501 characters
        // with its newline becomes pieces of 1023, 1023 and 455, and each is then matched as a
        // line of its own. No piece is empty, so the loop ends.
        const size_t newline = text.substr(0, kLineBytes).find('\n');
        const size_t length = newline == std::string_view::npos ? std::min(text.size(), kLineBytes) : newline + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view secondToken(std::string_view line)
{
    size_t i = 0;
    const auto skip = [&](bool separators) {
        while (i < line.size() && line[i] != '\n' && line[i] != '\r' && isSeparator(line[i]) == separators) {
            ++i;
        }
    };
    // For "*DefaultInstallableMemorySize: 256" the second skip passes the keyword with its colon,
    // the third the space, and the last runs over "256". A line with a single token gives an empty
    // view.
    skip(true);
    skip(false);
    skip(true);
    const size_t start = i;
    skip(false);
    return line.substr(start, i - start);
}

int32_t printerIdOfPpd(std::string_view ppd)
{
    for (const std::string_view line : ppdLines(ppd)) {
        // The first such line decides. A missing line and an unreadable number both give 0.
        if (startsWith(line, kModelNumber)) {
            return numberOf(secondToken(line));
        }
    }
    return 0;
}

void readOldDefaults(std::string_view oldPpd, bool faceupOrStacker, _ZRKStatus& options)
{
    // Fields are only set, never cleared first, so the caller passes a zeroed record. When a
    // keyword occurs twice, the later line wins.
    for (const std::string_view line : ppdLines(oldPpd)) {
        const std::optional<PPDKeyIndex> k = keywordOf(line);
        if (!k) {
            continue;
        }
        const std::string_view token = secondToken(line);
        const int32_t number = numberOf(token);
        switch (*k) {
        case kCassettes:
            setCassettes(number, options);
            break;
        case kDuplex:
            options.hasBothSide = number != 0 ? 1 : 0;
            break;
        case kFinisherMode:
            // With the flag set only the face-up field is written, and the finisher mode keeps its
            // value.
            if (faceupOrStacker) {
                options.faceUpTrayAttached = startsWith(token, "4") ? 1 : 0;
            } else {
                options.finisherMode = static_cast<decltype(options.finisherMode)>(number);
            }
            break;
        case kMultiBinMode:
            options.multibinMode = static_cast<decltype(options.multibinMode)>(number);
            // newDefault writes a multi-bin mode of 0 for a missing finisher, so 0 is read back as
            // no finisher. As both keywords set the finisher mode, the later line in the PPD
            // decides.
            if (number == 0) {
                options.finisherMode = 0;
            }
            break;
        case kFaceUPAttach:
            options.faceUpTrayAttached = isOn(token) ? 1 : 0;
            break;
        case kMemorySize:
            options.memorySize = static_cast<decltype(options.memorySize)>(number);
            break;
        case kHDDUnit:
            options.hasHDDUnit = isOn(token) ? 1 : 0;
            break;
        case kColorMonoMode:
            // 0 and 2 fall on either side of the test in newDefault, so the choice survives being
            // read and written again.
            options.optionPrintMode = isOn(token) ? 0 : 2;
            break;
        case kRAMDisk:
            options.hasRAMDisk = isOn(token) ? 1 : 0;
            break;
        case kOptMPTray:
            // The field holds a size code, but newDefault only tests it against 0, so 1 is enough
            // to mark the tray as present.
            options.sizeCodeOfOptMPTray = isOn(token) ? 1 : 0;
            break;
        }
    }
}

std::string commentLowInkTool(std::string_view line)
{
    if (!startsWith(line, kLowInkTool)) {
        return std::string(line);
    }
    // A PPD comment starts with *%, so the line's own asterisk is dropped first:
    // "*APPrinterLowInkTool: x" becomes "*%APPrinterLowInkTool: x".
    return "*%" + std::string(line.substr(1));
}

std::string copyThrough(std::string_view ppd, bool commentLowInk)
{
    // Null options switch off the rewriting of defaults, so the face-up/stacker argument has no
    // effect here.
    return fitPpd(ppd, nullptr, false, commentLowInk);
}

std::string rewritePpd(std::string_view ppd, const _ZRKStatus& options, bool faceupOrStacker, bool commentLowInk)
{
    return fitPpd(ppd, &options, faceupOrStacker, commentLowInk);
}

std::optional<std::string> LaunchHelpViewer::createHelpPath(std::string_view name) const
{
    std::string path;
    if (name.empty()) {
        // The general book lies directly in the folder, while a model's book has a subfolder of
        // its own: the name X gives X/X.4.0.help.
        path = helpFolder_ + "/" + std::string(kCommonBook) + std::string(kBookSuffix);
    } else {
        // A name that could leave the folder names no book.
        if (name.find('/') != std::string_view::npos || name == "." || name == "..") {
            return std::nullopt;
        }
        path = helpFolder_ + "/" + std::string(name) + "/" + std::string(name) + std::string(kBookSuffix);
    }
    if (!checkHelpFolderPath(path)) {
        return std::nullopt;
    }
    return path;
}

bool LaunchHelpViewer::checkHelpFolderPath(const std::string& path)
{
    struct stat info {};
    // Any existing entry passes, file or folder, since only the success of the call is looked at.
    return ::stat(path.c_str(), &info) == 0;
}

int32_t LaunchHelpViewer::RegisterHelpFile(const std::string& path)
{
    if (path.empty() || path.front() != '/') {
        return kNoURL;
    }
    return AHRegisterHelpBookWithURL(("file://" + path).c_str());
}

std::optional<std::string> registerModelHelp(std::string_view modelName)
{
    LaunchHelpViewer viewer;
    viewer.setHelpPath(platform::core::path(platform::help::kModelHelpFolder));
    std::optional<std::string> book = viewer.createHelpPath(modelName);
    // The general book is tried only when the model's own book does not exist. A model book that
    // exists but fails to register gives nullopt without this second try.
    if (!book) {
        viewer.setHelpPath(platform::core::path(platform::help::kGeneralHelpFolder));
        book = viewer.createHelpPath("");
    }
    if (!book || LaunchHelpViewer::RegisterHelpFile(*book) != 0) {
        return std::nullopt;
    }
    return book;
}

int runOptsetter(std::span<const char* const> arguments, const std::atomic<int32_t>& cancel, std::string& out,
                 std::string& err)
{
    if (arguments.size() < 3) {
        err += "Usage: Optsetter device-uri ppd-file > new-ppd-file\n"
               "       Optsetter ppd-file queue-name > new-ppd-file\n";
        return 1;
    }
    const bool printerMode = arguments.size() == 3;
    const char* ppdPath = printerMode ? arguments[2] : arguments[1];
    std::string problem;
    const std::optional<std::string> ppd = platform::printcore::readPlainOrGzipPpdFile(ppdPath, &problem);
    if (!ppd) {
        // No output at all would replace a queue's PPD with nothing.
        err += "Optsetter: cannot read the PPD " + std::string(ppdPath) + ": " + problem + "\n";
        return 1;
    }
    const bool commentLowInk = platform::core::osAtLeast(platform::core::kOsCommandFilters);

    _TabrixEnvironment environment{};
    std::optional<Installed> installed;
    if (printerMode) {
        // The model record must be filled before the printer is asked, since the status call takes
        // it. An unknown model leaves before any contact with the printer.
        if (!fillEnvironment(printerIdOfPpd(*ppd), environment)) {
            out = copyThrough(*ppd, commentLowInk);
            return 0;
        }
        installed = installedFromPrinter(arguments[1], environment, cancel);
        if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
            // The help book is registered whether or not the printer answered. The result is not
            // used, so a failure here leaves the PPD output as it is.
            registerModelHelp(modelNameOf(environment));
        }
    } else {
        installed = installedFromQueue(arguments[2], environment);
    }
    if (!installed) {
        // The output becomes the queue's new PPD, so when the options cannot be had the PPD is
        // still passed on with its defaults unchanged and the run counts as a success.
        out = copyThrough(*ppd, commentLowInk);
        return 0;
    }
    out = rewritePpd(*ppd, installed->options, installed->faceupOrStacker, commentLowInk);
    return 0;
}

}  // namespace optsetter
