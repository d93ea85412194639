#pragma once
// TabrixAccess: the two capability records of one printer model behind one
// getter per capability, for the lite panel (whose model is reloaded each
// time its printer changes) and, in its small form, for the queue launcher.
//
// Lists of the records hold their entries at positions 1 to their count.
// Getters of the first record answer from a cleared record until a model is
// loaded; getters of the second answer 0 until one is. The plain getters
// come from the table the print dialog's accessor is made from
// (modeltables/tabrix_getters.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "modeltables/tabrix.h"

namespace launchers {

class TabrixAccess {
public:
    // Printer kinds and places.
    static constexpr uint16_t kColourPageLanguage = 1;
    static constexpr uint16_t kMonoPageLanguage = 2;
    static constexpr uint16_t kColourHostBased = 3;
    static constexpr uint16_t kMonoHostBased = 4;
    static constexpr uint16_t kColourHome = 1;
    static constexpr uint16_t kMonoHome = 2;
    static constexpr uint16_t kColourOverseas = 3;
    static constexpr uint16_t kMonoOverseas = 4;

    // initWithParam: no model loaded, kind and place 0, both flags off.
    TabrixAccess();
    TabrixAccess(const TabrixAccess&) = delete;
    TabrixAccess& operator=(const TabrixAccess&) = delete;

    // Loads the model of the printer ID: 0; the model tables' error, or -1
    // when the second record cannot be made. After a failure the accessor
    // holds no model (a cleared first record, no second record, kind and
    // place 0), never parts of the one it held before.
    int32_t createTabrix(int32_t printerID);

    // The getters of the shared table: fields, counts, bits and texts, and
    // the lite panel's own fields; the print dialog's lists and sub-records
    // are not asked for here.
#define VORNA_TABRIX_env(member) depend_->member
#define VORNA_TABRIX_next(member) (next_ ? next_->member : decltype(next_->member){})
#define TABRIX_FIELD(getter, record, key, result)                                                                      \
    result getter() const                                                                                              \
    {                                                                                                                  \
        return static_cast<result>(VORNA_TABRIX_##record(m##key));                                                     \
    }
#define TABRIX_LITE_FIELD(getter, record, key, result) TABRIX_FIELD(getter, record, key, result)
#define TABRIX_COUNT(getter, record, listKey, countField, result)                                                      \
    result getter() const                                                                                              \
    {                                                                                                                  \
        return static_cast<result>(VORNA_TABRIX_##record(countField));                                                 \
    }
#define TABRIX_BIT(getter, record, key, bit)                                                                           \
    bool getter() const                                                                                                \
    {                                                                                                                  \
        return ((VORNA_TABRIX_##record(m##key) >> (bit)) & 1U) != 0;                                                   \
    }
#define TABRIX_TEXT(getter, key)                                                                                       \
    std::optional<std::string> getter() const                                                                          \
    {                                                                                                                  \
        return asciiText(depend_->m##key, sizeof depend_->m##key);                                                     \
    }
#define TABRIX_RECORD(getter, record, key, type)
#define TABRIX_LIST(getter, record, key, countField, capacity)
#include "modeltables/tabrix_getters.h"
#undef VORNA_TABRIX_env
#undef VORNA_TABRIX_next

    int8_t getColorPrinter() const
    {
        return static_cast<int8_t>(depend_->mColorPrinter);
    }
    // Change the loaded copy only.
    void setColorPrinter(int8_t colour)
    {
        depend_->mColorPrinter = static_cast<uint8_t>(colour);
    }
    void setPrinterID(int32_t printerID)
    {
        depend_->mPrinterID = printerID;
    }

    int8_t getQWDSupport() const
    {
        return depend_->mQWDVersion != 0 ? 1 : 0;
    }
    int8_t isFeedingIsControlledList() const
    {
        return depend_->mFeedingIsControlledListCount > 0 ? 1 : 0;
    }
    const _TabrixEnvironment* getDependEnv() const
    {
        return depend_.get();
    }

    uint16_t getPrinerKind() const
    {
        return printerKind_;
    }
    uint16_t getPrinerPlace() const
    {
        return printerPlace_;
    }
    bool isChangeColorMonoMode() const
    {
        return changeColorMonoMode_;
    }
    void setChangeColorMonoMode(bool on)
    {
        changeColorMonoMode_ = on;
    }
    // Whether the optional multi-purpose tray counts in getFeederTrayNo.
    void setFeederOptMPTrayMode(bool on)
    {
        optMPTrayMode_ = on;
    }

    // The first paper source that feeds from a tray (2, 20, 21, 22, or 18
    // with the optional multi-purpose tray); 0 when none.
    uint16_t getFeederTrayNo() const;
    bool isFeederOptMPTray() const;
    bool isFeederManualPaperSupport() const;
    // 1 for bit 0 or 3 of the trust-mark support mode, else 2 for bit 1,
    // else 0.
    int16_t getSecurityMode() const;
    // The colour default resolution for a colour printer that has one when
    // colourMode is 1; the default resolution otherwise.
    int32_t getPrinterResolutionDefault(int32_t colourMode) const;
    bool isResolutionDefaultPrinter() const
    {
        return depend_->mResolutionDefaultColor > 0;
    }
    bool isWebSmoothingMode() const;
    bool isPrinterID(int32_t printerID) const
    {
        return getPrinterID() == printerID;
    }
    // The name of the paper area whose paper code is code; nullopt when no
    // area has it.
    std::optional<std::string> getPageSizeName(int16_t code) const;

    void checkPrinterKind();
    void checkPrinterPlace();

private:
    struct ReleaseNext {
        void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
    };

    // A paper source code of the list (low 16 bits), for positions 1 to the
    // count the list can hold.
    template <typename Test>
    int32_t firstPaperSource(Test test) const;
    void clear();
    // A length-prefixed text decoded as ASCII; nullopt when it is not ASCII.
    static std::optional<std::string> asciiText(const uint8_t* field, size_t size);

    std::unique_ptr<_TabrixEnvironment> depend_;
    std::unique_ptr<_TabrixEnvironmentNext, ReleaseNext> next_;
    uint16_t printerKind_ = 0;
    uint16_t printerPlace_ = 0;
    bool changeColorMonoMode_ = false;
    bool optMPTrayMode_ = false;
};

}  // namespace launchers
