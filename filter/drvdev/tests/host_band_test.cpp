// The rendering-library device on host-based models over the recording stand-in library and the recording
// host-based writer: a page's start, bands (skipped ones sent empty) and end reach the writer in order, a cancelled
// page sends nothing, and the job-language lines are framed exactly when the command set's records are; with the
// model's own set-03 writer, colour matching opens through the writer's module and the page goes out as records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cmm_standin/stage_cmm_standin.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/renderdev/vora.h"
#include "hb_fixture.h"
#include "model_job.h"
#include "pdf_files.h"
#include "recording_hb_writer.h"
#include "standin_log.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace drvdev_test {
namespace {

using filter::drvdev::DriverDeviceSetup;
using filter::drvdev::DriverPageOutputDev;

// What reaches the writer, in order: "pre", "band <n> plane <p>" (" empty" for a band without data), "post <b>,<last>".
class EventWriter : public test_support::RecordingHostBaseWriter {
public:
    explicit EventWriter(filter::job::GlobalVPParams* params) : RecordingHostBaseWriter(params), params_(params) {}
    int doPrintHBpre() override
    {
        library();
        events.push_back("pre");
        return 0;
    }
    int doPrintHBpost(long status, unsigned char last) override
    {
        library();
        events.push_back("post " + std::to_string(status) + "," + std::to_string(last));
        return 0;
    }
    int hostBaseSendBand(char* data, short mode, int length) override
    {
        if (static_cast<int>(sent.size()) == cancelAt) {
            params()->setCancelJob();
        }
        library();
        const int result = RecordingHostBaseWriter::hostBaseSendBand(data, mode, length);
        const test_support::SentBand& b = sent.back();
        events.push_back("band " + std::to_string(b.band) + " plane " + std::to_string(b.plane) +
                         (b.empty ? " empty" : ""));
        return result;
    }
    // The job-language lines go into the same stream as the records.
    int hostBaseWriteCommand(char* data, int length) override { return writeKLXPAGEData(data, length); }

    filter::job::GlobalVPParams* params() const { return params_; }
    // The library's calls since the last event go in before the next one (when set).
    void library()
    {
        if (libraryLog) {
            const std::string log = libraryLog();
            for (size_t at = 0; at < log.size();) {
                const size_t end = log.find('\n', at);
                events.push_back(log.substr(at, end - at));
                at = end == std::string::npos ? log.size() : end + 1;
            }
        }
    }
    std::function<std::string()> libraryLog;

    std::vector<std::string> events;
    int cancelAt = -1;  // the job is cancelled as the send with this index (from 0) arrives

private:
    filter::job::GlobalVPParams* params_;
};

// Sets of the made-up model by its capability flags.
// S03Uncoloured: a colour model whose type code does not end its flags in
// 0xFF, whose library bands no callback colours.
enum class Set { S01Mono, S02Mono, S03Colour, S03Uncoloured };

renderdev_test::ModelEdit modelOf(Set set)
{
    return [set](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mPaperRecord.ivDPI = 600;
        env.mPaperRecord.ihDPI = 600;
        env.mHostbasedPrinter = 1;
        const bool colour = set == Set::S03Colour || set == Set::S03Uncoloured;
        env.mColorPrinter = colour ? 1 : 0;
        // A colour model's type flags end in 0xFF: its bands reach the
        // callback that colours them.
        env.mDriverPageSupportLevel = set == Set::S03Colour ? 0x8008 : 0;
        env.mKLXPAGES02Support = set == Set::S02Mono ? 1 : 0;
        env.mKLXPAGES03Support = colour ? 1 : 0;
    };
}

class HostBandTest : public testing::Test {
protected:
    void TearDown() override
    {
        device_.reset();
        controller_.reset();
        filter::job::test::setFakeModels({});
    }

    // A one-page mode-2 job on the model, its library the host-based stand-in of the model's colour.
    using WriterMaker = std::function<std::unique_ptr<PageCommand>(filter::job::GlobalVPParams&)>;
    void build(Set set, int16_t deviceID = 0, const WriterMaker& makeWriter = nullptr,
               const char* options = "media=Custom.595x842 KlxpageResolution=2")
    {
        device_.reset();
        const bool colour = set == Set::S03Colour || set == Set::S03Uncoloured;
        vora_standin::stageStandin(root_, "vora_standin", colour ? "TessaHB4.framework" : "TessaHB2.framework", "2.0");
        job_ = renderdev_test::makeModelJob(modelOf(set), options);
        job_->printParams().setCurrentPrintMode(2);
        job_->printParams().setDeviceID(deviceID);
        job_->userParams().record().layout.layoutPage = 1;
        if (colour) {
            job_->userParams().record().printCommon.colorMode = 1;
        }
        DriverDeviceSetup setup;
        setup.params = job_.get();
        setup.makeWriter = [this, makeWriter]() -> std::unique_ptr<PageCommand> {
            if (makeWriter) {
                return makeWriter(*job_);
            }
            auto writer = std::make_unique<EventWriter>(job_.get());
            writer_ = writer.get();
            test_support::RecordingColourModule::fill(writer->cmProcTable());
            return writer;
        };
        testing::internal::CaptureStderr();
        device_ = std::make_unique<DriverPageOutputDev>(setup);
        stderr_ = testing::internal::GetCapturedStderr();
        if (expectFailure_) {
            return;
        }
        ASSERT_TRUE(device_->isOk()) << stderr_;

        useController(1);
    }

