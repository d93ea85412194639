#pragma once
// A private X server for the programs' smoke runs: Xvfb on a display number
// of its own with its own authority file, started and ended by its pid.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class Xvfb {
public:
    // Starts the server and waits (at most 30 s) until it takes clients;
    // ok() tells whether it did.
    Xvfb();
    // Ends the server by its pid and removes its folder.
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    // ":N"
    const std::string& display() const { return display_; }
    // "DISPLAY=:N", "XAUTHORITY=<file>" and no session bus, for a program
    // run on it.
    std::vector<std::string> environment() const;
    // environment() and a smoke run's own: Qt on X without the desktop's
    // theme, and the test builds' hook that ends the program once its first
    // window has painted.
    std::vector<std::string> smokeEnvironment() const;

private:
    bool startOn(int number);
    void stop();

    std::filesystem::path dir_;
    std::filesystem::path authority_;
    std::string display_;
    std::string error_;
    pid_t pid_ = -1;
};

}  // namespace test_support
