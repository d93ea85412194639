// The reader's cell texts beside a reference spreadsheet reader's: openpyxl
// reads the sample's workbook, the reader the same three parts.

#include <gtest/gtest.h>

#include <sstream>

#include "status_list_fixture.h"
#include "test_support/run_command.h"

namespace status_list_test {
namespace {

// Compares the reader's cells with those openpyxl finds in the same workbook. A command prints one
// line per cell, holding sheet, row, column and the text in hex; fromHex turns that back into
// bytes, so line breaks inside a cell cannot split a line. The row and text counts then guard
// against a comparison that passes because little was printed.
std::string fromHex(std::string_view hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

TEST(StatusListReference, EveryCellReadsAsOpenpyxlReadsIt)
{
    const test_support::CommandResult reference = test_support::runCommand(
        {VORNA_SYSTEM_PYTHON, VORNA_STATUS_LIST_REFERENCE, std::string(VORNA_STATUS_LISTS) + "/workbook.xlsx"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    statlet::ST_cca_openXMLParser reader;
    ASSERT_EQ(reader.parseFolder(listFolder("workbook")), 0);
    std::istringstream lines(reference.out);
    int sheet = 0, row = 0, column = 0;
    int cells = 0, texts = 0, lineBreaks = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string hex;
        // An empty cell has no hex field; the last read then fails and leaves hex empty, which is
        // the expected text.
        fields >> sheet >> row >> column >> hex;
        const std::string expected = fromHex(hex);
        const std::string ours = sheet == 0 ? reader.cellTextSheet1(row, column) : reader.cellTextSheet2(row, column);
        EXPECT_EQ(ours, expected) << "sheet " << sheet << " row " << row << " column " << column;
        ++cells;
        texts += !expected.empty();
        lineBreaks += expected.find("\r\n") != std::string::npos;
    }
    // The variable outlives the loop, so this shows that the output reached the second sheet.
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(reader.rowCountSheet1() + reader.rowCountSheet2(), 16 + 9);
    // The comparison covers texts with CR LF, entities and formatted runs.
    EXPECT_GT(texts, 100);
    EXPECT_GT(lineBreaks, 5);
    EXPECT_GT(cells, texts);
    statlet::ST_cca_openXMLParser sample = loadedList("workbook", 2571, bitsOf({4}), 0);
    EXPECT_EQ(sample.st_GetCurrentValue(2), "Replace %s soon.");
    EXPECT_NE(sample.st_GetCurrentValue(3).find("<<1>><<U>>the toner<</U>>"), std::string::npos);
}

}  // namespace
}  // namespace status_list_test
