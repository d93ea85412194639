#pragma once
// The memory a caller lets a document's decoded data take. The caller owns
// the budget and says how it refuses; the document only takes bytes and
// gives them back.

#include <cstdint>

namespace platform::pdf {

class MemoryBudget {
public:
    virtual ~MemoryBudget() = default;
    // Takes bytes when they fit in what is left; false otherwise. Safe from
    // several threads.
    virtual bool take(uint64_t bytes, const char* what) = 0;
    // Gives back bytes taken before.
    virtual void giveBack(uint64_t bytes) = 0;
    // Told when a stream's decoded data were cut at a bound (this budget,
    // the ratio of decoded to encoded bytes or kMaxStreamBytes): the owner
    // decides what that means for the work that read them.
    virtual void streamCut(const char* why) { (void)why; }
};

// Bytes taken from a budget, given back when the hold ends. Without a
// budget every take succeeds and nothing is counted.
class MemoryHold {
public:
    MemoryHold() = default;
    explicit MemoryHold(MemoryBudget* budget) : budget_(budget) {}
    MemoryHold(MemoryHold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.bytes_ = 0; }
    MemoryHold& operator=(MemoryHold&& other) noexcept
    {
        if (this != &other) {
            release();
            budget_ = other.budget_;
            bytes_ = other.bytes_;
            other.bytes_ = 0;
        }
        return *this;
    }
    ~MemoryHold() { release(); }

    // Takes bytes more; false, holding what it held, when they do not fit.
    bool grow(uint64_t bytes, const char* what)
    {
        if (budget_ == nullptr) {
            return true;
        }
        if (!budget_->take(bytes, what)) {
            return false;
        }
        bytes_ += bytes;
        return true;
    }
    uint64_t bytes() const { return bytes_; }
    MemoryBudget* budget() const { return budget_; }
    void release()
    {
        if (budget_ != nullptr && bytes_ != 0) {
            budget_->giveBack(bytes_);
        }
        bytes_ = 0;
    }

private:
    MemoryBudget* budget_ = nullptr;
    uint64_t bytes_ = 0;
};

}  // namespace platform::pdf
