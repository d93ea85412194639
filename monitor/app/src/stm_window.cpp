// One printer's status window: set-up, the controller's host and the views.

#include "monitor/app/stm_window.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/app_state_files.h"
#include "common/status_files.h"
#include "infoservice/information_service.h"
#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_tab2_multi_page.h"
#include "monitor/app/stm_utility.h"
#include "monitor/status/stm_check_status2.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/base/utf8_text.h"
#include "platform/bundle/bundle.h"

namespace statora {

namespace ui = platform::ui;

namespace {

constexpr const char* kNotifyEndJobWindowRemove = "vpw_endJobWindowRemove";
constexpr const char* kTabKeys[3] = {"Status", "Consumables", "Job Infomation"};

// What the window's worker reaches.
struct WorkerParts {
    // The worker shares ownership of the model, the hand-off and the printer, so they stay alive
    // while it works even if the window lets go of them first.
    std::shared_ptr<const STM_WindowModel> model;
    std::shared_ptr<const STM_StatusHandOff> handOff;
    std::shared_ptr<const STM_JobsPrinter> printer;
};

}  // namespace

STM_Window::STM_Window(const STM_WindowEnvironment& environment, const STM_ManagerRequest& request)
    : env_(environment), request_(request), iPopupDecision(request.launchedByUser)
{
    // The views come before set-up because setUp() fills them and the destructor empties iTabView
    // even when set-up has failed.
    makeViews();
    if (!setUp()) {
        // On the next turn, once the delegate lists the window, so that its
        // request to be ended is heard.
        model_.reset();
        // The posted task holds a weak pointer to alive_, so if the window is destroyed before the
        // loop's next turn the task does nothing and does not touch this.
        env_.loop.post([this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired()) {
                stm_failedSetUp(env_.strings, env_.views, [this](const char* name) { post(name); });
            }
        });
    }
}

STM_Window::~STM_Window()
{
    // The worker stops before the views and the printer it answers to.
    controller_.reset();
    // A toolkit reports a tab page going as a new tab chosen: the tab view
    // lets go of its pages before the front end and the pages go.
    iTabView->setTabs({});
}

// Creates the windows, boxes and buttons but leaves the tab boxes and the popup box empty: setUp()
// fills the tabs once their views are built, and showStatus() fills the popup.
void STM_Window::makeViews()
{
    iWindow = env_.views.window("details", ui::WindowKind::Normal, *this);
    detailsGeometry_ = ui::windowGeometry(*iWindow);
    iStatusWindow = env_.views.window("simple", ui::WindowKind::Utility, *this);
    iTabView = env_.views.tabView("tabs", *this);
    iNoTabView = env_.views.box("noStatus", ui::BoxStyle::Plain);
    tab1Box_ = env_.views.box("tab1", ui::BoxStyle::Plain);
    tab2Box_ = env_.views.box("tab2", ui::BoxStyle::Plain);
    tab3Box_ = env_.views.box("tab3", ui::BoxStyle::Plain);
    iPopupView = env_.views.box("popupView", ui::BoxStyle::Plain);
    iDetailsCloseBtn = env_.views.button("detailsClose", *this);
    iOrderOnlineBtn = env_.views.button("orderOnlineOpen", *this);
    iDetailsCloseBtn->setTitle(env_.strings.lookup("Close"));
    iOrderOnlineBtn->setTitle(env_.strings.lookup("OrderOnline"));
    for (ui::Button* hidden : {iDetailsCloseBtn.get(), iOrderOnlineBtn.get()}) {
        hidden->setHidden(true);
    }
    iNoTabView->setHidden(true);
    iTabView->setHidden(true);
    iWindow->setContent(ui::column(
        {iTabView, iNoTabView, ui::row({ui::stretch(), iOrderOnlineBtn}), ui::row({ui::stretch(), iDetailsCloseBtn})}));
    iStatusWindow->setContent(ui::column({iPopupView}));
}

