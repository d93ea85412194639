// The host-based command sets and the maintenance commands as bytes, and the
// status monitor started for a toner change.

#include "panel/host_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "platform/events/launch.h"
#include "stub_watcher.h"
#include "test_support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;
using panel::CommandSet;

// The length comes from the view, so no terminating zero follows the text. Expected commands built
// with this helper therefore end at their last character.
Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Appends the parts in the order given, and an empty part adds nothing. The tables below use it to
// join the lead bytes, kHead and the arguments into one packet.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// These five bytes follow 0x1D and one digit character in each HB02 packet below. In the complete
// packets that digit equals the number of bytes after kHead: '8' goes with eight bytes such as
// 0x60 0x60 7 0 0 0 0 0, and '4' with the four bytes 'c' 'c' 0x00 0x64.
const Bytes kHead = bytesOf("vrn{I");

// Sets only the toner level item and leaves the other choices at their defaults, so a test can
// show which choice a reset kind reads.
panel::MaintenanceChoice levelItem(int item)
{
    panel::MaintenanceChoice choice;
    choice.tonerLevelItem = item;
    return choice;
}

// Does the same for the toner change item, whose number ends up in the fourth byte after kHead of
// the 'u' 'u' packet.
panel::MaintenanceChoice changeItem(int item)
{
    panel::MaintenanceChoice choice;
    choice.tonerChangeItem = item;
    return choice;
}

// A toner type reset depends on two choices, the colour item and the key of the chosen type, so
// both are set together. The key is taken by value and moved into the choice.
panel::MaintenanceChoice typeChoice(int colourItem, std::string key)
{
    panel::MaintenanceChoice choice;
    choice.tonerColorItem = colourItem;
    choice.tonerTypeKey = std::move(key);
    return choice;
}

// Builds the smallest model record that stands for a command set, which makes it the inverse of
// commandSetOf. The record starts zeroed, so IDs and counts stay 0 until a test sets them.
_TabrixEnvironment model(CommandSet set)
{
    _TabrixEnvironment env{};
    // HB01 has no flag of its own. It is a host-based record with both of the following flags at
    // 0, while a page-language record is recognised by this field being 0.
    env.mHostbasedPrinter = set == CommandSet::PageLanguage ? 0 : 1;
    env.mKLXPAGES02Support = set == CommandSet::HB02 ? 1 : 0;
    env.mClassicHostbase = set == CommandSet::HBS ? 1 : 0;
    return env;
}

TEST(HostCommandsTest, TheModelRecordNamesTheCommandSet)
{
    EXPECT_EQ(panel::commandSetOf(model(CommandSet::HB02)), CommandSet::HB02);
    EXPECT_EQ(panel::commandSetOf(model(CommandSet::HBS)), CommandSet::HBS);
    EXPECT_EQ(panel::commandSetOf(model(CommandSet::HB01)), CommandSet::HB01);
    EXPECT_EQ(panel::commandSetOf(model(CommandSet::PageLanguage)), CommandSet::PageLanguage);
    // With both flags set the HB02 flag decides, so commandSetOf has to test it ahead of the
    // classic one. Swapping the two tests would turn this record into HBS.
    _TabrixEnvironment both = model(CommandSet::HB02);
    both.mClassicHostbase = 1;
    EXPECT_EQ(panel::commandSetOf(both), CommandSet::HB02);
}

