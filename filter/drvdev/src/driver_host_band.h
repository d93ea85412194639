#pragma once
// DriverHostBand: what joins a host-based model to the rendering-library device: the model's host-based writer with
// the link its relay reports through, and the band output that sends the library's bands to that writer.

#include <memory>

#include "filter/renderdev/band_output.h"

class PageCommand;
class PageCommandJobLink;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::drvdev {

class DriverHostBand {
public:
    explicit DriverHostBand(filter::job::GlobalVPParams& params);
    // Ends the band output's scope; the writer given to attach must be gone by then (it holds the link).
    ~DriverHostBand();
    DriverHostBand(const DriverHostBand&) = delete;
    DriverHostBand& operator=(const DriverHostBand&) = delete;

    // The writer of the model's command set (the device drives every set); null after one "ERROR:" line naming the
    // model when the set has no writer.
    std::unique_ptr<PageCommand> makeWriter();
    // The library's bands go to writer from now on.
    void attach(PageCommand& writer);
    // Non-zero once a band could not be made (refused, not coloured, no
    // memory): the conversion's or allocation's result. A band the writer
    // failed to send is the relay's to report and gives 0.
    int32_t unmadeBandError() const { return globals_.isSendErr ? globals_.errCode : 0; }

private:
    filter::job::GlobalVPParams& params_;
    std::unique_ptr<PageCommandJobLink> link_;
    filter::renderdev::HBBandGlobals globals_;
    std::unique_ptr<filter::renderdev::ScopedBandGlobals> scope_;
};

}  // namespace filter::drvdev
