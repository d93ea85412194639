#pragma once
// The call log and the answer controls of the stand-in photo-correction
// library that tests load in place of the real one.

#include <cstddef>
#include <cstdint>

namespace qwd_standin {

// The numbered variants answer kNumberedResultBase plus the function's
// binding position; the plain one answers success.
constexpr uint32_t kNumberedResultBase = 100;
// The library's answer for a photo object that is ready.
constexpr uint32_t kPhotoInitReady = 65536;
constexpr int kMaxCalls = 128;
constexpr int kMaxArguments = 16;
constexpr int kMaxWords = 32;
constexpr int kMaxText = 256;

// Handles that the stand-in hands out.
inline void* const kJob = reinterpret_cast<void*>(0x1000);
inline void* const kManager = reinterpret_cast<void*>(0x2000);
inline void* const kPreview = reinterpret_cast<void*>(0x3000);

struct Call {
    char name[32];
    // The arguments in order; a pointer to a value that the library reads
    // is logged as that value (see the stand-in).
    int64_t arguments[kMaxArguments];
    int argumentCount;
    // The resource folder text, when the function takes one ("(null)" for
    // NULL).
    char text[kMaxText];
    // The 32-bit words of the records the library reads: settings (15
    // words), bitmap descriptors (8 words each, source before destination).
    int32_t words[kMaxWords];
    int wordCount;
    // FNV-1a of the pixel data the library reads through a descriptor
    // (rowBytes x height bytes); 0 without data.
    uint64_t dataHash;
};

struct Log {
    int count;
    Call calls[kMaxCalls];
};

// Set by a test while it holds the library loaded; read at every call.
struct Control {
    // The function named here answers failure instead of its usual answer.
    char failing[32];
    uint32_t failure;
    // Support answers: enhancement (statistics are summed and set only for
    // 1) and resolution conversion.
    int32_t enhancement;
    int32_t resolutionConversion;
    // The scale that the photo object's set-up answers.
    uint32_t scale;
};

}  // namespace qwd_standin

// Exported by the stand-in; both live as long as it stays loaded.
extern "C" using QwdStandinLogFn = qwd_standin::Log * ();
extern "C" using QwdStandinControlFn = qwd_standin::Control * ();
