// The batch interpolation kernel's scalar, SSE2 and AVX2 routines and the
// run-time choice between them.

#include "cm_kernel.h"

#include <cstring>

#include "cm_weights.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Guards the vector routines and their cases in supported() and convert(). Without it just the
// scalar routine is built, and the other two paths report unsupported.
#define CMMRV_X86 1
#endif

namespace colour {

namespace {

// Every weighted sum is below 255 × 65536 < 2^24, so single floats add the
// products exactly and the truncating shift matches the integer kernel.
// The tetrahedron is named by the axis X of the largest weight (red first on
// ties) and the axis Z of the smallest (blue first on ties); a tie leaves the
// node it decides with weight 0, so any tied order gives the same sum.
uint32_t convertOne(const KernelLut& t, uint32_t word)
{
    const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
    const int32_t fr = t.weight[r], fg = t.weight[g], fb = t.weight[b];
    // The offsets are already multiplied by their axis strides, so their sum is the index of the
    // cell's lowest corner. The far corner, base + diagonal, is read even when its weight is 0, so
    // the cell table must keep that index inside nodes.
    const int32_t base = t.offsetRed[r] + t.offsetGreen[g] + t.offsetBlue[b];
    const bool redMax = fr >= fg && fr >= fb;
    const bool greenMax = !redMax && fg >= fb;
    const bool blueMin = fb <= fr && fb <= fg;
    // Once blue is ruled out as the smallest, comparing green with red settles it. With all three
    // weights equal, redMax and blueMin hold, so X is red and Z is blue.
    const bool greenMin = !blueMin && fg <= fr;
    const int32_t hi = redMax ? fr : greenMax ? fg : fb;
    const int32_t lo = blueMin ? fb : greenMin ? fg : fr;
    // The middle weight is what remains of the sum, so no third comparison chain is needed; this
    // holds for ties too.
    const int32_t mid = fr + fg + fb - hi - lo;
    const int32_t strideX = redMax ? t.strideRed : greenMax ? t.strideGreen : 1;
    const int32_t strideZ = blueMin ? 1 : greenMin ? t.strideGreen : t.strideRed;
    // The four weights are never negative and add up to kWeightOne. For fr = 40000, fg = 10000, fb
    // = 20000 they are 25536, 20000, 10000 and 10000.
    const uint32_t w[4] = {static_cast<uint32_t>(static_cast<int32_t>(kWeightOne) - hi),
                           static_cast<uint32_t>(hi - mid), static_cast<uint32_t>(mid - lo), static_cast<uint32_t>(lo)};
    // The path runs from the base corner along X, then to the far corner less one step along Z,
    // then to the far corner. In the example above X is red and Z is green, so the third node is
    // one step up in red and blue.
    const uint32_t n[4] = {t.nodes[static_cast<std::size_t>(base)], t.nodes[static_cast<std::size_t>(base + strideX)],
                           t.nodes[static_cast<std::size_t>(base + t.diagonal - strideZ)],
                           t.nodes[static_cast<std::size_t>(base + t.diagonal)]};
    uint32_t ink = 0;
    // As the weights add up to 65536, each shifted sum is a weighted mean of four bytes and stays
    // within 255, so it cannot spill into the next plane's byte. Four equal nodes give back their
    // own value exactly.
    for (int p = 0; p < kLutPlanes; ++p) {
        const int s = 8 * p;
        const uint32_t sum = w[0] * ((n[0] >> s) & 0xFF) + w[1] * ((n[1] >> s) & 0xFF) + w[2] * ((n[2] >> s) & 0xFF) +
                             w[3] * ((n[3] >> s) & 0xFF);
        ink |= (sum >> 16) << s;
    }
    return ink;
}

// Input words may lie at any alignment.
uint32_t wordAt(const uint32_t* words, std::size_t i)
{
    uint32_t word;
    // Copying the bytes avoids dereferencing a misaligned uint32_t pointer, which the language
    // does not allow.
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(words) + i * sizeof word, sizeof word);
    return word;
}

// Also finishes the last pixels of convertSse2, so n may be 0, in which case nothing is read or
// written.
void convertScalar(const KernelLut& t, const uint32_t* rgb, std::size_t n, uint32_t* ink)
{
    for (std::size_t i = 0; i < n; ++i) {
        ink[i] = convertOne(t, wordAt(rgb, i));
    }
}

#ifdef CMMRV_X86

__m128i select128(__m128i mask, __m128i a, __m128i b)
{
    // Takes a where the mask lane is all ones and b where it is all zeros. The mask has to come
    // from whole-lane comparisons, as a partly set lane would mix bits of both.
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Four pixels at a time; SSE2 has no gather, so the table and node reads
// stay scalar and the tetrahedron choice and the sums are vector work.
void convertSse2(const KernelLut& t, const uint32_t* rgb, std::size_t n, uint32_t* ink)
{
    // andnot with all ones inverts a mask, as SSE2 has no plain NOT instruction.
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i strideRed = _mm_set1_epi32(t.strideRed);
    const __m128i strideGreen = _mm_set1_epi32(t.strideGreen);
    const __m128i strideBlue = _mm_set1_epi32(1);
    const __m128i diagonal = _mm_set1_epi32(t.diagonal);
    const __m128i one = _mm_set1_epi32(static_cast<int32_t>(kWeightOne));
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const uint32_t* nodes = t.nodes.data();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // The aligned loads below fault on an address that is not a multiple of 16, so these
        // arrays need the explicit alignment.
        alignas(16) int32_t wr[4], wg[4], wb[4], base[4];
        for (int k = 0; k < 4; ++k) {
            const uint32_t word = wordAt(rgb, i + static_cast<std::size_t>(k));
            const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
            wr[k] = t.weight[r];
            wg[k] = t.weight[g];
            wb[k] = t.weight[b];
            base[k] = t.offsetRed[r] + t.offsetGreen[g] + t.offsetBlue[b];
        }
        const __m128i fr = _mm_load_si128(reinterpret_cast<const __m128i*>(wr));
        const __m128i fg = _mm_load_si128(reinterpret_cast<const __m128i*>(wg));
        const __m128i fb = _mm_load_si128(reinterpret_cast<const __m128i*>(wb));
        // SSE2 compares signed 32-bit lanes for less or greater, so the >= tests of convertOne are
        // written as inverted < tests. These three results are enough for all six masks.
        const __m128i rLtG = _mm_cmplt_epi32(fr, fg);
        const __m128i rLtB = _mm_cmplt_epi32(fr, fb);
        const __m128i gLtB = _mm_cmplt_epi32(fg, fb);
        const __m128i redMax = _mm_andnot_si128(_mm_or_si128(rLtG, rLtB), ones);
        // Each mask excludes the lanes already claimed before it, so exactly one of redMax,
        // greenMax and blueMax is set per lane, with the same winner on ties as in convertOne. The
        // three min masks work alike, starting from blue.
        const __m128i greenMax = _mm_andnot_si128(_mm_or_si128(redMax, gLtB), ones);
        const __m128i blueMax = _mm_andnot_si128(_mm_or_si128(redMax, greenMax), ones);
        const __m128i blueMin = _mm_andnot_si128(_mm_or_si128(rLtB, gLtB), ones);
        const __m128i greenMin = _mm_andnot_si128(_mm_or_si128(blueMin, rLtG), ones);
        const __m128i redMin = _mm_andnot_si128(_mm_or_si128(blueMin, greenMin), ones);
        // SSE2 lacks 32-bit min and max, so the largest weight is assembled from the masks. OR can
        // merge the three terms because just one of them is nonzero-masked in a lane.
        const __m128i hi = _mm_or_si128(_mm_or_si128(_mm_and_si128(redMax, fr), _mm_and_si128(greenMax, fg)),
                                        _mm_and_si128(blueMax, fb));
        const __m128i lo = _mm_or_si128(_mm_or_si128(_mm_and_si128(redMin, fr), _mm_and_si128(greenMin, fg)),
                                        _mm_and_si128(blueMin, fb));
        const __m128i mid = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(fr, fg), fb), _mm_add_epi32(hi, lo));
        const __m128i strideX = select128(redMax, strideRed, select128(greenMax, strideGreen, strideBlue));
        const __m128i strideZ = select128(blueMin, strideBlue, select128(greenMin, strideGreen, strideRed));
        const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i*>(base));
        // The indices go back to memory because the node reads that follow are scalar.
        alignas(16) int32_t ia[4], ib[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ia), _mm_add_epi32(b0, strideX));
        _mm_store_si128(reinterpret_cast<__m128i*>(ib), _mm_sub_epi32(_mm_add_epi32(b0, diagonal), strideZ));
        const int32_t d = t.diagonal;
        const __m128i n0 = _mm_setr_epi32(static_cast<int32_t>(nodes[base[0]]), static_cast<int32_t>(nodes[base[1]]),
                                          static_cast<int32_t>(nodes[base[2]]), static_cast<int32_t>(nodes[base[3]]));
        const __m128i nA = _mm_setr_epi32(static_cast<int32_t>(nodes[ia[0]]), static_cast<int32_t>(nodes[ia[1]]),
                                          static_cast<int32_t>(nodes[ia[2]]), static_cast<int32_t>(nodes[ia[3]]));
        const __m128i nB = _mm_setr_epi32(static_cast<int32_t>(nodes[ib[0]]), static_cast<int32_t>(nodes[ib[1]]),
                                          static_cast<int32_t>(nodes[ib[2]]), static_cast<int32_t>(nodes[ib[3]]));
        const __m128i nD =
            _mm_setr_epi32(static_cast<int32_t>(nodes[base[0] + d]), static_cast<int32_t>(nodes[base[1] + d]),
                           static_cast<int32_t>(nodes[base[2] + d]), static_cast<int32_t>(nodes[base[3] + d]));
        // SSE2 has no instruction that keeps the low 32 bits of four 32-bit products, hence the
        // floats. The weights are at most 65536 and convert without rounding.
        const __m128 w0 = _mm_cvtepi32_ps(_mm_sub_epi32(one, hi));
        const __m128 w1 = _mm_cvtepi32_ps(_mm_sub_epi32(hi, mid));
        const __m128 w2 = _mm_cvtepi32_ps(_mm_sub_epi32(mid, lo));
        const __m128 w3 = _mm_cvtepi32_ps(lo);
        __m128i out = _mm_setzero_si128();
        for (int p = 0; p < kLutPlanes; ++p) {
            // The shift count depends on p, so it is passed in a register rather than as an
            // immediate.
            const auto level = [&](__m128i v) {
                return _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(v, _mm_cvtsi32_si128(8 * p)), byteMask));
            };
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, level(n0)), _mm_mul_ps(w1, level(nA))),
                                          _mm_add_ps(_mm_mul_ps(w2, level(nB)), _mm_mul_ps(w3, level(nD))));
            // The float sum is already a whole number, so the conversion changes nothing, and the
            // fraction is dropped by the shift just as in convertOne. Rounding at either step
            // would break the bit-exact match between the paths.
            const __m128i value = _mm_srli_epi32(_mm_cvttps_epi32(sum), 16);
            out = _mm_or_si128(out, _mm_sll_epi32(value, _mm_cvtsi32_si128(8 * p)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ink + i), out);
    }
    // Zero to three pixels are left over, and the scalar routine converts them to the same values.
    convertScalar(t, rgb + i, n - i, ink + i);
}

