// The backend library's one entry: selector 4 runs the backend with the
// program's arguments, any other selector is refused.

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Entry = int(int, int, char**);

// GoogleTest builds a new fixture for each test, so the library is loaded before and unloaded
// after each one, as a caller that runs one service would do.
class BackendEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = ::dlopen(VORNA_BACKEND_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        entry_ = reinterpret_cast<Entry*>(::dlsym(handle_, "VORNABackendEntry"));
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    struct Run {
        int result;
        std::string out;
        std::string err;
    };
    // Takes the arguments by value because argv needs writable, null-terminated strings that
    // outlive the entry call.
    Run call(int selector, std::vector<std::string> arguments) const
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        // As for main, a null pointer ends argv and is not counted in argc.
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int result = entry_(selector, static_cast<int>(arguments.size()), argv.data());
        std::fflush(stdout);
        std::fflush(stderr);
        std::string out = ::testing::internal::GetCapturedStdout();
        return {result, out, ::testing::internal::GetCapturedStderr()};
    }

    void* handle_ = nullptr;
    Entry* entry_ = nullptr;
};

TEST_F(BackendEntry, SelectorFourListsDevicesOrRefusesOtherCounts)
{
    const Run listing = call(4, {"/usr/lib/cups/backend/tcpipvorna"});
    EXPECT_EQ(listing.result, 0);
    EXPECT_EQ(listing.out, "network tcpipvorna \"Unknown\" \"Vorna printer over TCP/IP\"\n");

    // The entry takes 1, 6 or 7 arguments; these lists have 2, 5 and 8, so both edges of the
    // accepted range are tried.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"tcpipvorna", "1"},
                                                      {"tcpipvorna", "1", "u", "t", "1"},
                                                      {"tcpipvorna", "1", "u", "t", "1", "o", "f", "x"}}) {
        SCOPED_TRACE(arguments.size());
        const Run usage = call(4, arguments);
        EXPECT_EQ(usage.result, 1);
        EXPECT_EQ(usage.err, "Usage: tcpipvorna job-id user title copies options [file]\n");
    }
}

TEST_F(BackendEntry, OtherSelectorsGiveOneErrorLineAndFail)
{
    for (const int selector : {0, 3, 5, -4}) {
        SCOPED_TRACE(selector);
        const Run run = call(selector, {"tcpipvorna"});
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.rfind("ERROR: ", 0), 0u) << run.err;
        // The first newline must be the last character, which means exactly one line. Empty output
        // would pass here, as both sides become npos, so the prefix check above is needed too.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

}  // namespace
