// The settings model's core: creation and its failures, constraints, the
// job's copy of every choice with the text coding, the S04 installable
// defaults, the sibling switch, the customize-driver reset and the
// destination update.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "model_fixture.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/recording_control.h"

namespace {

using dialog::model::PDEDataManager;
using dialog_test::ModelHarness;
using dialog_test::samplePpd;
using dialog_test::withDefault;
using dialog_test::withModelNumber;
using dialog_test::writeModelVariant;
using Marks = std::vector<std::pair<std::string, std::string>>;

// The tests build a PDEDataManager from an edited sample PPD, change choices on it, and read the
// outcome from what the harness recorded: the marks that reached the job, the alerts shown and the
// trace lines. ModelHarness owns the file tree, the host, the alert record and the log, so a case
// prepares files and PPD text first and creates the model afterwards. newMarks hands out the marks
// added since it was last called; a bare call therefore discards what creation marked before the
// step under test. Loops over cases share one harness, so its log has to be cleared where lines
// are counted.
constexpr int32_t kReference = dialog_test::kReferenceModel;

// Compares whole strings, so "5" does not match "15"; an empty list holds nothing.
bool holds(const std::vector<std::string>& list, std::string_view item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Looks at the keyword alone and ignores the value, for checks where it matters only whether a
// keyword reached the job.
bool marked(const Marks& marks, std::string_view keyword)
{
    return std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.first == keyword; });
}

class DataManager : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so files, alerts and log lines of one test
    // do not reach the next. Cases looped within one test do share it.
    ModelHarness harness;
};

