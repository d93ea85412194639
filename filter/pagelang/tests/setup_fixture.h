#pragma once
// Jobs on made-up models and a writer into memory for the set-up and
// state-cache tests, with the decoded lines of what was written.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/testing/memory_writer.h"

namespace pagelang_test {

inline constexpr int16_t kModel = 4321;

// A job on the made-up model kModel whose capabilities edit sets, with
// the given CUPS options; print mode 3, drawing mode 2.
std::unique_ptr<filter::job::GlobalVPParams>
makeJob(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& edit = nullptr,
        const std::string& options = "");

// The decoded lines of the bytes (the test fails when they do not decode).
std::vector<std::string> decoded(const std::string& bytes);

// The decoder's text of a block: " [n bytes hash]".
std::string block(const std::vector<uint8_t>& bytes);

class SetupTest : public ::testing::Test {
public:
    filter::job::GlobalVPParams& job() { return *job_; }
    _VP4Param& user() { return job_->userParams().record(); }

protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }

    // A new job on a model edited so; the writer follows it.
    void remodel(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& edit,
                 const std::string& options = "")
    {
        job_ = makeJob(edit, options);
        writer_.setJobParams(job_.get());
    }
    // What was written since the last call, decoded.
    std::vector<std::string> lines()
    {
        const auto result = decoded(writer_.bytes());
        writer_.clear();
        return result;
    }

    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeJob();
    filter::pagelang::testing::MemoryWriter writer_{job_.get()};
};

}  // namespace pagelang_test
