// The factory of host-based command writers.

#include "filter/hostbase/writer_factory.h"

#include <algorithm>
#include <cstdio>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"

namespace filter::hostbase {

// Chooses a model's host-based command set from its support flags and builds the writer for it.
// The flags are tested in a fixed order, so a model with both the 03 and the 04 flag gets set 03,
// and one with no flag gets set 01. The framing query and the factory both go through this choice
// and therefore agree on the set. The factory checks the back channel first, then the caller's
// allowed sets, and reports a refusal on stderr.
ferlay::HostBaseSet hostBaseSetOf(const filter::job::GlobalVPParams& params)
{
    if (params.isDependKLXPAGES03() != 0) {
        return ferlay::HostBaseSet::S03;
    }
    if (params.isDependKLXPAGES04() != 0) {
        return ferlay::HostBaseSet::S04;
    }
    if (params.isDependKLXPAGES00() != 0) {
        return ferlay::HostBaseSet::S00;
    }
    if (params.isDependKLXPAGES02() != 0) {
        return ferlay::HostBaseSet::S02;
    }
    return ferlay::HostBaseSet::S01;
}

// Needs only the parameters, so the framing can be asked for without building a writer. The device
// ID counts as well as the set.
bool hostJobLinesFramed(const filter::job::GlobalVPParams& params)
{
    return ferlay::hostBaseRecordsFramed(hostBaseSetOf(params), params.getDeviceID());
}

// The caller owns the returned writer and must test it: null means that the job was refused and
// that a message has already been printed.
std::unique_ptr<HostBaseCommand> makeHostBaseWriter(const PageCommandJob& job, PageCommandJobLink& link,
                                                    filter::job::GlobalVPParams& params,
                                                    std::span<const ferlay::HostBaseSet> allowed, const char* path,
                                                    const PageCommandSystem& system)
{
    const ferlay::HostBaseSet set = hostBaseSetOf(params);
    const char* model = params.getDependModelNamePtr();
    // Both messages print the name with %s, so a null or empty name is replaced once here, before
    // either can use it.
    model = model != nullptr && model[0] != '\0' ? model : "(unknown)";
    if (ferlay::hostBaseNeedsBackChannel(set, params.getDeviceID())) {
        // Refused before the relay starts: a wait for replies that never
        // come would hold the job for minutes.
        std::fprintf(stderr,
                     "ERROR: The printer model %s (host-based command set %02d) needs a two-way connection; the "
                     "queue's device has no back channel\n",
                     model, static_cast<int>(set));
        return nullptr;
    }
    std::unique_ptr<HostBaseCommand> writer;
    // An empty allowed list refuses every set. A set outside the list leaves writer null and ends
    // in the message below.
    if (std::find(allowed.begin(), allowed.end(), set) != allowed.end()) {
        switch (set) {
        case ferlay::HostBaseSet::S00:
            writer = std::make_unique<HBS00Command>(job, link, params, system);
            break;
        case ferlay::HostBaseSet::S01:
            writer = std::make_unique<HBS01Command>(job, link, params, system);
            break;
        case ferlay::HostBaseSet::S02:
            writer = std::make_unique<HBS02Command>(job, link, params, system);
            break;
        case ferlay::HostBaseSet::S03:
            writer = std::make_unique<HBS03Command>(job, link, params, system);
            break;
        case ferlay::HostBaseSet::S04:
            writer = std::make_unique<HBS04Command>(job, link, params, system);
            break;
        default:
            break;
        }
    }
    if (!writer) {
        std::fprintf(stderr, "ERROR: The printer model %s (host-based command set %02d) cannot be printed on the %s\n",
                     model, static_cast<int>(set), path != nullptr ? path : "output path");
    }
    return writer;
}

}  // namespace filter::hostbase
