// PPDAccess over the recording host: the edge cases, the PPD's
// encodings, a host change, and the exported session functions.

#include "dialog/model/ppd_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "dialog/model/results.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/harness_rule.h"
#include "test_support/recording_log_sink.h"
#include "test_support/recording_print_host.h"
#include "test_support/run_command.h"

namespace {

using dialog::model::PPDAccess;
using dialog::model::PrintSettings;
using platform::cf::Value;
using test_support::RecordingPrintHost;

// The parts of the sample PPD that the cases vary. Cases fill it by position, so {"1.4", "UTF8"}
// sets the version and the encoding and leaves the model number at 179, while empty braces keep
// the defaults. Reordering the fields would change the meaning of the brace lists below.
struct PpdFacts {
    // An empty optional drops the whole *FileVersion line. The version check answers 0 for that
    // and for 1.3, and 1 for 1.4 and 4.3, so the default passes it.
    std::optional<std::string> fileVersion = "1.4";
    std::string encoding = "ISOLatin1";
    // Goes into *cupsModelNumber, the number that getPrinterID answers.
    int modelNumber = 179;
};

// Builds a small PPD with two paper sizes, a duplex and a gamma option. Expected strings below
// quote it: the part before the slash (A4) is the choice as stored, the part after it (A4 sheet)
// is the text shown to the user. A change to either has to be carried into the tests.
std::string makePpd(const PpdFacts& facts = {})
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n";
    if (facts.fileVersion) {
        text += "*FileVersion: \"" + *facts.fileVersion + "\"\n";
    }
    // Only the declared encoding name varies; the bytes of the text are not converted. That is
    // enough for the cases that ask for the encoding number, but the Japanese test has to convert
    // the text itself.
    text += "*LanguageVersion: English\n*LanguageEncoding: " + facts.encoding +
            "\n"
            "*PCFileName: \"T.PPD\"\n*Manufacturer: \"Vorna\"\n*Product: \"(T)\"\n"
            "*ModelName: \"Vorna T\"\n*ShortNickName: \"Vorna T\"\n*NickName: \"Vorna T, nick\"\n"
            "*PSVersion: \"(3010.000) 0\"\n*cupsModelNumber: " +
            std::to_string(facts.modelNumber) +
            "\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: A4\n*PageSize A4/A4 sheet: \"\"\n*PageSize Letter/US Letter: \"\"\n"
            "*CloseUI: *PageSize\n"
            "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: A4\n*PageRegion A4/A4: \"\"\n"
            "*PageRegion Letter/Letter: \"\"\n*CloseUI: *PageRegion\n"
            "*OpenGroup: Klxpage/Printer Settings\n"
            "*OpenUI *KlxpageDuplex/Duplex: PickOne\n*OrderDependency: 20 AnySetup *KlxpageDuplex\n"
            "*DefaultKlxpageDuplex: 0\n*KlxpageDuplex 0/Off: \"\"\n*KlxpageDuplex 1/On: \"\"\n"
            "*CloseUI: *KlxpageDuplex\n"
            "*OpenUI *KlxpageGamma/Gamma: PickOne\n*DefaultKlxpageGamma: Normal\n"
            "*KlxpageGamma Normal/Normal: \"\"\n*KlxpageGamma Dark/Dark: \"\"\n*CloseUI: *KlxpageGamma\n"
            "*CloseGroup: Klxpage\n"
            "*DefaultImageableArea: A4\n*ImageableArea A4: \"18 36 577 806\"\n"
            "*ImageableArea Letter: \"18 36 594 756\"\n"
            "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n*PaperDimension Letter: \"612 792\"\n";
    return text;
}

// A comma goes in front of an item once something has been written, so "A" and "B" give "A,B" and
// an empty list gives an empty string. An empty item at the start leaves no trace.
std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ",") + item;
    }
    return out;
}

// Makes an absent answer visible as "(none)", so that a case can tell it from an answer that is
// present but empty.
std::string text(const std::optional<std::string>& value)
{
    return value.value_or("(none)");
}

// Prints origin and size, not the two corners a PPD's *ImageableArea holds. The stream is used
// because it prints a whole number without trailing zeros, as 595, which the expected strings rely
// on.
std::string rect(const platform::gfx::Rect& r)
{
    std::ostringstream out;
    out << r.origin.x << " " << r.origin.y << " " << r.size.width << " " << r.size.height;
    return out.str();
}

