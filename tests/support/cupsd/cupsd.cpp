// The private cupsd harness: configuration, start-up on loopback and stop by pid.

#include "test_support/cupsd.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/core/unique_fd.h"
#include "test_support/harness_files.h"
#include "test_support/run_command.h"
#include "test_support/wait_until.h"

// Runs a private cupsd on a loopback port, with its configuration, spool and logs in a temporary
// folder, and gives tests calls to add queues, submit jobs and watch them end. The constructor
// lays out the files, spawns the scheduler, waits until the port accepts and only then points the
// CUPS client settings at it; the destructor stops it before restoring those settings and removing
// the folder. Queues and jobs are made with lpadmin and lp, job states come over IPP, and process
// details are read from the scheduler's error log. Failures to start or submit leave their reason
// in error_.
extern char** environ;

namespace fs = std::filesystem;

namespace test_support {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kServerBin = "/usr/lib/cups";
constexpr const char* kDataDir = "/usr/share/cups";
// Where scripts/bootstrap puts the helpers of the package cups without it.
constexpr const char* kHelperFolder = "/usr/local/lib/vorna-cups-helpers";
// A port taken by a parallel test between probing and binding makes cupsd
// exit at once; a fresh port is then tried.
constexpr int kStartAttempts = 3;
constexpr int kPollIntervalMs = 10;
constexpr auto kJobPollInterval = std::chrono::milliseconds(50);

// The job-state enum's names (RFC 8011 5.3.7).
const char* jobStateName(int state)
{
    switch (state) {
    case 3:
        return "pending";
    case 4:
        return "pending-held";
    case 5:
        return "processing";
    case 6:
        return "processing-stopped";
    case 7:
        return "canceled";
    case 8:
        return "aborted";
    case 9:
        return "completed";
    default:
        return "unknown";
    }
}

bool accepts(int port)
{
    const platform::core::UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopbackAddress(static_cast<uint16_t>(port));
    return client.valid() && ::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Returns an empty path when no folder could be made. The constructor then reports errno, so
// nothing that could overwrite it may run here in that case.
fs::path makeTempDir()
{
    fs::path dir = makeTempFolder("vorna-cupsd");
    // Filters and backends run as the scheduler's user and must reach the
    // spool below this folder.
    if (!dir.empty()) {
        ::chmod(dir.c_str(), 0755);
    }
    return dir;
}

std::string cupsdConf(const fs::path& dir, int port, const std::string& extra)
{
    std::string conf;
    conf += "LogLevel debug\n";
    conf += "Listen 127.0.0.1:" + std::to_string(port) + "\n";
    // A socket of our own keeps the scheduler off the system's socket.
    conf += "Listen " + (dir / "cups.sock").string() + "\n";
    conf += "Browsing No\n";
    conf += "BrowseLocalProtocols none\n";
    conf += "DefaultAuthType None\n";
    conf += "WebInterface No\n";
    conf += "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    // Without authentication on any operation, lpadmin and lp can work without a password prompt.
    conf += "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    conf += extra;
    return conf;
}

// Where an entry of an installed tree points: a link's absolute target is
// taken inside the tree.
fs::path insideTree(const fs::path& tree, const fs::path& entry)
{
    std::error_code ec;
    if (!fs::is_symlink(entry, ec)) {
        return entry;
    }
    const fs::path target = fs::read_symlink(entry, ec);
    // With the tree /t, a link to /opt/x leads to /t/opt/x; a relative target is taken from the
    // link's own folder. One link is followed, not a chain.
    return target.is_absolute() ? tree / target.relative_path() : entry.parent_path() / target;
}

// Links every entry of the folders into folder (earlier folders win).
void linkEntries(const fs::path& folder, const std::vector<fs::path>& from, const fs::path& tree = {})
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const fs::path& source : from) {
        // A source folder that cannot be opened gives an empty loop, so missing folders are
        // skipped.
        for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
            const fs::path name = folder / entry.path().filename();
            // Asks about the link itself, so a name held by a dangling link also counts as taken.
            if (!fs::exists(fs::symlink_status(name, ec))) {
                fs::create_symlink(tree.empty() ? entry.path() : insideTree(tree, entry.path()), name, ec);
            }
        }
    }
}