// Set-up steps after the model: the evaluator's collaborators, the record
// holder, the printer side, the settings, the guide, the tabs and windows.
bool STM_Window::setUp()
{
    // The one step that can make set-up return false; it comes first, so after a failure the
    // controller, the front end and the tab views are still null, and the methods that the menus
    // call test for that.
    model_ = stm_setUpModel(request_.printerID, request_.ioType, env_.bundleVersion);
    if (model_ == nullptr) {
        return false;
    }
    STM_Tabrix& tabrix = model_->tabrix;
    const int32_t ioType = request_.ioType;
    const int32_t jobMode = model_->jobMode;
    const char* queue = request_.queueName.c_str();
    // The model's file is opened twice, once for its resources and once for its strings, and
    // neither failure ends set-up. Without the first, the evaluator gets a null bundle, the parts
    // layout is an empty one and the localization falls back to "English"; without the second,
    // modelStrings_ stays unloaded.
    iDependFileBundle = STM_Bundle::open(model_->dependFile);
    if (const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(model_->dependFile)) {
        modelStrings_ = platform::locale::LocalizedStrings::load(*bundle);
    }
    STM_CheckStatus& evaluator = *model_->evaluator;
    evaluator.stm_setApplicationBundle(env_.applicationBundle);
    evaluator.stm_setSoundPlayer(env_.playSound);
    evaluator.stm_setInformation(this, env_.center, ioType, &tabrix, &iZRKStatusClass, &iPlistClass,
                                 iDependFileBundle ? &*iDependFileBundle : nullptr);

    iZRKStatusClass.stm_setInformation(queue, ioType, &tabrix);
    handOff_ = std::make_shared<STM_StatusHandOff>(iZRKStatusClass, evaluator);
    handOff_->stm_setInformation(queue, ioType, &tabrix);
    STM_WindowPrinterSetup setup{.ioType = ioType,
                                 .jobMode = jobMode,
                                 .queue = request_.queueName,
                                 .entity = request_.entityName,
                                 .mib = STM_JobMibModel::of(tabrix),
                                 .docs = STM_DocInfoModel::of(tabrix),
                                 .owner = STM_JobOwner::ofThisComputer(tabrix.stm_DocumentNameNotLimited())};
    // env_.makePrinter, when given, replaces the default printer side; setup is moved into
    // whichever is made and must not be read afterwards.
    if (env_.makePrinter) {
        printer_ = env_.makePrinter(*handOff_, std::move(setup));
    } else {
        printer_ = std::make_shared<STM_WindowPrinterSide>(*handOff_, std::move(setup), env_.strings);
    }
    setVpwPrologue(queue, static_cast<int16_t>(ioType));

    modelTitle_ = modelName();
    // The settings are read before the guide because the guide's folder comes from them. The
    // folder is copied into path, offered to the loader if the model supports either kind of
    // guide, and set back as the notice guide path in both cases.
    iPlistClass.stm_readPlistData(&tabrix, ioType, jobMode, queue, request_.displayName.c_str());
    char path[256] = {};
    platform::base::copyToField(path, iPlistClass.stm_QuickGuidePath());
    if (tabrix.stm_PDFVewerSupport() || tabrix.stm_QuickGuideSupport()) {
        iQuickGuideClass.stm_loadQuickGuide(modelTitle_, path, tabrix.stm_PDFVewerSupport() ? 1 : 0, &tabrix);
    }
    iPlistClass.stm_setNoticeQGuidePath(path);

    controller_ =
        std::make_unique<STM_MainWindow>(env_.loop, *printer_, static_cast<STM_WindowHost&>(*this), ioType, jobMode);
    controller_->keepWhileWorking(std::make_shared<WorkerParts>(WorkerParts{model_, handOff_, printer_}));
    const bool replacementParts = stm_showsReplacementParts();

    iTab1ViewClass = std::make_unique<STM_Tab1View>(env_.views, env_.strings, env_.images);
    iTab1ViewClass->stm_setInformation([this](std::string_view name) { post(name); }, tabrix, evaluator, &modelStrings_,
                                       env_.openDocument);
    iPopupViewClass = std::make_unique<STM_PopupView>(env_.views, env_.strings, env_.images);
    iPopupViewClass->stm_setInformation([this](std::string_view name) { post(name); }, evaluator);
    iTab2ViewClass = std::make_unique<STM_Tab2Main>(env_.views, env_.loop, env_.strings, env_.images, env_.measure);
    // The arrows beside the pages turn them as the window's page buttons do.
    iTab2ViewClass->setPageTurner([this](bool next) {
        // The front end is made further down, so a turn asked for before that is ignored.
        if (iFront) {
            next ? iFront->stm_NextPageTab2View() : iFront->stm_PrevPageTab2View();
        }
    });
    const std::optional<std::string> layoutFile =
        iDependFileBundle ? iDependFileBundle->pathForResource(kReplacePartsLayoutFile) : std::nullopt;
    const std::optional<std::string> localization =
        iDependFileBundle ? iDependFileBundle->preferredLocalization() : std::nullopt;
    iTab2ViewClass->stm_setTab2Information(
        tabrix, modelStrings_, layoutFile ? stm_readReplacePartsLayout(*layoutFile) : STM_ReplacePartsLayout{},
        evaluator, iZRKStatusClass, iPlistClass, localization.value_or("English"));
    // Without job monitoring iTab3ViewClass and endJobs_ stay null; refreshJobsTab(),
    // createEndJobWindows() and their other users test for that.
    if (stm_isJobMonitoring(jobMode)) {
        iTab3ViewClass = std::make_unique<STM_Tab3View>(env_.views, env_.strings, env_.images, *iWindow);
        iTab3ViewClass->stm_setTab3Information(tabrix.stm_DocumentNameNotLimited(), shownJobs_,
                                               printer_->jobOperations(), controller_->stm_worker(),
                                               static_cast<STM_Notifier&>(*this), iPlistClass, jobMode, queue);
        endJobs_ = std::make_unique<STM_EndJobNotices>(
            env_.loop, env_.views, env_.strings, env_.images, static_cast<STM_Notifier&>(*this),
            shownJobs_.stm_DocInfoClass(), jobMode, tabrix.stm_JobCompleteIndicationType(),
            STM_Utility::stm_SetDialogTitle(env_.strings, "", request_.displayName.c_str(),
                                            static_cast<int16_t>(ioType)));
        // A closed per-job notice asks to go.
        endJobRemoved_ = env_.center->addObserver(kNotifyEndJobWindowRemove, [this](const void* object) {
            // The centre may carry this notice for several windows, so the object tells whose it
            // is. The cast matters: the STM_MenuWindow part of this object need not lie at the
            // same address as the object itself.
            if (object == static_cast<const STM_MenuWindow*>(this)) {
                endJobs_->vpw_EndJobWindowRemove();
            }
        });
    }

    tab1Box_->setContent(iTab1ViewClass->stm_view());
    tab2Box_->setContent(iTab2ViewClass->stm_view());
    if (iTab3ViewClass) {
        tab3Box_->setContent(iTab3ViewClass->stm_view());
    }
    std::vector<ui::TabView::Tab> tabs;
    // Three tabs are made in each case, the third with an empty box when jobs are not monitored;
    // removeJobsTabItem() is what cuts them to two.
    for (int i = 0; i < 3; ++i) {
        // removeJobsTabItem() must make the same choice of key, or the second tab's title would
        // change when the third goes.
        const char* key = i == 1 && replacementParts ? "Replacement Parts" : kTabKeys[i];
        ui::Box* box = i == 0 ? tab1Box_.get() : i == 1 ? tab2Box_.get() : tab3Box_.get();
        tabs.push_back({env_.strings.lookup(key), box});
    }
    iTabView->setTabs(std::move(tabs));
    detailsTitle_ = STM_Utility::stm_SetDialogTitle(env_.strings, "Detailed Status", request_.displayName.c_str(),
                                                    static_cast<int16_t>(ioType));
    iWindow->setTitle(detailsTitle_);

    iTabControl =
        std::make_unique<STM_TabControl>(static_cast<STM_TabActions&>(*this), ioType, jobMode, replacementParts);
    iFront = std::make_unique<STM_WindowFront>(static_cast<STM_FrontViews&>(*this), static_cast<STM_FrontHost&>(*this),
                                               *iTabControl,
                                               STM_FrontModel{.ioType = ioType,
                                                              .jobMode = jobMode,
                                                              .queue = request_.queueName,
                                                              .replacementParts = replacementParts,
                                                              .replacementPage = tabrix.stm_IsShowReplacementPage(),
                                                              .orderOnline = tabrix.stm_OrderOnline() > 0});
    if (replacementParts) {
        iFront->stm_initTab2Button();
    }
    if (tabrix.stm_TonerColectGuidance()) {
        iTonerCollectGuideClass = std::make_unique<STM_TonerCollectGuidancePanel>(env_.views, env_.strings,
                                                                                  STM_URLManager{}, env_.openAddress);
    }
    if (tabrix.stm_OrderOnline() > 0) {
        const auto partNumber = [this](std::string_view key) {
            // An evaluator of type STM_CheckStatus2 looks the part up itself; for others the
            // model's strings are searched and a missing key gives "none", the value for which
            // stm_OrderItems() leaves a row out.
            if (const auto* listed = dynamic_cast<const STM_CheckStatus2*>(model_->evaluator.get())) {
                return listed->stm_GetPartsCode(key);
            }
            return std::string(modelStrings_.find(key).value_or("none"));
        };
        iOrderOnlineClass = std::make_unique<STM_OrderOnlineWindow>(
            env_.views, env_.strings, STM_URLManager{VORNAInformationService_getGoVornaURL}, env_.openAddress);
        iOrderOnlineClass->stm_setinfomation(*this, tabrix, iZRKStatusClass, partNumber, iPlistClass, *env_.center);
        iOrderOnlineClass->initWithPrinterName(request_.displayName.c_str());
        iFront->stm_orderOnlineBtnCtr();
    }
    // Started last: the controller's calls into this host use the tab views, iTabControl and
    // iFront without null tests, so those must exist by now.
    controller_->stm_start();
    return true;
}

