// The dialog model's speed: opening sample 179's PPD and walking every
// option's default, choices and texts through PPDAccess beside a bare
// ppdOpen and ppdClose of the same file; making the settings model for the
// same queue (PPD sync, model defaults, validation, presets) beside that
// walk; one choice with its preset reflection and every choice list of the
// keyword table; every summary title and display list of the keyword
// table beside those choice lists alone; making TabrixAccess beside the two
// model-table loads alone; opening the per-queue store with ticket
// information from a private scheduler beside fetching the queue's PPD
// alone; the byte length of 32 ASCII characters beside a plain scan of
// them; the print dialog's tab view over sample 179 (every pane and the
// blank-sheet preview) refreshed, and one keystroke in an offset box with
// its store, on the Qt views (offscreen) beside the recording views; a
// paper-type change with its checks and the full refresh beside the
// refresh alone, on the recording views; and a
// colour-correction change with its refresh, and one photo preview redraw
// beside the stand-in photo library's call alone.

#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "dialog/markpanes/font_menu.h"
#include "dialog/markpanes/mark_pane_registry.h"
#include "dialog/markpanes/pde_tint_block_function2.h"
#include "dialog/markpanes/pde_watermark_setting2.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_log.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ppd_access.h"
#include "dialog/model/pref_access.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_color_view.h"
#include "dialog/panes/pde_extended_setting.h"
#include "dialog/panes/pde_lumafix.h"
#include "dialog/panes/pde_security_setting.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/help_access.h"
#include "modeltables/tabrix.h"
#include "platform/help/help_service.h"
#include "platform/printcore/scheduler.h"
#include "platform/text/font.h"
#include "platform/ui/qt/application.h"
#include "qwd_standin/stage_qwd_standin.h"
#include "qwdaccess/qwd_access.h"
#include "test_support/cupsd.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_alert.h"
#include "test_support/recording_marks.h"
#include "test_support/recording_print_host.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

constexpr int32_t kSample = 179;
const std::string kPpdPath = std::string(VORNA_PPD_BUILD_DIR) + "/Printer179.ppd";
const std::string kAscii32 = "Quarterly report, draft 7 (final";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_BarePpdOpen(benchmark::State& state)
{
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(kPpdPath.c_str());
        if (ppd == nullptr) {
            state.SkipWithError("the sample PPD does not open");
            break;
        }
        benchmark::DoNotOptimize(ppd->num_groups);
        ppdClose(ppd);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePpdOpen)->Unit(benchmark::kMicrosecond);

void BM_OpenAndWalkPpd(benchmark::State& state)
{
    const std::string text = readFile(kPpdPath);
    size_t options = 0;
    for (auto _ : state) {
        auto host = std::make_shared<test_support::RecordingPrintHost>(text);
        dialog::model::PPDAccess access(host);
        const std::vector<std::string> keywords = access.getPPDOrderArray();
        for (const std::string& keyword : keywords) {
            benchmark::DoNotOptimize(access.getPPDDefaultChoice(keyword));
            benchmark::DoNotOptimize(access.getPPDString(keyword));
            benchmark::DoNotOptimize(access.getPPDAllDataChoices(keyword));
            benchmark::DoNotOptimize(access.getPPDAllDataStrings(keyword));
        }
        options = keywords.size();
    }
    state.counters["options"] = static_cast<double>(options);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenAndWalkPpd)->Unit(benchmark::kMicrosecond);

// The staged sample models as the root.
struct StagedRoot {
    explicit StagedRoot(const std::string& dir = VORNA_STAGE_DIR) : root("VORNA_ROOT", dir) {}
    test_support::ScopedEnv root;
};

