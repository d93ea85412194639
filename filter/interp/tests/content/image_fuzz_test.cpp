// Fixed-seed mutations of image dictionaries and their samples, drawn as an
// image XObject and as an inline image into the recording device, which
// reads every pixel: nothing crashes, leaks or reads outside its data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_harness.h"
#include "pdf_text.h"
#include "test_support/fuzz_run.h"

namespace {

test_support::MutatorOptions imageOptions()
{
    test_support::MutatorOptions o;
    o.maxEdits = 5;
    o.tokens = {"/Width",
                "/Height",
                "/W ",
                "/H ",
                "/BitsPerComponent",
                "/BPC ",
                " 16 ",
                " 1 ",
                " 0 ",
                " -1 ",
                " 2147483647 ",
                "/ImageMask true",
                "/Decode [1 0]",
                "/D [0 1 0 1]",
                "/Mask [",
                "/SMask ",
                "/ColorSpace",
                "/DeviceRGB",
                "/DeviceCMYK",
                "/Indexed",
                "/CSIdx",
                "/Filter /AHx",
                "/F /Fl",
                "/F /DCT",
                "[",
                "]",
                "<<",
                ">>",
                " EI ",
                " ID ",
                " stream ",
                "endstream",
                "99999999"};
    return o;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("image")) {
        out.push_back(in.bytes);
    }
    return out;
}

// The dictionary's entries and the sample bytes of an image object text,
// for the same image written inline.
std::string inlineForm(const std::string& input)
{
    const size_t open = input.find("<<");
    const size_t close = input.rfind(">> stream ");
    const size_t end = input.rfind("endstream");
    if (open == std::string::npos || close == std::string::npos || end == std::string::npos || close < open ||
        end < close + 10) {
        return "BI " + input + " EI";
    }
    return "BI " + input.substr(open + 2, close - open - 2) + " ID " + input.substr(close + 10, end - close - 10) +
           " EI";
}

TEST(ImageFuzz, MutatedImageDictionariesDrawCleanly)
{
    test_support::FuzzRun run("image", 2612, imageOptions());
    const auto check = [&](const std::string& input) {
        const std::string spaces = "/ColorSpace << /CSIdx [/Indexed /DeviceRGB 1 <FF000000FF00>] >>";
        const std::string resources = "<< " + spaces + " /XObject << /Im " + input + " >> >>";
        // Mutations that break the object text leave nothing to draw as an
        // XObject; the inline form still runs.
        if (pdf_text::Obj(resources)->isDict()) {
            ASSERT_FALSE(interpret("q /Im Do Q", resources).lines.empty());
        }
        ASSERT_FALSE(interpret(inlineForm(input) + " 0 0 1 1 re f", "<< " + spaces + " >>").lines.empty());
    };
    EXPECT_EQ(run.run(4000, seeds(), check), test_support::scaledRounds(4000));
}

}  // namespace