// One row of the table: the host is built from ppd and canMark, setUp changes it, then a new
// PPDAccess is probed and the text compared with expected.
struct EdgeCase {
    const char* name;
    PpdFacts ppd;
    // Handed to the host's constructor. With false the host has no marking call, and PPDAccess
    // then has no PPD even though the host was given the PPD's text.
    bool canMark;
    // Runs before the PPDAccess is made, so the object sees the changed settings from its
    // construction on.
    std::function<void(RecordingPrintHost&)> setUp;
    // Returns its answers as one string, which lets a single row check several calls that belong
    // together.
    std::function<std::string(PPDAccess&, RecordingPrintHost&)> probe;
    const char* expected;
};

TEST(PPDAccess, EdgeCases)
{
    // A function that does nothing, for rows without preparation. The field cannot simply be left
    // empty, because calling an empty std::function throws.
    const auto none = [](RecordingPrintHost&) {};
    const EdgeCase cases[] = {
        {"a host without the marking call has no PPD",
         {},
         false,
         [](RecordingPrintHost& host) { host.settings()->setCopies(3); },
         [](PPDAccess& a, RecordingPrintHost& host) {
             // Reading the expected "1 -1 [] 0 0 (none) 3" from the left: no PPD file, printer ID
             // -1, no options, the choice refused, no mark made, no stored choice. The 3 copies
             // still arrive, since they come from the print settings and need no PPD.
             return std::to_string(a.getPPDFile() == nullptr) + " " + std::to_string(a.getPrinterID()) + " [" +
                    join(a.getPPDOrderArray()) + "] " + std::to_string(a.setPPDData("1", "KlxpageDuplex")) + " " +
                    std::to_string(host.marks().size()) + " " + text(a.getPPDData("KlxpageDuplex")) + " " +
                    text(a.getCopies());
         },
         "1 -1 [] 0 0 (none) 3"},
        {"FileVersion absent",
         {std::nullopt},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.isPPDVersionCheck()); },
         "0"},
        {"FileVersion 1.3",
         {"1.3"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.isPPDVersionCheck()); },
         "0"},
        {"FileVersion 1.4",
         {"1.4"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.isPPDVersionCheck()); },
         "1"},
        {"FileVersion 4.3",
         {"4.3"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.isPPDVersionCheck()); },
         "1"},
        {"UTF8",
         {"1.4", "UTF8"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             // UTF8 and UTF-8 have to give the same number, 4; the next row checks the second
             // spelling.
             return std::to_string(PPDAccess::getEncodingFromPPD(a.getPPDFile()));
         },
         "4"},
        {"UTF-8",
         {"1.4", "UTF-8"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             return std::to_string(PPDAccess::getEncodingFromPPD(a.getPPDFile()));
         },
         "4"},
        {"utf-8 in lower case is not known",
         {"1.4", "utf-8"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             // Encoding names are compared with their case, so this one falls to 30, the same
             // answer as for a null PPD.
             return std::to_string(PPDAccess::getEncodingFromPPD(a.getPPDFile()));
         },
         "30"},
        {"ISOLatin1",
         {},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             // The row's empty braces leave the encoding at its default, ISOLatin1.
             return std::to_string(PPDAccess::getEncodingFromPPD(a.getPPDFile()));
         },
         "5"},
        {"WindowsANSI",
         {"1.4", "WindowsANSI"},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             return std::to_string(PPDAccess::getEncodingFromPPD(a.getPPDFile()));
         },
         "12"},
        {"no PPD",
         {},
         false,
         none,
         [](PPDAccess&, RecordingPrintHost&) { return std::to_string(PPDAccess::getEncodingFromPPD(nullptr)); },
         "30"},
        {"an unknown media name takes the default size",
         {},
         true,
         [](RecordingPrintHost& host) {
             // The sample PPD offers only A4 and Letter, so this name matches no *PageSize choice
             // and the default A4 has to step in.
             host.settings()->setValue("com.apple.print.PageToPaperMappingMediaName", Value("Tabloid"));
         },
         [](PPDAccess& a, RecordingPrintHost&) {
             // The paper rectangle is *PaperDimension A4, 595 by 842. The page rectangle is the
             // size of *ImageableArea A4 moved to the origin: 577 - 18 = 559 wide and 806 - 36 =
             // 770 high. The final 0 shows that falling back to the default does not make the
             // paper a custom one.
             return text(a.getPPDPageSizeName()) + " | " + rect(a.getPPDPaperSizeRect()) + " | " +
                    rect(a.getPPDPageSizeRect()) + " | " + std::to_string(a.isCustomPaper());
         },
         "A4 sheet | 0 0 595 842 | 0 0 559 770 | 0"},
        {"a known media name",
         {},
         true,
         [](RecordingPrintHost& host) {
             host.settings()->setValue("com.apple.print.PageToPaperMappingMediaName", Value("Letter"));
         },
         [](PPDAccess& a, RecordingPrintHost&) {
             // The setting holds the choice Letter and the answer is its text from *PageSize, US
             // Letter. The *PageRegion text for the same choice is plain Letter, so the expected
             // string also shows which option is read.
             return text(a.getPPDPageSizeName()) + " | " + rect(a.getPPDPaperSizeRect());
         },
         "US Letter | 0 0 612 792"},
        {"no print settings: no page size name, the default rectangle",
         {},
         true,
         [](RecordingPrintHost& host) { host.settings().reset(); },
         [](PPDAccess& a, RecordingPrintHost&) {
             // The two calls differ here: the name is absent without settings, while the rectangle
             // still falls back to the default A4.
             return text(a.getPPDPageSizeName()) + " | " + rect(a.getPPDPaperSizeRect());
         },
         "(none) | 0 0 595 842"},
        {"a custom paper of the page format",
         {},
         true,
         [](RecordingPrintHost& host) {
             // Custom paper is reported from the page format; the PPD and the print settings are
             // left at the sample's values.
             host.format()->paperName = "Mine";
             host.format()->customPaper = true;
         },
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.isCustomPaper()); },
         "1"},
        {"2 x 2 layout",
         {},
         true,
         [](RecordingPrintHost& host) {
             // Both keys are needed for a layout: two rows and two columns give 4 pages.
             host.settings()->setValue("com.apple.print.PrintSettings.PMLayoutRows", Value(2));
             host.settings()->setValue("com.apple.print.PrintSettings.PMLayoutColumns", Value(2));
         },
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.getLayoutPage()); },
         "4"},
        {"columns without rows",
         {},
         true,
         [](RecordingPrintHost& host) {
             // With the row count missing the answer is 0, not the 2 columns alone.
             host.settings()->setValue("com.apple.print.PrintSettings.PMLayoutColumns", Value(2));
         },
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.getLayoutPage()); },
         "0"},
        {"colour mode without print settings",
         {},
         true,
         [](RecordingPrintHost& host) { host.settings().reset(); },
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.getPPDVendorColorMode()); },
         "1"},
        {"application colour matching",
         {},
         true,
         [](RecordingPrintHost& host) {
             // This value turns the vendor colour mode off (0), while a host with no settings at
             // all, in the row above, answers 1.
             host.settings()->setValue("AP_ColorMatchingMode", Value("AP_ApplicationColorMatching"));
         },
         [](PPDAccess& a, RecordingPrintHost&) { return std::to_string(a.getPPDVendorColorMode()); },
         "0"},
        {"a choice that differs only in case has no text",
         {},
         true,
         none,
         [](PPDAccess& a, RecordingPrintHost&) {
             // Choices are matched with their case, so dark finds nothing while Dark finds its
             // text. An empty keyword gives an absent answer too, not an error.
             return text(a.getPPDDataString("KlxpageGamma", "dark")) + " " +
                    text(a.getPPDDataString("KlxpageGamma", "Dark")) + " " + text(a.getPPDDataString("", "Dark"));
         },
         "(none) Dark (none)"},
        {"mirror, mapping and the printer ID slot",
         {},
         true,
         [](RecordingPrintHost& host) {
             host.settings()->setValue("mirror", Value(true));
             // The stored mapping type 2 is answered as 1, the second number of the expected text,
             // so the call does not hand the setting back unchanged.
             host.settings()->setValue("com.apple.print.PageToPaperMappingType", Value(2));
         },
         [](PPDAccess& a, RecordingPrintHost&) {
             // Read in a statement of its own, because C++ leaves open in which order the operands
             // of the + chain below are evaluated. The slot starts at 0 and then holds what was
             // set, apart from the PPD's model number 179.
             const int32_t before = a.getCustomDrvPrinterID();
             a.setCustomDrvPrinterID(10001);
             return std::to_string(a.getPPDMirrorMode()) + " " + std::to_string(a.getPPDPageToPaperMappingTypes()) +
                    " " + std::to_string(before) + " " + std::to_string(a.getCustomDrvPrinterID());
         },
         "1 1 0 10001"},
    };
    for (const EdgeCase& c : cases) {
        // The rows share one EXPECT_EQ, so a failure would not say which row it came from without
        // this name.
        SCOPED_TRACE(c.name);
        // A new host for each row keeps settings and marks of one row from reaching the next.
        auto host = std::make_shared<RecordingPrintHost>(makePpd(c.ppd), c.canMark);
        c.setUp(*host);
        PPDAccess access(host);
        // EXPECT lets the loop go on after a failing row, so one run shows the state of the whole
        // table.
        EXPECT_EQ(c.probe(access, *host), c.expected);
    }
}

