// Mutated PDF files through opening, the page-tree walk, the page queries
// and the page loop over a recording device never crash, never read
// outside memory and always end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "image_files.h"
#include "page_tree_fixtures.h"
#include "test_support/fuzz_run.h"
#include "test_support/run_command.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

// globalVPParams has to be set before the call. A file that does not open ends it early, which is
// an accepted result for a mutant.
void exercise(const std::string& path, int32_t maxPages = 64)
{
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    if (!doc.isOk()) {
        return;
    }
    const int32_t pages = doc.GetNumPages();
    // Asks for page 0 and the number after the last as well: with 5 pages n runs from 0 to 6.
    // maxPages bounds the work when a tree has many pages.
    for (int32_t n = 0; n <= pages + 1 && n < maxPages; ++n) {
        doc.getPageWidth(n);
        doc.getPageHeight(n);
        doc.getPageRotate(n);
        if (PDFPage* p = doc.GetCatalog()->GetPage(n)) {
            p->GetResources();
            p->IsCropBox();
        }
    }
    test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
    doc.ProcessingPages(&dev, 1, std::min(pages, maxPages), 300, 0);
}

// The body states no expectation of its own: what counts is that the 800 runs come back. The
// cyclic tree is among the seeds, the 100-level one is left out.
TEST(PageWalkFuzz, MutatedTreesNeverCrashTheWalkOrThePageLoop)
{
    test_support::TempRoot root;
    auto job = filter::job::testing::makeOfflineJob();
    globalVPParams = job.get();
    const auto path = root.dir() / "mutant.pdf";
    std::vector<std::string> seeds;
    for (const auto& f : page_tree_fixtures::handWritten()) {
        if (f.name != "deep.pdf") {
            seeds.push_back(f.pdf.bytes());
        }
    }
    // Object 2 is the root in each seed, so "/Kids [2 0 R]" can close a loop and "/Resources 2 0
    // R" can name a Pages node where a Resources dictionary belongs.
    test_support::FuzzRun fuzz(
        "page_tree", 2402,
        {.maxEdits = 6,
         .tokens = {"/Kids [2 0 R]", "/Kids [", "/Type /Page", "/Type /Pages", "/Count -1", "/Count 2147483647",
                    "/MediaBox [0 0 0 0]", "/CropBox [1 2 3]", "/Rotate -2147483648", "/Rotate 2147483647",
                    "/Resources 2 0 R", " R ", "<<", ">>", "[", "]", "1e308", "-0"}});
    testing::internal::CaptureStderr();
    fuzz.run(800, seeds, [&](const std::string& bytes) {
        image_files::writeAll(path, bytes);
        exercise(path.string());
    });
    testing::internal::GetCapturedStderr();
    // Cleared while job is still alive, so the global does not outlast the object it points to.
    globalVPParams = nullptr;
}

// Mutations of a real document, as it came and with its streams
// uncompressed, through the whole interpreter: damaged streams, operands
// and page trees never crash it, never read outside memory and always end.
TEST(PageWalkFuzz, MutatedRealDocumentsNeverCrashOrHang)
{
    test_support::TempRoot root;
    const auto documents = page_tree_fixtures::debianDocuments(root.dir());
    ASSERT_FALSE(documents.empty()) << "bootstrap installs the Debian documentation PDFs";
    const auto& manual = documents.front();
    const auto plain = root.dir() / "plain.pdf";
    // Uncompressed streams let a mutation change an operator or operand itself rather than damage
    // the Flate data around it, and without object streams the page dictionaries are plain text
    // too. qpdf exits with 3 on mere warnings, which the next check also refuses.
    const auto unpacked = test_support::runCommand(
        {"qpdf", "--stream-data=uncompress", "--object-streams=disable", manual.path.string(), plain.string()});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    const std::vector<std::string> seeds = {image_files::readAll(manual.path), image_files::readAll(plain)};
    auto job = filter::job::testing::makeOfflineJob();
    globalVPParams = job.get();
    const auto path = root.dir() / "mutant.pdf";
    test_support::FuzzRun fuzz("real_document", 157,
                               {.maxEdits = 8,
                                .tokens = {"/Filter /FlateDecode", "/Filter [/FlateDecode /FlateDecode]",
                                           "/DecodeParms << /Predictor 15 /Columns 16777216 /Colors 4 >>", "/Length 0",
                                           "[", "]", "<<", ">>", "TJ", "Tj", "q", "Q", "BT", "ET", "Do", "sh", "cm",
                                           "1e308", "-2147483648", " R "}});
    testing::internal::CaptureStderr();
    // There are two seeds, so even round numbers mutate the file as it came and odd ones the
    // uncompressed copy.
    fuzz.rounds(
        200, [&](int round) { return fuzz.mutator().mutate(seeds[static_cast<size_t>(round) % seeds.size()]); },
        [&](const std::string& bytes) {
            image_files::writeAll(path, bytes);
            // With a limit of 4 the page queries cover 0 to 3 and the page loop runs pages 1 to 4,
            // which keeps the rounds short on a long manual.
            exercise(path.string(), 4);
        });
    testing::internal::GetCapturedStderr();
    globalVPParams = nullptr;
}

}  // namespace

