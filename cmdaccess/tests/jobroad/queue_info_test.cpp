// Queue information, the launch-preference record and printer
// identification against a private scheduler holding queues with our PPDs.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "cmdaccess/device_id.h"
#include "cmdaccess/launch_pref.h"
#include "cmdaccess/queue_info.h"
#include "platform/cf/plist.h"
#include "platform/iolink/xio.h"
#include "queue_info_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/fuzz_run.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Queue names go in and values from the queue's PPD or device come out, checked on success and on
// failure. The text built here is a fixed PPD with a queue's own lines inserted before the
// page-size option, so queues differ only in the keywords under test. The QueueInfo tests share
// one scheduler, simulator and root, started once for the suite, while the network device is set
// separately in each test that needs it. The remaining tests need no scheduler: one searches
// property lists in a root of its own, and the others parse PPD text held in memory.
std::string ppdWith(const std::string& extraLines)
{
    return std::string("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n") +
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QUEUEINF.PPD\"\n" +
           "*Manufacturer: \"VORNA\"\n*Product: \"(Queueinfo)\"\n*PSVersion: \"(3010.000) 0\"\n" +
           "*ShortNickName: \"Queueinfo\"\n*NickName: \"Queueinfo\"\n" + extraLines +
           "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n" +
           "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
}

class QueueInfo : public testing::Test {
protected:
    // An early return leaves ready_ false. SetUp then skips or fails if the scheduler is missing,
    // and fails if only the simulator is.
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        printer_ = std::make_unique<test_support::PrinterSim>();
        test_support::Cupsd::Options options;
        // Programs started by the scheduler inherit this setting, so in a sanitizer build leaks in
        // them are not reported as errors.
        options.extraCupsdConf = "SetEnv ASAN_OPTIONS detect_leaks=0\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running() || !printer_->running()) {
            return;
        }
        // The queues differ in what they lack: the second has no model number and a foreign remote
        // ID, the third has only a model name.
        const struct {
            const char* name;
            std::string lines;
        } queues[] = {
            {"vorna", "*ModelName: \"VORNA ZP 4500\"\n*cupsModelNumber: 48\n*APRemoteQueueID: \"VORNA-7\"\n"},
            {"other", "*ModelName: \"Other 12\"\n*APRemoteQueueID: \"XYZ\"\n"},
            {"plain", "*ModelName: \"Plain\"\n"},
        };
        ready_ = true;
        for (const auto& queue : queues) {
            const fs::path ppd = root_->dir() / (std::string(queue.name) + ".ppd");
            std::ofstream(ppd) << ppdWith(queue.lines);
            // Once one queue fails, the short circuit adds no more and ready_ stays false.
            ready_ = ready_ && cupsd_->addQueue(queue.name, "file:///dev/null", ppd);
        }
    }
    // The scheduler goes first, so it is no longer running when the root with the PPD files is
    // removed.
    static void TearDownTestSuite()
    {
        cupsd_.reset();
        printer_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && printer_->running()) << cupsd_->error() << printer_->error();
    }

    // The private scheduler has no network backends: a job's environment
    // gives the queue its network device instead.
    void onTheNetwork()
    {
        // The optionals hold these variables until the fixture object is destroyed, so later tests
        // start without them. PRINTER names the queue that the device belongs to, which is why
        // lookups of "missing" still fail.
        printerEnv_.emplace("PRINTER", std::string("vorna"));
        deviceEnv_.emplace("DEVICE_URI", printer_->deviceUri());
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::PrinterSim> printer_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
    std::optional<test_support::ScopedEnv> printerEnv_;
    std::optional<test_support::ScopedEnv> deviceEnv_;
};

TEST_F(QueueInfo, ModelNumberComesFromThePPD)
{
    // The 7 tells two outcomes apart: a queue whose PPD has no model number succeeds and writes 0,
    // while a failed lookup leaves the caller's value untouched.
    uint32_t id = 7;
    EXPECT_EQ(getPrinterIDFromQueueName("vorna", &id), 0);
    EXPECT_EQ(id, 48u);
    EXPECT_EQ(getPrinterIDFromQueueName("other", &id), 0);
    EXPECT_EQ(id, 0u);
    id = 7;
    EXPECT_EQ(getPrinterIDFromQueueName("missing", &id), -1);
    EXPECT_EQ(id, 7u);
    // A name that would reach another resource of the scheduler is no queue.
    EXPECT_EQ(getPrinterIDFromQueueName("../admin", &id), -1);
}

