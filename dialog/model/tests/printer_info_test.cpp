// The printer-information model in both forms: the record of the user's
// preference file below OS 10.7 (written by the common library) and the
// ticket information's dictionary from 10.7 on.

#include <gtest/gtest.h>

#include <functional>

#include "common/os_version.h"
#include "common/preference_files.h"
#include "dialog/model/printer_info.h"
#include "platform/cf/plist.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::PDEPrinterInfo;
using platform::cf::Value;

constexpr const char* kQueue = "Model179";
// The user folder in this path has to match the name the fixture puts into VORNA_CONSOLE_USER.
constexpr const char* kPrefsFile = "/Users/tester/Library/Preferences/VORNALaser/PrinterInfo.plist";

class PrinterInfo : public ::testing::Test {
protected:
    // The OS version is cached for the whole process and decides which form an object takes. It is
    // cleared before the test so an earlier test's version does not count, and again afterwards so
    // an emulated one does not leak out. The members, among them the private root, are already
    // built when this body runs.
    PrinterInfo() { kernova::resetOSVersionCache(); }
    ~PrinterInfo() override { kernova::resetOSVersionCache(); }

    // Emulates an OS version below 10.7, where the record form is used.
    void emulate106()
    {
        // The cache has to be dropped after the version changes, or the old one would still be
        // answered. Objects created earlier keep the form they started with; one test relies on
        // that to hold both forms side by side.
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

TEST_F(PrinterInfo, AFreshDictionaryGivesZeroEverywhere)
{
    PDEPrinterInfo info(kQueue, 179, nullptr);
    EXPECT_FALSE(info.getStatus());
    info.createPrinterInfo();
    using Getter = std::optional<std::string> (PDEPrinterInfo::*)() const;
    // The field list is included with a macro that turns each entry into a pointer to its getter,
    // so a field added there is checked here without further work. The expected size of 22 below
    // has to be raised by hand.
    const Getter getters[] = {
#define PRINTER_INFO_FIELD(name, member, key, kind) &PDEPrinterInfo::get##name,
#include "dialog/model/printer_info_fields.h"
    };
    for (const Getter getter : getters) {
        EXPECT_EQ((info.*getter)(), "0");
    }
    // In the dictionary form saving returns the values to the caller, and there is no record
    // behind the object, so getPrinterInfoData gives null.
    const std::optional<Value> saved = info.savePrinterInfo();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->asDict()->size(), 22U);
    EXPECT_EQ(*saved->find("setInfoFlag"), Value("0"));
    EXPECT_EQ(info.getPrinterInfoData(), nullptr);
}

TEST_F(PrinterInfo, FromTenSevenTheMonitorFlagIsNotKept)
{
    PDEPrinterInfo info(kQueue, 179, nullptr);
    info.createPrinterInfo();
    // The setter reports the refusal, and the getter answers with an empty string, not with
    // nullopt or "0".
    EXPECT_FALSE(info.setPrintMonitorFlag("1"));
    EXPECT_EQ(info.getPrintMonitorFlag(), "");
}

TEST_F(PrinterInfo, ValuesAreKeptAsEachFormKeepsThem)
{
    // Pointers to the setter and getter let one row drive both forms with the same input and
    // compare each with its own expected text.
    struct Case {
        const char* name;
        bool (PDEPrinterInfo::*setter)(std::string_view);
        std::optional<std::string> (PDEPrinterInfo::*getter)() const;
        const char* value;
        const char* dictionary;
        const char* record;
    };
    // The dictionary keeps the text as given, while the record squeezes it into its number fields:
    // 70000 - 65536 = 4464 in 16 bits, -1 becomes 255 in 8 unsigned bits, " 3x" is read as 3, and
    // a switch given "2" becomes 0 because only 1 means on.
    const Case cases[] = {
        {"only 1 is on", &PDEPrinterInfo::setSkipBlankPage, &PDEPrinterInfo::getSkipBlankPage, "2", "2", "0"},
        {"on", &PDEPrinterInfo::setAvoidMemory, &PDEPrinterInfo::getAvoidMemory, "1", "1", "1"},
        {"a negative offset", &PDEPrinterInfo::setForeTopOffset, &PDEPrinterInfo::getForeTopOffset, "-35", "-35",
         "-35"},
        {"16 bits of a larger number", &PDEPrinterInfo::setBackLeftOffset, &PDEPrinterInfo::getBackLeftOffset, "70000",
         "70000", "4464"},
        {"leading blanks and a tail", &PDEPrinterInfo::setDensityLevel, &PDEPrinterInfo::getDensityLevel, " 3x", " 3x",
         "3"},
        {"8 unsigned bits", &PDEPrinterInfo::setFlyingStartTiming, &PDEPrinterInfo::getFlyingStartTiming, "-1", "-1",
         "255"},
        {"mail bin", &PDEPrinterInfo::setMainBinNo, &PDEPrinterInfo::getMainBinNo, "4", "4", "4"},
    };
    // The order matters: this object is created before the older version is emulated and the other
    // one after it.
    PDEPrinterInfo dictionary(kQueue, 179, nullptr);
    dictionary.createPrinterInfo();
    emulate106();
    PDEPrinterInfo record(kQueue, 179, nullptr);
    record.createPrinterInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((dictionary.*c.setter)(c.value));
        EXPECT_EQ((dictionary.*c.getter)(), c.dictionary);
        EXPECT_TRUE((record.*c.setter)(c.value));
        EXPECT_EQ((record.*c.getter)(), c.record);
    }
    // The number is converted when it is set, not when it is read, so the record itself holds the
    // reduced values.
    EXPECT_EQ(record.getPrinterInfoData()->topOffset, -35);
    EXPECT_EQ(record.getPrinterInfoData()->skipBlankPage, 0);
}

