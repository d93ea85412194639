/*
 * Replaces a rendering library in tests by turning the facade's virtual calls into text lines that
 * a test compares as strings. The overrides format their arguments and pass them to add(), which
 * checks the job handle and queues the line; take() hands the queue out and leaves it empty.
 * Answers that a caller reads back come from public fields the test sets beforehand, while the
 * records given to the Init overloads are copied into public fields to be examined afterwards.
 * Closing a page also plays the scripted bands through an output callback, and the close without a
 * callback argument takes it from the record kept by the JobInfo Init.
 */
#pragma once
// A facade for the state-cache tests that records the state calls it receives as short lines, values read through
// the pointers, instead of calling a library.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/renderdev/vora.h"

namespace renderdev_test {

class RecordingVora : public filter::renderdev::VORA {
public:
    // No library is loaded: the binding's error lines are swallowed.
    // mode: the printer mode the facade reports (0 mono p-code .. 3 host-based colour).
    static std::unique_ptr<RecordingVora> make(uint64_t job, bool unified, int32_t mode = 0)
    {
        // GoogleTest allows one stderr capture at a time, so make() must not be called inside a
        // capture the test has already opened.
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        // The constructor is private, which std::make_unique could not reach, so the object is
        // created with new inside this member.
        auto facade = std::unique_ptr<RecordingVora>(new RecordingVora(&info, job));
        testing::internal::GetCapturedStderr();
        // The base constructor is given zeros for its mode flags whatever the caller asked for, so
        // the values that make() was given are put in place afterwards.
        facade->unified_ = unified ? 1 : 0;
        facade->mode_ = mode;
        // The overrides below take the calls; the binding only has to see the layer entry.
        facade->slots_.SetBandLayer = [](vora::VORAImage*, vora::VORAColor*, uint8_t, uint8_t, uint64_t) -> uint16_t {
            return 0;
        };
        return facade;
    }

    // The lines since the last call.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

    // The one-value setters share the int64_t form of add(), which holds their signed and unsigned
    // arguments unchanged: width 12 is logged as LineWidth(12), and -1 would be LineWidth(-1).
    uint16_t VORA_SetLineWidth(int32_t width, uint64_t job) override { return add(job, "LineWidth", width); }
    uint16_t VORA_SetLineCap(uint16_t cap, uint64_t job) override { return add(job, "LineCap", cap); }
    uint16_t VORA_SetLineJoin(uint16_t join, uint64_t job) override { return add(job, "LineJoin", join); }
    uint16_t VORA_SetMiterLimit(int32_t limit, uint64_t job) override { return add(job, "MiterLimit", limit); }
    // A null pointer and an empty list stay distinguishable: {6,2,1} with count 3 and offset 4
    // logs LineDash(6,2,1;3;4), null with zeros logs LineDash(none;0;0), and a non-null pointer
    // with zeros logs LineDash(;0;0).
    uint16_t VORA_SetLineDash(int32_t* segments, uint32_t num, uint32_t offset, uint64_t job) override
    {
        std::string text = segments == nullptr ? "none" : "";
        // The null test sits in the loop condition because a caller may pass a count other than
        // zero along with a null pointer.
        for (uint32_t i = 0; segments != nullptr && i < num; ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(segments[i]);
        }
        return add(job, "LineDash(" + text + ";" + std::to_string(num) + ";" + std::to_string(offset) + ")");
    }
    uint16_t VORA_SetColor(uint8_t gray, uint16_t position, uint64_t job) override
    {
        return add(job, "Gray(" + std::to_string(gray) + "," + std::to_string(position) + ")");
    }
    uint16_t VORA_SetColor(vora::VORAColor* c, uint16_t position, uint64_t job) override
    {
        return add(job, "Color(" + std::to_string(c->red) + "," + std::to_string(c->green) + "," +
                            std::to_string(c->blue) + "," + std::to_string(c->pad) + "," + std::to_string(position) +
                            ")");
    }
    // The two image overloads log different names, so a test sees which image type the caller
    // chose as well as the values.
    uint16_t VORA_SetScreen(vora::DSMImage* image, uint8_t background, uint64_t job) override
    {
        return add(job, "ScreenDSM(" + image_text(image) + ";" + std::to_string(background) + ")");
    }
    uint16_t VORA_SetScreen(vora::VORAImage* image, uint8_t background, uint64_t job) override
    {
        return add(job, "Screen(" + image_text(image) + ";" + std::to_string(background) + ")");
    }
    uint16_t VORA_SetLogicalFunc(uint16_t type, uint64_t job) override { return add(job, "LogicalFunc", type); }
    uint16_t VORA_AlphaBlend(uint8_t on, uint64_t job) override { return add(job, "AlphaBlend", on); }
    uint16_t VORA_SetConstAlphaBlend(int32_t value, uint64_t job) override { return add(job, "ConstAlpha", value); }

