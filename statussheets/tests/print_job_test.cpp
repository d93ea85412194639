// The print job's choices made in this process over a stand-in print core:
// the queue by display name, the paper and its shift, and the options.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/printcore/fake_print_core.h"
#include "print_job.h"
#include "sheet_data.h"
#include "statussheets/status_sheet_plugin.h"

namespace {

using namespace statussheets;
using platform::printcore::FakePrintCore;
using platform::printcore::FakeQueue;
using platform::printcore::ScopedPrintCore;

// Builds a queue known to users as info. ChangeName's cases leave remote false, so there a shared
// queue differs from a local one only by the "@host" in its name.
FakeQueue queueShownAs(const std::string& info, bool remote = false)
{
    FakeQueue queue;
    queue.info = info;
    queue.remote = remote;
    return queue;
}

TEST(ChangeName, TakesTheLocalQueueOfADisplayNameBeforeASharedOne)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> queues;  // name, display name, in list order
        const char* asked;
        const char* found;
    };
    // A local match wins wherever it stands in the list. A shared match is returned when it is the
    // last entry; with another queue after it, as in the fourth case, the asked name comes back
    // unchanged, just as when nothing matches.
    const Case cases[] = {
        {"shared first, local second", {{"a@host", "Office"}, {"b", "Office"}}, "Office", "b"},
        {"local first", {{"a", "Office"}, {"b@host", "Office"}}, "Office", "a"},
        {"only a shared one, last in the list", {{"a", "Lab"}, {"b@host", "Office"}}, "Office", "b@host"},
        {"a shared one followed by another name", {{"a@host", "Office"}, {"b", "Lab"}}, "Office", "Office"},
        {"no match keeps the name", {{"a", "Lab"}}, "Office", "Office"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake lists its queues by name: the names keep the case's order.
        FakePrintCore core;
        for (const auto& [name, shown] : c.queues) {
            core.addQueue(name, queueShownAs(shown));
        }
        // Declared after core, so it is destroyed before the core it refers to.
        ScopedPrintCore installed(core);
        char out[256];
        ChangeName(c.asked, out);
        EXPECT_STREQ(out, c.found);
    }
}

TEST(PaperChoice, OnlyUsLetterShiftsTheSheet)
{
    struct Case {
        const char* paper;
        int32_t isA4;
        PaperShift shift;
    };
    // Despite its name, isA4 is 1 for Legal too: 0 means exactly "Letter" and 1 stands for the
    // other papers here. Names that merely begin with Letter must not shift the sheet.
    const Case cases[] = {{"Letter", 0, {70, -208}},
                          {"A4", 1, {0, 0}},
                          {"Legal", 1, {0, 0}},
                          {"LetterSmall", 1, {0, 0}},
                          {"Letter.Fullbleed", 1, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        platform::printcore::QueuePaper paper;
        paper.name = c.paper;
        EXPECT_EQ(DecisionPaperSize(paper), c.isA4);
        // The shift is state kept between calls. Letter comes first and leaves 70, -208 behind, so
        // the A4 case also proves that an unshifted paper resets it to 0, 0.
        SetPaperInformation(DecisionPaperSize(paper));
        EXPECT_EQ(paperShift().xPos, c.shift.xPos);
        EXPECT_EQ(paperShift().yPos, c.shift.yPos);
    }
}

TEST(PrintSettings, FamilyAWritesItsKeysInOrder)
{
    // With the sheet information all zero, the more-pages option is expected as "1"; a filled
    // supply could change that value.
    uint8_t information[kSheetInfoSize] = {};
    std::vector<platform::printcore::JobOption> settings;
    EXPECT_EQ(SetPMPrintSettings(&settings, information), 0);
    // Vectors compare element by element, so a changed order fails as surely as a changed value.
    const std::vector<platform::printcore::JobOption> expected{
        {"KlxpageResolution", "2"},   {"KlxpageLuminosityConv", "0"},         {"KlxpagePaperSizeFree", "1"},
        {"KlxpageAutoContinue", "1"}, {"KlxpageIsMorePagesStatusSheet", "1"}, {"KlxpageVPWRunning", "0"},
    };
    EXPECT_EQ(settings, expected);
}

TEST(SpecificPrinter, ThePrintersOwnQueueNameChoosesTheQueue)
{
    FakePrintCore core;
    core.addQueue("office", queueShownAs("Office"));
    FakeQueue stopped = queueShownAs("Lab");
    stopped.state = platform::printcore::PrinterState::Stopped;
    core.addQueue("lab", stopped);
    ScopedPrintCore installed(core);
    _LaunchParam3 launch{};
    // Clears the field before writing, so "Lab" leaves no tail of "Office" behind, and passes the
    // record on again after each change.
    const auto setQueue = [&](const char* name) {
        std::memset(launch.PrinterQueueName, 0, sizeof launch.PrinterQueueName);
        std::strcpy(reinterpret_cast<char*>(launch.PrinterQueueName), name);
        SetLaunchParam(&launch);
    };
    std::unique_ptr<platform::printcore::Printer> printer;
    // The record carries the display name "Office", while the printer found answers to its queue
    // name "office".
    setQueue("Office");
    EXPECT_EQ(SetSpecificPrinter(&printer), 0);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->name(), "office");
    // From here on printer still comes in holding the office queue; the two failing calls are
    // judged by their return codes alone, which tell a stopped queue from an unknown one.
    setQueue("Lab");
    EXPECT_EQ(SetSpecificPrinter(&printer), SS_ERR_QUEUE_STOPPED);
    setQueue("Nowhere");
    EXPECT_EQ(SetSpecificPrinter(&printer), SS_ERR_NO_QUEUE);
}

}  // namespace
