// The manager's decisions and states.
#include "photo/qwd/manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "photo/magnify/magnifiers.h"
#include "photo/qwd/amounts.h"
#include "photo/qwd/driver_setup.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/statistics.h"
#include "photo/qwd/units.h"

namespace photo::qwd {

namespace {

// Takes one picture from settings to finished bands. CPMInit settles factor, sizes and whether
// enhancement runs; without sampling it builds the chain at once, otherwise CPMDoSamp or
// CPMSetSamp must first supply statistics. The state moves from 0 to 1 while sampling, to 2 with
// statistics ready and to 3 once the chain stands; supplied statistics skip 1 and 2. Band calls
// are refused until a destination exists. The exported functions check handles and pointers, then
// pass on to the CPM functions. The job is borrowed and must outlive the manager.
bool isTextureOrSoft(int32_t effect)
{
    return effect == 1 || effect == 2 || effect == 3;
}

// Reached from CPMInit, CPMSetSamp and CPMDoSamp once the statistics question is settled. State 3
// is set on success alone, so a failed build does not pass for a finished one.
uint32_t buildChain(tagCPhotoMan* m)
{
    ChainContext context;
    context.sourceInfo = m->sourceInfo;
    context.redOffset = m->redOffset;
    context.greenOffset = m->greenOffset;
    context.blueOffset = m->blueOffset;
    context.manager = m;
    if (const uint32_t r = m->job->tables.CPJGetYRGBTbl(&context.luminance); r != kOk) {
        return r;
    }
    // Sharpening and noise reduction need the enhancement record too, even when enhance has been
    // switched off.
    if (m->enhance == 1 || m->user.sharpness != 0 || m->user.noiseReduction != 0) {
        // Releases earlier tables first, since CPMSetSamp can come here again after a build that
        // failed.
        photo_create_deleteEnhance(&m->enhancement.e);
        const int32_t r = photo_driver_initEnhance(&m->bitmap, &m->user, &m->statistics, &m->process, &m->memoryColor,
                                                   &m->enhancement.e, &m->job->resource);
        if (r != 0) {
            // Only the memory code is told apart; any other failure is reported as unusable
            // statistics.
            return r == kEnhanceNoMemory ? kNoMemory : kUnusableStatistics;
        }
    }
    ChainSettings s;
    s.enhance = m->enhance == 1;
    s.sharpness = m->user.sharpness;
    s.noiseReduction = m->user.noiseReduction;
    s.contrast = m->user.contrast;
    s.effect = m->effect;
    s.factor = m->factor;
    s.sourceInfo = m->sourceInfo;
    s.magnifiedInfo = m->magnifiedInfo;
    s.middleInfo = m->middleInfo;
    const uint32_t r = NewCDestina(context, s, m->makers, &m->destination, &m->source);
    if (r == kOk) {
        m->state = 3;
    }
    return r;
}

}  // namespace

// Settings given here replace the job's levels, mode, effect and effect level for this manager.
// Whether enhancement is on still comes from the job. Null settings take everything from the job.
uint32_t NewCPhotoMan(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** managerOut)
{
    *managerOut = nullptr;
    std::unique_ptr<tagCPhotoMan> m(new (std::nothrow) tagCPhotoMan);
    if (!m) {
        return kNoMemory;
    }
    m->job = job;
    bindProcessingUnits(m->makers);
    m->enhance = static_cast<int32_t>(job->enhance);
    const _QwdInfo* s = &job->settings;
    if (settings != nullptr) {
        // Checked before conversion; on refusal the unique_ptr frees the half-made manager and the
        // caller's pointer stays null.
        if (const uint32_t checked = CheckQwdInfo(settings); checked != kOk) {
            return checked;
        }
        CopyQwdInfoToUparam(*settings, m->user);
        s = settings;
    } else {
        m->user = job->user;
    }
    m->mode = s->mode;
    m->effect = s->effect;
    m->effectLevel = s->effectLevel;
    *managerOut = m.release();
    return kOk;
}

// Works out the extra source pixels a band needs on its four sides. Magnification sets a base and
// noise reduction adds to it: factor 2 with noise class 2 gives 1 + 3 = 4 for the first two and 2
// + 3 = 5 for the others. Needs the noise class, so CalcParaNoize must run first.
int32_t CPMCalucReffPixl(tagCPhotoMan* m)
{
    int32_t margin = 0;
    if (m->factor != 1) {
        // Matches the reach of the magnifier units: two source pixels for factor 3, otherwise one.
        const int32_t side = m->factor == 3 ? 2 : 1;
        m->margins[0] = m->margins[1] = side;
        m->margins[2] = m->margins[3] = 2;
    } else {
        if (m->enhance == 1) {
            // Sharpening takes precedence over effect 1, so with both present the margin is 2, not
            // 4.
            margin = m->user.sharpness != 0 ? 2 : (m->effect == 1 ? 4 : 0);
        }
        for (int32_t& v : m->margins) {
            v = margin;
        }
    }
    if (m->enhance == 1 && m->user.noiseReduction != 0) {
        const int32_t noiseClass = m->memoryColor.noiseClass;
        const int32_t grow = noiseClass >= 3 ? 10 : (noiseClass == 2 ? 3 : 2);
        for (int32_t& v : m->margins) {
            v += grow;
        }
    }
    return 0;
}

// Kind 0 keeps the source size, kind 1 delivers the size magnified by the factor, and kind 2
// delivers the destination size the caller asked for. Destination and resolution are both input
// and output. Decisions are collected in a separate record and copied to the manager once no check
// can refuse them. The result kToneOnly is a success that permits PhotoDoEnhance.
uint32_t CPMInit(tagCPhotoMan* m, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                 uint32_t* resolution, int32_t rop, int32_t* margins[4], uint32_t* factorOut, int32_t keepSamplingMode,
                 int32_t limit)
{
    if (kind > 2 || static_cast<uint32_t>(keepSamplingMode) > 1 || static_cast<uint32_t>(limit) > 1) {
        return kBadValue;
    }
    // A call refused by the checks may be repeated with other values. Once initialised is set a
    // second call is refused, even if building the chain failed.
    if (m->initialised == 1) {
        return kAlreadyDone;
    }
    int32_t samplingNeeded = m->enhance == 1 ? 1 : 0;
    if (const uint32_t r = CheckOutputDpi(*resolution); r != kOk) {
        return r;
    }
    if (const uint32_t r = CheckRop(rop); r != kOk) {
        return r;
    }
    if (const uint32_t r = CheckFormat(*source, *destination); r != kOk) {
        return r;
    }
    _StrBitmapInfo magnified{};
    MagnifiedSize size;
    // Kind 0 keeps the source size, so only the heights of kinds 1 and 2
    // must give a ratio.
    const _StrBitmapInfo& target = kind == 0 ? *source : *destination;
    if (GetMdlInfo(source, &target, &magnified, *resolution, &size) != 0) {
        return kBadValue;
    }
    // Work on copies: a failed call leaves the manager as it was.
    tagCPhotoMan next;
    next.user = m->user;
    next.enhance = m->enhance;
    next.effect = m->effect;
    next.computedFactor = size.factor;
    next.magnifiedInfo = magnified;
    // A job without resolution conversion, a limited call and effects 1 to 3 all fall back to kind
    // 0, so nothing is magnified from here on, whatever the caller asked for.
    if (m->job->resolutionConversion == 0 || limit == 1 || isTextureOrSoft(m->effect)) {
        kind = 0;
    }
    next.sourceInfo = *source;
    // Destination and resolution are changed in copies, as later checks can still return without
    // touching the caller's values.
    _StrBitmapInfo delivered = *destination;
    uint32_t effectiveResolution = *resolution;
    if (kind == 2) {
        next.factor = size.factor;
        next.middleInfo = *destination;
        next.magnify = 1;
        // When magnifying, the caller gets back the input resolution found by GetMdlInfo instead
        // of the one passed in.
        effectiveResolution = size.inputDpi;
    } else if (kind == 1) {
        next.factor = size.factor;
        next.middleInfo = magnified;
        delivered = magnified;
        next.magnify = next.factor != 1 ? 1 : 0;
        effectiveResolution = size.inputDpi;
        // Factor 1 without enhancement would hand back the source unchanged.
        if (next.factor == 1 && next.enhance == 0) {
            return kNothingToDo;
        }
    } else {
        if (next.enhance == 0) {
            return kNothingToDo;
        }
        // Just the size is replaced; the destination's format and the other fields stay as the
        // caller gave them.
        delivered.width = source->width;
        delivered.height = source->height;
        // The middle and magnified descriptions must agree with the delivered one, since factor 1
        // has a single size throughout.
        next.middleInfo = next.magnifiedInfo = delivered;
        next.magnify = 0;
        next.factor = 1;
    }
    // The limited mode keeps tone work but drops effect 0, sharpness and noise reduction. Effect 0
    // becomes -1, so the tests below see no effect.
    if (limit == 1) {
        if (next.effect == 0) {
            next.effect = -1;
        }
        next.user.sharpness = 0;
        next.user.noiseReduction = 0;
    } else if (isTextureOrSoft(next.effect)) {
        next.user.noiseReduction = 0;
    }
    const U_PARAM& u = next.user;
    // Enhancement is pointless when contrast, effect and noise reduction are all off. Settings
    // with tone -1, effect -1 and digitalCamera 0 convert to such levels; if the factor is also 1,
    // the call ends with kNothingToDo.
    if ((u.contrast == 0 && next.effect == -1 && u.noiseReduction == 0) ||
        (limit == 1 && u.contrast == 0 && (next.effect == 0 || next.effect == -1))) {
        // Clearing this too lets the chain be built at the end of this call, without waiting for
        // statistics.
        samplingNeeded = 0;
        next.enhance = 0;
    }
    if (next.factor == 1 && next.enhance == 0) {
        return kNothingToDo;
    }
    // Tone work alone at factor 1 needs no neighbouring lines, so the whole picture can go through
    // PhotoDoEnhance instead of bands.
    next.toneOnly =
        next.factor == 1 && next.enhance == 1 && u.contrast != 0 && next.effect == -1 && u.noiseReduction == 0 ? 1 : 0;
    // The inner description uses packed rows of 3 bytes per pixel, whatever the caller's row
    // length: 101 pixels make 303 bytes.
    next.sourceInfo.rowBytes = 3 * next.sourceInfo.width;
    CopyBmpInfoToBparam(*source, next.bitmap);
    next.bitmap.rowBytes = 3 * source->width;

    // From here on the manager itself changes; no check below refuses the arguments.
    m->user = next.user;
    m->enhance = next.enhance;
    m->effect = next.effect;
    m->computedFactor = next.computedFactor;
    m->magnifiedInfo = next.magnifiedInfo;
    m->sourceInfo = next.sourceInfo;
    m->middleInfo = next.middleInfo;
    m->factor = next.factor;
    m->magnify = next.magnify;
    m->toneOnly = next.toneOnly;
    m->bitmap = next.bitmap;
    // The manager gets its own copy, so the sampling mode set below does not reach the job or its
    // other managers.
    m->process = m->job->process;
    if (keepSamplingMode != 1) {
        m->process.samplingMode = 2;
    }
    m->sampler = photo_create_doSamp;
    m->statisticsCalculator = photo_create_calcStatistics;
    m->limit = limit;
    m->samplingNeeded = samplingNeeded;
    *destination = delivered;
    *resolution = effectiveResolution;
    // The noise filter's class decides the margins.
    m->memoryColor = M_PARAM{};
    CalcParaNoize(&m->bitmap, &m->process, &m->user, &m->statistics, &m->memoryColor);
    CPMCalucReffPixl(m);
    for (int i = 0; i < 4; ++i) {
        *margins[i] = m->margins[i];
    }
    m->initialised = 1;
    int pixelBytes = 0;
    // The bottom-up flag is removed because just the channel order is wanted here.
    GetRGBOderInfo(source->format & ~QWD_BOTTOM_UP, &m->blueOffset, &m->greenOffset, &m->redOffset, &pixelBytes);
    *factorOut = m->factor;
    if (m->samplingNeeded == 0) {
        if (const uint32_t r = buildChain(m); r != kOk) {
            return r;
        }
    }
    return m->toneOnly == 1 ? kToneOnly : kOk;
}

// Takes statistics the caller already has in place of sampling the picture. Allowed before or
// during sampling, refused once statistics are complete or the chain stands.
uint32_t CPMSetSamp(tagCPhotoMan* m, const S_PARAM& statistics)
{
    if (m->samplingNeeded == 0) {
        return kOk;
    }
    if (m->state == 2 || m->state == 3) {
        return kAlreadyDone;
    }
    m->statistics = statistics;
    m->sampling.reset();  // an interrupted sampling is dropped
    // Unusable statistics switch enhancement off. A magnifying manager goes on without it, while
    // one that would only enhance reports the failure.
    if (statistics.valid == 0 || statistics.levelCount < kMinLevelCount) {
        m->enhance = 0;
        if (m->magnify == 0) {
            return kUnusableStatistics;
        }
    }
    return buildChain(m);
}

// Called once per band, with last at 1 on the final call. Band and data may be null to finish
// without adding rows. The first call creates the sampling record and its step sizes, and the
// final one turns the gathered samples into statistics and builds the chain.
uint32_t CPMDoSamp(tagCPhotoMan* m, int32_t x, int32_t y, const _StrBitmapInfo* band, const uint8_t* data, int32_t last)
{
    if (m->samplingNeeded == 0) {
        return kOk;
    }
    if (static_cast<uint32_t>(last) > 1) {
        return kBadValue;
    }
    if (m->state == 2 || m->state == 3) {
        return kAlreadyDone;
    }
    if (m->state == 0) {
        m->sampling.reset(new (std::nothrow) H_PARAM{});
        if (!m->sampling) {
            return kNoMemory;
        }
        photo_create_sampRate(&m->bitmap, &m->process, m->sampling.get());
        m->state = 1;
    }
    int32_t result = 0;
    if (band != nullptr && data != nullptr) {
        // A copy, so the band's position, size and format do not replace the picture's own
        // description.
        B_PARAM b = m->bitmap;
        b.areaX = x;
        b.areaY = y;
        b.areaWidth = band->width;
        b.areaHeight = band->height;
        b.rowBytes = band->rowBytes;
        b.pixelFormat = pixelFormatOf(band->format);
        // Rows must hold their pixels: 3 or 4 bytes each.
        const int64_t pixelBytes = b.pixelFormat >= 2 && b.pixelFormat <= 4 ? 4 : 3;
        // The needed length is computed in 64 bits: 100 pixels of 4 bytes need rows of at least
        // 400. A refused band leaves the state at 1 and the samples gathered so far in place, so
        // sampling can continue.
        if (band->width <= 0 || band->height <= 0 || int64_t{band->rowBytes} < band->width * pixelBytes) {
            return kBadValue;
        }
        H_PARAM& h = *m->sampling;
        const int32_t stepX = h.stepX;
        const int32_t stepY = h.stepY;
        // Steps larger than the band are cut for this band and restored afterwards: a step of 8
        // becomes 3 in a band of 3 rows, yet the next band starts from 8 again.
        h.stepX = std::min(h.stepX, band->width);
        h.stepY = std::min(h.stepY, band->height);
        const bool bottomUp = (band->format & QWD_BOTTOM_UP) != 0;
        for (int32_t r = 0; r < band->height; ++r) {
            // The sampler receives rows from top to bottom, with r counting that way. In a
            // bottom-up band of 4 rows, r 0 reads memory row 3.
            const int32_t line = bottomUp ? band->height - 1 - r : r;
            // Just the last row's result survives the loop; it is what the caller gets when more
            // bands follow.
            result = m->sampler(&b, &m->process, &h,
                                data + static_cast<size_t>(line) * static_cast<size_t>(band->rowBytes), r);
        }
        h.stepX = stepX;
        h.stepY = stepY;
    }
    if (last == 0) {
        return static_cast<uint32_t>(result);
    }
    B_PARAM fresh = m->bitmap;
    uint32_t outcome = kOk;
    // A failed calculation and too few levels are treated alike: enhancement is switched off.
    if (m->statisticsCalculator(&fresh, &m->process, m->sampling.get(), &m->statistics) != 0 ||
        m->statistics.levelCount < kMinLevelCount) {
        m->enhance = 0;
        outcome = kUnusableStatistics;
    }
    // Has to run while the sampling record still exists, so it comes before the reset.
    if (photo_create_deleteSamp(&fresh, m->sampling.get()) != 0) {
        return kReleaseFailed;
    }
    m->sampling.reset();
    // Set before the outcome is judged, so CPMGetSamp can hand out the statistics even after an
    // unusable result.
    m->state = 2;
    // When magnifying, the unusable result is not reported: the chain is built without enhancement
    // and its own code is returned.
    if (outcome == kUnusableStatistics && m->magnify == 0) {
        return outcome;
    }
    return buildChain(m);
}

uint32_t CPMGetSamp(tagCPhotoMan* m, S_PARAM* statistics)
{
    // Without sampling there is nothing to fetch; the call succeeds and leaves the caller's record
    // untouched.
    if (m->samplingNeeded == 0) {
        return kOk;
    }
    if (m->state != 2 && m->state != 3) {
        return kNoStatistics;
    }
    *statistics = m->statistics;
    return kOk;
}

// Two stages must be complete before bands can move: CPMInit, then a chain with a destination. The
// separate codes tell the caller which one is lacking.
uint32_t bandCallState(const tagCPhotoMan* m)
{
    if (m->initialised == 0) {
        return kNotInitialised;
    }
    if (m->destination == nullptr) {
        return kNoChain;
    }
    return kOk;
}

}  // namespace photo::qwd