void BM_TabrixLoads(benchmark::State& state)
{
    const StagedRoot staged;
    for (auto _ : state) {
        auto env = std::make_unique<_TabrixEnvironment>();
        std::memset(env.get(), 0, sizeof *env);
        env->mMajorVersion = 1;
        if (PPGetDependEnvironment(kSample, env.get()) != 0) {
            state.SkipWithError("no sample model");
            break;
        }
        _TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(kSample);
        benchmark::DoNotOptimize(next);
        PPReleaseTabrixEnvironmentNext(next);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabrixLoads)->Unit(benchmark::kMicrosecond);

void BM_CreateTabrixAccess(benchmark::State& state)
{
    const StagedRoot staged;
    for (auto _ : state) {
        auto access = dialog::model::TabrixAccess::initWithParam(kSample);
        if (!access) {
            state.SkipWithError("no sample model");
            break;
        }
        benchmark::DoNotOptimize(access->getPrinerKind());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateTabrixAccess)->Unit(benchmark::kMicrosecond);

// Trace lines are not what is measured.
class QuietLog final : public dialog::model::LogSink {
public:
    void write(std::string_view) override {}
};

// The settings model of sample 179's queue, as the dialog makes it.
std::unique_ptr<dialog::model::PDEDataManager> createModel(const std::string& ppd)
{
    auto host = std::make_shared<test_support::RecordingPrintHost>(ppd);
    host->session()->printers = {{"Model179", "Model179", false}};
    host->session()->currentIndex = 0;
    host->settings()->setCopies(1);
    host->settings()->setCollate(true);
    host->format()->orientation = 1;
    std::optional<platform::bundle::Bundle> plugin = platform::bundle::Bundle::open(
        std::string(VORNA_STAGE_DIR) + "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin");
    if (!plugin) {
        return nullptr;
    }
    return dialog::model::PDEDataManager::initWithCallback(
        host, std::make_shared<const platform::bundle::Bundle>(std::move(*plugin)),
        std::make_unique<test_support::RecordingAlert>(std::make_shared<test_support::AlertRecord>()));
}

// The staged tree (or another root) as the root, the trace lines dropped,
// and one settings model made.
struct SettingsModelRun {
    SettingsModelRun() = default;
    explicit SettingsModelRun(const std::string& rootDir) : staged(rootDir) {}
    StagedRoot staged;
    QuietLog quiet;
    dialog::model::ScopedLogSink sink{quiet};
    std::string ppd = readFile(kPpdPath);
    std::unique_ptr<dialog::model::PDEDataManager> model = createModel(ppd);
};

void BM_CreateSettingsModel(benchmark::State& state)
{
    const SettingsModelRun run;
    for (auto _ : state) {
        const auto model = createModel(run.ppd);
        if (!model) {
            state.SkipWithError("the settings model cannot be made");
            break;
        }
        benchmark::DoNotOptimize(model->getOrderArray().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateSettingsModel)->Unit(benchmark::kMillisecond);

// A choice that the presets follow: the brightness moves between two
// values, each time checked against its valid choices and the presets.
void BM_ChoiceWithPresets(benchmark::State& state)
{
    const SettingsModelRun run;
    if (!run.model) {
        state.SkipWithError("the settings model cannot be made");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        run.model->requestNewChoice(flip ? "5" : "0", "KlxpageBrightness");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChoiceWithPresets)->Unit(benchmark::kMicrosecond);

// The valid choices of all 231 entries of the keyword table, as the panes
// fill their popups.
void BM_AllChoiceLists(benchmark::State& state)
{
    const SettingsModelRun run;
    if (!run.model) {
        state.SkipWithError("the settings model cannot be made");
        return;
    }
    for (auto _ : state) {
        size_t choices = 0;
        for (const std::string_view keyword : dialog::model::keywordTableOrder()) {
            choices += run.model->dataRangeArrayFromKeyword(keyword).size();
        }
        benchmark::DoNotOptimize(choices);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllChoiceLists)->Unit(benchmark::kMicrosecond);

// Every summary title and display list of the keyword table, as the panes
// and the summary ask for them when the PPD has no text.
void BM_AllDisplayTexts(benchmark::State& state)
{
    const SettingsModelRun run;
    if (!run.model) {
        state.SkipWithError("the settings model cannot be made");
        return;
    }
    for (auto _ : state) {
        size_t texts = 0;
        for (const std::string_view keyword : dialog::model::keywordTableOrder()) {
            texts += run.model->getDependParamTitleString(keyword) ? 1 : 0;
            texts += run.model->getDependParamDataString(keyword).value_or(std::vector<std::string>{}).size();
        }
        benchmark::DoNotOptimize(texts);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllDisplayTexts)->Unit(benchmark::kMicrosecond);

// A private scheduler with a queue of sample 179 whose PPD holds ticket
// information (stored once through the command-job road and the command
// filter).
struct TicketQueue {
    StagedRoot staged;
    QuietLog quiet;
    dialog::model::ScopedLogSink sink{quiet};
    std::unique_ptr<test_support::Cupsd> cupsd;
    std::string queue = "store";
    bool ready = false;

    TicketQueue()
    {
        test_support::Cupsd::letFiltersReach(VORNA_CMDFILT);
        test_support::Cupsd::Options options;
        options.extraCupsdConf = "SetEnv ASAN_OPTIONS detect_leaks=0\n";
        cupsd = std::make_unique<test_support::Cupsd>(options);
        std::string ppd = readFile(kPpdPath);
        const std::string bare = " 0 Cmdfilt\"";
        ppd.replace(ppd.find(bare), bare.size(), " 0 " + std::string(VORNA_CMDFILT) + "\"");
        const std::string file = (cupsd->dir() / "store.ppd").string();
        std::ofstream(file) << ppd;
        if (!cupsd->running() || !cupsd->addQueue(queue, "file:///dev/null", file)) {
            return;
        }
        auto record = std::make_shared<test_support::MarkModelRecord>();
        platform::cf::Value marks;
        marks.set("Marks", platform::cf::Value(std::string(400, 'm')));
        record->savedTargets = {{"StampMark", marks}, {"TintBlock", marks}};
        {
            const test_support::RecordingMarkModels models(record);
            dialog::model::PDEPrefAccess store(14, "Model179", queue, kSample, models);
            store.getPrinterInfo()->createPrinterInfo();
            store.saveAllPrefInfo();
        }
        ready = static_cast<bool>(cupsd->waitForIdleQueue(queue));
    }
};

void BM_FetchQueuePpd(benchmark::State& state)
{
    const TicketQueue queue;
    if (!queue.ready) {
        state.SkipWithError("no private scheduler");
        return;
    }
    platform::printcore::Scheduler scheduler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scheduler.ppd(queue.queue));
    }
    state.SetItemsProcessed(state.iterations());
}
// Both wait for the scheduler, whose work the process's CPU time leaves
// out: they are timed on the wall clock.
BENCHMARK(BM_FetchQueuePpd)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The store as the panel opens it: Cmdaxa loaded, the ticket information
// fetched and decoded, the tiled and printer-information models made.
void BM_OpenStoreWithTicketInfo(benchmark::State& state)
{
    const TicketQueue queue;
    if (!queue.ready) {
        state.SkipWithError("no private scheduler");
        return;
    }
    for (auto _ : state) {
        const dialog::model::PDEPrefAccess store(14, "Model179", queue.queue, kSample);
        if (!store.getPrinterInfo()->getStatus()) {
            state.SkipWithError("the stored ticket information was not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenStoreWithTicketInfo)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScanAscii32(benchmark::State& state)
{
    std::string text = kAscii32;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        size_t ascii = 0;
        for (const char c : text) {
            ascii += static_cast<unsigned char>(c) < 0x80 ? 1 : 0;
        }
        benchmark::DoNotOptimize(ascii);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanAscii32);

void BM_StringLength32(benchmark::State& state)
{
    std::string text = kAscii32;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(dialog::model::PDEUtil::getStringLength(text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringLength32);

platform::ui::qt::Application* gApp = nullptr;

// The tab view over sample 179's settings model, in a shown window of the
// views given.
struct TabViewRun {
    explicit TabViewRun(platform::ui::ViewFactory& views, const std::string& rootDir = VORNA_STAGE_DIR) : run(rootDir)
    {
        if (!run.model) {
            return;
        }
        hub = std::make_unique<dialog::shell::PDEBase>(*run.model, store);
        tabView = dialog::panes::standardTabViews(views)(*hub);
        window = views.window("Main", platform::ui::WindowKind::Normal, spy);
        window->setContent(platform::ui::column({tabView->getView()}));
        window->show();
        gApp->loop().runPending();
    }
    // The front top offset box of the extended pane.
    dialog::shell::PDETextField* offsetBox() const
    {
        auto* tabs = dynamic_cast<dialog::panes::PDETabView*>(tabView.get());
        for (size_t i = 0; tabs != nullptr && i < tabs->paneCount(); ++i) {
            if (auto* pane = dynamic_cast<dialog::panes::PDEExtendedSetting*>(tabs->pane(i))) {
                return pane->outlets().top.text.get();
            }
        }
        return nullptr;
    }

    SettingsModelRun run;
    dialog::model::PDEPrefAccess store{2, "Model179", "Model179", kSample};
    std::unique_ptr<dialog::shell::PDEBase> hub;
    std::unique_ptr<dialog::shell::PanelTabView> tabView;
    test_support::ListenerSpy spy;
    std::unique_ptr<platform::ui::Window> window;
};

void refreshTabView(benchmark::State& state, platform::ui::ViewFactory& views, test_support::RecordingViews* log)
{
    TabViewRun run(views);
    if (!run.tabView) {
        state.SkipWithError("the tab view cannot be made");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.tabView->updateUI());
        if (log != nullptr) {
            log->clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// One typed character: the box's text changes and the field reports it,
// as a keystroke does; the pane stores the offset and refreshes the panes.
void offsetKeystroke(benchmark::State& state, platform::ui::ViewFactory& views, test_support::RecordingViews* log)
{
    TabViewRun run(views);
    dialog::shell::PDETextField* box = run.tabView ? run.offsetBox() : nullptr;
    if (box == nullptr) {
        state.SkipWithError("no offset box");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        box->view().setText(flip ? "1" : "2");
        static_cast<platform::ui::TextField::Listener&>(*box).textChanged(box->view());
        if (log != nullptr) {
            log->clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TabViewRefreshRecording(benchmark::State& state)
{
    test_support::RecordingViews views;
    refreshTabView(state, views, &views);
}
BENCHMARK(BM_TabViewRefreshRecording)->Unit(benchmark::kMillisecond);

void BM_TabViewRefreshQt(benchmark::State& state)
{
    refreshTabView(state, gApp->views(), nullptr);
}
BENCHMARK(BM_TabViewRefreshQt)->Unit(benchmark::kMillisecond);

void BM_OffsetKeystrokeRecording(benchmark::State& state)
{
    test_support::RecordingViews views;
    offsetKeystroke(state, views, &views);
}
BENCHMARK(BM_OffsetKeystrokeRecording)->Unit(benchmark::kMillisecond);

void BM_OffsetKeystrokeQt(benchmark::State& state)
{
    offsetKeystroke(state, gApp->views(), nullptr);
}
BENCHMARK(BM_OffsetKeystrokeQt)->Unit(benchmark::kMillisecond);

// A paper-type change on the basic pane as the user picks it (plain paper
// and type 3 in turn): the type's checks against source, output direction,
// duplex, resolution and output tray, its store, and the full refresh of
// every pane; BM_TabViewRefreshRecording is the refresh alone.
void BM_PaperTypeChangeRecording(benchmark::State& state)
{
    test_support::RecordingViews views;
    TabViewRun run(views);
    const auto* popup = run.tabView ? views.find<platform::ui::Popup>("PaperType") : nullptr;
    std::string titles[2];
    if (popup != nullptr) {
        for (const platform::ui::MenuItem& item : popup->items()) {
            if (item.represented == "1" || item.represented == "3") {
                titles[item.represented == "3" ? 1 : 0] = item.title;
            }
        }
    }
    if (titles[0].empty() || titles[1].empty()) {
        state.SkipWithError("no plain paper and type 3 in the paper-type menu");
        return;
    }
    views.choose("PaperType", titles[0]);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        views.choose("PaperType", titles[flip ? 1 : 0]);
        views.clear();
    }
    if (run.run.model->choiceFromKeyword("KlxpagePaperType") != (flip ? "3" : "1")) {
        state.SkipWithError("the paper type did not change");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaperTypeChangeRecording)->Unit(benchmark::kMillisecond);

// The security pane's other sub-tab chosen: the selection stored and every
// pane refreshed.
void BM_SecuritySubTabQt(benchmark::State& state)
{
    TabViewRun run(gApp->views());
    auto* tabs = dynamic_cast<dialog::panes::PDETabView*>(run.tabView.get());
    dialog::panes::PDESecuritySetting* security = nullptr;
    for (size_t i = 0; tabs != nullptr && i < tabs->paneCount(); ++i) {
        security = security != nullptr ? security : dynamic_cast<dialog::panes::PDESecuritySetting*>(tabs->pane(i));
    }
    if (security == nullptr || security->subPaneCount() < 2) {
        state.SkipWithError("no security pane with two sub-panes");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        security->setSelectTab(flip ? 1 : 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SecuritySubTabQt)->Unit(benchmark::kMillisecond);

// The colour pane of sample 179 with the stand-in photo library and a
// sample picture in a root of its own, on the Qt views.
struct ColourPaneRun {
    ColourPaneRun()
    {
        auto* tabs = dynamic_cast<dialog::panes::PDETabView*>(tabs_.tabView.get());
        for (size_t i = 0; tabs != nullptr && i < tabs->paneCount(); ++i) {
            if (auto* colour = dynamic_cast<dialog::panes::PDEColorView*>(tabs->pane(i))) {
                host = colour->advancedSetting();
            }
        }
        photo = host != nullptr ? host->photoSubPane() : nullptr;
        tabView = tabs;
    }
    static bool stage(const test_support::TempRoot& root)
    {
        qwd_standin::stageStandin(root, "qwd_standin", "2.0");
        root.writeFile("/Library/Printers/VORNA/QWD/QWD2003.framework/Resources/QWDPreview.png",
                       std::string(160 * 120 * 3, '\x40'));
        return true;
    }

    test_support::ScopedEnv stageDir{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root;
    bool staged = stage(root);
    TabViewRun tabs_{gApp->views(), root.dir().string()};
    dialog::panes::PDETabView* tabView = nullptr;
    dialog::panes::PDEAdvancedSetting* host = nullptr;
    dialog::panes::PDELumafix* photo = nullptr;
};

// A colour-correction change on the colour pane (the photo correction and
// back, its preview redrawn first) with the full refresh.
void BM_ColourPaneChangeQt(benchmark::State& state)
{
    ColourPaneRun run;
    if (run.photo == nullptr || !run.photo->previewNotice().empty()) {
        state.SkipWithError("no photo preview on the colour pane");
        return;
    }
    run.host->myAction("1", "KlxpageColorMode");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        run.host->myAction(flip ? "2" : "1", "KlxpageColorCorrection");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColourPaneChangeQt)->Unit(benchmark::kMillisecond);

// One preview redraw of the photo pane: its records, the library call and
// the placeholder preview drawing the corrected picture.
void BM_PhotoRedrawQt(benchmark::State& state)
{
    ColourPaneRun run;
    if (run.photo == nullptr || !run.photo->previewNotice().empty()) {
        state.SkipWithError("no photo preview on the colour pane");
        return;
    }
    run.tabView->dataManager().setObjectForDataDict("2", "KlxpageColorCorrection");
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.photo->procQWDUI());
        run.tabView->updateImagePreview();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoRedrawQt)->Unit(benchmark::kMicrosecond);

// The library call alone (the stand-in's share): the same records, made once.
void BM_PhotoLibraryCall(benchmark::State& state)
{
    ColourPaneRun run;
    if (run.photo == nullptr || !run.photo->previewNotice().empty()) {
        state.SkipWithError("no photo preview on the colour pane");
        return;
    }
    _QwdInfo info;
    run.photo->getQWDInfo(&info);
    _StrBitmapInfo bitmap;
    run.photo->getStrBitmapInfo(&bitmap);
    std::vector<uint8_t> corrected(static_cast<size_t>(bitmap.height) * static_cast<size_t>(bitmap.rowBytes));
    tagCUIQwd* preview = nullptr;
    std::vector<uint8_t> sample(corrected.size(), 0x40);
    qwdUICreateAccess(&bitmap, sample.data(), &preview);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qwdUIProcQwdAccess(preview, &info, &bitmap, corrected.data(), nullptr));
    }
    qwdUIDeleteAccess(preview);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoLibraryCall)->Unit(benchmark::kMicrosecond);

int64_t helpPagesOpened = 0;

// The help button of a pane: the model's book found, its name read, the
// book registered and its anchor index read, up to the opener's call.
void BM_HelpButton(benchmark::State& state)
{
    StagedRoot root;
    dialog::shell::PPHelpAccess help;
    help.setHelpPath(platform::help::kModelHelpFolder);
    helpPagesOpened = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(help.actionHelpButton("ZE C7900", "SecuritySetting"));
    }
    if (helpPagesOpened != static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("the help page was not opened every time");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelpButton)->Unit(benchmark::kMillisecond);

}  // namespace

// The program's help URL opener: counts the pages handed to it.
extern "C" __attribute__((visibility("default"))) int32_t vornaOpenHelpURL(const char*)
{
    ++helpPagesOpened;
    return 0;
}

// The tab view with the mark panes over sample 179's settings model, its
// tiling marks set up for both targets as the panel sets them up, in a
// shown Qt window.
struct MarkTabViewRun {
    MarkTabViewRun()
    {
        if (!run.model) {
            return;
        }
        auto* tiling = dynamic_cast<dialog::security::PDETilingSecurityInfo*>(store.getTilingSecurityInfo());
        if (tiling == nullptr) {
            return;
        }
        for (const auto& [target, keyword] : {std::pair{dialog::security::kTintBlockTarget, "KlxpageTrustMarkString"},
                                              std::pair{dialog::security::kStampMarkTarget, "KlxpageStampMarkNo"}}) {
            tiling->setCurrentTarget(target);
            tiling->setJobName("Job");
            tiling->setDensity(10, 100, 50);
            tiling->setMarkSize(8, 300);
            tiling->setOverseasFlag(false);
            tiling->setPaperRect(platform::gfx::Rect::make(0, 0, 210, 297));
            tiling->set72dpiPageRect(platform::gfx::Rect::make(0, 0, 595, 842));
            tiling->setEncoding(4);
            dialog::model::SecurityInfoDefaults d;
            d.numbers = run.model->allDataRangeArrayFromKeyword(keyword);
            d.names = run.model->allDataStringsFromKeyword(keyword);
            d.angles.assign(d.numbers.size(), "45");
            d.type = "7";
            d.isColor = true;
            tiling->createSecurityInfo(d);
            tiling->setCurrentMarkNo("2");
        }
        run.model->setObjectForDataDict("2", "KlxpageStampMarkNo");
        run.model->setObjectForDataDict("1", "KlxpageStampMarkSwitch");
        hub = std::make_unique<dialog::shell::PDEBase>(*run.model, store);
        tabView = dialog::markpanes::markTabViews(gApp->views(), dialog::panes::blankSheetPreviews())(*hub);
        window = gApp->views().window("Main", platform::ui::WindowKind::Normal, spy);
        window->setContent(platform::ui::column({tabView->getView()}));
        window->show();
        gApp->loop().runPending();
        tabs = dynamic_cast<dialog::panes::PDETabView*>(tabView.get());
        for (size_t i = 0; tabs != nullptr && i < tabs->paneCount(); ++i) {
            if (auto* security = dynamic_cast<dialog::panes::PDESecuritySetting*>(tabs->pane(i))) {
                for (size_t j = 0; j < security->subPaneCount(); ++j) {
                    stamp = stamp != nullptr
                                ? stamp
                                : dynamic_cast<dialog::markpanes::PDEWatermarkSetting2*>(security->subPane(j));
                }
            }
        }
    }

    SettingsModelRun run{VORNA_STAGE_DIR};
    dialog::model::PDEPrefAccess store{dialog::model::kPrefPrinterInfo | dialog::model::kPrefTilingStampMarks |
                                           dialog::model::kPrefTintBlocks,
                                       "Model179", "Model179", kSample, dialog::security::markModels()};
    std::unique_ptr<dialog::shell::PDEBase> hub;
    std::unique_ptr<dialog::shell::PanelTabView> tabView;
    test_support::ListenerSpy spy;
    std::unique_ptr<platform::ui::Window> window;
    dialog::panes::PDETabView* tabs = nullptr;
    dialog::markpanes::PDEWatermarkSetting2* stamp = nullptr;
};

// Opening a tiling mark pane: its interface made, set up and refreshed.
template <class Pane>
void openTilingPane(benchmark::State& state)
{
    MarkTabViewRun run;
    if (run.tabs == nullptr) {
        state.SkipWithError("no tab view with the mark panes");
        return;
    }
    for (auto _ : state) {
        Pane pane(*run.tabs);
        benchmark::DoNotOptimize(pane.getView());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TilingStampPaneOpenQt(benchmark::State& state)
{
    openTilingPane<dialog::markpanes::PDEWatermarkSetting2>(state);
}
BENCHMARK(BM_TilingStampPaneOpenQt)->Unit(benchmark::kMillisecond);

void BM_TilingTrustPaneOpenQt(benchmark::State& state)
{
    openTilingPane<dialog::markpanes::PDETintBlockFunction2>(state);
}
BENCHMARK(BM_TilingTrustPaneOpenQt)->Unit(benchmark::kMillisecond);

// The stamp pane's position box toggled: the mark's geometry kept and
// restored, the keyword stored and every pane and the preview refreshed.
void BM_TilingStampActionQt(benchmark::State& state)
{
    MarkTabViewRun run;
    if (run.stamp == nullptr) {
        state.SkipWithError("no tiling stamp pane");
        return;
    }
    platform::ui::CheckBox& position = *run.stamp->outlets().iStampPosition;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        position.setChecked(flip);
        run.stamp->checkBoxListener().checkBoxToggled(position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TilingStampActionQt)->Unit(benchmark::kMillisecond);

// The mark panes' font menu over every installed family.
void BM_MarkFontMenu(benchmark::State& state)
{
    const std::vector<std::string> families = platform::text::availableFontFamilies();
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog::markpanes::markFontMenu(families));
    }
    state.counters["families"] = static_cast<double>(families.size());
}
BENCHMARK(BM_MarkFontMenu)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The tab view's benchmarks draw on Qt's offscreen platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ui::qt::Application app(argc, argv, "dialog_bench");
    gApp = &app;
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Times at most 2x, 3x, 1.5x and 1.5x the baselines': rates at least
        // 1/2, 1/3, 2/3 and 2/3 of theirs.
        bench::printRatioTargets(rates,
                                 {
                                     {"BM_OpenAndWalkPpd", "BM_BarePpdOpen", 0.5},
                                     {"BM_CreateSettingsModel", "BM_OpenAndWalkPpd", 1.0 / 3},
                                     {"BM_CreateTabrixAccess", "BM_TabrixLoads", 2.0 / 3},
                                     {"BM_AllDisplayTexts", "BM_AllChoiceLists", 0},
                                     {"BM_OpenStoreWithTicketInfo/real_time", "BM_FetchQueuePpd/real_time", 2.0 / 3},
                                     {"BM_StringLength32", "BM_ScanAscii32", 0},
                                     {"BM_TabViewRefreshQt", "BM_TabViewRefreshRecording", 1.0 / 3},
                                     {"BM_OffsetKeystrokeQt", "BM_OffsetKeystrokeRecording", 1.0 / 3},
                                     {"BM_PaperTypeChangeRecording", "BM_TabViewRefreshRecording", 1.0 / 3},
                                 });
    });
}
