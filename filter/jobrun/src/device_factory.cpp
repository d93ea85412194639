// The output-device factory and the devices this build has.

#include "filter/jobrun/device_factory.h"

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

// The page-language, rendering-library and bitmap devices are not built
// yet: every mode is refused until they are.
DeviceFactory builtInDevices()
{
    return DeviceFactory{};
}

}  // namespace filter::jobrun
