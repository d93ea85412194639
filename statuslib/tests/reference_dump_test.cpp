// The tables the library loads, dumped beside a reference reader's dump of
// the same block: the generation-3 sample, and the sample writer's blocks
// for the other widths.

#include <gtest/gtest.h>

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

std::string modelFile(int16_t id)
{
    const std::string name = "Printer" + std::to_string(id);
    return std::string(kResources) + "/" + name + ".bundle/Contents/Resources/" + name + ".xml";
}

void dumpEntry(std::ostream& out, const _StatusTabbardInfo& e)
{
    out << e.statusCode << ' ' << e.pictCode << ' ' << e.soundCode << ' ' << e.prefErrCode << ' ' << e.iconCode << ' '
        << e.tonerErrCode << ' ' << e.orderErrCode << ' ' << e.temp3;
}

// The reference reader's format.
std::string dump(const statlet::ST_Table& table, bool partsShown)
{
    std::ostringstream out;
    const int n = table.bitCount();
    out << "width " << n << " parts " << partsShown << '\n';
    for (const _StatusTabbardInfo& e : table.tables().statusTable) {
        out << "status ";
        dumpEntry(out, e);
        out << '\n';
    }
    const std::pair<const char*, const std::vector<_StatusTabbardBitInfo3>*> bitTables[] = {
        {"warning-bits", &table.tables().warningBitTable},
        {"print-status-bits", &table.tables().printStatusBitTable},
    };
    for (const auto& [name, records] : bitTables) {
        for (const _StatusTabbardBitInfo3& r : *records) {
            out << name << ' ' << r.statusCode << " count " << r.count << '\n';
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

class ReferenceDump : public StatusRootTest {
protected:
    // Both dumps of a model's tables; the reference's is empty when it fails.
    std::pair<std::string, std::string> dumps(int16_t id)
    {
        const statlet::ST_Tabrix tabrix(id);
        statlet::ST_ZRKStatus zrk;
        statlet::ST_Table table;
        EXPECT_EQ(table.stm_TableInit(&tabrix, &zrk), 0);
        const std::string block = std::string(kPageLibraries) + "/VPWTable/VPW" + std::to_string(id) + ".tbl";
        const auto reference = test_support::runCommand(
            {"python3", VORNA_STATUS_READER, root.path(modelFile(id)).string(), root.path(block).string()});
        EXPECT_EQ(reference.exitCode, 0) << reference.err;
        return {reference.out, dump(table, tabrix.stm_IsShowReplacementParts())};
    }
};

TEST_F(ReferenceDump, TheGeneration3SampleReadsAsTheReferenceReadsIt)
{
    const auto [reference, ours] = dumps(kGeneration3Sample);
    EXPECT_EQ(ours, reference);
    // The sample carries every kind of record.
    EXPECT_NE(reference.find("warning-bits 2571"), std::string::npos);
    EXPECT_NE(reference.find("print-status-bits 4236"), std::string::npos);
    EXPECT_NE(reference.find("part 99 1"), std::string::npos);
}

TEST_F(ReferenceDump, TheSampleWritersOtherWidthsReadAsTheReferenceReadsThem)
{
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
        writeModelFile(root, c.id,
                       {{"VPPEname", Value("VPW" + std::to_string(c.id) + ".tbl")},
                        {"VPWNewTableSupport", Value(2)},
                        {"STMAttribute", Value(c.attribute)},
                        {"STMIsWarning40bit", Value(c.warning40)}});
        args.push_back(root.path(modelFile(c.id)).string());
    }
    const auto written = test_support::runCommand(args);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto [reference, ours] = dumps(c.id);
        EXPECT_EQ(ours, reference);
        EXPECT_NE(reference.find("warning-bits 2571"), std::string::npos);
    }
}

}  // namespace
}  // namespace statlet_test
