// The preview container: the paper's place in the preview, the settings the
// card reads, click routing and the throttled card update.

#include "dialog/preview/preview_container.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "dialog/model/data_manager.h"
#include "dialog/model/mark_models.h"
#include "dialog/model/pde_log.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/preview/preview_pictures.h"
#include "platform/core/clock.h"

namespace dialog::preview {

using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace {

// The two mark pages share bit 0x10 and differ in the other one, 0x80 here and 0x40 for the tint
// page, so a test for either page has to match both of its bits.
constexpr int64_t kStampPageBits = 0x90;
constexpr int64_t kTintPageBits = 0x50;
constexpr int64_t kColourPageBit = 0x400;
constexpr uint64_t kAnimationUpdateGapMillis = 500;

int64_t valueOf(model::PDEDataManager& hub, std::string_view keyword)
{
    return model::choiceInteger(hub.choiceFromKeyword(keyword));
}

bool flagOf(model::PDEDataManager& hub, std::string_view keyword)
{
    // Just the low byte counts as the switch, so a value of 256 reads as off while 1 or 255 reads
    // as on.
    return (valueOf(hub, keyword) & 0xFF) != 0;
}

// Without dependency access the mode is 0, which has no tiling bit, so callers then take the stamp
// mark path.
int32_t trustMarkSupportMode(const model::PDEDataManager& hub)
{
    const model::TabrixAccess* depend = hub.dependAccess();
    return depend != nullptr ? depend->getTrustMarkSupportMode() : 0;
}

// Compares against the full mask instead of testing for non-zero. With menu 0x50 and bits 0x90 the
// AND gives 0x10, which is not 0x90, so the tint page is not mistaken for the stamp page.
bool hasBits(int64_t value, int64_t bits)
{
    return (value & bits) == bits;
}

}  // namespace

// Fits the paper into the view by its tighter side and centres it. In a 200 x 300 view, 400 x 800
// paper is limited by height: k is 800 / 300, giving 150 x 300 at x 25.
Rect paperViewRect(Size view, Size paper, bool portrait)
{
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes. The empty rectangle returned here keeps the divisions below from running on a zero
    // side.
    if (!(paper.width > 0) || !(paper.height > 0) || !(view.width > 0) || !(view.height > 0))
        return {};
    const float va = static_cast<float>(view.width) / static_cast<float>(view.height);
    const float pa = static_cast<float>(paper.width) / static_cast<float>(paper.height);
    const double k = pa > va ? paper.width / view.width : paper.height / view.height;
    Rect r{{0, 0}, {paper.width / k, paper.height / k}};
    r.origin.x = (view.width - r.size.width) * 0.5;
    r.origin.y = (view.height - r.size.height) * 0.5;
    // Landscape replaces the fitted portrait box with one as wide as the view. Continuing the 200
    // x 300 view with 400 x 800 paper, the height becomes 150 * 200 / 300 = 100 and the width 200,
    // which is the same sheet on its side, at y 100.
    if (!portrait) {
        r.origin.x = 0;
        r.size.height = r.size.width * view.width / view.height;
        r.size.width = view.width;
        r.origin.y = (view.height - r.size.height) * 0.5;
    }
    return r;
}

// Takes a snapshot of the model for the card. The PaperView keywords it reads are the ones
// setPaperViewRect stores, so that method has to run first for docRect to match the current paper.
// Callers must handle the empty result, given when _CurrentSheet is 0, and they leave the card as
// it was.
std::optional<PreviewSettings> readPreviewSettings(model::PDEDataManager& hub, double scale)
{
    if (valueOf(hub, "_CurrentSheet") == 0)
        return std::nullopt;
    PreviewSettings s;
    s.isDuplex = flagOf(hub, "KlxpageDuplex");
    s.duplexOption = static_cast<int32_t>(valueOf(hub, "KlxpageDuplicateLocation"));
    s.orientation = hub.isPortrait() ? 1 : 2;
    s.isColor = flagOf(hub, "KlxpageColorMode");
    s.document = static_cast<int32_t>(valueOf(hub, "KlxpagePresetColor"));
    // Keeps the page count within 1 to 16 whatever the model holds: 0 becomes 1 and 20 becomes 16.
    s.layoutPages = static_cast<int32_t>(std::clamp<int64_t>(valueOf(hub, "KlxpageLayoutPage"), 1, 16));
    s.isStamp = flagOf(hub, "KlxpageStampMarkSwitch");
    s.isTrustMark = flagOf(hub, "KlxpageTrustMarkSwitch");
    s.trustColor = static_cast<int32_t>(valueOf(hub, "KlxpageTrustMarkColor"));
    s.isHeader = flagOf(hub, "KlxpagePrintHeader");
    constexpr std::array<std::string_view, 6> kHeaderKeywords{"KlxpageHeaderLeft",   "KlxpageHeaderCenter",
                                                              "KlxpageHeaderRight",  "KlxpageFooterLeft",
                                                              "KlxpageFooterCenter", "KlxpageFooterRight"};
    for (size_t i = 0; i < kHeaderKeywords.size(); ++i)
        s.headerContents[i] = static_cast<int32_t>(valueOf(hub, kHeaderKeywords[i]));
    s.isPassword = flagOf(hub, "KlxpagePasswordPrint");
    s.isBooklet = flagOf(hub, "KlxpageBookletSwitch");
    // Any value other than 1 means left, including whatever number an absent choice converts to,
    // as long as it is not 1.
    s.bookletLeft = valueOf(hub, "KlxpageBookletOpenForm") != 1;

    // These defaults stand unless the collate separate mode is on and the current paper size code,
    // turned into text, is in the list of sizes that have an output direction.
    s.feedDirectionSupport = false;
    s.feedDirection = 2;
    if (const model::TabrixAccess* depend = hub.dependAccess(); depend && depend->getCollateSeparateMode() != 0) {
        const std::string size = model::PDEUtil::strNumToNS(valueOf(hub, "KlxpagePaperSizeCode"));
        const std::vector<std::string> sizes = depend->getOutputPaperDirectionSizeList();
        if (std::find(sizes.begin(), sizes.end(), size) != sizes.end()) {
            s.feedDirectionSupport = true;
            s.feedDirection = static_cast<int32_t>(valueOf(hub, "KlxpageOutputDirection"));
        }
    }
    // Booklet overrides duplex. This runs before the colour page below may clear isBooklet, so
    // with both switches on and that page active, both flags end up false.
    if (s.isBooklet)
        s.isDuplex = false;

    // The product is narrowed to float before rounding up, which drops tiny double errors. For
    // example 100 * 1.1 is slightly above 110 in double; as a float it is 110 and stays 110, where
    // a direct ceil would give 111.
    auto scaled = [&](std::string_view keyword) {
        return std::ceil(static_cast<float>(static_cast<double>(valueOf(hub, keyword)) * scale));
    };
    s.docRect = {{scaled("PaperViewXRect"), scaled("PaperViewYRect")},
                 {scaled("PaperViewWRect"), scaled("PaperViewHRect")}};

    const int64_t menu = valueOf(hub, "KlxpageMenuSelect");
    s.isStampMode = hasBits(menu, kStampPageBits);
    // With tiling support the tint page counts as a mark page too, so menu 0x50 turns isStampMode
    // on here but not without tiling.
    if ((trustMarkSupportMode(hub) & kTilingMarksMode) != 0) {
        s.isNewTrustMark = true;
        s.isStampMode = s.isStampMode || hasBits(menu, kTintPageBits);
    }
    s.qwdMode = false;
    s.colorSettingMode = (menu & kColourPageBit) != 0;
    // The photo preview needs all three: the colour page open, correction set to 2 and the vendor
    // colour mode. It displaces the booklet view.
    if (s.colorSettingMode && valueOf(hub, "KlxpageColorCorrection") == 2 && hub.getVendorColorMode()) {
        s.qwdMode = true;
        s.isBooklet = false;
    }
    constexpr std::array<std::string_view, 6> kPhotoKeywords{"KlxpageQWDDigitalCamera", "KlxpageToneMode",
                                                             "KlxpageQWDTone",          "KlxpageEffectMode",
                                                             "KlxpageQWDEffectChoice",  "KlxpageQWDEffectLevel"};
    // Read whether or not qwdMode is on, so the array is filled in every snapshot that is
    // returned.
    for (size_t i = 0; i < kPhotoKeywords.size(); ++i)
        s.photoSettings[i] = static_cast<int32_t>(valueOf(hub, kPhotoKeywords[i]));
    return s;
}

InformationTexts readInformationTexts(model::PDEDataManager& hub)
{
    // Turns a keyword's current choice into its display string. No choice gives no text, and the
    // lookup is skipped.
    auto display = [&](std::string_view keyword) -> std::optional<std::string> {
        const std::optional<std::string> choice = hub.choiceFromKeyword(keyword);
        return choice ? hub.dataStringFromKeyword(keyword, *choice) : std::nullopt;
    };
    InformationTexts t;
    t.printer = hub.choiceFromKeyword("KlxpagePrinterName");
    t.resolution = display("KlxpageResolution");
    t.color = display("KlxpageColorMode");
    // Colour and mono texts exclude each other: a colour job has no halftone text, a mono job has
    // no correction or matching text. The matching method is added only for correction value 1.
    if (flagOf(hub, "KlxpageColorMode")) {
        t.colorCorrection = display("KlxpageColorCorrection");
        if (valueOf(hub, "KlxpageColorCorrection") == 1)
            t.colorMatching = display("KlxpageMatchingMethod");
    } else {
        t.halftone = display("KlxpageModeMono");
    }
    const std::optional<std::string> paper = hub.choiceFromKeyword("PageSize");
    if (!paper || paper->empty()) {
        t.paperSize = "Custom";
    } else {
        t.paperSize = display("PageSize");
        // A size the model has no display string for is shown by its raw choice rather than left
        // blank.
        if (!t.paperSize || t.paperSize->empty())
            t.paperSize = paper;
    }
    const std::string orientation = model::PDEUtil::strNumToNS(hub.isPortrait() ? 1 : 2);
    t.layout = hub.dataStringFromKeyword("orientation-requested", orientation);
    t.layoutTitle = hub.stringFromKeyword("orientation-requested");
    // Stands when the model has no copies choice. When there is one, its display string replaces
    // this and the title is filled in as well.
    t.copies = "1";
    if (const std::optional<std::string> copies = hub.choiceFromKeyword("copies")) {
        t.copies = hub.dataStringFromKeyword("copies", *copies);
        t.copiesTitle = hub.stringFromKeyword("copies");
    }
    return t;
}

VersionTexts readVersionTexts(model::PDEDataManager& hub)
{
    // The installed parts' versions as the model's version keywords read
    // them; a part that is not installed shows no version.
    const auto installed = [&](std::string_view keyword) {
        std::string text = hub.getDefaultData(keyword).value_or("");
        return text == model::kNoVersion ? std::string() : text;
    };
    VersionTexts t;
    t.xml = installed("_VersionInfoXML");
    t.filter = installed("_VersionInfoFilter");
    t.pde = installed("_VersionInfoPDE");
    t.vpw = installed("_VersionInfoVPW");
    t.rcp = installed("_VersionInfoRCP");
    // The PPD version goes through its own formatter instead of the lambda above, so it is not
    // compared with kNoVersion here.
    t.ppd = ppdVersionText(hub.choiceFromKeyword("_VersionInfoPPD").value_or(""));
    if (const model::TabrixAccess* depend = hub.dependAccess())
        t.statusMonitorVersion = depend->getVPWVersion();
    return t;
}

// Decides who gets a click from the open page, then from the mark type. Off the two mark pages the
// card takes it whatever the type. On them, type 2 goes to the text view, and type 1 goes to the
// tiling view or the image view depending on the flag.
ClickTarget clickTargetFor(int64_t menuSelect, int64_t markType, bool tiling)
{
    if (!hasBits(menuSelect, kStampPageBits) && !hasBits(menuSelect, kTintPageBits))
        return ClickTarget::Card;
    switch (markType) {
    case 0:
        // No mark is selected, so a click on a mark page is dropped instead of falling through to
        // the card.
        return ClickTarget::Nowhere;
    case 2:
    case 3:
        return ClickTarget::TextMarkView;
    case 7:
        return ClickTarget::TilingMarkView;
    default:
        return tiling ? ClickTarget::TilingMarkView : ClickTarget::ImageMarkView;
    }
}

// The repainter is given sceneSource(), which reads isFlat_ and returns source_ or flatSource_.
// Members are initialised in the order the class declares them, so those three have to stay
// declared ahead of repainter_, and the animation ahead of the two sources built from it.
PDEPreview::PDEPreview(platform::ui::ViewFactory& views, model::PDEDataManager& hub, const panes::PreviewMarks& marks,
                       platform::ui::MainLoop& loop, const MarkViewsMaker& markViews)
    : iDataManager(hub), marks_(marks), area_(views.box("PreviewArea", platform::ui::BoxStyle::Plain)),
      view_(views.layerSceneView("Preview", *this)), iPreviewAnimation(std::make_unique<PDEPreviewAnimation>(
                                                         kFrame, 1.0, static_cast<PreviewPictureSource*>(this), &loop)),
      source_(iPreviewAnimation->scene()), flatSource_(*iPreviewAnimation), isFlat_(!view_->desktopAnimates()),
      repainter_(loop, *view_, sceneSource())
{
    view_->setMinimumSize(static_cast<int>(kFrame.width), static_cast<int>(kFrame.height));
    iIsQWDFilter = view_->runsFragmentPrograms();
    iPreviewAnimation->setQWDFilter(iIsQWDFilter);
    source_.setViewHeight(kFrame.height);
    // The model of the other generation is not kept.
    if (isTiling())
        marks_.stampMarks = nullptr;
    else
        marks_.tilingMarks = nullptr;
    // Comes after one mark model has been dropped, because it writes the rectangles to the one
    // that is left, and before the mark views are made, so they start from a model that already
    // has its paper rectangle.
    setPaperViewRect();
    if (markViews)
        markViews_ = markViews(views, hub, marks_, *this);
    area_->setContent(platform::ui::column({*view_}, 0));
    view_->setSource(&sceneSource());
    // The flat source hears of a change before the repainter, so no repaint is requested while it
    // has yet to be told.
    iPreviewAnimation->scene().setChangeHandler([this] {
        flatSource_.changed();
        repainter_.changed();
    });
    // Asks for the first painting, since changes made to the scene before the handler was set did
    // not reach the repainter.
    repainter_.changed();
}

// Takes the links apart before the members go. The mark views were given this object, the handler
// captures it, and the view points at a source held inside it. The handler is cleared before the
// animation is hidden, so scene changes from hiding do not reach the repainter.
PDEPreview::~PDEPreview()
{
    markViews_.reset();
    iPreviewAnimation->scene().setChangeHandler({});
    iPreviewAnimation->setShouldHide(true);
    view_->setSource(nullptr);
}

platform::ui::LayerSceneView::Source& PDEPreview::sceneSource()
{
    if (isFlat_)
        return flatSource_;
    return source_;
}

// Draws the whole card into one picture and keeps it for later calls, so the time argument has no
// effect. If no picture could be made the scene is empty, and the next call tries again.
std::vector<platform::ui::SceneItem> FlatCardSource::sceneAt(uint64_t)
{
    const Rect scene = card_.viewRect();
    if (!picture_) {
        picture_ = makeScenePicture(static_cast<int64_t>(std::ceil(scene.size.width)),
                                    static_cast<int64_t>(std::ceil(scene.size.height)),
                                    [&](platform::gfx::Context& ctx) { card_.drawRect(ctx, scene); });
    }
    if (!picture_)
        return {};
    platform::ui::SceneItem item;
    // The picture is sized in scaled pixels and the item in unscaled units. A scene 400 wide at
    // scale 2 gives a 400 pixel picture shown 200 wide.
    item.bounds = {{0, 0}, {scene.size.width / card_.scale(), scene.size.height / card_.scale()}};
    item.contents = picture_;
    return {item};
}

bool PDEPreview::isTiling() const
{
    return (trustMarkSupportMode(iDataManager) & kTilingMarksMode) != 0;
}

Rect PDEPreview::getPaperViewRect()
{
    const bool tiling = isTiling();
    // Tiling marks are placed against the page rectangle, stamp marks against the full paper, so
    // the same job can give different fits in the two modes.
    const Size paper = tiling ? iDataManager.get72dpiPageRect().size : iDataManager.get72dpiPaperRect().size;
    return paperViewRect(kFrame, paper, iDataManager.isPortrait());
}

// Publishes the fitted rectangle twice: as text in the data dictionary, where readPreviewSettings
// picks it up, and directly to the mark model in use, together with the unscaled rectangle it was
// fitted from.
void PDEPreview::setPaperViewRect()
{
    const Rect r = getPaperViewRect();
    using model::PDEUtil;
    iDataManager.setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(r.origin.x)), "PaperViewXRect");
    iDataManager.setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(r.origin.y)), "PaperViewYRect");
    iDataManager.setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(r.size.width)), "PaperViewWRect");
    iDataManager.setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(r.size.height)), "PaperViewHRect");
    if (marks_.tilingMarks) {
        marks_.tilingMarks->setPaperRect(r);
        marks_.tilingMarks->set72dpiPageRect(iDataManager.get72dpiPageRect());
    } else if (marks_.stampMarks) {
        marks_.stampMarks->setPaperRect(r);
        marks_.stampMarks->set72dpiPaperRect(iDataManager.get72dpiPaperRect());
    }
}

