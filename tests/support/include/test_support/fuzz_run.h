#pragma once
// Fuzz rounds over one parser: the kept inputs of tests/corpus/<parser>/
// first, then fixed-seed random rounds. A random round that fails or
// crashes leaves its input in the build tree, to be copied into the corpus
// so that it is replayed from then on.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/mutator.h"
#include "test_support/test_rounds.h"

namespace test_support {

// tests/corpus/<parser>/ of the source tree ($VORNA_CORPUS_DIR overrides
// the tests/corpus part).
std::filesystem::path corpusFolder(std::string_view parser);

// Where failing inputs of the parser are written: <build>/fuzz-failures/<parser>/
// ($VORNA_FUZZ_FAILURES_DIR overrides the fuzz-failures folder).
std::filesystem::path failureFolder(std::string_view parser);

struct CorpusInput {
    std::string name;  // file name inside the corpus folder
    std::string bytes;
};

// The files of the parser's corpus folder in name order, with their bytes.
// Empty when the folder is missing or holds no file.
std::vector<CorpusInput> corpusInputs(std::string_view parser);

class FuzzRun {
public:
    using Check = std::function<void(const std::string& input)>;
    using Make = std::function<std::string(int round)>;

    // Installs the crash hook for the run's lifetime; one run at a time.
    FuzzRun(std::string parser, uint32_t seed, MutatorOptions options = {});
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    // The run's mutator; checks may draw their own choices from it.
    Mutator& mutator() { return mutator_; }

    // Every kept input through check, in name order, traced with its file
    // name. A missing or empty corpus folder fails the test. Returns the
    // number of inputs replayed.
    size_t replayCorpus(const Check& check);

    // scaledRounds(count) rounds of check(make(round)): the count is a
    // base that $VORNA_TEST_ROUNDS scales. The first round that fails or
    // crashes writes its input to failureFolder(), says where, and ends the
    // rounds. Returns the number of rounds that ran without a failure.
    int rounds(int count, const Make& make, const Check& check);

    // replayCorpus, then scaledRounds(count) rounds over mutations of the
    // seeds, taken in turn.
    int run(int count, const std::vector<std::string>& seeds, const Check& check);

    // The file the failing round's input went to; empty while none failed.
    const std::filesystem::path& keptInput() const { return keptInput_; }

private:
    std::string parser_;
    Mutator mutator_;
    std::filesystem::path keptInput_;
};

}  // namespace test_support
