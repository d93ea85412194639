// Fixed-seed mutations of content streams through the lexer, the parser
// and the interpreter, over the golden cases' resources: nothing crashes,
// nothing leaks, and the device's saves and restores stay paired.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "filter/interp/lexer.h"
#include "filter/interp/parser.h"
#include "interp_harness.h"
#include "pdf_text.h"
#include "test_support/fuzz_run.h"
#include "test_support/recording_output_dev.h"

namespace {

test_support::MutatorOptions contentOptions()
{
    test_support::MutatorOptions o;
    o.maxEdits = 6;
    // Operators carry their own spaces, so they stay separate tokens wherever they are inserted.
    // Brackets and delimiters are bare and can split a token or open nesting that is never closed.
    // The long digit string exceeds 64 bits, and "-." and ".5." are malformed numbers.
    o.tokens = {" q ",       " Q ",
                " cm ",      " re f ",
                " m ",       " l ",
                " c ",       " W n ",
                " BI ",      " ID ",
                " EI ",      "[",
                "]",         "<<",
                ">>",        "(",
                ")",         "<",
                ">",         "/",
                "#",         " BX ",
                " EX ",      " Do ",
                "/F1",       "/FmSelf",
                "/CSIdx",    " cs ",
                " scn ",     " sc ",
                " gs ",      "/G1",
                " d ",       " S ",
                " B* ",      "%",
                "\\",        "9999999999999999999999",
                "-.",        ".5.",
                " stream\n", " endstream "};
    return o;
}

std::vector<std::string> seeds()
{
    std::vector<std::string> out;
    for (const test_support::CorpusInput& in : test_support::corpusInputs("content")) {
        out.push_back(in.bytes);
    }
    return out;
}

TEST(ContentFuzz, MutatedContentRunsCleanlyThroughTheInterpreter)
{
    // Built once and used in each round through the lambda's reference, so it has to outlive the
    // run.
    pdf_text::Obj res(goldenResources());
    ASSERT_TRUE(res->isDict());
    test_support::FuzzRun run("content", 2511, contentOptions());
    const auto check = [&](const std::string& input) {
        // The parser alone first, then the whole interpreter.
        {
            ContentStream str(input);
            // The parser deletes the lexer. The stream is declared first and so is destroyed last,
            // after the lexer that reads from it.
            Parser parser(new Lexer(&str));
            Object o;
            // The bound ends the loop even if the parser never reports the end of input.
            for (size_t i = 0; i <= input.size() + 1; ++i) {
                // The type is read before the object is freed, as the answer is needed afterwards.
                const bool end = parser.getObj(&o)->isEOF();
                o.free();
                if (end) {
                    break;
                }
            }
        }
        test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
        // The parser has already consumed the first stream, so the interpreter gets a fresh one
        // over the same bytes.
        ContentStream str(input);
        {
            const GfxBox box{0, 0, 100, 100};
            // The inner scope destroys the interpreter before the device's counts are examined, so
            // whatever its destructor does is included.
            Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr);
            gfx.saveState();
            gfx.display(&str, 1);
            gfx.restoreState();
        }
        ASSERT_EQ(dev.count("endPage"), 1u);
    };
    // Comparing with the scaled number of rounds makes a run that stops early fail.
    EXPECT_EQ(run.run(20000, seeds(), check), test_support::scaledRounds(20000));
}

}  // namespace