void PDEPreview::update()
{
    setPaperViewRect();
    // Makes the next animationUpdate skip its own refresh, because this call already does the
    // work.
    iExecUpdate = true;
    if (markViews_)
        markViews_->update();
    // Without settings neither the card nor the choice between card and mark views changes.
    if (const std::optional<PreviewSettings> settings = readPreviewSettings(iDataManager, iPreviewAnimation->scale())) {
        iPreviewAnimation->updateSub(*settings);
        showMarkViews(settings->isStampMode);
    }
}

void PDEPreview::showMarkViews(bool show)
{
    // Returns early when nothing would change, so repeated updates do not lay the area out again.
    if (!markViews_ || show == marksShown_)
        return;
    marksShown_ = show;
    // The area holds one of the two at a time, laid out anew, so the one
    // shown takes the whole frame.
    if (show)
        area_->setContent(platform::ui::column({markViews_->view()}, 0));
    else
        area_->setContent(platform::ui::column({*view_}, 0));
}

// Refreshes the card unless update() has just done so or calls come too quickly. The time is
// stored even when a refresh is skipped, so the gap is measured between calls: at 0, 300, 600 and
// 1101 ms, the first and last refresh. A call skipped because of update() leaves the stored time
// alone.
void PDEPreview::animationUpdate()
{
    if (!iExecUpdate) {
        const uint64_t now = platform::core::clock().nowMillis();
        // The subtraction is unsigned, so a clock that steps back gives a huge gap and lets the
        // refresh through rather than blocking it.
        if (!iLastTime || now - *iLastTime > kAnimationUpdateGapMillis) {
            if (const auto settings = readPreviewSettings(iDataManager, iPreviewAnimation->scale()))
                iPreviewAnimation->updateSub(*settings);
        }
        iLastTime = now;
    }
    iExecUpdate = false;
}

