#pragma once
// The call log of the fake photo-correction library that the tests load in
// place of the real one. Each fake function appends one entry and answers
// kFakeResultBase plus its binding position.

#include <cstdint>

namespace fake_qwd {

constexpr uint32_t kFakeResultBase = 100;
constexpr int kMaxCalls = 64;
constexpr int kMaxArguments = 16;
constexpr int kMaxText = 256;

// Handles that the fake hands out.
inline void* const kFakeJob = reinterpret_cast<void*>(0x1000);
inline void* const kFakeManager = reinterpret_cast<void*>(0x2000);
inline void* const kFakePreview = reinterpret_cast<void*>(0x3000);

struct Call {
    char name[32];
    // The arguments in order; a pointer to a value that the library reads
    // is logged as that value (see the fake).
    int64_t arguments[kMaxArguments];
    int argumentCount;
    // The resource folder text, when the function takes one ("(null)" for
    // NULL).
    char text[kMaxText];
};

struct Log {
    int count;
    Call calls[kMaxCalls];
};

}  // namespace fake_qwd

// Exported by the fake; the log lives as long as the fake stays loaded.
extern "C" using FakeQwdLogFn = fake_qwd::Log * ();
