#pragma once
// A job's header items as the page pass draws them, to compare with printed
// ones: each item's text in a bitmap of its own, 9 points through the
// page's matrix, and where the pass lays the bitmap in the header frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "filter/job/frame_margin.h"
#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"
#include "filter/security/security.h"
#include "mark_pixels.h"
#include "test_support/klxpage_raster.h"

namespace mark_pixels {

// One item: where its bitmap lies on the sheet (top left, y down) and its
// dots.
struct HeaderMark {
    test_support::KLXPageSheet::Area area;
    Dots dots;
};

// The frame the pass lays the job's header items in: the layout's border
// bounds inset by the frame's gap.
inline platform::gfx::Rect headerFrame(const filter::job::GlobalVPParams& params)
{
    const filter::job::PMRect b = params.getLayoutBorderBounds();
    const double gap = filter::job::frameMargin(params.getResolution());
    return platform::gfx::Rect::make(b.left + gap, b.top + gap, b.right - gap, b.bottom - gap);
}

// The item at the position (0 to 5: header left, centre, right, footer
// left, centre, right) drawn as the pass draws it, in black: its size
// through the page matrix's coefficients ctm (as floats: 9 points at 600
// dpi are 74 dots), room for a line of lineWidth dots, laid in the frame.
// On toner its dots are the luminance.
inline HeaderMark headerMark(filter::security::Security& security, const filter::job::GlobalVPParams& params,
                             int16_t item, int16_t position, const double ctm[4], double lineWidth,
                             const platform::gfx::Rect& frame, bool toner)
{
    _UserStampInfo header{};
    security.getHeaderInfo(&header, item);
    filter::params::copyField(header.fontName, "LucidaGrande");
    header.fontID = 1024;
    header.encoding = static_cast<uint32_t>(params.getSystemEncoding());
    double size = 0;
    double unused = 0;
    filter::security::Security::transformDelta(ctm, 9, 0, &size, &unused);
    header.fontSize = static_cast<float>(std::trunc(size));
    header.measureRect = platform::gfx::Rect::make(0, 0, lineWidth, header.fontSize);
    platform::gfx::Rect text;
    EXPECT_EQ(security.getCTFontStringFrameRect(&header, &text, 1.0f), 0);
    float x = 0;
    float y = 0;
    filter::security::Security::getHeaderPoint(&frame, &text, position, &x, &y);
    Sheet bitmap(static_cast<int32_t>(text.size.width), static_cast<int32_t>(text.size.height));
    security.drawTextCTFont(*bitmap.context, &header, static_cast<float>(std::trunc(text.origin.x)),
                            static_cast<float>(std::trunc(text.origin.y)), 0);
    bitmap.context.reset();
    return {{static_cast<int32_t>(x), static_cast<int32_t>(y), bitmap.width, bitmap.height}, dotsOf(bitmap, toner)};
}

}  // namespace mark_pixels
