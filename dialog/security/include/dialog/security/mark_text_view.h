#pragma once
// PDEMarkTextView2: the current second-generation security mark on the
// dialog's page preview, with its editing frame, corner knobs and rotation
// knob. A toolkit-free presenter: the preview's canvas view hands it
// pointer presses, drags and releases, trackpad turns and pinches (points
// in this view's flipped space: origin top-left, y downward) and a context
// to draw into, flipped the same way; it answers what to show (hidden or
// not, the picture container, the cursor, whether to redraw).
//
// Sizes in the model, the mark record and the keywords are page points;
// the preview scale s (getScale) is page points per preview point. Before
// the container's first layout the preview width is 0 and s is 0: then
// nothing is measured or fitted and the frames stay as they are.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/mark_records.h"
#include "dialog/preview/ct_font_manager.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace dialog::model {
class PDEDataManager;
}

namespace dialog::security {

class PDETilingSecurityInfo;

// A remembered text field or stepper of the mark panes, by the values the
// view reads and writes.
class MarkValueControl {
public:
    virtual ~MarkValueControl() = default;
    virtual int intValue() const = 0;
    virtual void setStringValue(std::string_view value) = 0;
};

// The remembered controls the view refreshes after an edit.
enum class MarkControl {
    WaterMarkRotateAngleText,
    WaterMarkRotateAngleStep,
    TintBlockRotateAngleText,
    TintBlockRotateAngleStep,
    TintBlockFontSizeText,
    TintBlockFontSizeStep,
    StampMarkSizeText,
    StampMarkSizeStep,
    StampMarkOriginXText,
    StampMarkOriginXStep,
    StampMarkOriginYText,
    StampMarkOriginYStep,
};

// What the view needs of the dialog's settings model.
class MarkViewSettings {
public:
    virtual ~MarkViewSettings() = default;
    virtual std::optional<std::string> choiceFromKeyword(std::string_view keyword) const = 0;
    virtual void setObjectForDataDict(std::string_view choice, std::string_view keyword) = 0;
    virtual platform::gfx::Rect get72dpiPageRect() = 0;
    // The whole sheet, portrait-shaped whatever the orientation.
    virtual platform::gfx::Rect get72dpiPaperRect() = 0;
    virtual bool isPortrait() const = 0;
    // 2 when the trust mark's page lies across the sheet.
    virtual int32_t getTrustMarkPaperSizeForOrientation() = 0;
    // The model capability that draws stamp marks black in mono printing.
    virtual int getStampMarkDisableMonoMode() const = 0;
    virtual std::string getLocalizedString(std::string_view key) const = 0;
    // The printer model's security mode (0: no marks).
    virtual int getSecurityMode() const = 0;
    // A keyword's choice in the print settings, before the pane's changes.
    virtual std::optional<std::string> getDataToTicketKeyword(std::string_view keyword) = 0;
    // Null when the pane has not registered the control.
    virtual MarkValueControl* control(MarkControl which) const = 0;
};

// The dialog's settings model seen as the view's settings. Remembered pane
// controls count when they also carry values (MarkValueControl).
class DataManagerMarkSettings final : public MarkViewSettings {
public:
    // The model must outlive the adapter.
    explicit DataManagerMarkSettings(model::PDEDataManager& manager) : manager_(manager) {}
    std::optional<std::string> choiceFromKeyword(std::string_view keyword) const override;
    void setObjectForDataDict(std::string_view choice, std::string_view keyword) override;
    platform::gfx::Rect get72dpiPageRect() override;
    platform::gfx::Rect get72dpiPaperRect() override;
    bool isPortrait() const override;
    int32_t getTrustMarkPaperSizeForOrientation() override;
    int getStampMarkDisableMonoMode() const override;
    std::string getLocalizedString(std::string_view key) const override;
    int getSecurityMode() const override;
    std::optional<std::string> getDataToTicketKeyword(std::string_view keyword) override;
    MarkValueControl* control(MarkControl which) const override;

private:
    model::PDEDataManager& manager_;
};

// The shapes the view asks the pointer to take.
enum class MarkCursor { Arrow = 0, Crosshair = 5, ClosedHand = 8, PointingHand = 10 };

// The container of an image mark's picture (an unflipped view of the
// view's frame) and the picture view inside it.
struct MarkPictureView {
    bool containerHidden = true;
    platform::gfx::Rect containerFrame;
    std::shared_ptr<const platform::gfx::Image> image;
    platform::gfx::Rect imageFrame;  // in the container's unflipped space
    float frameRotation = 0;         // degrees, counter-clockwise about the frame's origin
};

// Where the card's mark pictures go: the preview container keeps the
// stamp picture and the tint picture of the job's marks.
class MarkPictureHolder {
public:
    virtual ~MarkPictureHolder() = default;
    virtual void setStampImage(std::shared_ptr<const platform::gfx::Image> picture) = 0;
    virtual void releaseStampImage() = 0;
    virtual void setTintImage(std::shared_ptr<const platform::gfx::Image> picture) = 0;
    virtual std::shared_ptr<const platform::gfx::Image> getTintImage() = 0;
    // The container's throttled card update, which the first-generation
    // views ask for after each drawing outside a gesture.
    virtual void animationUpdate() {}
};

// A pointer event in view points; shiftOrOption selects 15° steps.
struct MarkPointerEvent {
    platform::gfx::Point location;
    bool shiftOrOption = false;
};

class PDEMarkTextView2 {
public:
    // Hit codes of a press.
    enum KnobHit : int {
        kNoKnob = 0,
        kBottomLeftKnob = 1,
        kBottomRightKnob = 2,
        kTopLeftKnob = 3,
        kTopRightKnob = 4,
        kRotationKnob = 5,
        kInsideFrame = 6,
    };