using namespace photo::qwd;

extern "C" uint32_t PhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager)
{
    if (manager == nullptr) {
        return kNullPointer;
    }
    *manager = nullptr;
    if (job == nullptr) {
        return kNullHandle;
    }
    return NewCPhotoMan(job, settings, manager);
}

extern "C" uint32_t PhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                              uint32_t* resolution, int32_t rop, int32_t* margin0, int32_t* margin1, int32_t* margin2,
                              int32_t* margin3, uint32_t* factor, int32_t keepSamplingMode, int32_t limit)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (source == nullptr || destination == nullptr || resolution == nullptr || margin0 == nullptr ||
        margin1 == nullptr || margin2 == nullptr || margin3 == nullptr || factor == nullptr) {
        return kNullPointer;
    }
    int32_t* margins[4] = {margin0, margin1, margin2, margin3};
    // Allocations inside the setup may throw, and the C interface has to answer with a code
    // instead.
    try {
        return CPMInit(manager, kind, source, destination, resolution, rop, margins, factor, keepSamplingMode, limit);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

extern "C" uint32_t PhotoDestroy(tagCPhotoMan* manager)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    std::unique_ptr<tagCPhotoMan> gone(manager);
    return kOk;
}

extern "C" uint32_t PhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (statistics == nullptr) {
        return kNullPointer;
    }
    return CPMSetSamp(manager, *statistics);
}

