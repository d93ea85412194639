#pragma once
// BoundedLine: a command or job-language line assembled in a fixed buffer
// that refuses what does not fit instead of running past its end.

#include <cstddef>
#include <cstring>
#include <string_view>

class BoundedLine {
public:
    // The text stays NUL-terminated, so capacity bytes hold capacity - 1.
    BoundedLine(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity)
    {
        if (capacity_ > 0) {
            buffer_[0] = '\0';
        }
    }

    // Appends all of text or nothing; false (and refused() from then on)
    // when it does not fit.
    bool append(std::string_view text)
    {
        if (capacity_ == 0 || text.size() > capacity_ - 1 - length_) {
            refused_ = true;
            return false;
        }
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
        buffer_[length_] = '\0';
        return true;
    }
    bool append(char c) { return append(std::string_view(&c, 1)); }

    // Room for a writer that fills the tail itself: the free bytes, the
    // NUL's byte excluded.
    size_t room() const { return capacity_ == 0 ? 0 : capacity_ - 1 - length_; }
    char* end() { return buffer_ + length_; }
    // Takes count bytes written at end(); refuses more than room().
    bool commit(size_t count)
    {
        if (count > room()) {
            refused_ = true;
            return false;
        }
        length_ += count;
        buffer_[length_] = '\0';
        return true;
    }

    void clear()
    {
        length_ = 0;
        if (capacity_ > 0) {
            buffer_[0] = '\0';
        }
    }

    const char* data() const { return buffer_; }
    size_t size() const { return length_; }
    std::string_view view() const { return {buffer_, length_}; }
    bool refused() const { return refused_; }

private:
    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
    bool refused_ = false;
};
