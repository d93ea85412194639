#pragma once
// Display copies of a window's job list: the worker alone owns the list; the
// main loop shows a deep copy of its own, and the changes made to that copy
// travel back with the next request to be made again to the worker's list.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace statora {

// The changes made to a display copy; only a copy keeps them.
template <class T>
class STM_EditLog {
public:
    using Edit = std::function<void(T&)>;

    // A fresh copy's log: empty, and keeping from now on.
    void startKeeping()
    {
        keeps_ = true;
        edits_.clear();
    }
    void keep(Edit edit)
    {
        if (keeps_) {
            edits_.push_back(std::move(edit));
        }
    }
    std::vector<Edit> take() { return std::exchange(edits_, {}); }

private:
    bool keeps_ = false;
    std::vector<Edit> edits_;
};

// The changes of a job list's display copy and of its document records.
template <class Jobs, class Docs>
struct STM_ListEdits {
    std::vector<typename STM_EditLog<Jobs>::Edit> jobs;
    std::vector<typename STM_EditLog<Docs>::Edit> docs;
};

// A display copy's changes made to the lists it came from: the records'
// first, as the job list's changes may add records.
template <class Jobs, class Docs>
void stm_makeEdits(const STM_ListEdits<Jobs, Docs>& edits, Jobs& jobs, Docs& docs)
{
    for (const auto& edit : edits.docs) {
        edit(docs);
    }
    for (const auto& edit : edits.jobs) {
        edit(jobs);
    }
}

// The elements of lists that share them copied: each once, and the copies
// shared alike, so the copy owns nothing of the source.
template <class T>
void stm_copyShared(std::initializer_list<std::vector<std::shared_ptr<T>>*> lists)
{
    std::map<const T*, std::shared_ptr<T>> copies;
    for (auto* list : lists) {
        for (auto& element : *list) {
            auto& copied = copies[element.get()];
            if (!copied) {
                copied = std::make_shared<T>(*element);
            }
            element = copied;
        }
    }
}

// A newer display copy takes the shown one's place, in place so that views
// keep their reference; the changes not yet taken are made again to it and
// stay to be taken.
template <class List>
void stm_replaceShown(List& shown, std::unique_ptr<List> copy)
{
    const auto unsent = shown.stm_takeEdits();
    shown = std::move(*copy);
    shown.stm_applyEdits(unsent);
}

}  // namespace statora
