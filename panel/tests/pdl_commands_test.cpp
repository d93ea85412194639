// The newer page's name tables and a reset whose opening line fails.

#include "panel/pdl_commands.h"

#include <gtest/gtest.h>

#include "presenter_test_support.h"

namespace {

// Pins the code-to-name lookups and the two-part send of pdlResetStatus without a printer. The
// lookups are called directly. The resets go through a FakeLink, which writes each send into a
// PrinterLog and returns the log's sendResult, so a test sets that result first and afterwards
// reads both the log and the returned value.
TEST(PdlCommandsTest, NameTables)
{
    EXPECT_EQ(panel::pdlPaperSizeName(1), "None ");
    EXPECT_EQ(panel::pdlPaperSizeName(34), "K3 ");
    // Codes 35 to 43 are in the table but have an empty name, which differs from nullopt for a
    // code outside it. A caller has to keep the two apart.
    for (int32_t code = 35; code <= 43; ++code) {
        EXPECT_EQ(panel::pdlPaperSizeName(code), "") << code;
    }
    EXPECT_EQ(panel::pdlPaperSizeName(44), "A6 ");
    EXPECT_EQ(panel::pdlPaperSizeName(45), std::nullopt);
    EXPECT_EQ(panel::pdlPaperSizeName(0), std::nullopt);
    EXPECT_EQ(panel::setLanguageString(0), "JA ");
    EXPECT_EQ(panel::setLanguageString(12), "NO ");
    EXPECT_EQ(panel::setLanguageString(20), "CA ");
    // 13 and 19 are the two ends of the gap between the named codes 12 and 20; -1 and 21 lie just
    // outside the table.
    for (const int32_t code : {-1, 13, 19, 21}) {
        EXPECT_EQ(panel::setLanguageString(code), std::nullopt) << code;
    }
}

TEST(PdlCommandsTest, CounterWordsOfTheResets)
{
    struct Case {
        const char* name;
        int32_t tonerCount;
        uint8_t hostBased;
        int32_t kind;
        int32_t tonerValue;
        const char* word;
    };
    // CLEARLARGETONER needs both a toner list and value 2. A host-based printer gets the value
    // less one instead of a word, so 2 becomes "1".
    const Case cases[] = {
        {"large toner", 2, 0, panel::kResetTonerCounter, 2, "CLEARLARGETONER"},
        {"first toner", 2, 0, panel::kResetTonerCounter, 1, "CLEARTONERCOUNTER"},
        {"no toner list", 0, 0, panel::kResetTonerCounter, 2, "CLEARTONERCOUNTER"},
        {"host-based second toner", 2, 1, panel::kResetTonerCounter, 2, "1"},
        {"host-based first toner", 2, 1, panel::kResetTonerCounter, 1, "0"},
        {"photoconductor", 0, 0, panel::kResetOPCCounter, 0, "CLEAROPCCOUNTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env{};
        env.mTonerModelNumberCount = c.tonerCount;
        env.mHostbasedPrinter = c.hostBased;
        panel::PrinterLog log;
        _ZRKStatus status{};
        panel::FakeLink link(log, status);
        EXPECT_EQ(panel::pdlResetStatus(link, env, c.kind, c.tonerValue), 0);
        EXPECT_EQ(log.sent, (std::vector<std::string>{"\x1b\x01@ZRK \r\n",
                                                      "@ZRK PRINTERRESET " + std::string(c.word) + "\r\n@ZRK \r\n"}));
    }
}

TEST(PdlCommandsTest, AFailedOpeningLineSendsNoSecond)
{
    panel::PrinterLog log;
    // The high bits are set on purpose: 0x7FFF0005 has to come back as 5, its low 16 bits.
    log.sendResult = 0x7FFF0000 | 5;
    _ZRKStatus status{};
    panel::FakeLink link(log, status);
    _TabrixEnvironment env{};
    EXPECT_EQ(panel::pdlResetStatus(link, env, panel::kResetOPCCounter, 0), 5);
    EXPECT_EQ(log.sent, std::vector<std::string>{"\x1b\x01@ZRK \r\n"});
    // Only the low 16 bits count.
    log.sent.clear();
    // The low 16 bits of 0x10000 are zero, so this counts as success and the second part goes out
    // too.
    log.sendResult = 0x10000;
    EXPECT_EQ(panel::pdlResetStatus(link, env, panel::kResetOPCCounter, 0), 0);
    EXPECT_EQ(log.sent.size(), 2u);
}

}  // namespace