    // What the measurement answers when there is no current record.
    static constexpr int kNoCurrentRecord = -50;

    // initWithFrame: hidden, without models.
    explicit PDEMarkTextView2(const platform::gfx::Rect& frame);
    PDEMarkTextView2(const PDEMarkTextView2&) = delete;
    PDEMarkTextView2& operator=(const PDEMarkTextView2&) = delete;

    static bool isFlipped() { return true; }
    // setUIManager:markInfo: once, right after creation; both models must
    // outlive the view.
    PDEMarkTextView2& setUIManager(MarkViewSettings* settings, PDETilingSecurityInfo* markInfo);
    // The container that keeps the card's pictures; it must outlive the view.
    void setPictureHolder(MarkPictureHolder* holder) { pictureHolder_ = holder; }

    bool isHidden() const { return hidden_; }
    const platform::gfx::Rect& frame() const { return frame_; }
    const MarkPictureView& pictureView() const { return picture_; }
    MarkCursor cursor() const { return cursor_; }
    // Whether a redraw was asked since the last call.
    bool takeNeedsDisplay();
    int knobHit() const { return _knobHit; }
    const platform::gfx::Rect& circleRect() const { return _circleRect; }
    const platform::gfx::Rect& squareRect() const { return _squareRect; }

    // The container's calls.
    void mouseDownSub(const MarkPointerEvent& event) { mouseDown(event); }
    void initializeFrameRect() { _initializeFrameRect(); }
    void update();
    // The print action's mark files (see mark_files.h): the current
    // target's file and keywords. False when a file could not be written
    // whole; then no keyword names it.
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& base);

    // Frames and the small rules.
    bool _isSquareRect();
    bool _isImageSecurityType();
    platform::gfx::Rect _getOrgFrameRect();
    platform::gfx::Rect _getFrameRect();
    void _setFrameRect(const platform::gfx::Rect& rect);
    void _setFrameRectWithMagnification(float magnification);
    platform::gfx::Rect _getDrawFrameRect();
    float _getScale() const;
    int _getTextUnderLineWidth();
    int _getCurrentStampmarkforColor();
    void _clipToPaperRect(platform::gfx::Context& context) const;
    static void setUIValueToEditText(MarkValueControl* field, const std::optional<std::string>& choice);

    // Text measurement, fitting and layout.
    std::optional<std::u16string> markText();
    int _getStringFrameRect(const _TilingSecurityInfo& record, platform::gfx::Rect* rect);
    int _getStringFrameRectFromATSUFont(const _TilingSecurityInfo* record, platform::gfx::Rect* rect);
    void _textDrawPoint(int* x, int* y, const platform::gfx::Rect& rect, const platform::gfx::Rect& paperRect);
    platform::gfx::Rect _textDrawPoint2(int* x, int* y, const platform::gfx::Rect& rect,
                                        const platform::gfx::Rect& paperRect);
    platform::gfx::Rect _getMarkRect(const platform::gfx::Rect& rect);
    float _getMarkFontSize(const platform::gfx::Rect& rect, float fontSize);
    void _initializeFrameRect();
    void initializeResizeFrameRect();

    // Drawing, into a context flipped like the view (y downward).
    void drawRect(platform::gfx::Context& context);
    void _drawStampMark(platform::gfx::Context& context);
    void _drawTrustMark(platform::gfx::Context& context);
    // Copies of the current record with the changes the drawings make: a
    // whole-page stamp at preview size, a trust mark on the preview's
    // paper. None without a record or a scale.
    std::optional<_TilingSecurityInfo> stampRecordForDrawing();
    std::optional<_TilingSecurityInfo> trustRecordForDrawing();
    // The common library's drawers on a record of this drawing; their result.
    int _drawTilingStampMark(platform::gfx::Context& context, _TilingSecurityInfo& record, bool isFlipped);
    int _drawTilingTrustMark(platform::gfx::Context& context, _TilingSecurityInfo& record, bool isFlipped);
    int _drawTextStampMark(platform::gfx::Context& context, int x, int y, bool opaque);
    void _drawTextSquareAndcircleFrame(platform::gfx::Context& context, const platform::gfx::Rect& rect,
                                       const platform::gfx::Rect& paperRect, bool opaque);
    void _drawResizeFrame(platform::gfx::Context& context);
    void _drawKnobAtPoint(platform::gfx::Context& context, platform::gfx::Point point);
    void _drawRotateFrame(platform::gfx::Context& context);
    void _drawImageStampMark(platform::gfx::Context& context);
    void _drawUnderLine(platform::gfx::Context& context, int x, int y, const platform::gfx::Rect& rect,
                        const platform::gfx::Rect& paperRect, bool opaque);
    void _drawUnderLine2(platform::gfx::Context& context, int x, int y, const platform::gfx::Rect& rect,
                         const platform::gfx::Rect& paperRect, bool opaque);