void PDEPreview::mouseDown(Point location, bool withModifierKey)
{
    const int64_t menu = valueOf(iDataManager, "KlxpageMenuSelect");
    // Stays 0 when there is no mark model or no current tiling mark, which clickTargetFor turns
    // into Nowhere on the mark pages.
    int64_t type = 0;
    if (marks_.tilingMarks) {
        if (const _TilingSecurityInfo* current = marks_.tilingMarks->getCurrentTilingSecurityInfo())
            type = current->securityType;
    } else if (marks_.stampMarks) {
        type = model::choiceInteger(marks_.stampMarks->getCurrentStampmarkforStampType());
    }
    const ClickTarget target = clickTargetFor(menu, type, marks_.tilingMarks != nullptr);
    if (target == ClickTarget::Card)
        iPreviewAnimation->mouseDownSub(location, withModifierKey);
    else if (target != ClickTarget::Nowhere && markViews_)
        markViews_->mouseDownSub(target, location, withModifierKey);
}

void PDEPreview::initializeFrameRect()
{
    if (markViews_)
        markViews_->initializeFrameRect();
}

void PDEPreview::checkPaperSizeCode()
{
    if (markViews_)
        markViews_->checkPaperSizeCode();
}

bool PDEPreview::makeUserTextStampMarkPDFFile(const std::optional<std::string>& path)
{
    // With no mark views there is nothing to write, and that counts as success. The image variant
    // below follows the same rule.
    return !markViews_ || markViews_->makeUserTextStampMarkPDFFile(path);
}

