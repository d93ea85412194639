// The job's CUPS options and the queue's PPD: option lookup and the PPD
// calls (deprecated in libcups, hence this file alone is built without that
// warning).

#include <cups/cups.h>
#include <cups/ppd.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"
#include "platform/printcore/scheduler.h"

namespace platform::printcore {

// Wraps the two CUPS data sets a job works with, its option list and its queue's PPD. An option
// list keeps the CUPS array and its count together, while an opened PPD is held with a map of
// localized texts scanned from the same bytes. Opening from a path reads the whole file under a
// size limit and passes the text on to the opener that works from memory. Lookups turn absent
// entries into nullopt. Marking changes state inside the open PPD, so defaults have to be marked
// before the job's own choices.
const char* findOption(const char* name, int count, const cups_option_s* options)
{
    if (name == nullptr || options == nullptr || count <= 0) {
        return nullptr;
    }
    return cupsGetOption(name, count, const_cast<cups_option_t*>(options));
}

// A case-sensitive match anywhere in the name: "JobPassword" counts, "password" does not.
bool isPasswordOption(std::string_view name)
{
    return name.find("Pass") != std::string_view::npos;
}

// The result views either the fixed mask or the caller's own bytes, so it must not outlive value.
// The mask has one length whatever the value's length is.
std::string_view loggableValue(std::string_view name, std::string_view value)
{
    return isPasswordOption(name) ? std::string_view("****") : value;
}

JobOptions::JobOptions(const char* text)
{
    if (text != nullptr) {
        // CUPS allocates the array and returns its length; the two belong together, as each later
        // CUPS call here takes both.
        count_ = cupsParseOptions(text, 0, &options_);
    }
}

void JobOptions::set(const char* name, const char* value)
{
    // CUPS replaces the value of a name already listed and otherwise grows the array, which may
    // move it. Pointers taken earlier from nameAt or valueAt must not be used after this.
    count_ = cupsAddOption(name, value, count_, &options_);
}

void JobOptions::remove(const char* name)
{
    // Later entries move down one place, so a loop by index that removes entry 2 finds the next
    // one at 2 again. An unknown name changes nothing.
    count_ = cupsRemoveOption(name, count_, &options_);
}

const char* JobOptions::nameAt(int i) const
{
    // An index outside the list gives null instead of reading past the array. The string still
    // belongs to the list.
    return i >= 0 && i < count_ ? options_[i].name : nullptr;
}

const char* JobOptions::valueAt(int i) const
{
    return i >= 0 && i < count_ ? options_[i].value : nullptr;
}

JobOptions::~JobOptions()
{
    cupsFreeOptions(count_, options_);
}

// Keeps names unique: a known name, compared exactly, gets the new value at its old place, and
// only a new name goes to the end.
void OptionList::set(std::string_view name, std::string_view value)
{
    for (JobOption& known : entries_) {
        if (known.name == name) {
            known.value = value;
            return;
        }
    }
    entries_.push_back({std::string(name), std::string(value)});
}

// Ties the open PPD to one owner, which closes it. Copying is ruled out because two copies would
// close the same PPD twice.
struct JobPpd::File {
    explicit File(ppd_file_t* opened) : ppd(opened) {}
    ~File() { ppdClose(ppd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ppd_file_t* ppd;
    // "<language>.Translation <option>" or "<language>.<option> <choice>"
    // to the text; CUPS keeps only the process locale's.
    std::map<std::string, std::string, std::less<>> translations;
};

JobPpd::JobPpd(std::unique_ptr<File> file) : file_(std::move(file))
{}

// Defined here, where File is complete, because unique_ptr needs the full type to delete it.
JobPpd::~JobPpd() = default;

namespace {

std::string text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

// A translation string: bytes as written, "<hex>" runs decoded.
std::optional<std::string> decodedTranslation(std::string_view written)
{
    // Text past this length is cut off, not refused. The length is tested between characters and
    // runs, so a hex run that has begun is taken whole.
    constexpr size_t kMostBytes = 255;
    std::string out;
    for (size_t i = 0; i < written.size() && out.size() < kMostBytes; ++i) {
        if (written[i] != '<') {
            out.push_back(written[i]);
            continue;
        }
        // A run that is never closed refuses the whole string, so no half-decoded text gets into
        // the map.
        const size_t end = written.find('>', i);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view hex = written.substr(i + 1, end - i - 1);
        // Two digits make one byte: "<E697A5>" adds E6, 97 and A5. An odd digit at the end is
        // ignored, and a pair that does not start with a hex digit refuses the string.
        for (size_t h = 0; h + 1 < hex.size(); h += 2) {
            unsigned value = 0;
            if (std::from_chars(hex.data() + h, hex.data() + h + 2, value, 16).ec != std::errc()) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(value));
        }
        // Stops on the '>' itself; the loop's own step then moves past it.
        i = end;
    }
    return out;
}

// The localized lines of a PPD ("*ja.Translation Option/text: ..." and
// "*ja.Option Choice/text: ..."), keyed "ja.Translation Option" and
// "ja.Option Choice".
std::map<std::string, std::string, std::less<>> translationsOf(std::string_view ppd)
{
    std::map<std::string, std::string, std::less<>> found;
    size_t at = 0;
    while (at < ppd.size()) {
        size_t end = ppd.find_first_of("\r\n", at);
        end = end == std::string_view::npos ? ppd.size() : end;
        const std::string_view line = ppd.substr(at, end - at);
        // Steps over one line-end character. With "\r\n" the second one yields an empty line,
        // which the length test below drops.
        at = end + 1;
        const size_t space = line.find(' ');
        const size_t slash = line.find('/');
        // Keeps only lines with a dot in the main keyword and a space before the first slash.
        // "*ja.PageSize A4/..." passes; "*PageSize A4/..." has no dot and is skipped. The tests on
        // position come first because substr relies on them.
        if (line.size() < 2 || line[0] != '*' || space == std::string_view::npos || slash == std::string_view::npos ||
            slash < space || line.substr(1, space - 1).find('.') == std::string_view::npos) {
            continue;
        }
        const size_t colon = line.find(':', slash);
        if (colon == std::string_view::npos) {
            continue;
        }
        // The text runs from the slash to the first colon after it, and the key from behind the
        // '*' to the slash, as in "ja.PageSize A4".
        if (std::optional<std::string> decoded = decodedTranslation(line.substr(slash + 1, colon - slash - 1))) {
            // emplace leaves an existing key alone, so the first of two lines for the same choice
            // wins.
            found.emplace(std::string(line.substr(1, slash - 1)), std::move(*decoded));
        }
    }
    return found;
}

PpdOption optionOf(const ppd_option_t& o)
{
    // An option or choice without display text shows its keyword instead, so the text is blank
    // only if the keyword is.
    PpdOption option{o.keyword, o.text[0] != '\0' ? o.text : o.keyword, o.defchoice, o.order, {}};
    // A negative count cast to size_t would ask for an enormous reservation, hence the floor of 0.
    option.choices.reserve(static_cast<size_t>(o.num_choices > 0 ? o.num_choices : 0));
    for (int c = 0; c < o.num_choices; ++c) {
        const ppd_choice_t& choice = o.choices[c];
        option.choices.push_back({choice.choice, choice.text[0] != '\0' ? choice.text : choice.choice});
    }
    return option;
}

}  // namespace

std::unique_ptr<JobPpd> JobPpd::fromText(std::string_view text)
{
    // CUPS reads the PPD from a descriptor, which it closes; an anonymous
    // file in memory leaves nothing behind.
    const int fd = memfd_create("vornappd", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    size_t done = 0;
    // One write may take only part of the text, so it goes on from done. An error leaves done
    // short, which the check after the loop turns into null.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Writing left the offset at the end; without the rewind CUPS would read an empty file.
    if (done != text.size() || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    ppd_file_t* ppd = ppdOpenFd(fd);
    if (ppd == nullptr) {
        return nullptr;
    }
    // The owner is made before the text is scanned, so an exception during the scan still closes
    // the PPD.
    auto file = std::make_unique<File>(ppd);
    file->translations = translationsOf(text);
    return std::unique_ptr<JobPpd>(new JobPpd(std::move(file)));
}

// Returns null with errno telling why: open's own error, EFBIG for too many bytes, EINVAL for
// something that is not a regular file or not a PPD.
std::unique_ptr<JobPpd> JobPpd::fromFile(const char* path)
{
    if (path == nullptr) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || static_cast<size_t>(facts.st_size) > kMaxPPDBytes) {
        // When fstat fails, facts is still zeroed, so the mode is not a regular file and the
        // answer is EINVAL. The reason is set after close, which may change errno.
        const int why = S_ISREG(facts.st_mode) ? EFBIG : EINVAL;
        close(fd);
        errno = why;
        return nullptr;
    }
    // Read whole, so that the localized lines CUPS leaves out are kept too.
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The size is checked again while reading because the file may have grown since fstat.
        // Exactly kMaxPPDBytes is still accepted, and n of 0 is the normal end.
        if (n <= 0 || text.size() + static_cast<size_t>(n) > kMaxPPDBytes) {
            const bool failed = n != 0;
            close(fd);
            if (failed) {
                errno = n < 0 ? errno : EFBIG;
                return nullptr;
            }
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    std::unique_ptr<JobPpd> ppd = fromText(text);
    if (!ppd) {
        // fromText gives no reason for a null result, so one is supplied here.
        errno = EINVAL;
    }
    return ppd;
}

std::optional<std::string> JobPpd::defaultChoice(const char* keyword) const
{
    ppd_option_t* option = ppdFindOption(file_->ppd, keyword);
    if (option == nullptr) {
        return std::nullopt;
    }
    // defchoice is an array inside the option, not a pointer, so it needs no null test.
    return std::string(option->defchoice);
}

std::optional<PpdPageSize> JobPpd::pageSize(const char* name) const
{
    ppd_size_t* size = ppdPageSize(file_->ppd, name);
    if (size == nullptr) {
        return std::nullopt;
    }
    // In points. The last four are edges of the printable area measured from the lower left
    // corner, not margin widths: 18-point margins on a 595-point wide sheet give left 18 and right
    // 577.
    return PpdPageSize{size->width, size->length, size->left, size->bottom, size->right, size->top, size->name};
}

int JobPpd::modelNumber() const
{
    return file_->ppd->model_number;
}

std::string JobPpd::modelName() const
{
    // CUPS leaves the pointer null when the PPD lacks the line; text() makes that an empty string.
    return text(file_->ppd->modelname);
}

std::string JobPpd::nickName() const
{
    return text(file_->ppd->nickname);
}

std::string JobPpd::shortNickName() const
{
    return text(file_->ppd->shortnickname);
}

std::optional<std::string> JobPpd::attribute(const char* keyword) const
{
    // The null specifier accepts the first attribute with this keyword, whatever its specifier.
    ppd_attr_t* attr = keyword != nullptr ? ppdFindAttr(file_->ppd, keyword, nullptr) : nullptr;
    if (attr == nullptr) {
        return std::nullopt;
    }
    // An attribute that is present without a value gives an empty string, which keeps it apart
    // from an absent one.
    return text(attr->value);
}

std::optional<std::string> JobPpd::translation(std::string_view language, const char* option, const char* choice) const
{
    if (language.empty() || option == nullptr) {
        return std::nullopt;
    }
    // Must build keys exactly as translationsOf stores them: "ja" with PageSize and A4 gives
    // "ja.PageSize A4", and without a choice "ja.Translation PageSize".
    const std::string key = choice != nullptr ? std::string(language) + "." + option + " " + choice
                                              : std::string(language) + ".Translation " + option;
    const auto found = file_->translations.find(key);
    // An empty translation counts as none, so the caller can fall back to other text.
    if (found == file_->translations.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

// Copies the top-level groups with their options; subgroups are not walked.
std::vector<PpdGroup> JobPpd::groups() const
{
    const ppd_file_t& ppd = *file_->ppd;
    std::vector<PpdGroup> groups;
    groups.reserve(static_cast<size_t>(ppd.num_groups > 0 ? ppd.num_groups : 0));
    for (int g = 0; g < ppd.num_groups; ++g) {
        const ppd_group_t& group = ppd.groups[g];
        PpdGroup& out = groups.emplace_back(PpdGroup{group.name, group.text, {}});
        out.options.reserve(static_cast<size_t>(group.num_options > 0 ? group.num_options : 0));
        for (int o = 0; o < group.num_options; ++o) {
            out.options.push_back(optionOf(group.options[o]));
        }
    }
    return groups;
}

std::optional<PpdOption> JobPpd::option(const char* keyword) const
{
    ppd_option_t* option = keyword != nullptr ? ppdFindOption(file_->ppd, keyword) : nullptr;
    if (option == nullptr) {
        return std::nullopt;
    }
    return optionOf(*option);
}

std::vector<PpdConstraint> JobPpd::constraints() const
{
    const ppd_file_t& ppd = *file_->ppd;
    std::vector<PpdConstraint> constraints;
    for (int i = 0; i < ppd.num_consts; ++i) {
        const ppd_const_t& c = ppd.consts[i];
        // An empty choice text means the constraint names the option alone.
        constraints.push_back({c.option1, c.choice1, c.option2, c.choice2});
    }
    return constraints;
}

// Clears earlier marks as it sets the defaults, so calling it after mark() loses the job's
// choices.
void JobPpd::markDefaults()
{
    ppdMarkDefaults(file_->ppd);
}

// Returns how many options conflict after the change. With a null argument nothing is marked and
// the present count is returned.
int JobPpd::mark(const char* keyword, const char* choice)
{
    if (keyword == nullptr || choice == nullptr) {
        return ppdConflicts(file_->ppd);
    }
    return ppdMarkOption(file_->ppd, keyword, choice);
}

// nullopt covers both an option the PPD does not have and one with no choice marked.
std::optional<std::string> JobPpd::markedChoice(const char* keyword) const
{
    ppd_choice_t* choice = keyword != nullptr ? ppdFindMarkedChoice(file_->ppd, keyword) : nullptr;
    if (choice == nullptr) {
        return std::nullopt;
    }
    return std::string(choice->choice);
}

}  // namespace platform::printcore