// The target attribute lets the helpers use AVX2 in a build for a lesser processor. Forced
// inlining puts them inside convertAvx2, which carries the same target, so no AVX2 values are
// passed through real calls.
#define CMMRV_AVX2 __attribute__((target("avx2"), always_inline)) inline

CMMRV_AVX2 __m256i select256(__m256i mask, __m256i a, __m256i b)
{
    // The intrinsic takes its second operand where the mask is set, hence b before a. It looks at
    // the top bit of each byte, which suits the all-ones or all-zeros lanes given here.
    return _mm256_blendv_epi8(b, a, mask);
}

// Plane byte `shift` / 8 of eight node words, as floats.
CMMRV_AVX2 __m256 level256(__m256i nodes, __m128i shift)
{
    // The mask drops the higher planes that the shift leaves above the wanted byte.
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srl_epi32(nodes, shift), _mm256_set1_epi32(0xFF)));
}

// Eight pixels at a time, the level tables and the nodes read by gathers.
__attribute__((target("avx2"))) void convertAvx2(const KernelLut& t, const uint32_t* rgb, std::size_t n, uint32_t* ink)
{
    const __m256i strideRed = _mm256_set1_epi32(t.strideRed);
    const __m256i strideGreen = _mm256_set1_epi32(t.strideGreen);
    const __m256i strideBlue = _mm256_set1_epi32(1);
    const __m256i diagonal = _mm256_set1_epi32(t.diagonal);
    const __m256i one = _mm256_set1_epi32(static_cast<int32_t>(kWeightOne));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    // The gather intrinsic wants an int pointer. The words are used as plain bit patterns, so a
    // node with its top bit set reads correctly.
    const auto* nodes = reinterpret_cast<const int*>(t.nodes.data());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // An unaligned load, because rgb may start at any address.
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgb + i));
        // Masking to 0 to 255 also keeps every gather index within the 256-entry level tables.
        const __m256i r = _mm256_and_si256(words, byteMask);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(words, 8), byteMask);
        const __m256i b = _mm256_and_si256(_mm256_srli_epi32(words, 16), byteMask);
        // The scale of 4 is the byte size of a table entry, so the lanes of r, g and b serve
        // directly as element indices.
        const __m256i fr = _mm256_i32gather_epi32(t.weight.data(), r, 4);
        const __m256i fg = _mm256_i32gather_epi32(t.weight.data(), g, 4);
        const __m256i fb = _mm256_i32gather_epi32(t.weight.data(), b, 4);
        const __m256i base = _mm256_add_epi32(_mm256_add_epi32(_mm256_i32gather_epi32(t.offsetRed.data(), r, 4),
                                                               _mm256_i32gather_epi32(t.offsetGreen.data(), g, 4)),
                                              _mm256_i32gather_epi32(t.offsetBlue.data(), b, 4));
        // AVX2 has 32-bit min and max, so the order is reversed from convertSse2: the extremes
        // come first and the masks follow by comparing each weight with them.
        const __m256i hi = _mm256_max_epi32(_mm256_max_epi32(fr, fg), fb);
        const __m256i lo = _mm256_min_epi32(_mm256_min_epi32(fr, fg), fb);
        const __m256i mid = _mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(fr, fg), fb), _mm256_add_epi32(hi, lo));
        // On a tie more than one mask is set, and the nesting of select256 decides: red before
        // green before blue for X, blue before green before red for Z. With fr = fg = hi both max
        // masks are set and strideRed is taken, as in convertOne.
        const __m256i redMax = _mm256_cmpeq_epi32(fr, hi);
        const __m256i greenMax = _mm256_cmpeq_epi32(fg, hi);
        const __m256i blueMin = _mm256_cmpeq_epi32(fb, lo);
        const __m256i greenMin = _mm256_cmpeq_epi32(fg, lo);
        const __m256i strideX = select256(redMax, strideRed, select256(greenMax, strideGreen, strideBlue));
        const __m256i strideZ = select256(blueMin, strideBlue, select256(greenMin, strideGreen, strideRed));
        const __m256i n0 = _mm256_i32gather_epi32(nodes, base, 4);
        const __m256i nA = _mm256_i32gather_epi32(nodes, _mm256_add_epi32(base, strideX), 4);
        const __m256i nB =
            _mm256_i32gather_epi32(nodes, _mm256_sub_epi32(_mm256_add_epi32(base, diagonal), strideZ), 4);
        const __m256i nD = _mm256_i32gather_epi32(nodes, _mm256_add_epi32(base, diagonal), 4);
        const __m256 w0 = _mm256_cvtepi32_ps(_mm256_sub_epi32(one, hi));
        const __m256 w1 = _mm256_cvtepi32_ps(_mm256_sub_epi32(hi, mid));
        const __m256 w2 = _mm256_cvtepi32_ps(_mm256_sub_epi32(mid, lo));
        const __m256 w3 = _mm256_cvtepi32_ps(lo);
        __m256i out = _mm256_setzero_si256();
        for (int p = 0; p < kLutPlanes; ++p) {
            const __m128i shift = _mm_cvtsi32_si128(8 * p);
            const __m256 sum = _mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(w0, level256(n0, shift)), _mm256_mul_ps(w1, level256(nA, shift))),
                _mm256_add_ps(_mm256_mul_ps(w2, level256(nB, shift)), _mm256_mul_ps(w3, level256(nD, shift))));
            // Truncation and shift must stay the same as in convertSse2, since one call may send
            // its pixels through both.
            const __m256i value = _mm256_srli_epi32(_mm256_cvttps_epi32(sum), 16);
            out = _mm256_or_si256(out, _mm256_sll_epi32(value, shift));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ink + i), out);
    }
    // Up to seven pixels remain. For n = 15, eight are converted here, four by the SSE2 loop and
    // three by the scalar one.
    convertSse2(t, rgb + i, n - i, ink + i);
}

