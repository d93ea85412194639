#pragma once
// PDEPreviewAnimation's toolkit-free part: the scene's scale and size, the
// layer tree of the two-sided page card and its reflections, the picture
// cache, the choices the update makes from the settings (which page
// picture, binding and arrow are shown), the card's turn with its timers,
// the booklet's opening and the output stack.
//
// The card owns its layers (through the scene's root) and its cached
// pictures; the layers co-own the pictures they show.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/preview/layer_model.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/main_loop.h"

namespace dialog::preview {

// Page layers (docLayers).
enum DocLayerSlot : int {
    kDocPage = 0,
    kDocReflection = 1,
    kDocShade = 2,
    kInfoPage = 3,
    kInfoReflection = 4,
    kInfoShade = 5,
    kDocCover = 6,
    kInfoCover = 7,
    kDocLayerCount = 8,
};

// Picture layers of the document page (subLayers).
enum SubLayerSlot : int {
    kSubDocument = 0,
    kSubBinding = 1,
    kSubStamp = 2,
    kSubTint = 3,
    kSubHeader = 4,
    kSubPassword = 5,
    kSubBadge = 6,
    kSubArrow = 7,
    kSubPhoto = 8,
    kSubLayerCount = 9,
};

// Picture layers of the information page (infoSubLayers).
enum InfoLayerSlot : int {
    kInfoPrinter = 0,
    kInfoText = 1,
    kInfoLogo = 4,
    kInfoLayerCount = 6,
};

// Slots of the picture cache (iDocImage).
enum DocImageSlot : int {
    kImageDoc = 0,
    kImageDoc1 = 1,
    kImagePhoto = 2,
    kImageCad = 3,
    kImageCustom = 4,
    kImagePrinterFirst = 5,  // 5..9: the printer picture for slots 0..4
    kImageSettingsText = 10,
    kImageVersionText = 11,
    kImageLogo = 14,
    kImageBindingLeft = 15,
    kImageBindingTop = 16,
    kImageBindingRight = 17,
    kImageTint = 19,
    kImageHeader = 20,
    kImagePassword = 21,
    kImageBadge = 22,
    kImageArrowUp = 23,
    kImageArrowLeft = 24,
    kImageShade = 27,
    kImagePhotoPreview = 28,
    kImageSlotCount = 31,
};

// The scene's scale: from 10.10 on the screen's backing scale factor,
// reduced to 1.0 when above it; before, its user-space scale factor.
double previewScale(bool from1010, double backingScaleFactor, double userSpaceScaleFactor);

// The product of a length and the scale in single precision, rounded up.
double scaledCeil(double length, double scale);

struct PreviewGeometry {
    platform::gfx::Rect bounds;    // the view's bounds
    platform::gfx::Rect viewRect;  // iViewCGRect, {0, 0, W, H}
};
// The view's bounds (one less each way at a scale other than 1) and the
// scene rectangle for a frame size.
PreviewGeometry previewGeometry(platform::gfx::Size frame, double scale);

// The document kind shown: the preset, or the one shown last for the
// user-defined settings (0 and 1).
int32_t shownDocumentKind(int32_t document, int32_t currentPreset);

struct DocumentPictures {
    int docSlot;      // cache slot of the document picture
    int printerSlot;  // cache slot of the printer picture
    bool isPreset;    // the kind becomes iCurrentPreset
};
DocumentPictures documentPicturesFor(int32_t kind, bool isColor);

// The binding picture for a binding position: 0 left, 1 top, else right.
int bindingSlotFor(int32_t duplexOption);

struct ArrowChoice {
    double opacity;
    int slot;  // cache slot of the arrow, -1 to keep the layers' picture
};
// The output-direction arrow; orientation 1 portrait, 2 landscape.
ArrowChoice arrowFor(bool isSupported, int32_t direction, bool isBooklet, int32_t orientation);

// The settings the update has read, in the card's terms.
struct PreviewSettings {
    bool isDuplex = false;
    int32_t duplexOption = 0;  // 0 left, 1 top, else right
    int32_t orientation = 1;   // 1 portrait, 2 landscape
    bool isColor = true;
    int32_t document = 2;     // the colour preset; 0 and 1 user-defined
    int32_t layoutPages = 1;  // pages per sheet
    bool isStamp = false;
    bool isTrustMark = false;
    int32_t trustColor = 1;  // 1 red, 2 blue, else black
    bool isHeader = false;
    // Header left, centre, right, footer left, centre, right; 1 is none.
    std::array<int32_t, 6> headerContents{1, 1, 1, 1, 1, 1};
    bool isPassword = false;
    bool isBooklet = false;
    bool bookletLeft = true;  // bound on the left
    bool feedDirectionSupport = false;
    int32_t feedDirection = 2;      // 2 where the paper offers no direction
    bool qwdMode = false;           // the photo-correction preview is shown
    bool colorSettingMode = false;  // the colour page is shown
    // KlxpageQWDDigitalCamera, KlxpageToneMode, KlxpageQWDTone,
    // KlxpageEffectMode, KlxpageQWDEffectChoice, KlxpageQWDEffectLevel.
    std::array<int32_t, 6> photoSettings{};
    bool isStampMode = false;     // a mark page of the security tab is shown
    bool isNewTrustMark = false;  // tiling (second-generation) marks
    platform::gfx::Rect docRect;  // the paper inside the scene
};

// Where the card's pictures come from: the makers of the page pictures by
// cache slot, and the container's stamp and tint pictures. A null picture
// leaves the layer empty.
class PreviewPictureSource {
public:
    virtual ~PreviewPictureSource() = default;
    virtual Picture makePicture(int slot, const PreviewSettings& settings) = 0;
    virtual Picture getStampImage() = 0;
    virtual Picture getTintImage() = 0;
};

// Queues a task on the main loop, to run after the current pass.
using MainLoopPost = std::function<void(std::function<void()>)>;

// How far the turned-away page is turned, in degrees: a little over a
// quarter turn, so that its edge hides behind the facing page's for a
// viewer at 400 points.
double turnAwayAngle(double width, double scale);

// The card's view modes.
enum ViewMode : int32_t {
    kViewDocument = 0,  // the document page faces the viewer
    kViewHalfTurned = 1,
    kViewInformation = 3,  // the information page faces the viewer
};

// Three pages built alike (the booklet pages, the output-direction
// sheets): per page the page layer, its reflection and the reflection's
// shade, and picture layers matching the document page's, on the page
// (side 0) and on the reflection (side 1).
enum PageRowSlot : int { kRowPage = 0, kRowReflection = 1, kRowShade = 2, kRowSlotCount = 3 };
struct PageRow {
    std::array<std::shared_ptr<Layer>, kRowSlotCount> layers;
    std::array<std::array<std::shared_ptr<Layer>, 2>, kSubLayerCount> sub;
};
using PageRows = std::array<PageRow, 3>;

class PDEPreviewAnimation {
public:
    // The start state for a frame at a scale, with the layer tree built.
    PDEPreviewAnimation(platform::gfx::Size frame, double scale);
    PDEPreviewAnimation(platform::gfx::Size frame, double scale, PreviewPictureSource* pictures, MainLoopPost post);
    // Timers and queued work run on the loop, which must outlive the card.
    // The card stops every timer it started when it goes.
    PDEPreviewAnimation(platform::gfx::Size frame, double scale, PreviewPictureSource* pictures,
                        platform::ui::MainLoop* loop);
    PDEPreviewAnimation(const PDEPreviewAnimation&) = delete;
    PDEPreviewAnimation& operator=(const PDEPreviewAnimation&) = delete;

