#pragma once
// The queue launcher's small model accessor: one model, loaded when it is
// made, with the few answers the launcher's choice needs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launchers/tabrix_access.h"

namespace lanzer2 {

class TabrixAccess {
public:
    // The accessor of the printer ID's model; nullptr when either of its
    // records cannot be loaded.
    static std::unique_ptr<TabrixAccess> initWithParam(int32_t printerID);

    const _TabrixEnvironment* getDependEnv() const { return access_.getDependEnv(); }
    int8_t getColorPrinter() const { return access_.getColorPrinter(); }
    int8_t getHostbasedPrinter() const { return access_.getHostbasedPrinter(); }
    int8_t getIsOverseas() const { return access_.getIsOverseas(); }
    void checkPrinterKind() { access_.checkPrinterKind(); }
    void checkPrinterPlace() { access_.checkPrinterPlace(); }
    int8_t getRCPSupport() const { return static_cast<int8_t>(getDependEnv()->mRCPSupport); }
    uint32_t getSTMSignature() const { return getDependEnv()->mSTMSignature; }
    // The length-prefixed monitor name.
    const uint8_t* getSTMName() const { return getDependEnv()->mSTMName; }
    // The model's printer name through strCtoNS.
    std::optional<std::string> getPrinterName() const;

    // Text as the system's strings take it: UTF-8 before OS 10.4, ASCII
    // from then on; nullopt when it is not text of that kind.
    static std::optional<std::string> strCtoNS(std::string_view text);

private:
    TabrixAccess() = default;

    launchers::TabrixAccess access_;
};

}  // namespace lanzer2
