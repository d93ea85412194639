// The job's memory budget.

#include "filter/job/job_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace filter::job {
namespace {

// A machine size of 0 means unknown, so the budget then stands as given instead of dropping to 0.
uint64_t withinMachine(uint64_t bytes)
{
    const uint64_t machine = machineMemory();
    return machine != 0 ? std::min(bytes, machine) : bytes;
}

}  // namespace

uint64_t machineMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) {
        return 0;
    }
    // Both factors are widened first, so the product cannot overflow where long has 32 bits.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

JobMemory::JobMemory(uint64_t budget) : budget_(withinMachine(budget))
{}

void JobMemory::setBudget(uint64_t bytes)
{
    budget_ = withinMachine(bytes);
}

// The returned Hold gives its bytes back when it is destroyed; a refused request yields an empty
// Hold, whose release does nothing.
JobMemory::Hold JobMemory::hold(uint64_t bytes, const char* what)
{
    if (!take(bytes, what)) {
        return {};
    }
    return {this, bytes};
}

bool JobMemory::take(uint64_t bytes, const char* what)
{
    if (takeQuietly(bytes)) {
        return true;
    }
    std::fprintf(stderr, "DEBUG: %s of %llu bytes left out: the job's memory budget of %llu bytes would pass\n",
                 what != nullptr ? what : "a buffer", static_cast<unsigned long long>(bytes),
                 static_cast<unsigned long long>(budget_.load()));
    return false;
}

bool JobMemory::takeQuietly(uint64_t bytes)
{
    const uint64_t budget = budget_.load();
    uint64_t held = held_.load();
    do {
        // Subtracting from the budget avoids an overflow in held + bytes, and the first test keeps
        // that subtraction from wrapping. With a budget of 100 and 70 held, 30 passes and 31 is
        // refused. A failed exchange reloads held, so the test runs again on the fresh count.
        if (bytes > budget || held > budget - bytes) {
            return false;
        }
    } while (!held_.compare_exchange_weak(held, held + bytes));
    return true;
}

void JobMemory::giveBack(uint64_t bytes)
{
    uint64_t held = held_.load();
    // Giving back more than is held stops at 0; a wrapped count would refuse later requests.
    while (!held_.compare_exchange_weak(held, held > bytes ? held - bytes : 0)) {
    }
}

// The first reason stays until takeStreamCut collects it. Just the pointer is stored, so the text
// must outlive that call.
void JobMemory::streamCut(const char* why)
{
    const char* none = nullptr;
    cut_.compare_exchange_strong(none, why);
}

const char* JobMemory::takeStreamCut()
{
    return cut_.exchange(nullptr);
}

JobMemory::Hold::Hold(Hold&& other) noexcept : owner_(other.owner_), bytes_(other.bytes_)
{
    // Emptying the source keeps the same bytes from being given back twice.
    other.owner_ = nullptr;
    other.bytes_ = 0;
}

JobMemory::Hold& JobMemory::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The bytes held so far go back first, else they would stay counted with no owner.
        release();
        owner_ = other.owner_;
        bytes_ = other.bytes_;
        other.owner_ = nullptr;
        other.bytes_ = 0;
    }
    return *this;
}

JobMemory::Hold::~Hold()
{
    release();
}

void JobMemory::Hold::release()
{
    if (owner_ != nullptr) {
        owner_->giveBack(bytes_);
        owner_ = nullptr;
        bytes_ = 0;
    }
}

}  // namespace filter::job
