// The job-language lines: syntax and bounds of the builders, the settings
// line and its tables, the host-based line and the keyword tables.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job_language_fixture.h"

namespace {

using joblang_test::JobLanguageTest;

// The colour page-language job of the worked example.
ZRKJobSettings colourExample()
{
    ZRKJobSettings s;
    s.isDependColor = true;
    // Selects the second form of the position block, which writes LO, LB, TO and TB even for a
    // one-sided job. Without it the line takes the first form, as in adjustedMono().
    s.isDependDuplexAdjustmentUnsupport = true;
    s.getPaper = 1;
    s.getPDEdrawingMode = 2;
    s.getOutputFaceUpSelect = 0;
    s.isPDEcolor = true;
    s.getCurrentPrintMode = 3;
    return s;
}

// A mono model with duplex adjustment: the position block's first form.
ZRKJobSettings adjustedMono()
{
    ZRKJobSettings s;
    s.getPaper = 8;
    // A value of 1 puts PGIMODE=OFF into the line; with 0 the option would be missing.
    s.getPDEprintModeMono = 1;
    return s;
}

// The helpers build on one another: valuesOf() filters options(), which splits settingsLine(),
// which runs setZRKSet() on a live writer. Each call constructs a new writer and output file, so a
// test may change its settings between calls without carrying over state.
class SettingsLineTest : public JobLanguageTest {
protected:
    std::string settingsLine(const ZRKJobSettings& settings)
    {
        std::string line;
        // The builder fills the local buffer, so the line is copied out through the captured
        // reference and the stream returned by written() is dropped.
        written(settings, [&](KLXPageCommand& w) {
            char buf[zrk::kLineBufferSize];
            EXPECT_NE(w.setZRKSet(buf, sizeof buf), nullptr);
            line = buf;
        });
        return line;
    }

    // The options of the settings line, "NAME=VALUE" each.
    std::vector<std::string> options(const ZRKJobSettings& settings)
    {
        std::string line = settingsLine(settings);
        EXPECT_TRUE(line.starts_with("@ZRK SET") && line.ends_with("\r\n")) << line;
        // Cuts the eight characters of "@ZRK SET" and the two of the line end, but keeps the space
        // before the first option. "@ZRK SET DC=ON\r\n" has 16 characters and leaves the six of "
        // DC=ON". A line without options leaves nothing, and the loop is skipped.
        line = line.substr(8, line.size() - 10);
        std::vector<std::string> out;
        size_t at = 0;
        while (at < line.size()) {
            // The position rests on the space before an option, so the search starts one further
            // on. For the last option find() gives npos; the count then is huge, substr() stops at
            // the end of the text, and the position moves there to end the loop. Splitting this
            // way relies on option values without spaces.
            const size_t next = line.find(' ', at + 1);
            out.push_back(line.substr(at + 1, next - at - 1));
            at = next == std::string::npos ? line.size() : next;
        }
        return out;
    }

    // The values of one option in the line, in order.
    std::vector<std::string> valuesOf(const ZRKJobSettings& settings, const std::string& name)
    {
        std::vector<std::string> values;
        for (const std::string& option : options(settings)) {
            // The equals sign is part of the comparison, so that asking for "P" would not match
            // "PS=A4". An option without a value yields an empty string, which keeps it distinct
            // from an absent one, for which the vector stays empty.
            if (option.starts_with(name + "=")) {
                values.push_back(option.substr(name.size() + 1));
            } else if (option == name) {
                values.push_back("");
            }
        }
        return values;
    }
};

TEST_F(SettingsLineTest, WorkedColourExampleDecodesExactly)
{
    const auto lines = decoded(colourExample(), [](KLXPageCommand& w) {
        char buf[zrk::kLineBufferSize];
        w.setZRKSet(buf, sizeof buf);
        // setZRKSet() leaves its line in the buffer, so it has to be sent for the decoder to see
        // it. Passing it as an argument of "%s" keeps a per-cent sign in the line from acting as a
        // format.
        w.writeKLXPage("%s", buf);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"@ZRK SET DX=OFF LO=0 LB=0 TO=0 TB=0 DL=0 OR=PO PS=A4 PK=NM PU=AU "
                                               "RS=FN RI=OFF SN=OFF FO=OFF EC=ON ZO=OFF SZ=OFF SL=NO OU=FD"}));
}