// A program folder that mirrors the installed one, with stub backends and
// the programs of an installed tree added.
bool makeServerBin(const fs::path& serverBin, const std::vector<std::string>& stubs,
                   const std::vector<std::pair<std::string, fs::path>>& programs, const fs::path& tree)
{
    std::error_code ec;
    // Starting may be tried again with the same folder, and create_directories returns false for
    // one that already exists, so the old layout has to go first.
    fs::remove_all(serverBin, ec);
    if (!fs::create_directories(serverBin / "backend", ec)) {
        return false;
    }
    const fs::path system(kServerBin);
    const fs::path installed = tree / system.relative_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(system, ec)) {
        const fs::path name = entry.path().filename();
        // These three folders get entries from several places and must be real folders; the others
        // can be linked whole.
        if (name != "backend" && name != "filter" && name != "daemon") {
            fs::create_directory_symlink(entry.path(), serverBin / name, ec);
        }
    }
    linkEntries(serverBin / "daemon", {system / "daemon", fs::path(kHelperFolder) / "daemon"});
    linkEntries(serverBin / "filter", {system / "filter"});
    if (!tree.empty()) {
        linkEntries(serverBin / "backend", {installed / "backend"}, tree);
        linkEntries(serverBin / "filter", {installed / "filter"}, tree);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(system / "backend", ec)) {
        // Creating a link fails when the name exists, and the error is ignored here, so a backend
        // already linked from the tree keeps its place.
        fs::create_symlink(entry.path(), serverBin / "backend" / entry.path().filename(), ec);
    }
    // A stub swallows the job's data and exits with 0, so jobs sent to its scheme complete without
    // a device.
    for (const std::string& scheme : stubs) {
        const fs::path backend = serverBin / "backend" / scheme;
        // Without arguments a backend lists devices: it has none.
        if (!writeTextFile(backend, "#!/bin/sh\n[ $# -eq 0 ] && exit 0\ncat >/dev/null\nexit 0\n") ||
            ::chmod(backend.c_str(), 0755) != 0) {
            return false;
        }
    }
    for (const auto& [scheme, program] : programs) {
        const fs::path backend = serverBin / "backend" / scheme;
        // copy_file refuses an existing target, so a link or stub of the same name is removed
        // first. Being last, these programs win over the installed backends and the stubs.
        fs::remove(backend, ec);
        // cupsd runs a backend as root when others have no access to it; mode 0555 makes it run as
        // the unprivileged user.
        if (!fs::copy_file(program, backend, ec) || ::chmod(backend.c_str(), 0555) != 0) {
            return false;
        }
    }
    // The empty name stands for serverBin itself. The modes are set outright because the folders
    // were created under the test's umask.
    for (const char* dir : {"", "backend", "daemon", "filter"}) {
        ::chmod((serverBin / dir).c_str(), 0755);
    }
    return true;
}

// A data folder that mirrors the system's with the installed tree's own
// data folder laid over it: each of the tree's sub-folders (PPDs in model/,
// MIME types in mime/) holds the tree's files beside the system's, where
// the scheduler and its driver helper look for them once installed.
bool makeDataDir(const fs::path& dataDir, const fs::path& tree)
{
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    const fs::path system(kDataDir);
    const fs::path installed = tree / system.relative_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(installed, ec)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory()) {
            // The tree's folder is linked first, so its file hides a system file of the same name.
            linkEntries(dataDir / name, {entry.path()}, tree);
            linkEntries(dataDir / name, {system / name});
            ::chmod((dataDir / name).c_str(), 0755);
        } else {
            fs::create_symlink(insideTree(tree, entry.path()), dataDir / name, ec);
        }
    }
    // Sub-folders merged above already exist and are passed over; what else the system has is
    // linked whole.
    linkEntries(dataDir, {system});
    ::chmod(dataDir.c_str(), 0755);
    // When the tree has no data folder of its own, the loop does not run and the iterator's error
    // is still in ec, so the result is false.
    return !ec;
}

