// Job creation: settings checked and copied, user levels from the settings,
// the luminance weights and the textures the effect needs.
#include "photo/qwd/job.h"

#include <array>
#include <new>

#include "photo/qwd/driver_setup.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/sampling.h"

namespace photo::qwd {

namespace {

// A job is built in one pass: PhotoCreateJob checks the arguments, NewCPhotoJob turns an
// allocation exception into a return code, and makeJob fills the record. Settings flow from
// _QwdInfo through CopyQwdInfoToUparam into U_PARAM, where a scene preset is written first and
// then partly overridden. Order matters, since the user levels must be ready before the driver
// setup receives them, and the effect must be settled before its textures load. A unique_ptr holds
// the job until the last step succeeds, so a failure midway frees it and leaves the caller's
// pointer null.
constexpr int kSettingsWords = 12;

}  // namespace

// Scene 255 keeps the ten levels already in the record, while gamma still takes over brightness.
// Scenes outside 0 to 12 use kOther, so scene 40 gives contrast 3 and brightness 1, hence gamma 1.
int32_t photo_create_preSet_Scene(U_PARAM* u)
{
    // contrast, brightness, colorBalance, saturation, sharpness,
    // noiseReduction, memGreen, memSky, memSkin, memRed
    static constexpr std::array<std::array<int32_t, 10>, 13> kScenes = {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 3, 3, 3, 3, 0, 0, 0, 0, 0},
        {2, 4, 3, 2, 2, 0, 0, 0, 2, 0},
        {4, 2, 3, 4, 4, 0, 2, 2, 0, 0},
        {3, 0, 1, 3, 2, 2, 0, 0, 0, 2},
        {3, 1, 0, 3, 3, 2, 0, 0, 0, 0},
        {2, 4, 1, 4, 3, 0, 2, 0, 0, 0},
        {4, 3, 1, 3, 5, 0, 0, 0, 0, 0},
        {5, 3, 3, 4, 5, 0, 0, 0, 0, 0},
        {2, 5, 3, 3, 3, 0, 0, 0, 0, 0},
        {3, 3, 3, 4, 4, 0, 0, 0, 0, 2},
        {3, 4, 3, 3, 4, 0, 0, 0, 2, 0},
        {4, 0, 2, 3, 3, 4, 2, 2, 0, 2},
    }};
    static constexpr std::array<int32_t, 10> kOther = {3, 1, 3, 3, 3, 0, 0, 0, 0, 0};
    if (u->scene != 255) {
        const auto& l = u->scene >= 0 && u->scene < 13 ? kScenes[static_cast<size_t>(u->scene)] : kOther;
        u->contrast = l[0];
        u->brightness = l[1];
        u->colorBalance = l[2];
        u->saturation = l[3];
        u->sharpness = l[4];
        u->noiseReduction = l[5];
        u->memGreen = l[6];
        u->memSky = l[7];
        u->memSkin = l[8];
        u->memRed = l[9];
    }
    u->gamma = u->brightness;
    return 0;
}

// The caller sets u->scene beforehand, because the preset reads it at the end.
int32_t photo_create_initUpara(U_PARAM* u)
{
    if (u == nullptr) {
        return kBadUserRecord;
    }
    u->strength = 5;
    u->brightnessStrength = 5;
    u->toneMode = 0;
    return photo_create_preSet_Scene(u);
}

// Copies twelve consecutive elements starting at size, so these fields must stay contiguous and of
// one type; a field placed after them would not be copied.
int32_t CopyQwdInfo(const _QwdInfo* from, _QwdInfo* to)
{
    if (from == nullptr || to == nullptr) {
        return kRefused;
    }
    const auto* f = &from->size;
    auto* t = &to->size;
    for (int i = 0; i < kSettingsWords; ++i) {
        t[i] = f[i];
    }
    return 0;
}

int32_t CopyQwdInfoToUparam(const _QwdInfo& s, U_PARAM& u)
{
    static constexpr std::array<int32_t, 6> kSceneOfTone = {2, 1, 3, 1, 1, 12};
    // Tone 5 picks scene 12 and tone 0 scene 2; a tone outside 0 to 5, such as -1, picks scene 0
    // with all levels 0.
    u.scene = s.tone >= 0 && s.tone <= 5 ? kSceneOfTone[static_cast<size_t>(s.tone)] : 0;
    photo_create_initUpara(&u);
    // Replaces the preset's value: scene 12 brings noise reduction 4, but a tone 5 job ends with 2
    // or 0.
    u.noiseReduction = s.digitalCamera == 1 ? 2 : 0;
    switch (s.tone) {
    case -1:
        u.contrast = 0;
        break;
    case 3:
        // Tones 3 and 4 switch noise reduction off even when digitalCamera is 1.
        u.toneMode = 2, u.noiseReduction = 0;
        break;
    case 4:
        u.toneMode = 1, u.noiseReduction = 0;
        break;
    default:
        u.toneMode = 0;
        break;
    }
    // The preset's sharpness is dropped as well; effect 0 alone can set it again, from levels 0, 5
    // and 10. The result later also selects the magnifier variant.
    u.sharpness = 0;
    if (s.effect == 0) {
        switch (s.effectLevel) {
        case 10:
            u.sharpness = 4;
            break;
        case 5:
            u.sharpness = 3;
            break;
        case 0:
            u.sharpness = 2;
            break;
        default:
            break;
        }
    }
    // A value outside 1 to 7 counts as no colours rather than being masked, so 9 gives 0. The
    // value 5 (bits 1 and 4) sets green and skin to 2 and leaves sky at 0.
    const int32_t mask = s.memoryColors >= 1 && s.memoryColors <= 7 ? s.memoryColors : 0;
    u.memGreen = (mask & 1) ? 2 : 0;
    u.memSky = (mask & 2) ? 2 : 0;
    u.memSkin = (mask & 4) ? 2 : 0;
    u.memRed = 0;
    // Tone 5 forces green and sky whatever the mask says; skin still follows the mask.
    if (s.tone == 5) {
        u.memGreen = 2;
        u.memSky = 2;
    }
    return 0;
}

