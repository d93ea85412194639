// The preview: the picture with tone correction, soft focus or texture, a
// whole picture per call, with fixed statistics standing in for sampling.
#include "photo/qwd/preview.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "photo/magnify/magnifiers.h"
#include "photo/qwd/driver_setup.h"
#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/job.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/tone_tables.h"

using namespace photo::qwd;

// Keeps a picture by reference and renders it again for each set of settings into a destination of
// the same size and format. UICreate checks the picture, loads two textures and sets aside line
// buffers; UIJudgeQwd tells whether new settings differ from the last ones rendered; UIProcQwd
// renders, and UIDelete frees what UICreate made. A Renderer serves one call: it unpacks rows into
// red, green, blue lines, passes them through tone, soft focus or texture, and packs them again.
// The source pixels are not copied, so the caller must keep them until the last UIProcQwd.
struct tagCUIQwd {
    int32_t processed = 0;
    _QwdInfo settings{};
    _StrBitmapInfo sourceInfo{};
    const uint8_t* sourceData = nullptr;
    _StrBitmapInfo destinationInfo{};
    uint8_t* destinationData = nullptr;
    int32_t redOffset = 0, greenOffset = 1, blueOffset = 2, pixelBytes = 3;
    U_PARAM user{};
    E_PARAM enhancement{};
    B_PARAM bitmap{};
    S_PARAM statistics{};
    P_PARAM process{};
    M_PARAM memoryColor{};
    SOFT_PARAM soft{};
    TEXTURE_PARAM texture{};
    std::vector<uint8_t> inLine, outLine;
    std::array<std::vector<uint8_t>, 9> softRows;
    std::unique_ptr<Resource> texture4, texture2;
};

namespace {

// Judges by the low 16 bits alone, so flags in the high half don't matter here or in the
// comparison of the two formats in UIProcQwd.
bool knownFormat(int32_t format)
{
    const int32_t code = format & 0xFFFF;
    return code == QWD_FORMAT_RGB || code == QWD_FORMAT_BGR || code == QWD_FORMAT_XRGB || code == QWD_FORMAT_BGRX;
}

// The statistics of a typical picture, standing in for sampling.
S_PARAM MakeSparam()
{
    S_PARAM s{};
    s.valid = 1;
    // Nothing here is measured, so a dark and a bright picture get the same figures. The mean
    // lists luminance, then red, green and blue: (38 * 157 + 76 * 126 + 14 * 103) >> 7 = 132.
    const int32_t minLevel[4] = {-1, -1, 1, -1}, maxLevel[4] = {255, 255, 247, 253}, mean[4] = {132, 157, 126, 103};
    std::copy_n(minLevel, 4, s.minLevel);
    std::copy_n(maxLevel, 4, s.maxLevel);
    std::copy_n(mean, 4, s.mean);
    s.deviation = 69;
    s.baseLevel = 131;
    const int32_t areas[13] = {134, 176, 184, 57, 133, 133, 162, 61, 141, 146, 170, 93, 119};
    std::copy_n(areas, 13, s.areaMean);
    const int32_t green[4] = {148, 142, 157, 124}, sky[4] = {213, 203, 216, 227}, skin[4] = {157, 191, 148, 119},
                  red[4] = {196, 235, 186, 144};
    std::copy_n(green, 4, s.greenMean);
    std::copy_n(sky, 4, s.skyMean);
    std::copy_n(skin, 4, s.skinMean);
    std::copy_n(red, 4, s.redMean);
    s.greenRatio = 2;
    s.skyRatio = 2;
    s.skinRatio = 21;
    s.redRatio = 29;
    s.satMean = 152;
    s.edgeMean = 18;
    s.edgeRatio = 41;
    s.levelCount = 254;
    s.backlightScore = 17368;
    s.backlightSubject = 103;
    s.backlightGamma = -7;
    return s;
}

// The texture file holds a whole period of samples.
bool textureHolds(const Resource* file, size_t period)
{
    // Samples start after 1078 bytes, so a period of 256 needs 65536 + 1078 = 66614 bytes and a
    // period of 128 needs 17462. The null test must come first, as the other two read the file.
    return file != nullptr && textureFits(*file) && file->bytes.size() - 1078 >= period * period;
}

class Renderer {
public:
    explicit Renderer(tagCUIQwd& q) : q_(q), width_(q.sourceInfo.width), height_(q.sourceInfo.height) {}

    void copy()
    {
        // Takes the pixels only, not the padding at the end of a row, because the two pictures may
        // have different row lengths.
        const size_t bytes = size_t(width_) * size_t(q_.pixelBytes);
        for (int32_t y = 0; y < height_; ++y) {
            std::memcpy(destinationRow(y), sourceRow(y), bytes);
        }
    }