std::string filesConf(const fs::path& dir, const std::string& extra)
{
    std::string conf;
    conf += "ServerRoot " + (dir / "conf").string() + "\n";
    conf += "RequestRoot " + (dir / "spool").string() + "\n";
    conf += "CacheDir " + (dir / "cache").string() + "\n";
    conf += "StateDir " + (dir / "state").string() + "\n";
    // Inside the request root, as installed: the scheduler then makes the
    // folder its filters' writable temporary folder (sticky, group lp).
    // Elsewhere it stays root's, and filters running as lp cannot write
    // their temporary files there.
    conf += "TempDir " + (dir / "spool" / "tmp").string() + "\n";
    conf += "ErrorLog " + (dir / "log" / "error_log").string() + "\n";
    conf += "AccessLog " + (dir / "log" / "access_log").string() + "\n";
    conf += "PageLog " + (dir / "log" / "page_log").string() + "\n";
    conf += "Printcap " + (dir / "printcap").string() + "\n";
    // Queues may print into files (file: device URIs).
    conf += "FileDevice Yes\n";
    // Run as root, cupsd keeps its default unprivileged User for filters and
    // backends (it refuses User root); run as another user it stays that user.
    conf += "SystemGroup root\n";
    // The programs the scheduler runs (our filters and backend, test
    // programs) take the test's wait scale: its budgets, and in test builds
    // a clock stretched by it.
    conf += "PassEnv VORNA_TEST_WAIT_SCALE\n";
    // Takes the caller's lines and the ServerBin and DataDir lines that start() adds for a
    // laid-out program or data folder.
    conf += extra;
    return conf;
}

}  // namespace

Cupsd::Cupsd(const Options& options)
{
    if (::access(kCupsd, X_OK) != 0) {
        error_ = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
        return;
    }
    dir_ = makeTempDir();
    if (dir_.empty()) {
        error_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return;
    }
    // Each attempt picks a port and writes the configuration anew. After the last failure error_
    // still holds that attempt's reason.
    for (int attempt = 0; attempt < kStartAttempts && !running(); ++attempt) {
        start(options);
    }
    // Leaves the client settings untouched, and with clientPointed_ not set here the destructor
    // will not try to restore them.
    if (!running()) {
        return;
    }
    // Saved before setenv replaces the value. If the variable was not set, savedServer_ stays
    // empty and the destructor unsets it again.
    if (const char* old = std::getenv("CUPS_SERVER")) {
        savedServer_ = old;
    }
    ::setenv("CUPS_SERVER", server().c_str(), 1);
    // The variable reaches child processes such as lp; this call covers libcups inside the test
    // process.
    cupsSetServer(server().c_str());
    clientPointed_ = true;
}

