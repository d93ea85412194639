#pragma once
// The tint-block generator's records and entry points, as a caller that
// loads the framework and binds the functions by name sees them.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of the entry points.
enum {
    kTBNoErr = 0,
    kTBMemoryErr = 100,      // an allocation failed, or the pattern did not compress
    kTBConfigErr = 1000,     // no configuration, a zero or oversized image, wrong mode
    kTBCallbackErr = 1001,   // no callback record or a null callback
    kTBTicketErr = 2000,     // no ticket, no plane, or an unusable plane
    kTBBaseCellErr = 2001,   // "Base_cell" missing or inconsistent
    kTBLowMatrixErr = 2002,  // "Low_matrix" missing or inconsistent
    kTBHighMatrixErr = 2003  // "High_matrix" missing or inconsistent
};

// Bits of outputFlags.
enum {
    kTBOutputCompress = 1,  // compress the image
    kTBOutputBuffer = 2     // deliver into the caller's buffer (run_TintBlock)
};

typedef struct _t_TBConfig {
    uint32_t maskWidth;
    uint32_t maskHeight;
    uint32_t camouflageWidth;
    uint32_t camouflageHeight;
    uint8_t reverse;     // not 0: inverted mask, high-matrix tile step
    uint8_t plane;       // 0 "C", 1 "M", otherwise "K"
    uint8_t dataLevel;   // 0 minimum, 100 normal, 200 maximum, n: n% of normal
    uint8_t screenType;  // 0 cell screening, otherwise plain screening
    uint8_t outputFlags;
    uint8_t reserved1;
    uint8_t reserved2;
    uint8_t fixedSize;  // not 0: output of the mask's size
} _t_TBConfig;

// Every function receives userData as its last argument.
typedef unsigned char* (*TBImageLineProc)(unsigned long row, void* userData);
typedef int (*TBOpenOutputProc)(unsigned long width, unsigned long height, void* reserved, void* userData);
// Returns 0 to go on.
typedef int (*TBRawWriteOutputProc)(void* data, unsigned long size, unsigned long width, unsigned long rows,
                                    void* userData);
typedef int (*TBCloseOutputProc)(void* userData);

typedef struct _t_TBcallbackFunctions {
    TBImageLineProc maskImageLine;        // a row of the mask, one byte per pixel
    TBImageLineProc camouflageImageLine;  // a row of the camouflage image
    TBOpenOutputProc openOutputData;
    TBRawWriteOutputProc rawWriteOutputData;
    TBCloseOutputProc closeOutputData;
    void* userData;
} _t_TBcallbackFunctions;

typedef struct _t_TBinfo {
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerRow;  // (width + 7) / 8
    uint32_t imageSize;    // bytesPerRow x height, before compression
} _t_TBinfo;

#ifdef __cplusplus
static_assert(sizeof(_t_TBConfig) == 24, "four sizes and eight bytes");
static_assert(offsetof(_t_TBConfig, reverse) == 16 && offsetof(_t_TBConfig, fixedSize) == 23,
              "byte fields follow the sizes");
static_assert(sizeof(_t_TBinfo) == 16, "four 32-bit values");
#endif

// The nine entry points, bound by these names.
typedef int (*alloc_TintBlockProc)(const char* ticketPath);
typedef int (*init_TintBlockProc)(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks);
typedef uint32_t (*getImageInfo_TintBlockProc)(_t_TBinfo* info);
typedef int (*start_TintBlockProc)(void);
typedef int (*run_TintBlockProc)(void* buffer);
typedef uint32_t (*getImageSize_TintBlockProc)(void);
typedef uint32_t (*getMemorySize_TintBlockProc)(void);
typedef int (*free_TintBlockProc)(void);
typedef int (*release_TintBlockProc)(void);

#ifdef __cplusplus
}
#endif
