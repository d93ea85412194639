// Tests of PDF contexts, checked with qpdf.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cctype>
#include <filesystem>

#include "platform/gfx/context.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

TEST(PdfContext, WritesOnePageThatQpdfAccepts)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "page.pdf").string();
    auto pdf = Context::createPDF(path, Rect::make(0, 0, 300, 200));
    ASSERT_NE(pdf, nullptr);
    pdf->fillRect(Rect::make(0, 0, 10, 10));  // outside a page: ignored
    pdf->beginPage();
    pdf->setFillColor({1, 0, 0, 0.5});
    pdf->fillRect(Rect::make(20, 20, 100, 50));
    // Two RGBX pixels in one row of 8 bytes, blue and yellow.
    const uint8_t px[] = {0, 0, 255, 255, 255, 255, 0, 255};
    pdf->drawImage(Rect::make(150, 20, 40, 20), Image::fromPixels(px, 2, 1, 8, PixelLayout::RGBX));
    pdf->endPage();
    EXPECT_EQ(pdf->close(), 0);
    // Closing again is allowed and still reports success.
    EXPECT_EQ(pdf->close(), 0);

    // qpdf exits with 0 only if it finds neither errors nor warnings.
    const auto check = test_support::runCommand({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const auto pages = test_support::runCommand({"qpdf", "--show-npages", path});
    EXPECT_EQ(pages.out, "1\n");
    auto json = test_support::runCommand({"qpdf", "--json", "--json-key=qpdf", path}).out;
    // The array may be spread over several lines of the JSON; with the whitespace gone it can be
    // found as one piece of text.
    std::erase_if(json, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; });
    EXPECT_NE(json.find("\"/MediaBox\":[0,0,300,200]"), std::string::npos) << json;
}

TEST(PdfContext, BeginPageStartsFreshStateWithItsOwnBox)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "two.pdf").string();
    auto pdf = Context::createPDF(path, Rect::make(0, 0, 100, 100));
    ASSERT_NE(pdf, nullptr);
    pdf->beginPage();
    // The moved user space and the unmatched save are left behind on purpose: neither may reach
    // the next page.
    pdf->translateCTM(5, 5);
    pdf->saveGState();
    const Rect box = Rect::make(10, 10, 50, 80);
    pdf->beginPage(&box);  // ends the open page first
    EXPECT_EQ(pdf->state(), GState{});
    EXPECT_EQ(pdf->savedStateDepth(), 0u);
    pdf->fillRect(box);
    // The second page is still open here, so close has to end it for qpdf to count two pages.
    EXPECT_EQ(pdf->close(), 0);
    EXPECT_EQ(test_support::runCommand({"qpdf", "--show-npages", path}).out, "2\n");
}

TEST(PdfContext, RefusesLinksBadBoxesAndMissingFolders)
{
    test_support::TempRoot root;
    const auto target = root.dir() / "target";
    const auto link = root.dir() / "link.pdf";
    // The link's target does not exist. Opening the path through the link would create it, so its
    // absence afterwards shows that the link was not followed.
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(Context::createPDF(link.string(), Rect::make(0, 0, 10, 10)), nullptr);
    EXPECT_FALSE(std::filesystem::exists(target));
    // A box without width is refused, and so is a path whose folders do not exist.
    EXPECT_EQ(Context::createPDF((root.dir() / "x.pdf").string(), Rect::make(0, 0, 0, 10)), nullptr);
    EXPECT_EQ(Context::createPDF((root.dir() / "no/such/x.pdf").string(), Rect::make(0, 0, 10, 10)), nullptr);
}

TEST(PdfContext, WritesToTheCallersDescriptorAndClosesIt)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "own.pdf").string();
    platform::base::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.valid());
    // The number is kept because the move below empties `file`.
    const int fd = file.get();
    auto pdf = Context::createPDF(std::move(file), Rect::make(0, 0, 50, 40));
    ASSERT_NE(pdf, nullptr);
    pdf->beginPage();
    pdf->fillRect(Rect::make(5, 5, 10, 10));
    pdf->endPage();
    EXPECT_EQ(pdf->close(), 0);
    // fcntl fails on a number that is not open. This has to come before anything else opens a
    // file, as the system hands out freed numbers again.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed with the document
    const auto check = test_support::runCommand({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // An invalid descriptor is refused even with a good box, and an empty box even with a good
    // descriptor.
    EXPECT_EQ(Context::createPDF(platform::base::UniqueFd(), Rect::make(0, 0, 10, 10)), nullptr);
    platform::base::UniqueFd other(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(Context::createPDF(std::move(other), Rect::make(0, 0, 0, 10)), nullptr);
}

}  // namespace
}  // namespace platform::gfx
