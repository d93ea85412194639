#pragma once
// A facade for the state-cache tests that records the state calls it receives as short lines, values read through
// the pointers, instead of calling a library.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/renderdev/vora.h"

namespace renderdev_test {

class RecordingVora : public filter::renderdev::VORA {
public:
    // No library is loaded: the binding's error lines are swallowed.
    static std::unique_ptr<RecordingVora> make(uint64_t job, bool unified)
    {
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        auto facade = std::unique_ptr<RecordingVora>(new RecordingVora(&info, job));
        testing::internal::GetCapturedStderr();
        facade->unified_ = unified ? 1 : 0;
        return facade;
    }

    // The lines since the last call.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

    uint16_t VORA_SetLineWidth(int32_t width, uint64_t job) override { return add(job, "LineWidth", width); }
    uint16_t VORA_SetLineCap(uint16_t cap, uint64_t job) override { return add(job, "LineCap", cap); }
    uint16_t VORA_SetLineJoin(uint16_t join, uint64_t job) override { return add(job, "LineJoin", join); }
    uint16_t VORA_SetMiterLimit(int32_t limit, uint64_t job) override { return add(job, "MiterLimit", limit); }
    uint16_t VORA_SetLineDash(int32_t* segments, uint32_t num, uint32_t offset, uint64_t job) override
    {
        std::string text = segments == nullptr ? "none" : "";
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

private:
    RecordingVora(const filter::renderdev::VoraInfoParam* info, uint64_t job) : VORA(0, 0, 0, info, {}), job_(job) {}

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
        EXPECT_EQ(job, job_) << line;
        lines_.push_back(std::move(line));
        return 0;
    }

    uint64_t job_;
    std::vector<std::string> lines_;
};

}  // namespace renderdev_test
