#pragma once
// Function and its kinds: sampled (type 0), exponential (2), stitching (3),
// the PostScript calculator (4) and the identity, parsed once from a PDF
// object and evaluated without ever failing.

#include <memory>
#include <string>
#include <vector>

class Object;
class Dict;
class PDFStream;

inline constexpr int funcMaxInputs = 8;
// getType of the identity function.
inline constexpr int funcTypeIdentity = -1;
inline constexpr int funcMaxOutputs = 32;
// Nesting of stitching functions inside one another.
inline constexpr int funcMaxDepth = 8;
// Samples of one sampled function (outputs times grid points), 32 MB of
// doubles.
inline constexpr long long funcMaxSamples = 1LL << 22;

class Function {
public:
    Function() = default;
    virtual ~Function() = default;
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    // A function from a stream or dictionary with FunctionType 0, 2, 3 or
    // 4, or the name Identity; none when it cannot be built. Owned by the
    // caller.
    static Function* parse(Object* obj);
    // The same, depth stitching levels down.
    static Function* parse(Object* obj, int depth);

    // Reads Domain (required, at most 8 pairs) and Range (optional, at most
    // 32 pairs); 0 on failure.
    int init(Dict* dict);

    // A deep copy, owned by the caller.
    virtual Function* copy() = 0;
    // -1 identity, else the FunctionType.
    virtual int getType() = 0;
    // in holds the inputs (32 for the identity), out receives the outputs
    // (32 for the identity).
    virtual void transform(double* in, double* out) = 0;
    virtual int isOk() = 0;

    int getInputSize() const { return m; }
    int getOutputSize() const { return n; }
    double getDomainMin(int i) const { return domain[i][0]; }
    double getDomainMax(int i) const { return domain[i][1]; }
    int getHasRange() const { return hasRange; }
    double getRangeMin(int i) const { return range[i][0]; }
    double getRangeMax(int i) const { return range[i][1]; }

protected:
    void copyBase(const Function& other);
    // x clipped to the range of output j; a NaN becomes the range minimum.
    double clipToRange(int j, double x) const;

    int m = 0;
    int n = 0;
    double domain[funcMaxInputs][2] = {};
    double range[funcMaxOutputs][2] = {};
    int hasRange = 0;
};

class IdentityFunction : public Function {
public:
    IdentityFunction();
    Function* copy() override { return new IdentityFunction(); }
    int getType() override { return funcTypeIdentity; }
    void transform(double* in, double* out) override;
    int isOk() override { return 1; }
};

class SampledFunction : public Function {
public:
    // Sizes must be at least 1, BitsPerSample one of 1, 2, 4, 8, 12, 16, 24,
    // 32, and the sample count at most funcMaxSamples; samples missing at
    // the end of the data read as 0.
    SampledFunction(Object* funcObj, Dict* dict);
    Function* copy() override;
    int getType() override { return 0; }
    void transform(double* in, double* out) override;
    int isOk() override { return ok; }

    int getSampleSize(int i) const { return sampleSize[i]; }
    double getEncodeMin(int i) const { return encode[i][0]; }
    double getEncodeMax(int i) const { return encode[i][1]; }
    double getDecodeMin(int j) const { return decode[j][0]; }
    double getDecodeMax(int j) const { return decode[j][1]; }
    const double* getSamples() const { return samples.data(); }

private:
    SampledFunction() = default;

    int sampleSize[funcMaxInputs] = {};
    double encode[funcMaxInputs][2] = {};
    double decode[funcMaxOutputs][2] = {};
    double inputMul[funcMaxInputs] = {};
    long long idxMul[funcMaxInputs] = {};
    long long nSamples = 0;
    std::vector<double> samples;
    int ok = 0;
};

class ExponentialFunction : public Function {
public:
    ExponentialFunction(Object* funcObj, Dict* dict);
    Function* copy() override;
    int getType() override { return 2; }
    void transform(double* in, double* out) override;
    int isOk() override { return ok; }

    const double* getC0() const { return c0; }
    const double* getC1() const { return c1; }
    double getE() const { return e; }

private:
    ExponentialFunction() = default;

    double c0[funcMaxOutputs] = {};
    double c1[funcMaxOutputs] = {};
    double e = 0;
    int ok = 0;
};

class StitchingFunction : public Function {
public:
    // depth counts the stitching functions this one sits in.
    StitchingFunction(Object* funcObj, Dict* dict, int depth = 0);
    ~StitchingFunction() override;
    Function* copy() override;
    int getType() override { return 3; }
    void transform(double* in, double* out) override;
    int isOk() override { return ok; }

    int getNumFuncs() const { return static_cast<int>(funcs.size()); }
    Function* getFunc(int i) const { return funcs[i].get(); }
    const double* getBounds() const { return bounds.data(); }
    const double* getEncode() const { return encode.data(); }

private:
    StitchingFunction() = default;

    std::vector<std::unique_ptr<Function>> funcs;
    std::vector<double> bounds;
    std::vector<double> encode;
    int ok = 0;
};
