#pragma once
// RecordingSecurity: a mark drawer that records each call as one line
// (positions in whole dots) and answers from values the test sets.

#include <string>
#include <vector>

#include "filter/security/mark_drawer.h"

namespace security_standin {

class RecordingSecurity : public filter::security::MarkDrawer {
public:
    bool preflight(const filter::security::MarkRoads& roads) override;
    const TintBlockDataImage* trustPattern() const override;
    void setSecurityMode(int16_t mode) override;
    void setAdjustStampTextRect(const platform::gfx::Rect& rect) override;
    void setUserStampInfo(_UserStampInfo* record) override;
    int createStampInfo(_UserStampInfo* record, int32_t markNumber, const platform::gfx::Rect& frame) override;
    void colorSelect(filter::security::StampColour* colour) override;
    int getCTFontStringFrameRect(const _UserStampInfo* record, platform::gfx::Rect* bounds, float scale) override;
    void drawTextCTFont(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y, int kind) override;
    void drawStyleFrame(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) override;
    void drawStyleCircle(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) override;
    void drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& frame,
                       const platform::gfx::Rect& rect) override;
    void drawHeader(platform::gfx::Context& ctx, const platform::gfx::Rect& rect) override;

    // What the drawer answers.
    _UserStampInfo stamp{};  // copied by setUserStampInfo
    // The trust-pattern record the pre-flight hands over when the device
    // has a trust road (header, palette, rows); empty: no pattern.
    std::vector<uint8_t> trustPatternRecord;
    bool preflightPasses = true;
    platform::gfx::Rect textBounds = platform::gfx::Rect::make(0, -2, 40, 10);
    int measureResult = 0;

    std::vector<std::string> lines;

private:
    bool trustRoad_ = false;
};

}  // namespace security_standin