    // tone: correct each line; effect 1 soft focus, 2 or 3 texture, else none.
    void render(bool tone, int32_t effect)
    {
        // The enhancement gets a copy through a plain pointer, so whatever it changes there ends
        // with this rendering and q_.bitmap stays as UICreate set it.
        B_PARAM b = q_.bitmap;
        RES_PARAM cleared{};
        if (tone) {
            photo_driver_initEnhance(&b, &q_.user, &q_.statistics, &q_.process, &q_.memoryColor, &q_.enhancement,
                                     &cleared);
        }
        if (effect == 1) {
            soften(tone, b);
        } else if (effect == 2 || effect == 3) {
            photo_special_filter_texture_Entry(&q_.texture, width_);
            // With tone, the corrected line needs a buffer of its own between inLine and outLine;
            // softRows[0] is free because soft focus and texture don't run together. Without tone,
            // the texture reads inLine directly.
            uint8_t* line = tone ? q_.softRows[0].data() : q_.inLine.data();
            for (int32_t y = 0; y < height_; ++y) {
                convert(y, q_.inLine.data());
                if (tone) {
                    photo_create_enhance(&b, &q_.process, &q_.enhancement, q_.inLine.data(), line);
                }
                const FILTER_POS pos{0, y, width_, 1};
                const uint8_t* window[1] = {line};
                photo_special_filter_texture(&pos, window, q_.outLine.data(), &q_.texture);
                write(y, q_.outLine.data());
            }
            photo_special_filter_texture_Exit(&q_.texture);
        } else {
            // This branch corrects without asking for tone: UIProcQwd sends the case of no tone
            // and no effect to copy(), so tone is on whenever control gets here.
            for (int32_t y = 0; y < height_; ++y) {
                convert(y, q_.inLine.data());
                photo_create_enhance(&b, &q_.process, &q_.enhancement, q_.inLine.data(), q_.outLine.data());
                write(y, q_.outLine.data());
            }
        }
        if (tone) {
            // Paired with photo_driver_initEnhance above and under the same condition, as without
            // tone nothing was set up. It must follow the last line, since fill and the loops use
            // q_.enhancement until then.
            photo_create_deleteEnhance(&q_.enhancement);
        }
    }

private:
    // The offset is computed in 64 bits, so row length times row number can't overflow in a large
    // picture.
    const uint8_t* sourceRow(int32_t y) const { return q_.sourceData + int64_t{q_.sourceInfo.rowBytes} * y; }
    uint8_t* destinationRow(int32_t y) const { return q_.destinationData + int64_t{q_.destinationInfo.rowBytes} * y; }

    void convert(int32_t y, uint8_t* line) const
    {
        // Rows past the end give the last row. soften relies on this when it loads rows 1 to 3 of
        // a picture that has fewer than four.
        const uint8_t* from = sourceRow(std::min(y, height_ - 1));
        for (int32_t x = 0; x < width_; ++x, from += q_.pixelBytes, line += 3) {
            line[0] = from[q_.redOffset];
            line[1] = from[q_.greenOffset];
            line[2] = from[q_.blueOffset];
        }
    }

    void write(int32_t y, const uint8_t* line) const
    {
        // Sets the three colour bytes only. In a format of four bytes per pixel the remaining byte
        // keeps what the destination held, whereas copy() takes it from the source.
        uint8_t* to = destinationRow(y);
        for (int32_t x = 0; x < width_; ++x, to += q_.pixelBytes, line += 3) {
            to[q_.redOffset] = line[0];
            to[q_.greenOffset] = line[1];
            to[q_.blueOffset] = line[2];
        }
    }

    // Picture row y (the last row for rows past the picture) into a window
    // line, corrected when the tone is.
    void fill(uint8_t* line, int32_t y, bool tone, B_PARAM& b)
    {
        if (!tone) {
            convert(y, line);
            return;
        }
        convert(y, q_.inLine.data());
        photo_create_enhance(&b, &q_.process, &q_.enhancement, q_.inLine.data(), line);
    }

