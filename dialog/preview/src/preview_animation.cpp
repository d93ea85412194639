// The page card's scale, layer tree, picture cache and display choices.

#include "dialog/preview/preview_animation.h"

#include <algorithm>
#include <cmath>

#include "dialog/preview/preview_pictures.h"

namespace dialog::preview {

using platform::gfx::Color;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace {

// Degrees to radians as the card has always turned them.
constexpr double kPi = 3.1415927;
// Shows a page card as a tree of animated layers. The constructor builds the tree; updateSub then
// takes new settings, fills the layers from the picture cache, copies them to the booklet and
// stack sheets and chooses the pose. Clicks and timers lead to turn, which moves iViewMode between
// the document, half-turned and information pages. The scene's animation duration is shared state:
// it governs the layer changes that follow until it is set again, so the order of those calls
// matters. drawRect paints the last settings flat into a context, using the same cache.
double radians(double degrees)
{
    return degrees * kPi / 180;
}

// Single precision first, then up to a whole number.
double ceilFloat(double v)
{
    return std::ceil(static_cast<double>(static_cast<float>(v)));
}

// Inside the rectangle, its far edges excluded; an empty one holds nothing.
bool pointInRect(Point p, Rect r)
{
    return r.size.width > 0 && r.size.height > 0 && p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() &&
           p.y < r.maxY();
}

}  // namespace

double previewScale(bool from1010, double backingScaleFactor, double userSpaceScaleFactor)
{
    if (!from1010)
        return userSpaceScaleFactor;
    return backingScaleFactor > 1.0 ? 1.0 : backingScaleFactor;
}

double scaledCeil(double length, double scale)
{
    // Narrowing drops tiny double errors before rounding up: 100 * 1.1 is slightly over 110 in
    // double precision, yet gives 110, not 111.
    return std::ceil(static_cast<double>(static_cast<float>(length * scale)));
}

PreviewGeometry previewGeometry(Size frame, double scale)
{
    // A frame of 100 by 140 at scale 1.1 has a view of 110 by 154 but bounds of 109 by 153; at
    // scale 1 both are 100 by 140.
    const double cut = scale != 1.0 ? 1.0 : 0.0;
    PreviewGeometry g;
    g.bounds = Rect::make(0, 0, scaledCeil(frame.width, scale) - cut, scaledCeil(frame.height, scale) - cut);
    g.viewRect = Rect::make(0, 0, scaledCeil(frame.width, scale), scaledCeil(frame.height, scale));
    return g;
}

// Documents 0 and 1 stand for the preset shown last, which the callers keep in iCurrentPreset:
// after document 5, document 0 still shows kind 5.
int32_t shownDocumentKind(int32_t document, int32_t currentPreset)
{
    return document == 0 || document == 1 ? currentPreset : document;
}

DocumentPictures documentPicturesFor(int32_t kind, bool isColor)
{
    // Printer slots follow kImagePrinterFirst in the order of the document slots, so one number
    // yields both. The third value tells the caller to remember this kind as the current preset.
    const auto row = [](int doc) { return DocumentPictures{doc, kImagePrinterFirst + doc, true}; };
    if (!isColor)
        return row(kImageDoc1);
    switch (kind) {
    case 3:
    case 9:
    case 15:
    case 16:
    case 17:
        return row(kImageDoc1);
    case 2:
    case 8:
    case 12:
    case 14:
    case 18:
    case 20:
        return row(kImageDoc);
    case 5:
    case 6:
    case 7:
    case 11:
    case 19:
        return row(kImagePhoto);
    case 4:
    case 10:
        return row(kImageCad);
    default:
        return {kImageCustom, kImagePrinterFirst + kImageCustom, false};
    }
}

int bindingSlotFor(int32_t duplexOption)
{
    if (duplexOption == 0)
        return kImageBindingLeft;
    return duplexOption == 1 ? kImageBindingTop : kImageBindingRight;
}

ArrowChoice arrowFor(bool isSupported, int32_t direction, bool isBooklet, int32_t orientation)
{
    if (!isSupported)
        return {0, -1};
    // Direction 3 and booklets hide the arrow; slot -1 tells updateSub to leave the layer's
    // picture as it is.
    const double opacity = direction != 3 && !isBooklet ? 1 : 0;
    if (direction != 1 && direction != 2)
        return {opacity, -1};
    const bool portrait = orientation == 1;
    // Turning the paper swaps the arrows: direction 1 takes the left arrow in portrait and the up
    // arrow in landscape, direction 2 the other way round.
    const bool left = (portrait && direction == 1) || (!portrait && direction == 2);
    return {opacity, left ? kImageArrowLeft : kImageArrowUp};
}

double turnAwayAngle(double width, double scale)
{
    const double w = static_cast<float>(width);
    // The scale cancels out, leaving 90 degrees plus the angle at which half the width appears
    // from 400 points away: a width of 800 gives 45 + 90 = 135. applyPose uses the same distance
    // for its perspective.
    return std::atan2(w * 0.5 * scale, scale * 400) * 180 / kPi + 90;
}

// Without a picture source picture gives null, and without a loop schedule starts nothing, so the
// card changes only when called.
PDEPreviewAnimation::PDEPreviewAnimation(Size frame, double scale)
    : PDEPreviewAnimation(frame, scale, nullptr, MainLoopPost{})
{}

PDEPreviewAnimation::PDEPreviewAnimation(Size frame, double scale, PreviewPictureSource* pictures,
                                         platform::ui::MainLoop* loop)
    : PDEPreviewAnimation(frame, scale, pictures,
                          loop ? MainLoopPost([loop](std::function<void()> work) { loop->post(std::move(work)); })
                               : MainLoopPost{})
{
    // The post function holds the bare pointer too, so the loop must outlive this object.
    loop_ = loop;
    // The start pose scheduled its reset before the loop was known.
    schedule(1.3, &PDEPreviewAnimation::timerControl8, false);
}

PDEPreviewAnimation::PDEPreviewAnimation(Size frame, double scale, PreviewPictureSource* pictures, MainLoopPost post)
    : pictures_(pictures), post_(std::move(post)), iScale(scale)
{
    // Order matters: initLayers sizes the layers from iViewCGRect, and turn moves the layers made
    // there.
    const PreviewGeometry g = previewGeometry(frame, scale);
    bounds_ = g.bounds;
    iViewCGRect = g.viewRect;
    iDocCGRect = iViewCGRect;
    frame_ = Rect::make(0, 0, frame.width, frame.height);
    initLayers();
    // Turned from the information page to the document page at once, which
    // also puts the perspective in place.
    iViewMode = kViewInformation;
    turn({}, {0, 0}, false);
}

// Each picture slot has two layers: the first goes straight on the page, the second into the
// page's reflection, so a picture set on both shows mirrored as well. The root holds booklet rows,
// feed rows, the information page and the document page, added in that order. Picture layers start
// transparent until updateSub shows them.
void PDEPreviewAnimation::initLayers()
{
    const double w = iViewCGRect.size.width;
    const double h = iViewCGRect.size.height;
    const Rect whole = Rect::make(0, 0, w, h);
    const auto make = [&] {
        auto layer = scene_.makeLayer();
        layer->setBounds(whole);
        return layer;
    };

    rootLayer_ = make();
    rootLayer_->setPosition({std::ceil(w / 2), std::ceil(h / 2)});
    rootLayer_->setBackgroundColor(Color{0, 0, 0, 1});
    scene_.setRoot(rootLayer_);

    for (auto& layer : docLayers_) {
        layer = make();
        layer->setPosition(scaledCentre());
    }
    const auto makePictures = [&](auto& slots) {
        for (auto& pair : slots)
            for (auto& layer : pair) {
                layer = make();
                layer->setOpacity(0);
                layer->setPosition({w / 2, h / 2});
            }
    };
    makePictures(subLayers_);
    makePictures(infoSubLayers_);

    // A flipped copy, one page height away, touching the page's edge at y 0.
    for (int slot : {kDocReflection, kInfoReflection}) {
        docLayers_[slot]->setFrame(Rect::make(0, -h, w, h));
        docLayers_[slot]->setTransform(LayerTransform::scale(1, -1, 1));
    }
    for (int slot : {kDocShade, kInfoShade})
        docLayers_[slot]->setFrame(Rect::make(-0.5, 0, w + 1, h + 1));

    // The booklet pages and the output-direction sheets lie under the card.
    initPageRows(bookRows_);
    initPageRows(feedRows_);
    rootLayer_->addSublayer(docLayers_[kInfoPage]);
    rootLayer_->addSublayer(docLayers_[kDocPage]);

    const auto fillPage = [](const std::shared_ptr<Layer>& page, auto& pictures, const std::shared_ptr<Layer>& cover,
                             const std::shared_ptr<Layer>& reflection, const std::shared_ptr<Layer>& shade) {
        for (auto& pair : pictures)
            page->addSublayer(pair[0]);
        page->addSublayer(cover);
        page->addSublayer(reflection);
        for (auto& pair : pictures)
            reflection->addSublayer(pair[1]);
        reflection->addSublayer(shade);
    };
    fillPage(docLayers_[kDocPage], subLayers_, docLayers_[kDocCover], docLayers_[kDocReflection],
             docLayers_[kDocShade]);
    fillPage(docLayers_[kInfoPage], infoSubLayers_, docLayers_[kInfoCover], docLayers_[kInfoReflection],
             docLayers_[kInfoShade]);

    docLayers_[kDocCover]->setOpacity(0);
    docLayers_[kInfoCover]->setOpacity(0);
}

// Builds sheets like the card's pages but without a cover. Their page layers stay transparent
// until doBooklet or stackPose shows them, and their contents are copies taken later from the
// card.
void PDEPreviewAnimation::initPageRows(PageRows& rows)
{
    const double w = iViewCGRect.size.width;
    const double h = iViewCGRect.size.height;
    const Rect whole = Rect::make(0, 0, w, h);
    for (PageRow& row : rows) {
        for (auto& layer : row.layers) {
            layer = scene_.makeLayer();
            layer->setBounds(whole);
            layer->setPosition(scaledCentre());
        }
        row.layers[kRowPage]->setOpacity(0);
        for (auto& pair : row.sub)
            for (auto& layer : pair) {
                layer = scene_.makeLayer();
                layer->setBounds(whole);
                layer->setOpacity(0);
                layer->setPosition({w / 2, h / 2});
            }
        row.layers[kRowReflection]->setFrame(Rect::make(0, -h, w, h));
        row.layers[kRowReflection]->setTransform(LayerTransform::scale(1, -1, 1));
        row.layers[kRowShade]->setFrame(Rect::make(-0.5, 0, w + 1, h + 1));
        for (auto& pair : row.sub)
            row.layers[kRowPage]->addSublayer(pair[0]);
        row.layers[kRowPage]->addSublayer(row.layers[kRowReflection]);
        for (auto& pair : row.sub)
            row.layers[kRowReflection]->addSublayer(pair[1]);
        row.layers[kRowReflection]->addSublayer(row.layers[kRowShade]);
        rootLayer_->addSublayer(row.layers[kRowPage]);
    }
}

Point PDEPreviewAnimation::scaledCentre() const
{
    return {scaledCeil(iViewCGRect.size.width * 0.5, iScale), scaledCeil(iViewCGRect.size.height * 0.5, iScale)};
}

// With an empty view, turn and doFeedDirection still record their new state but leave the layers
// where they are.
bool PDEPreviewAnimation::hasScene() const
{
    return iViewCGRect.size.width > 0 && iViewCGRect.size.height > 0;
}

Picture PDEPreviewAnimation::picture(int slot, const PreviewSettings& settings)
{
    Picture& cached = iDocImage.at(slot);
    // These follow the settings, so every update that shows them redraws them.
    if (slot == kImageTint || slot == kImageHeader || slot == kImagePassword || slot == kImageBadge)
        cached.reset();
    // A null picture is not remembered as a failure; the next call asks the source again.
    if (!cached && pictures_)
        cached = pictures_->makePicture(slot, settings);
    return cached;
}

void PDEPreviewAnimation::drawRect(platform::gfx::Context& ctx, Rect dirty)
{
    if (!hasSettings_)
        return;
    PreviewSettings s = lastSettings_;
    if (s.isBooklet)
        s.isDuplex = false;
    const Rect scene = iViewCGRect;
    auto draw = [&](const Picture& p) {
        if (p)
            ctx.drawImage(scene, p);
    };
    ctx.saveGState();
    if (s.isColor && s.qwdMode) {
        // In colour photo mode the photo alone fills the view; this early return must restore the
        // state saved above, too.
        setQWDImage();
        draw(iDocImage[kImagePhotoPreview]);
        ctx.restoreGState();
        return;
    }
    ctx.setFillColor({0, 0, 0, 1});
    ctx.fillRect(dirty);
    // These marks are shared with updateSub. Pictures depend on colour, paper, orientation and
    // layout, so a change of one empties the cache before anything is fetched.
    if (iCurrentColor != static_cast<int>(s.isColor)) {
        iCurrentColor = s.isColor;
        allImageRelease();
    }
    if (iCurrentPaperRect != s.docRect) {
        iCurrentPaperRect = s.docRect;
        allImageRelease();
    }
    if (iCurrentOrientation != s.orientation) {
        iCurrentOrientation = s.orientation;
        allImageRelease();
    }
    if (iCurrentLayoutPages != s.layoutPages) {
        iCurrentLayoutPages = s.layoutPages;
        allImageRelease();
    }
    const int32_t kind = shownDocumentKind(s.document, iCurrentPreset);
    const DocumentPictures d = documentPicturesFor(kind, s.isColor);
    if (d.isPreset)
        iCurrentPreset = kind;
    draw(picture(d.docSlot, s));
    if (s.document <= 1)
        draw(picture(kImageBadge, s));
    if (s.isDuplex)
        draw(picture(bindingSlotFor(s.duplexOption), s));
    // Half opacity holds for everything drawn from here to restoreGState: marks, stamp and arrow.
    ctx.setAlpha(0.5);
    if (s.isTrustMark)
        draw(picture(kImageTint, s));
    if (s.isHeader)
        draw(picture(kImageHeader, s));
    if (s.isPassword)
        draw(picture(kImagePassword, s));
    if (s.isStamp && pictures_)
        draw(pictures_->getStampImage());
    if (s.feedDirectionSupport) {
        const bool portrait = s.orientation == 1;
        if ((portrait && s.feedDirection == 2) || (!portrait && s.feedDirection == 1))
            draw(picture(kImageArrowUp, s));
        else if ((portrait && s.feedDirection == 1) || (!portrait && s.feedDirection == 2))
            draw(picture(kImageArrowLeft, s));
    }
    ctx.restoreGState();
}

// Sets a slot on the page and in its reflection. Fading out passes setPicture false, so the old
// picture stays while the opacity falls to 0.
void PDEPreviewAnimation::showOnBoth(int slot, Picture picture, double opacity, bool setPicture)
{
    for (auto& layer : subLayers_.at(slot)) {
        if (setPicture)
            layer->setContents(picture);
        layer->setOpacity(opacity);
    }
}

// Brings the whole card in line with new settings. Stamp mode and the version page return early;
// otherwise changed paper, colour, orientation or layout first empties the pictures, then the
// layers get their pictures and opacities, and the poses come last. The booklet and stack sheets
// copy from the card's layers, so setBookletLayers and setFeedDirectionLayers must run after those
// are filled.
void PDEPreviewAnimation::updateSub(const PreviewSettings& in)
{
    lastSettings_ = in;
    hasSettings_ = true;
    PreviewSettings s = in;
    // Booklet printing shows no duplex binding.
    if (s.isBooklet)
        s.isDuplex = false;
    iIsStampMode = s.isStampMode;
    iIsBooklet = s.isBooklet;
    iBooletLeft = s.bookletLeft;
    iOrientation = s.orientation;
    iQWDMode = s.qwdMode;
    iColorSettingMode = s.colorSettingMode;
    iFeedDirection = s.feedDirection;
    iFeedDirectionType = 2;

    // Entering stamp mode: the pictures are left alone, since the scene only fades out.
    if (iIsStampMode && !iLastStampMode) {
        iLastStampMode = true;
        if (iIsBooklet) {
            iIsBooklet = false;
            doBooklet();
            iCurrentBooklet = false;
        }
        // After the booklet's own timings, so that the scene fades in 0.4 s.
        scene_.setAnimationDuration(0.4);
        rootLayer_->setOpacity(0);
        // The view may be gone by the time the main loop gets to it.
        if (post_)
            post_([this, alive = std::weak_ptr<const bool>(alive_)] {
                if (alive.lock())
                    timerControl10();
            });
        iIsPrepare = false;
        return;
    }
    if (iIsStampMode && iLastStampMode) {
        iIsBooklet = false;
        iCurrentBooklet = false;
    }
    if (!iIsStampMode && iLastStampMode) {
        isHidden_ = false;
        iLastStampMode = false;
        scene_.setAnimationDuration(1.2);
        rootLayer_->setOpacity(1);
    }
    // The settings are stored already, so an update refused during the version page is caught up:
    // turning back clears isVersionMode_ and timerControl8 then calls updateSub with them.
    if (isVersionMode_ || iIsStampMode) {
        iIsPrepare = false;
        return;
    }

    // A new paper, colour or orientation shows the photo anew.
    if (iCurrentColor != static_cast<int>(s.isColor)) {
        isHidden_ = false;
        scene_.setAnimationDuration(1.2);
        iCurrentColor = s.isColor;
        // With photo mode on this stores false, so updatePhoto sees a change and shows the photo
        // again; with it off the old value stays.
        iCurrentQWDMode = iCurrentQWDMode && !iQWDMode;
        allImageRelease();
    }
    if (iCurrentPaperRect != s.docRect) {
        iCurrentPaperRect = s.docRect;
        iCurrentQWDMode = iCurrentQWDMode && !iQWDMode;
        allImageRelease();
    }
    if (iCurrentOrientation != s.orientation) {
        iCurrentOrientation = s.orientation;
        iCurrentQWDMode = iCurrentQWDMode && !iQWDMode;
        if (s.isBooklet)
            iCurrentBooklet = false;
        allImageRelease();
    }
    if (iCurrentLayoutPages != s.layoutPages) {
        iCurrentLayoutPages = s.layoutPages;
        allImageRelease();
    }
    if (s.isColor)
        updatePhoto(s);
    iDocCGRect = s.docRect;

    // iIsPrepare, set by setShouldHide, makes the next update appear without animation;
    // updatePhoto may have left another duration.
    scene_.setAnimationDuration(iIsPrepare ? 0 : 1.2);
    iCurrentOrientation = s.orientation;

    showOnBoth(kSubDocument, nullptr, 1, false);
    for (auto& layer : infoSubLayers_[kInfoPrinter])
        layer->setOpacity(1);

    const int32_t kind = shownDocumentKind(s.document, iCurrentPreset);
    const DocumentPictures d = documentPicturesFor(kind, s.isColor);
    // A row that is not a preset does not replace the remembered kind, so documents 0 and 1 can
    // return to it later.
    if (d.isPreset)
        iCurrentPreset = kind;
    const Picture doc = picture(d.docSlot, s);
    const Picture printer = picture(d.printerSlot, s);
    for (int side = 0; side < 2; ++side) {
        subLayers_[kSubDocument][side]->setContents(doc);
        infoSubLayers_[kInfoPrinter][side]->setContents(printer);
    }

    if (s.document > 1)
        showOnBoth(kSubBadge, nullptr, 0, false);
    else
        showOnBoth(kSubBadge, picture(kImageBadge, s), 0.75);

    if (s.isDuplex)
        showOnBoth(kSubBinding, picture(bindingSlotFor(s.duplexOption), s), 1);
    else
        showOnBoth(kSubBinding, nullptr, 0, false);

    if (s.isStamp)
        showOnBoth(kSubStamp, pictures_ ? pictures_->getStampImage() : nullptr, 1);
    else
        showOnBoth(kSubStamp, nullptr, 0, false);

    if (!s.isTrustMark)
        showOnBoth(kSubTint, nullptr, 0, false);
    else if (s.isNewTrustMark)
        showOnBoth(kSubTint, pictures_ ? pictures_->getTintImage() : nullptr, 0.65);
    else
        showOnBoth(kSubTint, picture(kImageTint, s), 1);

    if (s.isHeader)
        showOnBoth(kSubHeader, picture(kImageHeader, s), 0.5);
    else
        showOnBoth(kSubHeader, nullptr, 0, false);

    if (s.isPassword)
        showOnBoth(kSubPassword, picture(kImagePassword, s), 0.5);
    else
        showOnBoth(kSubPassword, nullptr, 0, false);

    const ArrowChoice arrow = arrowFor(s.feedDirectionSupport, s.feedDirection, s.isBooklet, s.orientation);
    showOnBoth(kSubArrow, arrow.slot >= 0 ? picture(arrow.slot, s) : nullptr, arrow.opacity, arrow.slot >= 0);

    // The settings text is drawn anew at every update, the logo only while
    // its slot is empty.
    iDocImage[kImageSettingsText].reset();
    const Picture text = picture(kImageSettingsText, s);
    for (auto& layer : infoSubLayers_[kInfoText]) {
        layer->setOpacity(1);
        layer->setContents(text);
    }
    if (!iDocImage[kImageLogo]) {
        const Picture logo = picture(kImageLogo, s);
        for (auto& layer : infoSubLayers_[kInfoLogo])
            layer->setContents(logo);
    }
    const Picture shade = picture(kImageShade, s);
    docLayers_[kDocShade]->setContents(shade);
    docLayers_[kInfoShade]->setContents(shade);
    iIsPrepare = false;

    doFeedDirection();
    setBookletLayers();
    setFeedDirectionLayers();

    if (iIsBooklet && iBooletLeft != iCurrentBooletLeft) {
        // Folded flat first, then opened on the other side.
        iCurrentBooletLeft = iBooletLeft;
        closeBooklet();
        iCurrentBooklet = false;
        // Moving the pages back to the centre takes 0.3 s, so 0.4 s lets that finish. If booklet
        // mode ends meanwhile, doBooklet sees it and closes instead. Without a loop the booklet
        // stays closed until the next update.
        schedule(0.4, &PDEPreviewAnimation::doBooklet, false);
        return;
    }
    if (!iIsBooklet && !iCurrentBooklet)
        return;
    // doBooklet also closes a booklet that has just been switched off; closeBooklet moves the
    // document page, so doFeedDirection has to set its pose once more.
    doBooklet();
    // Just turned off: the stack may come back.
    if (!iIsBooklet)
        doFeedDirection();
}

// Replaces the photo at each call instead of keeping a cached one; outside photo mode the slot is
// left as it is.
void PDEPreviewAnimation::setQWDImage()
{
    if (iQWDMode)
        iDocImage[kImagePhotoPreview] = pictures_ ? pictures_->makePicture(kImagePhotoPreview, lastSettings_) : nullptr;
}

void PDEPreviewAnimation::updatePhoto(const PreviewSettings& s)
{
    const bool shown = iQWDMode && iColorSettingMode;
    // The photo is made once an update, though shown twice on a change.
    bool made = false;
    // This branch runs on a change of either mode and may hide the photo; below it, a shown photo
    // is renewed at each update.
    if (iCurrentColorSettingMode != iColorSettingMode || iCurrentQWDMode != iQWDMode) {
        iCurrentColorSettingMode = iColorSettingMode;
        iCurrentQWDMode = iQWDMode;
        scene_.setAnimationDuration(iIsPrepare ? 0 : 1.2);
        if (shown) {
            setQWDImage();
            made = true;
            showOnBoth(kSubPhoto, iDocImage[kImagePhotoPreview], 1);
        } else {
            showOnBoth(kSubPhoto, nullptr, 0, false);
        }
    }
    if (!shown)
        return;
    if (!made)
        setQWDImage();
    if (!iIsQWDFilter)
        scene_.setAnimationDuration(iIsPrepare ? 0 : 0.8);
    showOnBoth(kSubPhoto, iDocImage[kImagePhotoPreview], 1);
    // With the filter, new photo settings cross-fade; only the page's own copy gets the
    // transition, not the reflection's.
    if (iIsQWDFilter && s.photoSettings != iCurrentPhotoSettings) {
        iCurrentPhotoSettings = s.photoSettings;
        subLayers_[kSubPhoto][0]->addTransition("info", 0.8);
    }
}

void PDEPreviewAnimation::timerControl10()
{
    // Stamp mode may have ended between posting and this call.
    if (iIsStampMode)
        isHidden_ = true;
}

// Empties cache slots and card layers and makes the picture layers transparent, so updateSub has
// to show them again. The booklet and stack sheets keep their copies until an update takes new
// ones.
void PDEPreviewAnimation::allImageRelease()
{
    for (int slot = kDocPage; slot <= kInfoShade; ++slot)
        docLayers_[slot]->setContents(nullptr);
    const auto clear = [](auto& slots) {
        for (auto& pair : slots)
            for (auto& layer : pair) {
                layer->setContents(nullptr);
                layer->setOpacity(0);
            }
    };
    clear(subLayers_);
    clear(infoSubLayers_);
    for (int slot = 0; slot <= kImagePhotoPreview; ++slot)
        iDocImage[slot].reset();
}

// False does nothing. True also keeps timerControl8 from filling the layers again, and iIsPrepare
// makes the next updateSub appear at once.
void PDEPreviewAnimation::setShouldHide(bool hide)
{
    if (!hide)
        return;
    isHideMode_ = true;
    allImageRelease();
    iIsPrepare = true;
}

// Starts a one-shot timer on the loop, 1.3 s becoming 1300 ms. A kept timer can be cancelled by
// the next turn; the others run out on their own. The callback holds the bare this pointer, so the
// timers are stored in members of this object.
void PDEPreviewAnimation::schedule(double seconds, void (PDEPreviewAnimation::*handler)(), bool kept)
{
    if (!loop_)
        return;
    std::erase_if(unkeptTimers_, [](const platform::ui::Timer& t) { return !t.isActive(); });
    platform::ui::Timer timer = loop_->startTimer(static_cast<uint64_t>(std::llround(seconds * 1000)), false,
                                                  [this, handler] { (this->*handler)(); });
    if (!kept) {
        unkeptTimers_.push_back(std::move(timer));
        return;
    }
    // Only a turn cancels the kept timer; one replaced otherwise still runs.
    if (iTimer.isActive())
        unkeptTimers_.push_back(std::move(iTimer));
    iTimer = std::move(timer);
}

void PDEPreviewAnimation::mouseDownSub(Point location, bool withModifierKey)
{
    // A plain click turns the card only from the half-turned or information page; leaving the
    // document page needs a modifier key.
    if (iViewMode == kViewDocument && !withModifierKey)
        return;
    if (iIsDisableMouseDown || iIsBooklet || iFeedDirection == 3)
        return;
    doAnimation(frame_, location);
}

void PDEPreviewAnimation::doAnimation(Rect rect, Point point)
{
    turn(rect, point, true);
}

// Steps through the modes: document to half-turned, half-turned to document or information,
// information back to document. pose holds the document page's shift and angle, then the
// information page's. A click on the document page thus leads through timerControl0 to the
// information page after 1.2 s, timerControl6 shows the version text 5 s later, and timerControl1
// finally turns back, unless a click comes first.
void PDEPreviewAnimation::turn(Rect rect, Point point, bool animated)
{
    // Cancelled first, or the timer of the mode being left could turn the card again.
    iTimer.cancel();
    const double away = turnAwayAngle(iViewCGRect.size.width, iScale);
    double seconds = 2.0;
    double z = 0;
    std::array<double, 4> pose{0, 0, 65, away};
    if (iViewMode == kViewInformation) {
        iViewMode = kViewDocument;
        isVersionMode_ = false;
        if (iFeedDirectionType == 0)
            iCurrentFeedDirection = -1;
        seconds = 1.2;
        // Runs 0.1 s after the 1.2 s turn ends and refreshes the information page.
        schedule(1.3, &PDEPreviewAnimation::timerControl8, false);
    } else if (iViewMode == kViewDocument) {
        iViewMode = kViewHalfTurned;
        doFeedDirection();
        seconds = 0.3;
        z = -65;
        pose = {40, 55, 40, 55};
        schedule(1.2, &PDEPreviewAnimation::timerControl0, true);
        schedule(1.3, &PDEPreviewAnimation::timerControl8, false);
    } else {
        Rect leftHalf = rect;
        leftHalf.size.width /= 2;
        // Timers pass an empty rectangle, which holds no point, so they go on to the information
        // page; a click on the middle line does so too.
        if (pointInRect(point, leftHalf)) {
            iViewMode = kViewDocument;
        } else {
            iViewMode = kViewInformation;
            pose = {65, away, 0, 0};
            schedule(5.0, &PDEPreviewAnimation::timerControl6, true);
        }
    }
    scene_.setAnimationDuration(animated ? seconds : 0);
    if (!hasScene())
        return;
    docLayers_[kDocPage]->setZPosition(z);
    docLayers_[kInfoPage]->setZPosition(z);
    applyPose(pose[0], pose[1], pose[2], pose[3]);
}

// Shifts the document page left by d and the information page right by e, turned by f and b
// degrees about opposite axes. The y positions are kept. In the half turn, 40 and 55 for both make
// a symmetrical pair.
void PDEPreviewAnimation::applyPose(double d, double f, double e, double b)
{
    const double c = scaledCeil(iViewCGRect.size.width * 0.5, iScale);
    const auto& doc = docLayers_[kDocPage];
    const auto& info = docLayers_[kInfoPage];
    doc->setPosition({c - scaledCeil(d, iScale), doc->model().position.y});
    doc->setTransform(LayerTransform::rotation(radians(f), 0, 1, 0));
    info->setPosition({c + scaledCeil(e, iScale), info->model().position.y});
    info->setTransform(LayerTransform::rotation(radians(b), 0, -1, 0));
    // A viewer 400 points away.
    rootLayer_->setSublayerTransform(LayerTransform::perspective(-0.0025));
}

void PDEPreviewAnimation::timerControl0()
{
    if (iViewMode == kViewHalfTurned)
        doAnimation({}, {0, 0});
}

void PDEPreviewAnimation::timerControl1()
{
    if (iViewMode == kViewInformation)
        doAnimation({}, {0, 0});
}

void PDEPreviewAnimation::timerControl2()
{
    // Set first so that turn takes its information branch and ends on the document page from any
    // mode.
    iViewMode = kViewInformation;
    doAnimation({}, {0, 0});
}

void PDEPreviewAnimation::timerControl6()
{
    if (iViewMode != kViewInformation)
        return;
    // Clicks stay off until timerControl7, 1.2 s later, so the cross-fade to the version text is
    // not cut short.
    iIsDisableMouseDown = true;
    iDocImage[kImageVersionText].reset();
    const Picture version = picture(kImageVersionText, lastSettings_);
    for (auto& layer : infoSubLayers_[kInfoText])
        layer->setContents(version);
    // The settings text cross-fades into the version page.
    infoSubLayers_[kInfoText][0]->addTransition("info", 0.4);
    // From here updateSub leaves the layers alone, or it would put the settings text back over the
    // version.
    isVersionMode_ = true;
    schedule(1.2, &PDEPreviewAnimation::timerControl7, false);
}

void PDEPreviewAnimation::timerControl7()
{
    if (isVersionMode_) {
        iIsDisableMouseDown = false;
        scene_.setAnimationDuration(3.0);
        for (auto& layer : infoSubLayers_[kInfoLogo])
            layer->setOpacity(1);
    }
    // Kept, so a click that turns the card first cancels this return.
    schedule(10.0, &PDEPreviewAnimation::timerControl1, true);
}

void PDEPreviewAnimation::timerControl8()
{
    // In hide mode an update would refill the pictures just released.
    if (isHideMode_)
        return;
    for (int side = 0; side < 2; ++side) {
        for (const int slot : {5, 3, static_cast<int>(kInfoLogo), 2})
            infoSubLayers_[slot][side]->setOpacity(0);
        infoSubLayers_[kInfoText][side]->setOpacity(1);
    }
    // updateSub gets a copy below because it assigns lastSettings_ from its argument.
    scene_.setAnimationDuration(0.6);
    // The update reads the settings again; here the last ones stand for them.
    if (hasSettings_)
        updateSub(PreviewSettings(lastSettings_));
}

void PDEPreviewAnimation::setBookletLayers()
{
    scene_.setAnimationDuration(1.2);
    for (PageRow& row : bookRows_) {
        takePagePictures(row);
        takePictures(row, 0);
        takePictures(row, 1);
    }
}

void PDEPreviewAnimation::takePagePictures(PageRow& row)
{
    // The same index reads docLayers_ and writes row.layers, so the row slots must be numbered
    // like the document page's slots.
    for (int slot = kRowPage; slot < kRowSlotCount; ++slot)
        row.layers[slot]->setContents(docLayers_[slot]->model().contents);
}

void PDEPreviewAnimation::takePictures(PageRow& row, int side)
{
    // The arrow slot is skipped, so booklet and stack sheets carry none.
    for (int k = 0; k < kSubLayerCount; ++k)
        if (k != kSubArrow)
            row.sub[k][side]->setContents(subLayers_[k][side]->model().contents);
    for (int k = 0; k < kSubLayerCount; ++k)
        if (k != kSubArrow)
            row.sub[k][side]->setOpacity(subLayers_[k][side]->model().opacity);
}

// Opens the booklet, or closes it when iIsBooklet is off. Three sheets and the document page share
// one hinge edge and fan out from it. When opened from flat, the sheets become visible at once
// while still hidden beneath the page; only then are the hinge, depth and turns animated.
void PDEPreviewAnimation::doBooklet()
{
    if (!iIsBooklet) {
        iCurrentBooklet = false;
        closeBooklet();
        return;
    }
    iCurrentBooklet = true;
    if (iViewMode != kViewDocument) {
        iViewMode = kViewInformation;
        timerControl2();
    }
    const bool portrait = iOrientation == 1;
    if (portrait) {
        // Portrait hinges on the left edge at 0 or the right at 1, landscape on the top at y 1.
        iAnchorPointX = iBooletLeft ? 0.0 : 1.0;
        iAnchorPointY = 0.5;
    } else {
        iAnchorPointX = 0.5;
        iAnchorPointY = 1.0;
    }
    // Landscape pages turn up over the top edge, where a reflection would
    // show through them.
    const double reflection = portrait ? 1 : 0;
    docLayers_[kDocReflection]->setOpacity(reflection);
    for (PageRow& row : bookRows_)
        row.layers[kRowReflection]->setOpacity(reflection);

    scene_.setAnimationDuration(0);
    for (PageRow& row : bookRows_)
        row.layers[kRowPage]->setOpacity(1);
    // Moved until the hinge edge lies on the centre line, pushed back.
    scene_.setAnimationDuration(0.3);
    for (PageRow& row : bookRows_) {
        row.layers[kRowPage]->setAnchorPoint(bookletHinge());
        row.layers[kRowPage]->setZPosition(-150);
    }
    scene_.setAnimationDuration(0.6);
    docLayers_[kDocPage]->setAnchorPoint(bookletHinge());
    docLayers_[kDocPage]->setZPosition(-150);

    timerControlBook1();
    timerControlBook2();
    timerControlBook3();
    timerControlBook4();
}

void PDEPreviewAnimation::setBookletRotation(const std::shared_ptr<Layer>& page, double seconds, double degrees)
{
    scene_.setAnimationDuration(seconds);
    page->setAnchorPoint(bookletHinge());
    // The sign follows the hinge: 135 degrees becomes -135 about the vertical axis for a left
    // hinge and +135 for a right one; landscape turns by -135 about the horizontal axis.
    if (iOrientation != 1)
        page->setTransform(LayerTransform::rotation(radians(-degrees), 1, 0, 0));
    else
        page->setTransform(LayerTransform::rotation(radians(iBooletLeft ? -degrees : degrees), 0, 1, 0));
}

void PDEPreviewAnimation::timerControlBook1()
{
    setBookletRotation(docLayers_[kDocPage], 0.6, 135);
}

// Angles of 105, 75 and 45 follow the page's 135, so the sheets fan out 30 degrees apart; they
// take longer than the page.
void PDEPreviewAnimation::timerControlBook2()
{
    setBookletRotation(bookRows_[0].layers[kRowPage], 1.0, 105);
}

void PDEPreviewAnimation::timerControlBook3()
{
    setBookletRotation(bookRows_[1].layers[kRowPage], 1.2, 75);
}

void PDEPreviewAnimation::timerControlBook4()
{
    setBookletRotation(bookRows_[2].layers[kRowPage], 1.2, 45);
}

// Lays the page and sheets flat and recentres them horizontally, leaving y as it is. Hinges move
// back to the middle, and the sheets fade out last under the document page, which stays visible.
void PDEPreviewAnimation::closeBooklet()
{
    const Point centre = scaledCentre();
    scene_.setAnimationDuration(0.3);
    const auto flatten = [&](const std::shared_ptr<Layer>& page) {
        page->setPosition({centre.x, page->model().position.y});
        page->setTransform(LayerTransform::identity());
    };
    for (PageRow& row : bookRows_)
        flatten(row.layers[kRowPage]);
    flatten(docLayers_[kDocPage]);

    scene_.setAnimationDuration(0.5);
    docLayers_[kDocPage]->setZPosition(0);
    docLayers_[kDocPage]->setAnchorPoint({0.5, 0.5});
    // A landscape opening hid the reflection; a flat portrait page has one.
    if (iOrientation == 1)
        docLayers_[kDocReflection]->setOpacity(1);

    scene_.setAnimationDuration(0.6);
    for (PageRow& row : bookRows_) {
        row.layers[kRowPage]->setZPosition(0);
        row.layers[kRowPage]->setAnchorPoint({0.5, 0.5});
    }
    for (PageRow& row : bookRows_)
        row.layers[kRowPage]->setOpacity(0);
}

void PDEPreviewAnimation::setFeedDirectionLayers()
{
    // Sheet 2 is the shadow alone; no sheet shows a reflection.
    for (int i = 0; i < 2; ++i) {
        takePagePictures(feedRows_[i]);
        takePictures(feedRows_[i], 0);
    }

    // A failed bitmap leaves the stack without a shadow.
    const Rect paper = iDocCGRect;
    // The cap keeps a huge width or height within what an int64_t conversion can hold.
    const Picture shadow = makeScenePicture(static_cast<int64_t>(std::min(iViewCGRect.size.width, 1e12)),
                                            static_cast<int64_t>(std::min(iViewCGRect.size.height, 1e12)),
                                            [&](platform::gfx::Context& ctx) { drawStackShadow(ctx, paper); });
    // Replaced at once, not cross-faded, so that only one shadow is held.
    const auto& holder = feedRows_[2].sub[kSubDocument][0];
    // The duration is read in milliseconds but set in seconds, 1200 giving 1.2, and put back below
    // so that later changes keep it.
    const double seconds = static_cast<double>(scene_.animationDurationMillis()) / 1000;
    scene_.setAnimationDuration(0);
    holder->setContents(nullptr);
    holder->setContents(shadow);
    scene_.setAnimationDuration(seconds);
}

void PDEPreviewAnimation::doFeedDirection()
{
    // Information mode keeps the positions that turn has set.
    if (iViewMode == kViewInformation)
        return;
    if (hasScene()) {
        // Direction 3 alone gives the stack, and booklet, photo or stamp mode override it.
        if (iFeedDirection == 3 && !iIsBooklet && !iQWDMode && !iIsStampMode)
            stackPose();
        else
            flatPose();
    }
    iCurrentFeedDirection = iFeedDirection;
}

void PDEPreviewAnimation::flatPose()
{
    // The sheets fade but also return to the centre, so that the next stack starts from the flat
    // page's place.
    scene_.setAnimationDuration(0.5);
    docLayers_[kDocPage]->setOpacity(1);
    scene_.setAnimationDuration(0.3);
    for (PageRow& row : feedRows_)
        row.layers[kRowPage]->setOpacity(0);
    const auto lay = [&](const std::shared_ptr<Layer>& page) {
        page->setTransform(LayerTransform::identity());
        page->setZPosition(0);
        page->setPosition(scaledCentre());
    };
    lay(docLayers_[kDocPage]);
    for (PageRow& row : feedRows_)
        lay(row.layers[kRowPage]);
}

void PDEPreviewAnimation::stackPose()
{
    // Page and sheets are swapped without animation first, then the sheets move to their places in
    // 0.3 s.
    scene_.setAnimationDuration(0);
    for (PageRow& row : feedRows_)
        row.layers[kRowPage]->setOpacity(1);
    // The shadow layer started transparent, and takePictures copies opacities to sheets 0 and 1
    // alone.
    feedRows_[2].sub[kSubDocument][0]->setOpacity(1);
    docLayers_[kDocPage]->setOpacity(0);

    struct Place {
        double degrees;
        std::array<double, 3> axis;
        double z;
        Point position;
    };
    // Kept unrounded for the offsets: a view 101 wide at scale 1 has cx 50.5, so ux is 51 while cx
    // - 8 rounds up to 43.
    const double cx = iViewCGRect.size.width * 0.5 * iScale;
    const double cy = iViewCGRect.size.height * 0.5 * iScale;
    const double ux = ceilFloat(cx);
    const double uy = ceilFloat(cy);
    // The document page, sheets 0, 1 and 2 (the shadow); the hidden page
    // takes sheet 0's pose so that the flat pose brings it back from there.
    std::array<Place, 4> places;
    if (iOrientation == 1) {
        const Place under{70, {-1, -0.7, -0.7}, -158, {ux, uy}};
        places = {under, under, Place{78.35, {-1, 0.454, 0.847}, -65, {ceilFloat(cx - 8), uy + 5}},
                  Place{78.35, {-1, 0.454, 0.847}, -100, {ceilFloat(cx - 15), uy - 5}}};
    } else {
        // Here the hidden page shares sheet 0's turn and position but not its depth: 3 against 23.
        const Place top{69.88, {-1, -0.29, -0.54}, 3, {ux - 6.2, uy + 3}};
        places = {top, Place{69.88, {-1, -0.29, -0.54}, 23, top.position},
                  Place{75.52, {-1, 0.188, 0.799}, -60, {ceilFloat(cx - 1), uy - 1}},
                  Place{69.88, {-1, -0.29, -0.54}, -10, {ceilFloat(cx - 14), uy - 4}}};
    }
    scene_.setAnimationDuration(0.3);
    const std::array<const std::shared_ptr<Layer>*, 4> layers{&docLayers_[kDocPage], &feedRows_[0].layers[kRowPage],
                                                              &feedRows_[1].layers[kRowPage],
                                                              &feedRows_[2].layers[kRowPage]};
    for (size_t i = 0; i < layers.size(); ++i) {
        const Place& p = places[i];
        const auto& layer = *layers[i];
        layer->setTransform(LayerTransform::rotation(radians(p.degrees), p.axis[0], p.axis[1], p.axis[2]));
        layer->setZPosition(p.z);
        layer->setPosition(p.position);
    }
}

}  // namespace dialog::preview
