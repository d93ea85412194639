#pragma once
// PDEPreviewAnimation's toolkit-free part: the scene's scale and size, the
// layer tree of the two-sided page card and its reflections, the picture
// cache, and the choices the update makes from the settings (which page
// picture, binding and arrow are shown).
//
// The card owns its layers (through the scene's root) and its cached
// pictures; the layers co-own the pictures they show.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "dialog/preview/layer_model.h"
#include "platform/gfx/geometry.h"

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
    int32_t document = 2;  // the colour preset; 0 and 1 user-defined
    bool isStamp = false;
    bool isTrustMark = false;
    int32_t trustColor = 1;  // 1 red, 2 blue, else black
    bool isHeader = false;
    // Header left, centre, right, footer left, centre, right; 1 is none.
    std::array<int32_t, 6> headerContents{1, 1, 1, 1, 1, 1};
    bool isPassword = false;
    bool isBooklet = false;
    bool feedDirectionSupport = false;
    int32_t feedDirection = 2;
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

class PDEPreviewAnimation {
public:
    // The start state for a frame at a scale, with the layer tree built.
    PDEPreviewAnimation(platform::gfx::Size frame, double scale);
    PDEPreviewAnimation(platform::gfx::Size frame, double scale, PreviewPictureSource* pictures, MainLoopPost post);
    PDEPreviewAnimation(const PDEPreviewAnimation&) = delete;
    PDEPreviewAnimation& operator=(const PDEPreviewAnimation&) = delete;

    // Applies read settings to the layers: the scene fades out on a mark
    // page and back in after it; a change of colour, paper or orientation
    // rebuilds the pictures; then each picture layer shows or hides. The
    // first update after start or hiding is not animated.
    void updateSub(const PreviewSettings& settings);
    // Queued on entering a mark page: hides the view if still there.
    void timerControl10();
    bool isHidden() const { return isHidden_; }
    int32_t currentPreset() const { return iCurrentPreset; }

    // Clears the pages' pictures and empties cache slots 0 to 28.
    void allImageRelease();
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
    // The cached picture of a slot, made when missing.
    Picture picture(int slot, const PreviewSettings& settings);
    void showOnBoth(int slot, Picture picture, double opacity, bool setPicture = true);

    PreviewPictureSource* pictures_ = nullptr;
    MainLoopPost post_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    LayerScene scene_;
    std::shared_ptr<Layer> rootLayer_;
    std::array<std::shared_ptr<Layer>, kDocLayerCount> docLayers_;
    std::array<std::array<std::shared_ptr<Layer>, 2>, kSubLayerCount> subLayers_;
    std::array<std::array<std::shared_ptr<Layer>, 2>, kInfoLayerCount> infoSubLayers_;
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
    bool isVersionMode = false;
    bool iCurrentBooklet = false;
    int iCurrentColor = 0xFF;
    int32_t iCurrentOrientation = -1;
    platform::gfx::Rect iCurrentPaperRect;
    int32_t iCurrentPreset = 2;
};

}  // namespace dialog::preview