// Zero does not mean success here: it is the answer for a queue that does not exist, while an
// existing queue without the keyword gives -1.
TEST_F(QueueInfo, RemoteQueueIdTellsWhoseQueueItIs)
{
    EXPECT_EQ(isIOTypeForQueueName("vorna"), 1);
    EXPECT_EQ(isIOTypeForQueueName("other"), 4);
    EXPECT_EQ(isIOTypeForQueueName("plain"), -1);
    EXPECT_EQ(isIOTypeForQueueName("missing"), 0);
}

// "VORNA ZP 4500" becomes "ZP 4500", and a name without that maker stays whole. A failed lookup
// empties the buffer, so "Other 12" from the call before does not remain.
TEST_F(QueueInfo, ModelNameLosesTheMakerOnly)
{
    char name[MODEL_NAME_TEXT_BYTES];
    EXPECT_EQ(getModelNameWithoutVORNA("vorna", name), 0);
    EXPECT_STREQ(name, "ZP 4500");
    EXPECT_EQ(getModelNameWithoutVORNA("other", name), 0);
    EXPECT_STREQ(name, "Other 12");
    EXPECT_EQ(getModelNameWithoutVORNA("missing", name), -192);
    EXPECT_STREQ(name, "");
}

TEST_F(QueueInfo, IOTypesOfASocketQueue)
{
    onTheNetwork();
    // No expected result is -9, so it shows whether the call wrote anything. On failure the
    // interface type becomes 0, unlike the model number, which keeps its old value.
    int32_t ioType = -9;
    EXPECT_EQ(getInterfaceIOTypeFromQueueName("vorna", &ioType), 0);
    EXPECT_EQ(ioType, kXIOTypeTCPIP);
    int32_t addressType = -9;
    EXPECT_EQ(getAddressTypeFromIolink("vorna", &addressType), 0);
    EXPECT_EQ(addressType, kXIOTypeTCPIP);
    EXPECT_EQ(getInterfaceIOTypeFromQueueName("missing", &ioType), -50);
    EXPECT_EQ(ioType, 0);
    EXPECT_EQ(getAddressTypeFromIolink("missing", &addressType), -50);
}

TEST_F(QueueInfo, LaunchPreferenceRecordOfTheFirstVariant)
{
    onTheNetwork();
    _LaunchPrefInfo info;
    // Filling the record with a nonzero byte makes the zeros checked below meaningful: the call
    // itself must write Mode, Signature and both ends of dummy.
    std::memset(&info, 0xAB, sizeof info);
    // Flag 0 takes the first variant on every OS version.
    ASSERT_EQ(getQueueNameToLaunchPrefInfo("vorna", &info, false), 0);
    EXPECT_STREQ(info.QueueName, "vorna");
    EXPECT_STREQ(info.PrinterName, "vorna");
    const _LaunchParam2& param = info.LaunchParamInfo;
    EXPECT_EQ(param.Mode, 0);
    EXPECT_EQ(param.ID, 48);
    EXPECT_STREQ(reinterpret_cast<const char*>(param.PrinterName), "vorna");
    EXPECT_STREQ(reinterpret_cast<const char*>(param.PrinterNameIOType), "vorna");
    EXPECT_EQ(param.PIOXType, kXIOTypeTCPIP);
    EXPECT_EQ(param.Signature, 0u);
    EXPECT_EQ(info.dummy[0], 0);
    EXPECT_EQ(info.dummy[255], 0);
}

TEST_F(QueueInfo, LaunchPreferenceRecordOfTheSecondVariant)
{
    onTheNetwork();
    _LaunchPrefInfo info;
    ASSERT_EQ(getQueueNameToLaunchPrefInfo("vorna", &info, true), 0);
    EXPECT_STREQ(info.QueueName, "vorna");
    EXPECT_EQ(info.LaunchParamInfo.ID, 48);
    EXPECT_EQ(info.LaunchParamInfo.PIOXType, kXIOTypeTCPIP);
    // Without a description the display name is the queue name.
    EXPECT_STREQ(info.PrinterName, "vorna");
    EXPECT_NE(getQueueNameToLaunchPrefInfoV5("missing", &info), 0);
}

