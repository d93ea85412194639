// Mutated total-status texts: the reply-marker check and the decoder read
// inside the text's bytes (and the 512 the launch record holds) and never
// past them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "sheet_data.h"
#include "test_support/fuzz_run.h"
#include "test_support/total_status_text.h"

namespace {

using namespace statussheets;

constexpr int kIterations = 20000;

std::vector<std::string> seeds()
{
    test_support::TotalStatusA full;
    full.supplies = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::string text = test_support::totalStatusText(full);
    return {text, "@ZRK ANSWER TOTALSTATUS=" + text, "ST:" + text.substr(0, 40), "=FF"};
}

TEST(SheetInfoFuzz, MutatedTotalStatusTextsAreReadWithinTheirBytes)
{
    test_support::FuzzRun fuzz("total_status", 20261214, {.tokens = {"ST:", "=", "FF", "\r\n", std::string(1, '\0')}});
    fuzz.run(kIterations, seeds(), [](const std::string& input) {
        // Exactly the bytes the reader is given: an overrun is caught.
        const size_t size = std::min(input.size(), kTotalStatusBytes);
        std::vector<char> marker(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(size));
        const int32_t found = commandCheck(marker.data(), static_cast<int32_t>(size));
        ASSERT_TRUE(found == 0 || found == 1);

        // The launch record's 512 bytes, no terminator beyond them.
        std::vector<char> text(kTotalStatusBytes, '\0');
        std::copy_n(input.begin(), size, text.begin());
        std::array<uint8_t, kSheetInfoSize> information{};
        parseTotalStatusFromCommon(text.data(), information.data());
    });
}

}  // namespace