extern "C" uint32_t PhotoDoSamp(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data,
                                int32_t last)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    return CPMDoSamp(manager, x, y, band, data, last);
}

extern "C" uint32_t PhotoGetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (statistics == nullptr) {
        return kNullPointer;
    }
    return CPMGetSamp(manager, statistics);
}

// Converts a rectangle in place: 0 asks which source area a destination area needs, 1 which
// destination area a source area can fill. Needs the finished chain, since the units along it work
// out the neighbours.
extern "C" uint32_t PhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t* x0, int32_t* y0, int32_t* x1,
                                     int32_t* y1)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (x0 == nullptr || y0 == nullptr || x1 == nullptr || y1 == nullptr) {
        return kNullPointer;
    }
    if (const uint32_t r = bandCallState(manager); r != kOk) {
        return r;
    }
    if (which == 0) {
        return static_cast<uint32_t>(manager->destination->CSDGetSrcSizeInfo(x0, y0, x1, y1));
    }
    if (which == 1) {
        return static_cast<uint32_t>(manager->destination->CSDGetDstSizeInfo(x0, y0, x1, y1));
    }
    return kBadValue;
}

namespace {

// The tests of a band call in their order: handle, band and data, state.
uint32_t bandCallChecks(const tagCPhotoMan* manager, const _StrBitmapInfo* band, const uint8_t* data)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (band == nullptr || data == nullptr) {
        return kNullPointer;
    }
    return bandCallState(manager);
}

}  // namespace

