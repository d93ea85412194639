/*
 * Answers the PrintCore interface from maps in memory, with no scheduler involved. A test adds
 * queues, the code under test gets a handle from createPrinter, and printFile on that handle
 * appends a record to the list submissions() returns. A handle copies its queue's settings but
 * refers to the core's submission list, so later addQueue or removeQueue calls do not reach it,
 * and the core must outlive it.
 */
#pragma once
// A print core for tests: queues are whatever the test declares.

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printcore/printer.h"

namespace platform::printcore {

// A job submitted to a fake queue, with the file's bytes as they were then.
struct FakeSubmission {
    std::string queue;
    std::string format;
    std::string title;
    std::vector<JobOption> options;
    std::string contents;
};

struct FakeQueue {
    std::string info{};  // the description; the display name when not empty
    bool remote = false;
    // Set to nullopt, it makes copyState answer as for a scheduler that does not reply.
    std::optional<PrinterState> state = PrinterState::Idle;
    std::optional<std::string> deviceURI{};
    std::optional<std::string> ppdData{};
    bool refusesJobs = false;  // printFile fails
    // Runs in printFile before the job is taken, on the caller's thread (a
    // test may hold a submission there).
    std::function<void()> beforeTaking{};
};

class FakePrintCore final : public PrintCore {
public:
    // Replaces the settings of a queue already added under that name.
    void addQueue(std::string name, FakeQueue queue) { queues_[std::move(name)] = std::move(queue); }
    void removeQueue(std::string_view name)
    {
        // Erases through the iterator, since find accepts a string_view here. An unknown name
        // changes nothing, and options saved for a removed queue stay in defaults_, so adding it
        // again brings them back.
        if (auto it = queues_.find(name); it != queues_.end()) {
            queues_.erase(it);
        }
    }
    // The name is not checked against queues_, so a test can name a default queue that does not
    // exist.
    void setDefaultQueue(std::optional<std::string> name) { default_ = std::move(name); }
    // How many handles were asked for, found or not.
    int lookups() const { return lookups_; }
    // The jobs the queues took, in order.
    const std::vector<FakeSubmission>& submissions() const { return submissions_; }

    std::vector<std::string> queueNames() override
    {
        std::vector<std::string> names;
        // The map yields names in sorted order, not the order added: "b" then "a" comes back as
        // "a", "b".
        for (const auto& entry : queues_) {
            names.push_back(entry.first);
        }
        return names;
    }

    std::optional<std::string> defaultQueueName() override { return default_; }

    std::vector<JobOption> savedDefaultOptions(std::string_view queueName) override
    {
        const auto it = defaults_.find(queueName);
        return it != defaults_.end() ? it->second : std::vector<JobOption>{};
    }

    bool saveDefaultOptions(std::string_view queueName, const std::vector<JobOption>& options) override
    {
        if (!queues_.contains(queueName)) {
            return false;
        }
        // Creates the list on the first save. It comes after the queue check so that an unknown
        // queue gets no entry.
        std::vector<JobOption>& kept = defaults_[std::string(queueName)];
        // Merges by name: with A=1, B=2 kept, saving B=3, C=4 leaves A=1, B=3, C=4.
        for (const JobOption& option : options) {
            const auto same =
                std::find_if(kept.begin(), kept.end(), [&](const JobOption& each) { return each.name == option.name; });
            if (same != kept.end()) {
                same->value = option.value;
            } else {
                kept.push_back(option);
            }
        }
        return true;
    }

    std::unique_ptr<Printer> createPrinter(std::string_view queueName) override
    {
        ++lookups_;
        const auto it = queues_.find(queueName);
        if (it == queues_.end()) {
            return nullptr;
        }
        return std::make_unique<FakePrinter>(it->first, it->second, submissions_);
    }

private:
    class FakePrinter final : public Printer {
    public:
        // Members initialize in the order they are declared, so displayName_ reads name_ after the
        // parameter was moved from, and queue.info before queue is moved. Reordering the fields
        // would break this.
        FakePrinter(std::string name, FakeQueue queue, std::vector<FakeSubmission>& submissions)
            : name_(std::move(name)), displayName_(queue.info.empty() ? name_ : queue.info), queue_(std::move(queue)),
              submissions_(submissions)
        {}
        const std::string& name() const override { return name_; }
        const std::string& displayName() const override { return displayName_; }
        bool isRemote() const override { return queue_.remote; }
        std::optional<PrinterState> copyState() const override { return queue_.state; }
        std::optional<std::string> copyDeviceURI() const override { return queue_.deviceURI; }
        std::optional<std::string> copyPPDData() const override { return queue_.ppdData; }
        std::optional<int> printFile(const std::string& path, std::string_view format, std::string_view title,
                                     const std::vector<JobOption>& options) const override
        {
            // Calling an empty std::function throws, hence the test. The hook runs before the file
            // is opened and also for a queue that refuses jobs, so a file it writes or removes
            // counts for this submission.
            if (queue_.beforeTaking) {
                queue_.beforeTaking();
            }
            std::ifstream file(path, std::ios::binary);
            if (queue_.refusesJobs || !file) {
                return std::nullopt;
            }
            std::ostringstream contents;
            // An empty file sets the stream's failbit but still leaves an empty string, so the job
            // is recorded with empty contents.
            contents << file.rdbuf();
            submissions_.push_back({name_, std::string(format), std::string(title), options, contents.str()});
            // Ids count accepted jobs over all queues from 1: a second job gets 2 even on another
            // queue, and a refused one uses up no number.
            return static_cast<int>(submissions_.size());
        }

    private:
        std::string name_;
        std::string displayName_;
        FakeQueue queue_;
        std::vector<FakeSubmission>& submissions_;
    };

    // std::less<> lets find and contains take a string_view without building a std::string.
    std::map<std::string, FakeQueue, std::less<>> queues_;
    std::optional<std::string> default_;
    std::map<std::string, std::vector<JobOption>, std::less<>> defaults_;
    int lookups_ = 0;
    std::vector<FakeSubmission> submissions_;
};

}  // namespace platform::printcore
