#pragma once
// A 600 dpi job on a made-up model for the mark drawer's tests: its model
// records, user settings and print mode set by each test.

#include <cstring>
#include <memory>
#include <string_view>

#include "filter/job/global_vp_params.h"
#include "model_job.h"

namespace security_test {

using renderdev_test::ModelEdit;

// A length-prefixed model string.
inline void setPascal(uint8_t* field, size_t size, std::string_view text)
{
    const size_t n = std::min(text.size(), size - 1);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text.data(), n);
}

// An A4 sheet at 600 dpi (7016 x 4960 dots, the page 100 dots in).
inline void a4At600(_TabrixEnvironment& env)
{
    env.mPaperRecord.ihDPI = 600;
    env.mPaperRecord.ivDPI = 600;
    env.mPaperRecord.paperSizeCount = 1;
    env.mPaperRecord.paperArea[0].paperCode = 8;
    env.mPaperRecord.paperArea[0].rPage = {0, 0, 6816, 4760};
    env.mPaperRecord.paperArea[0].rPaper = {0, 0, 7016, 4960};
}

struct SecurityJob {
    explicit SecurityJob(const ModelEdit& edit = nullptr, const char* options = "KlxpageResolution=2")
        : params(renderdev_test::makeModelJob(edit, options))
    {}
    ~SecurityJob() { filter::job::test::setFakeModels({}); }

    _LayoutParam& layout() { return params->userParams().record().layout; }
    filter::params::SecurityInfoArea& secu() { return params->userParams().securityInfo(); }

    std::unique_ptr<filter::job::GlobalVPParams> params;
};

}  // namespace security_test
