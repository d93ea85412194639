#pragma once
// PrintParameter: the job's holder of the font and CMap configuration.

#include <memory>

#include "filter/fonts/cfont.h"

namespace filter::params {

class PrintParameter {
public:
    // Builds the configuration from the file at rcPath.
    explicit PrintParameter(const char* rcPath);
    virtual ~PrintParameter();
    PrintParameter(const PrintParameter&) = delete;
    PrintParameter& operator=(const PrintParameter&) = delete;

    // The configuration; owned by this object.
    CFont* GetFont() const { return font_.get(); }

private:
    std::unique_ptr<CFont> font_;
    int32_t unused_ = 0;
};

}  // namespace filter::params
