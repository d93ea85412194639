// The monitor's guide and menus: a full 256 x 64 guide loaded, one lookup
// at the table's far end, and the menus rebuilt with their enabling for ten
// status windows on the recording views.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_quick_guide.h"
#include "platform/cf/plist.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;

// 256 entries named "1000" to "1255", 64 files each.
std::string fullGuide()
{
    // The index resolves an entry in two steps: "1000" holds the table name "T0", and "T0" in the
    // same dictionary holds that table's files.
    cf::Dict index{{"version", cf::Value("3")}};
    cf::Dict files{{"kind", cf::Value(1)}};
    for (int bit = 0; bit < 64; ++bit) {
        // Names run from Bit100 to Bit163, so the number in a name is the bit plus 100, while page
        // and priority use the bit itself: bit 15 gives Bit115, page15.htm and priority 15.
        files.emplace("Bit" + std::to_string(100 + bit),
                      cf::Value(cf::Dict{{"filename", cf::Value("page" + std::to_string(bit) + ".htm")},
                                         {"priority", cf::Value(bit)}}));
    }
    // Each pass adds two keys, so the index ends with 513: the version, 256 entry numbers and 256
    // tables. The last pass maps "1255" to "T255".
    for (int entry = 0; entry < 256; ++entry) {
        const std::string table = "T" + std::to_string(entry);
        index.emplace(std::to_string(1000 + entry), cf::Value(table));
        index.emplace(table, cf::Value(files));
    }
    return cf::writeXmlPlist(cf::Value(index));
}

struct GuideRig {
    GuideRig()
    {
        // writeFile takes a path inside the private root, while load() needs the real one, hence
        // the conversion through root.path().
        root.writeFile("/Library/Guide/PSOLVER.XML", fullGuide());
        folder = root.path("/Library/Guide").string();
    }
    void load()
    {
        char path[256] = {};
        // The copy leaves out the terminating null, which the zeroed buffer supplies; the folder's
        // path must therefore stay below 256 bytes.
        std::memcpy(path, folder.c_str(), folder.size());
        guide.stm_loadQuickGuide("LP 100", path, 0, nullptr);
    }
    // Declared first and so destroyed last: the directory outlives the guide that was loaded from
    // it.
    test_support::TempRoot root;
    std::string folder;
    statora::STM_QuickGuide guide;
};

void BM_GuideLoad(benchmark::State& state)
{
    GuideRig rig;
    for (auto _ : state) {
        // The same guide object is loaded again in each pass, so from the second pass on a load
        // replaces an earlier one.
        rig.load();
        benchmark::DoNotOptimize(rig.guide.stm_QuickGuideisOK());
    }
}
BENCHMARK(BM_GuideLoad)->Unit(benchmark::kMillisecond);

// The index file's parse alone, the load's own floor.
void BM_GuideIndexParse(benchmark::State& state)
{
    GuideRig rig;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cf::readPlistFile(rig.folder + "/PSOLVER.XML"));
    }
}
BENCHMARK(BM_GuideIndexParse)->Unit(benchmark::kMillisecond);

void BM_GuideLookup(benchmark::State& state)
{
    GuideRig rig;
    rig.load();
    int16_t bits[64] = {};
    // 115 is one of the numbers fullGuide() names, Bit115 with page15.htm; the other 63 places
    // stay zero.
    bits[0] = 115;
    for (auto _ : state) {
        char found = 0;
        int16_t kind = 0;
        int16_t entry = 0;
        // This call must come first, because the entry it fills in is an argument of the file name
        // lookup below.
        rig.guide.stm_isQuickGuideDisplay(1255, &found, &kind, &entry);
        char file[64] = {};
        benchmark::DoNotOptimize(rig.guide.stm_GetHTMFileName(1255, file, bits, entry));
    }
}
BENCHMARK(BM_GuideLookup)->Unit(benchmark::kMicrosecond);

struct IdleWindow : statora::STM_MenuWindow {
    // In the initialisers id means the parameter, so the name doesn't depend on the order of the
    // members.
    explicit IdleWindow(int32_t id) : id(id), name("Printer " + std::to_string(id)) {}
    int32_t stm_windowID() const override { return id; }
    const char* stm_DispPrinterName() const override { return name.c_str(); }
    int32_t stm_PIOXType() const override { return 3; }
    int32_t stm_getJobMode() const override { return 1; }
    bool stm_showsReplacementParts() const override { return false; }
    // True for 0, 3, 6 and 9, so the ten windows give the menus both answers.
    bool stm_StmComErrpOrNoStatus() const override { return id % 3 == 0; }
    bool stm_simpleWindowVisible() const override { return true; }
    bool stm_detailsWindowVisible() const override { return true; }
    // Only the last of the ten windows is key, and only through its details window.
    bool stm_isKeyDetailsWindow() const override { return id == 9; }
    bool stm_isKeySimpleWindow() const override { return false; }
    bool stm_isKeyEndJobWindow() const override { return false; }
    std::string stm_detailsWindowTitle() const override { return name; }
    void stm_setTabInfo(int16_t) override {}
    void stm_showWindowAndStaus() override {}
    void stm_showStatusWindow() override {}
    void stm_closeStatusWindow() override {}
    void stm_closeDetailsWindow() override {}
    void stm_Status() override {}
    void stm_writePlistData() override {}
    void stm_notifiedJobUpdate() override {}
    void stm_notifiedJobSort() override {}
    int32_t id;
    std::string name;
};

void BM_MenuValidation10(benchmark::State& state)
{
    test_support::RecordingViews views;
    views.setTrayAvailable(false);
    platform::locale::LocalizedStrings strings;
    platform::ui::NotificationCenter center;
    std::vector<std::unique_ptr<IdleWindow>> windows;
    statora::STM_MenuBarHost host;
    // The list is built afresh at each call from the vector captured by reference, so windows
    // added after the menu bar was made are still found. The pointers are borrowed: the vector is
    // declared before the menus and therefore outlives them.
    host.windows = [&] {
        std::vector<statora::STM_MenuWindow*> list;
        for (const auto& window : windows) {
            list.push_back(window.get());
        }
        return list;
    };
    host.printers = [] { return std::vector<std::string>(12, "Printer"); };
    host.noticeWindowIsKey = [] { return false; };
    statora::STM_MenuBar menus(strings, views, center, host);
    for (int32_t id = 0; id < 10; ++id) {
        // Each window has its own allocation, so its address stays valid while the vector grows.
        windows.push_back(std::make_unique<IdleWindow>(id));
    }
    // One menu bar: the views' logging of ten bars would be measured too.
    menus.stm_addWindowMenu(windows.front().get());
    for (auto _ : state) {
        menus.stm_updateMenus();
        // Without this the recorded calls would pile up from pass to pass; the clearing is part of
        // the measured time.
        views.clear();
    }
}
BENCHMARK(BM_MenuValidation10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