TEST(PPDAccess, OptionsTextsAndMarksComeFromTheHostsPpd)
{
    auto host = std::make_shared<RecordingPrintHost>(makePpd());
    PPDAccess access(host);
    EXPECT_EQ(access.getPrinterID(), 179);
    EXPECT_EQ(access.getModelName(), "Vorna T");
    EXPECT_EQ(access.getNickName(), "Vorna T, nick");
    EXPECT_EQ(access.getShortNickName(), "Vorna T");
    // PageRegion and KlxpageGamma have no *OrderDependency in the sample and still appear; the
    // list matches the order in which the options stand in the PPD.
    EXPECT_EQ(join(access.getPPDOrderArray()), "PageSize,PageRegion,KlxpageDuplex,KlxpageGamma");
    // This call gives the choices as stored, the next one the texts for the user. For gamma the
    // two are equal, so PageSize is used to tell them apart.
    EXPECT_EQ(join(access.getPPDAllDataChoices("KlxpageGamma")), "Normal,Dark");
    EXPECT_EQ(join(access.getPPDAllDataStrings("PageSize")), "A4 sheet,US Letter");
    EXPECT_EQ(access.getPPDString("KlxpageDuplex"), "Duplex");
    EXPECT_EQ(access.getPPDDefaultChoice("KlxpageGamma"), "Normal");
    // A keyword the PPD does not have gives an absent default and an empty list of choices.
    EXPECT_EQ(access.getPPDDefaultChoice("KlxpageNone"), std::nullopt);
    EXPECT_TRUE(access.getPPDAllDataChoices("KlxpageNone").empty());

    // Nothing has been marked yet, so this is the PPD's default; the same question after
    // setPPDData answers the new choice.
    EXPECT_EQ(access.getPPDData("KlxpageDuplex"), "0");
    EXPECT_TRUE(access.setPPDData("1", "KlxpageDuplex"));
    EXPECT_EQ(access.getPPDData("KlxpageDuplex"), "1");
    // A missing value or a missing keyword is refused before it gets to the job: neither call
    // leaves an entry in the job options compared at the end.
    EXPECT_FALSE(access.setPPDData(std::nullopt, "KlxpageDuplex"));
    EXPECT_FALSE(access.setPPDData("1", std::nullopt));
    EXPECT_EQ(access.getPPDData(std::nullopt), std::nullopt);
    // A keyword the PPD lacks still reaches the job.
    EXPECT_TRUE(access.setPPDData("abc", "KlxpageUserName"));
    // From here on the host answers false to the call that sets a job option.
    host->setAnswer(false);
    EXPECT_FALSE(access.setPPDData("Dark", "KlxpageGamma"));
    using Options = std::vector<std::pair<std::string, std::string>>;
    // The refused Dark is in the list, because the host notes the option and then answers. False
    // from setPPDData therefore tells of the host's answer, not that the host was never asked.
    EXPECT_EQ(host->jobOptions(),
              (Options{{"KlxpageDuplex", "1"}, {"KlxpageUserName", "abc"}, {"KlxpageGamma", "Dark"}}));
}