// Each builder call writes into a buffer filled with 0xEE, so the expected heads also show which
// bytes are left alone. Functions 1 to 5 write all ten bytes. Functions 6 to 9 and 12 write nine
// and leave the tenth, still 0xEE, to the caller.
TEST(HostCommandsTest, HB02HeadsByFunction)
{
    struct Case {
        int16_t function;
        Bytes head;
    };
    const Case cases[] = {
        {1, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0x00}})}, {2, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0x01}})},
        {3, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0x02}})}, {4, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0x03}})},
        {5, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0x05}})}, {6, concat({{0x1D, '4'}, kHead, {'c', 'c', 0xEE}})},
        {7, concat({{0x1D, '4'}, kHead, {'b', 'b', 0xEE}})},   {8, concat({{0x1D, '2'}, kHead, {'o', 'o', 0xEE}})},
        {9, concat({{0x1D, '8'}, kHead, {'u', 'u', 0xEE}})},   {12, concat({{0x1D, '8'}, kHead, {0x60, 0x60, 0xEE}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Ten bytes is the whole head: 0x1D, the digit, five bytes of kHead, two command bytes and
        // one argument. The filler is a value that no expected head writes itself.
        Bytes buffer(10, 0xEE);
        EXPECT_TRUE(panel::SetCmdMakeHB02(buffer.data(), c.function));
        EXPECT_EQ(buffer, c.head);
    }
    // An unknown function must return false before it writes anything, because a caller that
    // ignored a half-written head would send it.
    for (const int16_t unknown : {0, 13, -1}) {
        Bytes buffer(10, 0xEE);
        EXPECT_FALSE(panel::SetCmdMakeHB02(buffer.data(), unknown));
        EXPECT_EQ(buffer, Bytes(10, 0xEE));
    }
}

TEST(HostCommandsTest, HB01AndHBSBuilders)
{
    Bytes buffer(16, 0);
    // The HB01 builder writes the function code twice and needs no text after it. 0x2D is accepted
    // and 0x21 is refused.
    EXPECT_TRUE(panel::SetCmdMakeHB01(buffer.data(), 0x2D));
    EXPECT_EQ(buffer[0], 0x2D);
    EXPECT_EQ(buffer[1], 0x2D);
    EXPECT_FALSE(panel::SetCmdMakeHB01(buffer.data(), 0x21));

    // An HBS command is the function code twice followed by plain text. Function 9 gives 9, 9 and
    // the ten characters of RESET TNRC, twelve bytes in all.
    const struct {
        int16_t function;
        const char* text;
    } texts[] = {{9, "RESET TNRC"}, {11, "RESET OPCC"}, {13, "SET STANDBY"}, {15, "INIT EEPROM"}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.function);
        // Twenty zero bytes leave room beyond the longest command here, which is 2 + 11 = 13 bytes
        // for SET STANDBY and INIT EEPROM.
        Bytes command(20, 0);
        ASSERT_TRUE(panel::SetCmdMakeHBS(command.data(), t.function));
        // Cutting the buffer to hbsCommandLength checks the length together with the bytes. A
        // length one too small loses the last letter, and one too large keeps a zero, so either
        // makes the comparison fail.
        command.resize(panel::hbsCommandLength(t.function));
        EXPECT_EQ(command, concat({{uint8_t(t.function), uint8_t(t.function)}, bytesOf(t.text)}));
    }
    // An unsupported function is refused by the builder and has length 0, so the two functions
    // agree on what exists.
    EXPECT_FALSE(panel::SetCmdMakeHBS(buffer.data(), 10));
    EXPECT_EQ(panel::hbsCommandLength(10), 0u);
}

// The list is one flat block of five slots, 256 bytes apart, each holding a length byte and then
// the command. The indexes into the raw data below depend on that layout.
TEST(HostCommandsTest, TheCommandListHoldsFiveEntriesOfLengthAndBytes)
{
    panel::CommandList list;
    // Command i has i bytes of value i, so both the length and the content tell which slot is
    // being read.
    for (uint8_t i = 1; i <= 5; ++i) {
        const Bytes command(i, i);
        EXPECT_TRUE(list.add(command));
    }
    // A sixth command is refused and the count stays at 5. The earlier entries are read back
    // afterwards and must be unchanged.
    EXPECT_FALSE(list.add(Bytes{1}));
    EXPECT_EQ(list.count(), 5);
    const auto* raw = static_cast<const uint8_t*>(list.data());
    // The first slot reads 1 for the length, 1 for the only byte, then 0 because the unused rest
    // of a slot is zero.
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[1], 1);
    EXPECT_EQ(raw[2], 0);
    // The fifth slot starts at 4 * 256 = 1024, and its first byte is the length 5.
    EXPECT_EQ(raw[4 * 256], 5);
    // command() gives the bytes without the length byte, so the third entry is three bytes of
    // value 3.
    EXPECT_EQ(Bytes(list.command(2).begin(), list.command(2).end()), Bytes(3, 3));
    panel::CommandList one;
    // The length has to fit in one byte and the slot has 255 bytes left after it, so 255 is the
    // longest command. The refused add takes no slot and the same list accepts the next one.
    EXPECT_FALSE(one.add(Bytes(256, 1)));
    EXPECT_TRUE(one.add(Bytes(255, 1)));
}

