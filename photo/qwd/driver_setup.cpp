// The parameter set-ups of a job and of one image's corrections.
#include "photo/qwd/driver_setup.h"

#include "photo/qwd/amounts.h"
#include "photo/qwd/params.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/tone_tables.h"

namespace photo::qwd {

// Only clears the resource record; the other two arguments are not used.
int32_t DoQWDLoader(const _PrtInfo*, const U_PARAM*, RES_PARAM* resource)
{
    *resource = RES_PARAM{};
    return 0;
}

// Resets the job's records to defaults. b and p are checked, but resource is written unchecked and
// must exist.
int32_t photo_driver_initBparaPpara(const _PrtInfo* printerInfo, B_PARAM* b, P_PARAM* p, const U_PARAM* user,
                                    RES_PARAM* resource)
{
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (p == nullptr) {
        return kParamBadProcess;
    }
    *b = B_PARAM{};
    *resource = RES_PARAM{};
    b->colorSpace = 1;
    b->bitsPerChannel = 8;
    DoQWDLoader(printerInfo, user, resource);
    *p = P_PARAM{};
    // The defaults go into the cleared record before photo_create_renewPpara applies the resource
    // to it.
    photo_create_preSetDefForSRGB(p);
    return photo_create_renewPpara(p, resource);
}

// Runs one image's chain: process values, correction amounts, then the tables in e. Each step uses
// the results before it, so the order is fixed.
int32_t photo_driver_initEnhance(B_PARAM* b, U_PARAM* u, S_PARAM* s, P_PARAM* p, M_PARAM* m, E_PARAM* e,
                                 const RES_PARAM* resource)
{
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (u == nullptr) {
        return kBadUserRecord;
    }
    if (s == nullptr) {
        return kParamBadStatistics;
    }
    if (p == nullptr) {
        return kParamBadProcess;
    }
    if (m == nullptr) {
        return kParamBadCorrection;
    }
    // Both fields hold their incoming values again on each exit below, so the changes last only
    // for this call.
    const int32_t noiseReduction = u->noiseReduction;
    const int32_t pixelFormat = b->pixelFormat;
    const auto restore = [&] {
        u->noiseReduction = noiseReduction;
        b->pixelFormat = pixelFormat;
    };
    b->pixelFormat = 0;
    if (const int32_t r = photo_create_getPpara(b, u, p); r != 0) {
        restore();
        return r;
    }
    photo_create_renewPpara(p, resource);
    // A stretch without range stops the amounts where they are; the tables
    // are built from them all the same.
    photo_create_getMpara(b, p, u, s, m);
    photo_create_renewMpara(m, resource);
    // The width is 20 larger only while the tables are built. It is put back before the result is
    // tested, so failure leaves it unchanged too.
    b->imageWidth += 20;
    const int32_t built = photo_create_initEnhance(b, p, m, e);
    b->imageWidth -= 20;
    if (built != 0) {
        // A record without tables must not reach the line corrections.
        photo_create_deleteEnhance(e);
        restore();
        return built;
    }
    const int32_t renewed = photo_create_renewPpara(p, resource);
    restore();
    return renewed;
}

// Clears h before the sampling rates are computed into it; h must not be null.
int32_t photo_driver_initHpara(B_PARAM* b, P_PARAM* p, H_PARAM* h)
{
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (p == nullptr) {
        return kParamBadProcess;
    }
    *h = H_PARAM{};
    return photo_create_sampRate(b, p, h);
}

}  // namespace photo::qwd
