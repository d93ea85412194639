// The first whole job: a small PDF of vector art, text, images and patterns
// printed with lp through a private scheduler to a tcpipvorna:// queue of a page-language sample model (our
// filter named in its PPD, our backend in the scheduler's backend folder,
// the printer simulator behind it). The printer gets exactly the bytes a
// standalone run of the filter writes with the same job id, user, title and
// pinned wall time. Marks asked as job options arrive painted.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "documents.h"
#include "filter/job/frame_margin.h"
#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"
#include "filter/params/job_ppd.h"
#include "filter/security/security.h"
#include "header_marks.h"
#include "mark_pixels.h"
#include "pdf_files.h"
#include "platform/core/wall_time.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/klxpage_raster.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/wait_until.h"

namespace fs = std::filesystem;
using pagedev_documents::colourDocument;
using pagedev_documents::document;
using pagedev_documents::manual;

namespace {

constexpr const char* kQueue = "pageq";
constexpr const char* kPinnedTime = "1700000000";
constexpr int kPages = 5;
constexpr const char* kJobEnd = "@ZRK EJ\r\n";

std::string userName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_name : "";
}

// The first job's pages: vector art (filled and stroked rectangles, a thin
// rule, a curve, a clipped triangle), text in both fonts, every image kind,
// and tiling patterns.
pdf_files::PdfBuilder mixedJob()
{
    return document({
        "0 0 1 rg 72 600 200 120 re f\n"
        "1 0 0 RG 3 w 72 400 m 300 560 l 500 420 l S\n"
        "0 g 72 300 450 0.5 re f\n"
        "0 0.5 0 RG 1 w 100 100 m 150 250 300 250 350 100 c S\n",
        "q 100 100 300 300 re W n 0.8 0.2 0.2 rg 50 50 m 450 80 l 250 450 l h f Q\n"
        "0.5 g 300 600 m 500 600 l 500 700 l 300 700 l h B\n",
        // Small glyphs go to the printer once and are placed again; 60-point
        // glyphs are too large for its glyph memory.
        "BT /F1 10 Tf 72 760 Td (Hello, standard font) Tj 0 -14 Td (Hello again) Tj ET\n"
        "BT 1 0 0 rg /F2 6 Tf 72 680 Td (Embedded TrueType text, repeated text) Tj ET\n"
        "BT 0 0 1 rg /F2 60 Tf 72 400 Td (Big) Tj /F1 60 Tf 0 -100 Td (Big) Tj ET\n",
        "q 120 0 0 120 60 660 cm /Rgb Do Q\n"
        "q 120 0 0 120 220 660 cm /Gray Do Q\n"
        "q 120 0 0 120 380 660 cm /Bits Do Q\n"
        "q 120 0 0 120 60 480 cm /Indexed Do Q\n"
        "q 0 0.6 0 rg 120 0 0 120 220 480 cm /Stencil Do Q\n"
        "q 0.8 0 0 rg 20 300 550 60 re f 120 0 0 120 60 260 cm /Soft Do Q\n"
        "q 104 60 -60 104 300 200 cm /Keyed Do Q\n",
        // A coloured cell and an uncoloured one painted blue fill shapes; a
        // stroke with the coloured one registers its cell.
        "/Pattern cs /Coloured scn 72 450 450 300 re f\n"
        "/UP cs 0 0 1 /Uncoloured scn 100 100 m 500 100 l 300 400 l h f\n"
        "/Pattern CS /Coloured SCN 12 w 80 60 m 520 60 l S\n",
    });
}

class WholeJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend and the filter run as the scheduler's user.
        ::chmod(root_.dir().c_str(), 0755);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_.dir())) {
            if (entry.is_directory() && !entry.is_symlink()) {
                fs::permissions(entry.path(),
                                fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec,
                                fs::perm_options::add);
            }
        }
        ASSERT_TRUE(sim_.running()) << sim_.error();
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_.reportStatus(printer);
        const fs::path backend = fs::path(VORNA_BACKEND);
        test_support::Cupsd::letFiltersReach(VORNA_FILTER);
        test_support::Cupsd::letFiltersReach(backend);
        test_support::Cupsd::Options options;
        options.backends = {{"tcpipvorna", backend}};
        // The filter's writer brings the job library's common functions
        // beside the relay's, as installed; the time is pinned for both runs.
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root_.dir().string() +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n"
                                 "SetEnv " +
                                 std::string(platform::core::kPinnedWallTimeVariable) + " " + kPinnedTime + "\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
        dir_ = cupsd_->dir() / "print";
        fs::create_directories(dir_);
        ::chmod(dir_.c_str(), 0755);
        // The sample page-language model's PPD with the filter named by its path.
        std::string ppd = test_support::readTextFile(VORNA_SAMPLE_PPD);
        const std::string line = "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage\"";
        const size_t at = ppd.find(line);
        ASSERT_NE(at, std::string::npos);
        ppd.replace(at, line.size(),
                    "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 " + std::string(VORNA_FILTER) +
                        "\"");
        ASSERT_TRUE(test_support::writeTextFile(dir_ / "queue.ppd", ppd));
        const std::string port = std::to_string(sim_.port());
        ASSERT_TRUE(cupsd_->addQueue(kQueue, "tcpipvorna://127.0.0.1:" + port, dir_ / "queue.ppd")) << cupsd_->error();
    }

    std::string jobLog(int job) const
    {
        const std::string tag = "[Job " + std::to_string(job) + "]";
        std::string lines;
        std::istringstream in(cupsd_->errorLog());
        for (std::string l; std::getline(in, l);) {
            if (l.find(tag) != std::string::npos) {
                lines += l + "\n";
            }
        }
        return lines;
    }

    // Polls the condition until it holds or a job's wait budget (a guard
    // against a hung test, not a timing) runs out; the failure shows the
    // printer's counters.
    ::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition) const
    {
        return test_support::waitUntil(
            test_support::WaitKind::Job, what, condition, [this] { return sim_.describe(); },
            std::chrono::milliseconds(100));
    }

    // The jobs the printer has seen end; cheap enough to poll on long jobs.
    size_t jobsEnded() const
    {
        const std::string bytes = sim_.received();
        size_t n = 0;
        for (size_t at = bytes.find(kJobEnd); at != std::string::npos; at = bytes.find(kJobEnd, at + 1)) {
            ++n;
        }
        return n;
    }

    bool completed(int job) const
    {
        const auto r = test_support::runCommand({"lpstat", "-h", cupsd_->server(), "-W", "completed", "-o", kQueue});
        return r.out.find(std::string(kQueue) + "-" + std::to_string(job) + " ") != std::string::npos;
    }

    // Writes the document where the scheduler's user reads it.
    fs::path writePdf(const pdf_files::PdfBuilder& doc, const std::string& name) const
    {
        const fs::path pdf = dir_ / name;
        doc.write(pdf);
        std::string check;
        EXPECT_TRUE(pdf_files::qpdfCheck(pdf, &check)) << check;
        ::chmod(pdf.c_str(), 0644);
        return pdf;
    }

    // Queues the file with lp and the job options; the job id, or 0.
    int print(const fs::path& pdf, const std::vector<std::string>& options = {}) const
    {
        std::vector<std::string> lp = {"lp", "-h", cupsd_->server(), "-d", kQueue};
        for (const std::string& o : options) {
            lp.insert(lp.end(), {"-o", o});
        }
        lp.push_back(pdf.string());
        const auto queued = test_support::runCommand(lp);
        EXPECT_EQ(queued.exitCode, 0) << queued.err;
        std::smatch m;
        const std::regex id(std::string(kQueue) + "-([0-9]+)");
        return std::regex_search(queued.out, m, id) ? std::stoi(m[1]) : 0;
    }

    // The job run alone as the scheduler starts a filter: the queue's name
    // as argv[0], the scheduler's filter user (lp when we are root), whose
    // name the job information carries, and the queue's device in
    // DEVICE_URI. The bytes it wrote to standard output; empty on failure.
    std::string standalone(int job, const fs::path& pdf)
    {
        const test_support::ScopedEnv printer("PRINTER", kQueue);
        const test_support::ScopedEnv device("DEVICE_URI", "tcpipvorna://127.0.0.1:" + std::to_string(sim_.port()));
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        const test_support::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0:detect_odr_violation=0");
        std::vector<std::string> argv;
        if (::getuid() == 0) {
            argv = {"setpriv", "--reuid=lp", "--regid=lp", "--clear-groups"};
        }
        const std::vector<std::string> filter = {"bash",
                                                 "-c",
                                                 std::string("exec -a ") + kQueue + " \"$0\" \"$@\"",
                                                 VORNA_FILTER,
                                                 std::to_string(job),
                                                 userName(),
                                                 pdf.filename().string(),
                                                 "1",
                                                 "",
                                                 pdf.string()};
        argv.insert(argv.end(), filter.begin(), filter.end());
        const auto alone = test_support::runCommand(argv);
        EXPECT_EQ(alone.exitCode, 0) << alone.err;
        return alone.exitCode == 0 ? alone.out : std::string();
    }

    // Every page has its "PAGE:" line, and no more.
    void expectPageLines(int job, int pages) const
    {
        const std::string log = jobLog(job);
        for (int page = 1; page <= pages; ++page) {
            EXPECT_NE(log.find("PAGE: " + std::to_string(page) + " 1"), std::string::npos) << page << "\n" << log;
        }
        EXPECT_EQ(log.find("PAGE: " + std::to_string(pages + 1) + " "), std::string::npos) << log;
    }

    test_support::TempRoot root_;
    test_support::PrinterSim sim_;
    std::unique_ptr<test_support::Cupsd> cupsd_;
    fs::path dir_;
};

}  // namespace