TEST_F(DataManager, CreationFailsWithItsTraceLine)
{
    struct Case {
        const char* name;
        std::string ppd;
        bool withAlert;
        const char* line;
    };
    // Each case breaks one thing and leaves the rest good: model number 0, number 4242 for which
    // there is no model data, and an intact PPD without an alert panel. The second trace line also
    // carries the number that was looked for.
    const Case cases[] = {
        {"not a queue of ours", withModelNumber(samplePpd(kReference), 0), true, "ERROR: Not CUPS Priner!!"},
        {"no model data", withModelNumber(samplePpd(kReference), 4242), true, "ERROR: TabrixAccess!! (4242)"},
        {"no alert panel", samplePpd(kReference), false, "ERROR: PDEAlert!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives a case; without clearing it, the second case would count two ERROR
        // lines instead of one.
        harness.log().clear();
        auto host = harness.makeHost(c.ppd);
        // Calls the factory directly because the alert panel has to be left out in one case.
        const auto model = PDEDataManager::initWithCallback(
            host, dialog_test::pluginBundle(harness.root()),
            c.withAlert ? std::make_unique<test_support::RecordingAlert>(std::make_shared<test_support::AlertRecord>())
                        : nullptr);
        EXPECT_EQ(model, nullptr);
        // One ERROR line in total, and that one the expected text: creation stops at the first
        // failure instead of tracing later ones as well.
        EXPECT_EQ(harness.logLinesWith("ERROR:").size(), 1U);
        EXPECT_EQ(harness.logLinesWith(c.line).size(), 1U);
    }
    harness.log().clear();
    // With no host there is no PPD to read, and that failure is the one looked for although the
    // bundle and the alert panel are null too.
    EXPECT_EQ(PDEDataManager::initWithCallback(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(harness.logLinesWith("ERROR: PPDAccess!!").size(), 1U);
}

TEST_F(DataManager, MissingPresetsShowAlert7973AndCreationFails)
{
    // The plug-in's file has to go before createFor, since creation itself loads the presets.
    std::filesystem::remove(
        harness.root().path("/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Resources/"
                            "PresetInfo.plist"));
    EXPECT_EQ(harness.createFor(samplePpd(kReference)), nullptr);
    // An ASSERT, because the next checks index the first alert and must not run on an empty
    // record.
    ASSERT_EQ(harness.alerts().numbers(), std::vector<int32_t>{7973});
    EXPECT_EQ(harness.alerts().shown[0].mode, dialog::model::kAlertOK);
    // Looks for one word of the message, so the rest of the wording can change without breaking
    // the test.
    EXPECT_NE(harness.alerts().shown[0].message.find("presets"), std::string::npos);
    EXPECT_EQ(harness.logLinesWith("ERROR: PDEPresetAccess loadPresetPlugin!!").size(), 1U);
}

TEST_F(DataManager, AlertsAreTitledFromThePluginAndShownThroughThePanel)
{
    // This table has a title for alert 8072 but none for 8075, which gives one titled and one
    // untitled alert below.
    harness.root().writeFile(
        "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Resources/English.lproj/"
        "Localizable.strings",
        "\"Alert Title 8072\" = \"Output tray\";\n\"Known\" = \"Text\";\n");
    const auto model = harness.createFor(samplePpd(kReference));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getLocalizedString("Known"), "Text");
    // A key without an entry comes back as itself. An alert without a title entry behaves
    // differently: 8075 is shown with an empty title, not with its key.
    EXPECT_EQ(model->getLocalizedString("Unknown"), "Unknown");
    std::vector<bool> open;
    // The callback runs while a panel is open, so isRunAlert is sampled from inside alertPanel. It
    // has to be true there and false again once the call has returned.
    harness.alerts().whileOpen = [&] { open.push_back(model->isRunAlert()); };
    // One answer is queued for two alerts: the first call returns the 0, the second finds none
    // left and gets the OK button.
    harness.alerts().answers = {0};
    EXPECT_EQ(model->alertPanel(8072, dialog::model::kAlertOKCancel), 0);
    EXPECT_EQ(model->alertPanel(8075, dialog::model::kAlertOK), dialog::model::kAlertButtonOK);
    EXPECT_FALSE(model->isRunAlert());
    EXPECT_EQ(open, (std::vector<bool>{true, true}));
    ASSERT_EQ(harness.alerts().numbers(), (std::vector<int32_t>{8072, 8075}));
    EXPECT_EQ(harness.alerts().shown[0].title, "Output tray");
    EXPECT_EQ(harness.alerts().shown[0].mode, dialog::model::kAlertOKCancel);
    EXPECT_EQ(harness.alerts().shown[1].title, "");
    EXPECT_EQ(harness.alerts().shown[1].message,
              "This paper size cannot be delivered face down. The output now goes to the face-up tray.");
}

TEST_F(DataManager, ForwardsWhatThePanesAskThroughIt)
{
    // The name and the flag given to the host here are what the queue name, the I/O type and the
    // share mode are checked against below.
    const auto model = harness.create(harness.makeHost(samplePpd(kReference), "Shared", true));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getModelName(), "ZE C7900");
    EXPECT_EQ(model->getPrinerQueueName(), "Shared");
    EXPECT_EQ(model->getCurrentPrinterNameIOType(), "Shared");
    EXPECT_EQ(model->getPageOrientation(), "1");
    EXPECT_TRUE(model->isSharePrinterMode());
    EXPECT_TRUE(model->getVendorColorMode());
    EXPECT_EQ(model->getSecurityMode(), model->dependAccess()->getSecurityMode());
    EXPECT_EQ(model->getPPDFromCallbackObject(), harness.host().ppdFile());
    // The paper is A4 in points: 210 mm / 25.4 * 72 is about 595.3 and 297 mm about 841.9, hence
    // the tolerance of 1.
    const platform::gfx::Rect paper = model->get72dpiPaperRect();
    EXPECT_NEAR(paper.size.width, 595, 1);
    EXPECT_NEAR(paper.size.height, 842, 1);
    EXPECT_LT(model->get72dpiPageRect().size.width, paper.size.width);
    // The integer serves merely as an address. The model gives the same pointer back, so it keeps
    // no copy and the caller's data must live as long as the model may hand it out.
    const int image = 0;
    model->setQWDImageData(&image, sizeof image);
    EXPECT_EQ(model->getQWDImageData(), &image);
    EXPECT_EQ(model->getQWDImageDataSize(), sizeof image);
    // A null pointer makes the size 0 whatever size comes with it, here 9, so a reader never sees
    // a length without data.
    model->setQWDImageData(nullptr, 9);
    EXPECT_EQ(model->getQWDImageDataSize(), 0U);
    test_support::RecordingControl text;
    // The control lives on the test's stack, so the model may refer to it but must not own it.
    // Setting the text leaves its step control null.
    model->setStampMarkOriginXText(&text);
    EXPECT_EQ(model->getStampMarkOriginXText(), &text);
    EXPECT_EQ(model->getStampMarkOriginXStep(), nullptr);
}

TEST_F(DataManager, DuplexExcludesPaperType5OnlyFromAnEarlierOption)
{
    const std::string ppd = withDefault(samplePpd(kReference), "InstallableDuplex", "1");
    struct Case {
        const char* name;
        std::string ppd;
        const char* duplex;
        std::vector<std::string> excluded;
    };
    // Raises duplex from order 40 to 50, level with the paper type. Should the sample lose this
    // line, find returns npos and replace throws, so the case cannot pass unnoticed with an
    // unchanged PPD.
    std::string equalOrder = ppd;
    const std::string lower = "*OrderDependency: 40 AnySetup *KlxpageDuplex";
    equalOrder.replace(equalOrder.find(lower), lower.size(), "*OrderDependency: 50 AnySetup *KlxpageDuplex");
    // Duplex at 40 comes before the paper type and, when on, excludes type 5. Off, it excludes
    // nothing; at 50 against 50 neither comes first, so the constraint has no effect even with
    // duplex on.
    const Case cases[] = {
        {"duplex set first", ppd, "1", {"5"}},
        {"duplex off", ppd, "0", {}},
        {"equal order values", equalOrder, "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = harness.createFor(c.ppd);
        ASSERT_NE(model, nullptr);
        model->setObjectForDataDict(c.duplex, "KlxpageDuplex");
        // Three views of one list: the excluded values, the range without them and the full range.
        // Type 5 leaves the second when it enters the first, and stays in the third throughout.
        EXPECT_EQ(model->constraintValuesArrayFromKeyword("KlxpagePaperType"), c.excluded);
        EXPECT_EQ(holds(model->dataRangeArrayFromKeyword("KlxpagePaperType"), "5"), c.excluded.empty());
        EXPECT_TRUE(holds(model->allDataRangeArrayFromKeyword("KlxpagePaperType"), "5"));
        // The constraint works one way: the earlier option is not restricted by the later one.
        EXPECT_TRUE(model->constraintValuesArrayFromKeyword("KlxpageDuplex").empty());
    }
}

TEST_F(DataManager, AnExcludedChoiceIsIgnoredAndTheRequestStillAnswersYes)
{
    const auto model = harness.createFor(withDefault(samplePpd(kReference), "InstallableDuplex", "1"));
    ASSERT_NE(model, nullptr);
    // Duplex on is what makes paper type 5 an excluded choice for the rest of the test.
    model->setObjectForDataDict("1", "KlxpageDuplex");
    const std::optional<std::string> before = model->choiceFromKeyword("KlxpagePaperType");
    // Were the choice "5" already, the check that it stays unchanged would prove nothing.
    ASSERT_NE(before, "5");
    harness.newMarks();
    // The answer is true although nothing was changed, so a caller cannot tell from it whether the
    // choice was taken; it has to read the choice back.
    EXPECT_TRUE(model->requestNewChoice("5", "KlxpagePaperType"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePaperType"), before);
    EXPECT_TRUE(harness.newMarks().empty());
    // The counterpart: a permitted type passes through the same call and does take effect.
    EXPECT_TRUE(model->requestNewChoice("4", "KlxpagePaperType"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePaperType"), "4");
}

TEST_F(DataManager, TextsTravelAsNibbleTextAndReadBackByKind)
{
    const auto model = harness.createFor(samplePpd(kReference));
    ASSERT_NE(model, nullptr);
    // Serves both directions. For the way to the job, choice is the input and job the expected
    // result; for the way back the roles are swapped.
    struct Case {
        const char* keyword;
        std::optional<std::string> choice;
        std::optional<std::string> job;
    };
    // Each byte becomes two characters, high nibble first, each being '0' plus the nibble. So 'a'
    // (0x61) gives "61", and 0xE3 gives ">3", because 14 after '0' is '>'. The password user and
    // job names are turned into Shift JIS first, the password itself and the file path go as they
    // stand, and an empty or absent choice gives no job value.
    const Case toJob[] = {
        {"KlxpageUserName", "abc", "616263"},
        {"KlxpageMachineName", "\xE3\x81\x82", ">38182"},          // a kana's UTF-8 bytes
        {"KlxpagePasswordUserName", "\xE3\x81\x82", "82:0"},       // its Shift JIS bytes
        {"KlxpagePasswordJobName", "\xE2\x82\xAC", std::nullopt},  // no Shift JIS for the euro
        {"KlxpagePasswordPass", "1234", "1234"},
        {"KlxpageStampMarkFile", "/tmp/a b", "/tmp/a b"},
        {"KlxpageResolution", "2", "2"},
        {"KlxpageUserName", "", std::nullopt},
        {"KlxpageUserName", std::nullopt, std::nullopt},
    };
    for (const Case& c : toJob) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.choice.value_or("(none)"));
        // Despite its name, this call turns plain text into nibble text; convertDataCharToHex is
        // the way back.
        EXPECT_EQ(model->convertDataHexToChar(c.choice, c.keyword), c.job);
    }
    // The way back is not a mirror of the way out. The password and the password user name read
    // back as empty even when the job holds a value, True and False become "1" and "0", and an
    // empty job value gives no choice.
    const Case fromJob[] = {
        {"KlxpageUserName", "abc", "616263"},
        {"KlxpageStampTextString", "\xE3\x81\x82", ">38182"},
        {"KlxpageUserName", std::nullopt, "None"},  // not UTF-8 once decoded
        {"KlxpagePasswordUserName", "", "616263"},
        {"KlxpagePasswordJobName", "1", "True"},
        {"KlxpagePasswordPass", "", "1234"},
        {"KlxpageTrustMarkLocalizeName", "0", "False"},
        {"KlxpageDuplex", "1", "True"},
        {"KlxpageDuplex", "0", "False"},
        {"KlxpageResolution", "2", "2"},
        {"KlxpageUserName", std::nullopt, ""},
    };
    for (const Case& c : fromJob) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.job.value_or("(none)"));
        EXPECT_EQ(model->convertDataCharToHex(c.job, c.keyword), c.choice);
    }

    harness.newMarks();
    model->setObjectForDataDict("abc", "KlxpageUserName");
    model->setObjectForDataDict("abc", "KlxpagePasswordUserName");
    // The setter applies the coding itself. ASCII has the same bytes in UTF-8 and Shift JIS, so
    // both keywords carry the same text here.
    EXPECT_EQ(harness.newMarks(), (Marks{{"KlxpageUserName", "616263"}, {"KlxpagePasswordUserName", "616263"}}));
}

TEST_F(DataManager, LongTextsAreCutOnACharacterBoundaryOfTheirEncoding)
{
    const auto model = harness.createFor(samplePpd(kReference));
    ASSERT_NE(model, nullptr);
    std::string kana;
    // A hundred kana are 300 bytes in UTF-8 but 200 in Shift JIS, so each encoding needs its own
    // starting text to reach 200 bytes.
    for (int i = 0; i < 100; ++i) {
        kana += "\xE3\x81\x82";
    }
    struct Case {
        const char* keyword;
        std::string text;  // 200 bytes in the keyword's encoding
        size_t keptBytes;  // in that encoding
        size_t keptKana;
    };
    // The first text is 66 kana of 3 bytes plus "ab", the second 100 kana of 2 bytes. 255
    // characters have room for 127 whole bytes, but a cut at 127 would split a kana in either
    // encoding; 126 is 42 * 3 and 63 * 2.
    const Case cases[] = {
        {"KlxpageUserName", kana.substr(0, 198) + "ab", 126, 42},
        {"KlxpagePasswordUserName", kana, 126, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::optional<std::string> job = model->convertDataHexToChar(c.text, c.keyword);
        ASSERT_TRUE(job.has_value());
        // Two characters for each kept byte: 2 * 126 = 252, within the 255 checked next.
        EXPECT_EQ(job->size(), 2 * c.keptBytes);
        EXPECT_LE(job->size(), 255U);
        // A user name can be decoded and compared as text. A password user name reads back as
        // empty, so its job text is compared with the coding of exactly the 63 kana that should
        // remain.
        if (std::string_view(c.keyword) == "KlxpageUserName") {
            EXPECT_EQ(model->convertDataCharToHex(*job, c.keyword), kana.substr(0, 3 * c.keptKana));
        } else {
            EXPECT_EQ(*job, model->convertDataHexToChar(kana.substr(0, 3 * c.keptKana), c.keyword));
        }
    }
}

TEST_F(DataManager, SaveValuesModeTracesTheKeywordsButNeverAPassword)
{
    // The variant's number has to match the one written into the PPD below, or creation would not
    // find the setting that turns the trace on.
    writeModelVariant(harness.root(), kReference, 6179, {{"ForInformation", platform::cf::Value(1)}});
    const auto model = harness.createFor(withModelNumber(samplePpd(kReference), 6179));
    ASSERT_NE(model, nullptr);
    // Creation hands on what the PPD did not give.
    EXPECT_EQ(harness.logLinesWith("setPPDData: keyword=[KlxpageStampMarkSwitch] data=[0]").size(), 1U);
    model->setObjectForDataDict("4321", "KlxpagePasswordPass");
    model->setObjectForDataDict("8765", "KlxpageReserveJobJobPass");
    EXPECT_EQ(harness.logLinesWith("setPPDData: keyword=[KlxpagePasswordPass] data=[****]").size(), 1U);
    EXPECT_EQ(harness.logLinesWith("setPPDData: keyword=[KlxpageReserveJobJobPass] data=[****]").size(), 1U);
    // Searches the whole log for the digits, so a password that slipped out through some other
    // trace line would show as well.
    EXPECT_TRUE(harness.logLinesWith("4321").empty());
    EXPECT_TRUE(harness.logLinesWith("8765").empty());
    // The job itself carries the password: the printer needs it.
    EXPECT_EQ(harness.host().jobOptions().back(),
              (std::pair<std::string, std::string>{"KlxpageReserveJobJobPass", "8765"}));
}

TEST_F(DataManager, PageAndInternalKeywordsNeverReachTheJob)
{
    const auto model = harness.createFor(samplePpd(kReference));
    ASSERT_NE(model, nullptr);
    harness.newMarks();
    // The first four keywords stay inside the model and the last three go on to the job, yet each
    // one can be read back from the model.
    for (const char* keyword : {"PageSize", "PageRegion", "orientation-requested", "_StampTypeInd", "copies",
                                "collated", "KlxpageStampMarkNo"}) {
        model->setObjectForDataDict("2", keyword);
        EXPECT_EQ(model->choiceFromKeyword(keyword), "2") << keyword;
    }
    // Reading the marks here also uses them up, so the check after the next two calls sees just
    // what those calls add.
    EXPECT_EQ(harness.newMarks(), (Marks{{"copies", "2"}, {"collated", "2"}, {"KlxpageStampMarkNo", "2"}}));
    // Neither a missing choice nor a missing keyword marks anything.
    model->setObjectForDataDict(std::nullopt, "copies");
    model->setObjectForDataDict("3", std::nullopt);
    EXPECT_TRUE(harness.newMarks().empty());
}

TEST_F(DataManager, TrustMarkKeywordsBelongToTheTiledMarksOnly)
{
    struct Case {
        int32_t model;
        bool disregarded;
    };
    // The same default is put into both PPDs, so a difference in the result comes from the model
    // and not from the setting.
    for (const Case c : {Case{kReference, true}, Case{160, false}}) {
        SCOPED_TRACE(c.model);
        const auto model = harness.createFor(withDefault(samplePpd(c.model), "KlxpageTrustMarkSwitch", "1"));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->checkDisregardKeyword("KlxpageTrustMarkSwitch"), c.disregarded);
        EXPECT_TRUE(model->checkDisregardKeyword("KlxpageStampMarkNo"));
        EXPECT_FALSE(model->checkDisregardKeyword("KlxpageResolution"));
        // A keyword gets a ticket keyword exactly where it is not disregarded, so the two answers
        // have to change together.
        EXPECT_EQ(model->getDataToTicketKeyword("KlxpageTrustMarkSwitch").has_value(), !c.disregarded);
        EXPECT_EQ(model->getDataToTicketKeyword("_StampTypeInd"), std::nullopt);
    }
}

TEST_F(DataManager, S04ModelsTakeTheirInstallableDefaults)
{
    // The two options spell their defaults differently: "True" for the printing mode and "1" for
    // the compression form. Both end as choice "1".
    const std::string ppd =
        withDefault(withDefault(samplePpd(384), "InstallablePrintingMode", "True"), "InstallableDataComressForm", "1");
    const auto model = harness.createFor(ppd);
    ASSERT_NE(model, nullptr);
    // Stops the test if the sample is no longer of this kind, since the checks below depend on it.
    ASSERT_EQ(model->dependAccess()->getPrinerKind(), dialog::model::kKindMonochromeS04);
    EXPECT_TRUE(model->setInstallableData("KlxpagePrintingMode"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpagePrintingMode"), "1");
    EXPECT_TRUE(model->setInstallableData("KlxpageDataComressForm"));
    EXPECT_EQ(model->choiceFromKeyword("KlxpageDataComressForm"), "1");
    // The compression form carries the luminosity conversion with it: "0" after the installable
    // default was taken, "25" once dataCompressForm is called without a form.
    EXPECT_EQ(model->choiceFromKeyword("KlxpageLuminosityConv"), "0");
    // False tells the caller that this keyword has no installable default to take.
    EXPECT_FALSE(model->setInstallableData("KlxpageResolution"));
    model->dataCompressForm(std::nullopt);
    EXPECT_EQ(model->choiceFromKeyword("KlxpageLuminosityConv"), "25");
}

TEST_F(DataManager, AColourMonoSiblingLendsItsTablesButNotItsJobRecord)
{
    // The variant names itself as the colour model and 7196 as its monochrome sibling, so the
    // sibling's files have to be written as well.
    writeModelVariant(harness.root(), 183, 7183,
                      {{"ColorModelDistinction", platform::cf::Value(1)},
                       {"ColorModelID", platform::cf::Value(7183)},
                       {"MonochromeModelID", platform::cf::Value(7196)}});
    writeModelVariant(harness.root(), 196, 7196, {});
    struct Case {
        const char* colourMono;
        int32_t tables;
        bool switched;
    };
    // With the colour/mono option at "0" the model works from the tables of 7196; at "1" it stays
    // with its own.
    for (const Case c : {Case{"0", 7196, true}, Case{"1", 7183, false}}) {
        SCOPED_TRACE(c.colourMono);
        const auto model = harness.createFor(
            withDefault(withModelNumber(samplePpd(183), 7183), "InstallableColorMonoMode", c.colourMono));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->dependAccess()->getPrinterID(), c.tables);
        EXPECT_EQ(model->dependAccess()->isChangeColorMonoMode(), c.switched);
        // The job record is compared byte for byte with that of 7183 in both cases, so switching
        // tables must not replace it.
        const auto own = dialog::model::PDEVP4Param::initWithParam(7183);
        EXPECT_EQ(std::memcmp(&model->vp4Param()->getVP4ParamDefault(), &own->getVP4ParamDefault(), sizeof(_VP4Param)),
                  0);
        // The table's keywords stand once each after the PPD's own.
        const std::vector<std::string>& order = model->getOrderArray();
        EXPECT_EQ(std::count(order.begin(), order.end(), "KlxpageResolution"), 1);
        EXPECT_EQ(order.back(), "KlxpageCharacterClear");
        // Switching to the sibling also leaves the colour mode at monochrome, "0".
        EXPECT_EQ(model->choiceFromKeyword("KlxpageColorMode"), c.switched ? "0" : "1");
    }
}

TEST_F(DataManager, TheCustomizeDriverBundleResetsSettingsForAnotherModelOnly)
{
    // The bundle has to be in place before creation, which is when the reset is decided.
    harness.root().writeFile(
        "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer10001.bundle/Contents/Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleVersion</key><string>1.0</string></dict></plist>\n");
    struct Case {
        std::optional<int32_t> lastModel;
        const char* mirror;
    };
    // The PPD says mirror on; the model's default is off.
    const std::string ppd = withDefault(samplePpd(kReference), "KlxpageMirror", "1");
    // The same model as last time keeps the PPD's "1". Another model, or no record of one, falls
    // back to the model's "0".
    for (const Case c : {Case{kReference, "1"}, Case{183, "0"}, Case{std::nullopt, "0"}}) {
        SCOPED_TRACE(c.lastModel.value_or(-1));
        auto host = harness.makeHost(ppd);
        // Without a last model the key is left unset, which is a different case from holding some
        // other number.
        if (c.lastModel) {
            host->settings()->setValue("KlxpageCustomDrvPrinterID", platform::cf::Value(*c.lastModel));
        }
        const auto model = harness.create(host);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->choiceFromKeyword("KlxpageMirror"), c.mirror);
        // Creation records its own model number in each case, so the next creation for the same
        // model finds a match and keeps the settings.
        EXPECT_EQ(host->settings()->value("KlxpageCustomDrvPrinterID")->asInteger(), kReference);
    }
}

TEST_F(DataManager, TheDestinationUpdateRefreshesOnlyItsOwnModelOnce)
{
    // Puts paper size 8 on the model's list, which makes the update below raise alert 8072 and
    // move the stacker from "2" to "1".
    writeModelVariant(harness.root(), kReference, 8179,
                      {{"NotFaceUpPaperSizeList", platform::cf::Array{platform::cf::Value(8)}}});
    const std::string ppd = withModelNumber(samplePpd(kReference), 8179);
    const auto model = harness.createFor(ppd);
    ASSERT_NE(model, nullptr);

    auto other = harness.makeHost(samplePpd(183));
    model->setObjectForDataDict("2", "KlxpageStacker");
    // A host for another model is refused with -1 and the stacker choice stays as it was.
    EXPECT_EQ(model->updateDestinationSheet(other), -1);
    EXPECT_EQ(model->choiceFromKeyword("KlxpageStacker"), "2");

    auto same = harness.makeHost(ppd);
    same->settings()->setCopies(3);
    // An alert lets a notification in: the update does not run twice.
    std::vector<int32_t> during;
    // Calls the update again from within the alert it raised. The inner call must return -1;
    // otherwise it would raise the alert anew and nest without end.
    harness.alerts().whileOpen = [&] { during.push_back(model->updateDestinationSheet(same)); };
    EXPECT_EQ(model->updateDestinationSheet(same), 0);
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8072});
    EXPECT_EQ(during, std::vector<int32_t>{-1});
    EXPECT_EQ(model->choiceFromKeyword("KlxpageStacker"), "1");
    EXPECT_EQ(model->choiceFromKeyword("copies"), "3");
    // From now on the marks go to the host the update handed over.
    const Marks marks = same->marks();
    EXPECT_TRUE(marked(marks, "copies"));
    EXPECT_FALSE(marked(marks, "PageSize"));
    EXPECT_FALSE(marked(marks, "orientation-requested"));
}

}  // namespace