#undef CMMRV_AVX2
#endif

}  // namespace

// Builds everything convert() reads, so conversion needs no access to the handle. A change to the
// handle's LUT takes effect only in a newly built KernelLut.
KernelLut::KernelLut(const CMControl& h)
{
    const int32_t n = h.lut.gridSize;
    const auto planeSize = static_cast<std::size_t>(n * n * n);
    nodes.resize(planeSize);
    // Entry i of plane p becomes byte p of word i, so one 32-bit read, or one gather lane, fetches
    // all four inks of a node.
    for (std::size_t i = 0; i < planeSize; ++i) {
        uint32_t word = 0;
        for (int p = 0; p < kLutPlanes; ++p) {
            // The byte is widened to unsigned first. Otherwise it would be promoted to int, and a
            // value of 128 or more shifted by 24 would reach the sign bit.
            word |= uint32_t{h.lut.nodes[planeSize * static_cast<std::size_t>(p) + i]} << (8 * p);
        }
        nodes[i] = word;
    }
    // Red is the slowest axis and blue steps by 1. A 17-point grid gives strides of 289 and 17 and
    // a diagonal of 307.
    strideRed = n * n;
    strideGreen = n;
    diagonal = strideRed + strideGreen + 1;
    const LevelCells& cells = levelCells(h.lut.gridSize);
    for (std::size_t v = 0; v < 256; ++v) {
        // Signed 32-bit entries suit the vector compares and gathers, which work on int lanes.
        weight[v] = static_cast<int32_t>(cells.weight[v]);
        offsetRed[v] = cells.cell[v] * strideRed;
        offsetGreen[v] = cells.cell[v] * strideGreen;
        offsetBlue[v] = cells.cell[v];
    }
}

