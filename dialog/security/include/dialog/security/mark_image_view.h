#pragma once
// PDEMarkImageView: the first-generation picture stamp (a preset watermark
// recoloured in the mark's colour, or the user's own picture in its own
// colours) on the dialog's page preview, with its frame, corner knobs and
// rotation knob. A toolkit-free presenter: the preview's canvas hands it
// presses, drags and releases in this view's own space, which is not
// flipped (origin bottom-left, y upward), and contexts to draw into in
// that space; it answers what to show.
//
// The stamp model keeps the mark's rectangle and the preview paper in view
// space and converts them to page points for the job's keywords. Angles
// are whole degrees, clockwise on screen.

#include <memory>
#include <optional>
#include <string>

#include "dialog/security/mark_text_view.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace dialog::preview {
class PDEStampMarkInfo;
}

namespace dialog::security {

class PDEMarkImageView {
public:
    // Hit codes of a press: the corners of the unturned rectangle in view
    // space, the rotation knob, the mark's body.
    enum KnobHit : int {
        kNoKnob = 0,
        kTopLeftKnob = 1,
        kTopRightKnob = 2,
        kBottomLeftKnob = 3,
        kBottomRightKnob = 4,
        kRotationKnob = 5,
        kInsideMark = 6,
    };

    // The screen drawing from the kept pictures, and the drawing for the
    // card, which reads the picture file again and checks the paper.
    enum DrawMode : int { kScreen = 1, kCard = 2 };

    // initWithFrame: hidden, without models.
    explicit PDEMarkImageView(const platform::gfx::Rect& frame) : frame_(frame) {}
    PDEMarkImageView(const PDEMarkImageView&) = delete;
    PDEMarkImageView& operator=(const PDEMarkImageView&) = delete;

    static bool isFlipped() { return false; }
    // setUIManager:markInfo: once, right after creation; both models must
    // outlive the view.
    PDEMarkImageView& setUIManager(MarkViewSettings* settings, preview::PDEStampMarkInfo* markInfo);
    // The container that keeps the card's stamp picture; it must outlive
    // the view.
    void setPictureHolder(MarkPictureHolder* holder) { pictureHolder_ = holder; }

    bool isHidden() const { return hidden_; }
    const platform::gfx::Rect& frame() const { return frame_; }
    MarkCursor cursor() const { return cursor_; }
    bool isSelected() const { return iMarkSelect; }
    bool isTracking() const { return iKeepGoing; }
    // Whether a redraw was asked since the last call.
    bool takeNeedsDisplay();
    const platform::gfx::Rect& circleKnobRect() const { return cicleKnobRect; }
    // The kept pictures: as read and recoloured, and turned.
    const std::shared_ptr<const platform::gfx::Image>& stampImage3() const { return iStampImage3; }
    const std::shared_ptr<const platform::gfx::Image>& stampImage() const { return iStampImage; }

    // Presses, drags and releases in view space. A press that starts a
    // gesture makes the view follow the drags until the release.
    void mouseDownSub(const MarkPointerEvent& event);
    void mouseDragged(const MarkPointerEvent& event);
    void mouseUp(const MarkPointerEvent& event);
    int knobUnderPoint(platform::gfx::Point point);
    // The centre the mark has when the point lies on the knob's corner.
    void getStampmarkResizeOffset(int knob, platform::gfx::Point mouse, double* x, double* y);

    // Frames and rectangles.
    platform::gfx::Rect getDrawRect();
    platform::gfx::Rect getMarkDefRect();
    void setCurrentStampMarkRect(const platform::gfx::Rect& rect);
    void setMarkRect(const platform::gfx::Rect& rect, bool isDataSet);
    void resetCurrentStampMarkRect(bool isDataSet);
    void resetAllStampMarkRect();
    void checkPaperSizeCode();
    void clipToPaperRect(platform::gfx::Context& context);

    // Pictures and drawing.
    platform::gfx::Size getStampImageSize();
    void setStampImage(DrawMode mode);
    static void setStampmarkColor(uint8_t* bytes, int width, int height, size_t byteCount,
                                  const platform::gfx::Color& colour);
    int drawStampMarkSub(platform::gfx::Context& context);
    int drawStampMark(platform::gfx::Context& context, DrawMode mode);
    void drawKnobAtPoint(platform::gfx::Context& context, platform::gfx::Point point);
    void drawResizeFrameAndKnob(platform::gfx::Context& context);
    void drawAngleFrameAndKnob(platform::gfx::Context& context);
    void drawRect(platform::gfx::Context& context);
    void update();

    // The print action's file of a user picture stamp: below 10.7 a copy
    // at the base (a path without extension the shell made), from 10.7 the
    // stamp's own file. False when the copy could not be made; then no
    // keyword names it.
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& base);
    void makeUserImageStampMarkPDFFile2();

private:
    MarkViewSettings* iDataManager = nullptr;
    preview::PDEStampMarkInfo* iStampMarkInfo = nullptr;
    bool iMarkSelect = false;
    std::shared_ptr<const platform::gfx::Image> iStampImage3;
    std::shared_ptr<const platform::gfx::Image> iStampImage;
    bool iKeepGoing = false;
    platform::gfx::Rect cicleKnobRect{};

    MarkPictureHolder* pictureHolder_ = nullptr;
    platform::gfx::Rect frame_;
    bool hidden_ = true;
    bool needsDisplay_ = false;
    MarkCursor cursor_ = MarkCursor::Arrow;

    enum class Track { None, Move, Rotate, Resize };
    struct Tracking {
        Track kind = Track::None;
        platform::gfx::Point press;
        platform::gfx::Rect rect;     // the stamp rectangle at the press
        platform::gfx::Point centre;  // of the rotation, or of the resize
        double limit = 0;             // the resize's longest side
        float angle = 0;              // the resize's diagonal angle, radians
    };
    Tracking tracking_;

    bool mine();
    int currentType();
    // The stored angle, clockwise on screen, in radians.
    float markRadians();
    void turnedCorners(platform::gfx::Point* p1, platform::gfx::Point* p2, platform::gfx::Point* p3,
                       platform::gfx::Point* p4);
    platform::gfx::Color markColour();
    void moveStep(platform::gfx::Point point);
    void rotateStep(const MarkPointerEvent& event);
    void resizeStep(platform::gfx::Point point);
};

}  // namespace dialog::security
