#pragma once
// The instruction sets the image coders' run-time chosen row paths are
// built for, and the checks that this processor runs them.

#if defined(__x86_64__) && defined(__GNUC__)
// AVX2, BMI1/2, count-leading-zeros and popcount (x86-64-v3's integer and
// 256-bit vector parts), as a target attribute.
#define VORNA_X86_64_V3 "avx2,bmi,bmi2,lzcnt,popcnt"
// Those and x86-64-v4's AVX-512 parts.
#define VORNA_X86_64_V4 VORNA_X86_64_V3 ",avx512f,avx512bw,avx512cd,avx512dq,avx512vl"
#endif

namespace render::image::detail {

// This processor runs code built for VORNA_X86_64_V3 (checked once); false
// where that code is not built.
bool cpuHasX86V3();
// The same for VORNA_X86_64_V4.
bool cpuHasX86V4();

}  // namespace render::image::detail
