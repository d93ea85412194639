#pragma once
// The default-value objects of the printer's MIB and their reader.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "modeltables/capability_record.h"
#include "snmp/netquery.h"
#include "snmp/xio_snmp.h"

namespace cmdaccess {

// The MIB objects that default values are read from.
enum class MibItem {
    WideA4,
    Density,
    DotCorrection,
    ParallelIfBufferSize,
    UsbIfBufferSize,
    AuxIfBufferSize,
    IfTimeout,
    InputDefaultIndex,
    AutoEjectPage,
    PageProtect,
    SizeIgnore,
    AutoContinue,
    TonerError,
    UsbIfSpeedMode
};

// Requested items and, once read, their converted values; an item without
// a value was asked for but could not be read.
using MibItems = std::map<MibItem, std::optional<int64_t>>;

// Reads groups of default-value objects over one SNMP connection.
class SNMPAccess {
public:
    SNMPAccess(int ioType, unsigned char overIolink, _TabrixEnvironment* env);
    virtual ~SNMPAccess();
    SNMPAccess(const SNMPAccess&) = delete;
    SNMPAccess& operator=(const SNMPAccess&) = delete;

    // Keeps the items (not owned); each group fills in what it reads.
    void setRequestItem(MibItems* items) { items_ = items; }
    // 0 when a connection exists afterwards, else -1.
    int32_t open(char* address);
    void close();
    // One GetRequest of the current request; 0 when no road applies.
    int32_t doRequest();
    // Read one group of objects; 0 in every case.
    int32_t getGroup1();
    int32_t getGroup2();

private:
    int32_t getGroup(const MibItem* order, size_t count);

    int32_t ioType_;
    void* handle_ = nullptr;  // SNMPXIOHandle or SNMPHandle, by the road
    std::unique_ptr<SNMPInputArray> request_;
    std::unique_ptr<netquery::SNMPPacket> reply_;
    MibItems* items_ = nullptr;
    bool overIolink_;
    _TabrixEnvironment* env_;
    std::array<uint32_t, 7> enterprise_{};
};

}  // namespace cmdaccess
