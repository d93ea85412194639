#pragma once
// A stand-in program for the monitor's tests: a script that writes its
// argument count and arguments, each followed by "|", into a pipe the test
// reads, so a test sees exactly the argv a program was started with.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace statora_test {

class ArgvStub {
public:
    // The script at program (its folders made), writing into the pipe.
    ArgvStub(const std::filesystem::path& program, const std::filesystem::path& pipe)
    {
        std::filesystem::create_directories(program.parent_path());
        // A root links staged programs: replace the link, never write
        // through it into the staged tree.
        std::filesystem::remove(program);
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << pipe.string() << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        reader_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader_, 0);
    }
    ~ArgvStub() { ::close(reader_); }
    ArgvStub(const ArgvStub&) = delete;
    ArgvStub& operator=(const ArgvStub&) = delete;

    // What the started script wrote; "" when it wrote nothing within 10 s.
    std::string written() const
    {
        std::string got;
        for (;;) {
            pollfd ready{reader_, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) {
                ADD_FAILURE() << "the program did not write";
                return got;
            }
            char buffer[256];
            const ssize_t n = ::read(reader_, buffer, sizeof buffer);
            if (n <= 0 && !got.empty()) {
                return got;
            }
            if (n > 0) {
                got.append(buffer, static_cast<size_t>(n));
            }
        }
    }

private:
    int reader_ = -1;
};

}  // namespace statora_test
