#pragma once
// The page-language image commands: position, image header, coded rows and
// image end for colour, gray, 1-bit and index-colour images, and the
// palette of index-colour images. The vector device and the security marks
// call them with the device's writer.

#include <cstdint>
#include <memory>

class KLXPageCommand;
namespace codec {
struct HuffmanTable;
}

namespace klxpage {

// The job's formats, as the job parameters give them, and the device's code
// table of colour images.
struct ImageFormats {
    int16_t colorFormat = 30;  // compression form of colour images
    int16_t monoFormat = 10;   // 10: difference coder, else the 4x4 transform coder
    int16_t pgiQuality = 0;    // 3 selects the coarser transform level
    // The value code of the rephuf forms (30, 31); without it those rows go
    // out uncoded.
    const codec::HuffmanTable* huffman = nullptr;
};

// What the device knows of the image being drawn.
struct ImageDrawState {
    int alphaBlend = 0;        // 1 when the device blends alpha
    bool directImage = false;  // the image is drawn as it stands
    int imageKind = 0;         // 0 to 6
};

// Every command below sends nothing (and leaves one "DEBUG:" line on
// standard error) when its sizes are out of range or its code buffer cannot
// be had. When a coder fails after the header went out, the rows go out
// uncoded ("cu{I") so that no length is ever wrong.

// RGB rows (alpha 0) or RGBA rows (alpha not 0), w x h pixels shown at
// dw x dh dots from (x, y).
void doImageKLXPageCommand(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h,
                           int dw, int dh, int x, int y, int alpha);
// The same rows coded once and sent at as many places as asked; data must
// outlive it, for the uncoded fall-back.
class CodedColourImage {
public:
    CodedColourImage(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h, int alpha);
    void send(KLXPageCommand& writer, int dw, int dh, int x, int y) const;

private:
    const uint8_t* data_;
    int w_;
    int h_;
    int alpha_;
    int16_t colorFormat_;
    uint64_t rawBytes_ = 0;
    std::unique_ptr<uint8_t[]> code_;
    const uint8_t* end_ = nullptr;
};
// The same, choosing the alpha form from the draw state.
void doImageKLXPage(KLXPageCommand& writer, const ImageFormats& formats, const ImageDrawState& state,
                    const uint8_t* data, int w, int h, int dw, int dh, int x, int y);
// 8-bit ink rows (0 = white).
void doImageKLXPageMono(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h, int dw,
                        int dh, int x, int y);
// The same rows coded once and sent at as many places as asked (a tile);
// data must outlive it, for the uncoded fall-back.
class CodedMonoImage {
public:
    CodedMonoImage(KLXPageCommand& writer, const ImageFormats& formats, const uint8_t* data, int w, int h);
    void send(KLXPageCommand& writer, int dw, int dh, int x, int y) const;

private:
    const uint8_t* data_;
    int w_;
    int h_;
    int16_t monoFormat_;
    uint64_t rawBytes_ = 0;
    std::unique_ptr<uint8_t[]> code_;
    const uint8_t* end_ = nullptr;
};
// 1-bit rows of (w + 7) / 8 bytes, bit 7 first, sent uncoded.
void doImageKLXPageMono1BPP(KLXPageCommand& writer, const uint8_t* data, int w, int h, int dw, int dh, int x, int y);
// Index rows of (w x bits + 7) / 8 bytes; bits 1, 2, 4 or 8.
void doImageKLXPageIndexColorCommand(KLXPageCommand& writer, const uint8_t* data, int w, int h, int dw, int dh, int x,
                                     int y, int bits);
// 2, 4, 16 or 256 entries of 4 bytes for bits 1, 2, 4 or 8; other depths
// send nothing.
void sendPalette(KLXPageCommand& writer, const uint8_t* palette, int bits);

}  // namespace klxpage
