// Setting up a whole status window of the older monitor.

#include "monitor/older/stm_status_window.h"

#include <string>
#include <utility>

#include "common/app_state_files.h"
#include "common/versions.h"
#include "monitor/app/stm_window_printer.h"
#include "monitor/older/stm_main_window.h"

namespace statora3 {

namespace {

// A window that could not be set up is never asked for printer I/O: it ends
// on the next turn.
class NoPrinter final : public STM_WindowPrinter {
public:
    int16_t readStatus(_ZRKStatus&) override { return 0; }
    int16_t openConnection() override { return 0; }
    std::unique_ptr<STM_CheckJobInfo> checkJobs(const STM_JobEdits&, int16_t) override { return nullptr; }
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits&, int16_t) override { return nullptr; }
    std::unique_ptr<STM_CheckJobInfo> sortJobs(const STM_JobEdits&) override { return nullptr; }
    void readDocInfo() override {}
    void sendCommand(int16_t) override {}
};

}  // namespace

// Runs from the initializer of dataBundle, before the constructor's body. It writes model and
// usable, so both have to be declared ahead of dataBundle, or their own initialization would come
// after these writes.
std::optional<platform::bundle::Bundle> STM_StatusWindowParts::loadModel(int32_t printerID)
{
    model.stm_Tabrix(printerID);
    std::string path;
    if (!model.stm_IsOK() || stm_SetDependFile(printerID, path) != 0) {
        return std::nullopt;
    }
    // Set before the bundle is opened: usable tells that the model and its file path were found.
    // The constructor therefore tests dataBundle separately wherever it needs the bundle.
    usable = true;
    return platform::bundle::Bundle::open(path);
}

// The members build on each other: the strings and pictures need dataBundle, pictures takes
// ownPictures as its second source, and views takes the addresses of both. Their declaration order
// in the class has to keep to this.
STM_StatusWindowParts::STM_StatusWindowParts(const STM_WindowRequest& request, STM_WindowContext& context,
                                             std::function<void(std::string_view)> notify)
    : dataBundle(loadModel(request.printerID)),
      modelStrings(dataBundle ? platform::locale::LocalizedStrings::load(*dataBundle)
                              : platform::locale::LocalizedStrings()),
      ownPictures(context.applicationBundle != nullptr
                      ? std::make_unique<platform::ui::BundleImages>(*context.applicationBundle)
                      : nullptr),
      pictures(dataBundle ? std::make_unique<platform::ui::BundleImages>(*dataBundle, ownPictures.get()) : nullptr),
      views(context.views, context.strings, &modelStrings, pictures.get(), notify)
{
    // Even a window that failed gets a printer object, because STM_OlderStatusWindow dereferences
    // printer while it builds its second base.
    if (!usable) {
        printer = std::make_unique<NoPrinter>();
        return;
    }
    const char* queue = request.queueName.c_str();
    parvo = ::isParvoMode(queue) != 0;
    // The evaluator gets the addresses of status and settings here, although both are filled only
    // further down.
    evaluator.stm_setInformation([notify](const char* name) { notify(name); }, request.ioType, &model, &status,
                                 &settings);
    evaluator.setStrings(&context.strings, &modelStrings);
    evaluator.setBundles(dataBundle ? &*dataBundle : nullptr, context.applicationBundle);
    evaluator.stm_setSoundPlayer(context.playSound);
    // These three values are read by STM_OlderStatusWindow's initializer list, so they have to be
    // final when this constructor ends. The early return above does not reach them.
    jobMode = stm_getJobMode(model, request.ioType);
    hostBaseKind = model.stm_IsHostBase();
    jobCompleteType = model.stm_JobCompleteIndicationType();
    status.stm_setInformation(queue, request.ioType, &model);
    const statora::STM_JobOwner owner = statora::STM_JobOwner::ofThisComputer(model.stm_DocumentNameNotLimited());
    jobs.stm_setInformation(request.ioType, &model, &snmp, jobMode, parvo, owner.host, owner.user, owner.osName, queue);
    jobs.setStrings(&context.strings);
    setVpwPrologue(queue, static_cast<int16_t>(request.ioType));
    settings.stm_readPlistData(&model, request.ioType, queue, request.displayName.c_str());
    printer = std::make_unique<STM_HolderPrinter>(model, snmp, jobs, request.ioType, jobMode, request.queueName,
                                                  request.entityName, parvo);

    // The views come last, when the model, status, evaluator and settings they are pointed at have
    // all been set up.
    STM_WindowState state;
    state.model = &model;
    state.status = &status;
    state.evaluator = &evaluator;
    state.settings = &settings;
    state.ioType = request.ioType;
    state.queue = request.queueName;
    state.displayName = request.displayName;
    state.jobControlMode = jobMode;
    views.stm_setInformation(std::move(state));
}

