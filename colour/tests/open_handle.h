#pragma once
// A control handle over a block, opened as the job filter opens one and
// freed at the end of the test.

#include <gtest/gtest.h>

#include "cm_functions.h"
#include "colour_blocks.h"

namespace colour_test {

class OpenHandle {
public:
    explicit OpenHandle(Bytes block) : block_(std::move(block))
    {
        cmdt_ = reinterpret_cast<char*>(block_.data());
        result_ = CMOpen___(&cmdt_, 0, 0, &offset_);
        if (result_ == kCMNoErr) {
            result_ = CMInitialize___(&handle_, cmdt_, offset_);
        }
    }
    ~OpenHandle()
    {
        if (handle_ != nullptr) {
            CMEnd___(&handle_);
        }
    }
    OpenHandle(const OpenHandle&) = delete;
    OpenHandle& operator=(const OpenHandle&) = delete;

    int32_t result() const { return result_; }
    CMControl* get() const { return handle_; }
    CMControl& operator*() const { return *handle_; }
    CMControl* operator->() const { return handle_; }
    Bytes& block() { return block_; }

private:
    Bytes block_;
    char* cmdt_ = nullptr;
    uint32_t offset_ = 0;
    CMControl* handle_ = nullptr;
    int32_t result_ = kCMParamErr;
};

// A 17-point record whose every node holds `value` in every plane.
inline Bytes flatRecord(uint8_t value, uint8_t n = 17)
{
    return lutRecord(n, [value](int, int, int, int) { return value; });
}

// A record whose black plane runs down the gray diagonal as `diagonal`
// (index i of node (i, i, i)); 0 elsewhere.
inline Bytes diagonalRecord(const std::vector<uint8_t>& diagonal)
{
    const auto n = static_cast<uint8_t>(diagonal.size());
    return lutRecord(n, [&diagonal](int p, int i, int j, int k) {
        return p == 3 && i == j && j == k ? diagonal[static_cast<std::size_t>(i)] : uint8_t{0};
    });
}

inline Bytes blockWith(std::vector<Bytes> records)
{
    BlockSpec shape;
    shape.records = std::move(records);
    if (shape.records.size() > 1) {
        shape.recordFor = [](uint8_t intent, uint8_t, uint8_t) { return std::size_t{intent}; };
    }
    return makeBlock(shape).bytes;
}

}  // namespace colour_test
