// SampledFunction: the sample table read once at parse time, evaluated by
// multilinear interpolation.

#include <cmath>
#include <cstdio>

#include "filter/interp/function.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object.h"
#include "filter/pdf/pdf_stream.h"
#include "object_holder.h"

namespace {

bool validBitsPerSample(int bits)
{
    // No width above 32 is accepted; SampleReader depends on that for its 64-bit buffer.
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Big-endian samples of a given width from a stream; 0 past its end.
class SampleReader {
public:
    SampleReader(PDFStream* str, int bits) : str(str), bits(bits) {}

    unsigned long long next()
    {
        // At most 31 bits are left over when another byte is needed, so the buffer holds no more
        // than 39.
        while (buffered < bits) {
            int c = str->getChar();
            if (c == EOF) {
                c = 0;
            }
            buf = (buf << 8) | static_cast<unsigned>(c & 0xff);
            buffered += 8;
        }
        // Takes the oldest bits first. With 12-bit samples, the bytes AB CD EF give ABC and keep
        // D, then EF is read and the result is DEF.
        buffered -= bits;
        const unsigned long long v = (buf >> buffered) & ((1ULL << bits) - 1);
        buf &= (1ULL << buffered) - 1;
        return v;
    }

private:
    PDFStream* str;
    int bits;
    unsigned long long buf = 0;
    int buffered = 0;
};

}  // namespace

SampledFunction::SampledFunction(Object* funcObj, Dict* dict)
{
    // ok is set to 1 only on the last line, so each early return leaves the constructor without
    // marking the function usable.
    if (!init(dict) || !hasRange || !funcObj->isStream()) {
        return;
    }
    ObjectHolder sizeObj;
    // Size needs exactly one entry per input, and each must be at least 1 so that a last sample
    // exists to clamp to.
    if (!dict->lookup("Size", sizeObj.get())->isArray() || sizeObj->arrayGetLength() != m) {
        return;
    }
    for (int i = 0; i < m; ++i) {
        ObjectHolder v;
        if (!sizeObj->arrayGet(i, v.get())->isInt() || v->getInt() < 1) {
            return;
        }
        sampleSize[i] = v->getInt();
    }
    // Index multipliers and the sample count, each bounded before it is used.
    long long count = n;
    for (int i = 0; i < m; ++i) {
        // The outputs of one grid point lie side by side, and input 0 varies fastest. With n = 3
        // and sizes 4 and 5, the multipliers are 3 and 12 and the count is 60.
        idxMul[i] = count;
        if (__builtin_mul_overflow(count, static_cast<long long>(sampleSize[i]), &count) || count > funcMaxSamples) {
            return;
        }
    }
    nSamples = count;
    ObjectHolder bitsObj;
    if (!dict->lookup("BitsPerSample", bitsObj.get())->isInt() || !validBitsPerSample(bitsObj->getInt())) {
        return;
    }
    const int bits = bitsObj->getInt();

    ObjectHolder encodeObj;
    dict->lookup("Encode", encodeObj.get());
    // A missing Encode, or one of the wrong length, means the default of 0 to size - 1. An entry
    // that is not a number in an array of the right length rejects the function instead.
    const bool haveEncode = encodeObj->isArray() && encodeObj->arrayGetLength() == 2 * m;
    for (int i = 0; i < m; ++i) {
        if (haveEncode) {
            for (int k = 0; k < 2; ++k) {
                ObjectHolder v;
                if (!encodeObj->arrayGet(2 * i + k, v.get())->isNum()) {
                    return;
                }
                encode[i][k] = v->getNum();
            }
        } else {
            encode[i][0] = 0;
            encode[i][1] = sampleSize[i] - 1;
        }
        const double width = domain[i][1] - domain[i][0];
        // A domain of no width maps every input to the encode start.
        inputMul[i] = width != 0 ? (encode[i][1] - encode[i][0]) / width : 0;
        // A very narrow domain can make the quotient infinite; 0 then treats it like a domain of
        // no width.
        if (!std::isfinite(inputMul[i])) {
            inputMul[i] = 0;
        }
    }
    ObjectHolder decodeObj;
    dict->lookup("Decode", decodeObj.get());
    const bool haveDecode = decodeObj->isArray() && decodeObj->arrayGetLength() == 2 * n;
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < 2; ++k) {
            ObjectHolder v;
            // Unlike Encode, each unusable value falls back on its own to the matching Range
            // limit.
            if (haveDecode && decodeObj->arrayGet(2 * j + k, v.get())->isNum()) {
                decode[j][k] = v->getNum();
            } else {
                decode[j][k] = range[j][k];
            }
        }
    }

    samples.resize(static_cast<size_t>(nSamples));
    // Scales the largest sample to 1, for example 1/255 for 8 bits, so transform needs no
    // knowledge of the width.
    const double scale = 1.0 / (std::ldexp(1.0, bits) - 1.0);
    PDFStream* str = funcObj->getStream();
    str->reset();
    SampleReader reader(str, bits);
    for (double& s : samples) {
        s = static_cast<double>(reader.next()) * scale;
    }
    str->close();
    ok = 1;
}