// A queue without a device ID and a queue that does not exist both give -1, so a caller cannot
// tell them apart by the result.
TEST_F(QueueInfo, ASocketDeviceGivesNoDeviceId)
{
    onTheNetwork();
    char id[DEVICE_ID_TEXT_BYTES] = "x";
    EXPECT_EQ(getDeviceIDfromPrinter("vorna", id), -1);
    EXPECT_EQ(getDeviceIDfromPrinter("missing", id), -1);
}

// Each file holds a list with one printer, so finding both names shows that the search goes past a
// single file.
TEST(SupportPrinterLists, AModelNamedInTheSecondListIsFound)
{
    test_support::TempRoot root;
    const std::string folder = "/Library/Printers/VORNA/ZavadEduzero/Generic/SupportPrinters/";
    auto list = [](const char* name, int64_t id) {
        platform::cf::Value entry;
        entry.set("Support Printer Name", name);
        entry.set("Support PrinterID", id);
        platform::cf::Value value;
        value.set("Support Printer List", platform::cf::Array{entry});
        return platform::cf::writeXmlPlist(value);
    };
    root.writeFile(folder + "a.plist", list("ZP 1000", 16));
    root.writeFile(folder + "b.plist", list("ZP 4500", 48));
    // An unreadable file in the folder must not spoil the search of the others.
    root.writeFile(folder + "c.plist", "not a property list");
    int32_t id = -1;
    EXPECT_EQ(getPrinterIDFromModelName("ZP 4500", &id), 0);
    EXPECT_EQ(id, 48);
    EXPECT_EQ(getPrinterIDFromModelName("ZP 1000", &id), 0);
    EXPECT_EQ(id, 16);
    // The comparison is case-sensitive, and a name that is not found still returns 0. Callers have
    // to look at the ID, which is then 0, to know that nothing matched.
    EXPECT_EQ(getPrinterIDFromModelName("zp 4500", &id), 0);
    EXPECT_EQ(id, 0);
}

}  // namespace

namespace {

// The keyword must match in full, so ModelNameX is passed over for ModelName. Spaces around the
// value, its quotes and a carriage return are dropped. A keyword with no value gives an empty
// string, while a missing keyword gives nullopt.
TEST(PPDValues, MainKeywordsAreReadWithinTheText)
{
    const std::string ppd = "*ModelNameX: \"no\"\n*ModelName:  \"VORNA ZP\" \r\n*cupsModelNumber: 48\n*Empty:\n";
    EXPECT_EQ(cmdaccess::ppdMainValue(ppd, "ModelName"), "VORNA ZP");
    EXPECT_EQ(cmdaccess::ppdMainValue(ppd, "cupsModelNumber"), "48");
    EXPECT_EQ(cmdaccess::ppdMainValue(ppd, "Empty"), "");
    EXPECT_EQ(cmdaccess::ppdMainValue(ppd, "Missing"), std::nullopt);
    // The leading whole number is taken and the rest ignored; text that starts with no digit gives
    // nullopt, not 0.
    EXPECT_EQ(cmdaccess::ppdNumber("5.0"), 5);
    EXPECT_EQ(cmdaccess::ppdNumber("x"), std::nullopt);
}

// Values are not compared, so only a crash or a sanitizer report fails this test. The alphabet
// favours characters that matter to the parser, such as the star, colon, quote and line ends, to
// break entries at their boundaries.
TEST(PPDValues, MutatedPPDsDoNotCrash)
{
    const std::string seed = "*PPD-Adobe: \"4.3\"\n*ModelName: \"VORNA ZP\"\n*FileVersion: \"5.0\"\n";
    test_support::FuzzRun fuzz("ppd_main_value", 4242, {.maxEdits = 6, .alphabet = "*:\"\n \r5"});
    fuzz.run(3000, {seed}, [](const std::string& mutated) {
        for (const char* key : {"ModelName", "FileVersion", "PPD-Adobe"}) {
            if (const auto value = cmdaccess::ppdMainValue(mutated, key)) {
                (void)cmdaccess::ppdNumber(*value);
            }
        }
    });
}

}  // namespace