// hostResetCommand returns a packet for HB02 and a list entry for HBS and HB01. A combination the
// set does not support returns neither, which the last three rows check.
TEST(HostCommandsTest, MaintenanceCommandsOfEachSet)
{
    _TabrixEnvironment withModels = model(CommandSet::HB02);
    withModels.mTonerModelNumberCount = 2;
    _TabrixEnvironment model40 = model(CommandSet::HB02);
    model40.mPrinterID = 40;
    _TabrixEnvironment model167 = model(CommandSet::HB02);
    model167.mPrinterID = 167;
    // An HB02 toner clear is two commands in one packet, and this is the second, identical in each
    // of the three toner clear rows.
    const Bytes clearTail = concat({{0x1D, '4'}, kHead, {'b', 'b', 0x00, 0x64}});
    // An empty packet or listEntry means that the command must not use that way of sending, so
    // each row states both results.
    struct Case {
        const char* name;
        _TabrixEnvironment env;
        int32_t kind;
        panel::MaintenanceChoice choice;
        Bytes packet;
        Bytes listEntry;
    };
    // In the toner clear the sixth byte after kHead is the level item, but it stays 0 when the
    // record has no toner model numbers, even for item 1. In the three toner type rows the fourth
    // byte equals 3 minus the colour item: items 2, 0 and 1 give 1, 3 and 2. The sixth byte comes
    // from the type key there: Y2 gives 1, C1 gives 0 and an empty key gives 2.
    const Case cases[] = {
        {"HB02 toner clear, first item",
         withModels,
         panel::kResetTonerCounter,
         {},
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 0, 0, 0, 0, 0}, clearTail}),
         {}},
        {"HB02 toner clear, second item",
         withModels,
         panel::kResetTonerCounter,
         levelItem(1),
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 0, 0, 1, 0, 0}, clearTail}),
         {}},
        {"HB02 toner clear without model numbers",
         model(CommandSet::HB02),
         panel::kResetTonerCounter,
         levelItem(1),
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 0, 0, 0, 0, 0}, clearTail}),
         {}},
        {"HB02 photoconductor clear",
         model(CommandSet::HB02),
         panel::kResetOPCCounter,
         {},
         concat({{0x1D, '4'}, kHead, {'c', 'c', 0x00, 0x64}}),
         {}},
        {"HB02 toner change magenta",
         model(CommandSet::HB02),
         panel::kResetTonerChange,
         changeItem(2),
         concat({{0x1D, '8'}, kHead, {'u', 'u', 1, 2, 0, 0, 0, 0}}),
         {}},
        {"HB02 toner change black",
         model(CommandSet::HB02),
         panel::kResetTonerChange,
         {},
         concat({{0x1D, '8'}, kHead, {'u', 'u', 1, 0, 0, 0, 0, 0}}),
         {}},
        {"toner type of model 40",
         model40,
         panel::kResetTonerType,
         typeChoice(2, "40TonerType_Y2"),
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 1, 0, 1, 0, 0}}),
         {}},
        {"toner type of model 167",
         model167,
         panel::kResetTonerType,
         typeChoice(0, "167TonerType_C1"),
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 3, 0, 0, 0, 0}}),
         {}},
        {"toner type of another model",
         model(CommandSet::HB02),
         panel::kResetTonerType,
         typeChoice(1, ""),
         concat({{0x1D, '8'}, kHead, {0x60, 0x60, 7, 2, 0, 2, 0, 0}}),
         {}},
        {"HBS toner clear",
         model(CommandSet::HBS),
         panel::kResetTonerCounter,
         {},
         {},
         concat({{9, 9}, bytesOf("RESET TNRC")})},
        {"HBS photoconductor clear",
         model(CommandSet::HBS),
         panel::kResetOPCCounter,
         {},
         {},
         concat({{11, 11}, bytesOf("RESET OPCC")})},
        {"HB01 toner clear", model(CommandSet::HB01), panel::kResetTonerCounter, {}, {}, {0x20, 0x20, 0x00}},
        {"HB01 photoconductor clear", model(CommandSet::HB01), panel::kResetOPCCounter, {}, {}, {0x22, 0x22, 0x00}},
        {"HBS toner change", model(CommandSet::HBS), panel::kResetTonerChange, {}, {}, {}},
        {"HB01 toner type", model(CommandSet::HB01), panel::kResetTonerType, {}, {}, {}},
        {"page-language model", model(CommandSet::PageLanguage), panel::kResetTonerCounter, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const panel::HostCommand command = panel::hostResetCommand(c.env, c.kind, c.choice);
        EXPECT_EQ(command.packet, c.packet);
        if (c.listEntry.empty()) {
            EXPECT_EQ(command.list.count(), 0);
        } else {
            // This has to stop the test, since command(0) is read next and needs an existing
            // entry.
            ASSERT_EQ(command.list.count(), 1);
            EXPECT_EQ(Bytes(command.list.command(0).begin(), command.list.command(0).end()), c.listEntry);
        }
    }
    // The size is 15 bytes for the first command, 1 + 1 + 5 + 8, and 11 for the tail, 1 + 1 + 5 +
    // 4.
    EXPECT_EQ(panel::hostResetCommand(withModels, panel::kResetTonerCounter, {}).packet.size(), 26u);
}