Function* SampledFunction::copy()
{
    auto* f = new SampledFunction();
    f->copyBase(*this);
    for (int i = 0; i < funcMaxInputs; ++i) {
        f->sampleSize[i] = sampleSize[i];
        f->encode[i][0] = encode[i][0];
        f->encode[i][1] = encode[i][1];
        f->inputMul[i] = inputMul[i];
        f->idxMul[i] = idxMul[i];
    }
    for (int j = 0; j < funcMaxOutputs; ++j) {
        f->decode[j][0] = decode[j][0];
        f->decode[j][1] = decode[j][1];
    }
    f->nSamples = nSamples;
    f->samples = samples;
    f->ok = ok;
    return f;
}

void SampledFunction::transform(double* in, double* out)
{
    long long e[funcMaxInputs][2];
    double frac[funcMaxInputs];
    for (int i = 0; i < m; ++i) {
        double x = (in[i] - domain[i][0]) * inputMul[i] + encode[i][0];
        // Clamping comes before the cast below, which needs a finite value, and keeps each index
        // inside the table. A NaN is treated as 0.
        if (std::isnan(x) || x < 0) {
            x = 0;
        } else if (x > sampleSize[i] - 1) {
            x = sampleSize[i] - 1;
        }
        e[i][0] = static_cast<long long>(x);
        // At the last sample the upper neighbour is the sample itself, so no index runs past the
        // end; frac is 0 there.
        e[i][1] = e[i][0] + 1 < sampleSize[i] ? e[i][0] + 1 : e[i][0];
        frac[i] = x - static_cast<double>(e[i][0]);
    }
    const int corners = 1 << m;
    double s[1 << funcMaxInputs];
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < corners; ++c) {
            long long idx = j;
            for (int i = 0; i < m; ++i) {
                // Bit i of c chooses the lower or upper neighbour for input i. With two inputs,
                // corner 2 takes the lower one of input 0 and the upper one of input 1.
                idx += idxMul[i] * e[i][(c >> i) & 1];
            }
            s[c] = samples[static_cast<size_t>(idx)];
        }
        // Input 0 first: corners 2k and 2k + 1 differ in it.
        for (int i = 0, t = corners; i < m; ++i, t >>= 1) {
            // Each pass halves the number of values, 4 to 2 to 1 for two inputs. Writing in place
            // works because slot k / 2 is not needed again once the pair at k has been read.
            for (int k = 0; k < t; k += 2) {
                s[k >> 1] = (1 - frac[i]) * s[k] + frac[i] * s[k + 1];
            }
        }
        // s[0] is between 0 and 1 here; Decode stretches it to the output's scale before clipping.
        // With a Decode of -1 to 1, 0.25 becomes -0.5.
        out[j] = clipToRange(j, decode[j][0] + s[0] * (decode[j][1] - decode[j][0]));
    }
}