bool PDEPreview::makeUserImageStampMarkPDFFile(const std::optional<std::string>& path)
{
    return !markViews_ || markViews_->makeUserImageStampMarkPDFFile(path);
}

// Serves the animation's requests for pictures by slot. The text and photo slots are picked out
// first, so the range test for resource pictures cannot claim them, and whatever is left is drawn
// from the settings.
Picture PDEPreview::makePicture(int slot, const PreviewSettings& settings)
{
    if (!iPreviewAnimation)
        return nullptr;
    const Size scene = iPreviewAnimation->viewRect().size;
    if (slot == kImageSettingsText)
        return settingsTextPicture(scene);
    if (slot == kImageVersionText)
        return makeVersionPicture(readVersionTexts(iDataManager), scene, iPreviewAnimation->scale());
    if (slot == kImagePhotoPreview)
        return photoPicture(scene);
    if (slot <= kImagePrinterFirst + kImageCustom || slot == kImageLogo) {
        const auto& bundle = iDataManager.getBundleAccess().pluginBundle();
        // With no plugin bundle the loader gets an empty resource path.
        return loadResourcePicture(slot, settings, scene, iPreviewAnimation->scale(),
                                   bundle ? bundle->resourcesPath() : std::string());
    }
    return makeDrawnPicture(slot, settings, iPreviewAnimation->viewRect().size, iPreviewAnimation->scale());
}

