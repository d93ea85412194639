#pragma once
// The instruction set the image coders' run-time chosen row paths are built
// for, and the check that this processor runs it.

#if defined(__x86_64__) && defined(__GNUC__)
// AVX2, BMI1/2, count-leading-zeros and popcount (x86-64-v3's integer and
// 256-bit vector parts), as a target attribute.
#define VORNA_X86_64_V3 "avx2,bmi,bmi2,lzcnt,popcnt"
#endif

namespace render::image::detail {

// This processor runs code built for VORNA_X86_64_V3 (checked once); false
// where that code is not built.
bool cpuHasX86V3();

}  // namespace render::image::detail
