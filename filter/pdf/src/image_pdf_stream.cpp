// ImagePDFStream: image samples of 1 to 16 bits read line by line.

#include <algorithm>
#include <cstring>

#include "filter/pdf/pdf_stream.h"

namespace {

// Largest values per line: the widest image side times the most colour
// components a colour space can have.
constexpr uint64_t kMaxLineValues = uint64_t{32767} * 32;
constexpr int kMaxComps = 32;

}  // namespace

ImagePDFStream::ImagePDFStream(PDFStream* strIn, int widthIn, int nCompsIn, int nBitsIn)
    : str(strIn), width(widthIn), nComps(nCompsIn), nBits(nBitsIn)
{
    const bool depthOk = nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8 || nBits == 16;
    if (depthOk && width > 0 && nComps > 0 && nComps <= kMaxComps) {
        const uint64_t vals = static_cast<uint64_t>(width) * static_cast<uint64_t>(nComps);
        if (vals <= kMaxLineValues) {
            nVals = static_cast<size_t>(vals);
        }
    }
    // One bit per value: whole bytes unpack into 8 values each.
    const size_t size = nBits == 1 ? (nVals + 7) / 8 * 8 : nVals;
    imgLine.assign(std::max<size_t>(size, 1), 255);
    imgIdx = nVals;
}

ImagePDFStream::~ImagePDFStream() = default;

void ImagePDFStream::Reset()
{
    str->reset();
}

void ImagePDFStream::ResetWithComps()
{
    str->reset(nComps);
}

bool ImagePDFStream::getPixelNextLine(unsigned char* pix)
{
    if (nVals == 0) {
        if (nComps > 0 && nComps <= kMaxComps) {
            std::memset(pix, 255, static_cast<size_t>(nComps));
        }
        return false;
    }
    GetLine();
    imgIdx = 0;
    return GetPixel(pix);
}

void ImagePDFStream::GetPixels(unsigned char* pix, int count)
{
    const size_t comps = static_cast<size_t>(nComps);
    while (count > 0) {
        if (imgIdx < nVals) {
            // Whole pixels of the line at hand in one copy.
            const size_t pixelsLeft = (nVals - imgIdx) / comps;
            const size_t n = std::min(pixelsLeft, static_cast<size_t>(count));
            if (n > 0) {
                std::memcpy(pix, imgLine.data() + imgIdx, n * comps);
                imgIdx += n * comps;
                pix += n * comps;
                count -= static_cast<int>(n);
                continue;
            }
        }
        GetPixel(pix);
        pix += comps;
        --count;
    }
}

unsigned char* ImagePDFStream::GetLine()
{
    if (nVals == 0) {
        return imgLine.data();
    }
    // The line's bytes in one read; missing ones read as 255 (-1 cut to a
    // byte), as a byte-by-byte read would give them.
    const size_t bytes = (nVals * static_cast<size_t>(nBits) + 7) / 8;
    unsigned char* src = imgLine.data();
    if (nBits != 8) {
        packed.resize(bytes);
        src = packed.data();
    }
    const size_t got = str->getChars(src, bytes);
    std::fill(src + got, src + bytes, static_cast<unsigned char>(255));
    switch (nBits) {
    case 1:
        for (size_t i = 0; i < bytes; ++i) {
            const unsigned c = src[i];
            unsigned char* out = &imgLine[8 * i];
            for (int b = 0; b < 8; ++b) {
                out[b] = static_cast<unsigned char>((c >> (7 - b)) & 1);
            }
        }
        break;
    case 8:
        break;
    case 16:
        for (size_t i = 0; i < nVals; ++i) {
            imgLine[i] = src[2 * i];
        }
        break;
    default: {
        // 2 or 4 bits, packed most significant first across bytes.
        const unsigned mask = (1u << nBits) - 1;
        unsigned buf = 0;
        int bits = 0;
        size_t next = 0;
        for (size_t i = 0; i < nVals; ++i) {
            if (bits < nBits) {
                buf = (buf << 8) | src[next++];
                bits += 8;
            }
            imgLine[i] = static_cast<unsigned char>((buf >> (bits - nBits)) & mask);
            bits -= nBits;
        }
        break;
    }
    }
    return imgLine.data();
}

void ImagePDFStream::SkipLine()
{
    // nVals is 0 for unusable sizes, so nothing is skipped then.
    packed.resize((nVals * static_cast<size_t>(nBits) + 7) / 8);
    str->getChars(packed.data(), packed.size());
}
