// The photo-enhancement sub-pane and its corrected sample picture.

#include "dialog/panes/pde_lumafix.h"

#include <algorithm>
#include <array>

#include "common/preference_files.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "pane_util.h"
#include "platform/core/root.h"
#include "platform/ui/layout.h"
#include "qwdaccess/qwd_access.h"

namespace dialog::panes {

namespace {

// Offers tone, effect and digital-camera settings for photos and keeps a sample picture corrected
// to match them. At construction the library is opened, the sample file read, a library handle
// created and the sample corrected into imageDataCNV, whose address goes to the settings model.
// Later changes by the user are stored, the sample is corrected again in that same buffer and the
// tab view is refreshed. The model holds a bare pointer into the buffer, so the buffer must not be
// reallocated while the pointer is set, and the destructor withdraws it.
constexpr std::string_view kToneMode = "KlxpageToneMode";
constexpr std::string_view kTone = "KlxpageQWDTone";
constexpr std::string_view kEffectMode = "KlxpageEffectMode";
constexpr std::string_view kEffect = "KlxpageQWDEffectChoice";
constexpr std::string_view kEffectLevel = "KlxpageQWDEffectLevel";
constexpr std::string_view kDigitalCamera = "KlxpageQWDDigitalCamera";
constexpr std::string_view kSbiWidth = "KlxpageQWDSbiWidth";
constexpr std::string_view kSbiHeight = "KlxpageQWDSbiHeight";
constexpr std::string_view kSbiBitCount = "KlxpageQWDSbiBitCount";
constexpr std::string_view kSbiFormat = "KlxpageQWDSbiFormat";
constexpr std::string_view kSbiBytePerLine = "KlxpageQWDSbiBytePerLine";
constexpr std::string_view kDataName = "KlxpageQWDDataName";
// The settings record's size as the library is told it.
constexpr int32_t kQwdInfoSize = 64;
// The paths travel in 256-byte buffers: what does not fit is no path.
constexpr size_t kMostPathBytes = 255;
constexpr std::string_view kBundleResources = ".bundle/Contents/Resources/";

// A path the buffers hold: at most 255 bytes, ASCII only.
std::optional<std::string> fitting(std::string path)
{
    // A path of 255 bytes passes and leaves one byte for the terminating zero; 256 fails. The cast
    // matters where char is signed: a byte such as 0xC3 would otherwise be negative and slip past
    // the comparison.
    if (path.size() > kMostPathBytes ||
        std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::nullopt;
    }
    return path;
}

// Plain concatenation that adds no separator, so the folder has to bring its own closing slash. A
// missing part or a result that does not fit gives nullopt.
std::optional<std::string> joined(const std::optional<std::string>& folder, const std::optional<std::string>& name)
{
    if (!folder || !name) {
        return std::nullopt;
    }
    return fitting(*folder + *name);
}

}  // namespace

PDELumafix::PDELumafix(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // The order counts: ranges, then values, then the preview, because getQWDInfo reads the
    // controls and not the settings. A call to procQWDUI from updateUI at this stage returns
    // early, as there is no handle yet.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        setupControlRange();
        updateUI();
        initImagePreview();
    }
}

PDELumafix::~PDELumafix()
{
    // The settings model must not keep pointing at a freed picture.
    if (!imageDataCNV.empty() && settings().getQWDImageData() == imageDataCNV.data()) {
        settings().setQWDImageData(nullptr, 0);
    }
    // The handle was made through the library, so it is deleted before the library access is given
    // up.
    if (ihUI != nullptr) {
        qwdUIDeleteAccess(ihUI);
    }
    if (accessMade_) {
        QWDAccessDelete(nullptr);
    }
}

std::string PDELumafix::pdeName() const
{
    return iTabView.choices().localizedString("lumafix");
}

void PDELumafix::myAction(const Choice& choice, std::string_view keyword)
{
    // The choice is stored and the sample corrected before the refresh, so a preview drawn during
    // the refresh finds the new pixels. The control the user changed already holds its new value,
    // which is why procQWDUI can run before updateUI.
    settings().setObjectForDataDict(choice, keyword);
    procQWDUI();
    iTabView.updateUI();
}

