#pragma once
// The page printers of the bitmap path: what they read of the sheet and the
// job, and the page-language printers (direction, stretch, gray-data and
// the three monochrome ones) that send a finished sheet as KLX/Page raster.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class KLXPageCommand;
namespace codec {
struct HuffmanTable;
}

namespace filter::bitmap {

// The finished sheet: rows bytesPerRow apart, top row first; 4 bytes a
// pixel (R, G, B, unused) or 1 gray byte.
struct CmxSheetPixels {
    uint8_t* data = nullptr;
    size_t bytesPerRow = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    // One flag a row, non-zero where the page may have drawn; the rows not
    // flagged are white paper. Null: any row may hold ink.
    const uint8_t* drawnRows = nullptr;
};

// Whether rows y0 to y0 + rows - 1 may hold ink; rows outside the sheet
// hold none.
bool mayHoldInk(const CmxSheetPixels& sheet, int y0, int rows);

// The job's settings the printers read, taken once from the job.
struct CmxPrinterSettings {
    int pageWidth = 0;   // W
    int pageHeight = 0;  // H
    int bandShift = 0;   // m, the bottom margin
    bool rotated = false;
    bool halfResolution = false;
    bool lutRateMode = false;
    bool forceRGB = false;
    bool rotate180 = false;
    bool reverseSupport = false;  // reverse output on the bitmap path
    bool landscape = false;
    bool sideTransport = false;
    bool mirror = false;
    bool memoryProtect = false;
    bool tonerSave = false;  // already limited to the models that have it
    int16_t colorFormat = 0;
    int16_t monoFormat = 0;
    int16_t pgiQuality = 0;
    const uint8_t* gamma = nullptr;  // 256 bytes
    const codec::HuffmanTable* huffman = nullptr;
    std::vector<uint8_t> dither;     // dither record: header and thresholds
    std::vector<uint8_t> pgiDither;  // the multi-level one
    // Asked before every strip or band: the job's cancel and the relay's
    // error state. Null: never stop.
    std::function<bool()> shouldStop;
    // Asked before each buffer the page printers allocate; false
    // refuses it as if memory ran out. Null: always allowed.
    std::function<bool()> mayAllocate;
};

// Results beyond those of results.h: a colour block could not be coded.
inline constexpr int kBitmapCoderFailed = -108;

// The direction printers. The running band number starts at 0 a sheet.
enum class CmxDirection { R2L, L2R, T2B, B2T };
int doPrintPageColorDirection(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet,
                              CmxDirection direction);
// Which direction a sheet of the job takes (before the manual-duplex
// reversal, which reverse adds once more).
CmxDirection chooseDirection(bool landscape, bool sideTransport, bool rotate180, bool reverse);

// The colour band printers of models using the scaled raster.
int doPrintPageColorStretch(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet);
int doPrintPageColorGrayData(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet);

// The monochrome page-language printers (mono modes 1, 2 and 3).
int doPrintMonoBW(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet);
int doPrintMonoHalftone(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet);
int doPrintMonoPGI(KLXPageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet);

// The page-language commands of the direction printers.
void sendDumbCommand(KLXPageCommand& writer, int band, bool bitImage, int16_t colorFormat, int* form, int width,
                     int lines, int x, int y);
void writeDummyPageCommand(KLXPageCommand& writer);
// True for a length below 1 or all bytes zero.
bool sarchData(const uint8_t* data, long length);

// Room a colour block of width x lines pixels may need in form form.
size_t colourBlockRoom(int16_t form, int width, int lines);

}  // namespace filter::bitmap