// The one record is changed step by step, so each expectation depends on the assignments before it
// and the order of the lines matters.
TEST(HostCommandsTest, PageLanguageResetWords)
{
    _TabrixEnvironment env = model(CommandSet::PageLanguage);
    env.mTonerModelNumberCount = 2;
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerCounter, {}), "CLEARTONERCOUNTER");
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerCounter, levelItem(1)), "CLEARLARGETONER");
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetOPCCounter, {}), "CLEAROPCCOUNTER");
    // The empty word means there is no such reset for this model. It is a normal result and not an
    // error code.
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerChange, {}), "");
    // With the value 2 the reset word is no longer a name but the toner level item written as a
    // digit.
    env.mHostbasedPrinter = 2;
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerCounter, levelItem(1)), "1");
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerCounter, {}), "0");
    // Without toner model numbers the chosen item is ignored and item 1 gives the plain toner word
    // again, just as the HB02 packet falls back to 0.
    env.mTonerModelNumberCount = 0;
    env.mHostbasedPrinter = 0;
    EXPECT_EQ(panel::resetCounterWord(env, panel::kResetTonerCounter, levelItem(1)), "CLEARTONERCOUNTER");
    EXPECT_EQ(panel::resetLine("CLEARLARGETONER"), "@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n");
}

TEST(HostCommandsTest, ASettingsLineLongerThanACommandJobGoesAsSeveralLinesCutBetweenItems)
{
    // The head and tail wrap each job, so the limits below are written as their sizes plus the
    // room left for the items. An item includes the blanks that follow it.
    const std::string head = "\x1b\x01@ZRK \r\n@ZRK DEFAULT ";
    const std::string tail = "\r\n@ZRK \r\n";
    auto line = [&](const std::string& items) { return head + items + tail; };
    struct Case {
        const char* name;
        std::string text;
        size_t limit;
        std::vector<std::string> texts;
    };
    // The items ST=EN ST=900 take 13 characters, so with room for 14 the next item starts a new
    // line. The reset may not be parted from the item before it: with room for exactly 30 the line
    // stays whole, while with room for 24 DL=4 and the reset (23) move on together, although
    // WA=OFF and DL=4 (12) would have fitted. An item that is too long goes out whole, over the
    // limit, and so does a text that is not a settings line.
    const Case cases[] = {
        {"fits", line("ST=EN ST=900 "), panel::kCommandJobBytes, {line("ST=EN ST=900 ")}},
        {"cut between items, blanks kept",
         line("ST=EN ST=900 CM=60  UB=SD "),
         head.size() + tail.size() + 14,
         {line("ST=EN ST=900 "), line("CM=60  UB=SD ")}},
        {"the reset stays with the item before it",
         line("WA=OFF DL=4 PRINTERRESET EXEC "),
         head.size() + tail.size() + 30,
         {line("WA=OFF DL=4 PRINTERRESET EXEC ")}},
        {"the reset goes with the last item",
         line("WA=OFF DL=4 PRINTERRESET EXEC "),
         head.size() + tail.size() + 24,
         {line("WA=OFF "), line("DL=4 PRINTERRESET EXEC ")}},
        {"an item too long for any line", line("MS=LETTER "), head.size() + tail.size() + 4, {line("MS=LETTER ")}},
        {"not a settings line",
         "\x1b\x01@ZRK \r\n@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n",
         20,
         {"\x1b\x01@ZRK \r\n@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel::commandJobTexts(c.text, c.limit), c.texts);
    }
}

TEST(HostCommandsTest, TonerTypeMenusOfModels40And167)
{
    using Keys = std::vector<std::string>;
    // The order of the keys is part of the result, because the comparison is between vectors.
    EXPECT_EQ(panel::tonerTypeKeys(40, "TonerChange_C"), (Keys{"40TonerType_C1", "40TonerType_C2"}));
    EXPECT_EQ(panel::tonerTypeKeys(40, "TonerChange_Y"), (Keys{"40TonerType_Y1", "40TonerType_Y2"}));
    // For model 167 the second type comes first, so a position in the menu cannot be taken for the
    // number in the key.
    EXPECT_EQ(panel::tonerTypeKeys(167, "TonerChange_M"), (Keys{"167TonerType_M2", "167TonerType_M1"}));
    // A model without type menus, and black on a model that has them, both give an empty list and
    // no error.
    EXPECT_EQ(panel::tonerTypeKeys(181, "TonerChange_C"), Keys{});
    EXPECT_EQ(panel::tonerTypeKeys(40, "TonerChange_K"), Keys{});
}

// Stands in for the printer connection: it keeps what it is asked to send and answers with a
// result the test chooses.
struct RecordingLink : panel::PanelLink {
    int32_t refreshStatus() override { return 0; }
    int32_t sendCommand(std::span<const uint8_t> bytes) override
    {
        // The bytes are copied because a span does not own them and the command they belong to may
        // be gone when the test looks.
        sent.emplace_back(bytes.begin(), bytes.end());
        return result;
    }
    int32_t sendHostCommands(const panel::CommandList& list) override
    {
        lists.push_back(list.count());
        return result;
    }
    int32_t launchMonitor(const _LaunchParam&) override { return 0; }
    std::vector<Bytes> sent;
    std::vector<int32_t> lists;
    int32_t result = 0;
};

TEST(HostCommandsTest, HostCommandsGoAsOneBufferOrOneList)
{
    RecordingLink link;
    // A value other than 0 shows that sendHostCommand passes the link's own answer back.
    link.result = -9;
    EXPECT_EQ(panel::sendHostCommand(link, panel::hostResetCommand(model(CommandSet::HB02), 24, {})), -9);
    EXPECT_EQ(panel::sendHostCommand(link, panel::hostResetCommand(model(CommandSet::HBS), 22, {})), -9);
    // This kind gives HB01 neither a packet nor a list entry, so the link is not called and the
    // result is 0 instead of -9. The counts below confirm that nothing more was sent.
    EXPECT_EQ(panel::sendHostCommand(link, panel::hostResetCommand(model(CommandSet::HB01), 26, {})), 0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].size(), 26u);
    EXPECT_EQ(link.lists, std::vector<int32_t>{1});
}

// Runs a stub application in place of the monitor and follows it through the watcher's lines, from
// its start to its closing. The lines are consumed one at a time, so the checks must keep this
// order.
TEST(HostCommandsTest, TheMonitorStartsWithThePanelsLaunchRecord)
{
    namespace ev = platform::events;
    test_support::TempRoot root;
    events_test::StubWatcher watcher(root.dir());
    // The stub has to be in place before launchMonitor is called, at the path the link starts. The
    // code 'Ezaw' given here is the one the quit event is addressed to later.
    events_test::installStubApp(root.path(panel::kMonitorApplication), "Statora3", "Ezaw");
    _TabrixEnvironment env{};
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, "Office", 4);

    const _LaunchParam record = panel::monitorLaunchRecord(181, "Office", "laser.local", 4);
    EXPECT_EQ(record.Mode, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.PrinterNameIOType), "Office");
    ASSERT_EQ(link.launchMonitor(record), 0);
    EXPECT_TRUE(watcher.nextLine().value_or("").starts_with("started "));
    // Zeroed first, so that the bytes beyond the copied launch record are 0 in the expected event
    // too. The swap comes last, since it turns the finished record into the byte order the event
    // carries.
    _LaunchParam2 expected{};
    std::memcpy(&expected, &record, sizeof record);
    LaunchParam2Swap(&expected);
    // 784 bytes of record and the event record's 8 zero bytes, 'Ezaw' at 780.
    const std::string line = watcher.nextLine().value_or("");
    EXPECT_EQ(line, "event 6170706C 4949444D 792 " + events_test::hex(&expected, sizeof expected));
    EXPECT_NE(line.find("457A6177"), std::string::npos);
    // The stub is a running process, so the test asks it to quit and waits for both of its last
    // lines before the temporary root goes away.
    ASSERT_EQ(ev::sendEvent(ev::fourCharCode("Ezaw"), ev::quitApplicationEvent()), 0);
    EXPECT_EQ(watcher.nextLine(), "quit");
    EXPECT_EQ(watcher.nextLine(), "closed");
}

TEST(HostCommandsTest, AMissingMonitorIsAFailedStart)
{
    test_support::TempRoot root;
    // The staged tree carries the monitor: take it out of this root.
    std::filesystem::remove_all(root.path(panel::kMonitorApplication));
    _TabrixEnvironment env{};
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, "Office", 4);
    EXPECT_NE(link.launchMonitor(panel::monitorLaunchRecord(181, "Office", "", 1)), 0);
}

}  // namespace
