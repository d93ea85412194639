/*
 * Checks how a ticket property list becomes the tables the generator screens with, and which code
 * a damaged one is refused with. A ticket is built in memory, written to a temporary folder, read
 * by alloc_TintBlock and interpreted by init_TintBlock, which picks a plane and fills the tables
 * that ticketTables() shows. These tables and the generator are shared state, so the fixture frees
 * and releases them after each test. Single faults come from a table, and random mutations follow
 * at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cf/plist.h"
#include "tb_ticket.h"
#include "test_support/pattern_harness.h"
#include "test_support/temp_root.h"
#include "test_support/ticket_builder.h"
#include "tintblock/tindrel_entry_points.h"

namespace {

using platform::cf::Array;
using platform::cf::Data;
using platform::cf::Dict;
using platform::cf::Value;
using tindrel_test::makePlane;
using tindrel_test::makeTicket;
using tindrel_test::PatternRun;
using tindrel_test::PlaneParams;

class TicketTest : public testing::Test {
protected:
    void TearDown() override
    {
        free_TintBlock();
        release_TintBlock();
    }

    // Reuses one file name by default, so a later load in the same test replaces the earlier
    // ticket on disk.
    std::string write(const Value& ticket, const std::string& name = "Model_Ticket.plist")
    {
        const std::string path = root_.path("/" + name).string();
        EXPECT_EQ(platform::cf::writePlistFile(path, ticket), 0);
        return path;
    }

    // alloc and init with a small fixed-size run; the result of init.
    int load(const Value& ticket, uint8_t plane = 3, uint8_t dataLevel = 100)
    {
        // Damaged tickets pass alloc too; their faults come out in init, whose result is returned.
        EXPECT_EQ(alloc_TintBlock(write(ticket).c_str()), 0);
        _t_TBConfig config = run_.config(0, 1);
        config.plane = plane;
        config.dataLevel = dataLevel;
        const _t_TBcallbackFunctions callbacks = run_.callbacks();
        return init_TintBlock(&config, &callbacks);
    }

    test_support::TempRoot root_;
    // A member, so that its callbacks are still valid when start runs after load has returned.
    PatternRun run_{tindrel_test::shadedImage(20, 19), tindrel_test::shadedImage(16, 16)};
};

TEST_F(TicketTest, MissingPathOrFileGivesTicketError)
{
    EXPECT_EQ(alloc_TintBlock(nullptr), kTBTicketErr);
    EXPECT_EQ(alloc_TintBlock(root_.path("/none.plist").c_str()), kTBTicketErr);
}

TEST_F(TicketTest, AFileThatIsNoPropertyListLoadsAsNoTicket)
{
    // alloc fails for an absent file but not for contents that do not parse; those show up in init
    // as a missing ticket.
    root_.writeFile("/junk.plist", "no property list here");
    EXPECT_EQ(alloc_TintBlock(root_.path("/junk.plist").c_str()), 0);
    const _t_TBConfig config = run_.config(0, 1);
    const _t_TBcallbackFunctions callbacks = run_.callbacks();
    EXPECT_EQ(init_TintBlock(&config, &callbacks), kTBTicketErr);
}

TEST_F(TicketTest, TicketWithoutThePlaneOrKIsRefused)
{
    // M is asked for and only C is there: the fallback is K, not whichever plane exists.
    EXPECT_EQ(load(makeTicket({{"C", makePlane()}}), 1), kTBTicketErr);
    EXPECT_EQ(load(makeTicket({{"K", Value("not a plane")}})), kTBTicketErr);
}

TEST_F(TicketTest, KOnlyTicketServesEveryPlane)
{
    tindrel_test::Bytes first;
    for (const uint8_t plane : {0, 1, 2, 3, 200}) {
        // run_ keeps its writes between loads, and written() joins them all.
        run_.writes.clear();
        ASSERT_EQ(load(makeTicket({{"K", makePlane()}}), plane), 0) << int{plane};
        ASSERT_EQ(start_TintBlock(), 0);
        if (first.empty()) {
            first = run_.written();
        }
        EXPECT_EQ(run_.written(), first) << int{plane};
    }
}

TEST_F(TicketTest, PlaneCodesChooseCMOrK)
{
    // A different Th_max in each plane shows in the tables which one was loaded.
    const auto plane = [](int32_t thMax) {
        PlaneParams params;
        params.thMax = thMax;
        return makePlane(params);
    };
    const Value all = makeTicket({{"C", plane(64)}, {"M", plane(32)}, {"K", plane(16)}});
    const std::pair<uint8_t, int32_t> expected[] = {{0, 64}, {1, 32}, {2, 16}, {9, 16}};
    for (const auto& [code, thMax] : expected) {
        ASSERT_EQ(load(all, code), 0);
        EXPECT_EQ(tindrel::ticketTables().gTh_max, thMax) << int{code};
    }
    // Without C, code 0 goes to K even though M is present.
    EXPECT_EQ(load(makeTicket({{"M", plane(32)}, {"K", plane(16)}}), 0), 0);
    EXPECT_EQ(tindrel::ticketTables().gTh_max, 16);
}

TEST_F(TicketTest, DensityLevelScalesTheLowMatrix)
{
    // v * 64770 / ((64 - 1) * L) + 0.5, truncated, for v = 10.
    PlaneParams params;
    params.low.assign(64, 10);
    const std::pair<uint8_t, int32_t> expected[] = {
        {100, 40},  // L = Level_Normal 255
        {50, 81},   // L = 127.5
        {200, 26},  // L = Level_Max 400
        {0, 80},    // L = Level_Min 128
    };
    // For 100 the result is 647700 / 16065 + 0.5 = 40.8, cut to 40; 50 halves L and gives 647700 /
    // 8032.5 + 0.5 = 81.1, cut to 81.
    for (const auto& [dataLevel, threshold] : expected) {
        ASSERT_EQ(load(makeTicket({{"K", makePlane(params)}}), 3, dataLevel), 0);
        EXPECT_EQ(tindrel::ticketTables().gLow_dhither_matrix[0], threshold) << int{dataLevel};
    }
    // 200 takes Level_Max whatever Level_Normal is.
    params.levelNormal = 90.0;
    // Twice a Level_Normal of 90 would make L 180 and the threshold 57; 26 shows that 400 was
    // used.
    ASSERT_EQ(load(makeTicket({{"K", makePlane(params)}}), 3, 200), 0);
    EXPECT_EQ(tindrel::ticketTables().gLow_dhither_matrix[0], 26);
}

TEST_F(TicketTest, HighMatrixIsRescaledTo254)
{
    PlaneParams params;
    params.high.assign(64, 32);
    // 255 is kept as it is: rescaled like the others it would become 1012, which does not fit a
    // byte. 64 is the value that maps to 254.
    params.high[1] = 255;
    params.high[2] = 64;
    ASSERT_EQ(load(makeTicket({{"K", makePlane(params)}})), 0);
    const auto& high = tindrel::ticketTables().gHigh_dhither_matrix;
    EXPECT_EQ(high[0], 127);  // (32 * 254 + 32) / 64
    EXPECT_EQ(high[1], 255);
    EXPECT_EQ(high[2], 254);
}

// This and the next two helpers return references into the ticket, so a change damages it in
// place; the key or index must exist and hold the right type.
Dict& dictAt(Dict& d, const std::string& key)
{
    return *d.at(key).asDict();
}
Array& arrayAt(Dict& d, const std::string& key)
{
    return *d.at(key).asArray();
}
Data& dataAt(Array& a, size_t i)
{
    return *const_cast<Data*>(a[i].asData());
}

// damage is a plain function pointer, so the lambdas in the table cannot capture; name becomes the
// test's suffix and has to be unique and made of letters, digits and underscores.
struct TicketDamage {
    const char* name;
    int expected;
    void (*damage)(Dict& plane);
};

// Each entry damages one part of an otherwise accepted plane, so the code can be tied to it. Low
// rows hold 4-byte entries, so 4 * 7 leaves seven; the relative and search cuts leave 15 entries
// of 3 and 2 bytes in the same way.
const TicketDamage kDamage[] = {
    {"no_base_cell", kTBBaseCellErr, [](Dict& p) { p.erase("Base_cell"); }},
    {"no_low_matrix", kTBLowMatrixErr, [](Dict& p) { p.erase("Low_matrix"); }},
    {"no_high_matrix", kTBHighMatrixErr, [](Dict& p) { p.erase("High_matrix"); }},
    {"short_low_row", kTBLowMatrixErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "Low_matrix"), "matrix"), 3).resize(4 * 7); }},
    {"missing_low_row", kTBLowMatrixErr, [](Dict& p) { arrayAt(dictAt(p, "Low_matrix"), "matrix").pop_back(); }},
    {"one_cell_low_matrix", kTBLowMatrixErr,
     [](Dict& p) {
         dictAt(p, "Low_matrix")["x"] = Value(1);
         dictAt(p, "Low_matrix")["y"] = Value(1);
     }},
    {"zero_low_step", kTBLowMatrixErr, [](Dict& p) { dictAt(p, "Low_matrix")["min_x"] = Value(0); }},
    {"short_high_row", kTBHighMatrixErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "High_matrix"), "matrix"), 7).resize(5); }},
    {"zero_th_max", kTBHighMatrixErr, [](Dict& p) { dictAt(p, "High_matrix")["Th_max"] = Value(0); }},
    {"zero_high_step", kTBHighMatrixErr, [](Dict& p) { dictAt(p, "High_matrix")["min_y"] = Value(0); }},
    {"region_entry_zero", kTBBaseCellErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "Base_cell"), "idx_region_Array"), 2)[1] = 0; }},
    {"region_entry_above_p", kTBBaseCellErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "Base_cell"), "idx_region_Array"), 0)[3] = 17; }},
    {"short_region_row", kTBBaseCellErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "Base_cell"), "idx_region_Array"), 1).resize(3); }},
    {"short_relative_array", kTBBaseCellErr,
     [](Dict& p) { const_cast<Data*>(dictAt(p, "Base_cell")["relative_Array"].asData())->resize(3 * 15); }},
    {"short_core_array", kTBBaseCellErr,
     [](Dict& p) { const_cast<Data*>(dictAt(p, "Base_cell")["core_Array"].asData())->resize(7); }},
    {"short_search_list", kTBBaseCellErr,
     [](Dict& p) { dataAt(arrayAt(dictAt(p, "Base_cell"), "idx_search_Array"), 5).resize(2 * 15); }},
    {"missing_search_list", kTBBaseCellErr,
     [](Dict& p) { arrayAt(dictAt(p, "Base_cell"), "idx_search_Array").pop_back(); }},
    {"pixel_count_above_255", kTBBaseCellErr, [](Dict& p) { dictAt(p, "Base_cell")["pixel_num"] = Value(256); }},
    {"pixel_outside_region_table", kTBBaseCellErr, [](Dict& p) { dictAt(p, "Base_cell")["offset_x"] = Value(1); }},
    {"cell_outside_the_bands", kTBBaseCellErr,
     [](Dict& p) {
         // Two bands of 8 cover rows 0 to 15, so rows 16 and 17 of this cell fall outside.
         Data& cores = *const_cast<Data*>(dictAt(p, "Base_cell")["core_Array"].asData());
         cores[1] = 14;  // rows 14 to 17 of a band of 8: past the next band
     }},
    {"missing_level", kTBTicketErr, [](Dict& p) { p.erase("Level_Max"); }},
    {"zero_level", kTBTicketErr, [](Dict& p) { p["Level_Min"] = Value(0.0); }},
};

class TicketDamageTest : public TicketTest, public testing::WithParamInterface<TicketDamage> {};

TEST_P(TicketDamageTest, IsRejectedWithItsCode)
{
    Value ticket = makeTicket({{"K", makePlane()}});
    GetParam().damage(tindrel_test::planeOf(ticket, "K"));
    EXPECT_EQ(load(ticket), GetParam().expected);
    // A refused ticket leaves no generator behind, so start fails before it calls open.
    EXPECT_EQ(start_TintBlock(), kTBConfigErr);  // nothing generated
    EXPECT_TRUE(run_.opens.empty());
}

INSTANTIATE_TEST_SUITE_P(Tickets, TicketDamageTest, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<TicketDamage>& info) { return info.param.name; });

// Random damage to a ticket's numbers and data; whatever init says, a run
// must stay in bounds.
TEST_F(TicketTest, MutatedTicketsStayInBounds)
{
    // A fixed seed makes a failing mutation repeat on every run.
    std::mt19937 rng(23);
    const char* parts[] = {"Base_cell", "Low_matrix", "High_matrix"};
    for (int i = 0; i < 300; ++i) {
        Value ticket = makeTicket({{"K", makePlane()}});
        Dict& plane = tindrel_test::planeOf(ticket, "K");
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
            Dict& part = dictAt(plane, parts[rng() % 3]);
            auto it = part.begin();
            std::advance(it, static_cast<long>(rng() % part.size()));
            Value& v = it->second;
            if (v.asInteger()) {
                // The cast to a signed type comes before the subtraction, so the range is -8 to 31
                // and includes negative values and zero.
                v = Value(static_cast<int64_t>(static_cast<int32_t>(rng() % 40) - 8));
            } else if (const Data* d = v.asData(); d != nullptr && !d->empty()) {
                auto& bytes = *const_cast<Data*>(d);
                // The byte is changed before the cut, because the cut can leave nothing and the
                // index is taken modulo the size.
                bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
                if (rng() % 4 == 0) {
                    bytes.resize(rng() % bytes.size());
                }
            } else if (Array* a = v.asArray(); a != nullptr && !a->empty()) {
                Data* d2 = const_cast<Data*>((*a)[rng() % a->size()].asData());
                if (d2 != nullptr && !d2->empty()) {
                    (*d2)[rng() % d2->size()] = static_cast<uint8_t>(rng());
                }
            }
        }
        run_.writes.clear();
        const int rc = load(ticket, 3, static_cast<uint8_t>(rng()));
        // Either answer from init is accepted, but a ticket it takes must generate without error.
        if (rc == 0) {
            EXPECT_EQ(start_TintBlock(), 0);
        }
        free_TintBlock();
    }
}

}  // namespace