TEST_F(SettingsLineTest, OffsetsOfTheFirstFormAreTheChosenOnes)
{
    struct Case {
        int16_t left;
        bool millimetres;
        const char* expected;
    };
    // Offsets are given in tenths of a millimetre and written in half steps: the whole part is cut
    // toward zero, and a rest other than zero becomes .5. So 13 gives 1 and rest 3, written "1.5".
    // The last case, 400, is written as "40": this form does not apply the limit of thirty that
    // the second form puts on margins.
    const Case cases[] = {
        {-5, false, "-0.5"},
        {300, false, "30"},
        {305, false, "30.5"},
        {-5, true, "-0.5MM"},
        {13, false, "1.5"},
        {15, false, "1.5"},
        {-15, false, "-1.5"},
        {-30, false, "-3"},
        {0, false, "0"},
        // Below one millimetre the minus sign stays, as it does for -5.
        {-3, false, "-0.5"},
        {-9, false, "-0.5"},
        {-1, true, "-0.5MM"},
        {400, false, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ZRKJobSettings s = adjustedMono();
        s.getPDEleftOffset = c.left;
        s.isDependWantOffsetMM = c.millimetres;
        EXPECT_EQ(valuesOf(s, "LO"), std::vector<std::string>{c.expected});
        // A one-sided job in the first form has no LB at all, where the second form would write
        // one.
        EXPECT_TRUE(valuesOf(s, "LB").empty());
    }
}

TEST_F(SettingsLineTest, SecondFormAddsBindingMarginsWithinThirtyMillimetres)
{
    struct Case {
        int16_t left;
        int16_t front;
        int16_t back;
        int16_t position;
        const char* lo;
        const char* lb;
    };
    // Offsets are in tenths, margins in whole millimetres. At position 0 the front margin is added
    // and the back one subtracted: -15 + 10 = -5 gives "-0.5", and -15 - 10 = -25 gives "-2.5".
    // The limit applies to the margin before the offset joins it: 40 becomes 30, and 5 + 300 = 305
    // gives "30.5". At position 2 the signs turn, so -5 - 300 = -305 gives "-30.5" on the front.
    const Case cases[] = {
        {-15, 1, 1, 0, "-0.5", "-2.5"},
        {0, 40, 0, 0, "30", "0"},
        {5, 40, 0, 0, "30.5", "0.5"},
        {0, 0, 40, 0, "0", "-30"},
        {-5, 40, 40, 2, "-30.5", "30.5"},
        // Position 1 moves the top offsets only.
        {0, 3, 3, 1, "0", "0"},
        // A sum between -9 and -1 tenths keeps its sign.
        {-13, 1, 0, 0, "-0.5", "-1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.front) + "/" + std::to_string(c.position));
        ZRKJobSettings s = colourExample();
        s.isPDEbothside = true;
        s.getPDEleftOffset = c.left;
        s.getPDEbindingFThread = c.front;
        s.getPDEbindingBThread = c.back;
        s.getPDEbothSideBind = c.position;
        EXPECT_EQ(valuesOf(s, "LO"), std::vector<std::string>{c.lo});
        EXPECT_EQ(valuesOf(s, "LB"), std::vector<std::string>{c.lb});
        EXPECT_EQ(valuesOf(s, "DX"), std::vector<std::string>{"ON"});
    }
    // The loop looks at the left offsets, where position 1 shows no effect. Here the same margins
    // of 3 must turn up in the top pair, positive on the front and negative on the back.
    ZRKJobSettings top = colourExample();
    top.isPDEbothside = true;
    top.getPDEbindingFThread = 3;
    top.getPDEbindingBThread = 3;
    top.getPDEbothSideBind = 1;
    EXPECT_EQ(valuesOf(top, "TO"), std::vector<std::string>{"3"});
    EXPECT_EQ(valuesOf(top, "TB"), std::vector<std::string>{"-3"});
}

TEST_F(SettingsLineTest, PanelPriorityDropsOffsetsDensityAndSizesButNotDuplex)
{
    ZRKJobSettings s = colourExample();
    s.isPDEbothside = true;
    s.isPDEpanelPriority = true;
    // The offset and density are given real values, so the list below shows that they are left out
    // even when the job asks for them. BD=LE comes with the two-sided setting and survives panel
    // priority.
    s.getPDEleftOffset = 20;
    s.getPDEdensityLevel = 4;
    EXPECT_EQ(options(s), (std::vector<std::string>{"DX=ON", "BD=LE", "OR=PO", "PS=A4", "PK=NM", "PU=AU", "RS=FN",
                                                    "RI=OFF", "SN=OFF", "FO=OFF", "EC=ON", "ZO=OFF", "OU=FD"}));
    // Repeats the check for the first form of the position block, whose LO must vanish as well.
    ZRKJobSettings adjusted = adjustedMono();
    adjusted.isPDEpanelPriority = true;
    adjusted.getPDEleftOffset = 20;
    EXPECT_TRUE(valuesOf(adjusted, "LO").empty());
    // The trust mark's density stays under panel priority.
    s.isPDEtrustMark = true;
    // The expected 3 replaces the job's own density level, which is still 4 here.
    EXPECT_EQ(valuesOf(s, "DL"), std::vector<std::string>{"3"});
}

TEST_F(SettingsLineTest, PaperTypeKeywordFollowsModeAndModel)
{
    struct Case {
        uint8_t mode;
        bool colour;
        bool thick;
        bool label;
        int16_t type;
        const char* expected;
    };
    // The same paper code can give different keywords: code 10 is NM on the mono model, TH on the
    // colour one and ET once the label mode is added. A code unknown to the table, such as 99,
    // falls back to NM.
    const Case cases[] = {
        {0, false, false, false, 10, "NM"},
        {0, true, false, false, 10, "TH"},
        {0, false, false, false, 11, "TH"},
        {0, true, true, false, 10, "TH"},
        {0, true, true, true, 10, "ET"},
        {0, true, true, false, 30, "CT"},
        {0, true, true, false, 33, "UT"},
        {0, true, true, false, 99, "NM"},
        {1, true, false, false, 35, "R2"},
        {1, true, false, false, 4, "UN"},
        {1, true, false, false, 2, "NM"},
        {2, true, true, false, 9, "UM"},
        // A mono model in mode 1 has no table: plain paper.
        {1, false, false, false, 35, "NM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.type));
        // Starts from the mono settings and overwrites the model flags from the case, so the
        // colour rows differ from the mono ones in just the fields set here.
        ZRKJobSettings s = adjustedMono();
        s.getDependPaperTypeMode = c.mode;
        s.isDependColor = c.colour;
        s.isDependCdbJE = c.thick;
        s.labelPaperTypeMode = c.label;
        s.getPDEpaperType = c.type;
        EXPECT_EQ(valuesOf(s, "PK"), std::vector<std::string>{c.expected});
    }
}

TEST_F(SettingsLineTest, FinisherRowsFollowTheStaplePosition)
{
    struct Case {
        int16_t position;
        bool staple;
        std::vector<std::string> rows;
    };
    // FI tells whether and how to staple, SO the side and BD the edge. Without stapling FI is NN,
    // yet position 4 still writes its SO and BD. Position 2 has no SO row, and positions 0 and 3
    // have no BD row.
    const Case cases[] = {
        {2, true, {"FI=BI", "BD=SE"}},
        {0, true, {"FI=SP"}},
        {0, false, {"FI=NN"}},
        {3, true, {"FI=SP", "SO=RI"}},
        {5, true, {"FI=BI", "SO=RI", "BD=LE"}},
        {4, false, {"FI=NN", "SO=LE", "BD=LE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ZRKJobSettings s = adjustedMono();
        s.getFinisherMode = 2;
        s.getPDEstaplepos = c.position;
        s.isPDEstaple = c.staple;
        // The rows are gathered in the order of the line, so the comparison checks their sequence
        // too. The job is one-sided, so a BD found here comes from the staple position and not
        // from duplex.
        std::vector<std::string> rows;
        for (const std::string& option : options(s)) {
            if (option.starts_with("FI=") || option.starts_with("SO=") || option.starts_with("BD=")) {
                rows.push_back(option);
            }
        }
        EXPECT_EQ(rows, c.rows);
    }
    // With the finisher mode left at its default, the staple position alone must not bring in an
    // FI row.
    ZRKJobSettings noFinisher = adjustedMono();
    noFinisher.getPDEstaplepos = 5;
    EXPECT_TRUE(valuesOf(noFinisher, "FI").empty());
}

TEST_F(SettingsLineTest, MonoPrintModeOutsideItsValuesLeavesPgiModeOut)
{
    // Values 1 to 3 give one PGIMODE each. Outside them the expected list is empty: the option is
    // left out, not written with a default.
    const std::pair<int16_t, std::vector<std::string>> cases[] = {
        {1, {"OFF"}}, {2, {"OFF"}}, {3, {"ON"}}, {0, {}}, {4, {}}, {-1, {}},
    };
    for (const auto& [mono, expected] : cases) {
        SCOPED_TRACE(mono);
        ZRKJobSettings s = adjustedMono();
        s.getPDEprintModeMono = mono;
        EXPECT_EQ(valuesOf(s, "PGIMODE"), expected);
    }
}

TEST_F(SettingsLineTest, ModelRowsAppearOnlyWhereTheModelHasThem)
{
    ZRKJobSettings s = colourExample();
    s.isDependOverseas = true;
    s.getPDEfeeder = 2;
    s.isDependManualFeedSupport = true;
    s.isDependManualFeedAllPage = true;
    s.isPDEmfeed = true;
    s.isPDEmfeedCnt = true;
    s.getDependDotCorrectionMode = 3;
    s.getPDEDotCorrectionMulti = 1;
    s.isDependShortEdgeFeedSupport = true;
    s.getPDEseparateMode = 2;
    s.getDependPrintFunctions = 1;
    s.isPDEshift = true;
    s.getPDEcolorCorrectionType = 1;
    s.isDependCdbJE = true;
    s.getPDEpaperType = 14;
    s.getPDEdrawingMode = 3;
    s.getDependPDEItemDisplayMode = 0x40;
    s.getOutputFaceUpSelect = 2;
    s.getPDEstacker = 2;
    // Comparing the whole list checks the order and also fails on an extra or missing row. Some
    // values depend on two fields together: feeder 2 gives PU=1 because the overseas flag is set,
    // where the domestic table would give 15.
    EXPECT_EQ(options(s), (std::vector<std::string>{"FC=BA",   "DX=OFF",  "LO=0",   "LB=0",  "TO=0",
                                                    "TB=0",    "DC=OFF2", "FE=SEF", "DL=0",  "OR=PO",
                                                    "PS=A4",   "WA=OFF",  "MF=ALL", "PK=TH", "PU=1",
                                                    "RS=1200", "OS=ON",   "FO=OFF", "EC=ON", "ZO=OFF",
                                                    "SZ=OFF",  "SL=NO",   "SG=OFF", "OU=FU", "GAMMAMODE=NORMAL"}));
    // PROCESSMODE is absent from the list above; it is expected once the print mode is 4 and the
    // model supports the process mode.
    s.getCurrentPrintMode = 4;
    s.isDependCMXProcessModeSupport = true;
    EXPECT_EQ(valuesOf(s, "PROCESSMODE"), std::vector<std::string>{"2"});
}

TEST_F(JobLanguageTest, KeywordTablesKnowTheirCodesAndDefaultTheRest)
{
    EXPECT_STREQ(PageCommand::zrkPageSize(4), "A3PLUS");
    EXPECT_STREQ(PageCommand::zrkPageSize(46), "SRA3");
    EXPECT_STREQ(PageCommand::zrkPageSize(8), "A4");
    // An unknown paper code yields A4, not null or an empty string, so the keyword can go straight
    // into a line.
    EXPECT_STREQ(PageCommand::zrkPageSize(99), "A4");
    // The columns are the source code, the domestic keyword and the overseas one. The overseas
    // number is one higher for sources 3 and 7, while source 2 changes from "15" to "1". Sources
    // outside the table, such as -1 and 8, give AU in both.
    const std::tuple<int16_t, const char*, const char*> units[] = {
        {0, "AU", "AU"}, {1, "AU", "AU"},  {2, "15", "1"},   {3, "1", "2"},    {7, "5", "6"},
        {8, "AU", "AU"}, {17, "MA", "MA"}, {18, "14", "14"}, {-1, "AU", "AU"},
    };
    for (const auto& [source, domestic, overseas] : units) {
        SCOPED_TRACE(source);
        char buf[32];
        // Both calls use the same buffer, so the second must overwrite the first keyword
        // completely, its NUL included.
        PageCommand::zrkPaperUnit(source, buf, sizeof buf);
        EXPECT_STREQ(buf, domestic);
        PageCommand::zrkPaperUnitOversea(source, buf, sizeof buf);
        EXPECT_STREQ(buf, overseas);
    }
    // The first argument picks the kind of keyword: 0 asks for the side, LE or RI, and 1 for the
    // way of stapling, SP or BI.
    EXPECT_STREQ(PageCommand::zrkStaplePosition(0, 3), "RI");
    EXPECT_STREQ(PageCommand::zrkStaplePosition(0, 2), "LE");
    EXPECT_STREQ(PageCommand::zrkStaplePosition(1, 4), "BI");
    EXPECT_STREQ(PageCommand::zrkStaplePosition(1, 3), "SP");
    EXPECT_STREQ(PageCommand::zrkBindPosition(2, 2), "LE");
    // The edge depends on both arguments: position 4 is SE with a first argument of 2 but LE with
    // 1.
    EXPECT_STREQ(PageCommand::zrkBindPosition(2, 4), "SE");
    EXPECT_STREQ(PageCommand::zrkBindPosition(1, 4), "LE");
}

TEST_F(JobLanguageTest, BindingEdgeIsLongWhenAnOddNumberOfItsConditionsHold)
{
    struct Case {
        int16_t orientation;
        int16_t nUp;
        int16_t position;
        const char* expected;
    };
    // Starting from the first case, orientation 2, an nUp of 2 or 6, and position 1 each swap the
    // edge. One swap gives SE; two cancel out, so 1/6/1 is LE again. In 2/4/1 the orientation and
    // the position swap, while an nUp of 4 does not, which also ends at LE.
    const Case cases[] = {{1, 1, 0, "LE"}, {2, 1, 0, "SE"}, {1, 2, 0, "SE"}, {1, 6, 1, "LE"}, {2, 4, 1, "LE"}};
    for (const Case& c : cases) {
        ZRKJobSettings s;
        s.getPDEorientation = c.orientation;
        s.getPDElayoutPage = c.nUp;
        s.getPDEbothSideBind = c.position;
        // The check sits inside the body because the writer exists just for the duration of
        // written().
        written(s, [&](KLXPageCommand& w) { EXPECT_STREQ(w.zrkBind(), c.expected); });
    }
}

TEST_F(JobLanguageTest, LinesHaveTheirFormsAndValuesNeverLeaveTheLine)
{
    written({}, [](KLXPageCommand& w) {
        char buf[128];
        // Covers a plain value, an option without a value, and a value with both line-break
        // characters, a quote and a per-cent sign.
        const _ZRKOptions options[] = {{"A", "1"}, {"FLAG", nullptr}, {"B", "x\r\ny\"z%"}};
        char* end = w.setZRKCommand(buf, sizeof buf, "CMD", options, 3);
        // The carriage return and the line feed become one space each, hence two spaces. A null
        // value leaves the bare name without an equals sign.
        EXPECT_STREQ(buf, "@ZRK CMD A=1 FLAG B=x  y\"z%\r\n");
        EXPECT_EQ(end, buf + std::strlen(buf));
        w.setZRKCommand2(buf, sizeof buf, "CMD", options, 3);
        // This form puts values in quotes, so a quote inside one has to be written as %22 or it
        // would end the value early. The per-cent sign itself passes unchanged.
        EXPECT_STREQ(buf, "@ZRK CMD A=\"1\" FLAG B=\"x  y%22z%\"\r\n");
        w.setZRKEndJob(buf, sizeof buf);
        EXPECT_STREQ(buf, "@ZRK EJ\r\n");
        w.setZRKReset(buf, sizeof buf);
        // The hex escape ends before the @ because that is no hex digit; a letter from A to F at
        // this place would be read as part of the escape.
        EXPECT_STREQ(buf, "\x1b\x01@ZRK \r\n");
        // Writes just the two leading bytes of the full reset, with no command line after them,
        // and so returns buf + 2.
        EXPECT_EQ(w.setZRKReset1(buf, sizeof buf), buf + 2);
        EXPECT_STREQ(buf, "\x1b\x01");
        w.setZRKEnter(buf, sizeof buf, zrk::kLanguagePageColor);
        EXPECT_STREQ(buf, "@ZRK EN LA=KLX/PAGE-COLOR\r\n");
        w.setZRKSelect(buf, sizeof buf, zrk::kLanguagePage);
        EXPECT_STREQ(buf, "@ZRK SE LA=KLX/PAGE\r\n");
        w.setZRKStartJob2(buf, sizeof buf, "77");
        EXPECT_STREQ(buf, "@ZRK SJ ID=\"77\"\r\n");
        w.setZRKMoreStatusSheet(buf, sizeof buf);
        // One call puts the reset and two further lines into the same buffer, so its caller needs
        // room for the sum of them.
        EXPECT_STREQ(buf, "\x1b\x01@ZRK \r\n@ZRK PRINT COLORCHART \r\n@ZRK PAGES=2 \r\n");
    });
}

TEST_F(JobLanguageTest, ALineThatDoesNotFitIsRefusedWhole)
{
    written({}, [](KLXPageCommand& w) {
        char buf[16];
        // Filled with other characters first, so that the empty string found afterwards must come
        // from the builder.
        std::memset(buf, 'x', sizeof buf);
        const _ZRKOptions option{"NAME", "a value longer than the buffer"};
        EXPECT_EQ(w.setZRKCommand2(buf, sizeof buf, "JI", &option, 1), nullptr);
        EXPECT_STREQ(buf, "");
        // Exactly full: the line and its NUL.
        char exact[10];
        // The line has nine characters, so ten bytes hold it with its NUL and nine do not.
        EXPECT_EQ(w.setZRKEndJob(exact, sizeof exact), exact + 9);
        EXPECT_EQ(w.setZRKEndJob(exact, 9), nullptr);
        // The reset line at the start of this text would fit into 16 bytes by itself; the builder
        // must still refuse the text as a whole.
        EXPECT_EQ(w.setZRKMoreStatusSheet(buf, sizeof buf), nullptr);
        EXPECT_EQ(w.setZRKSet(buf, sizeof buf), nullptr);
    });
}

TEST_F(JobLanguageTest, HostBasedSettingsLine)
{
    struct Case {
        bool s04;
        bool store;
        bool collate;
        bool panel;
        const char* expected;
    };
    // The settings assigned in the loop are equal for all cases, so the differences come from
    // these four flags. Without the first flag the line has no options. The last case turns on
    // collating and panel priority together: QT and DL go, DC stays.
    const Case cases[] = {
        {false, true, false, false, "@ZRK SET\r\n"},
        {true, true, false, false, "@ZRK SET QT=3 DC=ON DL=2\r\n"},
        {true, true, true, true, "@ZRK SET DC=ON\r\n"},
    };
    for (const Case& c : cases) {
        ZRKJobSettings s;
        s.isDependKLXPAGES04 = c.s04;
        s.isPDEstore = c.store;
        s.isDriverCollate = c.collate;
        s.isPDEpanelPriority = c.panel;
        s.getPDEcopies = 3;
        s.getDependDotCorrectionMode = 1;
        s.isPDEDotCorrection = true;
        s.getPDEdensityLevel = 2;
        written(s, [&](KLXPageCommand& w) {
            char buf[zrk::kLineBufferSize];
            w.setZRKSetHB(buf, sizeof buf);
            EXPECT_STREQ(buf, c.expected);
        });
    }
}

// A host-based writer whose length records reach the stream.
class PrefixingWriter : public KLXPageCommand {
public:
    using KLXPageCommand::KLXPageCommand;
    // Sends the record on through the writer's own stream, so that it ends up in the file the test
    // reads back.
    int hostBaseWriteCommand(char* data, int length) override
    {
        // The length is passed explicitly because the binary length field contains zero bytes,
        // which would end a C string.
        writeKLXPAGEData(data, length);
        return 0;
    }
};

// written() constructs a plain KLXPageCommand, so this test repeats its steps by hand for the
// derived writer: remove the old file, write, flush, leave the scope, and then read.
TEST_F(JobLanguageTest, OlderHostBasedLinesCarryTheirLengthInHostOrder)
{
    std::filesystem::remove(out_);
    {
        PrefixingWriter writer(job_, link_);
        ZRKJobSettings s;
        s.isDependHostbase = true;
        s.getPrintPages = 2;
        writer.setZRKJobSettings(s);
        EXPECT_EQ(writer.writeZRKJobStartHB(true), zrk::kDone);
        writer.writeZRKJobEndHB(true);
        writer.flushBuffer();
    }
    std::ifstream in(out_, std::ios::binary);
    // The extra parentheses around the first iterator keep the statement from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto record = [](std::string_view line) {
        const int32_t length = static_cast<int32_t>(line.size());
        // Copies the bytes of the 32-bit length as they lie in memory, so the expectation follows
        // the machine's byte order. A line of nine bytes starts with 9, 0, 0, 0 on a little-endian
        // host.
        return std::string(reinterpret_cast<const char*>(&length), sizeof length) + std::string(line);
    };
    const std::string reset("\x1b\x01@ZRK \r\n", 9);
    // The start gives two records and the end three. The closing two bytes form a record of their
    // own, with length 2, instead of being joined to the EJ line.
    const std::string expected =
        record(reset) + record("@ZRK EN LA=KLX/PAGE\r\n") + record(reset) + record("@ZRK EJ\r\n") + record("\x1b\x01");
    EXPECT_EQ(bytes, expected);
}

TEST_F(JobLanguageTest, CancelledJobWritesNoEnd)
{
    ZRKJobSettings s;
    s.isCancelJob = true;
    // Both ways of ending the job are tried, and the empty string rules out even a reset.
    EXPECT_EQ(written(s,
                      [](KLXPageCommand& w) {
                          w.writeZRKJobEnd();
                          w.writeZRKJobEndHB();
                      }),
              "");
}

TEST_F(JobLanguageTest, ManualDuplexJobCarriesItsJobControlLine)
{
    ZRKJobSettings s;
    s.getManualDuplexPages = 4;
    s.isDependJOBInfoUnsupport = true;
    const auto lines = decoded(s, [](KLXPageCommand& w) { w.writeZRKJobStart(); });
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "@ZRK SJ ID=\"12345\"");
    // The job control line has to come after the job is started and before the language is
    // selected.
    EXPECT_EQ(lines[3], "@ZRK JC MD=\"4\"");
    EXPECT_EQ(lines[4], "@ZRK SE LA=KLX/PAGE");
    // Called alone, writeZRKStartJob() gives the SJ line without job control, so the JC line above
    // is added by writeZRKJobStart(). The ID is the fixture's cupsJobID in decimal.
    const auto start = decoded(s, [](KLXPageCommand& w) { w.writeZRKStartJob(); });
    EXPECT_EQ(start, std::vector<std::string>{"@ZRK SJ ID=\"12345\""});
}

}  // namespace
