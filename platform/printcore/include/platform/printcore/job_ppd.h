#pragma once
// The queue's PPD as the job parameters and the print dialog read it:
// groups, options and choices with their texts, defaults, marks,
// constraints, attributes and page sizes. The only door to the PPD calls
// of CUPS.
//
// CUPS reads the PPD's texts in its "*LanguageEncoding" and hands them over
// in UTF-8; keywords and choices are the PPD's bytes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::printcore {

// A page size of the PPD, in points.
struct PpdPageSize {
    float width = 0;
    float length = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    std::string name{};  // as the PPD spells it
};

struct PpdChoice {
    std::string choice;
    std::string text;  // the choice itself when the PPD gives no text
};

struct PpdOption {
    std::string keyword;
    std::string text;  // the keyword when the PPD gives no text
    std::string defaultChoice;
    float orderDependency = 0;  // "*OrderDependency", 0 when absent
    std::vector<PpdChoice> choices;
};

// A group and its options; options outside every group belong to "General".
struct PpdGroup {
    std::string name;
    std::string text;
    std::vector<PpdOption> options;
};

// "*UIConstraints: *option1 choice1 *option2 choice2" (a choice may be
// empty: any choice but the off ones).
struct PpdConstraint {
    std::string option1;
    std::string choice1;
    std::string option2;
    std::string choice2;
};

class JobPpd {
public:
    // Opens PPD text; null when CUPS does not accept it. No file stays
    // behind. Nothing is marked yet.
    static std::unique_ptr<JobPpd> fromText(std::string_view text);
    // Opens a PPD file (as the scheduler names it in "PPD"); null when it
    // cannot be read (errno tells why), is no regular file or is larger than
    // kMaxPPDBytes (EFBIG), or CUPS does not accept it (EINVAL).
    static std::unique_ptr<JobPpd> fromFile(const char* path);
    ~JobPpd();
    JobPpd(const JobPpd&) = delete;
    JobPpd& operator=(const JobPpd&) = delete;

    // The default choice of a main keyword as the PPD writes it; nullopt
    // when the PPD has no such option.
    std::optional<std::string> defaultChoice(const char* keyword) const;

    // The size the PPD gives the name, custom sizes ("Custom.WxH")
    // included; nullopt when it gives none.
    std::optional<PpdPageSize> pageSize(const char* name) const;

    // "*cupsModelNumber" (0 when absent) and "*ModelName", "*NickName",
    // "*ShortNickName" (empty when absent).
    int modelNumber() const;
    std::string modelName() const;
    std::string nickName() const;
    std::string shortNickName() const;

    // The value of the first main keyword of that name as the PPD writes it
    // ("*LanguageEncoding", "*FileVersion"); nullopt when absent.
    std::optional<std::string> attribute(const char* keyword) const;

    // A localized PPD's text in a language ("ja", "zh_TW"): of the option
    // when choice is null ("*ja.Translation Option/text"), else of that
    // choice ("*ja.Option Choice/text"); nullopt when the PPD has none. The
    // PPD's localizations are UTF-8, whatever its "*LanguageEncoding".
    std::optional<std::string> translation(std::string_view language, const char* option, const char* choice) const;

    // The top-level groups with their options, each in PPD order.
    std::vector<PpdGroup> groups() const;
    // One option; nullopt when the PPD has none of that keyword.
    std::optional<PpdOption> option(const char* keyword) const;

    // The constraints in PPD order.
    std::vector<PpdConstraint> constraints() const;

    // Marks every option's default choice.
    void markDefaults();
    // Marks a choice of an option (a missing option or choice marks
    // nothing). The number of conflicts among the marked choices after it.
    int mark(const char* keyword, const char* choice);
    // The option's marked choice; nullopt when the option is missing or
    // nothing of it is marked.
    std::optional<std::string> markedChoice(const char* keyword) const;

private:
    struct File;
    explicit JobPpd(std::unique_ptr<File> file);
    std::unique_ptr<File> file_;
};

// The most a PPD file may hold; real ones stay far below.
inline constexpr std::size_t kPpdFileLimit = 16 * 1024 * 1024;

// The whole text of the PPD file at path (as the scheduler names it in the
// PPD environment variable). nullopt, with *problem saying why in a few
// words, when path is empty, the file is missing, unreadable, no regular
// file or larger than kPpdFileLimit. Whether CUPS accepts the text is
// fromText's to say.
std::optional<std::string> readPpdFile(const char* path, std::string* problem);

// The same for a PPD that may be gzip-compressed, as PPDs are often kept;
// the limit holds for the text it expands to.
std::optional<std::string> readPlainOrGzipPpdFile(const char* path, std::string* problem);

}  // namespace platform::printcore
