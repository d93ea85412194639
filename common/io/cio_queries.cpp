// The one-shot information queries of the I/O framework.

#include "common/cio_queries.h"
#include "common/information_queries.h"

#include <cstring>
#include <memory>

#include "common/results.h"
#include "common/text_strings.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"

namespace {

using kernova::kNoInterface;

// A fresh information interface of a fresh plug-in instance of the framework.
int32_t frameworkQuery(int32_t selector, void* record)
{
    // Owned by this local, so the instance is given back at the end of the function, after
    // askInformationInterface has already released the interface that came from it.
    const platform::iolink::OwnedInstance instance(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr));
    if (!instance) {
        return kNoInterface;
    }
    return kernova::askInformationInterface(instance->GetInterface(instance.get(), XIO_INFORMATION_INTERFACE_UUID),
                                            selector, record);
}

// A fixed-size field of the plug-in, copied up to its first NUL and at most
// Size - 1 bytes, terminated.
template <size_t Size>
void copyField(char* out, const char (&field)[Size])
{
    // A field filled to its last byte without a NUL is cut short: with Size 32 the length is at
    // most 31 and the terminator lands in out[31]. So out needs room for Size bytes.
    const size_t length = ::strnlen(field, Size - 1);
    std::memcpy(out, field, length);
    out[length] = '\0';
}

}  // namespace

namespace kernova {

int32_t askInformationInterface(void* interface, int32_t selector, void* record)
{
    // The table is reached through the interface pointer itself, so NULL has to be caught before
    // the dereference below.
    if (interface == nullptr) {
        return kNoInterface;
    }
    // COM layout: the interface points to a pointer to its function table, hence the double
    // dereference. The interface is also passed as first argument to each table function.
    const XIOInformationTable& table = **static_cast<const XIOInformationTable* const*>(interface);
    const int32_t result = table.Query(interface, selector, record);
    // Runs after failed queries too, so each non-null interface passed in is released exactly
    // once. The result is held in a local because the interface must not be used after this.
    table.Release(interface);
    return result;
}

int32_t queryPrinterInfo(InformationQuery query, const CIOAddress* address, uint64_t* information, char* name)
{
    // Only name is optional. On this return nothing has been written and no query has been made.
    if (address == nullptr || information == nullptr) {
        return kNoInterface;
    }
    *information = 0;
    if (name != nullptr) {
        std::memset(name, 0, XIO_DEVICE_NAME_BYTES);
    }
    // The answer goes into a local record first and is copied out only on success, so whatever a
    // failed query left in the record never reaches the caller.
    XIOPrinterInfoRecord record{address, 0, {}};
    if (const int32_t result = query(kXIOInfoPrinter, &record); result != kXIONoErr) {
        return result;
    }
    *information = record.information;
    if (name != nullptr) {
        copyField(name, record.deviceName);
    }
    return kXIONoErr;
}

int32_t queryIPAddress(InformationQuery query, const CIOAddress* address, uint32_t* ipv4)
{
    if (address == nullptr || ipv4 == nullptr) {
        return kNoInterface;
    }
    XIOIPAddressRecord record{address, 0};
    // A failed query leaves *ipv4 as the caller had it, unlike the outputs of queryPrinterInfo and
    // queryEntity, which are cleared beforehand.
    if (const int32_t result = query(kXIOInfoIPAddress, &record); result != kXIONoErr) {
        return result;
    }
    *ipv4 = record.ipv4;
    return kXIONoErr;
}

int32_t queryEntity(InformationQuery query, const CIOAddress* address, char* entityName)
{
    if (address == nullptr || entityName == nullptr) {
        return kNoInterface;
    }
    // Clears the full XIO_ENTITY_NAME_BYTES, not just the first byte, so the caller's buffer must
    // really be that long.
    std::memset(entityName, 0, XIO_ENTITY_NAME_BYTES);
    XIOEntityRecord record{address, {}};
    if (const int32_t result = query(kXIOInfoEntity, &record); result != kXIONoErr) {
        return result;
    }
    copyField(entityName, record.entityName);
    return kXIONoErr;
}

}  // namespace kernova

extern "C" int32_t GetPrinterInfoCIO(const CIOAddress* address, uint64_t* information, char* name)
{
    // frameworkQuery is passed as a plain function pointer and runs only after the argument
    // checks, so a NULL argument never sets up a plug-in instance.
    return kernova::queryPrinterInfo(&frameworkQuery, address, information, name);
}

extern "C" int32_t GetIPAddressCIO(const CIOAddress* address, uint32_t* ipv4)
{
    return kernova::queryIPAddress(&frameworkQuery, address, ipv4);
}

extern "C" int32_t GetAppleTalkEntityCIO(const CIOAddress* address, char* entityName)
{
    return kernova::queryEntity(&frameworkQuery, address, entityName);
}

extern "C" char* CIOHandlerStrCopy(char* destination, const char* source)
{
    return strCopy(destination, source);
}