extern "C" uint32_t PhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data)
{
    if (const uint32_t r = bandCallChecks(manager, band, data); r != kOk) {
        return r;
    }
    return manager->source->CSUSrcAdd(x, y, *band, data);
}

// The four unnamed integers are ignored; the position comes from x0 and y0, the size from the band
// description.
extern "C" uint32_t PhotoDestGet(tagCPhotoMan* manager, int32_t, int32_t, int32_t, int32_t, _StrBitmapInfo* band,
                                 uint8_t* data, int32_t x0, int32_t y0)
{
    if (const uint32_t r = bandCallChecks(manager, band, data); r != kOk) {
        return r;
    }
    return manager->destination->CDSDestGet(*band, data, x0, y0);
}

extern "C" uint32_t PhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // No band or data here, so the handle and state tests are made directly instead of through
    // bandCallChecks.
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (const uint32_t r = bandCallState(manager); r != kOk) {
        return r;
    }
    return manager->source->CSUSrcRelease(x0, y0, x1, y1);
}

namespace photo::qwd {

// Runs the whole picture through the tone step in one call, row by row, without the chain's units.
// Both buffers must hold at least the size in middleInfo. The enhancement record belongs to the
// manager, so the pixel format set here is put back to 0 before returning, on the refused path as
// well.
uint32_t CDSDoEnhance(tagCPhotoMan* m, const _StrBitmapInfo& source, const uint8_t* sourceData,
                      const _StrBitmapInfo& destination, uint8_t* destinationData)
{
    const _StrBitmapInfo& image = m->middleInfo;
    B_PARAM work = m->bitmap;
    work.areaWidth = work.imageWidth = image.width;
    work.areaHeight = work.imageHeight = image.height;
    E_PARAM& e = m->enhancement.e;
    // Without the built lookup tables the rows are simply copied.
    const bool enhance = m->enhance == 1 && e.baseLut.lut[1] != nullptr;
    int32_t pixelBytes = m->sourceInfo.bitsPerPixel / 8;
    if (enhance) {
        // This may change the bytes per pixel, so the row length below must be computed after it.
        SetPixelFormat(&work, &e);
        pixelBytes = e.pixelBytes;
    }
    const int64_t lineBytes = int64_t{image.width} * pixelBytes;
    const auto fits = [&](const _StrBitmapInfo& info) {
        return info.width >= image.width && info.height >= image.height && info.rowBytes >= lineBytes;
    };
    if (pixelBytes < 1 || !fits(source) || !fits(destination)) {
        if (enhance) {
            work.pixelFormat = 0;
            SetPixelFormat(&work, &e);
        }
        return kBadValue;
    }
    work.rowBytes = static_cast<int32_t>(lineBytes);
    // Rows run bottom-up as the chain's own descriptors say.
    const auto rowOf = [&](auto* data, const _StrBitmapInfo& info, bool bottomUp, int32_t row) {
        // Counts from the picture's height, not the buffer's: for 4 rows stored bottom-up, row 0
        // starts at 3 * rowBytes. The 64-bit product keeps large buffers from overflowing.
        return data + int64_t{info.rowBytes} * (bottomUp ? image.height - 1 - row : row);
    };
    const bool sourceUp = (m->sourceInfo.format & QWD_BOTTOM_UP) != 0;
    const bool destinationUp = (image.format & QWD_BOTTOM_UP) != 0;
    for (int32_t row = 0; row < image.height; ++row) {
        const uint8_t* from = rowOf(sourceData, source, sourceUp, row);
        uint8_t* to = rowOf(destinationData, destination, destinationUp, row);
        if (enhance) {
            photo_create_enhance(&work, &m->process, &e, from, to);
        } else {
            // memmove permits source and destination rows to be the same memory.
            std::memmove(to, from, size_t(lineBytes));
        }
    }
    if (enhance) {
        work.pixelFormat = 0;
        SetPixelFormat(&work, &e);
    }
    return kOk;
}

}  // namespace photo::qwd

extern "C" uint32_t PhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                   _StrBitmapInfo* destination, uint8_t* destinationData)
{
    if (manager == nullptr) {
        return kNullHandle;
    }
    if (source == nullptr || sourceData == nullptr || destination == nullptr || destinationData == nullptr) {
        return kNullPointer;
    }
    // Allowed only after PhotoInit has answered kToneOnly. The state test that follows also
    // demands the chain, as the enhancement tables are made while it is built; where sampling is
    // needed, it must be finished first.
    if (manager->toneOnly != 1) {
        return kNotToneOnly;
    }
    if (const uint32_t r = bandCallState(manager); r != kOk) {
        return r;
    }
    return CDSDoEnhance(manager, *source, sourceData, *destination, destinationData);
}
