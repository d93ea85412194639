#pragma once
// The editing that the first-generation stamp views share: the frame and
// its corner knobs, the rotation knob, the hit test of a press, and the
// move, turn and resize gestures that write an edited rectangle back into
// the stamp model and the job's keywords. A toolkit-free presenter: the
// preview's canvas hands it presses, drags and releases in the view's own
// space and contexts to draw into in that space.
//
// The picture view's space is not flipped (y upward), the text view's is
// (y downward). The turn and resize formulas work in a y-up space, so a
// flipped view's points are mirrored for them; only differences of such
// points count, so the mirror's offset does not matter. Angles are whole
// degrees, clockwise on screen.

#include <optional>
#include <string>

#include "dialog/security/mark_text_view.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace dialog::preview {
class PDEStampMarkInfo;
}

namespace dialog::security {

class StampMarkView {
public:
    // Hit codes of a press: the corners of the unturned rectangle by their
    // view coordinates, the rotation knob, the mark's body.
    enum KnobHit : int {
        kNoKnob = 0,
        kMinXMaxYKnob = 1,
        kMaxXMaxYKnob = 2,
        kMinXMinYKnob = 3,
        kMaxXMinYKnob = 4,
        kRotationKnob = 5,
        kInsideMark = 6,
    };

    // The screen drawing from what the view keeps, and the drawing for the
    // card, which checks the paper first.
    enum DrawMode : int { kScreen = 1, kCard = 2 };

    virtual ~StampMarkView() = default;
    StampMarkView(const StampMarkView&) = delete;
    StampMarkView& operator=(const StampMarkView&) = delete;

    // setUIManager:markInfo: once, right after creation; both models must
    // outlive the view.
    StampMarkView& setUIManager(MarkViewSettings* settings, preview::PDEStampMarkInfo* markInfo);
    // The container that keeps the card's stamp picture; it must outlive
    // the view.
    void setPictureHolder(MarkPictureHolder* holder) { pictureHolder_ = holder; }

    bool isFlipped() const { return flipped_; }
    bool isHidden() const { return hidden_; }
    const platform::gfx::Rect& frame() const { return frame_; }
    MarkCursor cursor() const { return cursor_; }
    bool isSelected() const { return iMarkSelect; }
    bool isTracking() const { return iKeepGoing; }
    // Whether a redraw was asked since the last call.
    bool takeNeedsDisplay();
    const platform::gfx::Rect& circleKnobRect() const { return cicleKnobRect; }

    // Presses, drags and releases in view space. A press that starts a
    // gesture makes the view follow the drags until the release.
    void mouseDownSub(const MarkPointerEvent& event);
    void mouseDragged(const MarkPointerEvent& event);
    void mouseUp(const MarkPointerEvent& event);
    int knobUnderPoint(platform::gfx::Point point);
    // The centre the mark has when the point (y upward) lies on the knob's
    // corner.
    void getStampmarkResizeOffset(int knob, platform::gfx::Point mouse, double* x, double* y);

    // Frames and rectangles.
    platform::gfx::Rect getDrawRect();
    virtual platform::gfx::Rect getMarkDefRect() = 0;
    virtual void setCurrentStampMarkRect(const platform::gfx::Rect& rect) = 0;
    void setMarkRect(const platform::gfx::Rect& rect, bool isDataSet);
    // Nothing when the mark has no default place.
    void resetCurrentStampMarkRect(bool isDataSet);
    void resetAllStampMarkRect();
    void clipToPaperRect(platform::gfx::Context& context);

    // The screen drawing, into a context in the view's own space; last,
    // outside a gesture, the container's card update.
    virtual void drawRect(platform::gfx::Context& context) = 0;
    void drawKnobAtPoint(platform::gfx::Context& context, platform::gfx::Point point);
    void drawResizeFrameAndKnob(platform::gfx::Context& context);
    void drawAngleFrameAndKnob(platform::gfx::Context& context);

    static void setUIValueToEditText(MarkValueControl* field, const std::optional<std::string>& choice)
    {
        PDEMarkTextView2::setUIValueToEditText(field, choice);
    }

protected:
    // initWithFrame: hidden, without models.
    StampMarkView(const platform::gfx::Rect& frame, bool flipped) : flipped_(flipped), frame_(frame) {}

    // The marks the view shows, and those a paper change re-lays.
    virtual bool isOwnType(int type) const = 0;
    virtual bool isReLaidType(int type) const = 0;
    // Whether presses may select and edit the current mark.
    virtual bool isEditable() { return true; }

    int currentType();
    bool mine() { return isOwnType(currentType()); }
    // The shared part of update: the current mark follows the keyword, and
    // the view is shown for its own marks or on models without marks.
    // False without models.
    bool updateCurrentMark();
    // The frame, when selected and on the paper.
    void drawKnobsIfSelected(platform::gfx::Context& context);
    // The gray view and the white paper.
    void drawBackground(platform::gfx::Context& context);
    // What ends every screen drawing: the card follows, unless a gesture
    // is in progress.
    void drawingDone();
    static bool isEmpty(const platform::gfx::Rect& r);
    // A mark's circle: its stroke starts at 45 degrees on OS 10.6, at 0
    // elsewhere.
    static platform::gfx::Path markCircle(platform::gfx::Point centre, double radius);

    const bool flipped_;
    MarkViewSettings* iDataManager = nullptr;
    preview::PDEStampMarkInfo* iStampMarkInfo = nullptr;
    bool iMarkSelect = false;
    bool iKeepGoing = false;
    platform::gfx::Rect cicleKnobRect{};
    MarkPictureHolder* pictureHolder_ = nullptr;
    platform::gfx::Rect frame_;
    bool hidden_ = true;
    bool needsDisplay_ = false;
    MarkCursor cursor_ = MarkCursor::Arrow;

private:
    enum class Track { None, Move, Rotate, Resize };
    struct Tracking {
        Track kind = Track::None;
        platform::gfx::Point last;    // the press, or the last drag (view space)
        platform::gfx::Rect rect;     // the stamp rectangle at the press
        platform::gfx::Point centre;  // of the turn or the resize (y upward)
        double limit = 0;             // the resize's longest side
        float angle = 0;              // the resize's diagonal angle, radians
    };
    Tracking tracking_;

    // The point in the gestures' y-up space.
    platform::gfx::Point gesturePoint(platform::gfx::Point p) const;
    // The angle that turns the frame's corners, radians.
    float cornerRadians();
    void turnedCorners(platform::gfx::Point* p1, platform::gfx::Point* p2, platform::gfx::Point* p3,
                       platform::gfx::Point* p4);
    void moveStep(platform::gfx::Point point);
    void rotateStep(const MarkPointerEvent& event);
    void resizeStep(platform::gfx::Point point);
};

}  // namespace dialog::security