Cupsd::~Cupsd()
{
    // The scheduler has to be gone before its folder is removed, since it writes its logs and
    // spool there.
    stop();
    if (clientPointed_) {
        if (savedServer_) {
            ::setenv("CUPS_SERVER", savedServer_->c_str(), 1);
        } else {
            ::unsetenv("CUPS_SERVER");
        }
        // Null puts libcups back to its default server, which can come from CUPS_SERVER, so the
        // variable is restored first.
        cupsSetServer(nullptr);
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

std::string Cupsd::server() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

bool Cupsd::start(const Options& options)
{
    port_ = freeLoopbackPort(SOCK_STREAM);
    if (port_ == 0) {
        error_ = "no free loopback port";
        return false;
    }
    for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log"}) {
        std::error_code ec;
        fs::create_directories(dir_ / sub, ec);
    }
    const fs::path conf = dir_ / "conf" / "cupsd.conf";
    const fs::path files = dir_ / "conf" / "cups-files.conf";
    std::string filesExtra = options.extraFilesConf;
    // Without stubs, backends or a tree no ServerBin line is written, and the scheduler uses the
    // programs of its own installation.
    if (!options.stubBackends.empty() || !options.backends.empty() || !options.installedTree.empty()) {
        if (!makeServerBin(dir_ / "serverbin", options.stubBackends, options.backends, options.installedTree)) {
            error_ = "cannot lay out the scheduler's programs";
            return false;
        }
        filesExtra += "ServerBin " + (dir_ / "serverbin").string() + "\n";
    }
    if (!options.installedTree.empty()) {
        if (!makeDataDir(dir_ / "data", options.installedTree)) {
            error_ = "cannot lay out the scheduler's data folder";
            return false;
        }
        filesExtra += "DataDir " + (dir_ / "data").string() + "\n";
    }
    if (!writeTextFile(conf, cupsdConf(dir_, port_, options.extraCupsdConf)) ||
        !writeTextFile(files, filesConf(dir_, filesExtra))) {
        error_ = "cannot write the scheduler's configuration";
        return false;
    }

    const std::string output = (dir_ / "log" / "cupsd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order they were added, so standard error joins the log file only
    // because standard output was opened on it before. O_APPEND keeps the output of earlier
    // attempts.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // With -f cupsd stays in the foreground, so the spawned pid remains that of the scheduler;
    // waitpid and stop() rely on it.
    std::vector<std::string> args = {kCupsd, "-f", "-c", conf.string(), "-s", files.string()};
    // argv points into the strings of args, which must not change or move until the spawn is done.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, kCupsd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and need not set errno.
    if (spawned != 0) {
        error_ = std::string("cannot start cupsd: ") + std::strerror(spawned);
        return false;
    }
    pid_ = pid;
    return waitUntilReady();
}

// Polls until the port accepts or cupsd has exited; bounded, since a
// scheduler that never listens must fail the test rather than hang it.
bool Cupsd::waitUntilReady()
{
    const WaitBudget budget(WaitKind::ServerStart);
    while (!budget.ranOut()) {
        int status = 0;
        // waitpid has now reaped the process and its pid may be reused, so pid_ is cleared to keep
        // stop() from signalling a stranger.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "cupsd exited at start-up:\n" + readTextFile(dir_ / "log" / "cupsd.out") + errorLog();
            return false;
        }
        if (accepts(port_)) {
            // Drops the reason left by an earlier attempt that failed.
            error_.clear();
            return true;
        }
        ::poll(nullptr, 0, kPollIntervalMs);
    }
    // Ends the scheduler that never answered, so the constructor's next attempt does not leave it
    // running beside a new one.
    stop();
    error_ = budget.ranOutMessage("cupsd to accept connections on port " + std::to_string(port_)) + "\n" + errorLog();
    return false;
}

void Cupsd::stop()
{
    // Makes a second call harmless: after a stop, or an exit seen at start-up, pid_ is -1.
    if (pid_ <= 0) {
        return;
    }
    endProcess(pid_);
    pid_ = -1;
}

bool Cupsd::addQueue(const std::string& name, const std::string& deviceURI, const fs::path& ppd)
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would read it as a request for encryption.
    std::vector<std::string> argv = {"lpadmin", "-h", server(), "-p", name, "-E", "-v", deviceURI};
    if (ppd.empty()) {
        argv.insert(argv.end(), {"-m", "raw"});
    } else {
        argv.insert(argv.end(), {"-P", ppd.string()});
    }
    const CommandResult result = runCommand(argv);
    if (result.exitCode != 0) {
        error_ = "lpadmin failed for " + name + ": " + result.err;
        return false;
    }
    return true;
}