std::string STM_Window::modelName() const
{
    return stm_modelNameText(model_->tabrix.stm_PrinterName());
}

// The two flags are read differently: for the first, anything but 0 counts, for the second only 1,
// so a 2 there does not turn the tab into replacement parts.
bool STM_Window::stm_showsReplacementParts() const
{
    return model_ != nullptr && (model_->tabrix.stm_IsShowReplacementParts() != 0 ||
                                 model_->tabrix.stm_IsConsumePtartsAndeplacementTab() == 1);
}

bool STM_Window::comErr() const
{
    return model_ != nullptr && model_->evaluator->stm_StmComErr();
}

// A window without a model reports no status but no communication error, so
// stm_StmComErrpOrNoStatus() is true for it and statusAvailable() false.
bool STM_Window::noStatus() const
{
    return model_ == nullptr || model_->evaluator->stm_StmNoStatus();
}

bool STM_Window::stm_StmComErrpOrNoStatus() const
{
    return comErr() || noStatus();
}

bool STM_Window::statusAvailable() const
{
    return !stm_StmComErrpOrNoStatus();
}

int16_t STM_Window::stm_STMIntervalDefaultLocal() const
{
    return model_ ? model_->tabrix.stm_STMIntervalDefaultLocal() : 0;
}

int16_t STM_Window::stm_STMIntervalDefaultNetwork() const
{
    return model_ ? model_->tabrix.stm_STMIntervalDefaultNetwork() : 0;
}

