/*
 * Lets a test read back, in order, the calls that reached the rendering library. Each recording
 * override turns its arguments into one line for add, which checks the job handle, keeps the line
 * and picks the answer. Images handed to VORA_PutImage and layer are recorded the same way but
 * answered by putResult and layerResult. A test builds the object with make, sets the public
 * fields that steer the answers, then collects the lines with take, or with lastLines once the
 * object is gone.
 */
#pragma once
// A rendering-library facade for the bitmap-to-library path's tests: it
// records the path's calls as lines and takes handed-over images as a
// library would (freed, unless it answers 0xFF02).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/renderdev/vora.h"

namespace filter::bitmap::testing_support {

using filter::renderdev::VORA;

class LineVora : public VORA {
public:
    // capture: swallow the binding's lines (false while the caller
    // captures standard error itself).
    static std::unique_ptr<LineVora> make(bool unified, int32_t mode, bool capture = true)
    {
        if (capture) {
            // GoogleTest allows one standard-error capture at a time, so a caller that is already
            // capturing has to pass false.
            testing::internal::CaptureStderr();
        }
        filter::renderdev::VoraInfoParam info;
        // The constructor is private, out of reach for std::make_unique, hence the plain new.
        std::unique_ptr<LineVora> f(new LineVora(&info));
        if (capture) {
            testing::internal::GetCapturedStderr();
        }
        // A staged library leaves the facade ready; its entries are
        // dropped so that only the calls below answer.
        f->slots_ = {};
        f->unified_ = unified ? 1 : 0;
        f->mode_ = mode;
        // The one entry set after the reset. It answers 0 without touching the image; the calls
        // that get recorded come in through the VORA_SetBandLayer override instead.
        f->slots_.SetBandLayer = [](vora::VORAImage*, vora::VORAColor*, uint8_t, uint8_t, uint64_t) -> uint16_t {
            return 0;
        };
        return f;
    }
    int32_t getPrinterMode() override { return mode_; }
    uint32_t getVORATypeFlag(filter::renderdev::OldVORAVersion) override { return typeFlag; }
    vora::VORASetBandLayerExProc getVORASetBandLayerExProc() override
    {
        // With exEntry false the caller sees a library that has no extended band entry.
        if (!exEntry) {
            return nullptr;
        }
        return [](vora::VORAImage*, vora::VORAColor*, uint16_t, uint8_t, uint64_t, int32_t, int32_t) -> uint16_t {
            return 0;
        };
    }
    uint64_t VORA_Init(vora::JobInfo* info, vora::PageInfo*) override
    {
        // Kept by value so that a test can look at it after the caller's own struct is gone; the
        // call leaves no line.
        jobInfo = *info;
        return handle;
    }
    uint64_t VORA_Init(vora::JobInfoMono* info) override
    {
        jobInfoMono = *info;
        return handle;
    }
    uint32_t VORA_AdditionalInfo(vora::VORAAddInfo* info, uint64_t job) override
    {
        addInfo = *info;
        return add(job, "AdditionalInfo");
    }
    uint16_t VORA_End(uint64_t job) override { return add(job, "End"); }
    uint16_t VORA_SetImageCacheInfo(uint16_t n, uint64_t job) override
    {
        return add(job, "ImageCache(" + std::to_string(n) + ")");
    }
    uint16_t VORA_SetMatrix(vora::VORAMatrix* m, uint64_t job) override
    {
        matrix = *m;
        return add(job, "SetMatrix");
    }
    uint16_t VORA_NewPath(uint64_t job) override { return add(job, "NewPath"); }
    uint16_t VORA_NewPage(vora::VORAPageMode mode, uint64_t job) override
    {
        return add(job, "NewPage(" + std::to_string(mode) + ")");
    }
    uint16_t VORA_ClosePage(uint64_t job) override { return add(job, "ClosePage"); }
    uint16_t VORA_DisposePage(uint64_t job) override { return add(job, "DisposePage"); }
    uint16_t VORA_ClosePage(vora::VORAOutputProc, uint64_t lParam, uint64_t job) override
    {
        // lParam is written only as 256 or 0: a value of 7 gives "ClosePage(callback,0)", so a
        // varying value cannot change the line.
        return add(job, "ClosePage(callback," + std::to_string(lParam == 256 ? 256 : 0) + ")");
    }
    uint16_t VORA_GetPageInfo(vora::VORAReturnPageInfo* info, uint64_t job) override
    {
        *info = pageInfo;
        return add(job, "GetPageInfo");
    }
    uint16_t VORA_SetReverseSide(uint64_t job) override { return add(job, "SetReverseSide"); }
    uint16_t VORA_ColorAttributeEx(int16_t a, int16_t b, int16_t c, int16_t d, uint64_t job) override
    {
        return add(job, "ColorAttributeEx(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
                            "," + std::to_string(d) + ")");
    }
    uint16_t VORA_SelectSpace(uint16_t space, uint64_t job) override
    {
        return add(job, "SelectSpace(" + std::to_string(space) + ")");
    }
    uint16_t VORA_MoveTo(int32_t x, int32_t y, uint64_t job) override
    {
        return add(job, "MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    uint16_t VORA_RectPath(int32_t x, int32_t y, int32_t w, int32_t h, uint64_t job) override
    {
        return add(job, "RectPath(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                            std::to_string(h) + ")");
    }
    uint16_t VORA_Clip(uint16_t rule, uint16_t combine, uint64_t job) override
    {
        return add(job, "Clip(" + std::to_string(rule) + "," + std::to_string(combine) + ")");
    }
    uint16_t VORA_SetColorCorrection(vora::VORAPoint* p, uint64_t job) override
    {
        // p must point at four points; they are written as x,y pairs with spaces between.
        std::string text = "ColorCorrection(";
        for (int i = 0; i < 4; ++i) {
            text += (i == 0 ? "" : " ") + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
        }
        return add(job, text + ")");
    }
    uint16_t VORA_PutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t, int32_t, uint64_t job) override
    {
        // The copied baseAddr may be freed below, so the content is to be read from imageBytes.
        // That takes the first eight bytes, and the image must have at least that many.
        lastImage = *image;
        imageBytes.assign(image->baseAddr, image->baseAddr + 8);
        add(job, "PutImage(" + std::to_string(image->width) + "x" + std::to_string(image->height) + "/" +
                     std::to_string(image->rowBytes) + "/" + std::to_string(image->depth) + "@" + std::to_string(x) +
                     "," + std::to_string(y) + ")");
        // The image belongs to this side unless the answer is kVoraBadArgument, and its memory
        // must come from malloc. The answer is putResult whatever failing says, since add's return
        // value is dropped.
        if (putResult != vora::kVoraBadArgument) {
            std::free(image->baseAddr);
        }
        return putResult;
    }
    uint16_t VORA_SetBandLayer(vora::VORAImage* image, vora::VORAColor* t, uint8_t fore, uint8_t threshold,
                               uint64_t job) override
    {
        return layer(job, "SetBandLayer", image, t, fore, threshold, "");
    }
    uint16_t VORA_SetBandLayerEx(vora::VORAImage* image, vora::VORAColor* t, uint16_t position, uint8_t threshold,
                                 uint64_t job, int32_t w, int32_t h) override
    {
        return layer(job, "SetBandLayerEx", image, t, position, threshold,
                     ";" + std::to_string(w) + "x" + std::to_string(h));
    }

    // Lines already collected with take are not among these, and they replace what the facade
    // destroyed before had left.
    ~LineVora() override { lastLines() = lines_; }
    std::vector<std::string> take() { return std::exchange(lines_, {}); }
    // Every line of the last facade that went away.
    static std::vector<std::string>& lastLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    // The value needs more than 32 bits: cut to 32 it would be 7, and the check in add would fail.
    uint64_t handle = 0x1'0000'0007ull;
    vora::VORAReturnPageInfo pageInfo{64, 2, 512, 64, 0, 0};
    uint16_t putResult = 0;
    // Calls whose line starts with this answer failure instead of 0.
    std::string failing;
    uint16_t failure = vora::kVoraNoMemory;
    uint16_t layerResult = 0;
    // Low byte 0xFF: host-based pages take the data-out buffer too.
    uint32_t typeFlag = 0;
    bool exEntry = false;
    vora::JobInfo jobInfo{};
    vora::JobInfoMono jobInfoMono{};
    vora::VORAAddInfo addInfo{};
    vora::VORAMatrix matrix{};
    vora::VORAImage lastImage{};
    std::vector<uint8_t> imageBytes;

private:
    explicit LineVora(const filter::renderdev::VoraInfoParam* info) : VORA(0, 0, 0, info, {}) {}
    uint16_t layer(uint64_t job, const char* name, vora::VORAImage* image, vora::VORAColor* t, int position,
                   int threshold, const std::string& tail)
    {
        char table[32];
        std::snprintf(table, sizeof table, "%02x%02x%02x%02x %02x%02x%02x%02x", t[0].red, t[0].green, t[0].blue,
                      t[0].pad, t[1].red, t[1].green, t[1].blue, t[1].pad);
        // The first image byte is read here, before the image is freed. As in VORA_PutImage, add's
        // answer is dropped and layerResult decides.
        add(job, std::string(name) + "(" + std::to_string(image->width) + "x" + std::to_string(image->height) + "/" +
                     std::to_string(image->rowBytes) + ":" + std::to_string(image->baseAddr[0]) + ";" + table + ";" +
                     std::to_string(position) + ";" + std::to_string(threshold) + tail + ")");
        if (layerResult != vora::kVoraBadArgument) {
            std::free(image->baseAddr);
        }
        return layerResult;
    }
    uint16_t add(uint64_t job, std::string line)
    {
        // A wrong handle fails the test, but the line is still recorded.
        EXPECT_EQ(job, handle) << line;
        // The prefix is tested before the line is moved away. "ClosePage" fails both overloads,
        // "ClosePage(" just the one with the callback; an empty prefix would match every line, so
        // it is excluded.
        const bool fails = !failing.empty() && line.rfind(failing, 0) == 0;
        lines_.push_back(std::move(line));
        return fails ? failure : 0;
    }
    int32_t mode_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace filter::bitmap::testing_support
