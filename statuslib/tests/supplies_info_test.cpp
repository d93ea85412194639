// The supplies entries of a status record: which supplies, their levels
// (the waste toner's by status), names and model texts, the entry check
// and the caller's array bound.

#include "supplies_info.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "localizable_strings.h"
#include "platform/core/errors.h"
#include "statlet_results.h"
#include "status_models.h"

namespace statlet_test {
namespace {

using statlet::DisplayParts;

// Checks the supplies list at three levels: single entries through StoreInfoFromZRK and
// CheckSuppliesInfo, the whole list through GetSuppliesInfo, and the exported getSupplyLevel with
// the caller's array. Tests start from a record whose supply fields are all -1, meaning not
// present, and set the few they need. The record's version decides which fields are read, and the
// model's switches decide which supplies can appear. Most results are compared as one-line texts,
// so that an entry's order, level, name and shown flag are checked together.
_ZRKStatus noSupplies(int16_t version = 112)
{
    _ZRKStatus r{};
    r.version = version;
    r.printerID = kGeneration3Sample;
    r.statusCode = 1000;
    for (int16_t* field : {&r.restOfToner, &r.lifeOfExposureUnit, &r.restOfYToner, &r.restOfMToner, &r.restOfCToner,
                           &r.amountOfWasteToner, &r.restOfOilRoll, &r.lifeOfExposureCUnit, &r.lifeOfExposureMUnit,
                           &r.lifeOfExposureYUnit, &r.transcriptionUnit, &r.restOfMaintenance}) {
        *field = -1;
    }
    return r;
}

// Every supply a record can show.
_ZRKStatus allSupplies()
{
    // The fields get 10, 11, 12 and so on up to 21 in the order of the list, so a level tells
    // which field an entry was read from: 19 is the yellow exposure unit, 21 the maintenance
    // field.
    _ZRKStatus r = noSupplies(145);
    int16_t level = 10;
    for (int16_t* field : {&r.restOfToner, &r.lifeOfExposureUnit, &r.restOfYToner, &r.restOfMToner, &r.restOfCToner,
                           &r.amountOfWasteToner, &r.restOfOilRoll, &r.lifeOfExposureCUnit, &r.lifeOfExposureMUnit,
                           &r.lifeOfExposureYUnit, &r.transcriptionUnit, &r.restOfMaintenance}) {
        *field = level++;
    }
    return r;
}

struct Flags {
    bool colour = false;
    bool waste = false;
    bool oil = false;
    bool multiOPC = false;
};

// The four switches are what the tests vary; fields not set here stay zero.
_TabrixEnvironment environment(Flags flags)
{
    _TabrixEnvironment env{};
    env.mPrinterID = kGeneration3Sample;
    env.mVPWVersion = 4;
    env.mColorPrinter = flags.colour;
    env.mWasteTonerSupport = flags.waste;
    env.mOilRollSupport = flags.oil;
    env.mMultiPhotoconductorSupport = flags.multiOPC;
    return env;
}

DisplayParts displayParts()
{
    DisplayParts parts{};
    statlet::setTurnOfDisplayParts(parts);
    return parts;
}

// An entry as one line: colour, class, level, capacity, type, shown, name.
std::string line(const VPST_SuppliesInfo& e)
{
    // The description comes last, so a hidden entry without a name ends in its flag and a blank,
    // as in "0 3 16 100 11 0 ".
    return std::to_string(e.mColor) + " " + std::to_string(e.mClass) + " " + std::to_string(e.mSuppliesLevel) + " " +
           std::to_string(e.mMaxCapacity) + " " + std::to_string(e.mSuppliesType) + " " + std::to_string(e.mIsDisp) +
           " " + e.mDescription;
}

class Supplies : public StatusRootTest {
protected:
    // The names are looked up in the preferred language, so it has to be set before a test asks
    // for an entry.
    void SetUp() override { languages.set({"en"}); }

    struct Filled {
        int32_t result = 0;
        int32_t count = 0;
        std::vector<std::string> lines;
    };