int32_t pixelFormatOf(int32_t format)
{
    // The upper 16 bits are masked off, so flags kept there do not change the result. An unlisted
    // format falls to 1.
    switch (format & 0xFFFF) {
    case QWD_FORMAT_RGB:
        return 0;
    case QWD_FORMAT_XRGB:
        return 2;
    case QWD_FORMAT_BGRX:
        return 3;
    default:
        return 1;
    }
}

int32_t CopyBmpInfoToBparam(const _StrBitmapInfo& bitmap, B_PARAM& b)
{
    // Starts from a zeroed record, so fields not set below hold nothing from earlier use. The area
    // covers the whole image until a caller narrows it.
    b = B_PARAM{};
    b.rowBytes = bitmap.rowBytes;
    b.colorSpace = 1;
    b.bitsPerChannel = 8;
    b.pixelFormat = pixelFormatOf(bitmap.format);
    b.areaWidth = b.imageWidth = bitmap.width;
    b.areaHeight = b.imageHeight = bitmap.height;
    return 0;
}

namespace {

uint32_t makeJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, const _PrtInfo* printerInfo,
                 tagCPhotoJob** jobOut, const char* resourceFolder)
{
    std::unique_ptr<tagCPhotoJob> job(new (std::nothrow) tagCPhotoJob);
    if (!job) {
        return kNoMemory;
    }
    job->enhance = static_cast<uint32_t>(enhance);
    job->resolutionConversion = static_cast<uint32_t>(resolutionConversion);
    if (enhance == 1) {
        if (const uint32_t checked = CheckQwdInfo(settings); checked != kOk) {
            return checked;
        }
        // Printer information is optional, but when given it demands settings of mode 3 and
        // version 1.
        if (printerInfo != nullptr && (settings->mode != 3 || printerInfo->version != 1)) {
            return kBadValue;
        }
        CopyQwdInfo(settings, &job->settings);
    } else {
        // Without enhancement, settings may be null and is not read. Tone -1 leads to scene 0 and
        // effect -1 loads no textures.
        job->settings.size = 56;
        job->settings.mode = 1;
        job->settings.tone = -1;
        job->settings.effect = -1;
    }
    CopyQwdInfoToUparam(job->settings, job->user);
    photo_driver_initBparaPpara(printerInfo, &job->bitmap, &job->process, &job->user, &job->resource);
    const LuminanceTables* luminance = nullptr;
    // Builds the luminance tables now, so a memory shortage shows at job creation; later calls
    // return the same tables.
    if (job->tables.CPJGetYRGBTbl(&luminance) != kOk) {
        return kNoMemory;
    }
    if (const uint32_t loaded = loadTextures(job->settings.effect, resourceFolder, job->textures); loaded != kOk) {
        return loaded;
    }
    *jobOut = job.release();
    return kOk;
}

}  // namespace

uint32_t NewCPhotoJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, const _PrtInfo* printerInfo,
                      tagCPhotoJob** jobOut, const char* resourceFolder)
{
    *jobOut = nullptr;
    // Strings and vectors used while loading textures can throw, and an exception must not leave
    // through the C interface.
    try {
        return makeJob(enhance, resolutionConversion, settings, printerInfo, jobOut, resourceFolder);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

int32_t DelCPhotoJob(tagCPhotoJob* job)
{
    std::unique_ptr<tagCPhotoJob> gone(job);
    return 0;
}

}  // namespace photo::qwd

using namespace photo::qwd;

extern "C" uint32_t PhotoCreateJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                   _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder)
{
    if (job == nullptr || (enhance == 1 && settings == nullptr)) {
        return kNullPointer;
    }
    *job = nullptr;
    if (resourceFolder == nullptr) {
        return kNullHandle;
    }
    // The unsigned cast turns a negative flag into a huge number, so one comparison admits just 0
    // and 1. Both flags at 0 would leave the job without work.
    if (static_cast<uint32_t>(enhance) > 1 || static_cast<uint32_t>(resolutionConversion) > 1 ||
        (enhance == 0 && resolutionConversion == 0)) {
        return kBadValue;
    }
    return NewCPhotoJob(enhance, resolutionConversion, settings, printerInfo, job, resourceFolder);
}

// Managers keep a plain pointer to their job, so destroy them before the job.
extern "C" uint32_t PhotoDestroyJob(tagCPhotoJob* job)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    return DelCPhotoJob(job) == 0 ? kOk : kReleaseFailed;
}