    int32_t getPrinterMode() override { return mode_; }
    // The job records as handed over; 0 for no job when initResult is 0.
    uint64_t VORA_Init(vora::JobInfo* info, vora::PageInfo* page) override
    {
        // This is a shallow copy: pointers inside the record, such as dither, still lead to the
        // caller's data and are good only as long as that data lives.
        jobInfo = *info;
        pageInfo = *page;
        // Init receives no handle, so the expected one is passed and the check in add() holds
        // trivially.
        add(job_, "Init(JobInfo,PageInfo{" + std::to_string(page->w) + "," + std::to_string(page->h) + "," +
                      std::to_string(page->dh) + "})");
        return initResult;
    }
    uint64_t VORA_Init(vora::JobInfoHB* info) override
    {
        jobInfoHB = *info;
        add(job_, "Init(JobInfoHB)");
        return initResult;
    }
    uint64_t VORA_Init(vora::JobInfoMono* info) override
    {
        jobInfoMono = *info;
        add(job_, "Init(JobInfoMono)");
        return initResult;
    }
    uint64_t VORA_Init(int32_t w, int32_t h, int16_t dh, int16_t dpi, uint16_t type) override
    {
        add(job_, "Init(" + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(dh) + "," +
                      std::to_string(dpi) + "," + std::to_string(type) + ")");
        return initResult;
    }
    uint32_t VORA_AdditionalInfo(vora::VORAAddInfo* info, uint64_t job) override
    {
        addInfo = *info;
        return add(job, "AdditionalInfo");
    }
    uint16_t VORA_SetDither(int16_t w, int16_t h, uint8_t*, uint64_t job) override
    {
        return add(job, "SetDither(" + std::to_string(w) + "," + std::to_string(h) + ")");
    }
    uint16_t VORA_End(uint64_t job) override { return add(job, "End"); }
    // layer() frees the image data, so a caller must pass memory from malloc or calloc and not
    // touch it after the call.
    uint16_t VORA_SetBandLayer(vora::VORAImage* image, vora::VORAColor* table, uint8_t position, uint8_t threshold,
                               uint64_t job) override
    {
        return add(job, "SetBandLayer(" + layer(image, table) + ";" + std::to_string(position) + ";" +
                            std::to_string(threshold) + ")");
    }
    uint16_t VORA_SetBandLayerEx(vora::VORAImage* image, vora::VORAColor* table, uint16_t position, uint8_t threshold,
                                 uint64_t job, int32_t w, int32_t h) override
    {
        return add(job, "SetBandLayerEx(" + layer(image, table) + ";" + std::to_string(position) + ";" +
                            std::to_string(threshold) + ";" + std::to_string(w) + "x" + std::to_string(h) + ")");
    }

