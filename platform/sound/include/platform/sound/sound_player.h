#pragma once
// Named sounds: "13" plays "<folder>/13.wav" on an audio device, on a
// worker thread of its own so that the caller never waits for the device.
// A missing sound or a missing device plays nothing; the first such failure
// of a player writes one line to the system log, later ones write none.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform::sound {

class SoundPlayer {
public:
    // The default device is the desktop's; tests name ALSA's "null".
    explicit SoundPlayer(std::string folder, std::string device = "default");
    // A sound still playing is cut short; one waiting is dropped.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The file of a sound; nullopt when the name is empty or not a plain
    // name (a separator or a leading dot), or no such file exists.
    std::optional<std::string> soundPath(std::string_view name) const;

    // Hands the sound to the worker and returns at once; false when there
    // is no such sound. A sound asked for while another plays waits for it;
    // a newer request replaces one still waiting.
    bool play(std::string_view name);

    // Blocks until nothing plays or waits: for the program's end and tests.
    void waitUntilQuiet();

    // Sounds written to the device to their end.
    size_t played() const { return played_.load(); }

private:
    void run(std::stop_token stop);
    bool playFile(const std::string& path, const std::stop_token& stop);
    void logOnce(const std::string& line);

    const std::string folder_;
    const std::string device_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<std::string> waiting_;
    bool busy_ = false;
    std::atomic<size_t> played_{0};
    std::atomic<bool> logged_{false};
    // Last: the worker starts once everything above exists.
    std::jthread worker_;
};

}  // namespace platform::sound
