// PPDAccess through a private scheduler: for every sample queue, the PPD
// the scheduler hands out reads the same through the dialog as Python reads
// its text, and a mark made through the recording host reads back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/model/ppd_access.h"
#include "model_fixture.h"
#include "platform/printcore/scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/recording_print_host.h"
#include "test_support/run_command.h"

namespace {

using dialog::model::PPDAccess;

// Reads a PPD's groups, options, defaults, choices and texts as CUPS does:
// texts in the PPD's encoding with <hex> runs, options outside any group in
// "General", an option's text falling back to its keyword and a choice's to
// the choice, and a "Custom" page size when the PPD allows custom sizes. One
// line per option, then one per choice.
constexpr const char* kPpdDump = R"PY(
import re, sys
data = open(sys.argv[1], 'rb').read()
m = re.search(rb'^\*LanguageEncoding:\s*(\S+)', data, re.M)
codec = {b'ISOLatin1': 'latin-1', b'WindowsANSI': 'cp1252', b'JIS83-RKSJ': 'shift_jis'}.get(m.group(1) if m else b'', 'utf-8')
def text(raw):
    raw = re.sub(rb'<([0-9A-Fa-f\s]*)>', lambda h: bytes.fromhex(h.group(1).decode().replace(' ', '')), raw)
    return raw.decode(codec)
groups, order, group, current = {}, [], None, None
options, defaults = {}, {}
def add(name):
    if name not in groups:
        groups[name] = []
        order.append(name)
    return groups[name]
for line in data.split(b'\n'):
    line = line.rstrip(b'\r')
    if line.startswith(b'*OpenGroup:'):
        group = line.split(b':', 1)[1].strip().split(b'/')[0]
    elif line.startswith(b'*CloseGroup'):
        group = None
    elif line.startswith(b'*OpenUI') or line.startswith(b'*JCLOpenUI'):
        heading = line.split(b' ', 1)[1].rsplit(b':', 1)[0].strip().lstrip(b'*')
        key, _, label = heading.partition(b'/')
        add(group if group is not None else b'General').append(key)
        options[key] = [text(label) if label else key.decode(), []]
        current = key
    elif line.startswith(b'*CloseUI') or line.startswith(b'*JCLCloseUI'):
        current = None
    elif line.startswith(b'*Default'):
        key, _, value = line[8:].partition(b':')
        defaults[key] = value.strip().decode('ascii')
    elif re.match(rb'\*CustomPageSize\s+True\s*:', line):
        for key in (b'PageSize', b'PageRegion'):
            if key in options and all(c != 'Custom' for c, _ in options[key][1]):
                options[key][1].append(('Custom', 'Custom'))
    elif current is not None and line.startswith(b'*' + current + b' '):
        heading = line[len(current) + 2:].split(b':', 1)[0]
        choice, _, label = heading.partition(b'/')
        options[current][1].append((choice.decode('ascii'), text(label) if label else choice.decode('ascii')))
for name in order:
    for key in groups[name]:
        label, choices = options[key]
        print('option %s|%s|%s' % (key.decode('ascii'), label, defaults.get(key, '')))
        for choice, label in choices:
            print('choice %s|%s' % (choice, label))
)PY";

// Writes what the dialog reads in the same line forms and order as the Python script prints, so
// that the two texts can be compared line by line: one "option" line with keyword, text and
// default, then a "choice" line for each choice.
std::string dialogDump(PPDAccess& access)
{
    std::string out;
    for (const std::string& keyword : access.getPPDOrderArray()) {
        // A missing text is written as "(none)", which shows up as a difference where Python falls
        // back to the keyword. A missing default is left empty, as in the script.
        out += "option " + keyword + "|" + access.getPPDString(keyword).value_or("(none)") + "|" +
               access.getPPDDefaultChoice(keyword).value_or("") + "\n";
        const std::vector<std::string> choices = access.getPPDAllDataChoices(keyword);
        const std::vector<std::string> texts = access.getPPDAllDataStrings(keyword);
        EXPECT_EQ(choices.size(), texts.size()) << keyword;
        // Bounded by both lists, so lists of unequal length are reported above without reading
        // past the shorter one.
        for (size_t i = 0; i < choices.size() && i < texts.size(); ++i) {
            out += "choice " + choices[i] + "|" + texts[i] + "\n";
        }
    }
    return out;
}