TEST(PPDAccess, AJapanesePpdGivesItsOriginalTexts)
{
    // The extra option is written as UTF-8 first and declared as JIS83-RKSJ; the declaration only
    // becomes true with the conversion that follows.
    const std::string original = makePpd({"1.4", "JIS83-RKSJ"}) +
                                 "*OpenUI *KlxpageStamp/\u30B9\u30BF\u30F3\u30D7: PickOne\n"
                                 "*DefaultKlxpageStamp: 1\n*KlxpageStamp 1/\u6975\u79D8: \"\"\n"
                                 "*KlxpageStamp 2/\u793E\u5916\u79D8: \"\"\n*CloseUI: *KlxpageStamp\n";
    const test_support::CommandResult shiftJis =
        test_support::runCommand({"iconv", "-f", "UTF-8", "-t", "SHIFT_JIS"}, original);
    // The conversion needs the iconv program, so a machine without a usable one ends the test here
    // instead of failing in the checks below.
    if (shiftJis.exitCode != 0) {
        VORNA_SKIP_OR_FAIL("iconv cannot make Shift JIS: " << shiftJis.err);
    }
    // Guards the test's meaning: if the text came back unconverted, the checks below would no
    // longer exercise the decoding.
    ASSERT_NE(shiftJis.out, original);
    auto host = std::make_shared<RecordingPrintHost>(shiftJis.out);
    PPDAccess access(host);
    EXPECT_EQ(PPDAccess::getEncodingFromPPD(access.getPPDFile()), platform::core::kStringEncodingShiftJIS);
    // The expected literals are Unicode while the PPD holds Shift JIS bytes, so equality shows
    // that the text was decoded using the PPD's own encoding.
    EXPECT_EQ(access.getPPDString("KlxpageStamp"), "\u30B9\u30BF\u30F3\u30D7");
    EXPECT_EQ(join(access.getPPDAllDataStrings("KlxpageStamp")), "\u6975\u79D8,\u793E\u5916\u79D8");
    // The choice 2 is plain ASCII in both encodings; only its text needs decoding.
    EXPECT_EQ(access.getPPDDataString("KlxpageStamp", "2"), "\u793E\u5916\u79D8");
}

