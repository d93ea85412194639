#pragma once
// A job's user text stamp painted by the job's drawer into a sheet of its
// own, as the bitmap path paints it, to compare with a printed stamp.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_pixels.h"
#include "test_support/klxpage_raster.h"

namespace mark_pixels {

// The stamp on a white y-up sheet of width x height dots, its text's origin
// on the printed one's: the printed mark's left edge, its bottom edge
// raised by the text's descent. Its size in dots is the pass's: through an
// A4 page's matrix at dpi, truncated (299 for 36 points at 600 dpi).
inline Sheet paintUserTextStamp(filter::job::GlobalVPParams& job, const test_support::KLXPageSheet::Area& printed,
                                double dpi, int32_t width, int32_t height)
{
    job.printParams().setCurrentPrintMode(4);
    filter::security::Security security(job);
    _UserStampInfo record{};
    security.setUserStampInfo(&record);
    GfxState page{dpi, dpi, 0, 0, 595, 842, 0, false};
    double size = 0;
    double unused = 0;
    filter::security::Security::transformDelta(page.getCTM(), record.fontSize, 0, &size, &unused);
    record.fontSize = static_cast<float>(std::trunc(size));
    platform::gfx::Rect frame;
    EXPECT_EQ(security.getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
    const auto x = static_cast<float>(printed.x);
    const auto y = static_cast<float>(height - printed.y - printed.height + std::trunc(frame.origin.y));
    Sheet sheet(width, height);
    security.drawTextCTFont(*sheet.context, &record, x, y, 1);
    if (record.isFrame != 0) {
        security.drawStyleFrame(*sheet.context, &record, x, y);
    }
    sheet.context.reset();
    return sheet;
}

}  // namespace mark_pixels
