// Prints a PDF through a private scheduler to the printer simulator, as a
// user's job would go: a tcpipvorna:// queue of a page-language sample
// model, our filter and our backend; then shows what the printer got.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/root.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "demoq";
constexpr const char* kFilter = "/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage";
// Longest wait for the job, in milliseconds; the timeout message divides it by 1000 and so reports
// 120 s.
constexpr uint64_t kJobMillis = 120 * 1000;

// The scheduler runs filters and backends as another user: let it read the
// root.
void openToScheduler(const fs::path& root)
{
    // Errors of the permission changes land in ec and are passed over, so an entry that cannot be
    // changed does not stop the walk. The add option leaves the existing permission bits alone.
    std::error_code ec;
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        // Only directories are opened up; files keep their mode. Links are left out because a
        // permission change follows them and could alter a folder outside the root.
        if (entry.is_directory() && !entry.is_symlink()) {
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ec);
        }
    }
}

// Decoding and counting are separate passes over the same bytes. The result of the decoding is
// only printed and does not reach the exit status.
void summarise(const std::string& stream)
{
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(stream);
    const test_support::PrintedCounts printed = test_support::countPrinted(stream);
    std::map<std::string, int> commands;
    for (const std::string& line : decoded.lines) {
        // Lines that start with @ZRK share one entry. Another line is counted under its text
        // before the first space, or under the whole line when it has none.
        if (line.rfind("@ZRK", 0) == 0) {
            ++commands["(job-language lines)"];
        } else {
            ++commands[line.substr(0, line.find(' '))];
        }
    }
    std::printf("printer received %zu bytes: %zu job(s) started, %zu ended, %zu page(s)\n", stream.size(),
                printed.jobsStarted, printed.jobsEnded, printed.pages);
    // The joined error text is a temporary that lives until the printf call ends, so its pointer
    // stays valid for the call.
    std::printf("every command decodes: %s\n", decoded.ok ? "yes" : ("no: " + decoded.error).c_str());
    std::printf("\n%-24s %s\n", "command", "count");
    for (const auto& [name, count] : commands) {
        std::printf("%-24s %d\n", name.c_str(), count);
    }
}

}  // namespace

// Returns 2 for wrong usage, 1 when a step of the setup fails or the job does not end in time, and
// 0 once the simulator has seen a job end.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s file.pdf\n", argv[0]);
        return 2;
    }
    const fs::path pdf = fs::absolute(argv[1]);
    const fs::path root = platform::core::root();
    openToScheduler(root);

    // The simulator starts first because its port goes into the queue's address. Being declared
    // before the scheduler, it is also destroyed after it.
    test_support::PrinterSim sim;
    if (!sim.running()) {
        std::fprintf(stderr, "the printer simulator did not start: %s\n", sim.error().c_str());
        return 1;
    }
    test_support::PrinterState printer;
    printer.status.statusCode = 10001;
    // The status reply is set before a queue exists, so it is in place when the first job
    // connects.
    sim.setStatusReplies({test_support::jobLanguageStatusLine(printer)});

    test_support::Cupsd::Options options;
    options.backends = {{"tcpipvorna", VORNA_DEMO_BACKEND}};
    // Filters and backends are started by the scheduler, not by this program, so the root has to
    // reach them through the scheduler's configuration. The options must be complete before the
    // scheduler is constructed from them.
    options.extraFilesConf = "SetEnv VORNA_ROOT " + root.string() + "\n";
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        // Sanitizer builds: the filter and backend run with ours.
        options.extraFilesConf += std::string("SetEnv ASAN_OPTIONS ") + asan + "\n";
    }
    test_support::Cupsd cupsd(options);
    if (!cupsd.running()) {
        std::fprintf(stderr, "the private scheduler did not start: %s\n", cupsd.error().c_str());
        return 1;
    }
    test_support::Cupsd::letFiltersReach(cupsd.dir() / "cups.sock");
    // The PPD and the PDF are copied here and given open read modes, so the modes of the user's
    // own file do not matter and stay unchanged.
    const fs::path work = cupsd.dir() / "demo";
    fs::create_directories(work);
    ::chmod(work.c_str(), 0755);
    std::string ppd = test_support::readTextFile(VORNA_DEMO_PPD);
    // The line is searched for character by character, so a sample PPD that spaces it differently
    // ends the run with the message below.
    const std::string line = "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage\"";
    const size_t at = ppd.find(line);
    if (at == std::string::npos) {
        std::fprintf(stderr, "the sample PPD names no filter\n");
        return 1;
    }
    // The leading slash is taken off first, since joining an absolute path to the root would
    // replace the root.
    const std::string filter = (root / fs::path(kFilter).relative_path()).string();
    // CUPS looks for a bare filter name in its own filter folder; the full path makes it run the
    // filter under the root.
    ppd.replace(at, line.size(), "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 " + filter + "\"");
    test_support::writeTextFile(work / "queue.ppd", ppd);
    const fs::path job = work / pdf.filename();
    fs::copy_file(pdf, job, fs::copy_options::overwrite_existing);
    ::chmod(job.c_str(), 0644);
    if (!cupsd.addQueue(kQueue, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()), work / "queue.ppd")) {
        std::fprintf(stderr, "the queue could not be added: %s\n", cupsd.error().c_str());
        return 1;
    }

    // A zero exit code from lp means only that the job was accepted. Printing goes on afterwards,
    // which is why the loop below waits.
    const auto lp = test_support::runCommand({"lp", "-h", cupsd.server(), "-d", kQueue, job.string()});
    std::printf("lp: %s", lp.out.c_str());
    if (lp.exitCode != 0) {
        std::fprintf(stderr, "%s", lp.err.c_str());
        return 1;
    }
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t start = clock.nowMillis();
    // The simulator is asked every 200 ms, so the 120 s limit allows about 600 rounds.
    while (sim.printed().jobsEnded < 1 && clock.nowMillis() - start < kJobMillis) {
        clock.sleepMillis(200);
    }
    // The loop ends for either of two reasons, so the count is read again to tell a finished job
    // from a timeout.
    if (sim.printed().jobsEnded < 1) {
        std::fprintf(stderr, "the job did not end within %llu s; scheduler log:\n%s\n",
                     static_cast<unsigned long long>(kJobMillis / 1000), cupsd.errorLog().c_str());
        // What arrived before the timeout is still summarised, to show how far the job got.
        summarise(test_support::withoutStatusRequests(sim.received()));
        return 1;
    }
    summarise(test_support::withoutStatusRequests(sim.received()));
    return 0;
}
