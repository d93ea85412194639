#pragma once
// The base of every view object: a name that tests, logs and screenshots
// find it by, and the check that it is used on the UI thread only.

#include <string>
#include <string_view>
#include <thread>

namespace platform::ui {

// Every view object belongs to the thread that made it (the UI thread).
// Builds with test hooks (VORNA_UI_THREAD_CHECKS) abort with a message when
// a view is called from any other thread; work for the UI goes through
// MainLoop::post.
class Element {
public:
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Unique among the live views of a window (tests address views by
    // "window/name"); also the toolkit's object name.
    const std::string& name() const { return name_; }

protected:
    explicit Element(std::string name) : name_(std::move(name)), owner_(std::this_thread::get_id()) {}

    // Called first by every operation of an implementation.
    void checkThread(std::string_view operation) const
    {
#ifdef VORNA_UI_THREAD_CHECKS
        if (std::this_thread::get_id() != owner_) {
            reportWrongThread(operation);
        }
#else
        (void)operation;
#endif
    }

private:
    [[noreturn]] void reportWrongThread(std::string_view operation) const;

    std::string name_;
    std::thread::id owner_;
};

}  // namespace platform::ui
