#pragma once
// The in-process notification centre of the UI thread: observers register
// for a name and are called synchronously, in registration order, when a
// notification of that name is posted. The object is the poster's own
// pointer and is only compared, never read, by the centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class NotificationCenter {
public:
    using Observer = std::function<void(const void* object)>;

    // Removes its observer when destroyed or reset; may outlive the centre.
    class Registration {
    public:
        Registration() = default;
        ~Registration() { reset(); }
        Registration(Registration&& other) noexcept = default;
        Registration& operator=(Registration&& other) noexcept
        {
            if (this != &other) {
                reset();
                entries_ = std::move(other.entries_);
                id_ = other.id_;
            }
            return *this;
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        void reset();

    private:
        friend class NotificationCenter;
        struct Entries;
        Registration(std::weak_ptr<Entries> entries, uint64_t id) : entries_(std::move(entries)), id_(id) {}
        std::weak_ptr<Entries> entries_;
        uint64_t id_ = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    [[nodiscard]] Registration addObserver(std::string name, Observer observer);
    // Calls every observer of the name registered now and still registered
    // when its turn comes; observers may post, add or remove observers.
    void post(std::string_view name, const void* object);

private:
    std::shared_ptr<Registration::Entries> entries_;
};

}  // namespace platform::ui