    // The card's pictures of the job's stamp and trust marks, of the view's
    // size; a picture is replaced only when its mark could be drawn.
    void _createStampMarkAnimation();
    void _createTrustMarkAnimation();

    // The mark files and their keywords: below 10.7 into a base the shell
    // made, from 10.7 on the placement keywords alone.
    bool _makeStampMarkPDFFile(const std::string& base);
    bool _makeTrustMarkPDFFile(const std::string& base);
    void _makeStampMarkPDFFile2();

    // Live editing. A press starts an edit that the drags carry on until
    // the release; the canvas view grabs the pointer meanwhile, so no other
    // input reaches the view.
    void mouseDown(const MarkPointerEvent& event);
    void mouseDragged(const MarkPointerEvent& event);
    void mouseUp(const MarkPointerEvent& event);
    bool isTracking() const { return tracking_.kind != Track::None; }
    // Trackpad gestures: a turn in degrees, counter-clockwise positive; a
    // pinch as its magnification delta (deltaZ).
    void rotateWithEvent(float rotation, bool shiftOrOption);
    void magnifyWithEvent(float deltaZ);
    void endGestureWithEvent();
    int _knobUnderPoint(platform::gfx::Point point);
    void _liveResizeByRect(const platform::gfx::Rect& rect);

    // The lowest and highest size any fitting tries, in page points.
    static constexpr float kMinFitSize = 4;
    static constexpr float kMaxFitSize = 2000;

private:
    PDETilingSecurityInfo* _markInfo = nullptr;
    MarkPictureHolder* pictureHolder_ = nullptr;
    MarkViewSettings* iDataManager = nullptr;
    platform::gfx::Rect _circleRect;
    int _knobHit = kNoKnob;
    platform::gfx::Rect _squareRect;
    preview::CTFontManager fontController_CTFontManager;

    platform::gfx::Rect frame_;
    bool hidden_ = true;
    bool needsDisplay_ = false;
    MarkCursor cursor_ = MarkCursor::Arrow;
    MarkPictureView picture_;

    enum class Track { None, Move, Rotate, Resize };
    struct Tracking {
        Track kind = Track::None;
        platform::gfx::Point start;
        platform::gfx::Point last;
        platform::gfx::Rect frame;  // the moved frame, or the frame at the press
        platform::gfx::Point centre;
        double limit = 0;
    };
    Tracking tracking_;

    void endPress();
    void liveMoveStep(platform::gfx::Point point);
    void liveRotationStep(const MarkPointerEvent& event);
    void beginResize(platform::gfx::Point start);
    void liveResizeStep(platform::gfx::Point point, bool trackpad);
    // The fitted stamp size for a frame, searched from a start size.
    float searchStampSize(float start, const platform::gfx::Rect& frame, bool trackpad);
    void storeAngle(int angle);

    struct Decoration {
        platform::gfx::Color frame;
        platform::gfx::Color face;
        double lineWidth;
    };
    Decoration decoration();
    platform::gfx::Color markColour(bool opaque);
    float markAlpha();
    float viewAngleRadians();
    void drawTextMark(platform::gfx::Context& context);
    // The text mark and its square or circle in the frame (view space).
    int drawTextInFrame(platform::gfx::Context& context, const platform::gfx::Rect& f, bool opaque);
    void showImageMark();

    // Writes the text to the keyword, then shows the keyword's choice in the
    // remembered text field and stepper.
    void writeKeyword(const std::string& text, std::string_view keyword, MarkControl field, MarkControl stepper);
    void writeFontSize(float size);

    // Helpers of the model's texts.
    int currentInt(std::optional<std::string> value) const;
    float currentFontSize();
    void storeFontSize(float size);
    bool samePaper(const platform::gfx::Rect& paper, const platform::gfx::Rect& previewPaper) const;
    // Measures the record at a size (page points) into m; false when the
    // measurement is empty or failed.
    bool measureAt(_TilingSecurityInfo& record, float size, platform::gfx::Rect* m);
    // The step search and the fine tuning that fit the mark text into r,
    // from a size with a first step; m receives the last measurement. The
    // strings' search skips rounds without a measurement and tunes in whole
    // points from 4 up, the mark rectangle's in tenths.
    float searchFitSize(_TilingSecurityInfo& record, const platform::gfx::Rect& r, float size, int step,
                        bool forStrings, platform::gfx::Rect* m);
};

}  // namespace dialog::security