    // A page controller over pages 1 to pages of one unit.
    void useController(int32_t pages)
    {
        filter::job::PageControlParam param;
        param.endUnit = 1;
        param.firstPage = 1;
        param.lastPage = pages;
        param.layoutPage = 1;
        param.effectivePages = pages;
        param.params = job_.get();
        controller_ = std::make_unique<filter::job::PageController>(param);
        device_->setPageController(controller_.get());
    }

    // The stand-in sends bands 0 to count - 1 except those in gaps; a
    // colour page's bands whole, as the callback that colours them reads.
    void script(uint32_t count, uint64_t gaps)
    {
        auto* set = reinterpret_cast<void (*)(uint32_t, uint64_t)>(
            device_->library()->getFunctionPointerForName("VoraStandinSetBands"));
        auto* whole = reinterpret_cast<void (*)(uint32_t)>(
            device_->library()->getFunctionPointerForName("VoraStandinSetWholeBands"));
        ASSERT_NE(set, nullptr);
        ASSERT_NE(whole, nullptr);
        set(count, gaps);
        whole(job_->isDependColor() != 0 ? 1 : 0);
    }

    // One page from start to end; the "PAGE:" line is kept out of the test's output.
    void printPage()
    {
        device_->writePreCommands();
        if (writer_ != nullptr) {
            writer_->events.clear();
            writer_->clear();
        }
        device_->startPage(controller_->getPageNumber(), &state_);
        testing::internal::CaptureStderr();
        device_->endPage(&state_);
        pageStderr_ = testing::internal::GetCapturedStderr();
    }

    test_support::TempRoot root_;
    hostbase_test::Sink sink_;  // outlives the device, whose writer may write into it
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::job::PageController> controller_;
    EventWriter* writer_ = nullptr;
    std::unique_ptr<DriverPageOutputDev> device_;
    std::string stderr_;
    std::string pageStderr_;
    bool expectFailure_ = false;
    GfxState state_{72, 72, 0, 0, 1000, 1000, 0, 1};
    test_support::RecordingColourModule colourModule_;
};

TEST_F(HostBandTest, AColourPageSendsItsStartEveryBandWithGapsFilledAndItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(build(Set::S03Colour));
    script(4, 0b0010);  // band 1 skipped, none sent after band 3
    printPage();
    EXPECT_EQ(pageStderr_, "PAGE: 1 1\n");

    const std::vector<std::string>& e = writer_->events;
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e.front(), "pre");
    EXPECT_EQ(e.back(), "post 0,1");
    // Every band of the page in order, five planes each: drawn bands with data, the others empty.
    const int bands = job_->getHBcurrentBandNum();
    ASSERT_GT(bands, 4);
    EXPECT_EQ(job_->getHBSPallBandNum(), bands * 5);
    ASSERT_EQ(e.size(), 2u + 5u * static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) {
        SCOPED_TRACE(band);
        const bool drawn = band == 0 || band == 2 || band == 3;
        for (int plane = 0; plane < 5; ++plane) {
            const std::string& line = e[1 + 5 * static_cast<size_t>(band) + static_cast<size_t>(plane)];
            EXPECT_EQ(line.rfind("band " + std::to_string(band) + " plane ", 0), 0u) << line;
            EXPECT_EQ(line.ends_with(" empty"), !drawn) << line;
        }
    }
}

// Bands the callback cannot colour would leave the printer blank: the side
// is not counted, one "ERROR:" line says why and the job stops failed.
TEST_F(HostBandTest, AColourPageWhoseBandsNoCallbackColoursFailsTheJob)
{
    ASSERT_NO_FATAL_FAILURE(build(Set::S03Uncoloured));
    script(4, 0);
    printPage();
    EXPECT_EQ(pageStderr_, "ERROR: The bands of a page could not be made for the printer (error 4); the job is stopped\n");
    EXPECT_TRUE(device_->jobFailed());
    EXPECT_TRUE(writer_->sent.empty());
}

