// Made-up model records for the job-object tests.

#include "fake_models.h"

#include <cstdlib>
#include <vector>

namespace filter::job::test {

namespace {

// Serves invented printer models through a ModelTableCalls table, so tests decide what each model
// reports. setFakeModels replaces the one shared list and zeroes the read counter; after that
// environment and createNext search the list afresh on each call and fill a record from the match.
// An id that is not listed gives an error code or a null pointer.
std::vector<FakeModel> g_models;
int g_reads = 0;

// The pointer leads into g_models, so it holds only until the next setFakeModels. With duplicate
// ids the first entry wins.
const FakeModel* find(int32_t id)
{
    for (const FakeModel& m : g_models) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

int32_t environment(int32_t id, _TabrixEnvironment* env)
{
    // Counted before the lookup, so a read of an unknown id counts too.
    ++g_reads;
    const FakeModel* m = find(id);
    if (m == nullptr) {
        return -50;
    }
    *env = _TabrixEnvironment{};
    env->mMajorVersion = 1;
    env->mPrinterID = m->id;
    env->mColorModelDistinction = m->colorModelDistinction;
    env->mColorModelID = m->colorModelID;
    env->mMonochromeModelID = m->monochromeModelID;
    env->mReserveJobSupport = m->reserveJob;
    env->mHostbasedPrinter = m->hostbased;
    env->mForInformation = m->forInformation;
    env->mIntersectByPrinter = m->intersectByPrinter;
    env->mTrustMarkSupportMode = m->trustMarkSupportMode;
    if (m->edit) {
        // edit wants both records, but this call fills one; writes to the other land in a scratch
        // copy, and createNext does the reverse.
        _TabrixEnvironmentNext unused{};
        m->edit(*env, unused);
    }
    return 0;
}

_TabrixEnvironmentNext* createNext(int32_t id)
{
    const FakeModel* m = find(id);
    if (m == nullptr) {
        return nullptr;
    }
    // Zeroed memory from calloc, so releaseNext must hand it to free, not delete.
    auto* next = static_cast<_TabrixEnvironmentNext*>(std::calloc(1, sizeof(_TabrixEnvironmentNext)));
    next->mS04Printer = m->klxpageS04;
    if (m->edit) {
        _TabrixEnvironment unused{};
        m->edit(unused, *next);
    }
    return next;
}

int32_t tables(int32_t, _TabrixEnvironment*)
{
    return 0;
}

int32_t releaseTables(_TabrixEnvironment*)
{
    return 0;
}

void releaseNext(_TabrixEnvironmentNext* next)
{
    std::free(next);
}

const filter::params::ModelTableCalls kCalls{environment, createNext, tables, releaseTables, releaseNext};

}  // namespace

void setFakeModels(std::initializer_list<FakeModel> models)
{
    g_models.assign(models);
    g_reads = 0;
}

const filter::params::ModelTableCalls& fakeModelCalls()
{
    return kCalls;
}

int fakeEnvironmentReads()
{
    return g_reads;
}

}  // namespace filter::job::test
