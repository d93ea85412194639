// Shared pieces of the settings model's tests.

#include "model_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "test_support/model_files.h"

namespace dialog_test {
namespace {

// The path is absolute as on an installed system; pluginBundle joins it to the test's root, so the
// bundle opened is the staged one below that root.
constexpr const char* kPluginPath = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

// Replaces the first line that begins with start, keeping its line break. The search text begins
// with a line break, so a match in the middle of a line doesn't count, and neither does the very
// first line of the text. A missing line is reported as a failure and the text comes back
// unchanged.
std::string replaceLine(std::string text, std::string_view start, std::string_view line)
{
    const size_t at = text.find("\n" + std::string(start));
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) {
        return text;
    }
    const size_t end = text.find('\n', at + 1);
    // The replaced range runs from just after the break before the line up to the break that ends
    // it. When the line is the last one and has no break, the count is larger than what is left
    // and replace stops at the end of the text.
    text.replace(at + 1, end - at - 1, line);
    return text;
}

}  // namespace

std::string samplePpd(int32_t id)
{
    // Binary mode and the stream buffer iterators keep the bytes as they are, since a PPD need not
    // be UTF-8. A file that can't be opened reads as empty text, which the check below reports.
    std::ifstream in(std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(id) + ".ppd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "no sample PPD of model " << id;
    return text;
}

std::string withDefault(std::string ppd, std::string_view keyword, std::string_view choice)
{
    // The colon belongs to the search text, so the keyword PageSize can't match a longer keyword
    // that merely begins with it.
    const std::string start = "*Default" + std::string(keyword) + ":";
    return replaceLine(std::move(ppd), start, start + " " + std::string(choice));
}

std::string withoutOption(std::string ppd, std::string_view keyword)
{
    const std::string open = "*OpenUI *" + std::string(keyword) + "/";
    const std::string close = "*CloseUI: *" + std::string(keyword) + "\n";
    // A missing opening line makes start npos, and a search from npos finds nothing, so the one
    // check on end reports either missing line. The text is then returned whole.
    const size_t start = ppd.find(open);
    const size_t end = ppd.find(close, start);
    EXPECT_NE(end, std::string::npos) << keyword;
    if (start != std::string::npos && end != std::string::npos) {
        ppd.erase(start, end + close.size() - start);
    }
    return ppd;
}

std::string withModelNumber(std::string ppd, int32_t id)
{
    return replaceLine(std::move(ppd), "*cupsModelNumber:", "*cupsModelNumber: " + std::to_string(id));
}

void writeModelVariant(const test_support::TempRoot& root, int32_t baseID, int32_t newID,
                       const platform::cf::Dict& changes)
{
    const std::string base = test_support::modelFolder(baseID) + "Printer" + std::to_string(baseID) + ".xml";
    platform::cf::ReadResult read = platform::cf::readPlistFile(root.path(base).string());
    ASSERT_TRUE(read.ok()) << base;
    // A copy of the base keys is changed, so keys that changes doesn't name keep the base model's
    // values and new ones are added.
    platform::cf::Dict keys = *read.value.asDict();
    for (const auto& [key, value] : changes) {
        keys.insert_or_assign(key, value);
    }
    test_support::writeModel(root, newID, std::move(keys));
}

// Walks both texts in step and stops at the first difference, so one extra line doesn't report the
// rest as well. A line break at the very end of just one text is no difference.
void expectSameLines(const std::string& actual, std::string_view actualName, const std::string& expected,
                     std::string_view expectedName)
{
    std::istringstream a(actual);
    std::istringstream b(expected);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return;
        }
        // The end of a text is compared apart from its line, because a failed getline may leave an
        // empty or an old line behind that could equal the other side's.
        if (moreA != moreB || lineA != lineB) {
            ADD_FAILURE() << "line " << line << ": " << actualName << " \"" << (moreA ? lineA : "(end)") << "\", "
                          << expectedName << " \"" << (moreB ? lineB : "(end)") << "\"";
            return;
        }
    }
}

std::shared_ptr<const platform::bundle::Bundle> pluginBundle(const test_support::TempRoot& root)
{
    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(root.path(kPluginPath).string());
    EXPECT_TRUE(bundle.has_value());
    // A bundle that can't be opened gives null after the failure is recorded, and the caller goes
    // on with it.
    return bundle ? std::make_shared<const platform::bundle::Bundle>(std::move(*bundle)) : nullptr;
}

ModelHarness::ModelHarness() = default;

std::shared_ptr<test_support::RecordingPrintHost> ModelHarness::makeHost(std::string_view ppd, std::string queue,
                                                                         bool remote)
{
    auto host = std::make_shared<test_support::RecordingPrintHost>(ppd);
    // The session has this one printer, so index 0 selects it, and the queue name serves as both
    // of its names.
    host->session()->printers = {{queue, queue, remote}};
    host->session()->currentIndex = 0;
    host->hostPrinter() = dialog::model::HostPrinter{queue, queue, remote};
    host->settings()->setCopies(1);
    host->settings()->setCollate(true);
    host->format()->orientation = 1;
    return host;
}

std::unique_ptr<dialog::model::PDEDataManager>
ModelHarness::create(std::shared_ptr<test_support::RecordingPrintHost> host)
{
    host_ = std::move(host);
    // Each host has its own list of marks, so the count taken from an earlier host must not carry
    // over.
    marksSeen_ = 0;
    return dialog::model::PDEDataManager::initWithCallback(host_, pluginBundle(root_),
                                                           std::make_unique<test_support::RecordingAlert>(alerts_));
}

std::unique_ptr<dialog::model::PDEDataManager> ModelHarness::createFor(std::string_view ppd)
{
    return create(makeHost(ppd));
}

// With changes, say model 500 with one key replaced, the PPD text of model 179 is read, the model
// file 500 is written from 179's, and the PPD's model number becomes 500. Without changes, the id
// picks the sample PPD; if a PPD text is given as well, the id serves just the failure message.
std::unique_ptr<dialog::model::PDEDataManager> ModelHarness::createModel(int32_t id, const platform::cf::Dict& changes,
                                                                         std::string ppd)
{
    if (ppd.empty()) {
        ppd = samplePpd(changes.empty() ? id : kReferenceModel);
    }
    if (!changes.empty()) {
        writeModelVariant(root_, kReferenceModel, id, changes);
        ppd = withModelNumber(ppd, id);
    }
    auto created = createFor(ppd);
    EXPECT_NE(created, nullptr) << "model " << id;
    return created;
}

std::vector<std::string> ModelHarness::logLinesWith(std::string_view text) const
{
    std::vector<std::string> lines;
    for (const std::string& line : log_.lines()) {
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Returns the marks from index marksSeen_ on and moves the index to the end: after two marks and a
// call, a third mark comes back alone. A host must have been set by create first.
std::vector<std::pair<std::string, std::string>> ModelHarness::newMarks()
{
    const auto& marks = host_->marks();
    std::vector<std::pair<std::string, std::string>> fresh(marks.begin() + static_cast<std::ptrdiff_t>(marksSeen_),
                                                           marks.end());
    marksSeen_ = marks.size();
    return fresh;
}

}  // namespace dialog_test
