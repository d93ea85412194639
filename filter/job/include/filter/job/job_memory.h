#pragma once
// JobMemory: the job's memory budget. The large buffers of the interpreter
// and the devices are held against it while they live, so that one hostile
// document cannot take the memory of a print server running several jobs.

#include <atomic>
#include <cstdint>

#include "platform/pdf/memory_budget.h"

namespace filter::job {

// Also the budget the document's decoded stream data draw from.
class JobMemory : public platform::pdf::MemoryBudget {
public:
    // The default budget; the machine's memory where that is less.
    static constexpr uint64_t kDefaultBudget = uint64_t{1} << 30;

    // A budget of bytes, at most the machine's memory.
    explicit JobMemory(uint64_t budget = kDefaultBudget);
    JobMemory(const JobMemory&) = delete;
    JobMemory& operator=(const JobMemory&) = delete;
    ~JobMemory() override = default;

    // Bytes held on a budget, given back when the hold ends. An empty hold
    // (false) holds nothing: what it was asked for does not fit.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold();
        explicit operator bool() const { return owner_ != nullptr; }

    private:
        friend class JobMemory;
        Hold(JobMemory* owner, uint64_t bytes) : owner_(owner), bytes_(bytes) {}
        void release();
        JobMemory* owner_ = nullptr;
        uint64_t bytes_ = 0;
    };

    // Holds bytes when they fit in what the budget has left; otherwise an
    // empty hold and one "DEBUG:" line naming what was refused and its size.
    // Safe from several threads.
    Hold hold(uint64_t bytes, const char* what);
    // The same without a hold: bytes taken stay taken until given back.
    bool take(uint64_t bytes, const char* what) override;
    // The same without a line, for a caller that reports its own refusal.
    bool takeQuietly(uint64_t bytes);
    // Bytes that are held already (a heap's rounding): counted even past
    // the budget.
    void takeAnyway(uint64_t bytes) { held_ += bytes; }
    // Never below nothing held, whatever a caller gives back.
    void giveBack(uint64_t bytes) override;

    // A stream's data were cut: the first reason is kept until taken, for
    // the page that read them to end the job.
    void streamCut(const char* why) override;
    // The reason of a cut since the last take, or null; clears it.
    const char* takeStreamCut();

    // A new budget, at most the machine's memory; holds already made stay.
    void setBudget(uint64_t bytes);
    uint64_t budget() const { return budget_.load(); }
    // Bytes held now.
    uint64_t held() const { return held_.load(); }

private:
    std::atomic<uint64_t> budget_;
    std::atomic<uint64_t> held_{0};
    std::atomic<const char*> cut_{nullptr};
};

// The machine's physical memory in bytes; 0 when it cannot be told.
uint64_t machineMemory();

}  // namespace filter::job