    // Applies read settings to the layers: the scene fades out on a mark
    // page and back in after it; a change of colour, paper or orientation
    // rebuilds the pictures; then each picture layer shows or hides. The
    // first update after start or hiding is not animated.
    void updateSub(const PreviewSettings& settings);
    // Queued on entering a mark page: hides the view if still there.
    void timerControl10();
    // The photo layers of the update (colour printing only).
    void updatePhoto(const PreviewSettings& s);

    // A click at a point of the view's frame (in the container's space):
    // turns the card unless it faces the document page and no modifier key
    // is held, or a booklet or the output stack is shown, or clicks are off.
    void mouseDownSub(platform::gfx::Point location, bool withModifierKey);
    // Turns the card to its next mode and poses both pages; `point` in the
    // left half of `rect` turns back from the half turn (an empty `rect`
    // has no halves).
    void doAnimation(platform::gfx::Rect rect, platform::gfx::Point point);
    // The turn's timers: on to the information page after the half turn
    // (0), back to the document page (1, 2 from any mode), the version page
    // (6), the logo and the planned turn back (7), the information page's
    // reset and a new update (8).
    void timerControl0();
    void timerControl1();
    void timerControl2();
    void timerControl6();
    void timerControl7();
    void timerControl8();
    int32_t viewMode() const { return iViewMode; }
    bool isVersionMode() const { return isVersionMode_; }
    bool isDisableMouseDown() const { return iIsDisableMouseDown; }

