// Function: parsing by type, the domain and range, and the identity,
// exponential and stitching kinds.

#include "filter/interp/function.h"

#include <cmath>

#include "filter/interp/ps_function.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object.h"
#include "filter/pdf/pdf_stream.h"
#include "object_holder.h"

namespace {

// The numbers of an array object into out; false unless it is an array of
// exactly count numbers.
bool readNumbers(Object* arr, int count, double* out)
{
    // The exact length test keeps the loop from writing past out, and a missing entry fails here
    // as well because it is not an array. A count of 0 needs an empty array, not an absent one.
    if (!arr->isArray() || arr->arrayGetLength() != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        ObjectHolder elem;
        // A failure part way leaves the earlier numbers in out; the constructors that call this
        // then return with ok unset, so those values are not used.
        if (!arr->arrayGet(i, elem.get())->isNum()) {
            return false;
        }
        out[i] = elem->getNum();
    }
    return true;
}

}  // namespace

Function* Function::parse(Object* obj)
{
    return parse(obj, 0);
}

// Picks the function kind from FunctionType and returns a new object that the caller owns, or null
// when the object is no usable function. depth is the number of stitching functions around this
// one.
Function* Function::parse(Object* obj, int depth)
{
    // Stitching functions parse their pieces through this method, so one that reaches itself again
    // would recurse without end; the limit turns that into a failed parse.
    if (depth > funcMaxDepth) {
        return nullptr;
    }
    Dict* dict = nullptr;
    if (obj->isStream()) {
        dict = obj->streamGetDict();
    } else if (obj->isDict()) {
        dict = obj->getDict();
    } else if (obj->isName("Identity")) {
        // The name has no dictionary to read, so it skips the type lookup and the isOk test below.
        return new IdentityFunction();
    }
    if (dict == nullptr) {
        return nullptr;
    }
    ObjectHolder type;
    if (!dict->lookup("FunctionType", type.get())->isInt()) {
        return nullptr;
    }
    std::unique_ptr<Function> func;
    switch (type->getInt()) {
    case 0:
        func = std::make_unique<SampledFunction>(obj, dict);
        break;
    case 2:
        func = std::make_unique<ExponentialFunction>(obj, dict);
        break;
    case 3:
        // Only this kind is given depth, since its constructor calls parse again with depth + 1.
        func = std::make_unique<StitchingFunction>(obj, dict, depth);
        break;
    case 4:
        func = std::make_unique<PostScriptFunction>(obj, dict);
        break;
    default:
        return nullptr;
    }
    // A constructor cannot return a failure, so it leaves ok unset instead; the unique_ptr then
    // deletes the half-built function on this return.
    if (!func->isOk()) {
        return nullptr;
    }
    return func.release();
}

// Reads the required Domain and the optional Range into the base fields; 0 means the function
// cannot be used. A subclass calls it first, because its own checks depend on m, n and hasRange.
int Function::init(Dict* dict)
{
    ObjectHolder domainObj;
    if (!dict->lookup("Domain", domainObj.get())->isArray()) {
        return 0;
    }
    // Two numbers make one input, so a Domain of [0 1 0 1] gives m = 2. The limit is tested before
    // the loop because domain has a fixed size.
    m = domainObj->arrayGetLength() / 2;
    if (m > funcMaxInputs) {
        return 0;
    }
    for (int i = 0; i < m; ++i) {
        for (int k = 0; k < 2; ++k) {
            ObjectHolder v;
            if (!domainObj->arrayGet(2 * i + k, v.get())->isNum()) {
                return 0;
            }
            domain[i][k] = v->getNum();
        }
    }
    // Without a Range n stays 0, and the subclass has to find the number of outputs from its own
    // entries.
    hasRange = 0;
    n = 0;
    ObjectHolder rangeObj;
    if (dict->lookup("Range", rangeObj.get())->isArray()) {
        hasRange = 1;
        n = rangeObj->arrayGetLength() / 2;
        if (n > funcMaxOutputs) {
            return 0;
        }
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < 2; ++k) {
                ObjectHolder v;
                if (!rangeObj->arrayGet(2 * j + k, v.get())->isNum()) {
                    return 0;
                }
                range[j][k] = v->getNum();
            }
        }
    }
    return 1;
}