// Each test gets a scheduler of its own through the member cupsd_, which is built before SetUp
// runs. Where it can't run, SetUp ends the test before its body starts.
class SampleQueues : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_.error());
        }
    }

    test_support::Cupsd cupsd_;
};

TEST_F(SampleQueues, ReadTheirPpdsAsPythonDoesAndMarkThroughTheHost)
{
    // Made while the fixture's scheduler is already running, since the connection is checked right
    // after.
    platform::printcore::Scheduler scheduler;
    ASSERT_TRUE(scheduler.connected());
    const std::vector<std::string> ids = test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS);
    // An empty list would let the loop below pass without checking a single queue.
    ASSERT_FALSE(ids.empty());
    std::vector<std::string> queues;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const std::string queue = "Model" + id;
        // The queue prints to /dev/null. Model 179, for example, becomes the queue Model179 with
        // the file Printer179.ppd.
        ASSERT_TRUE(cupsd_.addQueue(queue, "file:///dev/null",
                                    std::filesystem::path(VORNA_PPD_BUILD_DIR) / ("Printer" + id + ".ppd")))
            << cupsd_.error();
        queues.push_back(queue);

        // Both readers get the text the scheduler hands out, not the file from the build, so a
        // change made by the scheduler can't appear as a difference between them.
        const std::optional<std::string> ppd = scheduler.ppd(queue);
        ASSERT_TRUE(ppd.has_value());
        const std::filesystem::path file = cupsd_.dir() / (queue + ".ppd");
        ASSERT_TRUE(test_support::writeTextFile(file, *ppd));
        const test_support::CommandResult python = test_support::runCommand({"python3", "-c", kPpdDump, file.string()});
        // A failed script leaves its output short or empty, and comparing it would blame the
        // dialog for a fault of the Python run.
        if (python.exitCode != 0) {
            VORNA_SKIP_OR_FAIL("python3 cannot read the PPD: " << python.err);
        }

        // A new host for each queue starts without job options, which the exact comparison after
        // the mark relies on.
        auto host = std::make_shared<test_support::RecordingPrintHost>(*ppd);
        host->session()->printers = {{queue, queue, false}};
        host->session()->currentIndex = 0;
        PPDAccess access(host);
        // The printer ID has to come out of the PPD as the number the sample is named by.
        EXPECT_EQ(access.getPrinterID(), std::stoi(id));
        EXPECT_EQ(access.getQueueName(), queue);
        dialog_test::expectSameLines(dialogDump(access), "dialog", python.out, "python");

        // The second choice of the first option that has two.
        for (const std::string& keyword : access.getPPDOrderArray()) {
            const std::vector<std::string> choices = access.getPPDAllDataChoices(keyword);
            if (keyword.rfind("Klxpage", 0) != 0 || choices.size() < 2) {
                continue;
            }
            // Takes a choice that isn't the current one, so that the mark is a real change: with A
            // and B and A current it takes B, and with B current it takes A.
            const std::string other = choices[0] == access.getPPDData(keyword) ? choices[1] : choices[0];
            EXPECT_TRUE(access.setPPDData(other, keyword)) << keyword;
            EXPECT_EQ(access.getPPDData(keyword), other) << keyword;
            using Options = std::vector<std::pair<std::string, std::string>>;
            // The mark must reach the host as exactly one job option, with the keyword first and
            // the choice second.
            EXPECT_EQ(host->jobOptions(), (Options{{keyword, other}}));
            break;
        }
    }

    std::vector<std::string> listed;
    // Starts at a value no listing can give, so a call that leaves the count alone is noticed.
    int32_t count = -1;
    ASSERT_EQ(PDEServerGetPMPrinter(&listed, &count), 0);
    // The names are compared in text order, which isn't the order of the numbers: Model1000 would
    // stand before Model179.
    std::sort(queues.begin(), queues.end());
    // The scheduler is private to the test, so the list has to match the added queues exactly,
    // with no printers of the machine among them.
    EXPECT_EQ(listed, queues);
    EXPECT_EQ(count, static_cast<int32_t>(queues.size()));
}

}  // namespace
