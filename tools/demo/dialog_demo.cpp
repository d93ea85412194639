// Shows the print dialog's settings for every sample model as the settings
// model gives them: a private scheduler holds one queue per sample PPD, and
// the settings model is made for each queue over a host that reads the
// queue's PPD from the scheduler. For each setting it prints the model's
// own summary title, the current choice with its display text and the
// choices valid now, in each language asked for.
//
//   vorna-dialog-demo [--language English|Japanese]... [model ID]...
//
// Without a language both are shown; without IDs every sample model.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_log.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/printcore/scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/recording_alert.h"
#include "test_support/recording_print_host.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlugin = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";
const std::map<std::string, std::string> kLanguages = {{"English", "en"}, {"Japanese", "ja"}};

// Trace lines of the settings model go to standard error.
class ErrorLog final : public dialog::model::LogSink {
public:
    void write(std::string_view line) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

// The sample models whose PPDs the build wrote, in ID order.
std::vector<int> sampleModels()
{
    std::set<int> ids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(VORNA_DEMO_PPD_DIR, ec)) {
        const std::string name = entry.path().stem().string();
        if (name.starts_with("Printer") && entry.path().extension() == ".ppd") {
            ids.insert(std::atoi(name.c_str() + 7));
        }
    }
    return {ids.begin(), ids.end()};
}

// The user's language for the strings tables from here on.
void useLanguage(const std::string& code)
{
    ::setenv("LANGUAGE", code.c_str(), 1);
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
        ::unsetenv(name);
    }
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The model's own display texts of a keyword's choices, paired with its
// choice list by index as the dialog pairs them.
class ChoiceTexts {
public:
    ChoiceTexts(dialog::model::PDEDataManager& model, const std::string& keyword)
        : choices_(model.getDependParamData(keyword).value_or(std::vector<std::string>{})),
          texts_(model.getDependParamDataString(keyword).value_or(std::vector<std::string>{}))
    {}

    bool any() const { return !texts_.empty(); }

    // The choice with its text, when it has one that is not the choice itself.
    std::string withText(const std::string& choice) const
    {
        const auto found = std::find(choices_.begin(), choices_.end(), choice);
        const auto index = static_cast<size_t>(found - choices_.begin());
        if (found == choices_.end() || index >= texts_.size() || texts_[index] == choice) {
            return choice;
        }
        return choice + " " + quoted(texts_[index]);
    }

private:
    std::vector<std::string> choices_;
    std::vector<std::string> texts_;
};

std::optional<long> integerChoice(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' ? std::optional<long>(value) : std::nullopt;
}

// The valid choices, runs of evenly spaced numbers shown as ranges.
std::string validChoices(const ChoiceTexts& texts, const std::vector<std::string>& choices)
{
    std::string out;
    const auto add = [&out](const std::string& item) { out += (out.empty() ? "" : ", ") + item; };
    size_t i = 0;
    while (i < choices.size()) {
        size_t end = i + 1;
        const std::optional<long> first = integerChoice(choices[i]);
        const std::optional<long> second = end < choices.size() ? integerChoice(choices[end]) : std::nullopt;
        if (first && second && *second != *first && texts.withText(choices[i]) == choices[i]) {
            const long step = *second - *first;
            long last = *first;
            while (end < choices.size()) {
                const std::optional<long> next = integerChoice(choices[end]);
                if (!next || *next != last + step || texts.withText(choices[end]) != choices[end]) {
                    break;
                }
                last = *next;
                ++end;
            }
            if (end - i >= 3) {
                add(std::to_string(*first) + ".." + std::to_string(last) +
                    (step != 1 ? " by " + std::to_string(step) : ""));
                i = end;
                continue;
            }
        }
        add(texts.withText(choices[i]));
        ++i;
    }
    return out;
}

// One line per setting that has a title or display strings of its own.
void showSettings(dialog::model::PDEDataManager& model)
{
    std::set<std::string_view> seen;
    for (const std::string_view view : dialog::model::keywordTableOrder()) {
        if (!seen.insert(view).second) {
            continue;
        }
        const std::string keyword(view);
        const std::optional<std::string> title = model.getDependParamTitleString(keyword);
        const ChoiceTexts texts(model, keyword);
        if (!title && !texts.any()) {
            continue;
        }
        const std::optional<std::string> choice = model.choiceFromKeyword(keyword);
        std::printf("%s: %s = %s; valid %s\n", keyword.c_str(), title ? quoted(*title).c_str() : "(no title)",
                    choice ? texts.withText(*choice).c_str() : "(none)",
                    validChoices(texts, model.dataRangeArrayFromKeyword(keyword)).c_str());
    }
}

bool showModel(platform::printcore::Scheduler& scheduler, int id, const std::string& language)
{
    const std::string queue = "Model" + std::to_string(id);
    const std::optional<std::string> ppd = scheduler.ppd(queue);
    std::optional<platform::bundle::Bundle> plugin = platform::bundle::Bundle::open(platform::core::path(kPlugin));
    if (!ppd || !plugin) {
        std::fprintf(stderr, "%s: the queue's PPD or the plug-in cannot be had\n", queue.c_str());
        return false;
    }
    auto host = std::make_shared<test_support::RecordingPrintHost>(*ppd);
    host->session()->printers = {{queue, queue, false}};
    host->session()->currentIndex = 0;
    host->hostPrinter() = dialog::model::HostPrinter{queue, queue, false};
    host->settings()->setCopies(1);
    host->settings()->setCollate(true);
    host->format()->orientation = 1;
    const auto model = dialog::model::PDEDataManager::initWithCallback(
        host, std::make_shared<const platform::bundle::Bundle>(std::move(*plugin)),
        std::make_unique<test_support::RecordingAlert>(std::make_shared<test_support::AlertRecord>()));
    if (!model) {
        std::fprintf(stderr, "%s: the settings model cannot be made\n", queue.c_str());
        return false;
    }
    std::printf("== %s, %s: %s\n", queue.c_str(), language.c_str(),
                model->dependAccess()->getPrinterName().value_or("?").c_str());
    showSettings(*model);
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> languages;
    std::vector<int> ids;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--language" && i + 1 < argc && kLanguages.contains(argv[i + 1])) {
            languages.emplace_back(argv[++i]);
        } else if (const std::optional<long> id = integerChoice(arg)) {
            ids.push_back(static_cast<int>(*id));
        } else {
            std::fprintf(stderr, "usage: %s [--language English|Japanese]... [model ID]...\n", argv[0]);
            return 2;
        }
    }
    if (languages.empty()) {
        languages = {"English", "Japanese"};
    }
    if (ids.empty()) {
        ids = sampleModels();
    }

    ErrorLog errors;
    const dialog::model::ScopedLogSink sink(errors);
    test_support::Cupsd cupsd;
    if (!cupsd.running()) {
        std::fprintf(stderr, "the private scheduler did not start: %s\n", cupsd.error().c_str());
        return 1;
    }
    for (const int id : ids) {
        const fs::path ppd = fs::path(VORNA_DEMO_PPD_DIR) / ("Printer" + std::to_string(id) + ".ppd");
        if (!cupsd.addQueue("Model" + std::to_string(id), "file:///dev/null", ppd)) {
            std::fprintf(stderr, "the queue of model %d could not be added: %s\n", id, cupsd.error().c_str());
            return 1;
        }
    }
    platform::printcore::Scheduler scheduler;
    int failures = 0;
    for (const std::string& language : languages) {
        useLanguage(kLanguages.at(language));
        for (const int id : ids) {
            failures += showModel(scheduler, id, language) ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