// Copies the limits in full, whatever m and n are. It does not set ok, which each copy() carries
// over itself.
void Function::copyBase(const Function& other)
{
    m = other.m;
    n = other.n;
    hasRange = other.hasRange;
    for (int i = 0; i < funcMaxInputs; ++i) {
        domain[i][0] = other.domain[i][0];
        domain[i][1] = other.domain[i][1];
    }
    for (int j = 0; j < funcMaxOutputs; ++j) {
        range[j][0] = other.range[j][0];
        range[j][1] = other.range[j][1];
    }
}

double Function::clipToRange(int j, double x) const
{
    // NaN compares false with both limits and would pass through unchanged, so it is mapped to the
    // low end. With a range of 0 to 1, 1.5 gives 1 and NaN gives 0.
    if (std::isnan(x)) {
        return range[j][0];
    }
    if (x < range[j][0]) {
        return range[j][0];
    }
    if (x > range[j][1]) {
        return range[j][1];
    }
    return x;
}

IdentityFunction::IdentityFunction()
{
    m = funcMaxInputs;
    n = funcMaxOutputs;
    for (int i = 0; i < funcMaxInputs; ++i) {
        domain[i][0] = 0;
        domain[i][1] = 1;
    }
    hasRange = 0;
}

// Reads funcMaxOutputs values whatever the caller has in mind, so in must be at least that long.
void IdentityFunction::transform(double* in, double* out)
{
    for (int i = 0; i < funcMaxOutputs; ++i) {
        out[i] = in[i];
    }
}

ExponentialFunction::ExponentialFunction(Object* /*funcObj*/, Dict* dict)
{
    // transform reads in[0] alone, so any other number of inputs is refused.
    if (!init(dict) || m != 1) {
        return;
    }
    ObjectHolder obj0;
    if (dict->lookup("C0", obj0.get())->isArray()) {
        const int len = obj0->arrayGetLength();
        // n means something here only when a Range was given; the second test protects the
        // fixed-size c0 in both cases.
        if ((hasRange && len != n) || len > funcMaxOutputs) {
            return;
        }
        n = len;
        if (!readNumbers(obj0.get(), n, c0)) {
            return;
        }
    } else {
        // The default C0 is the single value 0, which fits one output only.
        if (hasRange && n != 1) {
            return;
        }
        n = 1;
        c0[0] = 0;
    }
    ObjectHolder obj1;
    if (dict->lookup("C1", obj1.get())->isArray()) {
        // n is settled by now, so C1 must have exactly as many numbers as C0.
        if (!readNumbers(obj1.get(), n, c1)) {
            return;
        }
    } else {
        if (n != 1) {
            return;
        }
        c1[0] = 1;
    }
    ObjectHolder objN;
    if (!dict->lookup("N", objN.get())->isNum()) {
        return;
    }
    e = objN->getNum();
    ok = 1;
}

Function* ExponentialFunction::copy()
{
    auto* f = new ExponentialFunction();
    f->copyBase(*this);
    for (int j = 0; j < funcMaxOutputs; ++j) {
        f->c0[j] = c0[j];
        f->c1[j] = c1[j];
    }
    f->e = e;
    f->ok = ok;
    return f;
}

// Interpolates between c0 and c1 by x to the power e. With c0 = 0.2, c1 = 1, e = 2 and x = 0.5, t
// is 0.25 and the output 0.2 + 0.25 * 0.8 = 0.4.
void ExponentialFunction::transform(double* in, double* out)
{
    double x = in[0];
    if (std::isnan(x) || x < domain[0][0]) {
        x = domain[0][0];
    } else if (x > domain[0][1]) {
        x = domain[0][1];
    }
    const double t = std::pow(x, e);
    for (int j = 0; j < n; ++j) {
        out[j] = c0[j] + t * (c1[j] - c0[j]);
        // With a Range, a NaN from pow, such as a negative x to a fractional power, becomes the
        // low end of the range.
        if (hasRange) {
            out[j] = clipToRange(j, out[j]);
        }
    }
}