// Ticket information is written by every user of the queue.
TEST_F(PrinterInfo, TicketValuesOfTheWrongTypeCountAsAbsent)
{
    platform::cf::Value stored;
    // An integer where text is expected, beside a proper text value: one bad entry neither spoils
    // the other nor clears the status.
    stored.set("topOffset", Value(int64_t{5}));
    stored.set("leftOffset", Value("-10"));
    PDEPrinterInfo info(kQueue, 179, &stored);
    EXPECT_TRUE(info.getStatus());
    EXPECT_EQ(info.getForeTopOffset(), std::nullopt);
    EXPECT_EQ(info.getForeLeftOffset(), "-10");
    // A key that is missing from stored values gives nullopt. The zeros of the first test appear
    // only after createPrinterInfo.
    EXPECT_EQ(info.getDensityLevel(), std::nullopt);

    const Value notADictionary("topOffset");
    const Value empty(platform::cf::Dict{});
    // Something other than a dictionary and a dictionary without entries both count as nothing
    // stored.
    for (const Value* given : {&notADictionary, &empty}) {
        PDEPrinterInfo none(kQueue, 179, given);
        EXPECT_FALSE(none.getStatus());
        EXPECT_EQ(none.getForeLeftOffset(), std::nullopt);
    }
}

// A record the common library made for the status monitor's running mode
// alone is no stored setting, but its monitor flag is carried over.
TEST_F(PrinterInfo, ARecordHoldingOnlyTheMonitorFlagCountsAsNone)
{
    emulate106();
    // The version is emulated first, so that the library's record and the object below agree on
    // the older form.
    ASSERT_EQ(setPrinterInfoForVpwRunningMode(kQueue, 0, 0), 0);
    PDEPrinterInfo info(kQueue, 179, nullptr);
    EXPECT_FALSE(info.getStatus());
    // Before fresh values exist the record form keeps nothing.
    EXPECT_FALSE(info.setForeTopOffset("5"));
    // Although the setter fails and nothing is kept, the getter gives an empty string here, unlike
    // the dictionary form's nullopt for an absent value.
    EXPECT_EQ(info.getForeTopOffset(), "");
    EXPECT_EQ(info.getPrintMonitorFlag(), "");
    // Creating fresh values takes the 0 from the stored record; the other queue below, which has
    // none, starts at "1".
    info.createPrinterInfo();
    ASSERT_NE(info.getPrinterInfoData(), nullptr);
    EXPECT_EQ(info.getPrinterInfoData()->printMonitorFlag, 0);
    EXPECT_EQ(info.getPrintMonitorFlag(), "0");

    // Without any stored record the fresh one starts the monitor.
    PDEPrinterInfo other("OtherQueue", 179, nullptr);
    EXPECT_FALSE(other.getStatus());
    other.createPrinterInfo();
    EXPECT_EQ(other.getPrintMonitorFlag(), "1");
}