bool KernelLut::supported(KernelPath path)
{
    switch (path) {
    case KernelPath::kScalar:
        return true;
#ifdef CMMRV_X86
    case KernelPath::kSse2:
        return true;
    case KernelPath::kAvx2:
        return __builtin_cpu_supports("avx2");
#endif
    // Also answers for the vector paths in a build that does not contain them.
    default:
        return false;
    }
}

KernelPath KernelLut::best()
{
    // The static is initialised once, even with several threads calling, so the processor is
    // probed on the first call and the choice then stays fixed.
    static const KernelPath choice = supported(KernelPath::kAvx2)   ? KernelPath::kAvx2
                                     : supported(KernelPath::kSse2) ? KernelPath::kSse2
                                                                    : KernelPath::kScalar;
    return choice;
}

// The path is not checked here: asking for kAvx2 on a processor without it would run instructions
// it does not have. Callers that name a path should ask supported() first.
void KernelLut::convert(KernelPath path, const uint32_t* rgb, std::size_t n, uint32_t* ink) const
{
    switch (path) {
#ifdef CMMRV_X86
    case KernelPath::kAvx2:
        convertAvx2(*this, rgb, n, ink);
        return;
    case KernelPath::kSse2:
        convertSse2(*this, rgb, n, ink);
        return;
#endif
    default:
        convertScalar(*this, rgb, n, ink);
        return;
    }
}

}  // namespace colour
