#pragma once
// The host-based page printers of the bitmap path: colour pages handed band
// by band to the band callback, and monochrome pages made into 1-bit or
// 2-bit bands, coded with REP3 and sent through the writer.

#include <cstdint>
#include <functional>

#include "filter/bitmap/cmx_printers.h"

class PageCommand;
namespace filter::job {
class GlobalVPParams;
}

namespace filter::bitmap {

// The page fields of a host-based colour page.
struct HostColourPage {
    int dotWidth = 0;   // dw, with the white margin on both sides
    int lines = 0;      // n
    int rowBytes = 0;   // R, one band row
    int bandCount = 0;  // ceil(n / 64)
    int bandWidth = 0;  // the band row bytes the records announce
    int bandDotWidth = 0;
    int allBandNum = 0;
    uint8_t pageDataMode = 0;  // mode << 4, OR the N-bit value unless 8
    int nbit = 8;
    int kindOfScreen = 0;
    int rectRight = 0;  // (dw - 1) OR 1
};
HostColourPage hostColourPage(int W, int H, int margin, bool quarterTurn, bool colourPage, bool pageProtect,
                              bool planeREP, int16_t halftone);

// The colour printer: kBitmapNoBuffer when the band buffer cannot be had
// (before the page starts), the page start's result, a band callback's, or
// the page end's.
int doPrintPageHostbase(PageCommand& writer, filter::job::GlobalVPParams& params, const CmxPrinterSettings& s,
                        const CmxSheetPixels& sheet, bool endOfPrint);

// The monochrome printers, mono mode 1 (threshold), 2 (halftone) or 3
// (multi-level). Every buffer is allocated before startPage (which sets the
// page's fields and sends its start) runs, so a failure leaves no page open:
// kBitmapNoBuffer. A coder failure ends the page before the printer stops
// with kBitmapNoBuffer. Otherwise 0.
int doPrintMonoHB(PageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet, int monoMode,
                  bool endOfPrint, const std::function<int()>& startPage);

}  // namespace filter::bitmap
