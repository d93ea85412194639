// The in-process notification centre: observers by name, called in order.

#include "platform/ui/notification_center.h"

#include <algorithm>

namespace platform::ui {

// Keeps observers in one list, in the order they were added, and calls those registered under a
// posted name. A registration holds only a weak pointer to the list and its entry's id, so
// resetting it after the centre is gone does nothing. Posting goes by id because an observer may
// change the list while it runs.
struct NotificationCenter::Registration::Entries {
    struct Entry {
        uint64_t id;
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    std::vector<Entry> list;
    uint64_t nextId = 1;
};

void NotificationCenter::Registration::reset()
{
    if (const std::shared_ptr<Entries> entries = entries_.lock()) {
        std::erase_if(entries->list, [this](const Entries::Entry& entry) { return entry.id == id_; });
    }
    entries_.reset();
}

NotificationCenter::NotificationCenter() : entries_(std::make_shared<Registration::Entries>())
{}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Registration NotificationCenter::addObserver(std::string name, Observer observer)
{
    const uint64_t id = entries_->nextId++;
    entries_->list.push_back({id, std::move(name), std::make_shared<Observer>(std::move(observer))});
    return Registration(entries_, id);
}

void NotificationCenter::post(std::string_view name, const void* object)
{
    // The ids taken now; an observer removed meanwhile is skipped.
    std::vector<uint64_t> ids;
    // An observer added during this post is not among the ids and waits for the next one.
    for (const auto& entry : entries_->list) {
        if (entry.name == name) {
            ids.push_back(entry.id);
        }
    }
    // Holds the list should an observer destroy the centre.
    const std::shared_ptr<Registration::Entries> keep = entries_;
    for (const uint64_t id : ids) {
        const auto found = std::find_if(keep->list.begin(), keep->list.end(),
                                        [id](const Registration::Entries::Entry& entry) { return entry.id == id; });
        if (found == keep->list.end()) {
            continue;
        }
        // Keeps the callable alive while it runs, even if it removes its own entry.
        const std::shared_ptr<Observer> observer = found->observer;
        (*observer)(object);
    }
}

}  // namespace platform::ui
