#pragma once
// What a simulated printer received, kept in fixed blocks so that recording
// a long job never moves or copies the bytes already kept.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace test_support {

class ReceivedLog {
public:
    static constexpr size_t kBlockBytes = size_t{4} << 20;

    // Free room at the end (never empty); bytes written there are kept once
    // committed.
    std::span<char> tail();
    void commit(size_t count);
    // Room for this many bytes in all, its memory touched now: a long job
    // then arrives without page faults.
    void reserve(size_t bytes);

    size_t size() const { return size_; }
    // Everything kept, in one string.
    std::string str() const;

private:
    struct FreeBlock {
        void operator()(char* block) const;
    };
    void addBlock();

    std::vector<std::unique_ptr<char, FreeBlock>> blocks_;
    size_t size_ = 0;
};

}  // namespace test_support
