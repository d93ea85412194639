#pragma once
// A page-language writer whose stream lands in a file of a temporary root,
// for the job-language tests: run a body on it, get the decoded lines.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/pagelang/klxpage_command.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace joblang_test {

class Link : public PageCommandJobLink {
public:
    void setCreateThread(int value) override { createThread = value; }
    int isCreateThread() const override { return createThread; }
    void setCIOErr() override {}
    int createThread = 0;
};

class JobLanguageTest : public ::testing::Test {
protected:
    JobLanguageTest()
    {
        job_.queueName = "zrk_queue";
        job_.printName = "zrk_queue";
        job_.cupsJobID = 12345;
        job_.hostName = "myhost";
        job_.userName = "guest";
        job_.documentName = "Doc name";
    }

    // The bytes a body wrote through a writer with the given settings.
    template <typename Body>
    std::string written(const ZRKJobSettings& settings, Body body)
    {
        std::filesystem::remove(out_);
        {
            KLXPageCommand writer(job_, link_);
            EXPECT_FALSE(writer.failed());
            writer.setZRKJobSettings(settings);
            body(writer);
            writer.flushBuffer();
        }
        std::ifstream in(out_, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    template <typename Body>
    std::vector<std::string> decoded(const ZRKJobSettings& settings, Body body)
    {
        const auto result = test_support::decodeKLXPage(written(settings, body));
        EXPECT_TRUE(result.ok) << result.error << " at " << result.errorOffset;
        return result.lines;
    }

    test_support::TempRoot root_;
    std::filesystem::path out_ = root_.dir() / "out.prn";
    test_support::ScopedEnv printer_{"PRINTER", "zrk_queue"};
    test_support::ScopedEnv device_{"DEVICE_URI", "file://" + out_.string()};
    PageCommandJob job_;
    Link link_;
};

}  // namespace joblang_test
