// Cmdfilt's cost. First the CPU time of one command job, the filter run
// directly on a command file against the printer simulator (its waits on
// the printer take no CPU), beside a one-line shell filter. Then the round
// trip from submitting a status job to its reply in the queue's state,
// through a private scheduler and our backend, beside the same round trip
// through a queue whose command filter is the one-line shell filter.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/printcore/scheduler.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 30;
constexpr int kModel = 197;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the program with the arguments (argv[0] the queue, as the scheduler
// starts filters) and the environment, and returns its CPU time (user and
// system) in milliseconds; negative when it failed.
double childCpuMillis(const std::string& program, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, double* wallMillis = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& entry : environment) {
            ::putenv(const_cast<char*>(entry.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execv(program.c_str(), args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    if (wallMillis != nullptr) {
        *wallMillis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct RoundTrip {
    double reply = -1;  // until this job's reply is in the queue's state
    double ended = -1;  // until the job has ended
};

// Submits a status job and polls the queue's state until the reply that
// isReply takes shows and the job has ended; milliseconds, negative when
// either did not come.
RoundTrip roundTrip(const std::string& queue, const std::function<bool(const std::string&, int)>& isReply)
{
    platform::printcore::Scheduler scheduler;
    RoundTrip trip;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const std::optional<int> job = scheduler.submitCommandFile(queue, {"com.vorna.page.status", "RCP"}, "");
    if (!job) {
        return trip;
    }
    for (int poll = 0; poll < 20000 && (trip.reply < 0 || trip.ended < 0); ++poll) {
        if (trip.reply < 0) {
            const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
            if (state && state->markerMessage && isReply(*state->markerMessage, *job)) {
                trip.reply = since();
            }
        }
        if (trip.ended < 0 && scheduler.jobEnded(*job)) {
            trip.ended = since();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return trip;
}

}  // namespace

int main()
{
    ::setenv("VORNA_STAGE_DIR", VORNA_STAGE, 0);
    test_support::TempRoot root;
    test_support::PrinterSim sim;
    test_support::PrinterState state;
    state.status.statusCode = 1000;
    sim.reportStatus(state);

    const fs::path ppd = root.dir() / "bench.ppd";
    std::ofstream(ppd) << test_support::commandFilterPpd(kModel, VORNA_CMDFILT);
    const fs::path shell = root.dir() / "shellfilter";
    std::ofstream(shell) << "#!/bin/sh\necho \"ATTR: marker-message='RCP$1'\" >&2\n";
    ::chmod(shell.c_str(), 0755);

    // CPU per command job, the filter run directly.
    std::printf("CPU per command job (median of %d runs, ms):\n", kRounds);
    const std::vector<std::string> environment = {"PPD=" + ppd.string(), "PRINTER=office",
                                                  "DEVICE_URI=" + sim.deviceUri(), "APPLE_LANGUAGE=en",
                                                  "VORNA_ROOT=" + root.dir().string()};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"status", {"com.vorna.page.status", "RCP"}},
        {"ReportLevels", {"ReportLevels"}},
        {"userDefault", {"com.vorna.page.userDefault", "TicketInfo1 abc", "TicketInfoDevision 1"}},
        {"empty", {}},
    };
    const fs::path commands = root.dir() / "commands";
    std::vector<double> shellCpu;
    for (int i = 0; i < kRounds; ++i) {
        shellCpu.push_back(childCpuMillis("/bin/sh", {"sh", shell.string()}, {}));
    }
    for (const Case& c : cases) {
        std::ofstream out(commands);
        out << "#CUPS-COMMAND\n";
        for (const std::string& line : c.lines) {
            out << line << "\n";
        }
        out.close();
        std::vector<double> cpu;
        std::vector<double> wall;
        for (int i = 0; i < kRounds; ++i) {
            double took = 0;
            cpu.push_back(childCpuMillis(VORNA_CMDFILT, {"office", "1", "user", "job", "1", "", commands.string()},
                                         environment, &took));
            wall.push_back(took);
        }
        std::printf("  %-13s %6.2f ms (max %6.2f), wall %6.2f ms\n", c.name, median(cpu),
                    *std::max_element(cpu.begin(), cpu.end()), median(wall));
    }
    std::printf("  %-13s %6.2f ms\n", "shell filter", median(shellCpu));

    // Submit to visible reply under a private scheduler.
    test_support::Cupsd cupsd(test_support::Cupsd::forOurPrograms(root, VORNA_BACKEND, {VORNA_CMDFILT}));
    const fs::path shellPpd = root.dir() / "shell.ppd";
    std::ofstream(shellPpd) << test_support::commandFilterPpd(kModel, shell.string());
    const std::string device = "tcpipvorna://127.0.0.1:" + std::to_string(sim.port());
    if (!cupsd.running() || !cupsd.addQueue("cmdfilt", device, ppd) || !cupsd.addQueue("shell", device, shellPpd)) {
        std::fprintf(stderr, "no private scheduler: %s\n", cupsd.error().c_str());
        return 1;
    }
    // Each round's printer has a status code of its own, each shell reply
    // names its job: a reply is known as this round's.
    std::vector<double> filterReply, filterEnded, shellReply, shellEnded;
    for (int i = 0; i < kRounds; ++i) {
        state.status.statusCode = static_cast<int16_t>(2000 + i);
        sim.setPrinter(state);
        std::string expected = "RCP" + test_support::jobLanguageStatusLine(state);
        expected.erase(expected.find_last_not_of("\r\n") + 1);
        std::replace(expected.begin(), expected.end(), ' ', '_');
        const RoundTrip filter =
            roundTrip("cmdfilt", [&](const std::string& reply, int) { return reply.size() > 30 && reply == expected; });
        const RoundTrip plain =
            roundTrip("shell", [](const std::string& reply, int job) { return reply == "RCP" + std::to_string(job); });
        if (filter.reply < 0 || filter.ended < 0 || plain.reply < 0 || plain.ended < 0) {
            std::fprintf(stderr, "a reply or a job's end did not come\n");
            return 1;
        }
        filterReply.push_back(filter.reply);
        filterEnded.push_back(filter.ended);
        shellReply.push_back(plain.reply);
        shellEnded.push_back(plain.ended);
    }
    std::printf("Submit to visible reply (median of %d, ms): Cmdfilt %.1f, shell filter %.1f, ratio %.2f\n", kRounds,
                median(filterReply), median(shellReply), median(filterReply) / median(shellReply));
    std::printf("Submit to the job's end (median of %d, ms): Cmdfilt %.1f, shell filter %.1f, ratio %.2f\n", kRounds,
                median(filterEnded), median(shellEnded), median(filterEnded) / median(shellEnded));
    return 0;
}
