#pragma once
// CIMMDLibrary: chooses the job's rendering library, loads it from the page-libraries folder and binds its entry
// points.

#include <cstdint>
#include <memory>
#include <string>

#include "filter/renderdev/vora_slots.h"

struct FrameworkBundle;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::renderdev {

// Two bytes the device fills: its alpha-blend switch and the S04-model flag.
struct VoraInfoParam {
    uint8_t alphaBlend = 0;
    uint8_t s04Model = 0;
};

// Type code of the older libraries (bit 15 marks a code to map).
using OldVORAVersion = uint16_t;

// The few job values the binding and facade need, handed in by the device
// (from the job object's model information flags and model tables).
struct VoraJobSettings {
    uint32_t informationFlags = 0;    // bit 4: full trace, bit 5: return trace
    bool supportsAlphaBlend = false;  // binds the alpha trio in the older colour interfaces
};

// The settings of a job: its model's information flags and alpha-blend
// support, as the device hands them to the binding.
VoraJobSettings voraJobSettings(const filter::job::GlobalVPParams& job);

class CIMMDLibrary {
public:
    // Chooses, loads and binds; the status tells how far it got. Writes
    // "ERROR:...error" lines to standard error for each failed step.
    CIMMDLibrary(uint8_t colour, uint8_t hostBased, uint8_t S4, const VoraInfoParam* info,
                 const VoraJobSettings& settings);
    virtual ~CIMMDLibrary();
    CIMMDLibrary(const CIMMDLibrary&) = delete;
    CIMMDLibrary& operator=(const CIMMDLibrary&) = delete;

    // 0 mono p-code, 1 host-based mono, 2 colour p-code, 3 host-based colour.
    virtual int32_t getPrinterMode();
    // "<Name>.framework" of the printer mode; empty outside 0..3.
    virtual std::string createVORALibraryName();
    // The loaded library's entry point of that name, or null.
    virtual void* getFunctionPointerForName(const char* name);
    // getFrameworkVersion's result for the framework; minor may be null.
    virtual int32_t getVORALibraryVersion(const char* name, int32_t* major, int32_t* minor);
    virtual uint32_t getVORATypeFlag(OldVORAVersion type);
    virtual void initVORAFunction();
    // 0, kVoraNoLibraryName or the loader's error.
    virtual int32_t loadVORALibrary();
    // 0 or kCfragNoSymbolErr (platform/core/errors.h).
    virtual int32_t loadVORAFunction();
    virtual int32_t loadVORAFunctionForUnified();
    virtual int32_t loadVORAFunctionForCustom();
    virtual vora::VORASetBandLayerExProc getVORASetBandLayerExProc();

    // 1 when loaded and bound (status 0).
    uint8_t isNeedVORA() const { return status_ == kStatusBound ? 1 : 0; }
    int32_t status() const { return status_; }
    bool isUnified() const { return unified_ != 0; }
    const VoraSlots& slots() const { return slots_; }

protected:
    const VoraJobSettings& jobSettings() const { return settings_; }

    VoraSlots slots_;
    uint8_t unified_ = 0;

private:
    static constexpr int32_t kStatusBound = 0;

    template <class Fn>
    bool lookUp(const char* name, Fn*& slot);
    int32_t bindCustomHead();
    int32_t bindCustomCommon();

    int32_t status_ = kStatusBound;
    int32_t printerMode_ = 0;
    struct BundleCloser {
        void operator()(FrameworkBundle* bundle) const;
    };
    std::unique_ptr<FrameworkBundle, BundleCloser> bundle_;
    uint8_t colour_;
    uint8_t hostBased_;
    uint8_t s4_;
    VoraInfoParam info_;
    VoraJobSettings settings_;
};

}  // namespace filter::renderdev
