#pragma once
// Model tables for the job-object tests: a few made-up models whose
// capability fields the tests choose, served through ModelTableCalls.

#include <cstdint>
#include <functional>

#include "filter/params/depend_env_params.h"

namespace filter::job::test {

struct FakeModel {
    int16_t id = 0;
    uint8_t colorModelDistinction = 0;
    int16_t colorModelID = 0;
    int16_t monochromeModelID = 0;
    uint8_t reserveJob = 0;
    uint8_t hostbased = 0;
    uint8_t klxpageS04 = 0;
    uint32_t forInformation = 0;
    int8_t intersectByPrinter = 0;
    int16_t trustMarkSupportMode = 0;
    // Any further fields of the two records.
    std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)> edit = nullptr;
};

// Replaces the served models (up to eight); models not listed are missing.
void setFakeModels(std::initializer_list<FakeModel> models);

// Calls over the fake models; the counter tells how many records were read.
const filter::params::ModelTableCalls& fakeModelCalls();
int fakeEnvironmentReads();

}  // namespace filter::job::test