int Cupsd::submitHeld(const std::string& queue, const std::string& title, const std::vector<std::string>& options,
                      const fs::path& file)
{
    std::vector<std::string> argv{"lp", "-h", server(), "-d", queue, "-H", "hold", "-t", title};
    for (const std::string& option : options) {
        argv.push_back("-o");
        argv.push_back(option);
    }
    argv.push_back(file.string());
    const CommandResult result = runCommand(argv);
    // lp answers with a request id such as office-12. A queue name may hold dashes too, so the
    // number is taken after the last one, and atoi stops at the text behind it. The result 0 means
    // failure.
    const size_t dash = result.out.rfind('-');
    if (result.exitCode != 0 || dash == std::string::npos) {
        error_ = "lp failed for " + queue + ": " + result.err;
        return 0;
    }
    return std::atoi(result.out.c_str() + dash + 1);
}

// Opens the way to the programs, then describes a scheduler that uses them. The backend is copied
// into the private program folder when the scheduler starts, under the scheme tcpipvorna; filters
// stay where they were built, so their parent folders must let the scheduler's user through.
Cupsd::Options Cupsd::forOurPrograms(const TempRoot& root, const fs::path& backend,
                                     const std::vector<fs::path>& filters)
{
    root.openToScheduler();
    letFiltersReach(backend);
    for (const fs::path& filter : filters) {
        letFiltersReach(filter);
    }
    Options options;
    options.backends = {{"tcpipvorna", backend}};
    options.stubBackends = {"nowhere"};
    options.extraFilesConf =
        "SetEnv VORNA_ROOT " + root.dir().string() + "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
    return options;
}

void Cupsd::letFiltersReach(const fs::path& program)
{
    // Only a scheduler started by root runs its filters as another user; otherwise they have the
    // test's own rights.
    if (::geteuid() != 0) {
        return;
    }
    std::error_code ec;
    for (fs::path dir = fs::absolute(program, ec).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        struct stat info {};
        // Adds passage for others without the right to list the folder, and keeps the remaining
        // mode bits, sticky and set-group included.
        if (::stat(dir.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0) {
            ::chmod(dir.c_str(), (info.st_mode & 07777) | S_IXOTH);
        }
        // The parent of the root folder is the root folder itself, so without this the loop would
        // never end.
        if (dir == dir.root_path()) {
            break;
        }
    }
}

// Looks in the system's place first and then in the helper folder. cupsfilter belongs to
// /usr/sbin, other names to the daemon folder. An empty path means neither place has an
// executable.
fs::path Cupsd::cupsHelper(const std::string& name)
{
    const bool daemon = name != "cupsfilter";
    for (const fs::path& folder : {daemon ? fs::path(kServerBin) / "daemon" : fs::path("/usr/sbin"),
                                   daemon ? fs::path(kHelperFolder) / "daemon" : fs::path(kHelperFolder)}) {
        if (::access((folder / name).c_str(), X_OK) == 0) {
            return folder / name;
        }
    }
    return {};
}

std::string Cupsd::errorLog() const
{
    return readTextFile(dir_ / "log" / "error_log");
}

int Cupsd::jobCount(const std::string& queue) const
{
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, and ended jobs are included. A failed request gives
    // -1, which is passed on.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

std::optional<Cupsd::JobStatus> Cupsd::jobStatus(int job) const
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://" + server() + "/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kWanted[] = {"job-state", "job-impressions-completed", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    // cupsDoRequest frees the request whether or not it succeeds, so only the response needs an
    // owner.
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"),
                                                                &ippDelete);
    // Status codes up to this one are the successful ones; anything above is an IPP error, for
    // instance an unknown job.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return std::nullopt;
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    // A status without a state is useless to the waiting calls, so it counts as no answer; the
    // other two attributes may be absent.
    if (state == nullptr) {
        return std::nullopt;
    }
    JobStatus status;
    status.state = ippGetInteger(state, 0);
    if (ipp_attribute_t* pages = ippFindAttribute(response.get(), "job-impressions-completed", IPP_TAG_INTEGER)) {
        status.impressions = ippGetInteger(pages, 0);
    }
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            status.reasons += (i == 0 ? "" : ",") + std::string(ippGetString(reasons, i, nullptr));
        }
    }
    return status;
}