// Setting another host changes the model number, but the queue name and printer name found through
// the first host are kept. getQueueName2 and the share check follow the new host.
TEST(PPDAccess, AnotherHostAnswersItsModelWhileTheQueueNamesStay)
{
    auto first = std::make_shared<RecordingPrintHost>(makePpd());
    first->session()->printers = {{"Office", "Office printer", false}};
    first->session()->currentIndex = 0;
    PPDAccess access(first);
    EXPECT_EQ(access.getQueueName(), "Office");
    EXPECT_EQ(access.getCurrentPrinterNameIOType(), "Office printer");

    // The model number is the third field, so the two before it have to be spelled out. 183
    // differs from the first host's 179 and shows which PPD was read.
    auto second = std::make_shared<RecordingPrintHost>(makePpd({"1.4", "ISOLatin1", 183}));
    second->session()->printers = {{"Annex", "Annex printer", true}};
    second->session()->currentIndex = 0;
    *second->hostPrinter() = second->session()->printers[0];
    // Returns the printer ID of the new host's PPD, so a caller learns at once which model it now
    // deals with.
    EXPECT_EQ(access.setPdeCallback(second), 183);
    EXPECT_EQ(access.getQueueName(), "Office");
    EXPECT_EQ(access.getCurrentPrinterNameIOType(), "Office printer");
    EXPECT_EQ(access.getQueueName2(), "Annex");
    // Only the Annex entry has true as its last field, so this answer belongs to the second host.
    EXPECT_TRUE(access.isSharePrinterCheck());
}

