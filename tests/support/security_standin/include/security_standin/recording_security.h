#pragma once
// RecordingSecurity: a mark drawer that records each call as one line
// (positions in whole dots) and answers from values the test sets.

#include <string>
#include <vector>

#include "filter/bitmap/cmx_drv_security.h"

namespace security_standin {

class RecordingSecurity : public filter::bitmap::Security {
public:
    void setSecurityMode(int16_t mode) override;
    int getTrustPattern(std::vector<uint8_t>* pattern) override;
    void setUserStampInfo(filter::bitmap::_UserStampInfo* record) override;
    void createStampInfo(filter::bitmap::_UserStampInfo* record, int16_t markNumber,
                         const platform::gfx::Rect& frame) override;
    void colorSelect(filter::bitmap::StampColour* colour) override;
    int getCTFontStringFrameRect(const filter::bitmap::_UserStampInfo* record, platform::gfx::Rect* bounds,
                                 float scale) override;
    void drawTextCTFont(platform::gfx::Context& ctx, const filter::bitmap::_UserStampInfo* record, float x, float y,
                        int kind) override;
    void drawStyleFrame(platform::gfx::Context& ctx, const filter::bitmap::_UserStampInfo* record, float x,
                        float y) override;
    void drawStyleCircle(platform::gfx::Context& ctx, const filter::bitmap::_UserStampInfo* record, float x,
                         float y) override;
    void drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& frame,
                       const platform::gfx::Rect& rect) override;
    void drawHeader(platform::gfx::Context& ctx, const platform::gfx::Rect& rect) override;

    // What the drawer answers.
    filter::bitmap::_UserStampInfo stamp;  // copied by setUserStampInfo
    std::vector<uint8_t> trustPattern;     // empty: no pattern
    platform::gfx::Rect textBounds = platform::gfx::Rect::make(0, -2, 40, 10);
    int measureResult = 0;

    std::vector<std::string> lines;
};

}  // namespace security_standin