TEST_F(WholeJob, AMixedPdfReachesThePrinterAsAStandaloneRunWritesIt)
{
    const fs::path pdf = writePdf(mixedJob(), "art.pdf");
    const int job = print(pdf);
    ASSERT_GT(job, 0);

    // The job ends with the printer's "EJ" and the scheduler's completion.
    ASSERT_TRUE(waitUntil("the printer to end the job", [this] { return jobsEnded() >= 1; })) << jobLog(job);
    ASSERT_TRUE(waitUntil("the job to complete", [this, job] { return completed(job); })) << jobLog(job);
    expectPageLines(job, kPages);

    const std::string viaCupsd = test_support::withoutStatusRequests(sim_.received());
    const test_support::PrintedCounts printed = test_support::countPrinted(viaCupsd);
    EXPECT_TRUE(printed.decoded);
    EXPECT_EQ(printed.jobsStarted, 1u);
    EXPECT_EQ(printed.pages, static_cast<size_t>(kPages));
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(viaCupsd);
    EXPECT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
    EXPECT_GE(std::count(decoded.lines.begin(), decoded.lines.end(), "drpG 0;1"), 2);
    // A plain CUPS job has no dialog options: the job names the PPD's model.
    EXPECT_EQ(std::count(decoded.lines.begin(), decoded.lines.end(), "@ZRK JI PRINTER=\"Vorna ZE C5300\""), 1);
    // Each raster and glyph block decodes against its own header or
    // parameters.
    const std::set<std::string> coded = {"cr{I", "r{I", "cu{I", "u{I", "db{I", "db{F", "bi{I", "bi{F"};
    for (const test_support::KLXPageBlock& block : decoded.blocks) {
        if (coded.count(block.mnemonic) != 0) {
            EXPECT_TRUE(block.decoded) << block.mnemonic;
        }
    }
    const auto starting = [&decoded](std::string_view mnemonic) {
        return std::count_if(decoded.lines.begin(), decoded.lines.end(), [mnemonic](const std::string& l) {
            return l.compare(0, mnemonic.size(), mnemonic) == 0 &&
                   (l.size() == mnemonic.size() || l[mnemonic.size()] == ' ');
        });
    };
    // Small glyphs registered once and placed again, large ones sent as
    // bitmaps each time (the colour job's forms).
    EXPECT_GT(starting("db{F"), 0);
    EXPECT_GT(starting("dbF"), starting("db{F"));
    EXPECT_GT(starting("bi{F"), 0);
    // The images of the fourth page (on this model, without alpha blending,
    // the soft-masked image goes as image, mask, image), and the registered
    // pattern cell of the fifth.
    EXPECT_EQ(starting("scrI") + starting("srI"), 9);
    EXPECT_EQ(starting("cp{E"), 1);
    // The A4 page lies upright: the first rectangle lands where its points
    // say at 600 dpi on a sheet 7015 dots long, less the printable area's
    // 120-dot offset, and every glyph's frame starts inside the printable
    // area's length.
    EXPECT_EQ(std::count(decoded.lines.begin(), decoded.lines.end(), "lnpG 0;4;480;895;480;1895;2147;1895;2147;895"),
              1);
    for (const std::string& l : decoded.lines) {
        if (l.rfind("Y ", 0) == 0) {
            const int at = std::stoi(l.substr(2));
            EXPECT_TRUE(at >= 0 && at < 6815) << l;
        }
    }

    // The same job run alone.
    const std::string alone = standalone(job, pdf);
    EXPECT_EQ(alone.size(), viaCupsd.size());
    EXPECT_TRUE(alone == viaCupsd) << "the streams differ";
}