TEST_F(HostBandTest, AMonoPageSendsItsStartEveryBandAndItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(build(Set::S01Mono));
    script(3, 0);
    printPage();
    EXPECT_EQ(writer_->events,
              (std::vector<std::string>{"pre", "band 0 plane 0", "band 1 plane 0", "band 2 plane 0", "post 0,1"}));
    // Each band's bytes as the library handed them over.
    ASSERT_EQ(writer_->sent.size(), 3u);
    EXPECT_EQ(writer_->sent[2].data, std::vector<uint8_t>(16, 2));
}

TEST_F(HostBandTest, TheSetsWriterOpensColourMatchingThroughItsModuleAndFramesThePage)
{
    // The model's own set-03 writer over a sink, its colour module the stand-in, some colour data for the job.
    cmm_standin::stageCMMStandin(root_, "cmm_standin", "CMMRV", "2.10");
    ASSERT_NO_FATAL_FAILURE(build(Set::S03Colour, 0, [this](filter::job::GlobalVPParams& params) {
        params.setDCMcmtdTable(std::vector<uint8_t>(16, 1));
        return std::make_unique<hostbase_test::SinkWriter<HBS03Command>>(params, sink_);
    }));
    // The job's start bound the module and opened colour matching over the job's data through its entries.
    auto* host = dynamic_cast<HostBaseCommand*>(device_->writer());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->hasCMMBundle());
    ASSERT_NE(job_->getDCMcmtdTable(), nullptr);
    EXPECT_EQ(job_->getDCMdecisionTablePtr(), job_->getDCMcmtdTable());

    script(2, 0);
    device_->writePreCommands();
    sink_.bytes.clear();
    device_->startPage(controller_->getPageNumber(), &state_);
    testing::internal::CaptureStderr();
    device_->endPage(&state_);
    testing::internal::GetCapturedStderr();
    const auto parse = test_support::parseHostBasedRecords(sink_.bytes, test_support::HBStreamKind::Unframed);
    ASSERT_TRUE(parse.ok) << parse.error;
    const std::vector<uint8_t> functions = test_support::functionsOf(parse);
    ASSERT_FALSE(functions.empty());
    // The document start first, the document end last, band records between.
    EXPECT_EQ(functions.front(), '@');
    EXPECT_EQ(functions.back(), 'A');
    EXPECT_NE(std::find(functions.begin(), functions.end(), 'L'), functions.end());
}

TEST_F(HostBandTest, ALibraryThatOpensNoJobEndsTheJobWithTheConstructorsErrorLine)
{
    // Without a paper size the stand-in has no page to open a job on.
    expectFailure_ = true;
    ASSERT_NO_FATAL_FAILURE(build(Set::S01Mono, 0, nullptr, "KlxpageResolution=2"));
    EXPECT_FALSE(device_->isOk());
    EXPECT_TRUE(device_->reportedError());
    EXPECT_EQ(device_->jobHandle(), 0u);
    EXPECT_EQ(stderr_, "ERROR: VORA Library Constructor error\n");
    device_.reset();
}

TEST_F(HostBandTest, ACancelledPageSendsNothing)
{
    for (const Set set : {Set::S03Colour, Set::S01Mono}) {
        SCOPED_TRACE(static_cast<int>(set));
        ASSERT_NO_FATAL_FAILURE(build(set));
        script(3, 0);
        device_->writePreCommands();
        device_->startPage(controller_->getPageNumber(), &state_);
        writer_->events.clear();
        writer_->clear();
        job_->setCancelJob();
        device_->endPage(&state_);
        EXPECT_TRUE(writer_->events.empty());
        EXPECT_TRUE(writer_->sent.empty());
        EXPECT_EQ(writer_->bytes(), "");
    }
}

TEST_F(HostBandTest, ACancelDuringBandOutputStopsTheBandsAndTellsThePageController)
{
    ASSERT_NO_FATAL_FAILURE(build(Set::S03Colour));
    useController(2);
    script(4, 0);
    writer_->cancelAt = 7;  // within band 1
    printPage();
    // Band 0's five planes and band 1's up to the cancel; no band after it, drawn or empty.
    const std::vector<std::string>& e = writer_->events;
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e.front(), "pre");
    EXPECT_LE(writer_->sent.size(), 10u);
    int lastBand = 0;
    for (const test_support::SentBand& band : writer_->sent) {
        lastBand = std::max(lastBand, band.band);
    }
    EXPECT_EQ(lastBand, 1);
    // The first of two pages ends the print: the page controller was told.
    EXPECT_EQ(e.back(), "post 0,1");
    EXPECT_NE(controller_->getIsEndOfPrint(), 0);
}

// The lines of a job-language start: each after its 4-byte length in host order when framed, else each up to its
// line end. -1 when the bytes do not read so.
int countLines(const std::string& bytes, bool framed)
{
    int lines = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        if (framed) {
            int32_t length = 0;
            if (at + 4 > bytes.size()) {
                return -1;
            }
            std::memcpy(&length, bytes.data() + at, 4);
            at += 4;
            if (length <= 0 || at + static_cast<size_t>(length) > bytes.size()) {
                return -1;
            }
            at += static_cast<size_t>(length);
        } else {
            at = bytes.find('\n', at);
            if (at == std::string::npos) {
                return -1;
            }
            ++at;
        }
        ++lines;
    }
    return lines;
}

