// Reading the default-value objects of the printer's MIB, group by group.

#include "default_values_snmp.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "cmdaccess/snmp_xio.h"
#include "results.h"
#include "snmp/snmp_settings.h"

namespace cmdaccess {
namespace {

constexpr short kGetRequest = 160;
constexpr int kTcpIp = 4;

struct ObjectEntry {
    MibItem item;
    bool underEnterprise;  // the arcs follow the maker's enterprise arc
    std::vector<uint32_t> arcs;
    int64_t (*convert)(int32_t);
};

int64_t asRead(int32_t v)
{
    return v;
}
int64_t threeIsOn(int32_t v)
{
    return v == 3 ? 1 : 0;
}
int64_t oneIsOn(int32_t v)
{
    return v == 1 ? 1 : 0;
}
// 1 is the largest buffer, 2 the smallest.
int64_t bufferSize(int32_t v)
{
    return v == 1 ? 3 : v == 2 ? 1 : 2;
}
int64_t speedMode(int32_t v)
{
    return v == 1 ? 1 : 2;
}

const ObjectEntry kObjects[] = {
    {MibItem::WideA4, true, {1, 2, 2, 5, 1, 1, 4, 1, 1}, threeIsOn},
    {MibItem::Density, true, {1, 2, 2, 5, 1, 1, 10, 1, 1}, asRead},
    {MibItem::DotCorrection, true, {1, 2, 2, 5, 1, 1, 28, 1, 1}, oneIsOn},
    {MibItem::ParallelIfBufferSize, true, {1, 2, 2, 4, 2, 1, 4, 1, 1}, bufferSize},
    {MibItem::UsbIfBufferSize, true, {1, 2, 2, 4, 7, 1, 2, 1, 1}, bufferSize},
    {MibItem::AuxIfBufferSize, true, {1, 2, 2, 4, 4, 1, 2, 1, 1}, bufferSize},
    {MibItem::IfTimeout, true, {1, 2, 2, 3, 1, 1, 2, 1, 1}, asRead},
    {MibItem::InputDefaultIndex, false, {1, 3, 6, 1, 2, 1, 43, 5, 1, 1, 6, 1}, asRead},
    {MibItem::AutoEjectPage, true, {1, 2, 2, 5, 1, 1, 27, 1, 1}, threeIsOn},
    {MibItem::PageProtect, true, {1, 2, 2, 5, 1, 1, 19, 1, 1}, oneIsOn},
    {MibItem::SizeIgnore, true, {1, 2, 2, 5, 1, 1, 17, 1, 1}, threeIsOn},
    {MibItem::AutoContinue, true, {1, 2, 2, 5, 1, 1, 18, 1, 1}, threeIsOn},
    {MibItem::TonerError, true, {1, 2, 2, 3, 1, 1, 4, 1, 1}, threeIsOn},
    {MibItem::UsbIfSpeedMode, true, {1, 2, 2, 4, 7, 1, 3, 1, 1}, speedMode},
};

const MibItem kGroup1[] = {MibItem::InputDefaultIndex, MibItem::IfTimeout,    MibItem::AutoEjectPage,
                           MibItem::SizeIgnore,        MibItem::AutoContinue, MibItem::PageProtect,
                           MibItem::TonerError};
const MibItem kGroup2[] = {
    MibItem::WideA4,          MibItem::Density,         MibItem::DotCorrection, MibItem::ParallelIfBufferSize,
    MibItem::UsbIfBufferSize, MibItem::AuxIfBufferSize, MibItem::UsbIfSpeedMode};

const ObjectEntry& entryOf(MibItem item)
{
    for (const ObjectEntry& entry : kObjects) {
        if (entry.item == item) {
            return entry;
        }
    }
    return kObjects[0];  // every item has an entry
}

void fillObject(SNMPInputObject& object, const ObjectEntry& entry, const std::array<uint32_t, 7>& enterprise)
{
    std::memset(&object, 0, sizeof object);
    std::vector<uint32_t> arcs;
    if (entry.underEnterprise) {
        arcs.assign(enterprise.begin(), enterprise.end());
    }
    arcs.insert(arcs.end(), entry.arcs.begin(), entry.arcs.end());
    object.OIDLength = static_cast<uint32_t>(arcs.size());
    std::copy(arcs.begin(), arcs.end(), object.Object);
    object.ValueType = snmp::kTypeNull;
}

// The reply's binding answers the requested object with an integer.
bool answers(const netquery::SNMPObject& binding, const SNMPInputObject& asked)
{
    return binding.ValueType == snmp::kTypeInteger && binding.OIDLength == asked.OIDLength &&
           std::memcmp(binding.Object, asked.Object, asked.OIDLength * sizeof(uint32_t)) == 0;
}

}  // namespace

SNMPAccess::SNMPAccess(int ioType, unsigned char overIolink, _TabrixEnvironment* env)
    : ioType_(ioType), request_(std::make_unique<SNMPInputArray>()), reply_(std::make_unique<netquery::SNMPPacket>()),
      overIolink_(overIolink != 0), env_(env), enterprise_(snmp::privateEnterpriseArc(snmp::readSettings()))
{}

SNMPAccess::~SNMPAccess()
{
    close();
}

int32_t SNMPAccess::open(char* address)
{
    close();
    if (address == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    if (overIolink_) {
        handle_ = SNMPOpenWithXIO(address, static_cast<short>(ioType_), env_ != nullptr ? env_->mPrinterID : 0);
    } else if (ioType_ == kTcpIp) {
        handle_ = VORNANetqueryOpen(address);
    }
    return handle_ != nullptr ? 0 : cmdaccess::kNoSession;
}

void SNMPAccess::close()
{
    if (handle_ == nullptr) {
        return;
    }
    if (overIolink_) {
        SNMPCloseWithXIO(static_cast<SNMPXIOHandle*>(handle_));
    } else if (ioType_ == kTcpIp) {
        VORNANetqueryClose(static_cast<SNMPHandle*>(handle_));
    }
    handle_ = nullptr;
}

int32_t SNMPAccess::doRequest()
{
    if (overIolink_) {
        return SNMPDoObjectWithXIO(static_cast<SNMPXIOHandle*>(handle_), request_.get(), reply_.get(), kGetRequest);
    }
    if (ioType_ == kTcpIp) {
        return VORNANetqueryDoObject(static_cast<SNMPHandle*>(handle_), request_.get(), reply_.get(), kGetRequest,
                                     nullptr);
    }
    return 0;
}

int32_t SNMPAccess::getGroup1()
{
    return getGroup(kGroup1, std::size(kGroup1));
}

int32_t SNMPAccess::getGroup2()
{
    return getGroup(kGroup2, std::size(kGroup2));
}

int32_t SNMPAccess::getGroup(const MibItem* order, size_t count)
{
    if (handle_ == nullptr || items_ == nullptr) {
        return 0;
    }
    std::memset(request_.get(), 0, sizeof *request_);
    std::vector<MibItem> asked;
    for (size_t i = 0; i < count; ++i) {
        if (items_->contains(order[i])) {
            fillObject(request_->Object[asked.size()], entryOf(order[i]), enterprise_);
            asked.push_back(order[i]);
        }
    }
    if (asked.empty()) {
        return 0;
    }
    request_->ObjectCount = static_cast<int16_t>(asked.size());
    if (doRequest() != 0 || reply_->ErrorStatus != snmp::kNoError) {
        return 0;
    }
    // Only bindings that answer their own object count.
    const size_t answered = std::min<size_t>(asked.size(), reply_->ObjectCount > 0 ? reply_->ObjectCount : 0);
    for (size_t i = 0; i < answered; ++i) {
        const netquery::SNMPObject& binding = reply_->Object[i];
        if (answers(binding, request_->Object[i])) {
            (*items_)[asked[i]] = entryOf(asked[i]).convert(static_cast<int32_t>(binding.ValueLong));
        }
    }
    return 0;
}

}  // namespace cmdaccess
