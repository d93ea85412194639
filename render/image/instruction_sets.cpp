// The run-time check for the image coders' wide row paths.

#include "instruction_sets.h"

namespace render::image {

bool detail::cpuHasX86V3()
{
#if defined(VORNA_X86_64_V3)
    // The lambda runs once, on the first call, and the language makes concurrent first callers
    // wait for it; later calls read the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("popcnt");
    }();
    return has;
#else
    return false;
#endif
}

bool detail::cpuHasX86V4()
{
#if defined(VORNA_X86_64_V4)
    static const bool has = [] {
        __builtin_cpu_init();
        // The V3 check comes first because VORNA_X86_64_V4 also enables the V3 features, so code
        // built for it needs both sets.
        return cpuHasX86V3() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace render::image