    uint16_t VORA_NewPage(vora::PageInfo* page, uint64_t job) override
    {
        return add(job, "NewPage(PageInfo{" + std::to_string(page->w) + "," + std::to_string(page->h) + "," +
                            std::to_string(page->dh) + "})");
    }
    uint16_t VORA_NewPage(vora::VORAPageMode mode, uint64_t job) override { return add(job, "NewPage", mode); }
    uint16_t VORA_SelectSpace(uint16_t space, uint64_t job) override { return add(job, "SelectSpace", space); }
    uint16_t VORA_SetQuantization(uint64_t job) override { return add(job, "SetQuantization"); }
    uint16_t VORA_SetReverseSide(uint64_t job) override { return add(job, "SetReverseSide"); }
    uint16_t VORA_DisposePage(uint64_t job) override { return add(job, "DisposePage"); }
    uint16_t VORA_GetPageInfo(vora::VORAReturnPageInfo* info, uint64_t job) override
    {
        *info = pageResult;
        add(job, "GetPageInfo");
        return pageInfoResult;
    }
    uint16_t VORA_GetPageInfo(vora::VORAReturnColorPageInfo* info, uint64_t job) override
    {
        // Copies the leading bytes of pageResult into a record of another type, so that record
        // must be no larger than VORAReturnPageInfo.
        std::memcpy(info, &pageResult, sizeof *info);
        add(job, "GetPageInfo(colour)");
        return pageInfoResult;
    }
    uint16_t VORA_GetPageInfo(vora::DSMReturnPageInfo* info, uint64_t job) override
    {
        std::memcpy(info, &pageResult, sizeof *info);
        // Here the answer is the 0 from add(), so pageInfoResult has no effect on this overload.
        return add(job, "GetPageInfo(DSM)");
    }
    // Closing sends the scripted bands through the job record's callback.
    uint16_t VORA_ClosePage(uint64_t job) override
    {
        add(job, "ClosePage");
        // The close is logged before the bands go out, so lines added while the callback runs
        // follow it. Before any JobInfo Init the callback is null and no band is sent.
        sendBands(jobInfo.ImgDataOut, jobInfo.lParam);
        return closeResult;
    }
    uint16_t VORA_ClosePage(vora::VORAOutputProc proc, uint64_t lParam, uint64_t job) override
    {
        // Any lParam but 256 is logged as the word buffers, so a value that differs between runs
        // does not change the line.
        add(job, std::string("ClosePage(") + (proc != nullptr ? "callback" : "none") + "," +
                     (lParam == 256 ? "256" : "buffers") + ")");
        sendBands(proc, lParam);
        return closeResult;
    }

    // The class reads its scripted answers but does not reset them, so a value set for one call
    // also serves later ones.
    uint64_t initResult = 0;
    vora::VORAReturnPageInfo pageResult{};
    uint16_t pageInfoResult = 0;
    uint16_t closeResult = 0;
    // The list is not emptied by a close, so a second close sends the same bands again.
    std::vector<uint16_t> bands;  // sent at a page close
    uint16_t bandKind = vora::kVoraKindColourBand;
    vora::JobInfo jobInfo{};
    vora::PageInfo pageInfo{};
    vora::JobInfoHB jobInfoHB{};
    vora::JobInfoMono jobInfoMono{};
    vora::VORAAddInfo addInfo{};

private:
    void sendBands(vora::VORAOutputProc proc, uint64_t lParam)
    {
        // The four bytes live on this stack frame and are the same for each band; a callback that
        // wants them later must copy them.
        uint8_t data[4] = {1, 2, 3, 4};
        for (uint16_t band : bands) {
            if (proc != nullptr) {
                proc(bandKind, band, data, 4, lParam, nullptr, nullptr);
            }
        }
    }

    // The layer image becomes the library's: read, then freed.
    static std::string layer(vora::VORAImage* image, vora::VORAColor* table)
    {
        // The text has to be built before the free below, because image_text() reads the pixel
        // rows.
        std::string text = image_text(image);
        std::free(image->baseAddr);
        // Exactly two colours are read, so the table needs at least two entries; {0x10, 0x20,
        // 0x30, 0} adds " 10203000".
        for (int i = 0; i < 2; ++i) {
            char entry[16];
            std::snprintf(entry, sizeof entry, " %02x%02x%02x%02x", table[i].red, table[i].green, table[i].blue,
                          table[i].pad);
            text += entry;
        }
        return text;
    }

    RecordingVora(const filter::renderdev::VoraInfoParam* info, uint64_t job) : VORA(0, 0, 0, info, {}), job_(job) {}

    // A template because the two image types share these field names without sharing a base class.
    template <class Image>
    static std::string image_text(const Image* image)
    {
        if (image == nullptr) {
            return "none";
        }
        std::string text = std::to_string(image->width) + "x" + std::to_string(image->height) + "/" +
                           std::to_string(image->rowBytes) + "/" + std::to_string(image->depth) + ":";
        char hex[3];
        for (int row = 0; row < image->height; ++row) {
            // Only the first byte of each row is shown, so images that differ further right in a
            // row produce the same text.
            std::snprintf(hex, sizeof hex, "%02x", image->baseAddr[row * image->rowBytes]);
            text += hex;
        }
        return text;
    }
    uint16_t add(uint64_t job, const char* name, int64_t value)
    {
        return add(job, std::string(name) + "(" + std::to_string(value) + ")");
    }
    uint16_t add(uint64_t job, std::string line)
    {
        // The check does not stop the call: a line with a foreign handle is still queued, and the
        // failure message names it.
        EXPECT_EQ(job, job_) << line;
        lines_.push_back(std::move(line));
        return 0;
    }

    uint64_t job_;
    int32_t mode_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace renderdev_test