// The records.

void PDELumafix::getQWDInfo(_QwdInfo* info)
{
    if (info == nullptr) {
        return;
    }
    *info = {};
    // The record has just been zeroed, so a field not set below reaches the library as 0.
    info->size = kQwdInfoSize;
    info->mode = depend_ != nullptr ? depend_->getQWDVersion() : 0;
    const auto on = [](const std::unique_ptr<ui::CheckBox>& box) { return box && box->isChecked(); };
    const auto item = [](const std::unique_ptr<ui::Popup>& popup) {
        return popup ? static_cast<int32_t>(numberOf(uiValueFromPopupButton(*popup))) : 0;
    };
    // The popup's value less one goes into the record, and -1 stands for off: a value of 3 with
    // its box checked gives 2, while an unchecked box gives -1 whatever the popup shows. A missing
    // popup counts as 0 and so also gives -1.
    info->tone = on(o_.iToneMode) ? item(o_.iToneInfo) - 1 : -1;
    info->effect = on(o_.iEffectMode) ? item(o_.iEffectInfo) - 1 : -1;
    // Each slider step counts five: position 4 is sent as 20.
    info->effectLevel = o_.iEffectLevel ? o_.iEffectLevel->value() * 5 : 0;
    info->digitalCamera = on(o_.iQwdDCamera) ? 1 : 0;
    info->reserved9 = 1;
}

void PDELumafix::getStrBitmapInfo(_StrBitmapInfo* info)
{
    if (info == nullptr) {
        return;
    }
    *info = {};
    // The descriptor is read back from the settings, where createQWDUI stored it as text. It can
    // be no better than those entries, so procQWDUI checks it before the library sees it.
    const auto word = [&](std::string_view keyword) {
        return static_cast<int32_t>(numberOf(settings().choiceFromKeyword(keyword)));
    };
    info->width = word(kSbiWidth);
    info->height = word(kSbiHeight);
    info->bitsPerPixel = word(kSbiBitCount);
    info->format = word(kSbiFormat);
    info->rowBytes = word(kSbiBytePerLine);
}

// The preview.

int32_t PDELumafix::procQWDUI()
{
    _QwdInfo info;
    getQWDInfo(&info);
    _StrBitmapInfo bitmap;
    getStrBitmapInfo(&bitmap);
    // Both exist only after createQWDUI has succeeded. Without them the call ends here, so
    // updateUI and myAction may call this even when the preview never started.
    if (imageDataCNV.empty() || ihUI == nullptr) {
        return kNoPreview;
    }
    // The descriptor comes from the settings: it may not promise the
    // library more room than the buffer has.
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.rowBytes < bitmap.width * 3 ||
        static_cast<size_t>(bitmap.height) * static_cast<size_t>(bitmap.rowBytes) > imageDataCNV.size()) {
        // At three bytes a pixel, a width of 100 needs rowBytes of at least 300, and 50 such rows
        // need 15000 bytes in the buffer. A shorter row or a smaller buffer ends here.
        return kNoPreview;
    }
    // Only the output buffer is passed: the uncorrected sample went to the library earlier, with
    // qwdUICreateAccess.
    return qwdUIProcQwdAccess(ihUI, &info, &bitmap, imageDataCNV.data(), nullptr);
}

