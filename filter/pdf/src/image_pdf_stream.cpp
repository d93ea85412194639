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

bool ImagePDFStream::GetPixel(unsigned char* pix)
{
    if (nVals == 0) {
        if (nComps > 0 && nComps <= kMaxComps) {
            std::memset(pix, 255, static_cast<size_t>(nComps));
        }
        return false;
    }
    if (imgIdx >= nVals) {
        GetLine();
        imgIdx = 0;
    }
    std::memcpy(pix, &imgLine[imgIdx], static_cast<size_t>(nComps));
    imgIdx += static_cast<size_t>(nComps);
    return true;
}

unsigned char* ImagePDFStream::GetLine()
{
    if (nVals == 0) {
        return imgLine.data();
    }
    auto next = [this] { return static_cast<unsigned char>(str->getChar()); };
    switch (nBits) {
    case 1:
        for (size_t i = 0; i < nVals; i += 8) {
            const unsigned c = next();
            for (int b = 0; b < 8; ++b) {
                imgLine[i + static_cast<size_t>(b)] = static_cast<unsigned char>((c >> (7 - b)) & 1);
            }
        }
        break;
    case 8:
        for (size_t i = 0; i < nVals; ++i) {
            imgLine[i] = next();
        }
        break;
    case 16:
        for (size_t i = 0; i < nVals; ++i) {
            imgLine[i] = next();
            next();
        }
        break;
    default: {
        // 2 or 4 bits, packed most significant first across bytes.
        const unsigned mask = (1u << nBits) - 1;
        unsigned buf = 0;
        int bits = 0;
        for (size_t i = 0; i < nVals; ++i) {
            if (bits < nBits) {
                buf = (buf << 8) | next();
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
    const size_t n = (nVals * static_cast<size_t>(nBits) + 7) / 8;
    for (size_t i = 0; i < n; ++i) {
        str->getChar();
    }
}
