/*
 * Wires one job, an in-memory writer, the clip and device state, the state cache and the image
 * component together, so that a test can draw a single image and read back the commands it caused.
 * A test builds a Bench, sets the matrix, passes a BytesStream and a colour map to the component's
 * draw call, then looks at decoded(). The parts hold on to one another, so they live and die
 * together in the Bench. What setup writes is cleared at the end of construction, which lets a
 * test expect empty output when nothing is drawn.
 */
#pragma once
// A page-language image component over a memory writer, for the image
// tests and the image fuzz target: a job, the device state, the state
// cache, a stream over fixed bytes and the decoded command lines.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codec/value_code.h"
#include "filter/clip/clip.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagedev/image_output.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/pdf/value.h"
#include "test_support/klxpage_decoder.h"

namespace image_test {

// A stream over fixed bytes.
class BytesStream : public PDFStream {
public:
    explicit BytesStream(std::string bytes) : PDFStream(platform::pdf::Value{}), data(std::move(bytes)) {}
    void reset() override { pos = 0; }
    void reset(int) override { pos = 0; }
    void close() override {}
    // The cast to unsigned char keeps a data byte of 0xFF at 255; as a plain char it could become
    // -1 and read as the end of the stream.
    int getChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    int lookChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos]) : -1; }
    std::string data;
    size_t pos = 0;
};

inline GfxImageColorMap* rgbMap(int bits = 8)
{
    return new GfxImageColorMap(bits, nullptr, new GfxDeviceRGBColorSpace());
}

inline GfxImageColorMap* grayMap(int bits = 8)
{
    return new GfxImageColorMap(bits, nullptr, new GfxDeviceGrayColorSpace());
}

// The device's value-code table of colour images.
inline codec::HuffmanTable valueCodeTable()
{
    codec::HuffmanTable table{};
    PageCommand::MakeHufmanTable30(&table);
    return table;
}

// The component over a page of 1000 x 1000 dots, printable 900 x 900.
struct Bench {
    explicit Bench(bool colour = true, bool alphaBlend = false, bool printerIntersect = false,
                   std::unique_ptr<filter::job::GlobalVPParams> job = nullptr)
        : params(job ? std::move(job) : filter::job::testing::makeOfflineJob()), writer(params.get()),
          gstate(&writer, &clip, printerIntersect, 1000, 1000), cache(&writer, *params, alphaBlend ? 1 : 0),
          images(writer, gstate, clip, cache, *params, &huffman), state(72, 72, 0, 0, 1000, 1000, 0, 1)
    {
        params->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        gstate.alphaBlend = alphaBlend ? 1 : 0;
        gstate.pageHeight = 1000;
        gstate.setStateCache(&cache);
        gstate.setJobParams(params.get());
        filter::pagedev::ImagePage page;
        page.pageHeight = 1000;
        page.printableWidth = 900;
        page.printableHeight = 900;
        images.setPage(page);
        // Setup may already have written commands; they are dropped here so that decoded() shows
        // the draw calls alone.
        writer.bytes();
        writer.clear();
    }

    void setCTM(double a, double b, double c, double d, double e, double f) { state.setCTM(a, b, c, d, e, f); }

    test_support::KLXPageDecoded decoded() { return test_support::decodeKLXPage(writer.bytes()); }

    // Members are constructed in this order, whatever the initialiser list says: each takes
    // references or pointers to those above it, and images comes after huffman because it is given
    // its address.
    std::unique_ptr<filter::job::GlobalVPParams> params;
    filter::pagelang::testing::MemoryWriter writer;
    Clip clip;
    filter::clip::DeviceGState gstate;
    PrinterCStatus cache;
    codec::HuffmanTable huffman = valueCodeTable();
    filter::pagedev::KLXImageOutput images;
    GfxState state;
};

}  // namespace image_test