// The menus' and the notifications' requests; a window whose set-up failed
// has nothing to show.

void STM_Window::stm_setTabInfo(int16_t tab)
{
    if (iTabControl) {
        iTabControl->stm_setTabInfo(tab);
    }
}

void STM_Window::stm_showWindowAndStaus()
{
    if (iFront) {
        iFront->stm_showWindowAndStaus();
    }
}

void STM_Window::stm_showStatusWindow()
{
    if (iFront) {
        iFront->stm_showStatusWindow();
    }
}

void STM_Window::stm_closeStatusWindow()
{
    if (iFront) {
        iFront->stm_closeStatusWindow();
    }
}

void STM_Window::stm_closeDetailsWindow()
{
    if (iFront) {
        iFront->stm_closeDetailsWindow();
    }
}

void STM_Window::stm_Status()
{
    if (controller_) {
        controller_->stm_Status();
    }
}

void STM_Window::stm_writePlistData()
{
    if (iFront) {
        iFront->stm_writePlistData();
    }
}

void STM_Window::stm_notifiedJobUpdate()
{
    if (controller_) {
        controller_->stm_notifiedJobUpdate();
    }
}

void STM_Window::stm_notifiedJobSort()
{
    if (iTab3ViewClass) {
        // The shown list is rebuilt before the tab redraws; the other way round the tab would draw
        // the old order.
        shownJobs_.stm_MakeDisplayJobList(true);
        iTab3ViewClass->stm_upDateSTMStatus();
    }
}

void STM_Window::stm_setMenuBar(ui::MenuBar* bar)
{
    iWindow->setMenuBar(bar);
}

// Once the front end exists, it does the comparison. Without it, queue and I/O type must match and
// entity is left out; a null queue matches nothing and is tested first because a string cannot be
// compared with null.
bool STM_Window::stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const
{
    if (iFront) {
        return iFront->stm_SameSTMWindow(ioType, queue, entity);
    }
    return queue != nullptr && request_.queueName == queue && ioType == request_.ioType;
}

void STM_Window::stm_shiftWindow(int16_t count)
{
    if (iFront) {
        iFront->stm_shiftWindow(count);
    }
}

void STM_Window::stm_terminateWindow()
{
    if (iFront) {
        iFront->stm_terminateWindow();
    }
    // The delegate drops the window's menu bar next.
    iWindow->setMenuBar(nullptr);
}

void STM_Window::stm_stopTimer()
{
    if (controller_) {
        controller_->stm_stopTimer();
    }
}

// The path is paired with the guide's own PDF file name and the model's name; when
// stm_userGuideRequest() gives no request, nothing is opened and the result is false.
bool STM_Window::stm_OpenTopPDFFile(const char* path)
{
    if (model_ == nullptr || path == nullptr) {
        return false;
    }
    const std::string title = stm_manualTitle(model_->tabrix, *model_->evaluator, &modelStrings_, "MNU001");
    const auto request = stm_userGuideRequest(path, iQuickGuideClass.stm_PDFUGFileName(), modelName(), title);
    return request && stm_OpenPDFFile(request->path, request->modelName, request->title, 1);
}