// STM_StatusWindowParts has to be the first base, since the second one is given its printer,
// views, jobMode and kinds. center_ is set only after both bases, so the notification function
// must not be called while they are being built.
STM_OlderStatusWindow::STM_OlderStatusWindow(const STM_WindowRequest& request, STM_WindowContext& context)
    : STM_StatusWindowParts(request, context, [this](std::string_view name) { post(name); }),
      STM_MainWindowEntry(context.loop, *printer, STM_StatusWindowParts::views, request, jobMode, hostBaseKind,
                          jobCompleteType),
      center_(context.center)
{
    controller().keepWhileWorking(side);
    // A failed window gets only the failure set-up. The tabs stay unconnected and stm_start is not
    // called.
    if (!usable) {
        controller().stm_failedSetUp(context.strings, context.views, [this](const char* name) { post(name); });
        return;
    }
    STM_StatusWindowViews& shown = STM_StatusWindowParts::views;
    platform::ui::SerialWorker& worker = controller().worker();
    shown.tab2().stm_setInformation(model, evaluator, status, request.queueName, worker,
                                    [this](TonerResetResult result) {
                                        // Only NotHandedOver is acted on here; the other results
                                        // pass without a message.
                                        if (result == TonerResetResult::NotHandedOver) {
                                            views().handOverFailed();
                                        }
                                    });
    if (statora::stm_isJobMonitoring(jobMode)) {
        shown.tab3().stm_setInformation(
            shown.shownJobs(), snmp, worker, [this](std::string_view name) { post(name); }, jobMode);
    }
    shown.setTabChooser([this](int16_t tab) { controller().stm_setTabInfo(tab); });
    shown.setKeysListener([this] { controller().stm_keysChanged(); });
    // Starting comes after the tabs, the tab chooser and the keys listener are connected, so that
    // the first turn finds them in place.
    controller().stm_start();
}

STM_OlderStatusWindow::~STM_OlderStatusWindow()
{
    // No answer of the worker reaches the parts while they go.
    controller().stm_stopTimer();
}

std::shared_ptr<const platform::gfx::Image> STM_OlderStatusWindow::stm_statusPicture() const
{
    const char* name = evaluator.stm_StatusIcon(statora::kStatusIconShownPhase);
    // The model's pictures are preferred; the application's own serve when the model has no
    // bundle.
    platform::ui::BundleImages* const set = pictures ? pictures.get() : ownPictures.get();
    // The null test has to stand before the comparison, as a string_view must not be made from a
    // null pointer. "icon_none" is a name that stands for no picture.
    if (!usable || name == nullptr || std::string_view(name) == "icon_none" || set == nullptr) {
        return nullptr;
    }
    return set->named(name);
}

void STM_OlderStatusWindow::post(std::string_view name)
{
    // With several bases, the address of this can differ from that of its STM_StatusWindow part.
    // The cast fixes which of the two is handed to center_.
    center_.post(name, static_cast<const statora::STM_StatusWindow*>(this));
}

}  // namespace statora3
