#pragma once
// The one factory of host-based command writers: the model's flags choose
// the set, and each caller passes the sets its path can drive.

#include <memory>
#include <span>

#include "filter/hostbase/host_base_command.h"

namespace filter::hostbase {

// The set a host-based model's flags choose: 03, else 04, else 00, 02, 01.
ferlay::HostBaseSet hostBaseSetOf(const filter::job::GlobalVPParams& params);

// Whether the host-based job-language lines carry their length first:
// exactly when the set's records do, so that the relay, which reads a
// framed set's stream frame by frame, never takes a line's first bytes for
// a length.
bool hostJobLinesFramed(const filter::job::GlobalVPParams& params);

// The sets each caller drives.
inline constexpr ferlay::HostBaseSet kBitmapPathSets[] = {ferlay::HostBaseSet::S00, ferlay::HostBaseSet::S01,
                                                          ferlay::HostBaseSet::S02, ferlay::HostBaseSet::S03};
inline constexpr ferlay::HostBaseSet kLibraryPathSets[] = {ferlay::HostBaseSet::S03, ferlay::HostBaseSet::S04};
inline constexpr ferlay::HostBaseSet kLibraryDeviceSets[] = {ferlay::HostBaseSet::S00, ferlay::HostBaseSet::S01,
                                                             ferlay::HostBaseSet::S02, ferlay::HostBaseSet::S03,
                                                             ferlay::HostBaseSet::S04};

// The writer of the model's set, owned by the caller. Null, after one
// "ERROR:" line naming the model and the path, when the set is not among
// allowed or its writer is not available; the caller then ends the job
// with exit status 1.
std::unique_ptr<HostBaseCommand> makeHostBaseWriter(const PageCommandJob& job, PageCommandJobLink& link,
                                                    filter::job::GlobalVPParams& params,
                                                    std::span<const ferlay::HostBaseSet> allowed, const char* path,
                                                    const PageCommandSystem& system = PageCommandSystem::standard());

}  // namespace filter::hostbase