TEST(PPDAccess, HostCallsThatCannotAnswerWriteTheirErrorLine)
{
    // Stands before the PPDAccess, so lines written during construction would be caught too. The
    // exact comparison below shows there are none.
    test_support::RecordingLogSink sink;
    auto host = std::make_shared<RecordingPrintHost>(makePpd());
    PPDAccess access(host);
    EXPECT_EQ(access.getCopies(), std::nullopt);
    EXPECT_EQ(access.getCollated(), std::nullopt);
    EXPECT_EQ(access.getPageOrientation(), std::nullopt);
    // The prefix holds the object's own description, so it is taken from the object under test and
    // not written out as a literal.
    const std::string self = "LOG self(" + access.description() + "): ";
    // One line for each of the three calls, in the order of the calls.
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{self + "getCopies error!!", self + "getCollated error!!",
                                                      self + "getPageOrientation error!!"}));
    host->settings()->setCopies(2);
    host->settings()->setCollate(false);
    host->settings()->setJobName("doc");
    host->format()->orientation = 2;
    // Answers are text: a count of 2 becomes "2" and a collate setting of false becomes "0", which
    // differs from an absent answer.
    EXPECT_EQ(access.getCopies(), "2");
    EXPECT_EQ(access.getCollated(), "0");
    EXPECT_EQ(access.getJobName(), "doc");
    EXPECT_EQ(access.getPageOrientation(), "2");
    // Without print settings the answers are absent, and nothing is logged.
    sink.clear();
    // Print settings that lack a value make a call log an error, while a host without print
    // settings gives the same absent answer silently.
    host->settings().reset();
    EXPECT_EQ(access.getCopies(), std::nullopt);
    EXPECT_TRUE(sink.lines().empty());
}

TEST(SessionExports, CopyWithinTheGivenLengthAndTerminate)
{
    dialog::model::PrintSession session;
    session.printers = {{"Office", "B\u00FCro", false}, {"Annex", "Annex", true}};
    session.currentIndex = 0;
    session.data.emplace("Ticket", Value(42));
    session.data.emplace("Text", Value("x"));
    // "Office" and its terminator take 7 of the 8 bytes, so the full size cuts nothing.
    char buffer[8];
    int32_t value = 0;
    EXPECT_EQ(getTicketFromSession(&session, "Ticket", &value), 0);
    EXPECT_EQ(value, 42);
    // A value of the wrong type is reported just like a key that does not exist.
    EXPECT_EQ(getTicketFromSession(&session, "Text", &value), dialog::model::kPMKeyNotFound);
    EXPECT_EQ(getTicketFromSession(&session, "Missing", &value), dialog::model::kPMKeyNotFound);
    EXPECT_EQ(getTicketFromSession(&session, "Ticket", nullptr), platform::core::kParamErr);
    EXPECT_EQ(checkPPDFile(), 0);

    EXPECT_EQ(getCurrentQueueName(&session, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Office");
    // The length counts the terminator, so 4 leaves room for three letters. Cutting a name short
    // still returns 0, and a caller cannot tell from the result that it happened.
    EXPECT_EQ(getCurrentQueueName(&session, buffer, 4), 0);
    EXPECT_STREQ(buffer, "Off");
    // With length 0 there is not even room for the terminator, so the call is refused.
    EXPECT_EQ(getCurrentQueueName(&session, buffer, 0), platform::core::kParamErr);
    // "Büro" cut to three bytes keeps "B" and drops the split "ü".
    EXPECT_EQ(getCurrentPrinterNameIOType(&session, buffer, 4), 0);
    EXPECT_STREQ(buffer, "B\u00FC");
    EXPECT_EQ(getCurrentPrinterNameIOType(&session, buffer, 3), 0);
    EXPECT_STREQ(buffer, "B");
    EXPECT_EQ(forCreatePrinterList(&session, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "B\u00FCro");
    int32_t index = -1;
    EXPECT_EQ(getCurrentPrinterIndex(&session, &index), 0);
    EXPECT_EQ(index, 0);

    // The session has two printers, so index 5 lies past the end. The exports answer this with
    // different codes, and callers have to expect either.
    session.currentIndex = 5;
    EXPECT_EQ(forCreatePrinterList(&session, buffer, sizeof buffer), dialog::model::kPMGeneralError);
    EXPECT_EQ(getCurrentQueueName(&session, buffer, sizeof buffer), platform::core::kParamErr);
    // A negative index means no current printer and has a code of its own, apart from the one for
    // an index past the end.
    session.currentIndex = -1;
    EXPECT_EQ(forCreatePrinterList(&session, buffer, sizeof buffer), dialog::model::kPMInvalidPrinter);
    EXPECT_EQ(getCurrentPrinterIndex(&session, &index), dialog::model::kPMInvalidPrinter);
    EXPECT_EQ(getCurrentPrinterNameIOType(nullptr, buffer, sizeof buffer), platform::core::kParamErr);
    EXPECT_EQ(PDEServerGetPMPrinter(nullptr, nullptr), platform::core::kParamErr);
}

}  // namespace
