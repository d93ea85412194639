// The tables the library loads, dumped beside a reference reader's dump of
// the same block: the generation-3 sample, and the sample writer's blocks
// for the other widths.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/cf/value.h"
#include "st_table.h"
#include "st_tabrix.h"
#include "st_zrk_status.h"
#include "status_models.h"
#include "test_support/run_command.h"

namespace statlet_test {
namespace {

using platform::cf::Value;

constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

// The bundle and the file inside it share one name: 160 gives
// Printer160.bundle/Contents/Resources/Printer160.xml, below the staged root.
std::string modelFile(int16_t id)
{
    const std::string name = "Printer" + std::to_string(id);
    return std::string(kResources) + "/" + name + ".bundle/Contents/Resources/" + name + ".xml";
}

// Writes the fields alone, without a label or a line end, because the entry is used both for a
// status line and at the end of a bit entry's line. The order of the fields is part of the format
// compared.
void dumpEntry(std::ostream& out, const _StatusTabbardInfo& e)
{
    out << e.statusCode << ' ' << e.pictCode << ' ' << e.soundCode << ' ' << e.prefErrCode << ' ' << e.iconCode << ' '
        << e.tonerErrCode << ' ' << e.orderErrCode << ' ' << e.temp3;
}

// A line of the reference reader's format: a name and 16-bit values.
template <typename T>
void line(std::ostream& out, const char* name, const T& record)
{
    // An odd size would leave a last byte outside the array of words, and the copy below would
    // write past its end.
    static_assert(sizeof(T) % 2 == 0);
    std::array<int16_t, sizeof(T) / 2> words{};
    // Copying the bytes avoids reading the record through a pointer of another type. The words are
    // taken in the machine's own byte order, so the tables must have been swapped before they are
    // dumped.
    std::memcpy(words.data(), &record, sizeof(T));
    out << name;
    for (const int16_t w : words) {
        out << ' ' << w;
    }
    out << '\n';
}

void dumpPictures(std::ostream& out, const std::vector<_pictInfo>& pictures, const std::vector<int16_t>& options)
{
    for (const _pictInfo& p : pictures) {
        line(out, "picture", p);
    }
    // The options line is written even when there are no options, so the word then stands alone.
    out << "options";
    for (const int16_t o : options) {
        out << ' ' << o;
    }
    out << '\n';
}

// The reference reader's format.
std::string dump(const statlet::ST_Table& table, bool partsShown)
{
    std::ostringstream out;
    // The width sets how many bit entries each record prints below, so a wrong width shows up both
    // in the first line and in the entries.
    const int n = table.bitCount();
    out << "width " << n << " parts " << partsShown << '\n';
    for (const _StatusTabbardInfo& e : table.tables().statusTable) {
        out << "status ";
        dumpEntry(out, e);
        out << '\n';
    }
    dumpPictures(out, table.tables().pictTable, table.tables().optionTable);
    // The tables are held by pointer so they are not copied. Their order here is the order of the
    // lines in the dump.
    const std::pair<const char*, const std::vector<_StatusTabbardBitInfo3>*> bitTables[] = {
        {"warning-bits", &table.tables().warningBitTable},
        {"print-status-bits", &table.tables().printStatusBitTable},
    };
    for (const auto& [name, records] : bitTables) {
        for (const _StatusTabbardBitInfo3& r : *records) {
            out << name << ' ' << r.statusCode << " count " << r.count << '\n';
            // The end is included, so a record prints one entry more than the width: 17 entries, 0
            // to 16, for a width of 16.
            for (int j = 0; j <= n; ++j) {
                out << "  " << j << ": bit " << r.bitEntries[j].btNum << " string " << r.bitEntries[j].strnNo
                    << " status ";
                dumpEntry(out, r.bitEntries[j].bitMonitor);
                out << '\n';
            }
        }
    }
    for (const _replacementPartsInfo& p : table.tables().replacementParts) {
        out << "part " << p.code << ' ' << p.value << '\n';
    }
    return out.str();
}

// Generations 1 and 2: the status codes' words read unsigned where the
// layout has them unsigned, as the reference prints them.
std::string dump(const statuslib::StatusTablesV12& t, int generation)
{
    std::ostringstream out;
    out << "generation " << generation << '\n';
    for (const _StatusVPWInfo& e : t.statusTable) {
        out << "status " << e.statusCode << ' ' << e.troubleCode << ' ' << e.pictCode << ' ' << e.soundCode << ' '
            << e.prefErrCode << ' ' << e.tonerErrCode << ' ' << e.iconCode << '\n';
    }
    dumpPictures(out, t.pictTable, t.optionTable);
    // Prints a record in three parts: its number, its 40 status codes as unsigned values and the
    // rest as signed words. A code of 0xFFFF comes out as 65535 here, where line() would print -1.
    // Taking the array by reference lets the compiler check that there are exactly 40 codes.
    const auto withCodes = [&out](const char* name, int16_t first, const uint16_t(&codes)[40], const auto& rest) {
        out << name << ' ' << first;
        for (const uint16_t c : codes) {
            out << ' ' << c;
        }
        std::array<int16_t, sizeof rest / 2> words{};
        std::memcpy(words.data(), &rest, sizeof rest);
        for (const int16_t w : words) {
            out << ' ' << w;
        }
        out << '\n';
    };
    for (const _someComsumeInfoOld& e : t.multiWarningTableOld) {
        line(out, "multi-warning-old", e);
    }
    for (const _someComsumeInfo& e : t.multiWarningTable) {
        // Gathers the fields other than the number and the codes, so that withCodes can print them
        // as one run of words. The order of the members is the order printed.
        struct {
            _bitMonitorInfo bits[16];
            int16_t troubleStrnNo;
        } rest{};
        std::memcpy(rest.bits, e.bitMonitor, sizeof rest.bits);
        rest.troubleStrnNo = e.troubleStrnNo;
        withCodes("multi-warning", e.tableNo, e.statusCodes, rest);
    }
    for (const _printStatusInfo& e : t.printStatusTable) {
        // Here the spare word comes before the bits, unlike in the multi-warning record, and so it
        // is printed first.
        struct {
            int16_t spare;
            _bitMonitorInfo2 bits[16];
            int16_t strnNo;
        } rest{};
        rest.spare = e.spare;
        std::memcpy(rest.bits, e.bitMonitor, sizeof rest.bits);
        rest.strnNo = e.strnNo;
        withCodes("print-status", e.tableNo, e.statusCodes, rest);
    }
    for (const _TroubleInfo& e : t.troubleTable) {
        line(out, "trouble", e);
    }
    for (const _StatusVPWBitInfo& r : t.warningBitTable) {
        line(out, "warning-bits", r);
    }
    for (const _StatusVPWBitInfo& r : t.printStatusBitTable) {
        line(out, "print-status-bits", r);
    }
    for (const _TroubleNumber& e : t.troubleNumberTable) {
        line(out, "trouble-number", e);
    }
    return out.str();
}

class ReferenceDump : public StatusRootTest {
protected:
    // Both dumps of a model's tables; the reference's is empty when it fails.
    std::pair<std::string, std::string> dumps(int16_t id)
    {
        // The model holder must be built first, as the table takes its width and its data from it.
        // The status holder is passed without a record set.
        const statlet::ST_Tabrix tabrix(id);
        statlet::ST_ZRKStatus zrk;
        statlet::ST_Table table;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. After a failure the dumps are still made and compared.
        EXPECT_EQ(table.stm_TableInit(&tabrix, &zrk), 0);
        const std::string block = std::string(kPageLibraries) + "/VPWTable/VPW" + std::to_string(id) + ".tbl";
        // The reference runs as a separate program on the same model file and table block, so it
        // shares no parsing code with the library.
        const auto reference = test_support::runCommand(
            {"python3", VORNA_STATUS_READER, root.path(modelFile(id)).string(), root.path(block).string()});
        EXPECT_EQ(reference.exitCode, 0) << reference.err;
        // The flag comes from the library's model holder, while the reference is given only the
        // model file, so the first line also compares how the two read it.
        return {reference.out, dump(table, tabrix.stm_IsShowReplacementParts())};
    }
};

TEST_F(ReferenceDump, TheGeneration3SampleReadsAsTheReferenceReadsIt)
{
    const auto [reference, ours] = dumps(kGeneration3Sample);
    EXPECT_EQ(ours, reference);
    // The sample carries every kind of record.
    EXPECT_NE(reference.find("warning-bits 2571"), std::string::npos);
    // Two dumps that both lack a kind of record would still be equal, so its presence has to be
    // checked separately.
    EXPECT_NE(reference.find("print-status-bits 4236"), std::string::npos);
    EXPECT_NE(reference.find("part 99 4"), std::string::npos);
}

TEST_F(ReferenceDump, TheSampleWritersOtherWidthsReadAsTheReferenceReadsThem)
{
    // The widths follow from the keys: 0x40 has neither the 20-bit nor the 40-bit warning and
    // gives flag 0, 16 bits; 0x48 adds 0x08 and gives flag 1, 24 bits; the 40-bit key alone gives
    // flag 2, 40 bits.
    struct Case {
        int16_t id;
        int attribute;
        int warning40;
    } const cases[] = {
        {9501, 0x40, 0},  // width 16, short records
        {9502, 0x48, 0},  // width 24
        {9503, 0x00, 1},  // width 40 without replacement parts
    };
    std::vector<std::string> args{"python3", VORNA_MAKE_TABLES, root.dir().string()};
    for (const Case& c : cases) {
        // The model files have to exist before the writer runs, since it is given their paths. It
        // runs once for all three.
        writeModelFile(root, c.id,
                       {{"VPPEname", Value("VPW" + std::to_string(c.id) + ".tbl")},
                        {"VPWNewTableSupport", Value(2)},
                        {"STMAttribute", Value(c.attribute)},
                        {"STMIsWarning40bit", Value(c.warning40)}});
        args.push_back(root.path(modelFile(c.id)).string());
    }
    const auto written = test_support::runCommand(args);
    // Without the blocks the comparisons below would mean nothing, so the test ends here and shows
    // the writer's errors.
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto [reference, ours] = dumps(c.id);
        EXPECT_EQ(ours, reference);
        EXPECT_NE(reference.find("warning-bits 2571"), std::string::npos);
    }
}

// The generation-1 and generation-2 samples (the latter 24 bits wide), and
// a generation-2 block of a printer with a trouble-number table.
TEST_F(ReferenceDump, OlderGenerationsReadAsTheReferenceReadsThem)
{
    // The generation counts from 0 here, as the library takes it, and from 1 in the dump. The last
    // field is the start of a line the reference's dump must have, so that equal but empty tables
    // cannot pass.
    struct Case {
        int16_t id;
        uint8_t generation;
        int16_t width;
        const char* holds;
    } const cases[] = {
        {160, 0, 16, "multi-warning-old 1 2571 2572"},
        {179, 1, 24, "warning-bits 2571 2572"},
        {43, 1, 16, "trouble-number 7"},
    };
    // Printer 43: the generation-2 sample's block with a trouble-number
    // table after it.
    {
        const std::string sample = root.path(std::string(kPageLibraries) + "/VPWTable/VPW179.tbl").string();
        // Opened as binary so that the block's bytes arrive unchanged.
        std::ifstream in(sample, std::ios::binary);
        std::string block{std::istreambuf_iterator<char>(in), {}};
        block += std::string(8, '\0');
        // The words are stored high byte first, like the rest of the block: 7 becomes 00 07 and -1
        // becomes FF FF. Turning the word into an unsigned one before the shift keeps its sign out
        // of the high byte.
        for (const int16_t word : {7, 1, 2, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}) {
            block += static_cast<char>(static_cast<uint16_t>(word) >> 8);
            block += static_cast<char>(word & 0xFF);
        }
        root.writeFile(std::string(kPageLibraries) + "/VPWTable/VPW43.tbl", block);
        // The model file names the new block, and its table support of 1 matches the generation of
        // 1 in the case above.
        writeModelFile(root, 43, {{"VPPEname", Value("VPW43.tbl")}, {"VPWNewTableSupport", Value(1)}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string block =
            root.path(std::string(kPageLibraries) + "/VPWTable/VPW" + std::to_string(c.id) + ".tbl").string();
        // The printer's id is passed as well, unlike in dumps().
        const auto reference = test_support::runCommand(
            {"python3", VORNA_STATUS_READER, root.path(modelFile(c.id)).string(), block, std::to_string(c.id)});
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        std::ifstream in(block, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // The tables are copied straight from the bytes, without a model holder, so the
        // generation, the width and the trouble-number table are stated by hand. Only printer 43's
        // block has that last table.
        auto tables = statuslib::copyStatusTablesV12(
            bytes, {.tableGeneration = c.generation, .bitCount = c.width, .troubleNumbers = c.id == 43});
        ASSERT_TRUE(tables);
        // The copy still has the block's byte order and must be swapped before it is dumped. On a
        // little-endian machine the trouble number 7 would otherwise print as 1792.
        statuslib::swapStatusTablesV12(*tables);
        EXPECT_EQ(dump(*tables, c.generation + 1), reference.out);
        EXPECT_NE(reference.out.find(c.holds), std::string::npos) << reference.out;
    }
}

}  // namespace
}  // namespace statlet_test
