#pragma once
// Host-based jobs on made-up models, and writers whose stream goes into a
// sink that records every write and can fail the n-th one.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_models.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "test_support/host_based_records.h"

namespace hostbase_test {

inline constexpr int16_t kModel = 4646;

using ModelEdit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;

// A job on the host-based model kModel edited by edit; print mode 4,
// drawing mode 2 (600 dpi), with the job options added (e.g. a media).
std::unique_ptr<filter::job::GlobalVPParams> makeJob(const ModelEdit& edit = nullptr, const std::string& options = "");

// Gives the model one standard paper, "A4" (driver code 8), so that a job
// with media=A4 prints on a paper of the printer's code table.
void addA4Paper(_TabrixEnvironment& env);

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

// A job of two pages with three band planes and an empty band each and a
// blank page between them; the first non-zero result.
inline int runJob(HostBaseCommand& writer, const std::vector<char>& plane)
{
    for (int page = 0; page < 2; ++page) {
        int result = writer.doPrintHBpre();
        for (int band = 0; band < 3 && result == 0; ++band) {
            result = writer.hostBaseSendBand(const_cast<char*>(plane.data()), 1, static_cast<int>(plane.size()));
        }
        if (result == 0) {
            result = writer.hostBaseSendBand(nullptr, 1, 0);
        }
        if (const int post = writer.doPrintHBpost(result, page == 1 ? 1 : 0); post != 0) {
            return post;
        }
        if (page == 0) {
            if (const int blank = writer.doPrintHBDummyPage(0); blank != 0) {
                return blank;
            }
        }
    }
    return 0;
}

// With write n failing, the job stops at that write: the operation returns
// -1, nothing is written after it, and the stream holds the whole records
// before it.
// A record body with the time code of a start of document blanked: runs a
// second apart differ there only.
inline std::vector<uint8_t> withoutTimeCode(std::vector<uint8_t> body)
{
    if (body.size() >= 4 && (body[0] == 0x00 || body[0] == '@')) {
        body[2] = body[3] = 0;
    }
    return body;
}

template <class Set>
void checkFailedWrites(filter::job::GlobalVPParams& job, test_support::HBStreamKind kind)
{
    const std::vector<char> plane(40, '\x33');
    Sink clean;
    // Each run starts from the same job state (set 02 numbers mono bands in it).
    job.setHBSBbandNum(0);
    {
        SinkWriter<Set> writer(job, clean);
        ASSERT_EQ(runJob(writer, plane), 0);
    }
    const auto whole = test_support::parseHostBasedRecords(clean.bytes, kind);
    ASSERT_TRUE(whole.ok) << whole.error;
    for (int n = 1; n <= clean.writes; ++n) {
        SCOPED_TRACE(n);
        Sink sink;
        sink.failAt = n;
        job.setHBSBbandNum(0);
        SinkWriter<Set> writer(job, sink);
        EXPECT_EQ(runJob(writer, plane), filter::hostbase::kHBWriteFailed);
        EXPECT_EQ(sink.writes, n);
        EXPECT_EQ(writer.callsAfterFailure, 0);
        EXPECT_LE(sink.bytes.size(), clean.bytes.size());
        const auto parse = test_support::parseHostBasedRecords(sink.bytes, kind);
        ASSERT_LE(parse.records.size(), whole.records.size());
        for (size_t i = 0; i < parse.records.size(); ++i) {
            EXPECT_EQ(withoutTimeCode(parse.records[i].body), withoutTimeCode(whole.records[i].body));
        }
        if (!parse.ok) {
            // Only the record whose write failed is incomplete.
            EXPECT_EQ(parse.errorOffset, whole.records[parse.records.size()].offset);
        }
    }
}

}  // namespace hostbase_test
