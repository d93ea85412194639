// Functions: exponential and stitching against the formulas, sampled
// functions against interpolation computed here, the calculator's
// operators and stack rules, and every input that has no defined result
// in the format given one.

#include "filter/interp/function.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "filter/interp/ps_function.h"
#include "pdf_text.h"

namespace {

// Returns null when the text is no valid function. The parsed object dies here while the function
// lives on, so a function may not refer back to the object it was read from.
std::unique_ptr<Function> parse(const std::string& text)
{
    pdf_text::Obj obj(text);
    EXPECT_TRUE(obj.ok()) << text;
    return std::unique_ptr<Function>(Function::parse(obj.get()));
}

// Evaluates f at x and returns one output; f must not be null. The arrays have 32 slots, the
// largest number of outputs the parser accepts, and unused inputs are 0.
double eval1(Function* f, double x, int output = 0)
{
    double in[32] = {x};
    double out[32] = {};
    f->transform(in, out);
    return out[output];
}

TEST(Function, ParseFailuresAndKinds)
{
    // Failure is marked -2 because -1 is already the type that the identity function reports.
    struct Case {
        std::string text;
        int type;  // -2: fails
    };
    // Many rows differ from a valid one in a single point. The type must be an integer, so 2.0
    // fails. Nine inputs are too many even with a matching Size. Sizes 65536 x 65536 multiply to 2
    // to the 32nd, which would wrap to 0 in 32 bits, and four sizes of 2147483647 overflow 64 bits
    // as well, so the sample count has to be checked before it is used.
    const Case cases[] = {
        {"/Identity", -1},
        {"/Other", -2},
        {"7", -2},
        {"<< /FunctionType 5 /Domain [0 1] >>", -2},
        {"<< /FunctionType 2.0 /Domain [0 1] /N 1 >>", -2},
        {"<< /FunctionType 2 /Domain [0 1] /N 1 >>", 2},
        {"<< /FunctionType 2 /Domain [0 1] >>", -2},
        {"<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>", -2},
        {"<< /FunctionType 2 /Domain [0 /a] /N 1 >>", -2},
        {"<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] /N 1 >>", -2},
        {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1] /N 1 >>", -2},
        {"<< /FunctionType 0 /Domain [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] /Range [0 1] /Size [2 2 2 2 2 2 2 2 2] "
         "/BitsPerSample 8 >> stream x endstream",
         -2},
        {"<< /FunctionType 0 /Domain [0 1] /Range [" +
             [] {
                 // Builds 33 output ranges, one more than the 32 slots that callers provide for
                 // outputs.
                 std::string r;
                 for (int i = 0; i < 33; ++i) {
                     r += "0 1 ";
                 }
                 return r;
             }() +
             "] /Size [2] /BitsPerSample 8 >> stream x endstream",
         -2},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>", -2},
        {"<< /FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 >> stream ab endstream", -2},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >> stream ab endstream", 0},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8 >> stream ab endstream", -2},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 3 >> stream ab endstream", -2},
        {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 64 >> stream ab endstream", -2},
        {"<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [65536 65536] /BitsPerSample 8 >> stream ab "
         "endstream",
         -2},
        {"<< /FunctionType 0 /Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] /Size [2147483647 "
         "2147483647 2147483647 2147483647] /BitsPerSample 8 >> stream ab endstream",
         -2},
        {"<< /FunctionType 3 /Domain [0 1] /Functions [/Identity] /Bounds [] /Encode [0 1] >>", 3},
        {"<< /FunctionType 3 /Domain [0 1] /Functions [] /Bounds [] /Encode [] >>", -2},
        {"<< /FunctionType 3 /Domain [0 1] /Functions [/Identity /Identity] /Bounds [] /Encode [0 1 0 1] >>", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { 1 } endstream", 4},
        {"<< /FunctionType 4 /Domain [0 1] >> stream { 1 } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream 1 } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { 1 % c\n } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { 1e5 } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { 1 frob } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { 1 endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { true { 1 } { 2 } if } endstream", -2},
        {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream { true { 1 } ifelse } endstream", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 100));
        auto f = parse(c.text);
        if (c.type == -2) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->getType(), c.type);
            // The original and the copy are both deleted at the end of the block, so they may not
            // share anything that either of them frees.
            std::unique_ptr<Function> copy(f->copy());
            EXPECT_EQ(copy->getType(), c.type);
        }
    }
}

TEST(Function, ExponentialMatchesTheFormulaAndClipsItsInput)
{
    // With N 2 the input 0.5 gives 0.25. The input 2 is clipped to 1, and NaN, which compares
    // false with both bounds, must still end up at the lower bound 0.
    auto f = parse("<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(eval1(f.get(), 0.5), 0.25);
    EXPECT_DOUBLE_EQ(eval1(f.get(), 2), 1);
    EXPECT_DOUBLE_EQ(eval1(f.get(), std::nan("")), 0);
    // An axial colour ramp against the formula at 100 points.
    auto ramp = parse("<< /FunctionType 2 /Domain [0 1] /C0 [0.2 1 0] /C1 [0.9 0 0.5] /N 1.7 /Range [0 1 0 1 0 1] >>");
    ASSERT_NE(ramp, nullptr);
    ASSERT_EQ(ramp->getOutputSize(), 3);
    const double c0[3] = {0.2, 1, 0};
    const double c1[3] = {0.9, 0, 0.5};
    // Dividing by 99 makes the first and last points exactly 0 and 1, so both end colours are
    // tested. The second component falls from 1 to 0, which covers a negative difference between
    // C1 and C0.
    for (int i = 0; i < 100; ++i) {
        const double x = i / 99.0;
        double in[32] = {x};
        double out[32] = {};
        ramp->transform(in, out);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(out[j], c0[j] + std::pow(x, 1.7) * (c1[j] - c0[j]), 1e-12) << i << " " << j;
        }
    }
}

TEST(Function, StitchingSendsABoundToTheNextPieceAndSurvivesZeroWidth)
{
    // Input 0.25 lies halfway through the first piece and gives 0.5. The second piece is encoded
    // backwards: 0.5 becomes 1 and gives 20, 0.75 becomes 0.5 and gives 15, and 5 is clipped to 1,
    // becomes 0 and gives 10.
    auto f = parse("<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions ["
                   "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
                   "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>] >>");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(eval1(f.get(), 0.25), 0.5);
    EXPECT_DOUBLE_EQ(eval1(f.get(), 0.5), 20);  // the second piece, encoded 1 .. 0
    EXPECT_DOUBLE_EQ(eval1(f.get(), 0.75), 15);
    EXPECT_DOUBLE_EQ(eval1(f.get(), 5), 10);
    // Domain and piece both run from 0.5 to 0.5, so scaling the input would divide by zero. The
    // start of Encode, 0.3, is the defined result.
    auto flat = parse("<< /FunctionType 3 /Domain [0.5 0.5] /Bounds [] /Encode [0.3 1] /Functions ["
                      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>] >>");
    ASSERT_NE(flat, nullptr);
    EXPECT_DOUBLE_EQ(eval1(flat.get(), 0.5), 0.3);
}

TEST(Function, StitchingNestedBeyondTheLimitFails)
{
    const std::string leaf = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    // Each wrapper maps 0 to 1 onto 0 to 1, so the value passes through every level unchanged and
    // 0.4 must come out as 0.4.
    const auto wrap = [](const std::string& inner) {
        return "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [" + inner + "] >>";
    };
    std::string text = leaf;
    // Exactly funcMaxDepth stitching levels around the leaf still parse; the single extra wrapper
    // below is refused.
    for (int i = 0; i < funcMaxDepth; ++i) {
        text = wrap(text);
    }
    auto ok = parse(text);
    ASSERT_NE(ok, nullptr);
    EXPECT_DOUBLE_EQ(eval1(ok.get(), 0.4), 0.4);
    EXPECT_EQ(parse(wrap(text)), nullptr);
}

TEST(Function, SampledInterpolatesLikeAHandWrittenBilinearForm)
{
    // 2 inputs (sizes 3 and 2), 2 outputs, 8-bit samples.
    const unsigned char bytes[12] = {0, 255, 51, 204, 102, 153, 153, 102, 204, 51, 255, 0};
    // The size is given because the samples contain zero bytes, the very first one included.
    std::string data(reinterpret_cast<const char*>(bytes), sizeof bytes);
    auto f = parse("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 2] /Size [3 2] /BitsPerSample 8 "
                   "/Decode [0 1 0 2] >> stream " +
                   data + " endstream");
    ASSERT_NE(f, nullptr);
    // The first input varies fastest and the two outputs of a grid point lie side by side. Output
    // 1 at point (2, 0) is byte (0 * 3 + 2) * 2 + 1 = 5, which is 153, or 0.6.
    const auto sample = [&](int out, int i0, int i1) { return bytes[(i1 * 3 + i0) * 2 + out] / 255.0; };
    // k runs over a 10 by 10 grid that includes the edges: k = 99 is the corner (1, 1).
    for (int k = 0; k < 100; ++k) {
        const double x0 = (k % 10) / 9.0;
        const double x1 = (k / 10) / 9.0;
        const double e0 = x0 * 2;  // encode (0, 2)
        const double e1 = x1 * 1;  // encode (0, 1)
        // The limits keep both neighbours inside the table. At x0 = 1 the encoded value is 2, so
        // a0 and b0 are both 2 and f0 is 0; at x0 = 4/9 it is 0.889, between samples 0 and 1.
        const int a0 = std::min(static_cast<int>(e0), 2);
        const int b0 = std::min(a0 + 1, 2);
        const double f0 = e0 - a0;
        const int a1 = std::min(static_cast<int>(e1), 1);
        const int b1 = std::min(a1 + 1, 1);
        const double f1 = e1 - a1;
        double in[32] = {x0, x1};
        double out[32] = {};
        f->transform(in, out);
        for (int j = 0; j < 2; ++j) {
            const double lo = (1 - f0) * sample(j, a0, a1) + f0 * sample(j, b0, a1);
            const double hi = (1 - f0) * sample(j, a0, b1) + f0 * sample(j, b0, b1);
            const double v = (1 - f1) * lo + f1 * hi;
            // Decode stretches the second output to 0 to 2, hence the factor 2, and the clamp
            // repeats Range.
            EXPECT_NEAR(out[j], std::clamp(v * (j == 0 ? 1 : 2), 0.0, j == 0 ? 1.0 : 2.0), 1e-12) << k << " " << j;
        }
    }
}

TEST(Function, SampledReadsEveryWidthAndFillsMissingSamplesWithZero)
{
    struct Case {
        int bits;
        std::string data;
        double first;
        double last;
    };
    // With Size 2 the inputs 0 and 1 hit the samples exactly, so no interpolation hides a misread
    // bit. Samples are packed from the high bit down: 5a holds 5 and 10, and ab cd ef holds abc
    // and def across the middle byte. The 32-bit row needs unsigned reading, or all ones would be
    // -1. Data with zero bytes carries its length.
    const Case cases[] = {
        {1, "\x80", 1, 0},
        {2, "\xc0", 1, 0},
        {4, "\x5a", 5 / 15.0, 10 / 15.0},
        {12, std::string("\xab\xcd\xef", 3), 0xabc / 4095.0, 0xdef / 4095.0},
        {16, std::string("\x12\x34\xff\xff", 4), 0x1234 / 65535.0, 1},
        {24, std::string("\x00\x00\x01\xff\xff\xff", 6), 1 / 16777215.0, 1},
        {32, std::string("\xff\xff\xff\xff\x00\x00\x00\x00", 8), 1, 0},
        {8, "\x80", 128 / 255.0, 0},  // the second sample is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // No space stands before endstream here, unlike in the other tests: it could be taken as
        // data and fill in the sample that the 8-bit row leaves out.
        auto f = parse("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample " +
                       std::to_string(c.bits) + " >> stream " + c.data + "endstream");
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(eval1(f.get(), 0), c.first, 1e-12);
        EXPECT_NEAR(eval1(f.get(), 1), c.last, 1e-12);
    }
}

TEST(Function, SampledWithWrongEncodeLengthUsesTheSizeAndZeroWidthDomainIsDefined)
{
    // Encode has three numbers where one input needs two, so it is replaced by 0 to Size - 1, here
    // 0 to 2. Input 0.5 then lands on sample 1, 80 hex, and input 1 on sample 2, ff.
    auto f = parse("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 /Encode [0 1 2] >> "
                   "stream \x01\x80\xff endstream");
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(eval1(f.get(), 1), 1, 1e-12);
    EXPECT_NEAR(eval1(f.get(), 0.5), 128 / 255.0, 1e-12);
    // A domain of 2 to 2 has no width to divide by; each input, NaN too, gives the first sample.
    auto flat = parse("<< /FunctionType 0 /Domain [2 2] /Range [0 1] /Size [3] /BitsPerSample 8 >> "
                      "stream \x40\x80\xff endstream");
    ASSERT_NE(flat, nullptr);
    EXPECT_NEAR(eval1(flat.get(), 2), 0x40 / 255.0, 1e-12);
    EXPECT_NEAR(eval1(flat.get(), std::nan("")), 0x40 / 255.0, 1e-12);
}

// Runs a calculator program with the given inputs; the outputs by Range.
std::vector<double> calc(const std::string& program, std::vector<double> inputs, int outputs)
{
    std::string domain;
    // There is always at least one input. A program called without inputs therefore starts with a
    // 0 at the bottom of its stack, which shows in the expected values: 1 2 dup pop pop leaves 0
    // 1.
    for (size_t i = 0; i < std::max<size_t>(inputs.size(), 1); ++i) {
        domain += "-1000 1000 ";
    }
    // Reals with a point: the test reader has no exponent form.
    std::string range;
    // One pair per output, since Range decides how many values are taken from the stack. It is
    // wide enough to leave ordinary results unclipped.
    for (int j = 0; j < outputs; ++j) {
        range += "-10000000000.0 10000000000.0 ";
    }
    auto f =
        parse("<< /FunctionType 4 /Domain [" + domain + "] /Range [" + range + "] >> stream " + program + " endstream");
    EXPECT_NE(f, nullptr) << program;
    // An empty result lets the callers' size check stop the test before they index into it.
    if (!f) {
        return {};
    }
    double in[32] = {};
    for (size_t i = 0; i < inputs.size(); ++i) {
        in[i] = inputs[i];
    }
    double out[32] = {};
    f->transform(in, out);
    return std::vector<double>(out, out + outputs);
}

TEST(Function, CalculatorOperatorsGiveTheirValues)
{
    struct Case {
        const char* program;
        std::vector<double> expected;
    };
    // Angles are radians, so 90 sin is the sine of 90 radians. A right shift fills with zeros: -8
    // is fffffff8 hex and becomes 7ffffffc, 2147483644. Halves round away from zero, mod takes the
    // sign of the dividend, and 3 equals 3.0 across types. Where an if is not taken, the expected
    // 0 is the unused input below.
    const Case cases[] = {
        {"{ 2 3 add }", {5}},
        {"{ .5 }", {0.5}},
        {"{ 1 2 }", {1, 2}},
        {"{ -8 -1 bitshift }", {2147483644}},
        {"{ 8 -1 bitshift }", {4}},
        {"{ 1 3 bitshift }", {8}},
        {"{ 90 sin }", {std::sin(90.0)}},
        {"{ 2.5 round -2.5 round }", {3, -3}},
        {"{ 1 2 3 3 1 roll }", {3, 1, 2}},
        {"{ 1 2 3 3 -1 roll }", {2, 3, 1}},
        {"{ 7 2 idiv 7 2 mod -7 2 idiv -7 2 mod }", {3, 1, -3, -1}},
        {"{ 1 2 div 3 2 sub 4 2 mul }", {0.5, 1, 8}},
        {"{ 5 neg -5 abs 2.5 neg }", {-5, 5, -2.5}},
        {"{ 1.5 ceiling 1.5 floor -1.5 truncate 3 ceiling }", {2, 1, -1, 3}},
        {"{ 3.9 cvi -3.9 cvi 4 cvr }", {3, -3, 4}},
        {"{ 16 sqrt 1 ln 100 log 2 10 exp }", {4, 0, 2, 1024}},
        {"{ 0 1 atan 1 0 atan 0 cos }", {0, std::atan2(1.0, 0.0), 1}},
        {"{ 12 10 and 12 10 or 12 10 xor 0 not }", {8, 14, 6, -1}},
        {"{ 1 2 lt { 10 } { 20 } ifelse }", {10}},
        {"{ 1 2 gt { 10 } { 20 } ifelse }", {20}},
        {"{ 3 3 eq { 7 } if 2 }", {7, 2}},
        {"{ 3 3.0 ne { 7 } if 2 }", {0, 2}},
        {"{ true false or { 1 } { 0 } ifelse }", {1}},
        {"{ true true xor { 1 } { 0 } ifelse }", {0}},
        {"{ 2 1 ge 1 1 le and { 1 } { 0 } ifelse }", {1}},
        {"{ 1 2 exch 1 index }", {2, 1, 2}},
        {"{ 1 2 3 2 copy }", {1, 2, 3, 2, 3}},
        {"{ 1 2 dup pop pop }", {0, 1}},
        {"{ 1 { 2 { 3 } if } if }", {0, 1}},  // an integer is no condition
        {"{ true { true { 3 } if } if }", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // As many outputs are requested as values expected, so the comparison covers the top of
        // the stack with the topmost value last.
        const auto out = calc(c.program, {}, static_cast<int>(c.expected.size()));
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t j = 0; j < out.size(); ++j) {
            EXPECT_NEAR(out[j], c.expected[j], 1e-9) << j;
        }
    }
}

TEST(Function, CalculatorEdgesHaveDefinedResults)
{
    struct Case {
        const char* program;
        std::vector<double> expected;
    };
    // Integer arithmetic wraps, while a literal too large for an int stops at INT_MAX. Shifts by
    // 32 or more give 0 in both directions, even for -1, because C++ leaves such shifts undefined.
    // An index, roll or copy with an impossible count uses up its operands and leaves the rest
    // alone.
    const Case cases[] = {
        {"{ 7 0 idiv 7 0 mod }", {0, 0}},                              // zero divisors give 0
        {"{ -2147483648 -1 idiv -2147483648 -1 mod }", {INT_MIN, 0}},  // wraps, no trap
        {"{ 2147483647 1 add }", {INT_MIN}},                           // wrapping addition
        {"{ -2147483648 neg -2147483648 abs }", {INT_MIN, INT_MIN}},
        {"{ 1 32 bitshift 1 -32 bitshift 1 100 bitshift -1 -40 bitshift }", {0, 0, 0, 0}},
        {"{ 1 2 5 index }", {1, 2}},  // below the stack: nothing pushed
        {"{ 1 2 -1 index }", {1, 2}},
        {"{ 1 2 9 1 roll }", {1, 2}},  // more than the stack: nothing moves
        {"{ 1 2 0 3 roll }", {1, 2}},
        {"{ 1 2 3 3 -2147483648 roll }", {3, 1, 2}},  // -2147483648 mod 3 is 1
        {"{ 1 2 -2 copy }", {1, 2}},
        {"{ 1 2 5 copy }", {1, 2}},
        {"{ 1 0 div }", {1e10}},   // infinity clipped to the range
        {"{ -1 sqrt }", {-1e10}},  // NaN becomes the range minimum
        {"{ 99999999999999 }", {INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto out = calc(c.program, {}, static_cast<int>(c.expected.size()));
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t j = 0; j < out.size(); ++j) {
            EXPECT_NEAR(out[j], c.expected[j], 1e-9) << j;
        }
    }
    // Converting a real to an integer stops at the ends of the int range instead of wrapping as
    // addition does.
    EXPECT_EQ(calc("{ 10000000000.0 cvi -10000000000.0 cvi }", {}, 2), (std::vector<double>{INT_MAX, INT_MIN}));
}

TEST(Function, CalculatorInputsArePushedUnclippedInOrder)
{
    // The second input lies outside the domain of -1000 to 1000. Clipped it would give 1000 - 2 =
    // 998; 4998 shows that it arrives as it is and that the first input is pushed first.
    const auto out = calc("{ exch sub }", {2, 5000}, 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], 4998);
}

TEST(Function, CalculatorBlocksNestedBeyondTheLimitFail)
{
    std::string program = "1";
    // The outermost braces count as a block too, so the loop adds one level fewer than the limit
    // and the complete program reaches it exactly.
    for (int i = 0; i < psMaxBlockDepth - 1; ++i) {
        program = "true { " + program + " } if";
    }
    EXPECT_EQ(calc("{ " + program + " }", {}, 1), std::vector<double>{1});
    const std::string deeper = "{ true { " + program + " } if }";
    // This goes to parse directly because calc reports a null function as a test failure, and null
    // is what is wanted here.
    EXPECT_EQ(parse("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >> stream " + deeper + " endstream"), nullptr);
}

TEST(PSStack, PushesPopsAndTypesFollowTheRules)
{
    PSStack stack;
    // The stack holds 100 entries. The 101st push, value 100, is dropped without disturbing the
    // others, so 99 is on top.
    for (int i = 0; i < 101; ++i) {
        stack.pushInt(i);
    }
    EXPECT_EQ(stack.size(), 100);
    EXPECT_EQ(stack.popInt(), 99);
    // This refills the stack to 100. The integer and the boolean pop both refuse the real and
    // leave it in place, so the numeric pop still finds 2.5.
    stack.pushReal(2.5);
    EXPECT_EQ(stack.popInt(), 0);  // mistyped: 0, entry kept
    EXPECT_EQ(stack.size(), 100);
    EXPECT_EQ(stack.popBool(), 0);
    EXPECT_DOUBLE_EQ(stack.popNum(), 2.5);
    // Popping an empty stack gives 0 and must not drive the size below zero, or the next push
    // would land outside the storage.
    PSStack empty;
    EXPECT_EQ(empty.popInt(), 0);
    EXPECT_EQ(empty.popNum(), 0.0);
    empty.pop();
    EXPECT_EQ(empty.size(), 0);
    empty.pushBool(1);
    EXPECT_EQ(empty.popBool(), 1);
    EXPECT_EQ(empty.size(), 0);
    for (int i = 0; i < 60; ++i) {
        empty.pushInt(i);
    }
    // A copy is all or nothing: 60 + 50 would pass 100 entries, so none is added, while 40 more
    // fit exactly and repeat the values 20 to 59.
    empty.copy(50);  // no room for 50 more
    EXPECT_EQ(empty.size(), 60);
    empty.copy(40);
    EXPECT_EQ(empty.size(), 100);
    EXPECT_EQ(empty.popInt(), 59);
    // Index counts from 0 at the top. With 99 entries left, 98 is the bottom one, value 0; popping
    // its duplicate brings the size back to 99, so 99 is just out of reach and pushes nothing.
    empty.index(98);
    EXPECT_EQ(empty.popInt(), 0);
    empty.index(99);  // there are 99 entries
    EXPECT_EQ(empty.size(), 99);
}

}  // namespace
