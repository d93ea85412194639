#pragma once
// The page-language device over an in-memory writer, for the device tests:
// a job on a made-up model, the device, and the decoded stream once the
// device (and with it its writer) has ended.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/params/print_parameter.h"
#include "test_support/klxpage_decoder.h"

namespace device_test {

inline constexpr int16_t kModel = 160;

// The writer that hands its bytes over when the device ends it.
class CapturingWriter : public filter::pagelang::testing::MemoryWriter {
public:
    CapturingWriter(filter::job::GlobalVPParams* params, std::string* sink) : MemoryWriter(params), sink_(sink) {}
    ~CapturingWriter() override { *sink_ = bytes(); }

private:
    std::string* sink_;
};

class DeviceTest : public ::testing::Test {
protected:
    // A job of the fake model with the options; edit changes the model.
    std::unique_ptr<filter::job::GlobalVPParams>
    makeJob(const filter::job::test::FakeModel& model, const std::string& options = "", const std::string& copies = "1")
    {
        // A paper table in 600 dpi units, so that custom sizes have a page.
        filter::job::test::FakeModel withPaper = model;
        withPaper.edit = [inner = model.edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
            env.mPaperRecord.ivDPI = 600;
            env.mPaperRecord.ihDPI = 600;
            if (inner) {
                inner(env, next);
            }
        };
        filter::job::test::setFakeModels({withPaper});
        filter::job::testing::OfflineJob offline;
        offline.options = "media=Custom.595x842 " + options;
        offline.copies = copies;
        filter::job::JobServices services =
            filter::job::testing::offlineServices(filter::job::testing::samplePpd(model.id));
        services.modelTables = &filter::job::test::fakeModelCalls();
        auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
        job->printParams().setCurrentPrintMode(3);
        return job;
    }

    static filter::job::test::FakeModel model(int8_t intersect = 0, int16_t trustMarks = 0)
    {
        filter::job::test::FakeModel m;
        m.id = kModel;
        m.intersectByPrinter = intersect;
        m.trustMarkSupportMode = trustMarks;
        return m;
    }

    std::unique_ptr<filter::pagedev::KLXPageOutputDev>
    makeDevice(filter::job::GlobalVPParams& job, const char* output = "-", filter::job::TwoPass* twoPass = nullptr)
    {
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = output;
        setup.params = &job;
        setup.twoPass = twoPass;
        setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
            auto writer = std::make_unique<CapturingWriter>(&job, &stream_);
            live_ = writer.get();
            return writer;
        };
        return std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
    }

    // A device over a whole document: the embedded fonts of its pages, and
    // its writer's stream in stream_ once the device ends.
    filter::pagedev::KLXPageDeviceSetup documentSetup(filter::job::GlobalVPParams& job, PDFReference& doc,
                                                      filter::params::PrintParameter& params)
    {
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.params = &job;
        setup.printParameter = &params;
        setup.numPages = doc.GetNumPages();
        setup.pageResources = [&doc](int page) -> Dict* {
            PDFPage* p = doc.GetCatalog() != nullptr ? doc.GetCatalog()->GetPage(page) : nullptr;
            return p != nullptr ? p->resourceDict() : nullptr;
        };
        setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
            return std::make_unique<CapturingWriter>(&job, &stream_);
        };
        return setup;
    }

    // The decoded lines of the ended device's stream.
    std::vector<std::string> decoded()
    {
        const auto d = test_support::decodeKLXPage(stream_);
        EXPECT_TRUE(d.ok) << d.error;
        return d.lines;
    }

    // The decoded lines written so far by the live device.
    std::vector<std::string> decodedLive()
    {
        const auto d = test_support::decodeKLXPage(live_->bytes());
        EXPECT_TRUE(d.ok) << d.error;
        return d.lines;
    }

    void clearLive() { live_->clear(); }

    static bool has(const std::vector<std::string>& lines, const std::string& prefix)
    {
        for (const std::string& l : lines) {
            if (l.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::string stream_;
    CapturingWriter* live_ = nullptr;
};

}  // namespace device_test
