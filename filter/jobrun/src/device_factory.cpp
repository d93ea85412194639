// The output-device factory and the devices this build has.

#include "filter/jobrun/device_factory.h"

#include "filter/jobrun/cmx_page_path.h"

namespace filter::jobrun {

const OutputDeviceMaker* DeviceFactory::outputDevice(int32_t mode) const
{
    const auto it = devices_.find(mode);
    return it == devices_.end() ? nullptr : &it->second;
}

const PagePathMaker* DeviceFactory::pagePath(bool usesLibrary) const
{
    const auto it = paths_.find(usesLibrary);
    return it == paths_.end() ? nullptr : &it->second;
}

// Modes without a device here are refused until they are built.
DeviceFactory builtInDevices()
{
    DeviceFactory devices;
    devices.registerPagePath(false, makeCmxPagePath);
    devices.registerPagePath(true, makeCmxDrvPagePath);
    return devices;
}

}  // namespace filter::jobrun
