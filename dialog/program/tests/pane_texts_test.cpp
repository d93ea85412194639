// Every pane of the print-settings window, for every sample model and in
// both languages, in words: no label, title, tab or choice the window gives
// its views is a keyword, a key of the strings tables or a bare code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "dialog/program/print_window.h"
#include "platform/core/clock.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/main_loop.h"
#include "program_samples.h"
#include "test_support/model_files.h"
#include "test_support/preferred_languages.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"
#include "test_support/word_check.h"

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::PrintWindow;

// Popups whose choices are amounts or counts, shown as numbers.
const std::set<std::string, std::less<>> kNumberPopups = {
    "PagesPerSheet",
    "BindingFThread",
    "BindingBThread",
    "BookletSeparateSheet",
};

// One logged view property: "<kind> <name>: <property> <value>".
struct Property {
    std::string kind;
    std::string name;
    std::string property;
    std::string value;
};

// Splits a logged line by position: the first space ends the kind, the first ": " ends the name,
// and the next space ends the property. "popup Duplex: items [a, b]" has them at 5, 12 and 19,
// giving "popup", "Duplex", "items" and "[a, b]". A line of another shape gives nullopt, which the
// caller skips.
std::optional<Property> propertyOf(const std::string& line)
{
    const size_t space = line.find(' ');
    const size_t colon = line.find(": ");
    if (space == std::string::npos || colon == std::string::npos || colon < space) {
        return std::nullopt;
    }
    const size_t valueAt = line.find(' ', colon + 2);
    if (valueAt == std::string::npos) {
        return std::nullopt;
    }
    return Property{line.substr(0, space), line.substr(space + 1, colon - space - 1),
                    line.substr(colon + 2, valueAt - colon - 2), line.substr(valueAt + 1)};
}

// The titles of an item list "[a=1*, b <icon> ?tip, ...]".
std::vector<std::string> itemTitles(std::string list)
{
    std::vector<std::string> titles;
    // A value without both brackets gives no titles at all; "[]" gets past this test but has
    // nothing to split.
    if (list.size() < 2 || list.front() != '[' || list.back() != ']') {
        return titles;
    }
    std::istringstream items(list.substr(1, list.size() - 2));
    for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        // Cuts the title at the first mark that follows it: "a=1*" gives "a", and "b <icon> ?tip"
        // gives "b " before the loop below trims it. Without a mark, end is npos and substr keeps
        // the whole item.
        const size_t end = item.find_first_of("=*<?(");
        std::string title = item.substr(0, end);
        while (!title.empty() && title.back() == ' ') {
            title.pop_back();
        }
        if (title != "\"\"" && title != "---") {
            titles.push_back(title);
        }
    }
    return titles;
}

// Runs each walk on a simulated clock and in a temporary root. walk returns its findings as text,
// empty when there are none; a failed load or open returns its error in the same string.
class PaneTexts : public ::testing::Test {
protected:
    // Opens the model's window, shows every pane and every tab of it, and
    // lists what the window's texts get wrong.
    std::string walk(int modelID, bool japanese)
    {
        test_support::RecordingViews views;
        platform::printcore::FakePrintCore core;
        core.addQueue("q", {"Office", false, {}, {}, program_test::samplePpd(modelID)});
        std::string error;
        const auto bound = BoundPlugIn::load(root_.path(program_test::kPlugin).string(), views, loop_, error);
        if (bound == nullptr) {
            return error;
        }
        const auto window =
            PrintWindow::open(views, loop_, core, *bound,
                              {.queue = "q", .options = {}, .files = {root_.path("/doc.pdf").string()}}, error);
        if (window == nullptr) {
            return error;
        }
        window->window().show();
        std::ostringstream faults;
        // Kept across reads, so that a tab list logged by an earlier read is still at hand when
        // its view is walked.
        std::map<std::string, std::vector<std::string>> tabs;
        bool kana = false;
        const auto read = [&] {
            for (const std::string& line : views.takeLines()) {
                const std::optional<Property> p = propertyOf(line);
                if (!p) {
                    continue;
                }
                if (p->kind == "tabs" && p->property == "tabs") {
                    tabs[p->name] = itemTitles(p->value);
                }
                std::vector<std::string> texts;
                if (p->property == "text" || p->property == "title") {
                    texts.push_back(p->value);
                } else if (p->property == "items" || p->property == "tabs") {
                    texts = itemTitles(p->value);
                }
                for (const std::string& text : texts) {
                    if (text.empty() || text == "\"\"") {
                        continue;
                    }
                    // Kana and kanji start with E3 to E9 in UTF-8.
                    kana = kana || std::any_of(text.begin(), text.end(), [](char c) {
                               // The cast matters where char is signed: the byte E3 would be -29
                               // there and never reach 0xE3. Continuation bytes run from 80 to BF,
                               // and the ellipsis starts with E2, so neither counts as Japanese.
                               return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xE9;
                           });
                    std::string f = test_support::notAWord(text);
                    // The number test is for choices of popups and radio groups that passed the
                    // word test, so an earlier fault keeps its own wording; labels, titles and
                    // tabs may be plain numbers as far as this line goes.
                    if (f.empty() && (p->kind == "popup" || p->kind == "radio") && test_support::isBareNumber(text) &&
                        !kNumberPopups.contains(p->name)) {
                        f = "a bare code";
                    }
                    if (!f.empty()) {
                        faults << modelID << " " << p->kind << " " << p->name << ": " << f << " (" << text << ")\n";
                    }
                }
            }
        };
        read();
        constexpr int kMenuButtons = 5;
        for (int row = 0; row < kMenuButtons; ++row) {
            const std::string button = "MenuButton" + std::to_string(row);
            // Rows without a reachable button are passed over, so a model may have fewer than five
            // panes.
            if (!views.reachable(button)) {
                continue;
            }
            views.click(button);
            read();
            // Every tab of the pane's tab views.
            for (const char* tabView : {"SubItemTab", "SecurityItemTab"}) {
                if (!views.reachable(tabView)) {
                    continue;
                }
                for (const std::string& tab : tabs[tabView]) {
                    views.choose(tabView, tab);
                    read();
                }
            }
        }
        // One flag serves the whole window: a Japanese walk needs at least one such character
        // somewhere, an English walk must meet none in any text read.
        if (kana != japanese) {
            faults << modelID << ": the panes are not in the language asked for\n";
        }
        return faults.str();
    }

    // Order matters: scopedClock_ takes clock_ and languages_ takes root_, so each is declared
    // after what it uses, and destruction runs the other way round.
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scopedClock_{clock_};
    platform::ui::MainLoop loop_;
    test_support::TempRoot root_;
    test_support::PreferredLanguages languages_{root_};
};

TEST_F(PaneTexts, EveryPaneOfEverySampleModelIsInWordsInBothLanguages)
{
    root_.setOSVersion("10.15.7");
    root_.writeFile("/doc.pdf", "%PDF-1.4\n");
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        languages_.set({japanese ? "ja" : "en"});
        for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
            // Comparing with an empty string prints the full list of faults on failure, and EXPECT
            // lets the remaining models run.
            EXPECT_EQ(walk(std::stoi(id), japanese), "");
        }
    }
}

}  // namespace
