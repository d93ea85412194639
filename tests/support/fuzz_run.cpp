// Corpus replay and fuzz rounds, with a hook that keeps the input of a round
// that crashes the process.

#include "test_support/fuzz_run.h"
#include "test_support/fnv1a.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define VORNA_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNA_FUZZ_SANITIZED 1
#endif
#endif
#ifdef VORNA_FUZZ_SANITIZED
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

#ifndef VORNA_CORPUS_DIR
#error "the build names the corpus folder"
#endif
#ifndef VORNA_FUZZ_FAILURES_DIR
#error "the build names the folder for failing inputs"
#endif

namespace test_support {

namespace {

namespace fs = std::filesystem;

// Runs a parser's check over its kept corpus files and then over mutated seeds, and keeps the
// bytes of an input that fails. An ordinary test failure is noticed after the check returns and
// saved through a stream; a crash is caught by signal handlers or the sanitizer's death callback,
// which read the process-wide note. The note is filled in first, armed through its active flag
// just before each check and disarmed after it. The note and the saved handlers exist once per
// process, so two runs must not overlap in time.
fs::path fromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : fs::path(fallback);
}

// Sixteen hex digits of the input's hash: the same input keeps one name.
std::array<char, 17> inputName(const char* data, size_t size)
{
    // The zero-filled 17th element ends the string. Digits go in from the right, lowest four bits
    // first, so a hash of 0x1f gives 000000000000001f.
    std::array<char, 17> name{};
    uint64_t hash = test_support::fnv1a(data, size);
    for (int i = 15; i >= 0; --i) {
        name[static_cast<size_t>(i)] = "0123456789abcdef"[hash & 0xF];
        hash >>= 4;
    }
    return name;
}

// What a crash hook needs, prepared before each round: a signal handler
// or the sanitizer's death callback can only write out what is already
// there. Process-wide because the hooks are.
struct CrashNote {
    // Set last, once the fields below are valid, and cleared by whichever hook runs first; a hook
    // that finds it false writes nothing.
    std::atomic<bool> active{false};
    // Borrowed from the loop that runs the check, so it may be read only while active is set.
    const std::string* input = nullptr;
    const char* replaying = nullptr;  // the kept input's path while replaying
    int round = 0;
    std::string root;    // the failures folder
    std::string folder;  // its subfolder for the parser
    std::string parser;
};

CrashNote note;

// A write may take only part of the text, so the loop goes on from where it stopped; an error ends
// it quietly, as a crashing process has nowhere to report it.
void writeText(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Builds the digits backwards from the end of the buffer, without printf, which a signal handler
// may not call: 407 stores 7, 0, 4 and prints from the 4. The do loop makes 0 print as one digit.
void writeNumber(int value)
{
    char digits[16];
    size_t at = sizeof digits;
    digits[--at] = '\0';
    auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && at > 1);
    if (value < 0) {
        digits[--at] = '-';
    }
    writeText(digits + at);
}

// Async-signal-safe: only open, write, mkdir and arithmetic.
void keepCrashInput()
{
    // The exchange lets the note be used once: an abort that follows the sanitizer's callback
    // comes back here and finds it already taken.
    if (!note.active.exchange(false)) {
        return;
    }
    if (note.replaying != nullptr) {
        writeText("fuzz: crashed on the kept input ");
        writeText(note.replaying);
        writeText("\n");
        return;
    }
    ::mkdir(note.root.c_str(), 0777);
    ::mkdir(note.folder.c_str(), 0777);
    char path[4096];
    const std::array<char, 17> name = inputName(note.input->data(), note.input->size());
    // The name's size counts its closing zero, so the copy below also ends the path. A folder too
    // long for the buffer gives up without a message.
    if (note.folder.size() + 1 + name.size() > sizeof path) {
        return;
    }
    std::memcpy(path, note.folder.data(), note.folder.size());
    path[note.folder.size()] = '/';
    std::memcpy(path + note.folder.size() + 1, name.data(), name.size());
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const char* data = note.input->data();
        size_t left = note.input->size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written <= 0) {
                break;
            }
            data += written;
            left -= static_cast<size_t>(written);
        }
        ::close(fd);
    }
    writeText("fuzz: round ");
    writeNumber(note.round);
    writeText(" of ");
    writeText(note.parser.c_str());
    writeText(" crashed; its input is in ");
    writeText(path);
    writeText("\nfuzz: copy it into tests/corpus/");
    writeText(note.parser.c_str());
    writeText("/ so that it is replayed from now on\n");
}

// Signals a crash ends with; under the address sanitizer it reports
// memory faults itself and calls the death callback, so only abort is ours.
#ifdef VORNA_FUZZ_SANITIZED
constexpr std::array kCrashSignals = {SIGABRT};
#else
constexpr std::array kCrashSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif
// The actions in force before the run, index for index with kCrashSignals.
std::array<struct sigaction, kCrashSignals.size()> savedActions;

// The note is written before the signal is raised again. SA_NODEFER leaves the signal unblocked,
// so the raise ends the process here, with the original signal as the cause its parent sees.
void onCrashSignal(int signal)
{
    keepCrashInput();
    // The handler was reset to the default: die of the same signal.
    ::raise(signal);
}