TEST_F(HostBandTest, JobLinesAreFramedExactlyWhenTheSetsRecordsAre)
{
    struct Row {
        Set set;
        int16_t deviceID;
        bool framed;
    };
    // Set 01 frames every record on any connection, set 02 on device ID 1 only.
    for (const Row& row : {Row{Set::S01Mono, 0, true}, Row{Set::S01Mono, 1, true}, Row{Set::S01Mono, 2, true},
                           Row{Set::S02Mono, 0, false}, Row{Set::S02Mono, 1, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.set) << " ID " << row.deviceID);
        ASSERT_NO_FATAL_FAILURE(build(row.set, row.deviceID));
        writer_->clear();
        EXPECT_EQ(device_->writePreCommands(), 0);
        // The reset and the enter line.
        EXPECT_EQ(countLines(writer_->bytes(), row.framed), 2) << writer_->bytes();
    }
}

// The writer's events with each band's planes on one line and runs of empty bands on one line.
std::string summary(const std::vector<std::string>& events)
{
    std::vector<std::string> lines;
    std::string band;
    std::string planes;
    bool empty = false;
    const auto flush = [&] {
        if (band.empty()) {
            return;
        }
        const std::string tail = " planes " + planes + (empty ? " empty" : "");
        // "bands <first>-<last><tail>" for a run of empty bands.
        if (empty && !lines.empty() && lines.back().starts_with("band") && lines.back().ends_with(tail)) {
            const std::string& last = lines.back();
            const size_t numberAt = last.find(' ') + 1;
            const std::string first = last.substr(numberAt, last.find_first_of(" -", numberAt) - numberAt);
            lines.back() = "bands " + first + "-" + band + tail;
        } else {
            lines.push_back("band " + band + tail);
        }
        band.clear();
        planes.clear();
    };
    for (const std::string& e : events) {
        if (!e.starts_with("band ")) {
            flush();
            lines.push_back(e);
            continue;
        }
        const size_t planeAt = e.find(" plane ");
        const std::string number = e.substr(5, planeAt - 5);
        const bool isEmpty = e.ends_with(" empty");
        const std::string plane = e.substr(planeAt + 7, e.find(' ', planeAt + 7) - planeAt - 7);
        if (number != band || isEmpty != empty) {
            flush();
            band = number;
            empty = isEmpty;
        }
        planes += (planes.empty() ? "" : ",") + plane;
    }
    flush();
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\n";
    }
    return out;
}

TEST_F(HostBandTest, AVectorPageOnAColourAndAMonoModelMatchesItsReviewedLog)
{
    const auto pdf = root_.dir() / "vector.pdf";
    pdf_files::onePage("0 g 60 80 200 120 re f 0.5 g 4 w 300 500 m 520 520 l 400 760 l S\n").write(pdf);
    std::string report;
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf, &report)) << report;
    std::string got;
    for (const Set set : {Set::S03Colour, Set::S01Mono}) {
        ASSERT_NO_FATAL_FAILURE(build(set));
        script(3, 0b010);  // band 1 skipped
        filter::renderdev::VORA* library = device_->library();
        auto* read = reinterpret_cast<const char* (*)()>(library->getFunctionPointerForName("VoraStandinCallLog"));
        auto* clear = reinterpret_cast<void (*)()>(library->getFunctionPointerForName("VoraStandinClearLog"));
        ASSERT_TRUE(read != nullptr && clear != nullptr);
        const uint64_t job = device_->jobHandle();
        writer_->libraryLog = [read, clear, job] {
            const std::string log = normalisedStandinLog(read(), job);
            clear();
            return log;
        };
        device_->writePreCommands();
        clear();
        writer_->events.clear();
        GString name(pdf.c_str());
        PDFReference doc(&name, nullptr, nullptr, nullptr);
        ASSERT_TRUE(doc.isOk());
        globalVPParams = job_.get();
        testing::internal::CaptureStderr();
        doc.ProcessingPage(device_.get(), 1, 600, 0);
        testing::internal::GetCapturedStderr();
        globalVPParams = nullptr;
        writer_->library();
        got += std::string("# ") + (set == Set::S03Colour ? "colour, set 03" : "mono, set 01") + "\n" +
               summary(writer_->events);
    }
    const auto golden = std::filesystem::path(VORNA_DRVDEV_DATA_DIR) / "host_band_page.log";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << got;
    }
    std::ifstream in(golden, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(want.empty()) << golden << ": write it with VORNA_UPDATE_GOLDEN=1 and review it";
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace drvdev_test
