#pragma once
// Owners of the framework's addresses and plug-in instances for C++ code:
// each gives back what it holds exactly once, when it goes or takes another.

#include <memory>

#include "platform/iolink/iolink.h"

namespace platform::iolink {

struct AddressRelease {
    void operator()(CIOAddress* address) const noexcept { CIOAddressRelease(address); }
};

// An address from IolinkCreateCIOAddressFromQName, ...FromDeviceURI or
// CIOAddressCreate; released with CIOAddressRelease.
using OwnedAddress = std::unique_ptr<CIOAddress, AddressRelease>;

struct InstanceRelease {
    void operator()(XIOInstance* instance) const noexcept { IolinkIopexInstanceRelease(instance); }
};

// A plug-in instance from IolinkIopexInstanceSetup; released with
// IolinkIopexInstanceRelease.
using OwnedInstance = std::unique_ptr<XIOInstance, InstanceRelease>;

}  // namespace platform::iolink
