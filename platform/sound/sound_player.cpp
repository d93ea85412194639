// Named sounds played through ALSA on the player's own thread.

#include "platform/sound/sound_player.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <memory>

#include "platform/core/system_log.h"
#include "platform/sound/wav.h"

namespace platform::sound {

namespace {

// Frames written per call, so that a stop is seen within a short slice.
constexpr snd_pcm_uframes_t kSliceFrames = 2048;
constexpr unsigned kLatencyMicros = 100000;

// The default branch serves 32 bits, since readWav() lets through only 8, 16, 24 and 32. The
// 24-bit format is the one packed into three bytes, which matches bytesPerFrame().
snd_pcm_format_t alsaFormat(uint16_t bitsPerSample)
{
    switch (bitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

// The library writes its own complaints to standard error; a monitor
// without a sound card would print them at every status change.
void quietLibrary(const char*, int, const char*, int, const char*, ...)
{}

struct PcmClose {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

}  // namespace

SoundPlayer::SoundPlayer(std::string folder, std::string device)
    : folder_(std::move(folder)), device_(std::move(device)), worker_([this](std::stop_token stop) { run(stop); })
{}

// worker_ is the last member and so is destroyed first: its destructor joins the thread while the
// mutex and strings that thread uses still exist.
SoundPlayer::~SoundPlayer()
{
    worker_.request_stop();
}

std::optional<std::string> SoundPlayer::soundPath(std::string_view name) const
{
    // A zero byte is refused as well, because stat() would end the path there and look at a
    // different file.
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path = folder_ + "/" + std::string(name) + ".wav";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return path;
}

// True means only that the file exists and was handed over; whether it can be decoded or the
// device opens shows later, on the worker. If A plays and B, then C, are asked for, C overwrites B
// in waiting_.
bool SoundPlayer::play(std::string_view name)
{
    std::optional<std::string> path = soundPath(name);
    if (!path) {
        logOnce("no sound named \"" + std::string(name) + "\" in " + folder_);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(path);
    }
    changed_.notify_all();
    return true;
}

void SoundPlayer::waitUntilQuiet()
{
    std::unique_lock lock(mutex_);
    // The worker moves a request from waiting_ to busy_ under one lock, so a pending sound never
    // looks finished in between.
    changed_.wait(lock, [this] { return !waiting_ && !busy_; });
}

void SoundPlayer::run(std::stop_token stop)
{
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            // Reached at the start and after each sound, when played_ is already counted up, so
            // waitUntilQuiet() returns to a final count.
            busy_ = false;
            changed_.notify_all();
            // A stop also ends this wait, which then gives false only if nothing is waiting. A
            // sound still waiting is taken, and playFile() drops it before its first slice.
            if (!changed_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
                return;
            }
            path = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
        }
        if (playFile(path, stop)) {
            ++played_;
        }
    }
}

bool SoundPlayer::playFile(const std::string& path, const std::stop_token& stop)
{
    const std::optional<PcmSound> sound = readWavFile(path);
    if (!sound) {
        logOnce("the sound " + path + " is not a WAV file that can be played");
        return false;
    }
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&quietLibrary); });

    snd_pcm_t* opened = nullptr;
    int error = snd_pcm_open(&opened, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
        logOnce("no audio device " + device_ + ": " + snd_strerror(error));
        return false;
    }
    const Pcm pcm(opened);
    error = snd_pcm_set_params(pcm.get(), alsaFormat(sound->bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                               sound->channels, sound->sampleRate, 1, kLatencyMicros);
    if (error < 0) {
        logOnce("the audio device " + device_ + " refuses the sound " + path + ": " + snd_strerror(error));
        return false;
    }
    const size_t frameBytes = sound->bytesPerFrame();
    size_t done = 0;
    // 5000 frames go out as 2048, 2048 and 904 if the device takes each slice in full. It may take
    // fewer, so done grows by what was written.
    while (done < sound->frameCount()) {
        if (stop.stop_requested()) {
            snd_pcm_drop(pcm.get());
            return false;
        }
        const size_t left = sound->frameCount() - done;
        const snd_pcm_uframes_t slice = left < kSliceFrames ? left : kSliceFrames;
        snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), sound->frames.data() + done * frameBytes, slice);
        if (written < 0) {
            // An underrun or a suspended device is recovered once per slice.
            written = snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
            if (written < 0) {
                logOnce("the audio device " + device_ + " failed: " + snd_strerror(static_cast<int>(written)));
                return false;
            }
            // done has not moved, so the loop writes the same slice again.
            continue;
        }
        done += static_cast<size_t>(written);
    }
    // The last frames may still sit in the device's buffer; the sound counts as played only once
    // they are drained.
    return snd_pcm_drain(pcm.get()) == 0;
}

void SoundPlayer::logOnce(const std::string& line)
{
    // exchange() lets one thread win, as play() on the caller's thread and playFile() on the
    // worker can fail at the same time.
    if (!logged_.exchange(true)) {
        core::writeSystemLog(line);
    }
}

}  // namespace platform::sound