bool STM_Window::stm_ChangeQuickGuidePath(const std::string& path)
{
    // A path over the limit is refused before the loader is touched, so the guide already loaded
    // stays.
    if (model_ == nullptr || path.size() > kMaxGuidePathBytes) {
        return false;
    }
    char folder[256] = {};
    platform::base::copyToField(folder, path);
    iQuickGuideClass.stm_loadQuickGuide(modelTitle_, folder, model_->tabrix.stm_PDFVewerSupport() ? 1 : 0,
                                        &model_->tabrix);
    return iQuickGuideClass.stm_QuickGuideisOK() != 0;
}

// The controller's host.

bool STM_Window::quickGuideWanted() const
{
    // model_ is used unchecked here and in host calls such as popupDecision(): the controller that
    // makes them is created after setUp() has a model.
    return model_->tabrix.stm_QuickGuideSupport() && iPlistClass.stm_NoticeQGuide() != 0;
}

// Finds the guide page for the present status and leaves it in guideFound_, guidePath_ and the
// file, title and page members, which refreshSimpleStatus() hands to the first tab; it has to run
// before that call. The found flag, path and file name are cleared first, so an early return
// leaves no guide from the status before.
void STM_Window::lookUpQuickGuide()
{
    guideFound_ = false;
    guidePath_.clear();
    std::fill(std::begin(iHTMFile), std::end(iHTMFile), '\0');
    if (!request_.pdfViewerExists) {
        return;
    }
    STM_CheckStatus& evaluator = *model_->evaluator;
    const auto code = static_cast<uint16_t>(evaluator.stm_IsThisStatus());
    char shown = 0;
    int16_t orderBits = 0;
    int16_t entry = 0;
    iQuickGuideClass.stm_isQuickGuideDisplay(code, &shown, &orderBits, &entry);
    if (shown == 0) {
        return;
    }
    // Room for the widest status; the lookups read no further than the
    // model's bit count.
    std::vector<int16_t> bits(std::max<size_t>(64, static_cast<size_t>(STM_Utility::stm_getBitCount(
                                                       model_->tabrix.stm_GetFlagForBitCount()))),
                              0);
    // With orderBits 0 the evaluator is not asked and the lookups get a table of zeros.
    if (orderBits != 0) {
        evaluator.stm_BitStatusTableForOrderBits(bits);
    }
    // A model with the PDF viewer yields a file, a title and a page number, the others just a
    // file; 0 means found in both cases.
    const int32_t result =
        model_->tabrix.stm_PDFVewerSupport()
            ? iQuickGuideClass.stm_GetPDFFileName(code, iHTMFile, iFileTitle, &iPDFPageNo, bits.data(), entry)
            : iQuickGuideClass.stm_GetHTMFileName(code, iHTMFile, bits.data(), entry);
    if (result == 0) {
        guideFound_ = true;
        guidePath_ = iPlistClass.stm_QuickGuidePath();
    }
}

void STM_Window::refreshSimpleStatus()
{
    // strnlen bounds the read, so a name that fills its array without a closing 0 is still taken
    // at its proper length.
    iTab1ViewClass->stm_upDateSTMStatus(guideFound_, std::string_view(iHTMFile, strnlen(iHTMFile, sizeof iHTMFile)),
                                        std::string_view(iFileTitle, strnlen(iFileTitle, sizeof iFileTitle)),
                                        iPDFPageNo, guidePath_);
    post(kNotifyStatusPicture);
}

std::shared_ptr<const platform::gfx::Image> STM_Window::stm_statusPicture() const
{
    if (!model_ || !model_->evaluator || env_.images == nullptr) {
        return nullptr;
    }
    const std::string name = model_->evaluator->stm_StatusIcon(kStatusIconShownPhase);
    // "icon_none" is the evaluator's way to say that there is no picture, so null is returned
    // instead of looking for an image of that name.
    return name == "icon_none" ? nullptr : env_.images->named(name);
}

void STM_Window::orderOnlineIfAsked()
{
    // setUp() makes the order window when the model's stm_OrderOnline() is above 0, so the test on
    // orderOnline() must come before iOrderOnlineClass is used.
    if (orderOnline() > 0 && model_->evaluator->stm_IsPopupOrderOnlineWindow()) {
        iOrderOnlineClass->showOrderWindow();
    }
}

bool STM_Window::tonerGuidanceAsked() const
{
    return model_->tabrix.stm_TonerColectGuidance() && model_->evaluator->stm_IsPopupTonerCollectGuidance();
}