std::map<std::string, std::string> Cupsd::jobAttributes(int job) const
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://" + server() + "/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"),
                                                                &ippDelete);
    std::map<std::string, std::string> attributes;
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return attributes;
    }
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr != nullptr;
         attr = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attr);
        // Unnamed entries separate the attribute groups, and the operation group holds the reply's
        // own attributes, such as its charset. Neither belongs to the job.
        if (name == nullptr || ippGetGroupTag(attr) != IPP_TAG_JOB) {
            continue;
        }
        // The first call only measures. The second needs one more byte for the closing null, which
        // resize then cuts off.
        const size_t length = ippAttributeString(attr, nullptr, 0);
        std::string text(length + 1, '\0');
        ippAttributeString(attr, text.data(), text.size());
        text.resize(length);
        attributes[name] = text;
    }
    return attributes;
}

::testing::AssertionResult Cupsd::waitForJob(int job, const std::function<bool(const JobStatus&)>& condition,
                                             std::string_view what, std::vector<int>* seen,
                                             const WaitBudget& budget) const
{
    std::optional<JobStatus> status;
    // Runs once for each poll. Repeats are not recorded, so 3, 3, 5, 5, 9 leaves 3, 5, 9 in seen;
    // a state shorter than the poll interval can be missed. No answer means not reached yet, and
    // polling goes on.
    const auto reached = [&] {
        status = jobStatus(job);
        if (status && seen != nullptr && (seen->empty() || seen->back() != status->state)) {
            seen->push_back(status->state);
        }
        return status && condition(*status);
    };
    return waitUntil(
        budget, "job " + std::to_string(job) + " " + std::string(what), reached,
        [&] { return describeJob(job) + "; its log ends:\n" + jobLogTail(job); }, kJobPollInterval);
}

