#pragma once
// RecordingSecurity: a mark drawer that records each call as one line
// (positions in whole dots) and answers from values the test sets.

#include <optional>
#include <string>
#include <vector>

#include "filter/security/mark_drawer.h"
#include "platform/gfx/graphics_state.h"

namespace security_standin {

// A trust-pattern record: the 32-byte header, the palette, then the data
// (its size the record's data size).
std::vector<uint8_t> patternRecord(uint32_t width, uint32_t height, uint32_t depth, const std::vector<uint8_t>& data,
                                   const std::vector<uint8_t>& palette = {});

class RecordingSecurity : public filter::security::MarkDrawer {
public:
    bool preflight(const filter::security::MarkRoads& roads) override;
    const TintBlockDataImage* trustPattern() const override;
    filter::security::TrustRoad trustRoad() const override;
    int32_t trustPatternForm() const override { return trustPatternRecordForm; }
    void setSecurityMode(int16_t mode) override;
    void setAdjustStampTextRect(const platform::gfx::Rect& rect) override;
    void setUserStampInfo(_UserStampInfo* record) override;
    int createStampInfo(_UserStampInfo* record, int32_t markNumber, const platform::gfx::Rect& frame) override;
    void colorSelect(filter::security::StampColour* colour) override;
    // The text "item N".
    void getHeaderInfo(_UserStampInfo* record, int16_t item) override;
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
    int32_t trustPatternRecordForm = 0;
    // When set, text, frames, circles and watermarks are painted in this
    // colour as rectangles (the text at its measured size), so that a mark
    // bitmap holds something.
    std::optional<platform::gfx::Color> paint;
    bool preflightPasses = true;
    platform::gfx::Rect textBounds = platform::gfx::Rect::make(0, -2, 40, 10);
    int measureResult = 0;

    std::vector<std::string> lines;

private:
    void fill(platform::gfx::Context& ctx, const platform::gfx::Rect& r) const;

    filter::security::TrustRoad trustRoad_ = filter::security::TrustRoad::None;
};

}  // namespace security_standin