// Gathers the facts afresh at each call from the evaluator, the status record, the windows and the
// settings, then leaves the choice to iPopupDecision, which acts back through this object's
// STM_PopupActions methods such as hideTabsForFirstShow() and storeRecordInStatusFile().
void STM_Window::popupDecision()
{
    const STM_Tabrix& tabrix = model_->tabrix;
    const STM_CheckStatus& evaluator = *model_->evaluator;
    STM_PopupFacts facts;
    facts.noStatus = stm_StmComErrpOrNoStatus();
    facts.comErr = comErr();
    facts.statusCode = evaluator.stm_IsThisStatus();
    // A model with 40, 48 or 64 warning bits has its warnings read from
    // stm_ConsumptionWarningStatus3(); the plain field serves the rest.
    const bool wide = tabrix.stm_IsWarning40bit() || tabrix.stm_IsWarning48bit() || tabrix.stm_IsWarning64bit();
    facts.warnings =
        wide ? iZRKStatusClass.stm_ConsumptionWarningStatus3() : iZRKStatusClass.stm_ConsumptionWarningStatus();
    facts.printStatus =
        iZRKStatusClass.stm_IsEBitExtended() ? iZRKStatusClass.stm_PrintStatusBit() : iZRKStatusClass.stm_PrintStatus();
    facts.pmRunning = iZRKStatusClass.stm_IsPMRunning();
    // Without job monitoring there are no jobs to wait for, so this starts true; with it, the list
    // of jobs must be empty. A visible end-job window turns it false afterwards.
    facts.noPendingNotices = !stm_isJobMonitoring(model_->jobMode) || shownJobs_.stm_DocInfoList().empty();
    if (endJobs_ && endJobs_->stm_IsVisibleEndJobWindow()) {
        facts.noPendingNotices = false;
    }
    facts.detailsVisible = iWindow->isVisible();
    facts.statusVisible = iStatusWindow->isVisible();
    facts.settingsTab = iPlistClass.stm_TabInfo();
    facts.errorNoticeOn =
        stm_isNoticeOn(iPlistClass.stm_NoticeErr(), static_cast<int16_t>(iPlistClass.stm_NoticePrintMonitor()));
    // Without status the evaluator is not asked whether it wants a popup, so a code left from
    // earlier cannot count as a request.
    facts.popupAsked = !facts.noStatus && model_->evaluator->stm_IsPopupStatusCodeForSTM();
    iPopupDecision.stm_IsWindowPopupControll(facts, static_cast<STM_PopupActions&>(*this));
}

void STM_Window::updateTabView()
{
    iTabControl->stm_updateTabView(statusAvailable());
    if (orderOnline() > 0) {
        iFront->stm_SetOrderOnlineButton();
    }
}

int16_t STM_Window::noticeInterval() const
{
    return stm_clampNoticeInterval(iPlistClass.stm_NoticeInterval(), request_.ioType);
}

STM_JobMergeOptions STM_Window::jobMergeOptions() const
{
    return {.noticeJobEnd = stm_isNoticeOn(iPlistClass.stm_NoticeJobEnd(),
                                           static_cast<int16_t>(iPlistClass.stm_NoticePrintMonitor())),
            .displayMode = iPlistClass.stm_DisplayMode(),
            .reserveDisplay = iPlistClass.stm_ReserveDisplay()};
}

void STM_Window::refreshJobsTab()
{
    if (iTab3ViewClass) {
        iTab3ViewClass->stm_upDateSTMStatus();
    }
}

void STM_Window::createEndJobWindows()
{
    if (endJobs_) {
        endJobs_->stm_CreateEndJobWindow();
    }
}

// The popup's icon is turned only while its window is up, whereas the two tab views get the phase
// whether or not they show.
void STM_Window::blink(int16_t phase)
{
    if (iStatusWindow->isVisible()) {
        iPopupViewClass->stm_BlinkIcon(phase);
    }
    iTab1ViewClass->stm_BlinkIcon(phase);
    iTab2ViewClass->stm_BlinkIcon(phase);
}

// The front end's views.

void STM_Window::placeDetails(platform::gfx::Point origin)
{
    detailsGeometry_->setFrame({origin, kDetailsSize}, false);
}

void STM_Window::hideDetails()
{
    iWindow->hide();
}

void STM_Window::placeButtonPanels(const std::array<platform::gfx::Rect, 2>& frames)
{
    // The panels are made on the first call and kept; later calls reuse them and just pass new
    // frames. They start hidden and showPageButtons() brings them up.
    if (!iBtnPanelLeft) {
        const auto turn = [this](bool next) {
            if (iFront) {
                next ? iFront->stm_NextPageTab2View() : iFront->stm_PrevPageTab2View();
            }
        };
        // turn is a local, so each panel's callback holds a copy of it; a reference would dangle
        // after this call.
        iBtnPanelLeft = std::make_unique<stm_Tab2ButtonCtrPanel>(env_.views, env_.loop, env_.images, "prevPage",
                                                                 "prevBtn2", [turn] { turn(false); });
        iBtnPanelRight = std::make_unique<stm_Tab2ButtonCtrPanel>(env_.views, env_.loop, env_.images, "nextPage",
                                                                  "nextBtn2", [turn] { turn(true); });
        iBtnPanelLeft->view().setHidden(true);
        iBtnPanelRight->view().setHidden(true);
    }
    iWindow->setOverlays({{&iBtnPanelLeft->view(), frames[0]}, {&iBtnPanelRight->view(), frames[1]}});
}

