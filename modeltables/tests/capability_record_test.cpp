// PPGetDependEnvironment: fields from the model file, defaults and the
// number conversions of the model files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "model_files.h"
#include "platform/core/root.h"

namespace modeltables_test {
namespace {

// Gives each test its own root folder and a helper that turns a set of keys into a filled record.
// The tests that need a preset record or a refused fill call PPGetDependEnvironment themselves.
class CapabilityRecordTest : public ::testing::Test {
protected:
    // Fills a record from a model file holding these keys.
    std::unique_ptr<_TabrixEnvironment> fill(Dict keys)
    {
        // The same identifier is written again on each call, so a test may call fill repeatedly:
        // the record is expected to reflect the newest file, not an earlier one.
        writeModel(root, 9100, std::move(keys));
        auto env = blankRecord();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void and this one returns the record.
        EXPECT_EQ(PPGetDependEnvironment(9100, env.get()), 0);
        return env;
    }

    test_support::TempRoot root;
};

// This test writes no model file itself, so it relies on one for 179 being present under the root.
// The expected values below have to follow that file.
TEST_F(CapabilityRecordTest, ReferenceModelGivesFileValuesAndDefaults)
{
    auto env = blankRecord();
    ASSERT_EQ(PPGetDependEnvironment(179, env.get()), 0);
    const _TabrixEnvironment& e = *env;
    EXPECT_EQ(e.mPrinterID, 179);
    EXPECT_EQ(e.mMajorVersion, 1);
    EXPECT_EQ(e.mMinorVersion, 2);
    EXPECT_EQ(text(e.mPrinterName), "ZE C7900");
    EXPECT_EQ(e.mColorPrinter, 1);
    EXPECT_EQ(e.mSuperFineSupport, 1);
    EXPECT_EQ(e.mUseA3Size, 1);
    EXPECT_EQ(e.mKLXPAGES03Support, 1);
    EXPECT_EQ(e.mPrinterPageSupportLevel, 3);
    EXPECT_EQ(e.mTrustMarkSupportMode, 0x319);
    // This and the status version below differ from the defaults 0x10000 and 1, so they show that
    // the file's values win over the defaults.
    EXPECT_EQ(e.mDriverVersion, 0x30100);
    EXPECT_EQ(e.mTotalStatusVersion, 2);
    EXPECT_EQ(e.mSTMSignature, 0x457A6177u);
    EXPECT_EQ(e.mDefaultPaperSize, 8);
    // Fifteen sizes occupy indices 1 to 15, so the last one is read at index 15, and index 0 stays
    // 0.
    EXPECT_EQ(e.mPaperSizeCount, 15);
    EXPECT_EQ(e.mPaperSizeList[0], 0);
    EXPECT_EQ(e.mPaperSizeList[1], 6);
    EXPECT_EQ(e.mPaperSizeList[15], 17);
    EXPECT_EQ(e.mPaperSourceCount, 6);
    EXPECT_EQ(e.mResolutionCount, 3);
    // The command table's name carries an added "i" before its extension, while the gamma and
    // status table names are kept as the file gives them.
    EXPECT_EQ(text(e.mCMDTableName), "CMD179i.tbl");
    EXPECT_EQ(text(e.mGammaTableName), "Gamma179.tbl");
    EXPECT_EQ(text(e.mVPWTableName), "VPW179.tbl");
    EXPECT_EQ(e.mPaperRecord.ihDPI, 600);
    EXPECT_EQ(e.mPaperRecord.paperSizeCount, 15);
    // The paper areas are counted from 0, unlike the number lists, so index 2 is the third area.
    EXPECT_EQ(text(e.mPaperRecord.paperArea[2].paperName), "A4");
    EXPECT_EQ(e.mPaperRecord.paperArea[2].paperCode, 8);
    EXPECT_EQ(e.mPaperRecord.paperArea[2].rPaper.bottom, 7015);
    EXPECT_EQ(e.mPaperRecord.paperArea[2].rPage.left, 100);
    EXPECT_EQ(e.mPopupWarningCount, 4);
    // The warnings are also counted from 0: with a count of 4, index 3 is the last one.
    EXPECT_EQ(e.mPopupWarningList[3].StatusCode, 3050);
    EXPECT_EQ(e.mPopupWarningList[3].IncludingRestrict, 1);
    EXPECT_EQ(e.mCustomPaperRecord.MaximumHeight, 3556);
    // The record holds system paths, so the expected folder has to go through platform::core::path
    // as well. The profile path is that folder, the printer name and "_Standard.icc", joined
    // without a further slash because the folder already ends in one.
    const std::string folder = platform::core::path(modelFolder(179));
    EXPECT_EQ(text(e.mResourceURL), folder);
    EXPECT_EQ(text(e.mColorDeviceProfileURL), folder + "ZE C7900_Standard.icc");
    // What the file does not give stays 0.
    EXPECT_EQ(e.mHostbasedPrinter, 0);
    EXPECT_EQ(e.mClassicHostbase, 0);
    EXPECT_EQ(e.mDriverPageSupportLevel, 0);
    EXPECT_EQ(e.mNotFaceUpPaperSizeCount, 0);
    EXPECT_EQ(e.mUInt8Reserve1, 0);
    // Filling the record stores table names only. The pointers and sizes stay zero until
    // PPGetDependTables loads the tables, even though this model names a command table.
    EXPECT_EQ(e.mStatusAddress, nullptr);
    EXPECT_EQ(e.mCMDTable, nullptr);
    EXPECT_EQ(e.mCMDTableSize, 0);
}

// Compares the whole record, so a field that is neither cleared nor given its default fails the
// test even if no other test names it.
TEST_F(CapabilityRecordTest, OnlyMajorVersionGivesZeroRecordWithDefaults)
{
    // The record starts full of 0xA5 bytes, which would show through wherever the fill did not
    // write. Only the major version is preset, since the call refuses a record that does not hold
    // 1 there.
    auto env = patternRecord<_TabrixEnvironment>(0xA5);
    env->mMajorVersion = 1;
    writeModel(root, 9101, {});
    ASSERT_EQ(PPGetDependEnvironment(9101, env.get()), 0);

    auto expected = std::make_unique<_TabrixEnvironment>();
    // Clears the padding between fields too, which a comparison of raw bytes would otherwise trip
    // over.
    std::memset(expected.get(), 0, sizeof *expected);
    expected->mPrinterID = 9101;
    expected->mMajorVersion = 1;
    // These two are the numeric fields that get a value other than zero when their keys are
    // absent.
    expected->mTotalStatusVersion = 1;
    expected->mDriverVersion = 0x10000;
    const std::string folder = platform::core::path(modelFolder(9101));
    // Length-prefixed layout: the characters start at byte 1 and byte 0 holds their count.
    std::memcpy(expected->mResourceURL + 1, folder.data(), folder.size());
    expected->mResourceURL[0] = static_cast<uint8_t>(folder.size());
    // Without a PrinterName the name part is empty, so the file name is just "_Standard.icc"
    // directly after the folder.
    const std::string profile = folder + "_Standard.icc";
    std::memcpy(expected->mColorDeviceProfileURL + 1, profile.data(), profile.size());
    expected->mColorDeviceProfileURL[0] = static_cast<uint8_t>(profile.size());
    EXPECT_TRUE(sameBytes(*env, *expected));
}

// The major version must be exactly 1 in two places, the model file and the caller's record. If
// either differs, the call answers -50 and must not have touched a single byte of the record.
TEST_F(CapabilityRecordTest, MajorVersionNotAcceptedLeavesRecordAlone)
{
    // The major value goes into the model file, preset into the record before the call.
    struct Case {
        const char* what;
        Value major;
        int32_t preset;
    };
    // The first four cases fail on the file's side: 2 is another version, 1.5 does not convert
    // without loss, and a string or boolean is not a number. The last two fail on the record's
    // side; "both 2" shows that mere agreement between file and record is not enough.
    const Case cases[] = {
        {"two", Value(2), 1},        {"string", Value("1"), 1},     {"real with fraction", Value(1.5), 1},
        {"boolean", Value(true), 1}, {"preset not 1", Value(1), 0}, {"both 2", Value(2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeModel(root, 9102, {{"MajorVersion", c.major}, {"PrinterName", Value("X")}});
        // Two records get the same pattern and the same preset, and only one is passed to the
        // call, so any write to it shows up as a difference.
        auto env = patternRecord<_TabrixEnvironment>(0x33);
        env->mMajorVersion = c.preset;
        auto before = patternRecord<_TabrixEnvironment>(0x33);
        before->mMajorVersion = c.preset;
        EXPECT_EQ(PPGetDependEnvironment(9102, env.get()), -50);
        EXPECT_TRUE(sameBytes(*env, *before));
    }
    // Covers the absent key. The list is written directly because writeModel evidently adds a
    // MajorVersion of its own: other tests pass it keys without one and their fill still succeeds.
    root.writeFile(modelFolder(9102) + "Printer9102.xml",
                   platform::cf::writeXmlPlist(Value(Dict{{"PrinterName", Value("X")}})));
    auto env = blankRecord();
    EXPECT_EQ(PPGetDependEnvironment(9102, env.get()), -50);
}

// A real is accepted when it holds a whole number: 1.0 converts to 1 without loss, whereas 1.5 is
// refused in the test above.
TEST_F(CapabilityRecordTest, MajorVersionAsWholeRealIsAccepted)
{
    auto env = fill({{"MajorVersion", Value(1.0)}});
    EXPECT_EQ(env->mMajorVersion, 1);
}

// One key, one value, and what the field holds afterwards.
struct Conversion {
    const char* key;
    Value value;
    // Reads the field as a long so that fields of different widths and signs fit one table. An
    // unsigned 32-bit value such as 0xFFFFFFFF needs a 64-bit long to come through unchanged.
    std::function<long(const _TabrixEnvironment&)> field;
    long expected;
};

// Pins down which conversion each key uses. An exact conversion rejects a value that has a
// fraction or does not fit, and leaves the field at 0; a loose one drops the fraction and keeps
// the low bits. Changing the conversion of a key changes what existing model files mean.
TEST_F(CapabilityRecordTest, NumberConversions)
{
    // Worked values: 257 is 256 + 1 and keeps 1 in 8 bits; 300 - 256 gives 44; 70000 - 65536 gives
    // 4464 in 16 bits. 2^32 + 1 does not fit 32 bits, so the exact flag stays 0, while the loose
    // OffsetMax keeps 5 from 2^32 + 5. A TotalStatusVersion of 65536 has 16 low zero bits, so it
    // counts as zero and gets the default 1.
    const Conversion cases[] = {
        // Flags keep the low 8 bits of an exact 32-bit conversion.
        {"ColorPrinter", Value(1), [](auto& e) { return e.mColorPrinter; }, 1},
        {"ColorPrinter", Value(256), [](auto& e) { return e.mColorPrinter; }, 0},
        {"ColorPrinter", Value(257), [](auto& e) { return e.mColorPrinter; }, 1},
        {"ColorPrinter", Value(-1), [](auto& e) { return e.mColorPrinter; }, 255},
        {"ColorPrinter", Value(1.5), [](auto& e) { return e.mColorPrinter; }, 0},
        {"ColorPrinter", Value(1.0), [](auto& e) { return e.mColorPrinter; }, 1},
        {"ColorPrinter", Value(int64_t{1} << 32 | 1), [](auto& e) { return e.mColorPrinter; }, 0},
        // Booleans and strings are not numbers: the field keeps 0.
        {"ColorPrinter", Value(true), [](auto& e) { return e.mColorPrinter; }, 0},
        {"DuplexSupport", Value(true), [](auto& e) { return e.mDuplexSupport; }, 0},
        {"DefaultPaperSize", Value(true), [](auto& e) { return e.mDefaultPaperSize; }, 0},
        {"ColorPrinter", Value("1"), [](auto& e) { return e.mColorPrinter; }, 0},
        // Plain conversions store what they give, exact or not.
        {"TrustMarkSupportMode", Value(70000), [](auto& e) { return e.mTrustMarkSupportMode; }, 4464},
        {"StampMarkAngle", Value(2.9), [](auto& e) { return e.mStampMarkAngle; }, 2},
        {"StampMarkAngle", Value(-2.9), [](auto& e) { return e.mStampMarkAngle; }, -2},
        {"ManualDuplexMode", Value(300), [](auto& e) { return e.mManualDuplexMode; }, 44},
        {"OffsetMax", Value(int64_t{1} << 32 | 5), [](auto& e) { return e.mOffsetMax; }, 5},
        {"OffsetMax", Value(1e30), [](auto& e) { return e.mOffsetMax; }, -1},
        {"STMSignature", Value(-1), [](auto& e) { return e.mSTMSignature; }, 0xFFFFFFFFL},
        // Low 8 bits of an exact 16-bit conversion.
        {"IsSupportLabelToExtraThick", Value(258), [](auto& e) { return e.mIsSupportLabelToExtraThick; }, 2},
        {"IsSupportLabelToExtraThick", Value(70000), [](auto& e) { return e.mIsSupportLabelToExtraThick; }, 0},
        // Low 16 bits of an exact 32-bit conversion.
        {"ROPMode", Value(70000), [](auto& e) { return e.mROPMode; }, 4464},
        {"ROPMode", Value(1.5), [](auto& e) { return e.mROPMode; }, 0},
        // Defaults for a zero.
        {"TotalStatusVersion", Value(0), [](auto& e) { return e.mTotalStatusVersion; }, 1},
        {"TotalStatusVersion", Value(65536), [](auto& e) { return e.mTotalStatusVersion; }, 1},
        {"DriverVersion", Value(0), [](auto& e) { return e.mDriverVersion; }, 0x10000},
        {"DriverVersion", Value(5), [](auto& e) { return e.mDriverVersion; }, 5},
    };
    for (const Conversion& c : cases) {
        // Several cases share a key, so the trace adds the value as XML to tell them apart.
        SCOPED_TRACE(std::string(c.key) + " " + platform::cf::writeXmlPlist(c.value));
        auto env = fill({{c.key, c.value}});
        // An expected 0 can have two causes: 256 is converted and its low 8 bits are 0, while 1.5
        // is rejected and the field keeps the 0 the fill put there.
        EXPECT_EQ(c.field(*env), c.expected);
    }
}

// Element k of the file's array lands at index k + 1, and an element that cannot be stored leaves
// a gap rather than moving the later ones up.
TEST_F(CapabilityRecordTest, ListsFillFromIndexOne)
{
    auto env = fill({{"PaperSizeList", Value(Array{Value(8), Value(9), Value(11)})},
                     {"ResolutionList", Value(Array{Value(1), Value(2.5), Value(true), Value(3)})},
                     {"HeaderList", Value(Array{Value(5), Value(200), Value(-7)})}});
    EXPECT_EQ(env->mPaperSizeCount, 3);
    // Index 0 holds no element, so readers go from 1 to the count inclusive.
    EXPECT_EQ(env->mPaperSizeList[0], 0);
    EXPECT_EQ(env->mPaperSizeList[1], 8);
    EXPECT_EQ(env->mPaperSizeList[2], 9);
    EXPECT_EQ(env->mPaperSizeList[3], 11);
    // Elements that do not convert exactly keep 0 but still count.
    EXPECT_EQ(env->mResolutionCount, 4);
    EXPECT_EQ(env->mResolutionList[1], 1);
    // 2.5 has a fraction and true is not a number, so indices 2 and 3 stay 0 and the 3 that
    // follows keeps its own place at index 4.
    EXPECT_EQ(env->mResolutionList[2], 0);
    EXPECT_EQ(env->mResolutionList[3], 0);
    EXPECT_EQ(env->mResolutionList[4], 3);
    EXPECT_EQ(env->mHeaderListCount, 3);
    EXPECT_EQ(env->mHeaderList[1], 5);
    // 200 is outside the range -128 to 127 of a signed 8-bit element, so it is left out, while -7
    // fits.
    EXPECT_EQ(env->mHeaderList[2], 0);
    EXPECT_EQ(env->mHeaderList[3], -7);
}

// A list longer than its field keeps the places the field has, and its
// count says so, so that readers of indices 1..count stay in the list.
TEST_F(CapabilityRecordTest, ListLongerThanItsFieldIsClamped)
{
    // Seventy dictionaries are more than either the 50 paper areas or the 64 warnings the record
    // has room for. Each carries its own index, which shows which ones were kept.
    Array areas;
    Array warnings;
    for (int k = 0; k < 70; ++k) {
        areas.emplace_back(Dict{{"paperCode", Value(k)}});
        warnings.emplace_back(Dict{{"WarningNumber", Value(k)}});
    }
    auto env = fill({{"PaperSizeList", Value(numbers(100, 40))},
                     {"PaperfewRedZoneList", Value(numbers(1, 12))},
                     {"WaterMarkArrangeList", Value(numbers(1, 300))},
                     {"CantSuperFineTypeList", Value(numbers(1, 33))},
                     {"PaperAreaList", Value(areas)},
                     {"PopupWarningList", Value(std::move(warnings))}});
    // The list has 32 places, of which 1 to 31 are usable. The numbers start at 100, so index 31
    // holds 100 + 30 = 130.
    EXPECT_EQ(env->mPaperSizeCount, 31);
    EXPECT_EQ(env->mPaperSizeList[31], 130);
    EXPECT_EQ(env->mPaperTypeList[0], 0);  // the next field
    // Ten places leave nine usable ones, and the first element of the field that follows must
    // still be 0.
    EXPECT_EQ(env->mPaperfewRedZoneCount, 9);
    EXPECT_EQ(env->mPaperfewRedZoneList[9], 9);
    EXPECT_EQ(env->mTonerfewRedZoneList[0], 0);
    EXPECT_EQ(env->mWaterMarkArrangeListCount, 7);
    EXPECT_EQ(env->mWaterMarkArrangeList[7], 7);
    EXPECT_EQ(env->mCantSuperFineTypeListCount, 31);
    // Lists of dictionaries start at index 0, so here the full size is usable: 50 areas end at
    // index 49 and 64 warnings at index 63.
    EXPECT_EQ(env->mPaperRecord.paperSizeCount, 50);
    EXPECT_EQ(env->mPaperRecord.paperArea[49].paperCode, 49);
    EXPECT_EQ(env->mPopupWarningCount, 64);
    EXPECT_EQ(env->mPopupWarningList[63].WarningNo, 63);
    EXPECT_EQ(env->mPrintModeSupport, 0);  // the field after the warnings
}

TEST_F(CapabilityRecordTest, TextFields)
{
    // Forty characters are more than the comment field holds, whereas the 31 characters given for
    // STMName just fit their field.
    const std::string longName(40, 'n');
    auto env = fill({{"PrinterName", Value("Model Q")},
                     {"CommentString", Value(longName)},
                     {"STMName", Value(std::string(31, 's'))},
                     {"HelpFolderName", Value(7)}});
    EXPECT_EQ(text(env->mPrinterName), "Model Q");
    // The printer name also goes into the profile's file name, so a change to PrinterName changes
    // which profile the record points to.
    EXPECT_EQ(text(env->mColorDeviceProfileURL), platform::core::path(modelFolder(9100)) + "Model Q_Standard.icc");
    // Text that does not fit its field is not cut into another name.
    EXPECT_EQ(text(env->mCommentString), "");
    EXPECT_EQ(text(env->mSTMName), std::string(31, 's'));
    // A number under a text key is not turned into text; the field stays empty.
    EXPECT_EQ(text(env->mHelpFolderName), "");
}

// The last four characters are replaced by "i.tbl" without checking that they are an extension:
// "ABC.tbl" gives "ABCi.tbl", and "abcd" or anything shorter gives just "i.tbl". The result is one
// character longer than a name of four or more, so a name of 31 characters becomes 32 and no
// longer fits.
TEST_F(CapabilityRecordTest, CommandTableNameTakesItsIVariant)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"ABC.tbl", "ABCi.tbl"},
        {"abcd", "i.tbl"},
        {"ab", "i.tbl"},
        {"CMD-twenty-six-chars-x.tbl", "CMD-twenty-six-chars-xi.tbl"},
        // A rewritten name that no longer fits names no table at all.
        {"CMD-thirty-one-characters-x.tbl", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gamma table gets the same name as a control: it is stored unchanged, even at 31
        // characters, so an empty command name comes from the rewriting alone.
        auto env = fill({{"VPPCname", Value(c.name)}, {"VPPGname", Value(c.name)}});
        EXPECT_EQ(text(env->mCMDTableName), c.expected);
        EXPECT_EQ(text(env->mGammaTableName), c.name);
    }
}

// Four list elements cover a complete area, an element that is not a dictionary, a name one
// character too long and a name of the greatest length.
TEST_F(CapabilityRecordTest, PaperRecord)
{
    auto env = fill(
        {{"ihDPI", Value(300)},
         {"ivDPI", Value(600)},
         {"PaperAreaList", Value(Array{Value(Dict{{"paperName", Value("A4")},
                                                  {"paperCode", Value(8)},
                                                  {"paperDirection", Value(1)},
                                                  {"rPageTop", Value(10)},
                                                  {"rPageLeft", Value(11)},
                                                  {"rPageBottom", Value(12)},
                                                  {"rPageRight", Value(13)},
                                                  {"rPaperTop", Value(0)},
                                                  {"rPaperLeft", Value(1)},
                                                  {"rPaperBottom", Value(70000)},
                                                  {"rPaperRight", Value(4960)}}),
                                       Value("not a dictionary"),
                                       Value(Dict{{"paperName", Value(std::string(31, 'p'))}, {"paperCode", Value(9)}}),
                                       Value(Dict{{"paperName", Value(std::string(30, 'p'))}})})}});
    const _PaperRecord& paper = env->mPaperRecord;
    EXPECT_EQ(paper.ihDPI, 300);
    EXPECT_EQ(paper.ivDPI, 600);
    // The string in second place counts as well, because the count follows the array and not the
    // number of usable areas.
    EXPECT_EQ(paper.paperSizeCount, 4);
    const _PaperArea& a4 = paper.paperArea[0];
    EXPECT_EQ(text(a4.paperName), "A4");
    EXPECT_EQ(a4.paperCode, 8);
    EXPECT_EQ(a4.paperDirection, 1);
    EXPECT_EQ(a4.rPage.top, 10);
    EXPECT_EQ(a4.rPage.left, 11);
    EXPECT_EQ(a4.rPage.bottom, 12);
    EXPECT_EQ(a4.rPage.right, 13);
    EXPECT_EQ(a4.rPaper.left, 1);
    // Coordinates keep the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(a4.rPaper.bottom, 4464);
    EXPECT_EQ(a4.rPaper.right, 4960);
    // The element that is not a dictionary leaves its area zeroed, and the areas after it keep
    // their positions.
    EXPECT_EQ(paper.paperArea[1].paperCode, 0);
    // Paper names hold at most 30 characters.
    EXPECT_EQ(text(paper.paperArea[2].paperName), "");
    // An overlong name is dropped on its own; the other values of that area are still stored.
    EXPECT_EQ(paper.paperArea[2].paperCode, 9);
    EXPECT_EQ(text(paper.paperArea[3].paperName), std::string(30, 'p'));
}

TEST_F(CapabilityRecordTest, PopupWarningsAndCustomPaper)
{
    // The keys are matched letter by letter, "StatusWorningNumber" included, so the spelling has
    // to stay as it is in the model files.
    auto env = fill({{"PopupWarningList", Value(Array{Value(Dict{{"WarningNumber", Value(7)},
                                                                 {"StatusWorningNumber", Value(3020)},
                                                                 {"WarningNumberDefault", Value(257)},
                                                                 {"IncludingRestrict", Value(1.5)}})})},
                     {"HWMarginTop", Value(1)},
                     {"HWMarginLeft", Value(2)},
                     {"HWMarginRight", Value(3)},
                     {"HWMarginBottom", Value(4)},
                     {"CustomPaperMinimumWidth", Value(5)},
                     {"CustomPaperMaximumWidth", Value(6)},
                     {"CustomPaperMinimumHeight", Value(7)},
                     {"CustomPaperMaximumHeight", Value(8)}});
    EXPECT_EQ(env->mPopupWarningCount, 1);
    EXPECT_EQ(env->mPopupWarningList[0].WarningNo, 7);
    EXPECT_EQ(env->mPopupWarningList[0].StatusCode, 3020);
    // 257 keeps its low 8 bits, which are 1. The 1.5 below also gives 1, because that field takes
    // the integer part, unlike a flag such as ColorPrinter, which stays 0 for 1.5.
    EXPECT_EQ(env->mPopupWarningList[0].PopupDefault, 1);
    EXPECT_EQ(env->mPopupWarningList[0].IncludingRestrict, 1);
    // Each of the eight keys was given a different number, so two fields swapped by mistake would
    // be noticed.
    const _CustomPaperRecord& c = env->mCustomPaperRecord;
    EXPECT_EQ(c.HDMarginTop, 1);
    EXPECT_EQ(c.HDMarginLeft, 2);
    EXPECT_EQ(c.HDMarginRight, 3);
    EXPECT_EQ(c.HDMarginBottom, 4);
    EXPECT_EQ(c.MinimumWidth, 5);
    EXPECT_EQ(c.MaximumWidth, 6);
    EXPECT_EQ(c.MinimumHeight, 7);
    EXPECT_EQ(c.MaximumHeight, 8);
}

// Guards key names that differ from the field names in case or spelling. Making a key match its
// field would raise no error: the key would simply read as absent and the field would stay 0.
TEST_F(CapabilityRecordTest, KeysSpelledUnlikeTheirFields)
{
    auto env = fill({{"ClassicHostBase", Value(1)},
                     {"MultiJamSupport", Value(1)},
                     {"CompressionType", Value(3)},
                     {"CantSuperFineSizeList", Value(Array{Value(6), Value(17)})}});
    EXPECT_EQ(env->mClassicHostbase, 1);
    EXPECT_EQ(env->mMultiJumSupport, 1);
    EXPECT_EQ(env->mCompressonType, 3);
    EXPECT_EQ(env->mCantSuperFinerSizeListCount, 2);
    EXPECT_EQ(env->mCantSuperFineSizeList[2], 17);
}

}  // namespace
}  // namespace modeltables_test
