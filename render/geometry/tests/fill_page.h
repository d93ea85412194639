#pragma once
// A whole job page for the fill and clip tests: the core over the stand-in
// services and reference painters, the geometry opened on it, the pixel
// rule fixed by a matrix, and the painted pixels read back from the bands
// sent when the page closes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "page_fixture.h"
#include "render/core/device.h"
#include "render/geometry/attributes.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render_standin/reference_raster.h"

namespace geometry_test {

// A matrix of each pixel rule, mapping user space on a square page of side
// s onto the page.
inline vora::VORAMatrix ruleMatrix(int32_t rule, int32_t s)
{
    switch (rule) {
    case 1:
        return vora::VORAMatrix{0, 1, -1, 0, s, 0};
    case 2:
        return vora::VORAMatrix{-1, 0, 0, -1, s, s};
    case 3:
        return vora::VORAMatrix{0, -1, 1, 0, 0, s};
    default:
        return vora::VORAMatrix{1, 0, 0, 1, 0, 0};
    }
}

using render_standin::reference::crossingRows;

// The colour bytes of an unpainted band word.
constexpr uint32_t kWhite = 0xFFFFFFu;

class FillPage {
public:
    // Page mode 9: whole-page clip, a raster as wide as the page, every band
    // with a list replayed at close.
    FillPage(int32_t width, int32_t height, int32_t bandHeight, uint32_t flags = 0, uint32_t mode = 9,
             const render::RenderServices* services = nullptr)
        : page_(width - 1, height - 1, bandHeight, flags, mode, 600, services), width_(width), height_(height),
          bandHeight_(bandHeight)
    {
        EXPECT_EQ(render::gOpenPageGeometry(page_.job), render::kOK);
    }
    ~FillPage()
    {
        if (!closed_) {
            render::gClosePageGeometry(page_.job->page);
        }
    }
    FillPage(const FillPage&) = delete;
    FillPage& operator=(const FillPage&) = delete;

    render::pageres* page() { return page_.job->page; }
    // The band words of the page, row after row, once closed; unsent rows white.
    const std::vector<uint32_t>& words() const { return words_; }
    render::device* dev() { return page_.dev(); }
    render::gstate& state() { return *page_.job->page->state; }

    // Fixes the rule; user units become 1/16 pixel when sixteenths is set.
    void fixRule(int32_t rule, bool sixteenths)
    {
        const vora::VORAMatrix m = ruleMatrix(rule, width_);
        ASSERT_EQ(render::VORASetMatrix(&m, page()), render::kOK);
        ASSERT_EQ(dev()->gdiRule, rule);
        // Pattern copy of a dark colour.
        ASSERT_EQ(render::VORASetLogicalFunc(0xF0, page()), render::kOK);
        const vora::VORAColor ink{10, 20, 30, 0};
        ASSERT_EQ(render::VORASetColor(&ink, 0, page()), render::kOK);
        if (sixteenths) {
            ASSERT_EQ(render::VORASetScale(1.0f / 16.0f, page()), render::kOK);
        }
    }

    // Device position of a user point, in 1/16 pixel.
    std::pair<int64_t, int64_t> device16(int64_t x, int64_t y)
    {
        const render::GMatrix& m = state().matrix;
        const double dx = m.a * static_cast<double>(x) + m.c * static_cast<double>(y) + m.tx;
        const double dy = m.b * static_cast<double>(x) + m.d * static_cast<double>(y) + m.ty;
        return {static_cast<int64_t>(dx * 16.0), static_cast<int64_t>(dy * 16.0)};
    }

    // One closed sub-path through the user points; the device points (1/16
    // pixel) are appended to edges for the oracle.
    void subpath(const std::vector<std::pair<int32_t, int32_t>>& pts,
                 std::vector<render_standin::reference::RasterEdge>* edges)
    {
        ASSERT_EQ(render::VORAMoveTo(pts[0].first, pts[0].second, page()), render::kOK);
        std::vector<vora::VORAPoint> rest;
        std::vector<int64_t> xy;
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) {
                rest.push_back(vora::VORAPoint{pts[i].first, pts[i].second});
            }
            const auto d = device16(pts[i].first, pts[i].second);
            xy.push_back(d.first);
            xy.push_back(d.second);
        }
        ASSERT_EQ(render::VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), page()), render::kOK);
        ASSERT_EQ(render::VORAClosePath(page()), render::kOK);
        if (edges != nullptr) {
            const auto more = render_standin::reference::polygon(xy);
            edges->insert(edges->end(), more.begin(), more.end());
        }
    }

    // Closes the page and answers its painted pixels.
    render_standin::reference::PixelSet close()
    {
        render::gClosePageGeometry(page_.job->page);
        closed_ = true;
        EXPECT_EQ(render::jobClosePage(page_.job), render::kOK);
        EXPECT_EQ(page_.job->lostBands, 0u);
        render_standin::reference::PixelSet out(width_, height_);
        words_.assign(static_cast<size_t>(width_) * height_, kWhite);
        for (const auto& s : page_.sent) {
            // The band raster always holds bandHeight rows.
            const size_t rowWords = s.words.size() / static_cast<size_t>(bandHeight_);
            rasterWidth_ = static_cast<int32_t>(rowWords);
            for (int32_t row = 0; row < bandHeight_; ++row) {
                const int32_t y = s.band * bandHeight_ + row;
                for (int32_t x = 0; x < std::min<int32_t>(width_, rasterWidth_) && y < height_; ++x) {
                    const uint32_t w = s.words[static_cast<size_t>(row) * rowWords + x];
                    out.bits[static_cast<size_t>(y) * width_ + x] = (w & 0xFFFFFFu) != kWhite ? 1 : 0;
                    words_[static_cast<size_t>(y) * width_ + x] = w;
                }
            }
        }
        return out;
    }

private:
    render::testing::Page page_;
    int32_t width_;
    int32_t height_;
    int32_t bandHeight_;
    bool closed_ = false;
    std::vector<uint32_t> words_;

public:
    // Pixels of a band row, known once a band was sent.
    int32_t rasterWidth_ = 0;
};

}  // namespace geometry_test
