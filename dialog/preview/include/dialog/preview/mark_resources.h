#pragma once
// The mark-resource library Sedlow, loaded by name from the page-libraries
// folder the first time it is asked (as the other libraries reach it, so
// the plug-in carries no second copy of the common library): preset
// watermark URLs and their default angles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct FrameworkBundle;

namespace dialog::preview {

class MarkResources {
public:
    MarkResources();
    ~MarkResources();
    MarkResources(const MarkResources&) = delete;
    MarkResources& operator=(const MarkResources&) = delete;

    // getWaterMarkPath: the watermark's file URL; "" when the library or
    // the watermark is missing.
    std::string waterMarkPath(int32_t markCode);
    // getWaterMarkDefaultAngle: the angle in degrees; none when missing.
    std::optional<int16_t> waterMarkDefaultAngle(int32_t markCode);

private:
    using PathFunction = void(int32_t markCode, char* url);
    using AngleFunction = int32_t(int32_t markCode, int16_t* angle);
    struct Unloader {
        void operator()(FrameworkBundle* bundle) const noexcept;
    };

    bool bind();

    std::unique_ptr<FrameworkBundle, Unloader> bundle_;
    bool tried_ = false;
    PathFunction* path_ = nullptr;
    AngleFunction* angle_ = nullptr;
};

}  // namespace dialog::preview
