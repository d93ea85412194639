// Seeded mutation runs over status lists: whatever the three parts or the
// cells' texts hold, the reader and the text builder stay inside them
// (checked under the sanitizers), and a part over the cap is refused.
//
// A list input is the three parts joined by kPartBreak; a text input is the
// cells of one status row and its second-sheet strings joined by '|'.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "status_list_fixture.h"
#include "test_support/fuzz_run.h"

namespace status_list_test {
namespace {

using statlet::ST_cca_openXMLCtrl;
using statlet::ST_cca_openXMLParser;

// Feeds mutated status lists to the reader and the text builder, so that an access outside the
// data shows up under the sanitizers. One run mutates the raw XML parts joined by kPartBreak; the
// other mutates plain cell texts, which textList wraps into parts. Both set the status and bits on
// a fresh reader before parseParts, and hand it to readEveryValue once the parse has returned 0. A
// last test works on a folder instead and checks the size cap at its edge.
constexpr std::string_view kPartBreak = "\n--part--\n";
constexpr const char* kPartNames[] = {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"};

// Cuts at no more than count - 1 separators, so the last piece keeps any later ones: "a|b|c" with
// count 2 gives "a" and "b|c".
std::vector<std::string> splitAt(std::string_view text, std::string_view separator, size_t count)
{
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.emplace_back(text);
    // Mutation can remove separators; the missing pieces become empty strings, so callers may
    // index up to count - 1 without a check.
    parts.resize(count);
    return parts;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string listInput(std::string_view name)
{
    std::string input;
    for (const char* part : kPartNames) {
        input += fileBytes(listFolder(name) + part);
        input += kPartBreak;
    }
    // Drops the break after the last part: splitAt cuts at two breaks and would leave a third
    // inside the shared strings.
    input.resize(input.size() - kPartBreak.size());
    return input;
}

// Every value a record's status asks for.
void readEveryValue(ST_cca_openXMLParser& reader, int16_t status, uint64_t warning, uint64_t error)
{
    ST_cca_openXMLCtrl::st_getStatusCode(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getOutlineString(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getMainString(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getBitList(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getImageCode(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getIconCode(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getArrowCode(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getVoiceCode(reader, status, warning, error);
    ST_cca_openXMLCtrl::st_getMonitoringCode(reader, status, warning, error);
    // Runs past both ends on purpose: the first sheet's columns are 0 to 10, so -1 and 11 to 13
    // have no cell.
    for (int16_t index = -1; index <= 13; ++index) {
        reader.st_GetCurrentValue(index);
    }
}

TEST(StatusListFuzz, PartsOfAnyShapeAreReadInsideTheirBounds)
{
    test_support::FuzzRun run("status_list", 0x5354,
                              {.tokens = {"<c><v>", "</v></c>", "<row>", "</row>", "<si><t>", "</t></si>", "&lt;&lt;",
                                          "&gt;&gt;", "%s", "\r\n", "<<1>>", "<</1>>", "<<U>>", "<</U>>", "-", ","}});
    const auto check = [&](const std::string& input) {
        std::vector<std::string> parts = splitAt(input, kPartBreak, 3);
        const int16_t statuses[] = {2571, 4236, static_cast<int16_t>(run.mutator().next())};
        const uint64_t warning = uint64_t{run.mutator().next()} << 32 | run.mutator().next();
        const uint64_t error = run.mutator().next();
        for (const int16_t status : statuses) {
            ST_cca_openXMLParser reader;
            reader.st_SetStatusCode(status);
            reader.st_SetBit(warning, error);
            // A refusal is a valid answer to broken XML, so it ends the check without a failure
            // and skips the remaining statuses.
            if (reader.parseParts(parts[0], parts[1], parts[2]) != 0) {
                return;
            }
            readEveryValue(reader, status, warning, error);
        }
    };
    const std::vector<std::string> seeds = {listInput("texts"), listInput("sheet2-status-cells"),
                                            listInput("monitoring")};
    EXPECT_EQ(run.run(3000, seeds, check), 3000);
}

// The XML text of a cell's string.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Keeps markers from being read as tags: "<<1>>" is stored as "&lt;&lt;1&gt;&gt;".
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return out;
}

// A list of one status row (2571) made of the input's cells, its second
// sheet giving bits 0 to 3 the input's two strings and marks in turn.
std::vector<std::string> textList(std::string_view input)
{
    // Cells 0 to 4 are the outline, main text, bit list, trouble list and arrow list; 5 and 6 are
    // the first string and its mark, 7 and 8 the second pair.
    const std::vector<std::string> cells = splitAt(input, "|", 9);
    std::vector<std::string> strings;
    // Stores a shared string and returns a cell naming it by number, from 0. Calls joined by + may
    // run in any order, but the number is taken right after the push, so a cell still points to
    // its own text.
    const auto cell = [&](std::string_view text) {
        strings.push_back("<si><t>" + escaped(text) + "</t></si>");
        return "<c><v>" + std::to_string(strings.size() - 1) + "</v></c>";
    };
    const auto sheet = [](const std::string& rows) { return "<w><a/><b/><c/><d/><e/><rows>" + rows + "</rows></w>"; };
    std::string header = "<row>";
    for (const char* word :
         {"Status", "Range", "Outline", "Main", "bit", "TroubleID", "Image", "Icon", "Arrow", "Voice", "Monitoring"}) {
        header += cell(word);
    }
    header += "</row>";
    std::string row = "<row>" + cell("2571") + cell("") + cell(cells[0]) + cell(cells[1]) + cell(cells[2]) +
                      cell(cells[3]) + cell("1") + cell("2") + cell(cells[4]) + cell("3") + cell("Warning") + "</row>";
    // The Other_Status row is there for set bits that do not match the bit list of 2571; it has a
    // single cell, so its other values read empty.
    const std::string sheet1 = sheet(header + row + "<row>" + cell("Other_Status") + "</row>");
    std::string rows2 = "<row>" + cell("Status No") + cell("bit") + cell("String") + "</row>";
    for (int bit = 0; bit < 4; ++bit) {
        // Bits 0 and 2 take cells 5 and 6, bits 1 and 3 cells 7 and 8, so two set bits can share a
        // string and reach the code that joins marks on one line.
        rows2 += "<row>" + cell("2571") + cell(std::to_string(bit)) + cell(cells[5 + 2 * (bit % 2)]) +
                 cell(cells[6 + 2 * (bit % 2)]) + "</row>";
    }
    std::string shared = "<sst>";
    for (const std::string& s : strings) {
        shared += s;
    }
    return {sheet1, sheet(rows2), shared + "</sst>"};
}

TEST(StatusListFuzz, TextsOfAnyShapeAreComposedInsideTheirBounds)
{
    test_support::FuzzRun run(
        "status_list_texts", 0x5458,
        {.maxEdits = 6,
         .tokens = {"<<1>>", "<</1>>", "<<2>>", "<</2>>", "<<U>>", "<</U>>", "%s", "\r\n", "\n", "|", " ,", ">>", "<<"},
         .alphabet = "<>/%sU012 \n\r|,.()x"});
    const auto check = [&](const std::string& input) {
        const std::vector<std::string> parts = textList(input);
        const uint64_t warning = run.mutator().below(16);
        ST_cca_openXMLParser reader;
        reader.st_SetStatusCode(2571);
        reader.st_SetBit(warning, 0);
        // Just the escaped cell texts vary here, so the parts have to parse; unlike in the run
        // above, a refusal is a failure.
        ASSERT_EQ(reader.parseParts(parts[0], parts[1], parts[2]), 0);
        readEveryValue(reader, 2571, warning, 0);
    };
    const std::vector<std::string> seeds = {
        "Replace %s.|Intro\n<<1>><<U>>toner<</U>>:\n  %s<</1>><<2>>drum:\n  %s<</2>>\nEnd.|0\n1\n2\n3|1\n2\n1\n2|"
        "A\nB\nA\nB|Toner low: %s.|Y|Drum (%s).|D",
        "Outline %s|Lines:\r\n  %s\r\nEnd.|0\r\n1\r\n2|||Toner %s|K|Drum|",
    };
    EXPECT_EQ(run.run(3000, seeds, check), 3000);
}

TEST(StatusListFuzz, APartOverTheCapIsNotRead)
{
    const test_support::TempRoot root;
    const std::string folder = root.path("/list/").string();
    std::filesystem::create_directories(folder);
    for (const char* part : kPartNames) {
        std::filesystem::copy_file(listFolder("texts") + part, folder + part);
    }
    ASSERT_EQ(ST_cca_openXMLParser().parseFolder(folder), 0);
    std::string big = fileBytes(folder + "sharedStrings.xml");
    // The blanks go in front of the root element, where XML allows them, so nothing but the size,
    // one byte over the cap, can cause the refusal.
    big.insert(big.find("<sst"), statlet::kMaxStatusListPartSize + 1 - big.size(), ' ');
    ASSERT_EQ(big.size(), statlet::kMaxStatusListPartSize + 1);
    root.writeFile("/list/sharedStrings.xml", big);
    EXPECT_EQ(ST_cca_openXMLParser().parseFolder(folder), statlet::kStatusListUnreadable);
    // One byte less is exactly the cap, which is still read: the limit is inclusive.
    big.erase(0, 1);
    root.writeFile("/list/sharedStrings.xml", big);
    EXPECT_EQ(ST_cca_openXMLParser().parseFolder(folder), 0);
}

}  // namespace
}  // namespace status_list_test