    void soften(bool tone, B_PARAM& b)
    {
        // UIProcQwd sets the strength to 60, 40 or 20, which become 1, 3 and 10 here.
        const int32_t strength = q_.soft.softStrength;
        photo_special_filter_SoftFocus_Entry(&q_.soft, strength == 60 ? 1 : (strength == 40 ? 3 : 10), width_);
        std::array<uint8_t*, 9> window{};
        for (size_t k = 0; k < 9; ++k) {
            window[k] = q_.softRows[k].data();
        }
        // Slot 0 is filled by the first move; row 0 repeats above the picture.
        for (size_t k = 1; k <= 5; ++k) {
            fill(window[k], 0, tone, b);
        }
        // Slots 1 to 5 now hold row 0 and slots 6 to 8 get rows 1 to 3. The first rotation moves
        // each down by one, so for y = 0 slots 0 to 4 hold row 0, slots 5 to 7 rows 1 to 3, and
        // slot 8 takes row 4. Slot 4 is thus the row being written.
        for (int32_t r = 1; r <= 3; ++r) {
            fill(window[size_t(5 + r)], r, tone, b);
        }
        for (int32_t y = 0; y < height_; ++y) {
            // Only pointers move. The oldest line's buffer lands in slot 8, ready to be
            // overwritten, so each row is converted and corrected once on its way through the
            // window.
            std::rotate(window.begin(), window.begin() + 1, window.end());
            if (y <= height_ - 5) {
                fill(window[8], y + 4, tone, b);
            } else {
                // Below the picture the last row repeats by sharing its buffer. In a picture of 10
                // rows, y = 5 loads row 9 and y = 6 to 9 come here. Sharing does no harm, because
                // y only grows and no buffer is filled again after the first such step.
                window[8] = window[7];
            }
            const FILTER_POS pos{0, y, width_, 9};
            photo_special_filter_SoftFocus(&pos, window.data(), q_.outLine.data(), &q_.soft);
            write(y, q_.outLine.data());
        }
        photo_special_filter_SoftFocus_Exit(&q_.soft);
    }

    tagCUIQwd& q_;
    int32_t width_, height_;
};

void fillPalette(int32_t tone, tagRGBTBL* palette)
{
    for (int32_t i = 0; i < 256; ++i) {
        // The index packs a colour: three low bits red, three green, two top bits blue. Index 255
        // gives red 224, green 224 and blue 192, and its luminance is 28224 >> 7 = 220.
        const int32_t red = (i % 8) * 32, green = ((i / 8) % 8) * 32, blue = (i / 64) * 64;
        const int32_t y = (38 * red + 76 * green + 14 * blue) >> 7;
        int32_t c[3] = {red, green, blue};
        if (tone == 3) {
            // Tone 3 tints the luminance: 220 becomes 252, 220, 204. The limits keep the values
            // within a byte at both ends.
            c[0] = std::min(y + 32, 255), c[1] = y, c[2] = std::max(y - 16, 0);
        } else if (tone == 4) {
            c[0] = c[1] = c[2] = y;
        }
        for (int k = 0; k < 3; ++k) {
            // Colours go to elements 1 to 3 of an entry; element 0 is left as the caller had it.
            palette->entries[i][k + 1] = uint8_t(c[k]);
        }
    }
}

}  // namespace

