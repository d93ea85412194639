#pragma once
// A KLX/Page writer for tests and benchmarks whose stream goes into memory
// instead of the relay: no relay runs, and every written byte can be read
// back.

#include <cstdio>
#include <string>

#include "filter/pagelang/klxpage_command.h"

namespace filter::pagelang::testing {

class MemoryWriter : public KLXPageCommand {
public:
    // params may be null for a writer without a job.
    explicit MemoryWriter(filter::job::GlobalVPParams* params = nullptr);
    ~MemoryWriter() override;

    // The bytes written since construction or the last clear().
    std::string bytes();
    void clear();

private:
    class NoLink : public PageCommandJobLink {
    public:
        void setCreateThread(int value) override { createThread_ = value; }
        int isCreateThread() const override { return createThread_; }
        void setCIOErr() override {}

    private:
        int createThread_ = 0;
    };
    static NoLink& link();

    char* memory_ = nullptr;
    size_t size_ = 0;
};

}  // namespace filter::pagelang::testing
