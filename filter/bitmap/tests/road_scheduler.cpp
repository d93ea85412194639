// The private scheduler of the end-to-end roads.

#include "road_scheduler.h"

#include <sys/stat.h>

#include <regex>

#include "platform/core/wall_time.h"
#include "test_support/command_ppd.h"
#include "test_support/harness_files.h"
#include "test_support/run_command.h"

namespace fs = std::filesystem;

namespace road_scheduler {

namespace {

void openToOthers(const fs::path& root)
{
    ::chmod(root.c_str(), 0755);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            fs::permissions(entry.path(),
                            fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec,
                            fs::perm_options::add);
        }
    }
}

}  // namespace

RoadScheduler::RoadScheduler(const test_support::TempRoot& root,
                             const std::vector<std::pair<std::string, fs::path>>& backends)
    : root_(root)
{
    openToOthers(root_.dir());
    // The backend runs as the scheduler's user and keeps its page spool in
    // the shared temporary folder, as on an installed system.
    const fs::path shared = root_.dir() / "Library/Caches/Vorna/RKPrinter";
    fs::create_directories(shared);
    for (fs::path folder = shared; folder != root_.dir(); folder = folder.parent_path()) {
        ::chmod(folder.c_str(), 01777);
    }
    test_support::Cupsd::letFiltersReach(VORNA_FILTER);
    test_support::Cupsd::letFiltersReach(VORNA_CMDFILT);
    test_support::Cupsd::letFiltersReach(backend());
    test_support::Cupsd::Options options;
    options.backends = {{"tcpipvorna", backend()}};
    options.backends.insert(options.backends.end(), backends.begin(), backends.end());
    // The filter loads the relay's Kernova beside the job's Kernova2: both
    // carry the common objects, as installed.
    options.extraFilesConf =
        "SetEnv VORNA_ROOT " + root_.dir().string() + "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
    // A test that names the desktop's user names it to the filters too, as
    // a seat's active user is the same for every process on the machine.
    options.extraFilesConf += "PassEnv VORNA_CONSOLE_USER\n";
    // A test that pins the wall time pins it for the filters too (the
    // header's dates).
    options.extraFilesConf += "PassEnv " + std::string(platform::core::kPinnedWallTimeVariable) + "\n";
    cupsd_ = std::make_unique<test_support::Cupsd>(options);
    if (cupsd_->running()) {
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
    }
}

fs::path RoadScheduler::backend()
{
    return fs::path(VORNA_BACKEND);
}

fs::path RoadScheduler::filter()
{
    return fs::path(VORNA_FILTER);
}

bool RoadScheduler::addQueue(const std::string& name, int model, const std::string& uri, std::string* error,
                             const std::vector<std::pair<std::string, std::string>>& keywords)
{
    std::string ppd =
        test_support::readTextFile(fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(model) + ".ppd"));
    // Documents go to the built filter, command jobs (the status reads from
    // 10.6 on) to the built command filter.
    if (!test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, "pdftoklxpage", VORNA_FILTER) ||
        !test_support::nameBuiltFilter(ppd, test_support::kCommandConversion, "Cmdfilt", VORNA_CMDFILT)) {
        *error = "the model's PPD names no filter for documents or for commands";
        return false;
    }
    for (const auto& [keyword, value] : keywords) {
        const std::regex line("\\*" + keyword + ": [^\n]*");
        if (!std::regex_search(ppd, line)) {
            *error = "the model's PPD has no " + keyword;
            return false;
        }
        ppd = std::regex_replace(ppd, line, "*" + keyword + ": " + value);
    }
    const fs::path file = root_.dir() / (name + ".ppd");
    if (!test_support::writeTextFile(file, ppd)) {
        *error = "cannot write " + file.string();
        return false;
    }
    if (!cupsd_->addQueue(name, uri, file)) {
        *error = cupsd_->error();
        return false;
    }
    return true;
}

int RoadScheduler::submit(const std::string& queue, const fs::path& file, const std::vector<std::string>& options,
                          std::string* error, const std::string& user)
{
    std::vector<std::string> argv = {"lp", "-h", cupsd_->server(), "-d", queue};
    if (!user.empty()) {
        argv.insert(argv.end(), {"-U", user});
    }
    for (const std::string& o : options) {
        argv.push_back("-o");
        argv.push_back(o);
    }
    argv.push_back(file.string());
    const auto r = test_support::runCommand(argv);
    std::smatch m;
    const std::regex id(queue + "-([0-9]+)");
    if (r.exitCode != 0 || !std::regex_search(r.out, m, id)) {
        *error = "lp: " + r.err;
        return 0;
    }
    return std::stoi(m[1]);
}

}  // namespace road_scheduler
