// Optsetter's cost. The rewrite of a 200 KB PPD (read, defaults set,
// written to /dev/null) beside a plain line-by-line copy of the same file
// (fgets and fputs); then Backshim's start: the shim loading a backend
// library whose entry returns at once, beside /bin/true and beside a C++
// program that does nothing (what a backend program pays to start).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "optsetter.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/harness_files.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Times each piece of work over kRounds runs and prints the medians with their ratio or
// differences. main writes one grown PPD into a temporary root, and both the rewrite and the copy
// read that same file, so their times compare. For the start costs it puts the stub library in
// place first, then runs each program as a child.
constexpr int kRounds = 60;
constexpr size_t kPpdBytes = 200 * 1024;

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty. With 60
// values index 30 is read, the upper of the two middle ones, with no averaging.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianMillis(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // measured time.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(times);
}

// A sample model's PPD grown to 200 KB by repeating its lines.
std::string bigPpd()
{
    const std::string sample = test_support::readTextFile(fs::path(VORNA_PPD_BUILD_DIR) / "Printer179.ppd");
    std::string text = sample;
    // The body starts after the first line, so that line stands once at the top however often the
    // rest is repeated.
    const std::string body = sample.substr(sample.find('\n') + 1);
    while (text.size() < kPpdBytes) {
        text += body;
    }
    // Cuts after the last newline at or before index 204800, so the text ends in a whole line and
    // is at most 204801 bytes long.
    text.resize(text.rfind('\n', kPpdBytes) + 1);
    return text;
}

void plainCopy(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "r");
    FILE* out = std::fopen("/dev/null", "w");
    char line[1024];
    // A line over 1023 characters arrives in several pieces, which come out joined again because
    // fputs adds no newline.
    while (std::fgets(line, sizeof line, in) != nullptr) {
        std::fputs(line, out);
    }
    std::fclose(out);
    std::fclose(in);
}

void rewrite(const std::string& path, const _ZRKStatus& options)
{
    std::string problem;
    const std::optional<std::string> text = platform::printcore::readPlainOrGzipPpdFile(path.c_str(), &problem);
    const std::string out = optsetter::rewritePpd(*text, options, false, true);
    FILE* null = std::fopen("/dev/null", "w");
    std::fwrite(out.data(), 1, out.size(), null);
    std::fclose(null);
}

// execv searches no PATH, so argv[0] must be a path. The parent waits for the child, so a timed
// call covers fork, exec, the run and the exit.
void runProgram(const std::vector<std::string>& argv)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

int main()
{
    ::setenv("VORNA_STAGE_DIR", VORNA_STAGE, 0);
    const test_support::TempRoot root;
    const std::string ppd = (root.dir() / "big.ppd").string();
    test_support::writeTextFile(ppd, bigPpd());
    _ZRKStatus options{};
    options.sizeCodeOfTray = 14;
    options.sizeCodeOfCassette1 = 14;
    options.memorySize = 512;
    options.hasBothSide = 1;
    const double rewriteMs = medianMillis([&] { rewrite(ppd, options); });
    const double copyMs = medianMillis([&] { plainCopy(ppd); });
    std::printf("PPD of %zu bytes: rewrite %.3f ms, plain copy %.3f ms, ratio %.2f\n", fs::file_size(ppd), rewriteMs,
                copyMs, rewriteMs / copyMs);

    // copy_file creates no folders, so this empty file is written first to bring the library's
    // folder into being.
    root.writeFile("/Library/Printers/VORNA/Iolink/IolinkHelper.plugin/Contents/Libraries/.keep", "");
    fs::copy_file(VORNA_STUB_BACKEND,
                  root.path("/Library/Printers/VORNA/Iolink/IolinkHelper.plugin/Contents/Libraries/vornabackend.dylib"),
                  fs::copy_options::overwrite_existing);
    const double shimMs = medianMillis([&] { runProgram({VORNA_BACKSHIM}); });
    const double trueMs = medianMillis([&] { runProgram({"/bin/true"}); });
    const double emptyMs = medianMillis([&] { runProgram({VORNA_EMPTY_PROGRAM}); });
    std::printf(
        "Backshim start %.3f ms; /bin/true %.3f ms (added %.3f ms); empty C++ program %.3f ms (added %.3f ms)\n",
        shimMs, trueMs, shimMs - trueMs, emptyMs, shimMs - emptyMs);
    return 0;
}