void STM_Window::centreDetails()
{
    // The fixed size is set first and the window centred after that, as centring works from the
    // size the window has at that moment.
    detailsGeometry_->setFrame({detailsGeometry_->frame().origin, kDetailsSize}, false);
    iWindow->center();
}

void STM_Window::showStatus(const std::string& title)
{
    iStatusWindow->setTitle(title);
    iPopupView->setContent(iPopupViewClass->stm_view());
    iStatusWindow->show();
}

void STM_Window::hideTabsAndBox()
{
    iTabView->setHidden(true);
    iNoTabView->setHidden(true);
}

void STM_Window::setFrontProcess()
{
    if (env_.activate) {
        env_.activate();
    }
}

void STM_Window::removeJobsTabItem()
{
    // A tabItems_ of 2 marks the job as already done, so a second call returns at once.
    if (tabItems_ != 3) {
        return;
    }
    std::vector<ui::TabView::Tab> tabs;
    tabs.push_back({env_.strings.lookup(kTabKeys[0]), tab1Box_.get()});
    tabs.push_back(
        {env_.strings.lookup(stm_showsReplacementParts() ? "Replacement Parts" : kTabKeys[1]), tab2Box_.get()});
    // Read before setTabs() replaces the tabs, and limited to the two that remain: 2, the jobs
    // tab, becomes 1, while 0 and 1 stay.
    const int selected = iTabView->selectedTab();
    iTabView->setTabs(std::move(tabs));
    iTabView->selectTab(std::min(selected, 1));
    // From here on selectTabItem(3) is refused, since its index 2 is not below 2, and
    // giveTabViews() leaves the third box alone.
    tabItems_ = 2;
}

// The tab view counts its tabs from 0, the front end and the settings from 1.
int16_t STM_Window::selectedTabItem() const
{
    return static_cast<int16_t>(iTabView->selectedTab() + 1);
}

void STM_Window::showPageButtons(const std::string& title)
{
    // No indicator: the tab has no parts pages to turn.
    if (title.empty()) {
        hidePageButtons();
        return;
    }
    for (stm_Tab2ButtonCtrPanel* panel : {iBtnPanelLeft.get(), iBtnPanelRight.get()}) {
        if (panel != nullptr) {
            panel->view().setToolTip(title);
            panel->view().setHidden(false);
        }
    }
}

void STM_Window::hidePageButtons()
{
    for (stm_Tab2ButtonCtrPanel* panel : {iBtnPanelLeft.get(), iBtnPanelRight.get()}) {
        if (panel != nullptr) {
            panel->view().setHidden(true);
        }
    }
}

void STM_Window::closeOrderWindow()
{
    if (iOrderOnlineClass) {
        iOrderOnlineClass->closeOrderWindow();
    }
}

// The front end's host.

void STM_Window::tabChanged()
{
    if (controller_) {
        controller_->stm_tabChanged();
    }
}

std::string STM_Window::statusWindowTitle() const
{
    return STM_Utility::stm_SetDialogTitle(env_.strings, "Simple Status", request_.displayName.c_str(),
                                           static_cast<int16_t>(request_.ioType));
}

void STM_Window::showPartPageOfStatus()
{
    const STM_CheckStatus& evaluator = *model_->evaluator;
    const int32_t code = evaluator.stm_IsThisStatus();
    // Other codes leave the parts page where it is, and so does a missing status. For these two,
    // the evaluator fills the order bits and the first one, bits[0], is passed with the code to
    // find the part.
    if ((code != 2571 && code != 4236) || evaluator.stm_StmNoStatus()) {
        return;
    }
    std::vector<int16_t> bits(std::max<size_t>(64, static_cast<size_t>(STM_Utility::stm_getBitCount(
                                                       model_->tabrix.stm_GetFlagForBitCount()))),
                              0);
    evaluator.stm_BitStatusTableForOrderBits(bits);
    // The part's code comes from the status list.
    if (const auto* listed = dynamic_cast<const STM_CheckStatus2*>(&evaluator)) {
        iTab2ViewClass->stm_controlReplacementPage(listed->stm_TonerErrCode(static_cast<int16_t>(code), bits[0]));
    }
}

void STM_Window::turnPage(bool next)
{
    if (next) {
        iTab2ViewClass->stm_replacementPartsNextPage();
    } else {
        iTab2ViewClass->stm_replacementPartsPreviousPage();
    }
}

