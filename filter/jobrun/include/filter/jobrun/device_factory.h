#pragma once
// The output-device factory: which device each print mode builds. A mode
// with nothing registered is refused with an "ERROR:" line by the job run,
// never printed silently.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "filter/core/gstring.h"

class OutputDev;
class PageCommand;
class PDFReference;

namespace filter::job {
class TwoPass;
}
namespace filter::params {
class PrintParameter;
}

namespace filter::jobrun {

// Print modes.
inline constexpr int32_t kPrintModeLibrary = 2;       // a rendering library draws the page
inline constexpr int32_t kPrintModePageLanguage = 3;  // the page-language device
inline constexpr int32_t kPrintModeBitmap = 4;        // the page drawn into bitmaps

// What a device is built from.
struct DeviceRequest {
    GString* fileName = nullptr;    // the input PDF
    GString* outputName = nullptr;  // "-": standard output
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    void* stream = nullptr;
    PDFReference* doc = nullptr;
    filter::job::TwoPass* twoPass = nullptr;
    filter::params::PrintParameter* param = nullptr;
};

// A device the page loop drives, and whether it could be set up.
struct MadeOutputDevice {
    std::unique_ptr<OutputDev> device;
    bool ok = false;
    // The device has said why on its own "ERROR:" line.
    bool reported = false;
    // The device's command writer (owned by the device), if it has one.
    PageCommand* writer = nullptr;
};

// The page-language device of a job (print mode 3).
MadeOutputDevice makeKLXPageDevice(const DeviceRequest& request);
// The rendering-library device of a job (print mode 2); host-based models are refused with one "ERROR:" line.
MadeOutputDevice makeDriverPageDevice(const DeviceRequest& request);

// A path that draws the pages itself instead of through the page loop.
class PagePath {
public:
    virtual ~PagePath() = default;
    virtual int isOK() = 0;
    virtual void doPrint() = 0;
    // The job must end with a failure exit; the path has said why.
    virtual bool failed() { return false; }
};

using OutputDeviceMaker = std::function<MadeOutputDevice(const DeviceRequest&)>;
using PagePathMaker = std::function<std::unique_ptr<PagePath>(const DeviceRequest&)>;

class DeviceFactory {
public:
    // Modes driven through the page loop (2 and 3).
    void registerOutputDevice(int32_t mode, OutputDeviceMaker maker) { devices_[mode] = std::move(maker); }
    // Mode 4: through a rendering library (usesLibrary) or straight to the
    // printer's bitmap commands.
    void registerPagePath(bool usesLibrary, PagePathMaker maker) { paths_[usesLibrary] = std::move(maker); }

    // Null when nothing is registered for the mode.
    const OutputDeviceMaker* outputDevice(int32_t mode) const;
    const PagePathMaker* pagePath(bool usesLibrary) const;

private:
    std::map<int32_t, OutputDeviceMaker> devices_;
    std::map<bool, PagePathMaker> paths_;
};

// The devices this build has. Each device registers itself here when its
// module is linked into the filter.
DeviceFactory builtInDevices();

}  // namespace filter::jobrun
