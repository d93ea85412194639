#pragma once
// The drawing tests' job: a 600 dpi A4 model with stamps and headers, in
// print mode 4, over a root whose mark folder holds a PNG, a JPEG and a PDF
// stamp; the context's state before a call to compare with after it.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/security/security.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "security_job.h"
#include "test_support/temp_root.h"

namespace security_test {

inline constexpr const char* kMarkFolder = "/tmp/VORNALaser/Stampmarks";
inline constexpr const char* kWatermarks =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources";
// The page of the stamp PDFs: 100 x 50 points.
inline constexpr double kPageWidth = 100;
inline constexpr double kPageHeight = 50;

// A stamp PDF whose page holds one filled rectangle.
inline std::string stampPdf(const std::string& content = "0 0 1 rg 10 10 80 30 re f")
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 4 0 R >>");
    b.stream(4, "", content);
    return b.bytes();
}

// A picture of w x h pixels of one colour, premultiplied R,G,B,A.
inline std::vector<uint8_t> flatPixels(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// The context's state, text matrix and open layers, for before and after.
struct DrawingState {
    explicit DrawingState(const platform::gfx::Context& ctx)
        : state(ctx.state()), depth(ctx.savedStateDepth()), textMatrix(ctx.textMatrix()), layers(ctx.openLayers())
    {}
    bool operator==(const DrawingState&) const = default;

    platform::gfx::GState state;
    size_t depth;
    platform::gfx::AffineTransform textMatrix;
    size_t layers;
};

class DrawingTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        root_ = new test_support::TempRoot;
        const test_support::TempRoot& r = *root_;
        std::filesystem::create_directories(r.path(kMarkFolder));
        const std::vector<uint8_t> green = flatPixels(40, 20, 0, 255, 0);
        ASSERT_TRUE(platform::gfx::writePNGFile(r.path(std::string(kMarkFolder) + "/stamp.png").string(), green.data(),
                                                40, 20, 160, platform::gfx::PixelLayout::RGBAPremultipliedLast));
        r.writeFile(std::string(kMarkFolder) + "/stamp.jpg", image_files::makeJpeg(40, 20, 0, 0, 255));
        r.writeFile(std::string(kMarkFolder) + "/stamp.pdf", stampPdf());
        // Preset watermark 5 is a stamp page too.
        r.writeFile(std::string(kWatermarks) + "/Japanese.lproj/5.pdf", stampPdf());
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    // The job on a model the edit may change further; print mode 4.
    void build(const ModelEdit& edit = nullptr, const char* options = "KlxpageResolution=2")
    {
        security_.reset();
        job_ = std::make_unique<SecurityJob>(
            [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
                env.mTrustMarkSupportMode = 1;
                security_test::a4At600(env);
                if (edit) {
                    edit(env, next);
                }
            },
            options);
        job_->params->setCurrentPrintMode(4);
        security_ = std::make_unique<filter::security::Security>(*job_->params);
    }
    void SetUp() override { build(); }
    void TearDown() override
    {
        security_.reset();
        job_.reset();
    }

    _LayoutParam& layout() { return job_->layout(); }
    filter::params::SecurityInfoArea& secu() { return job_->secu(); }
    filter::job::GlobalVPParams& params() { return *job_->params; }
    filter::security::Security& security() { return *security_; }

    // A stamp of the job: its type, mark number, file (a name in the mark
    // folder) or text, and rectangle in points.
    void stamp(int16_t type, int16_t number, const std::string& file, const platform::gfx::Rect& rect)
    {
        layout().stampMark = 1;
        layout().stampType = type;
        layout().stampMarkNo = number;
        const std::string name = type >= 4 && type <= 7
                                     ? platform::cf::fileURLFromPath(root_->path(kMarkFolder).string() + "/" + file)
                                     : file;
        std::memset(layout().stampName, 0, sizeof layout().stampName);
        std::strncpy(layout().stampName, name.c_str(), sizeof layout().stampName - 1);
        layout().stampMarkRect = {{rect.origin.x, rect.origin.y}, {rect.size.width, rect.size.height}};
    }
    void font(const char* name, uint32_t size)
    {
        std::memset(layout().fontInformation.fontText1, 0, sizeof layout().fontInformation.fontText1);
        std::strcpy(reinterpret_cast<char*>(layout().fontInformation.fontText1), name);
        layout().fontInformation.fontValue2 = size;
    }

    static test_support::TempRoot* root_;
    std::unique_ptr<SecurityJob> job_;
    std::unique_ptr<filter::security::Security> security_;
};

inline test_support::TempRoot* DrawingTest::root_ = nullptr;

// What page 1 of every stamp PDF shows, standing in for the interpreter:
// 80 x 30 points of blue at (10, 10).
inline int fillStampPage(platform::gfx::Context& ctx, const std::string&, int page, bool (*)(void*), void*)
{
    if (page != 1) {
        return platform::gfx::kPDFPageNotOpened;
    }
    ctx.setFillColor({0, 0, 1, 1});
    ctx.fillRect(platform::gfx::Rect::make(10, 10, 80, 30));
    return platform::gfx::kPDFPageDrawn;
}

// The drawing tests whose PDF pages come from fillStampPage.
class StandInPagesTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        platform::gfx::setPDFPageDrawer(&fillStampPage);
    }
    void TearDown() override
    {
        platform::gfx::setPDFPageDrawer(nullptr);
        DrawingTest::TearDown();
    }
};

// The draw calls of a kind a recording context saw.
inline std::vector<platform::gfx::DrawCall> callsOf(const platform::gfx::Context& ctx, platform::gfx::DrawOp::Kind kind)
{
    std::vector<platform::gfx::DrawCall> out;
    for (const platform::gfx::DrawCall& c : *ctx.recordedCalls()) {
        if (c.op.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace security_test