std::optional<std::string> PDELumafix::getQWDImageDataName()
{
    if (depend_ == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> location = depend_->getQWDDataURL();
    const std::optional<std::string> name = depend_->getQWDImageDataName();
    // The location's last character gives way to the bundle's folder.
    if (!location || location->empty() || !name) {
        return std::nullopt;
    }
    // For example, "/Lib/Photo/" and "sample" give "/Lib/Photo.bundle/Contents/Resources/sample".
    // The last character is cut whatever it is, so the location is expected to end in a slash.
    std::optional<std::string> path =
        fitting(location->substr(0, location->size() - 1) + std::string(kBundleResources) + *name);
    // When the bundled path does not fit, or checkFile returns 0 for it, the name is appended
    // straight to the location instead.
    if (!path || checkFile(platform::core::path(*path).c_str()) == 0) {
        path = joined(location, name);
    }
    // Version 1 takes the path as it stands. Versions 2 to 4 append the tone choice, so tone "3"
    // turns "sample" into "sample3", and an unset tone appends nothing. Other versions have no
    // picture.
    switch (depend_->getQWDVersion()) {
    case 1:
        return path;
    case 2:
    case 3:
    case 4:
        // One picture per tone.
        return joined(path, settings().choiceFromKeyword(kTone).value_or(""));
    default:
        return std::nullopt;
    }
}

int32_t PDELumafix::getQWDImageData()
{
    const int32_t width = depend_->getQWDImageDataWidth();
    const int32_t height = depend_->getQWDImageDataHeight();
    // Three bytes a pixel without row padding: 100 by 50 gives 50 * (100 * 24 / 8) = 15000 bytes.
    // The file must supply that many.
    imageSize = height * (width * 24 / 8);
    imageData.assign(static_cast<size_t>(imageSize), 0);
    const std::optional<std::string> path = getQWDImageDataName();
    if (!path) {
        // The empty buffer is also a signal: qwdInitProc chooses its notice by it.
        imageData.clear();
        return kNoPreview;
    }
    const int32_t read = readDataForFile(platform::core::path(*path).c_str(), 1, imageSize, imageData.data());
    settings().setObjectForDataDict(*path, kDataName);
    // A short file is no picture, never half of one.
    if (read != 0) {
        imageData.clear();
    }
    return read;
}

int32_t PDELumafix::createQWDUI()
{
    // A picture of size 0 counts as none, even if reading it reported success.
    if (getQWDImageData() != 0 || imageSize < 1) {
        return kNoPreview;
    }
    const int32_t width = depend_->getQWDImageDataWidth();
    // The descriptor goes into the settings first and is then read back, so the handle is created
    // from the same entries that procQWDUI reads later. A width of 100 is stored with 300 bytes
    // per line, matching the unpadded rows of imageData.
    settings().setObjectForDataDict(std::to_string(width), kSbiWidth);
    settings().setObjectForDataDict(std::to_string(depend_->getQWDImageDataHeight()), kSbiHeight);
    settings().setObjectForDataDict("24", kSbiBitCount);
    settings().setObjectForDataDict("1", kSbiFormat);
    settings().setObjectForDataDict(std::to_string(width * 3), kSbiBytePerLine);
    _StrBitmapInfo bitmap;
    getStrBitmapInfo(&bitmap);
    tagCUIQwd* handle = nullptr;
    const int32_t result = qwdUICreateAccess(&bitmap, imageData.data(), &handle);
    if (result != 0) {
        return result;
    }
    // Kept only on success, so a handle here means the library accepted the sample. The output
    // buffer takes its size from the same descriptor and holds zeros until procQWDUI fills it.
    ihUI = handle;
    imageDataCNV.assign(static_cast<size_t>(bitmap.height) * static_cast<size_t>(bitmap.rowBytes), 0);
    return 0;
}

int32_t PDELumafix::createQWDAccess()
{
    const std::optional<std::string> library = joined(depend_->getQWDLibrary(), depend_->getQWDLibraryName());
    const std::optional<std::string> textures = joined(depend_->getQWDDataURL(), depend_->getQWDTXTRName());
    // Leaves before the library is touched and with accessMade_ still unset, so the destructor has
    // nothing to undo.
    if (!library || !textures) {
        return kNoPreview;
    }
    // Set before the call, so the destructor calls QWDAccessDelete even when QWDAccess reports
    // failure.
    accessMade_ = true;
    return QWDAccess(depend_->getQWDVersion(), library->c_str(), textures->c_str());
}

int32_t PDELumafix::qwdInitProc()
{
    // Three steps, each needing the one before: open the library, create the handle, correct the
    // sample. The first result other than 0 skips the rest, selects the notice and is returned.
    int32_t result = createQWDAccess();
    if (result != 0) {
        showNotice("photoPreviewNoLibrary");
    } else if (result = createQWDUI(); result != 0) {
        // An empty imageData points to the sample file as the cause, a filled one to the library's
        // refusal of the picture.
        showNotice(imageData.empty() ? "photoPreviewNoPicture" : "photoPreviewRefused");
    } else if (result = procQWDUI(); result != 0) {
        showNotice("photoPreviewRefused");
    }
    // Only a picture the library corrected is shown.
    settings().setQWDImageData(result == 0 ? imageDataCNV.data() : nullptr, imageDataCNV.size());
    return result;
}

int32_t PDELumafix::initImagePreview()
{
    // Having no preview is a normal outcome here: without a colour printer or support for the
    // correction, the result is 0 and no notice appears.
    if (depend_ == nullptr || !depend_->getColorPrinter() || !depend_->getQWDSupport()) {
        return 0;
    }
    return qwdInitProc();
}

void PDELumafix::showNotice(std::string_view key)
{
    notice_ = iTabView.choices().localizedString(key);
    if (o_.iNotice) {
        o_.iNotice->setText(notice_);
        o_.iNotice->setHidden(false);
    }
}

// Set-up and refresh.

int32_t PDELumafix::setupControlRange()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupCheckBoxRange(*o_.iToneMode, kToneMode);
    setupCheckBoxRange(*o_.iEffectMode, kEffectMode);
    setupCheckBoxRange(*o_.iQwdDCamera, kDigitalCamera);
    setupPopupButtonRange(*o_.iToneInfo, kTone);
    setupPopupButtonRange(*o_.iEffectInfo, kEffect);
    setupNumberSliderRange(*o_.iEffectLevel, nullptr, kEffectLevel);
    return 0;
}

