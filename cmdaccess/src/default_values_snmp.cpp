// Reading the default-value objects of the printer's MIB, group by group.

#include "default_values_snmp.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "cmdaccess/snmp_xio.h"
#include "results.h"
#include "snmp/settings_objects.h"
#include "snmp/snmp_settings.h"

namespace cmdaccess {
namespace {

// 160 is 0xA0, the tag of a GetRequest PDU in SNMP.
constexpr short kGetRequest = 160;
constexpr int kTcpIp = 4;

// The MIB object of each item.
const std::pair<MibItem, const char*> kObjectNames[] = {
    {MibItem::WideA4, "vpPrtWideA4"},
    {MibItem::Density, "vpPrtDensity"},
    {MibItem::DotCorrection, "vpPrtDotCorrection"},
    {MibItem::ParallelIfBufferSize, "vpPrtParallelIfBufferSize"},
    {MibItem::UsbIfBufferSize, "vpPrtUsbIfBufferSize"},
    {MibItem::AuxIfBufferSize, "vpPrtAuxIfBufferSize"},
    {MibItem::IfTimeout, "vpPrtIfTimeout"},
    {MibItem::InputDefaultIndex, "prtInputDefaultIndex"},
    {MibItem::AutoEjectPage, "vpPrtAutoEjectPage"},
    {MibItem::PageProtect, "vpPrtPageProtect"},
    {MibItem::SizeIgnore, "vpPrtSizeIgnore"},
    {MibItem::AutoContinue, "vpPrtAutoContinue"},
    {MibItem::TonerError, "vpPrtTonerError"},
    {MibItem::UsbIfSpeedMode, "vpPrtUsbIfSpeedMode"},
};

// The two groups share no item and together hold all fourteen. An item added to MibItem needs a
// row in kObjectNames and a place in one group, or it will not be read.
const MibItem kGroup1[] = {MibItem::InputDefaultIndex, MibItem::IfTimeout,    MibItem::AutoEjectPage,
                           MibItem::SizeIgnore,        MibItem::AutoContinue, MibItem::PageProtect,
                           MibItem::TonerError};
const MibItem kGroup2[] = {
    MibItem::WideA4,          MibItem::Density,         MibItem::DotCorrection, MibItem::ParallelIfBufferSize,
    MibItem::UsbIfBufferSize, MibItem::AuxIfBufferSize, MibItem::UsbIfSpeedMode};

// Every item names one of the settings objects.
const snmp::SettingsObject& entryOf(MibItem item)
{
    // The result of settingsObject() is dereferenced unchecked, so each name in kObjectNames must
    // exist among the settings objects.
    for (const auto& [known, name] : kObjectNames) {
        if (known == item) {
            return *snmp::settingsObject(name);
        }
    }
    // Reached only by an item without a row in the table; at present each enumerator has one.
    return *snmp::settingsObject(kObjectNames[0].second);
}

// The reply's binding answers the requested object with an integer.
bool answers(const netquery::SNMPObject& binding, const SNMPInputObject& asked)
{
    // The lengths are compared first, so that memcmp() covers the same number of arcs on both
    // sides. OIDLength counts arcs, hence the factor of four bytes each.
    return binding.ValueType == snmp::kTypeInteger && binding.OIDLength == asked.OIDLength &&
           std::memcmp(binding.Object, asked.Object, asked.OIDLength * sizeof(uint32_t)) == 0;
}

}  // namespace

// The enterprise arc is read from the settings once, here, and goes into each request afterwards.
// The environment is only pointed to and must outlive this object, because open() reads the
// printer ID from it.
SNMPAccess::SNMPAccess(int ioType, unsigned char overIolink, _TabrixEnvironment* env)
    : ioType_(ioType), request_(std::make_unique<SNMPInputArray>()), reply_(std::make_unique<netquery::SNMPPacket>()),
      overIolink_(overIolink != 0), env_(env), enterprise_(snmp::privateEnterpriseArc(snmp::readSettings()))
{}

SNMPAccess::~SNMPAccess()
{
    close();
}

// Closes an earlier connection first, so the object holds one handle at most. The address is a
// queue name over IOLink and an IP text over TCP/IP. With neither road the handle stays null and
// the result is kNoSession.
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

// Can be called repeatedly, since the handle is cleared at the end; the destructor relies on this
// after an explicit close(). The road is fixed at construction, so the cast matches the type that
// open() stored.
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

// Expects an open handle and a filled request, both of which getGroup() sees to. The reply lands
// in reply_.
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

// Asks for the requested items of one group in a single packet. The asked list keeps the order of
// the bindings: with PageProtect and IfTimeout requested, group 1 puts IfTimeout in Object[0] and
// PageProtect in Object[1], and the replies are matched by the same index.
int32_t SNMPAccess::getGroup(const MibItem* order, size_t count)
{
    if (handle_ == nullptr || items_ == nullptr) {
        return 0;
    }
    // Both groups share one request buffer, so what the previous group left in it has to go first.
    std::memset(request_.get(), 0, sizeof *request_);
    std::vector<MibItem> asked;
    for (size_t i = 0; i < count; ++i) {
        if (items_->contains(order[i])) {
            snmp::fillSettingsRequest(request_->Object[asked.size()], entryOf(order[i]), enterprise_);
            asked.push_back(order[i]);
        }
    }
    if (asked.empty()) {
        return 0;
    }
    request_->ObjectCount = static_cast<int16_t>(asked.size());
    // An error status discards the whole group, and its items stay without a value. The other
    // group is a separate request and is not affected.
    if (doRequest() != 0 || reply_->ErrorStatus != snmp::kNoError) {
        return 0;
    }
    // Only bindings that answer their own object count.
    const size_t answered = std::min<size_t>(asked.size(), reply_->ObjectCount > 0 ? reply_->ObjectCount : 0);
    for (size_t i = 0; i < answered; ++i) {
        const netquery::SNMPObject& binding = reply_->Object[i];
        // A binding with another OID or a type other than integer is skipped, which leaves its
        // item empty while the remaining bindings are still used.
        if (answers(binding, request_->Object[i])) {
            (*items_)[asked[i]] = entryOf(asked[i]).convert(static_cast<int32_t>(binding.ValueLong));
        }
    }
    return 0;
}

}  // namespace cmdaccess