Picture PDEPreview::settingsTextPicture(Size scene)
{
    const InformationTexts texts = readInformationTexts(iDataManager);
    std::vector<std::string> lines = informationLines(texts);
    // The picture is redrawn when the text lines or the scene size differ from those it was made
    // for. A null result is not treated as cached, so the next request tries again.
    if (!shownTextPicture_ || lines != shownTextLines_ || scene.width != shownTextScene_.width ||
        scene.height != shownTextScene_.height) {
        shownTextPicture_ = makeInformationTextPicture(texts, scene, iPreviewAnimation->scale());
        shownTextLines_ = std::move(lines);
        shownTextScene_ = scene;
    }
    return shownTextPicture_;
}

Picture PDEPreview::photoPicture(Size scene)
{
    const auto* sample = static_cast<const uint8_t*>(iDataManager.getQWDImageData());
    const model::TabrixAccess* depend = iDataManager.dependAccess();
    // The widths and heights must be at least 1 because the size check below divides by the width
    // and converts both to unsigned.
    if (sample == nullptr || depend == nullptr || depend->getQWDImageDataWidth() < 1 ||
        depend->getQWDImageDataHeight() < 1)
        return nullptr;
    const int64_t width = depend->getQWDImageDataWidth();
    const int64_t height = depend->getQWDImageDataHeight();
    const std::span<const uint8_t> bytes(sample, iDataManager.getQWDImageDataSize());
    // Checks for three bytes a pixel by dividing, so large dimensions cannot overflow a product.
    // For 100 x 50 pixels, 15000 bytes are needed: 14999 / 3 / 100 gives 49, which is below 50, so
    // the sample is refused.
    if (bytes.size() / 3 / static_cast<uint64_t>(width) < static_cast<uint64_t>(height)) {
        model::pdeLog({}, "photo sample of %@ bytes is shorter than %@ x %@ pixels",
                      {std::to_string(bytes.size()), std::to_string(width), std::to_string(height)});
        return nullptr;
    }
    return makePhotoPicture(bytes, width, height, scene);
}

void PDEPreview::scenePressed(platform::ui::LayerSceneView&, Point location, platform::ui::Modifiers modifiers)
{
    // Flips the vertical axis, so y 0 becomes the full frame height, before the point goes to the
    // card or the mark views. Any modifier key counts; which one is not passed on.
    mouseDown({location.x, kFrame.height - location.y}, !modifiers.none());
}

// The returned maker holds the loop by reference, so the loop must outlive both the maker and its
// previews. The mark views maker is stored inside and passed by reference, so one maker can build
// several previews.
panes::PreviewMaker animatedPreviews(platform::ui::MainLoop& loop, MarkViewsMaker markViews)
{
    return [&loop, markViews = std::move(markViews)](platform::ui::ViewFactory& views, model::PDEDataManager& hub,
                                                     const panes::PreviewMarks& marks) {
        return std::make_unique<PDEPreview>(views, hub, marks, loop, markViews);
    };
}

}  // namespace dialog::preview