#ifdef VORNA_FUZZ_SANITIZED
// GCC links the undefined-behaviour runtime as a library of its own with
// its own death callback; the plain call reaches the address sanitizer's.
void setDeathCallbacks(void (*callback)())
{
    __sanitizer_set_death_callback(callback);
    // RTLD_NOLOAD finds the library only if the process already has it, so a build without that
    // runtime skips this step.
    if (void* library = ::dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using SetCallback = void (*)(void (*)());
        if (auto set = reinterpret_cast<SetCallback>(::dlsym(library, "__sanitizer_set_death_callback"))) {
            set(callback);
        }
        ::dlclose(library);
    }
}
#endif

void installCrashHooks()
{
    struct sigaction action {};
    action.sa_handler = onCrashSignal;
    // SA_RESETHAND puts the default action back on entry, so a second fault of the same kind
    // inside the handler kills the process instead of looping.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        ::sigaction(kCrashSignals[i], &action, &savedActions[i]);
    }
#ifdef VORNA_FUZZ_SANITIZED
    setDeathCallbacks(keepCrashInput);
#endif
}

void removeCrashHooks()
{
#ifdef VORNA_FUZZ_SANITIZED
    setDeathCallbacks(nullptr);
#endif
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        ::sigaction(kCrashSignals[i], &savedActions[i], nullptr);
    }
}

// Failures the current test has recorded so far.
int failureCount()
{
    // Null outside a running test; the count is then 0 and rounds sees no failures.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) {
        return 0;
    }
    const ::testing::TestResult* result = info->result();
    int count = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        count += result->GetTestPartResult(i).failed() ? 1 : 0;
    }
    return count;
}

}  // namespace

fs::path corpusFolder(std::string_view parser)
{
    return fromEnvironment("VORNA_CORPUS_DIR", VORNA_CORPUS_DIR) / parser;
}

fs::path failureFolder(std::string_view parser)
{
    return fromEnvironment("VORNA_FUZZ_FAILURES_DIR", VORNA_FUZZ_FAILURES_DIR) / parser;
}

std::vector<CorpusInput> corpusInputs(std::string_view parser)
{
    std::vector<CorpusInput> inputs;
    std::error_code error;
    // With the error code a missing folder gives an empty loop, which replayCorpus reports as a
    // failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(corpusFolder(parser), error)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        inputs.push_back({entry.path().filename().string(), bytes.str()});
    }
    // Directory order is unspecified; sorting by name makes the replay order repeatable.
    std::sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return inputs;
}

FuzzRun::FuzzRun(std::string parser, uint32_t seed, MutatorOptions options)
    : parser_(std::move(parser)), mutator_(seed, std::move(options))
{
    // The strings are built now because a hook must not allocate, and the hooks go in only after
    // the note can serve them.
    const fs::path folder = failureFolder(parser_);
    note.root = folder.parent_path().string();
    note.folder = folder.string();
    note.parser = parser_;
    installCrashHooks();
}

FuzzRun::~FuzzRun()
{
    note.active = false;
    removeCrashHooks();
}

size_t FuzzRun::replayCorpus(const Check& check)
{
    const std::vector<CorpusInput> inputs = corpusInputs(parser_);
    if (inputs.empty()) {
        ADD_FAILURE() << "no kept inputs in " << corpusFolder(parser_).string();
        return 0;
    }
    for (const CorpusInput& input : inputs) {
        // Must live until the check is over, because note.replaying points into this string.
        const std::string path = (corpusFolder(parser_) / input.name).string();
        SCOPED_TRACE("kept input " + path);
        note.replaying = path.c_str();
        note.input = &input.bytes;
        note.active = true;
        check(input.bytes);
        note.active = false;
        note.replaying = nullptr;
    }
    return inputs.size();
}

int FuzzRun::rounds(int count, const Make& make, const Check& check)
{
    count = scaledRounds(count);
    // Failures already recorded, such as those of replayCorpus, form the baseline and do not stop
    // the first round.
    const int failuresBefore = failureCount();
    for (int round = 0; round < count; ++round) {
        // Made before the note is armed, so a crash inside make keeps no input.
        const std::string input = make(round);
        note.input = &input;
        note.round = round;
        note.active = true;
        check(input);
        note.active = false;
        if (failureCount() == failuresBefore) {
            continue;
        }
        const fs::path folder = failureFolder(parser_);
        std::error_code error;
        fs::create_directories(folder, error);
        keptInput_ = folder / inputName(input.data(), input.size()).data();
        std::ofstream(keptInput_, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
        ADD_FAILURE() << "round " << round << " of " << parser_ << " failed; its input is in " << keptInput_.string()
                      << "; copy it into tests/corpus/" << parser_ << "/ so that it is replayed from now on";
        return round;
    }
    return count;
}

int FuzzRun::run(int count, const std::vector<std::string>& seeds, const Check& check)
{
    replayCorpus(check);
    if (seeds.empty()) {
        ADD_FAILURE() << "no seeds to mutate for " << parser_;
        return 0;
    }
    // Seeds take turns by round: with three seeds, round 7 mutates seed 1.
    return rounds(
        count, [&](int round) { return mutator_.mutate(seeds[static_cast<size_t>(round) % seeds.size()]); }, check);
}

}  // namespace test_support
