// The status sheet's route for each kind of model, for both panels, and the
// status text the sheet is handed.

#include "panel/sheet_route.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using panel::SheetModel;
using panel::SheetRoute;

// Checks with tables of cases how a status sheet is routed, which kinds a choice sheet offers, and
// how a printer's reply becomes the text and launch record for a sheet program. The functions
// under test are called with plain values, so the tests share no fixture and need no order.
// networkReply builds the length-prefixed form of a reply for the last two tests, which both
// expect the text to end where the length word says.
TEST(SheetRoute, EveryModelKindForBothPanels)
{
    struct Case {
        const char* name;
        // The values are, in order, host-based, S03, sheet support and the variation bits, as the
        // case names below show.
        SheetModel model;
        SheetRoute panel;
        SheetRoute lite;
    };
    // Bit 0 comes first: 0x1F opens the choice sheet in the panel but means the printer's own
    // sheet in the lite one. Without bit 0, a host-based model lacking S03 stays plug-in only even
    // at 0x10, while for the other models bit 4 selects the printer's sheet.
    const Case cases[] = {
        {"choice of kinds", {false, false, true, 0x1F}, SheetRoute::ChoiceSheet, SheetRoute::PrinterSheet},
        {"bit 0 alone", {true, false, false, 0x01}, SheetRoute::ChoiceSheet, SheetRoute::PrinterSheet},
        {"host-based without S03", {true, false, false, 0}, SheetRoute::PluginOnly, SheetRoute::PluginOnly},
        {"host-based without S03, bit 4", {true, false, false, 0x10}, SheetRoute::PluginOnly, SheetRoute::PluginOnly},
        {"host-based with S03", {true, true, false, 0}, SheetRoute::HostDrawn, SheetRoute::HostDrawn},
        {"page language with sheets", {false, false, true, 0x04}, SheetRoute::HostDrawn, SheetRoute::HostDrawn},
        {"printer draws (bit 4)", {false, false, true, 0x10}, SheetRoute::PrinterSheet, SheetRoute::PrinterSheet},
        {"host-based S03, bit 4", {true, true, false, 0x10}, SheetRoute::PrinterSheet, SheetRoute::PrinterSheet},
        {"no sheet support", {false, false, false, 0}, SheetRoute::PrinterSheet, SheetRoute::PrinterSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel::chooseSheetRoute(c.model, false), c.panel);
        EXPECT_EQ(panel::chooseSheetRoute(c.model, true), c.lite);
    }
}

TEST(SheetRoute, ChoiceRowsFollowTheVariationBits)
{
    struct Case {
        uint32_t variation;
        std::vector<int16_t> kinds;
    };
    // Bit 1 gives kind 2, bit 2 kind 3, and bits 3 and 4 each kind 4; bit 0 adds no row. So 0x0B,
    // which is bits 0, 1 and 3, gives 2 and 4.
    const Case cases[] = {
        {0x1F, {2, 3, 4, 4}},
        {0x01, {}},
        {0x0B, {2, 4}},
        {0x14, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variation);
        std::vector<int16_t> kinds;
        for (const panel::ChoiceRow& row : panel::choiceRows(c.variation)) {
            kinds.push_back(row.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
    }
    EXPECT_STREQ(panel::choiceRows(0x02).front().titleKey, "STRING_ConfigurationSheet");
    EXPECT_STREQ(panel::choiceRows(0x10).front().titleKey, "STRING_UsageHistorySheet");
}

// A network reply: the length word in host order, then the text.
std::string networkReply(int32_t length, const std::string& text)
{
    // The length is written as given and not compared with the text, so a case can claim 100000
    // bytes and supply four.
    std::string reply(sizeof length, '\0');
    std::memcpy(reply.data(), &length, sizeof length);
    return reply + text;
}

TEST(SheetRoute, StatusInfoIsBoundedByTheLengthWordAndTheField)
{
    const std::string longText(600, 'A');
    struct Case {
        const char* name;
        std::string buffer;
        int16_t ioType;
        std::string expected;
    };
    // For types 3 and 4 the text starts after the four-byte length word and ends at the smallest
    // of that length, the bytes received and 511.
    const Case cases[] = {
        {"USB from the first byte", "0130ABCD", 1, "0130ABCD"},
        {"network behind the length word", networkReply(4, "0130ABCD"), 4, "0130"},
        {"length past the buffer", networkReply(100000, "0130"), 4, "0130"},
        {"negative length", networkReply(-5, "0130"), 4, ""},
        {"USB cut at 511", longText, 1, longText.substr(0, 511)},
        {"network cut at 511", networkReply(600, longText), 3, longText.substr(0, 511)},
        {"shorter than a length word", "01", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t info[512];
        // The filler exposes a missing terminator: byte 511 must be zero even when the text is
        // only four bytes long.
        std::memset(info, 'x', sizeof info);
        panel::copyStatusInfo(info, c.buffer.data(), static_cast<int32_t>(c.buffer.size()), c.ioType);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(info)), c.expected);
        EXPECT_EQ(info[511], '\0');
    }
}

TEST(SheetRoute, LaunchRecordCutsNamesOnCharacterBoundaries)
{
    panel::SheetPrinter printer;
    printer.id = 179;
    printer.ioType = 4;
    printer.printerName = std::string(126, 'q') + "\xC3\xA9";  // 128 bytes: the é does not fit
    printer.queueName = "q";
    printer.nameIOType = "Hall";
    printer.entityName = "Ent";
    const std::string reply = networkReply(4, "0130FFFF");
    const _LaunchParam3 record = panel::sheetLaunchRecord(printer, reply.data(), static_cast<int32_t>(reply.size()));
    EXPECT_EQ(record.Mode, 0);
    EXPECT_EQ(record.ID, 179);
    EXPECT_EQ(record.PIOXType, 4);
    EXPECT_EQ(record.Signature, 0x45737461u);
    // A cut by bytes alone could keep the first byte of the é; 126 q's mean the whole character
    // was dropped.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.PrinterName)), std::string(126, 'q'));
    EXPECT_STREQ(reinterpret_cast<const char*>(record.PrinterQueueName), "q");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.PrinterNameIOType), "Hall");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.EntityName), "Ent");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.StatusInfo), "0130");
    EXPECT_EQ(record.ModelName[0], 0);
}

}  // namespace
