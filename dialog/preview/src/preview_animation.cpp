// The page card's scale, layer tree, picture cache and display choices.

#include "dialog/preview/preview_animation.h"

#include <cmath>

namespace dialog::preview {

using platform::gfx::Color;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

double previewScale(bool from1010, double backingScaleFactor, double userSpaceScaleFactor)
{
    if (!from1010)
        return userSpaceScaleFactor;
    return backingScaleFactor > 1.0 ? 1.0 : backingScaleFactor;
}

double scaledCeil(double length, double scale)
{
    return std::ceil(static_cast<double>(static_cast<float>(length * scale)));
}

PreviewGeometry previewGeometry(Size frame, double scale)
{
    const double cut = scale != 1.0 ? 1.0 : 0.0;
    PreviewGeometry g;
    g.bounds = Rect::make(0, 0, scaledCeil(frame.width, scale) - cut, scaledCeil(frame.height, scale) - cut);
    g.viewRect = Rect::make(0, 0, scaledCeil(frame.width, scale), scaledCeil(frame.height, scale));
    return g;
}

int32_t shownDocumentKind(int32_t document, int32_t currentPreset)
{
    return document == 0 || document == 1 ? currentPreset : document;
}

DocumentPictures documentPicturesFor(int32_t kind, bool isColor)
{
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
    const double opacity = direction != 3 && !isBooklet ? 1 : 0;
    if (direction != 1 && direction != 2)
        return {opacity, -1};
    const bool portrait = orientation == 1;
    const bool left = (portrait && direction == 1) || (!portrait && direction == 2);
    return {opacity, left ? kImageArrowLeft : kImageArrowUp};
}

PDEPreviewAnimation::PDEPreviewAnimation(Size frame, double scale) : PDEPreviewAnimation(frame, scale, nullptr, {})
{}

PDEPreviewAnimation::PDEPreviewAnimation(Size frame, double scale, PreviewPictureSource* pictures, MainLoopPost post)
    : pictures_(pictures), post_(std::move(post)), iScale(scale)
{
    const PreviewGeometry g = previewGeometry(frame, scale);
    bounds_ = g.bounds;
    iViewCGRect = g.viewRect;
    iDocCGRect = iViewCGRect;
    initLayers();
}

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

    const Point pagePosition{scaledCeil(w * 0.5, iScale), scaledCeil(h * 0.5, iScale)};
    for (auto& layer : docLayers_) {
        layer = make();
        layer->setPosition(pagePosition);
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

    for (int slot : {kDocReflection, kInfoReflection}) {
        docLayers_[slot]->setFrame(Rect::make(0, -h, w, h));
        docLayers_[slot]->setTransform(LayerTransform::scale(1, -1, 1));
    }
    for (int slot : {kDocShade, kInfoShade})
        docLayers_[slot]->setFrame(Rect::make(-0.5, 0, w + 1, h + 1));

    // The booklet pages and the output-direction sheets go in first, under
    // the pages, when those are built.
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

Picture PDEPreviewAnimation::picture(int slot, const PreviewSettings& settings)
{
    Picture& cached = iDocImage.at(slot);
    // These follow the settings, so every update that shows them redraws them.
    if (slot == kImageTint || slot == kImageHeader || slot == kImagePassword || slot == kImageBadge)
        cached.reset();
    if (!cached && pictures_)
        cached = pictures_->makePicture(slot, settings);
    return cached;
}

void PDEPreviewAnimation::showOnBoth(int slot, Picture picture, double opacity, bool setPicture)
{
    for (auto& layer : subLayers_.at(slot)) {
        if (setPicture)
            layer->setContents(picture);
        layer->setOpacity(opacity);
    }
}

void PDEPreviewAnimation::updateSub(const PreviewSettings& in)
{
    PreviewSettings s = in;
    // Booklet printing shows no duplex binding.
    if (s.isBooklet)
        s.isDuplex = false;
    iIsStampMode = s.isStampMode;

    if (iIsStampMode && !iLastStampMode) {
        iLastStampMode = true;
        scene_.setAnimationDuration(0.4);
        // The booklet itself is closed by its own layers when they exist.
        iCurrentBooklet = false;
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
    if (iIsStampMode && iLastStampMode)
        iCurrentBooklet = false;
    if (!iIsStampMode && iLastStampMode) {
        isHidden_ = false;
        iLastStampMode = false;
        scene_.setAnimationDuration(1.2);
        rootLayer_->setOpacity(1);
    }
    if (isVersionMode || iIsStampMode) {
        iIsPrepare = false;
        return;
    }

    if (iCurrentColor != static_cast<int>(s.isColor)) {
        isHidden_ = false;
        scene_.setAnimationDuration(1.2);
        iCurrentColor = s.isColor;
        allImageRelease();
    }
    if (iCurrentPaperRect != s.docRect) {
        iCurrentPaperRect = s.docRect;
        allImageRelease();
    }
    if (iCurrentOrientation != s.orientation) {
        iCurrentOrientation = s.orientation;
        if (s.isBooklet)
            iCurrentBooklet = false;
        allImageRelease();
    }
    iDocCGRect = s.docRect;

    scene_.setAnimationDuration(iIsPrepare ? 0 : 1.2);
    iCurrentOrientation = s.orientation;

    showOnBoth(kSubDocument, nullptr, 1, false);
    for (auto& layer : infoSubLayers_[kInfoPrinter])
        layer->setOpacity(1);

    const int32_t kind = shownDocumentKind(s.document, iCurrentPreset);
    const DocumentPictures d = documentPicturesFor(kind, s.isColor);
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

    for (auto& layer : infoSubLayers_[kInfoText])
        layer->setOpacity(1);
    const Picture shade = picture(kImageShade, s);
    docLayers_[kDocShade]->setContents(shade);
    docLayers_[kInfoShade]->setContents(shade);
    iIsPrepare = false;
}

void PDEPreviewAnimation::timerControl10()
{
    if (iIsStampMode)
        isHidden_ = true;
}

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

void PDEPreviewAnimation::setShouldHide(bool hide)
{
    if (!hide)
        return;
    isHideMode_ = true;
    allImageRelease();
    iIsPrepare = true;
}

}  // namespace dialog::preview
