#pragma once
// Readable name=value dumps of a job's user settings, print parameters and
// model capabilities, for the reviewed files.

#include <string>

#include "filter/params/depend_env_params.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"

namespace filter::params {

std::string dumpUserParams(const UserParams& user);
std::string dumpPrintParams(const PrintParams& params);
std::string dumpDependEnvParams(const DependEnvParams& env);

}  // namespace filter::params