StitchingFunction::StitchingFunction(Object* /*funcObj*/, Dict* dict, int depth)
{
    if (!init(dict) || m != 1) {
        return;
    }
    ObjectHolder funcsObj;
    if (!dict->lookup("Functions", funcsObj.get())->isArray()) {
        return;
    }
    const int k = funcsObj->arrayGetLength();
    if (k < 1) {
        return;
    }
    for (int i = 0; i < k; ++i) {
        ObjectHolder sub;
        funcsObj->arrayGet(i, sub.get());
        Function* f = Function::parse(sub.get(), depth + 1);
        if (f == nullptr) {
            return;
        }
        // Stored before the check below, so an early return leaves no piece outside funcs.
        funcs.emplace_back(f);
        // transform hands each piece one value, and n is taken from the first piece, so the later
        // ones must agree with it.
        if (i > 0 && (f->getInputSize() != 1 || f->getOutputSize() != funcs[0]->getOutputSize())) {
            return;
        }
    }
    // k pieces have k + 1 edges: the domain's ends and the k - 1 Bounds between them. Three pieces
    // on 0 to 1 with Bounds [0.3 0.7] give 0, 0.3, 0.7, 1.
    bounds.assign(k + 1, 0.0);
    bounds[0] = domain[0][0];
    bounds[k] = domain[0][1];
    ObjectHolder boundsObj;
    dict->lookup("Bounds", boundsObj.get());
    if (!readNumbers(boundsObj.get(), k - 1, bounds.data() + 1)) {
        return;
    }
    encode.assign(2 * k, 0.0);
    ObjectHolder encodeObj;
    dict->lookup("Encode", encodeObj.get());
    if (!readNumbers(encodeObj.get(), 2 * k, encode.data())) {
        return;
    }
    // The outputs are those of the pieces.
    n = funcs[0]->getOutputSize();
    ok = 1;
}

StitchingFunction::~StitchingFunction() = default;

Function* StitchingFunction::copy()
{
    auto* f = new StitchingFunction();
    f->copyBase(*this);
    for (const auto& sub : funcs) {
        // Each piece is copied through its own copy(), so the two functions share none.
        f->funcs.emplace_back(sub->copy());
    }
    f->bounds = bounds;
    f->encode = encode;
    f->ok = ok;
    return f;
}

void StitchingFunction::transform(double* in, double* out)
{
    double x = in[0];
    if (x < domain[0][0]) {
        x = domain[0][0];
    } else if (x > domain[0][1]) {
        x = domain[0][1];
    }
    const int k = static_cast<int>(funcs.size());
    int i = 0;
    // A value equal to a bound belongs to the piece that starts there, and stopping at k - 1 keeps
    // the upper end of the domain in the last piece. With edges 0, 0.3, 0.7, 1, x = 0.5 picks
    // piece 1 and x = 0.7 piece 2.
    while (i < k - 1 && !(x < bounds[i + 1])) {
        ++i;
    }
    const double width = bounds[i + 1] - bounds[i];
    // A piece of no width gives its encode start rather than a division by 0.
    double t = encode[2 * i];
    if (width != 0) {
        // Maps x from its piece's interval to the encode pair: 0.5 in 0.3 to 0.7 with encode 0 1
        // gives t = 0.5.
        t += (x - bounds[i]) / width * (encode[2 * i + 1] - encode[2 * i]);
    }
    // Sized and zeroed for an IdentityFunction piece, which reads funcMaxOutputs inputs and not
    // just the first.
    double subIn[funcMaxOutputs] = {};
    subIn[0] = t;
    funcs[i]->transform(subIn, out);
}