    // GetSuppliesInfo with the sample's strings into 13 slots.
    Filled fill(const _ZRKStatus& r, Flags flags)
    {
        const _TabrixEnvironment env = environment(flags);
        std::vector<VPST_SuppliesInfo> entries(kVPSTMaxSupplies);
        VPST_InfoArray info{kVPSTMaxSupplies, entries.data()};
        Filled out;
        out.result = statlet::GetSuppliesInfo("queue", kGeneration3Sample, 0, &env, &r, &info, displayParts());
        out.count = info.mCount;
        // The count can be larger than the array, since a refused call still reports how many
        // slots it needed. The loop therefore stops at the slots that exist.
        for (int32_t k = 0; k < std::min(info.mCount, kVPSTMaxSupplies); ++k) {
            out.lines.push_back(line(entries[static_cast<size_t>(k)]));
        }
        return out;
    }
};

TEST_F(Supplies, AMonochromeModelShowsItsTonerAndPhotoconductor)
{
    _ZRKStatus r = noSupplies();
    r.restOfToner = 45;
    r.lifeOfExposureUnit = 80;
    // Without the colour switch the photoconductor is a single unit of colour 0 with the general
    // name, while the toner is still colour 4, black.
    const Filled filled = fill(r, {});
    EXPECT_EQ(filled.result, 0);
    EXPECT_EQ(filled.count, 2);
    EXPECT_EQ(filled.lines, (std::vector<std::string>{"4 3 45 100 3 1 Black Toner Cartridge TN-C61K",
                                                      "0 3 80 100 9 1 Photoconductor Unit DR-C61K"}));
}

TEST_F(Supplies, AllSuppliesOfAColourModelInTheirOrder)
{
    // The fuser entry shows 16, the same field as the oil roll, and the transfer unit shows 20
    // from transcriptionUnit. The waste toner shows 0 and not its field's 15, because status 1000
    // says nothing about a full box.
    const Filled filled = fill(allSupplies(), {.colour = true, .waste = true, .oil = true, .multiOPC = true});
    EXPECT_EQ(filled.result, 0);
    ASSERT_EQ(filled.count, 13);
    // The sample names no oil roll part: its entry is hidden.
    EXPECT_EQ(filled.lines, (std::vector<std::string>{
                                "1 3 12 100 3 1 Yellow Toner Cartridge TN-C61Y",
                                "2 3 13 100 3 1 Magenta Toner Cartridge TN-C61M",
                                "3 3 14 100 3 1 Cyan Toner Cartridge TN-C61C",
                                "4 3 10 100 3 1 Black Toner Cartridge TN-C61K",
                                "1 3 19 100 9 1 Yellow Photoconductor Unit DR-C61Y",
                                "2 3 18 100 9 1 Magenta Photoconductor Unit DR-C61M",
                                "3 3 17 100 9 1 Cyan Photoconductor Unit DR-C61C",
                                "4 3 11 100 9 1 Black Photoconductor Unit DR-C61K",
                                "0 4 0 100 4 1 Waste Toner Box WT-C61",
                                "0 3 16 100 11 0 ",
                                "0 3 21 100 1 1 Maintenance Unit MU-C61",
                                "0 3 16 100 1 1 Fuser Unit FU-C61",
                                "0 3 20 100 1 1 Transfer Unit TR-C61",
                            }));
}

TEST_F(Supplies, LevelsAreTheFieldsLowByteAndMonoModeShowsBlackToners)
{
    _ZRKStatus r = noSupplies();
    r.restOfYToner = 0x0150;  // 80 in the low byte
    r.restOfToner = 0x00C8;   // 200: -56 as a signed byte
    // Mode 3 turns the yellow entry into a black one, colour and name alike, but leaves its place
    // and its level of 80. The result is two black toners, told apart by their levels.
    r.optionPrintMode = 3;
    const Filled filled = fill(r, {.colour = true});
    EXPECT_EQ(filled.lines, (std::vector<std::string>{"4 3 80 100 3 1 Black Toner Cartridge TN-C61K",
                                                      "4 3 -56 100 3 1 Black Toner Cartridge TN-C61K"}));
    // The same record in another mode gets its yellow entry back, so the change above comes from
    // the mode alone.
    r.optionPrintMode = 2;
    EXPECT_EQ(fill(r, {.colour = true}).lines.front(), "1 3 80 100 3 1 Yellow Toner Cartridge TN-C61Y");
}

TEST_F(Supplies, TheWasteTonerLevelComesFromTheStatus)
{
    // Some statuses settle the level by themselves: 4023, 4029 and 4233 give 100, and 2011 gives
    // 80. The others need the bits below, and which field holds those bits depends on the record's
    // version.
    struct Case {
        const char* name;
        int16_t status;
        int16_t version;
        uint16_t warnings;
        // Version 145 looks here and ignores the 16-bit warnings: all ones there with bits 12 and
        // 36 here still give 0. Version 144 does the reverse, so all ones here do not help it.
        // With both bit 7 and bit 35 set, the end level of 100 wins over the near level of 80.
        uint64_t warnings3;
        // At version 145 all bits of 0x6010 must be set, so 0x6000 gives 0. At version 146 the
        // value 0x6092 contains that mask and still gives 0, which shows that the later version
        // has a rule of its own.
        uint16_t printStatus;
        // Version 146 also needs bit 8 here: 0x100 with the status byte 0x82 gives 100, while
        // 0xFFFFFEFF, all bits but that one, gives 0.
        uint32_t printStatusBit;
        int level;
    } const cases[] = {
        {"full by status", 4023, 144, 0, 0, 0, 0, 100},
        {"full by status 4029", 4029, 146, 0, 0, 0, 0, 100},
        {"full by status 4233", 4233, 144, 0, 0, 0, 0, 100},
        {"near by status", 2011, 144, 0, 0, 0, 0, 80},
        {"near by warning bit 1", 2571, 144, 0x0002, 0, 0, 0, 80},
        {"warning without bit 1", 2571, 144, 0x0001, ~uint64_t{0}, 0, 0, 0},
        {"end by bit 7", 2571, 145, 0xFFFF, 1u << 7, 0, 0, 100},
        {"near by bit 35", 2571, 145, 0xFFFF, uint64_t{1} << 35, 0, 0, 80},
        {"end before near", 2571, 145, 0, uint64_t{1} << 35 | 1u << 7, 0, 0, 100},
        {"bits 12 and 36 alone", 2571, 145, 0xFFFF, uint64_t{1} << 36 | 1u << 12, 0, 0, 0},
        {"print status mask", 4236, 145, 0, 0, 0x6010, 0, 100},
        {"print status mask in part", 4237, 145, 0, 0, 0x6000, ~0u, 0},
        {"print status byte and bit", 4238, 146, 0, 0, 0x0082, 0x100, 100},
        {"print status byte alone", 4235, 146, 0, 0, 0x6092, 0xFFFFFEFF, 0},
        {"another status", 1000, 144, 0xFFFF, ~uint64_t{0}, 0xFFFF, ~0u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus r = noSupplies(c.version);
        r.statusCode = c.status;
        r.amountOfWasteToner = 55;  // never reported
        // The cast keeps the bit pattern: 0xFFFF is stored as -1 with all sixteen bits set.
        r.consumptionWarningStatus = static_cast<int16_t>(c.warnings);
        // The 64 bits are split over two words. Bit 35 leaves the low word 0 and becomes bit 3 of
        // the high word, the value 8.
        r.consumptionWarningStatus3.lo = static_cast<uint32_t>(c.warnings3);
        r.consumptionWarningStatus3.hi = static_cast<uint32_t>(c.warnings3 >> 32);
        r.printStatus = static_cast<int16_t>(c.printStatus);
        r.printStatusBit = c.printStatusBit;
        const Filled filled = fill(r, {.waste = true});
        ASSERT_EQ(filled.result, 0);
        ASSERT_EQ(filled.count, 1);
        EXPECT_EQ(filled.lines.front(), "0 4 " + std::to_string(c.level) + " 100 4 1 Waste Toner Box WT-C61");
    }
}

// Two fields change their meaning with the version. At 113 the transfer unit's level is in
// amountOfWasteToner (30), at 145 in transcriptionUnit (60), and at 144 neither is shown. The
// fuser reads restOfOilRoll (70) from 113 on. The waste and oil switches are off here, so these
// fields bring no entries of their own.
TEST_F(Supplies, FuserAndTransferByRecordVersion)
{
    struct Case {
        int16_t version;
        std::vector<std::string> lines;
    } const cases[] = {
        {112, {}},
        {113, {"0 3 70 100 1 1 Fuser Unit FU-C61", "0 3 30 100 1 1 Transfer Unit TR-C61"}},
        {144, {"0 3 70 100 1 1 Fuser Unit FU-C61"}},
        {145, {"0 3 70 100 1 1 Fuser Unit FU-C61", "0 3 60 100 1 1 Transfer Unit TR-C61"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        _ZRKStatus r = noSupplies(c.version);
        r.amountOfWasteToner = 30;
        r.restOfOilRoll = 70;
        r.transcriptionUnit = 60;
        const Filled filled = fill(r, {});
        EXPECT_EQ(filled.result, 0);
        EXPECT_EQ(filled.lines, c.lines);
    }
}

// The full colour list is four toners, four photoconductors, waste toner, oil roll, maintenance,
// fuser and transfer: 13. Without colour the toners and photoconductors shrink to one each, which
// leaves 7. The version 113 record gives toner, fuser and transfer, 3, and its two switches add
// waste toner and oil roll for 5.
TEST_F(Supplies, TheCountFollowsTheSameConditions)
{
    const _ZRKStatus all = allSupplies();
    _ZRKStatus mono = noSupplies(113);
    mono.restOfToner = 1;
    mono.amountOfWasteToner = 1;
    mono.restOfOilRoll = 1;
    struct Case {
        const _ZRKStatus* record;
        bool waste, oil, colour;
        int32_t count;
    } const cases[] = {
        {&all, true, true, true, 13}, {&all, false, true, true, 12},   {&all, true, false, true, 12},
        {&all, true, true, false, 7}, {&mono, false, false, false, 3}, {&mono, true, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(statlet::GetSuppliesCountFromZRK(c.record, c.waste, c.oil, c.colour), c.count);
    }
    EXPECT_EQ(statlet::GetSuppliesCountFromZRK(nullptr, true, true, true), 0);
}

// The type and colour choose the name and the model key supplies the part's text after it. A toner
// type with a colour outside 1 to 4 falls back to the general "Toner cartridge" without a part
// text.
TEST_F(Supplies, NamesByTypeColourAndModelKey)
{
    std::optional<std::string> strings;
    const _TabrixEnvironment env = environment({});
    ASSERT_GT(statlet::GetLocalizableStringsFromBundle(kGeneration3Sample, strings, &env), 0);
    struct Case {
        uint32_t type;
        uint32_t colour;
        const char* modelKey;
        bool withStrings;
        const char* want;  // shown, description
    } const cases[] = {
        {3, 1, "VPST_SUPPLIES_MODELID_YTONER", true, "1 Yellow Toner Cartridge TN-C61Y"},
        {3, 0, "VPST_SUPPLIES_MODELID_KTONER", true, "1 Toner cartridge"},
        {10, 3, "VPST_SUPPLIES_MODELID_CTONER", true, "1 Cyan Toner Cartridge TN-C61C"},
        {21, 4, "VPST_SUPPLIES_MODELID_KTONER", true, "1 Black Toner Cartridge TN-C61K"},
        {21, 5, "VPST_SUPPLIES_MODELID_KTONER", true, "1 Toner cartridge"},
        {9, 0, "VPST_SUPPLIES_MODELID_KOPC", true, "1 Photoconductor Unit DR-C61K"},
        {9, 2, "VPST_SUPPLIES_MODELID_MOPC", true, "1 Magenta Photoconductor Unit DR-C61M"},
        {1, 0, "VPST_SUPPLIES_MODELID_FUSER", true, "1 Fuser Unit FU-C61"},
        {1, 0, "VPST_SUPPLIES_MODELID_TRANSFER", true, "1 Transfer Unit TR-C61"},
        {1, 0, "VPST_SUPPLIES_MODELID_MAINTENANCE", true, "1 Maintenance Unit MU-C61"},
        // Named by its leading characters; the model has no such part.
        {1, 0, "Fuser Unit 2", true, "0 untouched"},
        {11, 0, "VPST_SUPPLIES_MODELID_OILROLL", true, "0 untouched"},
        {4, 0, "VPST_SUPPLIES_MODELID_WASTETONER", false, "1 Waste toner collector"},
        {2, 0, "VPST_SUPPLIES_MODELID_KTONER", true, "0 "},  // a type without a rule
    };
    const auto& rules = statuslib::suppliesRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.modelKey);
        VPST_SuppliesInfo entry{};
        // The preset text separates two kinds of hidden entry: one whose description is left as it
        // was, because the model has no such part, and one whose description is emptied, because
        // its type has no rule.
        std::strcpy(entry.mDescription, "untouched");
        const _ZRKStatus r = noSupplies();
        // The result is 0 for hidden entries as well: a missing part text is no error. Without
        // strings the entry is still shown, under a built-in name.
        EXPECT_EQ(statlet::StoreInfoFromZRK(c.colour, 3, 50, 100, c.type, c.modelKey,
                                            c.withStrings ? &*strings : nullptr, rules, &r, &entry),
                  0);
        EXPECT_EQ(std::to_string(entry.mIsDisp) + " " + entry.mDescription, c.want);
        EXPECT_EQ(entry.mClass, 3u);
    }
}

// The name is 400 bytes long and 254 of them remain, which is 127 whole characters. One byte more
// would leave half a character at the end.
TEST_F(Supplies, ADescriptionIsCutOnACharacterBoundary)
{
    std::string name;
    for (int k = 0; k < 200; ++k) {
        name += "\xC3\xA9";  // two bytes each
    }
    const std::string strings = "\"VPST_SUPPLIES_NAME_WASTETONER\" = \"" + name + "\";\"M\" = \"x\";";
    VPST_SuppliesInfo entry{};
    // With the field full of X, the comparison also proves that a terminating zero follows
    // directly after the cut.
    std::memset(entry.mDescription, 'X', sizeof entry.mDescription);
    const _ZRKStatus r = noSupplies();
    ASSERT_EQ(statlet::StoreInfoFromZRK(0, 4, 0, 100, 4, "M", &strings, statuslib::suppliesRules(), &r, &entry), 0);
    EXPECT_EQ(std::string(entry.mDescription), name.substr(0, 254));
}

// The level of type 4 is worked out from the record's status, so a null record makes the call
// fail. The toner takes the level passed in, 9, and does without a record.
TEST_F(Supplies, ALevelByStatusNeedsARecord)
{
    VPST_SuppliesInfo entry{};
    EXPECT_EQ(statlet::StoreInfoFromZRK(0, 4, 0, 100, 4, "M", nullptr, statuslib::suppliesRules(), nullptr, &entry),
              statlet::kSuppliesFailed);
    EXPECT_EQ(statlet::StoreInfoFromZRK(4, 3, 9, 100, 3, "M", nullptr, statuslib::suppliesRules(), nullptr, &entry), 0);
    EXPECT_EQ(entry.mSuppliesLevel, 9);
}

// The shown cases test both sides of the limits: colour 4 passes and 5 fails, types 1 and 34 pass
// while 0 and 35 fail, and classes 2 and 5 fail where 1, 3 and 4 pass. A hidden entry passes even
// with 9, 9 and 99.
TEST(SuppliesCheck, AnEntryIsCheckedOnlyWhenShown)
{
    struct Case {
        uint32_t colour, suppliesClass, type, shown;
        int32_t result;
    } const cases[] = {
        {4, 3, 3, 1, 0},  {0, 1, 1, 1, 0},  {0, 4, 34, 1, 0},  {5, 3, 3, 1, -1}, {4, 2, 3, 1, -1},
        {4, 5, 3, 1, -1}, {4, 3, 0, 1, -1}, {4, 3, 35, 1, -1}, {9, 9, 99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + " " + std::to_string(c.suppliesClass) + " " + std::to_string(c.type));
        VPST_SuppliesInfo entry{};
        entry.mColor = c.colour;
        entry.mClass = c.suppliesClass;
        entry.mSuppliesType = c.type;
        entry.mIsDisp = c.shown;
        EXPECT_EQ(statlet::CheckSuppliesInfo(&entry), c.result);
    }
    EXPECT_EQ(statlet::CheckSuppliesInfo(nullptr), statlet::kSuppliesBadEntry);
}

TEST(SuppliesRules, TheDisplayListIsACopyOfTheShownTypes)
{
    DisplayParts parts;
    // A value that is not in the expected list, so that a slot left unwritten shows up in the
    // comparison.
    parts.fill(-7);
    statlet::setTurnOfDisplayParts(parts);
    const DisplayParts want = {3, 21, 9, 4, 20, 15, 11, 1};
    EXPECT_EQ(parts, want);
}

// getSupplyLevel on a model that shows all 13 supplies.
class SuppliesBound : public Supplies {
protected:
    static constexpr int16_t kModel = 9520;

    void SetUp() override
    {
        // The base sets the language and has to run as well, since this override replaces it.
        Supplies::SetUp();
        using platform::cf::Value;
        writeModelFile(root, kModel,
                       {{"ColorPrinter", Value(1)},
                        {"WasteTonerSupport", Value(1)},
                        {"OilRollSupport", Value(1)},
                        {"MultiPhotoconductorSupport", Value(1)}});
        // All 13 supplies get a part text, the oil roll included, because an entry without one
        // would be hidden. The keys follow one pattern, so OILROLL becomes "P-OILROLL".
        std::string strings;
        for (const char* part : {"YTONER", "MTONER", "CTONER", "KTONER", "YOPC", "MOPC", "COPC", "KOPC", "WASTETONER",
                                 "OILROLL", "MAINTENANCE", "FUSER", "TRANSFER"}) {
            strings += "\"VPST_SUPPLIES_MODELID_" + std::string(part) + "\" = \"P-" + part + "\";\n";
        }
        root.writeFile(modelStringsFile(kModel, "English"), utf16(strings));
        // The record starts with the sample's ID and has to name this model instead, to agree with
        // the ID passed to the export.
        record.printerID = kModel;
    }

    _ZRKStatus record = allSupplies();
};

TEST_F(SuppliesBound, ThirteenSuppliesIntoTwelveSlotsAreRefused)
{
    // Thirteen entries, the caller announces twelve: the thirteenth is a
    // guard nothing may touch.
    std::vector<VPST_SuppliesInfo> entries(13);
    // The flags start as shown, so the zeros checked later must have been written by the call.
    for (VPST_SuppliesInfo& e : entries) {
        e.mIsDisp = 1;
    }
    std::memset(&entries[12], 0x5A, sizeof entries[12]);
    // Copied before the poisoning, since reading the slot afterwards would itself be reported.
    const VPST_SuppliesInfo guard = entries[12];
    // Under AddressSanitizer even a read of the slot stops the test. In a build without it the
    // macro does nothing, and the byte comparison at the end still finds a write.
    ASAN_POISON_MEMORY_REGION(&entries[12], sizeof entries[12]);
    VPST_InfoArray info{12, entries.data()};
    const int32_t result = getSupplyLevel(kModel, "queue", 0, &record, &info);
    // Lifted before memcmp reads the slot and before the vector goes away.
    ASAN_UNPOISON_MEMORY_REGION(&entries[12], sizeof entries[12]);
    EXPECT_EQ(result, platform::core::kParamErr);
    // A refused call reports the number it needed, not the 12 it was given, so a caller can come
    // back with a larger array.
    EXPECT_EQ(info.mCount, 13);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(entries[static_cast<size_t>(k)].mIsDisp, 0u) << k;
    }
    EXPECT_EQ(std::memcmp(&entries[12], &guard, sizeof guard), 0);
}

// The limit is inclusive: an array of exactly the needed size is filled. The types also fix the
// order, four toners, four photoconductors, waste toner, oil roll, and then the three units of
// type 1.
TEST_F(SuppliesBound, ThirteenSuppliesIntoThirteenSlots)
{
    std::vector<VPST_SuppliesInfo> entries(13);
    VPST_InfoArray info{13, entries.data()};
    ASSERT_EQ(getSupplyLevel(kModel, "queue", 0, &record, &info), 0);
    ASSERT_EQ(info.mCount, 13);
    std::string types;
    for (const VPST_SuppliesInfo& e : entries) {
        EXPECT_EQ(e.mIsDisp, 1u) << e.mDescription;
        types += std::to_string(e.mSuppliesType) + " ";
    }
    EXPECT_EQ(types, "3 3 3 3 9 9 9 9 4 11 1 1 1 ");
    EXPECT_STREQ(entries[9].mDescription, "Oil Roll P-OILROLL");
}

TEST_F(SuppliesBound, WithoutStringsEveryAnnouncedEntryIsHidden)
{
    // A session naming no language reads English, so the strings go missing
    // only with the model's file.
    languages.set({});
    std::vector<VPST_SuppliesInfo> read(13);
    VPST_InfoArray readInfo{13, read.data()};
    // This first call shows that the strings are found with no language named, so the failure
    // further down can only come from the removed file.
    ASSERT_EQ(getSupplyLevel(kModel, "queue", 0, &record, &readInfo), 0);
    EXPECT_STREQ(read[9].mDescription, "Oil Roll P-OILROLL");
    std::filesystem::remove(root.path(modelStringsFile(kModel, "English")));

    std::vector<VPST_SuppliesInfo> entries(13);
    for (VPST_SuppliesInfo& e : entries) {
        e.mIsDisp = 1;
    }
    VPST_InfoArray info{13, entries.data()};
    // The count is set before the strings are missed, so it stays 13 although the call fails, and
    // all 13 announced entries are hidden.
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, &record, &info), statlet::kSuppliesFailed);
    EXPECT_EQ(info.mCount, 13);
    for (const VPST_SuppliesInfo& e : entries) {
        EXPECT_EQ(e.mIsDisp, 0u);
    }
}

TEST_F(SuppliesBound, NoArrayOrNoRecordIsARefusal)
{
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, &record, nullptr), platform::core::kParamErr);
    // A missing record is refused too, but the array is usable then, so its entry is hidden before
    // the call returns.
    VPST_SuppliesInfo shown{};
    shown.mIsDisp = 1;
    VPST_InfoArray withoutRecord{1, &shown};
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, nullptr, &withoutRecord), platform::core::kParamErr);
    EXPECT_EQ(shown.mIsDisp, 0u);
    // A null entry pointer is refused even though the announced size would be enough, and the
    // count is still reported.
    VPST_InfoArray info{13, nullptr};
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, &record, &info), platform::core::kParamErr);
    EXPECT_EQ(info.mCount, 13);
    // The waste toner collector of a model that has one always counts.
    VPST_InfoArray none{0, nullptr};
    _ZRKStatus empty = noSupplies();
    empty.printerID = kModel;
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, &empty, &none), platform::core::kParamErr);
    EXPECT_EQ(none.mCount, 1);
    VPST_SuppliesInfo one{};
    // One slot for the one supply counted above: the same record that was refused with no room now
    // succeeds.
    VPST_InfoArray room{1, &one};
    EXPECT_EQ(getSupplyLevel(kModel, "queue", 0, &empty, &room), 0);
    EXPECT_STREQ(one.mDescription, "Waste Toner Box P-WASTETONER");
}

}  // namespace
}  // namespace statlet_test