    // The booklet pages take the document page's pictures, all but the
    // output-direction arrow.
    void setBookletLayers();
    // Opens the booklet over its binding edge when booklet printing is on,
    // else folds it back.
    void doBooklet();
    void closeBooklet();
    // The opening's rotations: the document page, then booklet pages 0 to 2.
    void timerControlBook1();
    void timerControlBook2();
    void timerControlBook3();
    void timerControlBook4();
    bool isCurrentBooklet() const { return iCurrentBooklet; }
    platform::gfx::Point bookletHinge() const { return {iAnchorPointX, iAnchorPointY}; }

    // Sheets 0 and 1 take the document page's pictures (not the arrow, and
    // nothing on their reflections); the shadow sheet gets a new shadow.
    void setFeedDirectionLayers();
    // The stack of two crossed sheets for output direction 3 (without
    // booklet, photo or mark page), else the flat page; nothing while the
    // information page faces the viewer.
    void doFeedDirection();
    int32_t currentFeedDirection() const { return iCurrentFeedDirection; }

    const PageRows& bookRows() const { return bookRows_; }
    const PageRows& feedRows() const { return feedRows_; }
    bool isHidden() const { return isHidden_; }
    int32_t currentPreset() const { return iCurrentPreset; }

    // The flat drawing of the document page, for a desktop that shows no
    // animation: the pictures of the last update's settings painted
    // straight into the scene space of the context ({0, 0, W, H}, y up),
    // the marks and arrow at half alpha; in colour with the photo
    // correction shown, the photo alone. Nothing before the first update.
    void drawRect(platform::gfx::Context& ctx, platform::gfx::Rect dirty);

    // Clears the pages' pictures and empties cache slots 0 to 28.
    void allImageRelease();
    // The photo-correction preview made anew into slot 28 while the photo
    // correction is shown (none for a missing or short sample).
    void setQWDImage();
    // The graphics hardware's answer, taken once: with it a change of the
    // photo settings cross-fades the photo, else the photo animates.
    void setQWDFilter(bool runs) { iIsQWDFilter = runs; }
    // YES: hidden for good; the pictures go and the next update is
    // applied without animation. NO does nothing.
    void setShouldHide(bool hide);
    void shouldHide() {}

    LayerScene& scene() { return scene_; }
    const std::shared_ptr<Layer>& rootLayer() const { return rootLayer_; }
    const std::shared_ptr<Layer>& docLayer(int slot) const { return docLayers_.at(slot); }
    // side 0 on the page, 1 on its reflection.
    const std::shared_ptr<Layer>& subLayer(int slot, int side) const { return subLayers_.at(slot).at(side); }
    const std::shared_ptr<Layer>& infoSubLayer(int slot, int side) const { return infoSubLayers_.at(slot).at(side); }
    Picture& docImage(int slot) { return iDocImage.at(slot); }

