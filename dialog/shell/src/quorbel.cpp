// The print dialog's panel and the plug-in entry that makes it.

#include "dialog/shell/quorbel.h"

#include "common/marbex.h"
#include "common/system_queries.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "platform/help/help_service.h"
#include "platform/locale/localized_strings.h"
#include "shell_util.h"

namespace dialog::shell {

namespace {

// Packed so that plain integer comparison orders the versions; the plug-in makes no panel below
// it.
constexpr uint32_t kLeopard = 0x100500;

// Per-queue store modes: the printer information, the first-generation
// stamp marks, and the tiled model with its two targets.
constexpr int32_t kStorePrinterInfo = 2;
// The modes are single bits that are joined with |. Stamp marks with printer information give 1 |
// 2 = 3, and the tiled model with it gives 4 | 8 | 2 = 14.
constexpr int32_t kStoreStampMarks = 1;
constexpr int32_t kStoreTintBlock = 4;
constexpr int32_t kStoreStampTarget = 8;
constexpr int32_t kStoreTilingMarks = kStoreTintBlock | kStoreStampTarget;

// The rectangles' sizes as 16-bit integers, as the preview paper compares them.
bool sameSize(const platform::gfx::Rect& a, const platform::gfx::Rect& b)
{
    // Going through int64_t first drops the fraction and avoids a direct conversion of a double
    // too large for 16 bits. Widths of 595.2 and 595.9 both become 595 and count as the same.
    const auto narrow = [](double v) { return static_cast<int16_t>(static_cast<int64_t>(v)); };
    return narrow(a.size.width) == narrow(b.size.width) && narrow(a.size.height) == narrow(b.size.height);
}

}  // namespace

Quorbel::Quorbel(std::shared_ptr<model::PrintHost> callback, std::shared_ptr<const platform::bundle::Bundle> bundle,
                 TabViewMaker tabViews, const model::MarkModelFactory& markModels)
    : pluginCallback(std::move(callback)), pluginBundle(std::move(bundle)), tabViews_(std::move(tabViews)),
      markModels_(markModels)
{}

// The way to get a usable panel: it returns null without a callback, a bundle or a data manager.
// Other methods therefore use iDataManager without a check.
std::unique_ptr<Quorbel> Quorbel::initWithCallback(std::shared_ptr<model::PrintHost> callback,
                                                   std::shared_ptr<const platform::bundle::Bundle> bundle,
                                                   platform::ui::ViewFactory& views, TabViewMaker tabViews,
                                                   const model::MarkModelFactory& markModels)
{
    if (!callback || !bundle) {
        return nullptr;
    }
    std::unique_ptr<Quorbel> panel(new Quorbel(callback, bundle, std::move(tabViews), markModels));
    auto alert = std::make_unique<PDEAlert>(views, platform::locale::LocalizedStrings::load(*bundle));
    // The data manager takes the alert over on the next line, so this is a plain pointer kept for
    // the destructor. It may be used only while iDataManager exists.
    panel->alert_ = alert.get();
    panel->iDataManager = model::PDEDataManager::initWithCallback(callback, bundle, std::move(alert));
    if (!panel->iDataManager) {
        return nullptr;
    }
    return panel;
}

// A running alert is ended first, while the data manager is still there. The members then go in
// reverse order of dependence: the view was made from iPDEBase, which was made from the
// preferences and the data manager.
Quorbel::~Quorbel()
{
    if (iDataManager && iDataManager->isRunAlert() && alert_ != nullptr) {
        alert_->abortAlert();
    }
    setDestinationSheet(false);
    iTabView.reset();
    iPDEBase.reset();
    iPrefAccess.reset();
    iDataManager.reset();
}

const std::string& Quorbel::panelName()
{
    // Looked up once and kept, so the returned reference stays good for the panel's life.
    if (!iPDEName) {
        iPDEName = iDataManager->getLocalizedString("panelName");
    }
    return *iPDEName;
}

// The first successful call builds the preference store, the base and the mark models; later calls
// only return the keys. It has to succeed before panelView, which cannot make a view without
// iPDEBase.
std::optional<std::vector<std::string>> Quorbel::supportedPPDOptionKeys()
{
    isErr = false;
    if (iPrefAccess) {
        // Before 10.7 the panel starts listening on a repeated call, not on the first one. From
        // 10.7 on it starts at the end of the first.
        if (!model::ticketInfoEra()) {
            setDestinationSheet(true);
        }
        return iDataManager->getOrderArray();
    }
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    const bool s04 = depend != nullptr && depend->getS04Printer() != 0;
    // From 10.7 on, printers that report S04 go without the printer information store, and
    // initPrinterInfo is then skipped below.
    const int32_t infoFlag = model::ticketInfoEra() && s04 ? 0 : kStorePrinterInfo;
    const int32_t markFlags = iDataManager->isTilingMode() ? kStoreTilingMarks : kStoreStampMarks;
    const std::optional<std::string> queue = iDataManager->getPrinerQueueName();
    // The store is kept per queue, so it cannot be made without a queue name. iPrefAccess stays
    // empty here, and the next call tries again.
    if (!queue || queue->empty()) {
        isErr = true;
        return std::nullopt;
    }
    iPrefAccess = std::make_unique<model::PDEPrefAccess>(
        markFlags | infoFlag, depend != nullptr ? depend->getPrinterName() : std::nullopt, *queue,
        depend != nullptr ? depend->getPrinterID() : 0, markModels_);
    if (!iPDEBase) {
        iPDEBase = std::make_unique<PDEBase>(*iDataManager, *iPrefAccess);
    }
    if (!iHelpAccess) {
        iHelpAccess = std::make_unique<PPHelpAccess>();
    }
    // The trust mark side is set up before the stamp side, which leaves "StampMark" as the current
    // target for dataSynchronize.
    if ((markFlags & kStoreTintBlock) != 0) {
        initTilingSecurityInfo("TintBlock");
    }
    if ((markFlags & kStoreStampMarks) != 0) {
        initStampMarkInfo();
    } else if ((markFlags & kStoreStampTarget) != 0) {
        initTilingSecurityInfo("StampMark");
    }
    if (infoFlag != 0) {
        initPrinterInfo();
    }
    if (model::ticketInfoEra()) {
        setDestinationSheet(true);
    }
    return iDataManager->getOrderArray();
}

// Opens the help itself and returns false each time.
bool Quorbel::shouldShowHelp()
{
    shouldShowHelpAction();
    return false;
}

void Quorbel::shouldShowHelpAction()
{
    if (!iHelpAccess || !iTabView) {
        return;
    }
    iHelpAccess->setHelpPath(platform::help::kModelHelpFolder);
    // The model's own help is tried first. If it does not open, the general help follows with an
    // empty model name and the second anchor.
    if (iHelpAccess->actionHelpButton(iDataManager->getModelName().value_or(""), iTabView->getHelpFileAnchor())) {
        return;
    }
    iHelpAccess->setHelpPath(platform::help::kGeneralHelpFolder);
    iHelpAccess->actionHelpButton("", iTabView->getHelpFileAnchor2());
}

// The window can be set before the view exists, so it is remembered here and passed on when
// panelView makes the view.
void Quorbel::setHostWindow(platform::ui::Window* window)
{
    hostWindow_ = window;
    if (iTabView) {
        iTabView->setWindow(window);
    }
}

// Makes the view on the first call and returns the same one afterwards. A failure sets isErr and
// stores nothing, so a later call can still succeed.
platform::ui::View* Quorbel::panelView()
{
    isErr = false;
    if (pdePanelView != nullptr) {
        return pdePanelView;
    }
    if (!iTabView && iPDEBase && tabViews_) {
        iTabView = tabViews_(*iPDEBase);
    }
    if (!iTabView) {
        isErr = true;
        return nullptr;
    }
    // Points into iTabView, which keeps ownership, so it is good only as long as that object
    // lives.
    pdePanelView = &iTabView->getView();
    iTabView->setWindow(hostWindow_);
    if (iDataManager->isTilingMode()) {
        // Once per target, as each target keeps its own preview paper.
        initTilingSecurityInfoSub();
        initTilingSecurityInfoSub();
    }
    return pdePanelView;
}

// Fits the current target's preview to the paper. The frames are reset only when the whole-number
// sizes differ, so an unchanged paper keeps the placements already made.
void Quorbel::initTilingSecurityInfoSub()
{
    model::PDETilingSecurityInfo* tiling = iPrefAccess ? iPrefAccess->getTilingSecurityInfo() : nullptr;
    if (tiling == nullptr) {
        return;
    }
    const platform::gfx::Rect preview = tiling->getCurrentStampmarkforPreviewPaperRect();
    const platform::gfx::Rect paper = tiling->getPaperRect();
    if (!sameSize(preview, paper)) {
        // The preview paper is stored before the frames are reset, and the view sets up its own
        // frames last.
        tiling->setCurrentStampmarkforPreviewPaperRect(paper);
        tiling->resetFrameRect();
        if (iTabView) {
            iTabView->initializeFrameRect();
        }
    }
}

void Quorbel::willShow()
{
    if (iTabView) {
        iTabView->setShouldHide(false);
    }
    // Has to be cleared before the updateUI call below, which does nothing while a print is marked
    // as started.
    iDataManager->setObjectForDataDict("0", "_PrintStart");
    dataSynchronize();
    setDefaults();
    updateUI();
}

bool Quorbel::shouldHide()
{
    // The view is told only while this panel is listening; hiding is allowed in either case.
    if (numberOf(*iDataManager, "_CurrentSheet") == 1 && iTabView) {
        iTabView->shouldHide();
    }
    return true;
}

bool Quorbel::saveValuesAndReturnError()
{
    setDataToPPDKeyword();
    return true;
}

// Takes the destination's values, then the data, then the control ranges, and refreshes last. A
// non-zero result from setDefaults returns false before the refresh.
bool Quorbel::restoreValuesAndReturnError()
{
    // False holds back the refresh inside updateDestinationSheet, as the controls are updated once
    // at the end.
    updateDestinationSheet(false);
    dataSynchronize();
    if (setDefaults() != 0) {
        return false;
    }
    updateUI();
    return true;
}

void Quorbel::PPDOptionKeyValueDidChange(std::string_view, std::string_view)
{
    updateUI();
}

void Quorbel::printInfoDidChange()
{
    if (listening_) {
        updateDestinationSheet(true);
    }
}

// The choice is requested before the view is refreshed, so the controls show what the data manager
// made of it. The view is called directly, without the print-start test in updateUI.
void Quorbel::myAction(std::optional<std::string_view> choice, std::string_view keyword)
{
    iDataManager->requestNewChoice(choice, keyword);
    if (iTabView) {
        iTabView->updateUI();
    }
}

void Quorbel::updateUI()
{
    if (numberOf(*iDataManager, "_PrintStart") != 1 && iTabView) {
        iTabView->updateUI();
    }
}

int32_t Quorbel::setDefaults()
{
    // Without a view there is nothing to set up, and 0 lets restoreValuesAndReturnError go on.
    return iTabView ? iTabView->setupControlRange() : 0;
}

// Keeps the member and "_CurrentSheet" in step: printInfoDidChange reads the first and shouldHide
// the second.
void Quorbel::setDestinationSheet(bool listen)
{
    listening_ = listen;
    if (iDataManager) {
        iDataManager->setObjectForDataDict(listen ? "1" : "0", "_CurrentSheet");
    }
}

void Quorbel::updateDestinationSheet(bool notified)
{
    const int32_t result = iDataManager->updateDestinationSheet(pluginCallback);
    // Refreshes only for a change the host reported, and only when the update returned 0.
    if (notified && result == 0) {
        updateUI();
    }
}

// Brings the mark models in line with the data just read. A model is touched only when its mark
// number has changed, so an unchanged mark is not loaded again.
void Quorbel::dataSynchronize()
{
    iDataManager->ppdDataSynchronize();
    if (iDataManager->isTilingMode()) {
        const model::PDETilingSecurityInfo* tiling = iPrefAccess ? iPrefAccess->getTilingSecurityInfo() : nullptr;
        const std::optional<std::string> target = tiling != nullptr ? tiling->getCurrentTarget() : std::nullopt;
        // Only the current target is compared; without a tiling model the target is empty and
        // neither branch runs.
        if (target == "StampMark") {
            setStampTilingSecurityInfoChoiceDict();
        } else if (target == "TintBlock") {
            setTintTilingSecurityInfoChoiceDict();
        }
    } else if (model::PDEStampMarkInfo* stamp = iPrefAccess ? iPrefAccess->getStampMarkInfo() : nullptr;
               stamp != nullptr && iDataManager->getSecurityMode() > 0 &&
               numberOf(*iDataManager, "KlxpageStampMarkSwitch") == 1) {
        const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
        if (number && number != stamp->getCurrentStampmarkNo()) {
            stamp->setCurrentStampmarkNo(*number);
            iPDEBase->setStampmarkInfoChoiceDict(0);
        }
    }
    if (iTabView) {
        iTabView->updateImagePreview();
    }
    std::vector<std::string> choices;
    std::vector<std::string> titles;
    iDataManager->getPaperTypeList(choices, titles, std::nullopt, 1);
}

// Called only after dataSynchronize has found the tiling model with this target, so the pointers
// are used without a check.
void Quorbel::setStampTilingSecurityInfoChoiceDict()
{
    model::PDETilingSecurityInfo* tiling = iPrefAccess->getTilingSecurityInfo();
    const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
    // A missing choice or the number already current leaves the model alone. Going from "3" to "5"
    // sets the new number first, as the choices are then filled for the current mark.
    if (number && number != tiling->getCurrentMarkNo()) {
        tiling->setCurrentMarkNo(*number);
        iPDEBase->setStampTilingSecurityInfoChoiceDict(0);
    }
}

void Quorbel::setTintTilingSecurityInfoChoiceDict()
{
    model::PDETilingSecurityInfo* tiling = iPrefAccess->getTilingSecurityInfo();
    const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageTrustMarkString");
    if (number && number != tiling->getCurrentMarkNo()) {
        tiling->setCurrentMarkNo(*number);
        iPDEBase->setTintTilingSecurityInfoChoiceDict(0);
    }
}

void Quorbel::setDataToPPDKeyword()
{
    for (const std::string& keyword : iDataManager->getOrderArray()) {
        // Keywords with a leading underscore, such as "_PrintStart", are the panel's own state and
        // do not go to the ticket.
        if (!keyword.empty() && keyword.front() != '_') {
            iDataManager->setDataToTicketKeyword(keyword, iDataManager->choiceFromKeyword(keyword));
        }
    }
}

// Lists the keywords the summary may show, leaving out features the printer lacks. Without printer
// data only the paper source and type remain.
std::vector<std::string> Quorbel::setSummaryOrder()
{
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    std::vector<std::string> order = {"KlxpagePaperSource", "KlxpagePaperType"};
    if (depend == nullptr) {
        return order;
    }
    const bool color = depend->getColorPrinter();
    if (depend->getOutputTrayCount() >= 2) {
        order.emplace_back("KlxpageStacker");
    }
    if (color) {
        order.emplace_back("KlxpageColorMode");
    }
    if (depend->getS04Printer() == 0 && depend->isPrintModeSupport(color)) {
        order.emplace_back("KlxpagePrintingMode");
    }
    order.emplace_back("KlxpageResolution");
    if (depend->getDuplexSupport() == 1) {
        order.emplace_back("KlxpageDuplex");
    }
    if (depend->getBookletSupport() == 1) {
        order.emplace_back("KlxpageBookletSwitch");
    }
    const int16_t security = depend->getSecurityMode();
    if (security == 1) {
        order.emplace_back("KlxpageTrustMarkSwitch");
    }
    // Security mode 1 adds both the trust mark and the stamp, mode 2 the stamp alone.
    if (security == 1 || security == 2) {
        order.emplace_back("KlxpageStampMarkSwitch");
    }
    if (depend->getReserveJobSupport() == 1) {
        order.emplace_back("KlxpageReserveJobSwitch");
    }
    order.insert(order.end(), {"_VersionInfoTitle", "_VersionInfoCopyright1", "_VersionInfoCopyright2"});
    return order;
}

// Gives no summary from 10.7 on. Before that, a keyword without a choice, title or text is left
// out. The map sorts by title, and of two equal titles the first keyword's text stays.
std::optional<std::map<std::string, std::string>> Quorbel::summaryInfo()
{
    if (model::ticketInfoEra()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> summary;
    for (const std::string& keyword : setSummaryOrder()) {
        const std::optional<std::string> choice = iDataManager->choiceFromKeyword(keyword);
        if (!choice) {
            continue;
        }
        const std::optional<std::string> title = iDataManager->stringFromKeyword(keyword);
        const std::optional<std::string> text = iDataManager->dataStringFromKeyword(keyword, *choice);
        if (title && text) {
            summary.emplace(*title, *text);
        }
    }
    return summary;
}

QuorbelPlugIn::QuorbelPlugIn(std::shared_ptr<const platform::bundle::Bundle> bundle, platform::ui::ViewFactory& views,
                             TabViewMaker tabViews, const model::MarkModelFactory& markModels)
    : bundle_(std::move(bundle)), views_(views), tabViews_(std::move(tabViews)), markModels_(markModels)
{}

bool QuorbelPlugIn::runningOnLeopardOrLater()
{
    return getOSVersion(nullptr) >= kLeopard;
}

// The plug-in owns the panel and lends out a plain pointer, which ends when a later call replaces
// the panel. A wrong type or an older system returns null and leaves the present panel in place.
Quorbel* QuorbelPlugIn::PDEPanelsForType(std::string_view type, std::shared_ptr<model::PrintHost> hostInfo)
{
    marbexStop();
    if (type != kQuorbelPlugInType || !runningOnLeopardOrLater()) {
        return nullptr;
    }
    // The new panel is built before the old one is let go. If it cannot be made, pdes becomes
    // empty and null is returned.
    pdes = Quorbel::initWithCallback(std::move(hostInfo), bundle_, views_, tabViews_, markModels_);
    return pdes.get();
}

}  // namespace dialog::shell