int32_t PDELumafix::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    // A snapshot of the controls before they are reloaded, compared below to find out whether the
    // settings have changed what the library is asked for.
    _QwdInfo before;
    getQWDInfo(&before);
    for (auto [box, keyword] : {std::pair{o_.iToneMode.get(), kToneMode}, std::pair{o_.iEffectMode.get(), kEffectMode},
                                std::pair{o_.iQwdDCamera.get(), kDigitalCamera}}) {
        constraintCheckBox(*box, keyword);
        setUIValueToCheckBox(*box, settings().choiceFromKeyword(keyword));
    }
    for (auto [popup, keyword] : {std::pair{o_.iToneInfo.get(), kTone}, std::pair{o_.iEffectInfo.get(), kEffect}}) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, settings().choiceFromKeyword(keyword));
    }
    constraintNumberSlider(*o_.iEffectLevel, nullptr, kEffectLevel);
    setUIValueToNumberSlider(*o_.iEffectLevel, settings().choiceFromKeyword(kEffectLevel));
    // These read the check boxes, so they follow the loop that sets them. updateApplicationColor
    // runs last so that its disabling overrides what the other two enabled.
    updateToneMenu();
    updateEffectMenu();
    updateApplicationColor();
    _QwdInfo after;
    getQWDInfo(&after);
    const auto words = [](const _QwdInfo& i) {
        // These four are the fields taken from the controls; the rest of the record does not
        // depend on them.
        return std::array<int32_t, 4>{i.tone, i.effect, i.effectLevel, i.digitalCamera};
    };
    // After a user's action the control already held the new value and myAction has corrected the
    // sample, so if nothing else moved the snapshots agree and the library is not called a second
    // time.
    if (words(before) != words(after)) {
        procQWDUI();
    }
    return 0;
}

void PDELumafix::updateToneMenu()
{
    settingControl(o_.iToneInfo.get(), enableIf(o_.iToneMode && o_.iToneMode->isChecked()));
}

