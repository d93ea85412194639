// PrintParameter: owns the job's font and CMap configuration.

#include "filter/params/print_parameter.h"

namespace filter::params {

PrintParameter::PrintParameter(const char* rcPath) : font_(std::make_unique<CFont>(rcPath))
{}

PrintParameter::~PrintParameter() = default;

}  // namespace filter::params
