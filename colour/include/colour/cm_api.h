#pragma once
// The colour-matching module's result codes, opaque handle and entry points,
// as a caller that loads CMMRV.framework and binds the functions by name
// sees them.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Results of every entry point.
enum {
    kCMNoErr = 0,
    kCMMemoryErr = 1,  // the handle could not be allocated (CMInitialize___ only)
    kCMCalcErr = 2,    // a table calculation or a transform failed
    kCMParamErr = 3    // a null handle or pointer, or a value out of range
};

// A control handle; created by CMInitialize___ and freed by CMEnd___, owned
// by the caller in between.
typedef struct CMControl CMControl;

// The colour data block stays the caller's: CMOpen___ advances the caller's
// pointer to the decision table, CMClose___ clears it, nothing frees it.
typedef int32_t (*CMOpenProc)(char** table, int32_t reserved1, int32_t reserved2, uint32_t* offsetOut);
typedef int32_t (*CMInitializeProc)(CMControl** handleOut, const char* cmdt, uint32_t offset);
typedef int32_t (*CMEndProc)(CMControl** handlePtr);
typedef int32_t (*CMCloseProc)(char** table);
typedef int32_t (*CMSetValueProc)(CMControl* handle, int32_t value);
typedef int32_t (*CMSettingEnableProc)(CMControl* handle);
typedef int32_t (*CMGetDataVersionProc)(uint32_t* versionOut, const char* cmdt, uint32_t offset);
typedef int32_t (*CMGetAttributeXProc)(CMControl* handle, uint8_t* attributeOut);
typedef int32_t (*CMGetGrayTableProc)(CMControl* handle, uint8_t* tableOut);
typedef int32_t (*CMBlockTransformRGBXtoCMYKX64Proc)(CMControl* handle0, CMControl* handle1, CMControl* handle2,
                                                     CMControl* handle3, int32_t rows, int32_t width,
                                                     const uint32_t* pixels, uint8_t** planes, int32_t* emptyFlags);
typedef int32_t (*CMinteporatXRGBtoCMYKXProc)(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                              uint8_t** planes, int32_t* emptyFlags);

#ifdef __cplusplus
}
#endif
