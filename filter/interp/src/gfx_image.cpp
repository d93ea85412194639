// Gfx images: the image dictionary, the colour space (RGBX for JPEG data),
// colour maps for the image and its soft mask, the colour key, the pre-scan
// colour scan, and the device calls by kind.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"

namespace {

// Kinds of the device's drawImage.
constexpr int kImagePlain = 0;
// Kinds 1 and 2 serve devices without alpha blending: the image is drawn with 2, its mask with 1,
// then the image with 2 again.
constexpr int kImageSoftMaskBetween = 1;
constexpr int kImageWithSoftMask = 2;
constexpr int kImageTranslucent = 4;
// The pair for devices that blend alpha: the mask goes first, then the image.
constexpr int kImageSoftMaskFirst = 5;
constexpr int kImageAfterSoftMask = 6;

// An Object freed at the end of its scope.
struct Held {
    Object obj;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { obj.free(); }
    Object* operator->() { return &obj; }
    Object* get() { return &obj; }
};

// The entry under key, or under its abbreviation when key is absent.
void lookupEither(Dict* dict, const char* key, const char* abbrev, Held& out)
{
    // out must be empty on entry, as the lookup writes over it. A key that is present with the
    // wrong type stays; the abbreviation is not tried.
    dict->lookup(key, out.get());
    if (out->isNull() && abbrev != nullptr) {
        out->free();
        dict->lookup(abbrev, out.get());
    }
}

bool isCmykName(Object* obj)
{
    return obj->isName("DeviceCMYK") || obj->isName("CMYK");
}

// A Decode array that inverts any of the four CMYK components.
bool decodeInvertsCmyk(Object* decode)
{
    if (!decode->isArray()) {
        return false;
    }
    for (int i = 0; i < 8 && i < decode->arrayGetLength(); ++i) {
        Held v;
        decode->arrayGet(i, v.get());
        // The plain array is 0 1 0 1 and so on, which is i % 2. Any other value counts as
        // inverting, so 1 0 ends at the first element, and so does an element that is no number.
        if (!v->isNum() || v->getNum() != static_cast<double>(i % 2)) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace gfx_image {

bool sizeAllowed(int width, int height, int comps, int bits)
{
    if (width <= 0 || height <= 0 || comps <= 0 || comps > gfxColorMaxComps || bits <= 0 || bits > 32) {
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > kMaxImagePixels) {
        return false;
    }
    // width < 2^31, comps <= 32, bits <= 32: the line fits in 64 bits.
    const uint64_t lineBits = static_cast<uint64_t>(width) * static_cast<uint64_t>(comps) * static_cast<uint64_t>(bits);
    // A row is rounded up to whole bytes: 10 pixels of 3 one-bit components are 30 bits, so 4
    // bytes.
    const uint64_t lineBytes = (lineBits + 7) / 8;
    // Dividing the limit by height, which is above 0 by now, avoids a product of bytes and rows
    // that would need its own overflow check.
    return lineBytes <= kMaxImageBytes / static_cast<uint64_t>(height);
}

}  // namespace gfx_image

// Draws one image or mask, or in the scan pass records whether it has colour. Unusable input ends
// the call with nothing drawn. Stencil masks leave early; other images go through colour space,
// colour map, colour key and soft mask before the device is called.
void Gfx::doImage(Object* ref, PDFStream* str, int inlineImg)
{
    using namespace filter::job;
    if (twoPass != nullptr) {
        twoPass->countObjectData(kTwoPassImage);
        twoPass->setOPCount();
        for (const int mode : {kTwoPassBlankDetection, kTwoPassColorDiscrimination}) {
            if (twoPass->checkTwoPassMode(mode) && twoPass->getTwoPassBreak() == 1) {
                return;
            }
        }
    }
    // Without a twoPass the value is kTwoPassNoScan, so the code under a test for kTwoPassScanPass
    // may use twoPass unchecked.
    const int proc = twoPass != nullptr ? twoPass->getTwoPassProc() : kTwoPassNoScan;
    Dict* dict = str->getDict();

    Held widthObj;
    Held heightObj;
    Held maskObj;
    lookupEither(dict, "Width", "W", widthObj);
    lookupEither(dict, "Height", "H", heightObj);
    lookupEither(dict, "ImageMask", "IM", maskObj);
    if (!widthObj->isInt() || !heightObj->isInt() || !(maskObj->isBool() || maskObj->isNull())) {
        return;
    }
    const int width = widthObj->getInt();
    const int height = heightObj->getInt();
    const bool mask = maskObj->isBool() && maskObj->getBool() != 0;
    // JPEG samples are bytes whatever the dictionary claims; so are JPEG
    // 2000 samples, which the platform decodes and whose dictionary need
    // not give a depth.
    const int kindOfData = str->GetKind();
    const bool jpeg = kindOfData == kPDFStreamJPEG;
    const bool jpx = kindOfData == kPDFStreamJPEG2000;
    Held bitsObj;
    lookupEither(dict, "BitsPerComponent", "BPC", bitsObj);
    // A mask may omit its depth and gets 1; a depth that is given is still checked below. JPEG
    // 2000 is the other kind that may leave it out.
    int bits = 1;
    if (bitsObj->isInt()) {
        bits = bitsObj->getInt();
    } else if (!mask && !jpx) {
        return;
    }

    if (mask) {
        // A mask has no colour space and so no colour of its own to find, which is why the scan
        // pass skips it.
        if (proc == kTwoPassScanPass || bits != 1 || !gfx_image::sizeAllowed(width, height, 1, 1)) {
            return;
        }
        Held decode;
        lookupEither(dict, "Decode", "D", decode);
        int invert = 0;
        if (decode->isArray()) {
            Held first;
            decode->arrayGet(0, first.get());
            // Decode [1 0] gives invert 1; [0 1], or no Decode, gives 0.
            invert = first->isInt() && first->getInt() == 1 ? 1 : 0;
        } else if (!decode->isNull()) {
            return;
        }
        if (state->getGSPatternState() == 1) {
            if (patPaintType == 1) {
                doMaskImagePatternType1(state, str, width, height, invert, inlineImg);
            } else {
                doMaskImagePattern(state, str, width, height, invert, inlineImg);
            }
        } else {
            out->drawImageMask(state, ref, str, width, height, invert, inlineImg);
            tellUndecodable(str);
        }
        return;
    }

    if (jpeg || jpx) {
        bits = 8;
    }
    Held csObj;
    lookupEither(dict, "ColorSpace", "CS", csObj);
    // A space named in the resources may differ from one drawing of the
    // image to the next.
    bool spaceFromResources = false;
    // The resources are asked first, even for a device name; a name they lack stays as it is.
    if (csObj->isName() && resStack != nullptr) {
        Held resObj;
        resStack->lookupColorSpace(csObj->getName(), resObj.get());
        if (!resObj->isNull()) {
            csObj->free();
            resObj->copy(csObj.get());
            spaceFromResources = true;
        }
    }
    Held decode;
    lookupEither(dict, "Decode", "D", decode);
    GfxColorSpace* colorSpace = nullptr;
    bool rgbx = false;
    // For JPEG data the space is judged by its name alone, or by the first element of an array:
    // [/ICCBased ...] becomes RGBX. CMYK remains CMYK when its Decode departs from the default,
    // and the map then applies that Decode.
    if (jpeg) {
        Held first;
        if (csObj->isArray()) {
            csObj->arrayGet(0, first.get());
        } else if (csObj->isName()) {
            csObj->copy(first.get());
        } else {
            return;
        }
        if (isCmykName(first.get()) && decodeInvertsCmyk(decode.get())) {
            colorSpace = new GfxDeviceCMYKColorSpace();
        } else {
            colorSpace = new GfxDeviceRGBXColorSpace();
            rgbx = true;
        }
    } else if (jpx && csObj->isNull()) {
        // Without a space of the document's, the platform gives the image's
        // own colours as R,G,B,X.
        colorSpace = new GfxDeviceRGBXColorSpace();
        rgbx = true;
    } else {
        colorSpace = GfxColorSpace::parse(csObj.get());
        if (colorSpace == nullptr) {
            return;
        }
    }
    // The platform hands JPEG data over as R,G,B,X: the dictionary's Decode
    // describes the encoded components, not these, and would refuse the map.
    Object noDecode;
    noDecode.initNull();
    auto colorMap = std::make_unique<GfxImageColorMap>(bits, rgbx ? &noDecode : decode.get(), colorSpace);
    // The component count is known once the map exists, so the size check waits until here, and
    // isOk is tested before the count is asked for.
    if (colorMap->isOk() == 0 || !gfx_image::sizeAllowed(width, height, colorMap->getNumPixelComps(), bits)) {
        return;
    }

    std::array<int, gfx_image::kMaxColorKeyValues> maskColors{};
    bool haveColorKey = false;
    Held keyObj;
    dict->lookup("Mask", keyObj.get());
    if (keyObj->isArray()) {
        int n = 0;
        // Stops at the first value that is not an integer or when maskColors is full. Three
        // components need 6 values, a low and a high for each; with 5 the key is dropped.
        for (; n < keyObj->arrayGetLength() && n < gfx_image::kMaxColorKeyValues; ++n) {
            Held v;
            keyObj->arrayGet(n, v.get());
            if (!v->isInt()) {
                break;
            }
            maskColors[static_cast<size_t>(n)] = v->getInt();
        }
        // A key shorter than a range per component would compare with
        // values nobody gave.
        haveColorKey = n >= 2 * colorMap->getNumPixelComps();
    }

    std::unique_ptr<GfxImageColorMap> maskMap;
    // Borrowed from smaskObj, which therefore has to live until the last draw call.
    PDFStream* maskStr = nullptr;
    Held smaskObj;
    dict->lookup("SMask", smaskObj.get());
    if (smaskObj->isStream()) {
        maskStr = smaskObj->getStream();
        Dict* maskDict = maskStr->getDict();
        const int maskKind = maskStr->GetKind();
        const bool maskJpeg = maskKind == kPDFStreamJPEG;
        const bool maskJpx = maskKind == kPDFStreamJPEG2000;
        Held maskCs;
        lookupEither(maskDict, "ColorSpace", "CS", maskCs);
        if (maskCs->isName() && resStack != nullptr) {
            Held resObj;
            resStack->lookupColorSpace(maskCs->getName(), resObj.get());
            if (!resObj->isNull()) {
                maskCs->free();
                resObj->copy(maskCs.get());
            }
        }
        GfxColorSpace* maskSpace = nullptr;
        bool maskRgbx = false;
        // Applies the RGBX handover to the mask as well. A JPEG mask declared gray keeps its gray
        // space, and a JPEG 2000 mask is RGBX when it names no space.
        if ((maskJpeg && !(maskCs->isName("DeviceGray") || maskCs->isName("G"))) || (maskJpx && maskCs->isNull())) {
            maskSpace = new GfxDeviceRGBXColorSpace();
            maskRgbx = true;
        } else {
            maskSpace = GfxColorSpace::parse(maskCs.get());
        }
        Held maskBits;
        lookupEither(maskDict, "BitsPerComponent", "BPC", maskBits);
        if (maskSpace == nullptr || !(maskBits->isInt() || maskJpx)) {
            // No map has taken the space yet, so it is freed here; delete accepts null.
            delete maskSpace;
            return;
        }
        Held maskDecode;
        lookupEither(maskDict, "Decode", "D", maskDecode);
        maskMap = std::make_unique<GfxImageColorMap>(maskJpeg || maskJpx ? 8 : maskBits->getInt(),
                                                     maskRgbx ? &noDecode : maskDecode.get(), maskSpace);
        if (maskMap->isOk() == 0 ||
            !gfx_image::sizeAllowed(width, height, maskMap->getNumPixelComps(), maskMap->getBits())) {
            return;
        }
        if (proc == kTwoPassScanPass && twoPass->checkOpacity(state->getStrokeOpacity(), state->getFillOpacity())) {
            twoPass->countObjectData(kTwoPassOpaquePaint);
        }
    }

    if (proc == kTwoPassScanPass) {
        // A gray space has no colour to find: its samples need not be read.
        const GfxColorSpaceMode mode = colorMap->getColorSpace()->getMode();
        const bool gray = mode == csDeviceGray || mode == csCalGray;
        // The answer is kept on the stream when the space came from the image's own dictionary;
        // with a space from the resources the samples are scanned afresh.
        const bool colour = !gray && gfx_image::hasColorKept(str, width, height, colorMap.get(), !spaceFromResources);
        twoPass->setColorMode(colour ? 1 : 0);
        // Unless photo correction is on, the scan pass ends here without drawing.
        if ((twoPass->getTwoPassMode() & kTwoPassPhotoCorrection) == 0) {
            return;
        }
    }

    int* key = haveColorKey ? maskColors.data() : nullptr;
    if (state->getGSPatternState() == 1) {
        doImagePattern(state, ref, str, width, height, colorMap.get(), nullptr, inlineImg, kImagePlain);
    } else if (maskStr == nullptr) {
        // An exact comparison: an opacity of 0.99 already takes the translucent kind.
        if (state->getFillOpacity() != 1.0) {
            out->drawImage(state, ref, str, width, height, colorMap.get(), nullptr, inlineImg, kImageTranslucent);
        } else {
            out->drawImage(state, ref, str, width, height, colorMap.get(), key, inlineImg, kImagePlain);
        }
    } else if (out->isSupportAlphaBlend() != 0) {
        // ref is null because it refers to the image, not to its mask.
        out->drawImage(state, nullptr, maskStr, width, height, maskMap.get(), nullptr, inlineImg, kImageSoftMaskFirst);
        out->drawImage(state, ref, str, width, height, colorMap.get(), key, inlineImg, kImageAfterSoftMask);
    } else {
        // A device that cannot blend gets three calls in a fixed order, the mask between two
        // drawings of the image, and the kinds tell the mask step from the image steps.
        out->drawImage(state, ref, str, width, height, colorMap.get(), key, inlineImg, kImageWithSoftMask);
        out->drawImage(state, nullptr, maskStr, width, height, maskMap.get(), nullptr, inlineImg,
                       kImageSoftMaskBetween);
        out->drawImage(state, ref, str, width, height, colorMap.get(), key, inlineImg, kImageWithSoftMask);
    }
    tellUndecodable(str);
    tellUndecodable(maskStr);
}

// Warns once about image data that could not be decoded. In the scan pass it returns before
// setting undecodableTold, so the warning is left for the drawing pass.
void Gfx::tellUndecodable(PDFStream* str)
{
    const bool preScan = twoPass != nullptr && twoPass->getTwoPassProc() == filter::job::kTwoPassScanPass;
    if (undecodableTold || preScan || str == nullptr || !str->undecodable()) {
        return;
    }
    undecodableTold = true;
    // The last filter names the kind of data.
    std::string kind = "image";
    Held filter;
    lookupEither(str->getDict(), "Filter", "F", filter);
    if (filter->isArray() && filter->arrayGetLength() > 0) {
        Held last;
        filter->arrayGet(filter->arrayGetLength() - 1, last.get());
        // last holds its own object, so filter can be emptied and refilled. With [/ASCII85Decode
        // /DCTDecode] the message says DCTDecode.
        filter->free();
        last->copy(filter.get());
    }
    if (filter->isName()) {
        kind = filter->getName();
    }
    std::fprintf(stderr, "WARNING: Page %d: an image's data (%s) could not be decoded; the image is left out\n",
                 pageNumber, kind.c_str());
}

namespace gfx_image {

// Reads pixels row by row and stops at the first coloured one; a gray image is read to its end.
bool hasColor(PDFStream* str, int width, int height, GfxImageColorMap* colorMap)
{
    const int comps = colorMap->getNumPixelComps();
    ImagePDFStream reader(str, width, comps, colorMap->getBits());
    // Most coloured images show it in their first rows: decode no further
    // than the check reads.
    str->resetPartial(comps == 1 ? 1 : 0);
    std::array<unsigned char, gfxColorMaxComps> pixel{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            reader.GetPixel(pixel.data());
            GfxRGB rgb{};
            colorMap->getRGB(pixel.data(), &rgb);
            // Gray means three equal values with no tolerance, so a difference of 1 counts as
            // colour.
            if (rgb.r != rgb.g || rgb.g != rgb.b) {
                return true;
            }
        }
    }
    return false;
}

bool hasColorKept(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, bool keep)
{
    if (keep) {
        // The optional keeps an image not scanned yet apart from a known false, so a gray image is
        // not scanned again.
        if (const std::optional<bool> known = str->knownImageColor()) {
            return *known;
        }
    }
    // With keep off, the stored answer is neither used nor replaced.
    const bool colour = hasColor(str, width, height, colorMap);
    if (keep) {
        str->setKnownImageColor(colour);
    }
    return colour;
}

}  // namespace gfx_image