TEST_F(PrinterInfo, BelowTenSevenTheRecordLivesInTheUsersPreferenceFile)
{
    emulate106();
    {
        // The inner scope ends the object's life before the file is read, because its destructor
        // performs the last write.
        PDEPrinterInfo info(kQueue, 179, nullptr);
        info.createPrinterInfo();
        EXPECT_TRUE(info.setBackTopOffset("-20"));
        EXPECT_TRUE(info.setPrintMonitorFlag("0"));
        // In the record form saving writes to the preference file and has no dictionary to return.
        EXPECT_EQ(info.savePrinterInfo(), std::nullopt);
        // Set after the save on purpose: the value can reach the file only through the
        // destructor's write.
        EXPECT_TRUE(info.setPanelPriority("1"));
        // Released: the last change is written back as well.
    }
    const platform::cf::ReadResult file = platform::cf::readPlistFile(root_.path(kPrefsFile).string());
    ASSERT_TRUE(file.ok());
    // The file holds one entry per queue, with the fields under "PrinterInfo" inside it. The first
    // lookup is checked before the second, as a missing queue gives null.
    const Value* fields = file.value.find(kQueue) != nullptr ? file.value.find(kQueue)->find("PrinterInfo") : nullptr;
    ASSERT_NE(fields, nullptr);
    // A new object reads the file in its constructor. It finds the two values saved explicitly and
    // also the panel priority that was written on release.
    PDEPrinterInfo again(kQueue, 179, nullptr);
    EXPECT_TRUE(again.getStatus());
    EXPECT_EQ(again.getBackTopOffset(), "-20");
    EXPECT_EQ(again.getPanelPriority(), "1");
    EXPECT_EQ(again.getPrintMonitorFlag(), "0");
}

// The operations the constructor and the store use, called on their own.
TEST_F(PrinterInfo, TheReadAndWriteOperationsAlone)
{
    PDEPrinterInfo dictionary(kQueue, 179, nullptr);
    // Given no dictionary, the read reports -1; with one it reports 0 and takes over the values.
    EXPECT_EQ(dictionary.getPrinterInfoPref2(nullptr), -1);
    Value stored;
    stored.set("densityLevel", Value("4"));
    EXPECT_EQ(dictionary.getPrinterInfoPref2(&stored), 0);
    EXPECT_EQ(dictionary.getDensityLevel(), "4");
    EXPECT_EQ(dictionary.setPrinterInfoPref(), 0);

    emulate106();
    PDEPrinterInfo record(kQueue, 179, nullptr);
    // Nothing is stored for the queue yet, so reading fails, whereas writing succeeds even though
    // createPrinterInfo was never called.
    EXPECT_EQ(record.getPrinterInfoPref(), -1);
    EXPECT_EQ(record.setPrinterInfoPref(), 0);
    _PrinterInfo given{};
    given.densityLevel = -3;
    given.autoContinue = 1;
    // Handing over a whole record makes the getters usable at once. The write and read that follow
    // take it through the file, and -3 keeps its sign.
    record.setPrinterInfoData(given);
    EXPECT_EQ(record.getDensityLevel(), "-3");
    EXPECT_EQ(record.getAutoContinue(), "1");
    EXPECT_EQ(record.setPrinterInfoPref(), 0);
    EXPECT_EQ(record.getPrinterInfoPref(), 0);
    EXPECT_EQ(record.getPrinterInfoData()->densityLevel, -3);

    // The record's key in the preference file must be ASCII.
    PDEPrinterInfo unnamed("Drucker\xc3\xbc", 179, nullptr);
    // The name ends in a two-byte UTF-8 character. Such an object can be created and filled, but
    // writing it fails with -1.
    EXPECT_FALSE(unnamed.getStatus());
    unnamed.createPrinterInfo();
    EXPECT_EQ(unnamed.setPrinterInfoPref(), -1);
}

}  // namespace
