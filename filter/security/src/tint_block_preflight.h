#pragma once
// The pre-flight's step for the tint block: the job's pattern generated
// before the job starts, or the reason it cannot be.

#include <string>
#include <variant>

#include "filter/security/security.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::security {

// Why the tint block cannot be made: the option the "ERROR:" line names
// and the reason it gives.
struct TintBlockRefusal {
    const char* option;
    std::string why;
};

// The job's tint block in the form given (5 coded, else one-bit rows):
// generated from the job's settings, the dialog's hidden text, the shared
// camouflage data and the model's ticket, with the generator's working
// files gone again.
std::variant<TrustPattern, TintBlockRefusal> makeJobTintBlock(const filter::job::GlobalVPParams& job, int form);

}  // namespace filter::security