extern "C" uint32_t UICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder)
{
    if (bitmap == nullptr || data == nullptr || preview == nullptr) {
        return kNullPointer;
    }
    if (!knownFormat(bitmap->format)) {
        return kBadSourceFormat;
    }
    int32_t blue = 0, green = 0, red = 0, pixelBytes = 0;
    // The results come back as blue, green, red, not in the usual order. The byte count per pixel
    // is needed for the row check that follows.
    GetRGBOderInfo(bitmap->format & 0xFFFF, &blue, &green, &red, &pixelBytes);
    // Rows must hold the picture the renderings read.
    if (bitmap->width <= 0 || bitmap->height <= 0 || int64_t{bitmap->rowBytes} < int64_t{bitmap->width} * pixelBytes) {
        return kBadValue;
    }
    std::unique_ptr<tagCUIQwd> q(new (std::nothrow) tagCUIQwd);
    if (!q) {
        return kNoMemory;
    }
    try {
        q->texture4 = Res_Open(resourceFolder, 4);
        q->texture2 = Res_Open(resourceFolder, 2);
        // A missing or short texture is reported as kNoMemory too. Both are demanded here, even if
        // no texture is ever chosen, so that UIProcQwd can use their samples without testing
        // again.
        if (!textureHolds(q->texture4.get(), 256) || !textureHolds(q->texture2.get(), 128)) {
            return kNoMemory;
        }
        // Three bytes per pixel whatever the source format, with room for five pixels beyond the
        // width: a width of 100 gives 315 bytes.
        const size_t bytes = (size_t(bitmap->width) + 5) * 3;
        q->inLine.assign(bytes, 0);
        q->outLine.assign(bytes, 0);
        for (std::vector<uint8_t>& line : q->softRows) {
            line.assign(bytes, 0);
        }
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    q->sourceInfo = *bitmap;
    q->sourceData = data;
    q->redOffset = red, q->greenOffset = green, q->blueOffset = blue, q->pixelBytes = pixelBytes;
    CopyBmpInfoToBparam(*bitmap, q->bitmap);
    // The record describes the unpacked lines that convert makes, not the source rows: three bytes
    // per pixel, no padding, red first. Hence these values replace what CopyBmpInfoToBparam
    // stored.
    q->bitmap.rowBytes = bitmap->width * 3;
    q->bitmap.pixelFormat = 0;
    q->bitmap.areaWidth = q->bitmap.imageWidth = bitmap->width;
    q->bitmap.areaHeight = q->bitmap.imageHeight = bitmap->height;
    q->statistics = MakeSparam();
    *preview = q.release();
    return kOk;
}

extern "C" uint32_t UIDelete(tagCUIQwd* preview)
{
    // Deleting null does nothing, so a null preview also gives kOk. The textures and lines go with
    // the record; the caller's source and destination are not touched.
    delete preview;
    return kOk;
}

extern "C" uint32_t UIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed)
{
    if (preview == nullptr) {
        return kNullHandle;
    }
    if (settings == nullptr || changed == nullptr) {
        return kNullPointer;
    }
    // Effect 0 and -1 both mean none. UIProcQwd stores -1 for either, so the same change is needed
    // before comparing. The level counts only while an effect is on: moving it with no effect
    // reports no change.
    const int32_t effect = settings->effect == 0 ? -1 : settings->effect;
    const _QwdInfo& last = preview->settings;
    *changed = preview->processed == 0 || settings->tone != last.tone || effect != last.effect ||
                       (effect != -1 && settings->effectLevel != last.effectLevel)
                   ? 1
                   : 0;
    return kOk;
}

extern "C" uint32_t UIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                              tagRGBTBL* palette)
{
    if (preview == nullptr) {
        return kNullHandle;
    }
    if (settings == nullptr || destination == nullptr || data == nullptr) {
        return kNullPointer;
    }
    if (!knownFormat(destination->format)) {
        return kBadDestinationFormat;
    }
    if ((destination->format & 0xFFFF) != (preview->sourceInfo.format & 0xFFFF)) {
        return kFormatsDiffer;
    }
    // Rows are written whole: the destination must hold the picture.
    if (destination->width != preview->sourceInfo.width || destination->height != preview->sourceInfo.height ||
        int64_t{destination->rowBytes} < int64_t{destination->width} * preview->pixelBytes) {
        return kBadValue;
    }
    tagCUIQwd& q = *preview;
    // Marked and recorded before any rendering, since UIJudgeQwd compares the next settings with
    // these.
    q.processed = 1;
    q.destinationInfo = *destination;
    q.destinationData = data;
    q.settings = *settings;
    if (q.settings.effect == 0) {
        q.settings.effect = -1;
    }
    const int32_t tone = q.settings.tone, effect = q.settings.effect, level = q.settings.effectLevel;
    CopyQwdInfoToUparam(*settings, q.user);
    // Constants are rebuilt from the defaults on each call, so nothing carries over from an
    // earlier rendering.
    q.process = P_PARAM{};
    photo_create_preSetDefForSRGB(&q.process);
    const RES_PARAM cleared{};
    photo_create_renewPpara(&q.process, &cleared);
    if (effect != -1 && effect != 1 && effect != 2 && effect != 3) {
        return kOk;
    }
    if (effect == 1) {
        q.soft.softStrength = level == 0 ? 60 : (level == 5 ? 40 : 20);
    } else if (effect == 2 || effect == 3) {
        q.texture = TEXTURE_PARAM{};
        // Effect 2 goes with the texture of period 128 and effect 3 with that of period 256. The
        // kind set here must match the samples chosen below.
        q.texture.sizeKind = effect == 2 ? 1 : 0;
        q.texture.texContrast = int16_t(level == 0 ? 40 : (level == 5 ? 60 : 80));
        q.texture.texPivot = 187;
        q.texture.texOffset = 220;
        // Points into the resource's own bytes without owning them, so texture2 and texture4 must
        // stay loaded as long as q.texture is used.
        q.texture.texSamples = (effect == 2 ? q.texture2 : q.texture4)->bytes.data() + 1078;
    }
    Renderer renderer(q);
    if (tone == -1 && effect == -1) {
        renderer.copy();
    } else {
        renderer.render(tone != -1, effect);
    }
    if (palette != nullptr) {
        fillPalette(tone, palette);
    }
    return kOk;
}
