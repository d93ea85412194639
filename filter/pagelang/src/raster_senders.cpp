// The writer's raster block senders and its forwards to the raster coders
// and the image scaler.

#include "codec/rep3.h"
#include "codec/value_code.h"
#include "filter/pagelang/image_scaling.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/raster_coders.h"

namespace {

// Sends raster blocks to the page writer and passes the coding and scaling calls on to the free
// functions that do the work. A block goes out as a command with two integer parameters, size and
// line count, followed by the data itself, so the command must be written first. The parameter
// slots belong to the writer and are overwritten by each block. A negative size, or a null pointer
// with a positive size, sends nothing at all, while an empty block still sends its command.
void sendBlock(KLXPageCommand& writer, _KLXPAGEParams* params, const char* mnemonic, const uint8_t* data, int size,
               int lines)
{
    if (size < 0 || (size > 0 && data == nullptr)) {
        return;
    }
    params[0].kind = 0;
    params[0].value.i = size;
    params[1].kind = 0;
    params[1].value.i = lines;
    writer.writeKLXPAGE(mnemonic, params, 2);
    // The block goes out unchanged; the writer only reads it.
    writer.writeKLXPAGEData(const_cast<char*>(reinterpret_cast<const char*>(data)), size);
}

}  // namespace

// Fills the caller's table with the value code. The rephuf coders compare their table with that
// code entry by entry and refuse any other, so call this before using them. Null is ignored.
void PageCommand::MakeHufmanTable30(HuffmanTable* table)
{
    if (table != nullptr) {
        codec::fillHuffmanTable(*table);
    }
}

void KLXPageCommand::sendImageData(const uint8_t* data, int size, int lines)
{
    sendBlock(*this, params_, "cr{I", data, size, lines);
}

void KLXPageCommand::sendImageDataNoComp(const uint8_t* data, int size, int lines)
{
    sendBlock(*this, params_, "cu{I", data, size, lines);
}

// Any non-zero flag picks the first mnemonic, not just 1; the data is sent as given either way, so
// the caller must have coded it to match.
void KLXPageCommand::sendMonoImageData(const uint8_t* data, int size, int lines, int flag)
{
    sendBlock(*this, params_, flag != 0 ? "r{I" : "u{I", data, size, lines);
}

// The klxpage qualifier is needed, since the bare name would find this member and call itself. The
// unused argument is passed on but never read.
uint8_t* KLXPageCommand::compressData(const uint8_t* source, int16_t form, int32_t width, int32_t height,
                                      int32_t unused, uint8_t* destination, int32_t destinationSize,
                                      const HuffmanTable* table)
{
    return klxpage::compressData(source, form, width, height, unused, destination, destinationSize, table);
}

// Capacity comes last here but third in the free function. Both are integers that convert
// silently, so a mix-up would still compile.
uint8_t* KLXPageCommand::compressHUF(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines,
                                     size_t capacity)
{
    return klxpage::compressHUF(source, destination, capacity, width, lines);
}

uint8_t* KLXPageCommand::compressHUFCL(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines,
                                       size_t capacity)
{
    return klxpage::compressHUFCL(source, destination, capacity, width, lines);
}

// Width is in pixels, and those beyond the last whole byte are not coded: 20 pixels are treated as
// 2 bytes a row.
uint8_t* KLXPageCommand::compressREP(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines,
                                     size_t capacity)
{
    return klxpage::compressREP(source, destination, capacity, width, lines);
}

// Level 1 selects the finer shifts; any other value gets the coarser ones.
uint8_t* KLXPageCommand::compressDST2(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines,
                                      int16_t level, size_t capacity)
{
    return klxpage::compressDST2(source, destination, capacity, width, lines, level);
}

// Unlike compressData with the same coder, this takes its work buffer from the caller and returns
// a length or kRephufFailed, not a pointer.
int32_t KLXPageCommand::rephuf_compress(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                                        int32_t destinationSize, uint8_t* work, const HuffmanTable* table)
{
    return klxpage::rephuf_compress(source, width, lines, destination, destinationSize, work, table);
}

int32_t KLXPageCommand::rephuf_compressRGBA(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                                            int32_t destinationSize, uint8_t* work, const HuffmanTable* table)
{
    return klxpage::rephuf_compressRGBA(source, width, lines, destination, destinationSize, work, table);
}

// Takes the width in bits and leaves the bytes in coder order, whereas compressData takes bytes
// for this form and swaps each output pair. The two results are therefore not interchangeable.
int32_t KLXPageCommand::compressREP3(const uint8_t* source, uint32_t widthBits, uint32_t lines, uint8_t* destination,
                                     size_t destinationSize, size_t* written)
{
    return codec::compressREP3(source, widthBits, lines, destination, destinationSize, written);
}

// The scaler's return value is handed back untouched, here and in the three calls below.
int KLXPageCommand::LppSetDimensions(_ScaleImage* image, int32_t width, int32_t height, uint32_t format,
                                     int32_t rowBytes, uint8_t* data)
{
    return klxpage::setDimensions(image, width, height, format, rowBytes, data);
}

int KLXPageCommand::LppBiLinearInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer,
                                           int32_t rowBytes, int32_t targetWidth, int32_t targetHeight)
{
    return klxpage::biLinearInterpolate(source, destination, buffer, rowBytes, targetWidth, targetHeight);
}

int KLXPageCommand::LppNearestNeighborInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer,
                                                  int32_t rowBytes, int32_t targetWidth, int32_t targetHeight)
{
    return klxpage::nearestNeighborInterpolate(source, destination, buffer, rowBytes, targetWidth, targetHeight);
}

int KLXPageCommand::LppDivideMagnification(const _ScaleImage* source, _MagnificationBalance* balance)
{
    return klxpage::divideMagnification(source, balance);
}
