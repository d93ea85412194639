// Seeded mutation runs over a guide's "PSOLVER.XML": whatever the index
// holds, loading and every lookup stay inside the fixed table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/app/stm_quick_guide.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace {

// Writes each mutated index to one fixed path, loads it in both forms, and asks for status codes
// and bit values inside and outside the expected ranges. The inputs come from the corpus kept
// under this name, changed by FuzzRun with a fixed seed. A single guide object takes all loads, so
// what one input leaves behind is there when the next is loaded.
constexpr const char* kParser = "quick_guide";

TEST(QuickGuideFuzz, LookupsStayInsideTheTable)
{
    test_support::TempRoot root;
    test_support::FuzzRun run(kParser, 0x7112);
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs(kParser)) {
        seeds.push_back(input.bytes);
    }
    const std::string folder = root.path("/Library/Guide").string();
    statora::STM_QuickGuide guide;
    const auto check = [&](const std::string& input) {
        root.writeFile("/Library/Guide/PSOLVER.XML", input);
        // 0 loads the index as an HTML guide and 1 as a PDF guide.
        for (const char pdf : {char{0}, char{1}}) {
            // The zeroed buffer supplies the terminator that memcpy doesn't copy, so the folder's
            // path must be shorter than 256 bytes.
            char path[256] = {};
            std::memcpy(path, folder.c_str(), folder.size());
            guide.stm_loadQuickGuide("LP 100", path, pdf, nullptr);
            EXPECT_TRUE(guide.stm_QuickGuideisOK() == 0 || guide.stm_QuickGuideisOK() == 1);
            EXPECT_LT(std::strlen(guide.stm_PDFUGFileName()), 64U);
            for (const uint16_t status : {0, 1, 40001, 20001, 41000, 42001, 65535}) {
                char found = 0;
                int16_t kind = 0;
                int16_t entry = 0;
                guide.stm_isQuickGuideDisplay(status, &found, &kind, &entry);
                // A status that isn't found is looked up as entry -1, so the lookups also run
                // without a table entry.
                const int16_t at = found != 0 ? entry : int16_t{-1};
                for (const int16_t bit : {-1, 0, 1, 3, 7, 63, 99}) {
                    int16_t bits[64];
                    std::fill(std::begin(bits), std::end(bits), bit);
                    char file[64] = {};
                    char title[256] = {};
                    int32_t page = 0;
                    if (guide.stm_GetHTMFileName(status, file, bits, at) == 0) {
                        // The length is checked after a successful lookup, when the name must end
                        // inside its 64 bytes.
                        EXPECT_LT(std::strlen(file), sizeof(file));
                    }
                    if (guide.stm_GetPDFFileName(status, file, title, &page, bits, at) == 0) {
                        EXPECT_LT(std::strlen(title), sizeof(title));
                    }
                }
            }
        }
    };
    EXPECT_EQ(run.run(300, seeds, check), test_support::scaledRounds(300));
}

}  // namespace