    const platform::gfx::Rect& bounds() const { return bounds_; }
    const platform::gfx::Rect& viewRect() const { return iViewCGRect; }
    double scale() const { return iScale; }
    bool isHideMode() const { return isHideMode_; }
    bool isPrepare() const { return iIsPrepare; }

private:
    void initLayers();
    void initPageRows(PageRows& rows);
    // A row's page takes the document page's page, reflection and shade
    // pictures; its picture layers on one side those of the document page,
    // all but the arrow, with their opacities.
    void takePagePictures(PageRow& row);
    void takePictures(PageRow& row, int side);
    // Schedules a one-shot timer on the loop; the kept one is the one a turn
    // cancels, the others run out (their handlers check the state).
    void schedule(double seconds, void (PDEPreviewAnimation::*handler)(), bool kept);
    void turn(platform::gfx::Rect rect, platform::gfx::Point point, bool animated);
    platform::gfx::Point scaledCentre() const;
    void applyPose(double d, double f, double e, double b);
    void setBookletRotation(const std::shared_ptr<Layer>& page, double seconds, double degrees);
    void flatPose();
    void stackPose();
    bool hasScene() const;
    // The cached picture of a slot, made when missing.
    Picture picture(int slot, const PreviewSettings& settings);
    void showOnBoth(int slot, Picture picture, double opacity, bool setPicture = true);

    PreviewPictureSource* pictures_ = nullptr;
    MainLoopPost post_;
    platform::ui::MainLoop* loop_ = nullptr;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    LayerScene scene_;
    std::shared_ptr<Layer> rootLayer_;
    std::array<std::shared_ptr<Layer>, kDocLayerCount> docLayers_;
    std::array<std::array<std::shared_ptr<Layer>, 2>, kSubLayerCount> subLayers_;
    std::array<std::array<std::shared_ptr<Layer>, 2>, kInfoLayerCount> infoSubLayers_;
    PageRows bookRows_;
    PageRows feedRows_;
    std::array<Picture, kImageSlotCount> iDocImage;
    platform::gfx::Rect bounds_;
    platform::gfx::Rect iViewCGRect;
    platform::gfx::Rect iDocCGRect;
    double iScale;
    bool isHideMode_ = false;
    bool iIsPrepare = true;
    bool isHidden_ = false;
    bool iIsStampMode = false;
    bool iLastStampMode = false;
    bool isVersionMode_ = false;
    bool iIsDisableMouseDown = false;
    int32_t iViewMode = kViewDocument;
    platform::gfx::Rect frame_;
    bool iIsBooklet = false;
    bool iCurrentBooklet = false;
    bool iBooletLeft = true;
    bool iCurrentBooletLeft = true;
    double iAnchorPointX = 0.5;
    double iAnchorPointY = 0.5;
    int32_t iOrientation = 1;
    bool iQWDMode = false;
    bool iCurrentQWDMode = false;
    bool iColorSettingMode = false;
    bool iCurrentColorSettingMode = false;
    std::array<int32_t, 6> iCurrentPhotoSettings{};
    bool iIsQWDFilter = false;
    int32_t iFeedDirection = 2;
    int32_t iFeedDirectionType = 0;
    int32_t iCurrentFeedDirection = 2;
    // What the next update re-applies (the settings text follows it).
    PreviewSettings lastSettings_;
    bool hasSettings_ = false;
    int iCurrentColor = 0xFF;
    int32_t iCurrentOrientation = -1;
    int32_t iCurrentLayoutPages = 1;  // the pages per sheet the pictures show
    platform::gfx::Rect iCurrentPaperRect;
    int32_t iCurrentPreset = 2;
    // Last, so that they stop before anything they touch goes.
    platform::ui::Timer iTimer;
    std::vector<platform::ui::Timer> unkeptTimers_;
};

}  // namespace dialog::preview
