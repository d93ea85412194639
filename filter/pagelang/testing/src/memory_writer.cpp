// MemoryWriter: the page-language writer over an in-memory stream.

#include "filter/pagelang/testing/memory_writer.h"

#include <cstdlib>

namespace filter::pagelang::testing {

namespace {

PageCommandSystem withoutRelay()
{
    PageCommandSystem system = PageCommandSystem::standard();
    system.relayEntry = [](void*) -> void* { return nullptr; };
    return system;
}

PageCommandJob memoryJob()
{
    PageCommandJob job;
    job.queueName = "memory";
    return job;
}

}  // namespace

MemoryWriter::NoLink& MemoryWriter::link()
{
    // The link only counts the relay thread, which never reports here.
    thread_local NoLink link;
    return link;
}

MemoryWriter::MemoryWriter(filter::job::GlobalVPParams* params) : KLXPageCommand(memoryJob(), link(), withoutRelay())
{
    // Not relaying: the destructor neither waits for nor joins a relay
    // that holds the pipe.
    setTransMode(0);
    if (output_ != nullptr) {
        std::fclose(output_);
    }
    output_ = open_memstream(&memory_, &size_);
    setJobParams(params);
}

MemoryWriter::~MemoryWriter()
{
    if (output_ != nullptr) {
        std::fclose(output_);
        output_ = nullptr;
    }
    std::free(memory_);
}

std::string MemoryWriter::bytes()
{
    std::fflush(output_);
    return std::string(memory_ != nullptr ? memory_ : "", size_);
}

void MemoryWriter::clear()
{
    std::fflush(output_);
    std::rewind(output_);
    std::fflush(output_);
}

}  // namespace filter::pagelang::testing