// A 30-page text-heavy manual and a 30-page colour document with
// photographs and vector art, queued together: each job completes with its
// pages counted and arrives as its standalone run writes it.
TEST_F(WholeJob, ThirtyPageManualAndColourDocumentPrintAsStandaloneRunsWriteThem)
{
    constexpr int kLongPages = 30;
    const fs::path manualPdf = writePdf(manual(kLongPages), "manual.pdf");
    const fs::path colourPdf = writePdf(colourDocument(kLongPages), "colour.pdf");
    const int first = print(manualPdf);
    const int second = print(colourPdf);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(waitUntil("the printer to end both jobs", [this] { return jobsEnded() >= 2; }))
        << jobLog(first) << jobLog(second);
    ASSERT_TRUE(waitUntil("both jobs to complete", [&] { return completed(first) && completed(second); }))
        << jobLog(first) << jobLog(second);
    expectPageLines(first, kLongPages);
    expectPageLines(second, kLongPages);

    const std::string viaCupsd = test_support::withoutStatusRequests(sim_.received());
    const test_support::PrintedCounts printed = test_support::countPrinted(viaCupsd);
    EXPECT_TRUE(printed.decoded);
    EXPECT_EQ(printed.jobsStarted, 2u);
    EXPECT_EQ(printed.pages, 2u * kLongPages);
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(viaCupsd);
    EXPECT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
    size_t registered = 0;
    for (const test_support::KLXPageBlock& block : decoded.blocks) {
        if (block.mnemonic == "db{F" || block.mnemonic == "cr{I" || block.mnemonic == "cu{I") {
            EXPECT_TRUE(block.decoded) << block.mnemonic;
            registered += block.mnemonic == "db{F";
        }
    }
    // A glyph is registered once per job: a few dozen for 1,700 lines of
    // text, each line's glyphs placed from the printer's memory.
    const auto placed = std::count_if(decoded.lines.begin(), decoded.lines.end(),
                                      [](const std::string& l) { return l.rfind("dbF ", 0) == 0; });
    EXPECT_LT(registered, 300u);
    EXPECT_GT(placed, 30 * 56 * 40);

    // One after the other, as the scheduler ran them.
    std::string alone = standalone(first, manualPdf);
    alone += standalone(second, colourPdf);
    EXPECT_EQ(alone.size(), viaCupsd.size());
    EXPECT_TRUE(alone == viaCupsd) << "the streams differ";
}