::testing::AssertionResult Cupsd::waitForCompletion(int job) const
{
    constexpr int kFirstEnded = 7;  // canceled, aborted and completed follow
    constexpr int kCompleted = 9;
    // Waits for any end rather than for completion, so a canceled or aborted job fails the test at
    // once and does not use up the whole budget.
    if (::testing::AssertionResult ended = waitForJob(
            job, [](const JobStatus& s) { return s.state >= kFirstEnded; }, "to end");
        !ended) {
        return ended;
    }
    if (const std::optional<JobStatus> status = jobStatus(job); !status || status->state != kCompleted) {
        return ::testing::AssertionFailure() << "job " << job << " ended " << describeJob(job) << "; its log ends:\n"
                                             << jobLogTail(job);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Cupsd::waitForIdleQueue(const std::string& queue, const WaitBudget& budget) const
{
    std::vector<int> active;
    const auto idle = [&] {
        cups_job_t* jobs = nullptr;
        // A failed request returns -1, which is not taken for an idle queue.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        active.clear();
        for (int i = 0; i < count; ++i) {
            active.push_back(jobs[i].id);
        }
        cupsFreeJobs(count, jobs);
        return count == 0;
    };
    return waitUntil(
        budget, "every job of queue " + queue + " to end", idle,
        [&] {
            // A count of 0 would have ended the wait, so an empty list at this point means that
            // the last request failed.
            std::string jobs = active.empty() ? "the scheduler does not answer" : "";
            for (const int job : active) {
                jobs += "job " + std::to_string(job) + ": " + describeJob(job) + "\n" + jobLogTail(job, 5);
            }
            return jobs;
        },
        kJobPollInterval);
}

std::string Cupsd::describeJob(int job) const
{
    // Looked at without reaping it: stop() still waits for it.
    siginfo_t ended{};
    // WNOWAIT leaves an ended process waitable. While it still runs waitid also returns 0, but
    // si_pid stays 0, hence the comparison.
    if (pid_ <= 0 ||
        (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_)) {
        return "the scheduler is not running";
    }
    const std::optional<JobStatus> status = jobStatus(job);
    if (!status) {
        return "the scheduler does not answer for the job";
    }
    return std::string(jobStateName(status->state)) + " (" + std::to_string(status->state) + "), reasons " +
           (status->reasons.empty() ? "none" : status->reasons) + ", " + std::to_string(status->impressions) + " pages";
}

std::string Cupsd::jobLog(int job) const
{
    // The closing bracket keeps job 1 from matching the lines of job 12.
    const std::string tag = "[Job " + std::to_string(job) + "]";
    std::string lines;
    std::istringstream in(errorLog());
    for (std::string line; std::getline(in, line);) {
        if (line.find(tag) != std::string::npos) {
            lines += line + "\n";
        }
    }
    return lines;
}

std::string Cupsd::jobLogTail(int job, size_t lines) const
{
    const std::string log = jobLog(job);
    size_t at = log.size();
    // The log ends with a line feed; count back lines + 1 of them.
    for (size_t found = 0; at > 0 && found <= lines;) {
        --at;
        if (log[at] == '\n') {
            ++found;
        }
    }
    // For a log of a, b and c on a line each and lines = 2, the loop stops at the line feed after
    // a, and b and c are returned. A shorter log is returned whole.
    return at == 0 ? log : log.substr(at + 1);
}

// Gives the pid of the first start logged for the job under that file name, whatever its folder,
// or -1 if there is none. It depends on the debug log level set in cupsdConf.
pid_t Cupsd::jobProcess(int job, const std::string& program) const
{
    // "Started filter /path/program (PID n)", "Started backend ...".
    const std::regex started("Started (?:filter|backend) (\\S+) \\(PID ([0-9]+)\\)");
    const std::string log = jobLog(job);
    for (std::sregex_iterator it(log.begin(), log.end(), started), end; it != end; ++it) {
        if (fs::path((*it)[1].str()).filename() == program) {
            return static_cast<pid_t>(std::stol((*it)[2].str()));
        }
    }
    return -1;
}

std::string Cupsd::processEnd(int job, const std::string& program) const
{
    const pid_t pid = jobProcess(job, program);
    std::smatch m;
    const std::string log = jobLog(job);
    // Matches a line like "PID 123 (/path/program) exited with no errors." and captures what
    // follows the bracket. The start line has "(PID 123)" and does not fit the pattern.
    const std::regex end("PID " + std::to_string(pid) + " \\([^)]*\\) ([^\n]*)");
    // Testing pid first keeps the -1 of jobProcess from being searched for. An empty result means
    // no start or no end was logged.
    return pid > 0 && std::regex_search(log, m, end) ? m[1].str() : std::string();
}

fs::path Cupsd::printFolder() const
{
    const fs::path folder = dir_ / "print";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Lets filters running as an unprivileged user enter the folder and read what tests put there,
    // whatever the test's umask removed.
    fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    return folder;
}

int Cupsd::print(const std::string& queue, const fs::path& file, const std::vector<std::string>& options)
{
    std::vector<std::string> argv{"lp", "-h", server(), "-d", queue};
    for (const std::string& option : options) {
        argv.insert(argv.end(), {"-o", option});
    }
    argv.push_back(file.string());
    const CommandResult lp = runCommand(argv);
    std::smatch m;
    const std::regex id(queue + "-([0-9]+)");
    // The id is the number behind the queue's name in lp's answer. Failure gives 0, with lp's own
    // message kept in error_.
    if (lp.exitCode != 0 || !std::regex_search(lp.out, m, id)) {
        error_ = "lp: " + lp.err;
        return 0;
    }
    return std::stoi(m[1]);
}

}  // namespace test_support