// The window position and the job list's column widths go into the settings object first and the
// file is written last; a value set after the write would wait for the next one.
void STM_Window::writeSettings(platform::gfx::Point origin)
{
    iPlistClass.stm_setDetailsWindowPosition(static_cast<float>(origin.x), static_cast<float>(origin.y));
    if (iTab3ViewClass) {
        iTab3ViewClass->stm_setJobListColumnWidth();
    }
    iPlistClass.stm_writePlistData(request_.ioType, request_.queueName.c_str(), request_.displayName.c_str());
}

// The tabs.

void STM_Window::showTabView(bool available)
{
    // The one that goes hides first: a window that held both at once would
    // grow to fit them and keep that height.
    if (available) {
        iNoTabView->setHidden(true);
        iTabView->setHidden(false);
    } else {
        iTabView->setHidden(true);
        iNoTabView->setHidden(false);
    }
    // They turn the consumables tab's pages, which the box does not show.
    if (!available) {
        hidePageButtons();
    }
}

// The simple status has two homes: here it goes back to its tab, while putSimpleStatusIntoBox()
// moves it to the no-status box. STM_TabControl calls the two as status comes and goes.
void STM_Window::takeSimpleStatusOutOfBox()
{
    tab1Box_->setContent(iTab1ViewClass->stm_view());
}

void STM_Window::putSimpleStatusIntoBox()
{
    iNoTabView->setContent(iTab1ViewClass->stm_view());
}

// tab counts from 1. A tab the view no longer has, or the one already chosen, returns without
// telling the front end: with tab 1 showing, selectTabItem(1) does nothing, which is why
// STM_TabControl goes through 2 first.
void STM_Window::selectTabItem(int16_t tab)
{
    const int index = tab - 1;
    if (index >= tabItems_ || index == iTabView->selectedTab()) {
        return;
    }
    iTabView->selectTab(index);
    iFront->tabSelected(tab);
}

void STM_Window::giveTabViews(bool jobsView)
{
    tab1Box_->setContent(iTab1ViewClass->stm_view());
    tab2Box_->setContent(iTab2ViewClass->stm_view());
    // The jobs view needs three things: the caller's wish, a view made at set-up for job
    // monitoring, and a third tab that removeJobsTabItem() has not taken away.
    if (jobsView && iTab3ViewClass && tabItems_ == 3) {
        tab3Box_->setContent(iTab3ViewClass->stm_view());
    }
}

// The popup decision's actions.

void STM_Window::hideTabsForFirstShow()
{
    // A window already on screen keeps its content; hiding it would blank what the user is looking
    // at.
    if (!iWindow->isVisible()) {
        hideTabsAndBox();
    }
}

void STM_Window::storeRecordInStatusFile()
{
    addZRKStatusDF(iZRKStatusClass.stm_ZRKStatus(), request_.queueName.c_str(), static_cast<int16_t>(request_.ioType));
}

// The views' events.

void STM_Window::windowShouldClose(ui::Window& sender)
{
    // Both windows report to this object, so the sender's address tells them apart. The close is
    // handled as a request: the front end does the closing, and without one nothing happens.
    if (&sender == iWindow.get()) {
        stm_closeDetailsWindow();
    } else if (&sender == iStatusWindow.get()) {
        stm_closeStatusWindow();
    }
}

void STM_Window::windowBecameKey(ui::Window& sender)
{
    if (&sender == iWindow.get()) {
        // The flag is set before windowKeyChanged(), so the front end finds the new state if it
        // asks.
        detailsKey_ = true;
        post(kNotifyMenuEndTitle);
        if (iFront) {
            iFront->windowKeyChanged();
        }
    } else if (&sender == iStatusWindow.get()) {
        statusKey_ = true;
    }
}

void STM_Window::windowResignedKey(ui::Window& sender)
{
    if (&sender == iWindow.get()) {
        detailsKey_ = false;
        if (iFront) {
            iFront->windowKeyChanged();
        }
    } else if (&sender == iStatusWindow.get()) {
        statusKey_ = false;
    }
}

void STM_Window::tabChose(ui::TabView& sender)
{
    // The tab view can report a choice while setUp() is still filling it and the front end does
    // not exist yet; such reports are dropped.
    if (iFront) {
        iFront->tabSelected(static_cast<int16_t>(sender.selectedTab() + 1));
    }
}

void STM_Window::buttonPressed(ui::Button& sender, ui::Modifiers /*modifiers*/)
{
    if (&sender == iDetailsCloseBtn.get()) {
        stm_closeDetailsWindow();
    } else if (iOrderOnlineClass && &sender == iOrderOnlineBtn.get()) {
        iOrderOnlineClass->showOrderWindow_Action();
    }
}

}  // namespace statora