// Each stamp and header, as the job's own mark drawer paints it: the user
// text stamp turned by the queue's default 45 degrees, plain or framed (a
// frame line centred on the mark's edges loses its outer half), and the
// header items at the six positions, in the frame the page's layout gives.
// Each mark lies where the page pass puts it and at most 0.1 % of its dots
// differ, none more than a dot from an edge.
TEST_F(WholeJob, MarksAskedAsJobOptionsPrintOnThePage)
{
    const fs::path pdf = writePdf(document({""}), "blank.pdf");
    // User and host names ("Ilse", "press-room") as nibble text, for the
    // job and the drawer alike.
    const std::vector<std::string> common = {"KlxpageStampMarkSwitch=1",
                                             "KlxpageStampType=3",
                                             "KlxpageStampTextString=4452414654",  // "DRAFT"
                                             "KlxpageStampTextFontName=LiberationSans",
                                             "KlxpageStampTextFontSize=24",
                                             "KlxpageStampDensity=5",  // the model's most: full strength
                                             "KlxpageStampOriginX=72",
                                             "KlxpageStampOriginY=150",
                                             "KlxpageUserName=496C7365",
                                             "KlxpageMachineName=70726573732D726F6F6D",
                                             "KlxpagePrintHeader=1",
                                             "KlxpageHeaderLeft=2",
                                             "KlxpageHeaderCenter=3",
                                             "KlxpageHeaderRight=4",
                                             "KlxpageFooterLeft=6",
                                             "KlxpageFooterCenter=1",
                                             "KlxpageFooterRight=5"};
    // The items at positions 0 to 5; 1 leaves a position empty.
    constexpr int16_t kItems[] = {2, 3, 4, 6, 1, 5};
    struct Case {
        const char* name;
        const char* style;
    };
    const Case cases[] = {{"plain stamp", "KlxpageStampTextStyle=0"}, {"framed stamp", "KlxpageStampTextStyle=128"}};
    size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = common;
        options.push_back(c.style);
        // The printer keeps every job's bytes; this job's come after.
        const size_t from = sim_.received().size();
        const int job = print(pdf, options);
        ASSERT_GT(job, 0);
        ++printed;
        ASSERT_TRUE(waitUntil("the printer to end the job", [this, printed] { return jobsEnded() >= printed; }))
            << jobLog(job);
        ASSERT_TRUE(waitUntil("the job to complete", [this, job] { return completed(job); })) << jobLog(job);
        expectPageLines(job, 1);

        const test_support::KLXPageDecoded decoded =
            test_support::decodeKLXPage(test_support::withoutStatusRequests(sim_.received().substr(from)));
        ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
        // A4 at 600 dpi.
        constexpr int32_t kWidth = 4961;
        constexpr int32_t kHeight = 7016;
        const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(decoded, kWidth, kHeight);
        EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
        const std::vector<test_support::KLXPageSheet::Area>& marks = sheet.images;
        ASSERT_EQ(marks.size(), 6u);
        for (const test_support::KLXPageSheet::Area& a : marks) {
            SCOPED_TRACE(::testing::Message() << "mark at " << a.x << "," << a.y << " " << a.width << "x" << a.height);
            size_t ink = 0;
            for (int32_t y = 0; y < a.height; ++y) {
                for (int32_t x = 0; x < a.width; ++x) {
                    const uint8_t* p = sheet.at(int32_t(a.x) + x, int32_t(a.y) + y);
                    ink += std::min({p[0], p[1], p[2]}) < 128 ? 1 : 0;
                }
            }
            EXPECT_GT(ink * 20, size_t(a.width) * size_t(a.height)) << ink << " dots of ink";
        }

        // The job's parameters as the filter builds them from the queue's
        // PPD and the options, its drawer in the page-language print mode,
        // the copy number of the page's unit and the pinned moment.
        filter::job::JobServices services = filter::job::defaultJobServices();
        services.ppd = filter::params::fixedPpdSource(test_support::readTextFile(dir_ / "queue.ppd"));
        services.filterArguments = true;
        std::string joined;
        for (const std::string& o : options) {
            joined += (joined.empty() ? "" : " ") + o;
        }
        filter::job::GlobalVPParams params(kQueue, std::to_string(job).c_str(), "1", joined.c_str(), pdf.c_str(),
                                           std::move(services));
        int x = 0, y = 0, w = 0, h = 0;
        double dpi = 0;
        filter::job::PMRect cell;
        params.calcLayoutParam(1, params.getResolution(), &x, &y, &w, &h, &dpi, &cell);
        params.printParams().setCurrentPrintMode(3);
        params.setUnitCount(1);
        filter::security::Security security(params);
        // The time the scheduler pins for its filters (1700000000, as UTC).
        security.setHeaderDateTime({2023, 11, 14, 22, 13, 20});
        // Points become dots through the page's matrix, as the pass takes
        // them (its coefficients as floats: 9 points are 74 dots).
        const double scale = params.getResolution() / 72.0;
        const double ctm[4] = {scale, 0, 0, scale};
        const auto dots = [&ctm](double points) {
            double d = 0;
            double unused = 0;
            filter::security::Security::transformDelta(ctm, points, 0, &d, &unused);
            return d;
        };
        mark_pixels::Sheet drawn(kWidth, kHeight);
        std::vector<test_support::KLXPageSheet::Area> want;

        // The stamp: its text's frame grown by a point, turned, at the
        // stamp's origin less half the growth of the turned box.
        _UserStampInfo stamp{};
        security.setUserStampInfo(&stamp);
        // The job counts angles the other way round.
        ASSERT_EQ(stamp.angle, 45);
        stamp.angle = 360 - stamp.angle;
        stamp.fontSize = std::trunc(dots(stamp.fontSize));
        platform::gfx::Rect frame;
        ASSERT_EQ(security.getCTFontStringFrameRect(&stamp, &frame, 1.0f), 0);
        const double point = params.getResolution() / 72;  // whole dots
        const platform::gfx::Rect grown =
            platform::gfx::Rect::make(frame.origin.x + point / 2, frame.origin.y + point / 2, frame.size.width + point,
                                      frame.size.height + point);
        const platform::gfx::Rect box = filter::security::Security::getTergetBox(stamp.angle, grown);
        const int32_t dx = int32_t(box.size.width) / 2 - int32_t(grown.size.width) / 2;
        const int32_t dy = int32_t(box.size.height) / 2 - int32_t(grown.size.height) / 2;
        want.push_back(
            {int32_t(dots(72)) - dx, int32_t(dots(150)) - dy, int32_t(box.size.width), int32_t(box.size.height)});
        mark_pixels::paintAsMark(drawn, want[0].x, want[0].y, want[0].width, want[0].height,
                                 [&](platform::gfx::Context& ctx) {
                                     security.drawTextCTFont(ctx, &stamp, float(dx), float(dy), 1);
                                     if (stamp.isFrame != 0) {
                                         security.drawStyleFrame(ctx, &stamp, float(std::trunc(grown.origin.x)),
                                                                 float(std::trunc(grown.origin.y)));
                                     }
                                 });

        drawn.context.reset();
        const mark_pixels::Dots painted = mark_pixels::dotsOf(drawn, false);
        std::vector<mark_pixels::Dots> wantDots = {
            mark_pixels::crop(painted, want[0].x, want[0].y, want[0].width, want[0].height)};

        // The headers: 9 points of black text at the frame's edges.
        const platform::gfx::Rect headerFrame = mark_pixels::headerFrame(params);
        for (int16_t position = 0; position < 6; ++position) {
            if (kItems[position] == 1) {
                continue;
            }
            mark_pixels::HeaderMark header =
                mark_pixels::headerMark(security, params, kItems[position], position, ctm, kHeight, headerFrame, false);
            want.push_back(header.area);
            wantDots.push_back(std::move(header.dots));
        }

        const mark_pixels::Dots got = mark_pixels::dotsOf(sheet);
        ASSERT_EQ(want.size(), marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const test_support::KLXPageSheet::Area& area = marks[i];
            SCOPED_TRACE(::testing::Message() << "mark " << i << " at " << area.x << "," << area.y);
            EXPECT_EQ(area.x, want[i].x);
            EXPECT_EQ(area.y, want[i].y);
            ASSERT_EQ(area.width, want[i].width);
            ASSERT_EQ(area.height, want[i].height);
            const mark_pixels::Difference d = mark_pixels::markDifference(got, area, wantDots[i]);
            EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
            EXPECT_EQ(d.awayFromEdges, 0u);
        }
    }
}
