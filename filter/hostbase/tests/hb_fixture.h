#pragma once
// Host-based jobs on made-up models, and writers whose stream goes into a
// sink that records every write and can fail the n-th one.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fake_models.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "test_support/host_based_records.h"

namespace hostbase_test {

inline constexpr int16_t kModel = 4646;

using ModelEdit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;

// A job on the host-based model kModel edited by edit; print mode 4,
// drawing mode 2 (600 dpi).
std::unique_ptr<filter::job::GlobalVPParams> makeJob(const ModelEdit& edit = nullptr);

// Every write the stream makes, in order; write number failAt (from 1)
// fails and the ones after it too (the stream's own retries of a failed
// write are not counted). 0 never fails.
struct Sink {
    std::string bytes;
    int writes = 0;
    int failAt = 0;
    bool failed = false;
};

// The stream of a writer without a relay: unbuffered, so each stream write
// reaches the sink as one write.
FILE* openSink(Sink& sink);

class NoLink : public PageCommandJobLink {
public:
    void setCreateThread(int) override {}
    int isCreateThread() const override { return 0; }
    void setCIOErr() override {}
};

PageCommandSystem withoutRelay();
PageCommandJob hostJob(const std::string& hostName = "host");

// One of the set writers over a sink.
template <class Set>
class SinkWriter : public Set {
public:
    SinkWriter(filter::job::GlobalVPParams& params, Sink& sink, const std::string& hostName = "host")
        : Set(hostJob(hostName), link_, params, withoutRelay())
    {
        // Not relaying: mode 0 writes and the destructor waits for no relay.
        this->setTransMode(0);
        if (this->output_ != nullptr) {
            std::fclose(this->output_);
        }
        this->output_ = openSink(sink);
    }
    ~SinkWriter() override
    {
        if (this->output_ != nullptr) {
            std::fclose(this->output_);
            this->output_ = nullptr;
        }
    }
    using Set::mSequence;

    // Counts the write path's calls made after one of them failed.
    int hostBaseWriteCommand(char* data, int length) override
    {
        if (failed_) {
            ++callsAfterFailure;
        }
        const int result = Set::hostBaseWriteCommand(data, length);
        failed_ = failed_ || result != 0;
        return result;
    }
    int callsAfterFailure = 0;

private:
    static inline NoLink link_;
    bool failed_ = false;
};

}  // namespace hostbase_test