void PDELumafix::updateEffectMenu()
{
    const int32_t mode = enableIf(o_.iEffectMode && o_.iEffectMode->isChecked());
    settingControl(o_.iEffectInfo.get(), mode);
    settingControl(o_.iEffectLevel.get(), mode);
}

void PDELumafix::updateApplicationColor()
{
    // Works in one direction: with this mode off all six controls are disabled, and with it on
    // they keep the states they were given before.
    if (settings().getVendorColorMode()) {
        return;
    }
    for (ui::View* v : {static_cast<ui::View*>(o_.iToneMode.get()), static_cast<ui::View*>(o_.iToneInfo.get()),
                        static_cast<ui::View*>(o_.iEffectMode.get()), static_cast<ui::View*>(o_.iEffectInfo.get()),
                        static_cast<ui::View*>(o_.iEffectLevel.get()), static_cast<ui::View*>(o_.iQwdDCamera.get())}) {
        settingControl(v, model::kControlDisable);
    }
}

// Actions.

void PDELumafix::popupChose(ui::Popup& sender)
{
    if (&sender == o_.iToneInfo.get()) {
        myAction(uiValueFromPopupButton(sender), kTone);
    } else if (&sender == o_.iEffectInfo.get()) {
        myAction(uiValueFromPopupButton(sender), kEffect);
    }
}

void PDELumafix::checkBoxToggled(ui::CheckBox& sender)
{
    for (auto [box, keyword] : {std::pair{o_.iToneMode.get(), kToneMode}, std::pair{o_.iEffectMode.get(), kEffectMode},
                                std::pair{o_.iQwdDCamera.get(), kDigitalCamera}}) {
        if (&sender == box) {
            myAction(uiValueFromCheckBox(sender), keyword);
            return;
        }
    }
}

void PDELumafix::sliderMoved(ui::Slider& sender)
{
    if (&sender == o_.iEffectLevel.get()) {
        myAction(uiValueFromControl(sender), kEffectLevel);
    }
}

// The interface.

LayoutFunction lumafixLayout()
{
    // Runs inside loadNib, before the constructor goes on to setupControlRange, which dereferences
    // the outlets filled here.
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDELumafix*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDELumafix::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        const auto title = [&](std::string_view keyword) { return keywordTitleOf(choices, keyword); };
        const auto label = [&](const char* name, std::string_view keyword) {
            return titledLabel(views, choices, name, keyword);
        };
        o.iToneMode = views.checkBox("ToneMode", pane->checkBoxListener());
        o.iToneMode->setTitle(title(kToneMode));
        o.iToneInfoTitle = label("ToneInfoTitle", kTone);
        o.iToneInfo = views.popup("ToneInfo", pane->popupListener());
        o.iEffectMode = views.checkBox("EffectMode", pane->checkBoxListener());
        o.iEffectMode->setTitle(title(kEffectMode));
        o.iEffectInfoTitle = label("EffectInfoTitle", kEffect);
        o.iEffectInfo = views.popup("EffectInfo", pane->popupListener());
        o.iEffectLevelTitle = label("EffectLevelTitle", kEffectLevel);
        o.iEffectLevel = views.slider("EffectLevel", pane->sliderListener());
        o.iQwdDCamera = views.checkBox("QwdDCamera", pane->checkBoxListener());
        o.iQwdDCamera->setTitle(title(kDigitalCamera));
        o.iNotice = views.label("PreviewNotice");
        // Stays hidden until showNotice has a text for it.
        o.iNotice->setHidden(true);
        auto view = views.box("PDELumafix", ui::BoxStyle::Plain);
        view->setContent(ui::column({
            o.iToneMode,
            ui::grid(2, {o.iToneInfoTitle, o.iToneInfo}),
            o.iEffectMode,
            ui::grid(2, {o.iEffectInfoTitle, o.iEffectInfo, o.iEffectLevelTitle, o.iEffectLevel}),
            o.iQwdDCamera,
            o.iNotice,
        }));
        return view;
    };
}

}  // namespace dialog::panes
