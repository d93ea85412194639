#pragma once
// The frame of a rendering library's exported entry points. Every row of the
// shared table gets an extern "C" definition: a row the library has built
// forwards to its entry, whose prototype must be the table's exactly (one
// that differs does not compile rather than answering "not supported"); any
// other row answers "not supported" (VORAInit a null handle) until its
// subsystem lands. The library's version script says which rows it exports.
//
// A library makes a namespace `pick` that sees its built entries and
// vora::library::fallback, then, at namespace scope:
//   #define LIB_CHECK(name, result, params, args) VORA_LIBRARY_CHECK(lib::pick, name, result, params)
//   VORA_ENTRIES(LIB_CHECK)
//   #define LIB_DEFINE(name, result, params, args) VORA_LIBRARY_DEFINE(lib::pick, name, result, params, args)
//   extern "C" { VORA_ENTRIES(LIB_DEFINE) }

#include <type_traits>

#include "render/vora_entries.h"

namespace vora::library {

// Stands for every entry not built yet; never defined, only its type is asked.
struct NotBuilt {};

namespace fallback {
// Any built entry of the name wins over this one, even with a prototype
// that differs from the table's; the check then refuses it.
#define VORA_LIBRARY_FALLBACK(name, result, params, args) NotBuilt name(...);
VORA_ENTRIES(VORA_LIBRARY_FALLBACK)
#undef VORA_LIBRARY_FALLBACK
}  // namespace fallback

template <class R>
R unsupported()
{
    return std::is_same_v<R, uint64_t> ? R{0} : static_cast<R>(kVoraUnsupported);
}

// Calls the built entry, or answers for one not built yet.
template <class R, class F, class... A>
R call(F entry, A... args)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F, A...>, NotBuilt>) {
        return unsupported<R>();
    } else {
        return entry(args...);
    }
}

// The result of calling an entry with exactly the table's argument types.
template <class Sig>
struct TableCall;
template <class R, class... P>
struct TableCall<R(P...)> {
    template <class F>
    using Result = std::invoke_result_t<F, P...>;
};

// A built entry must have the table's prototype exactly: taking its address
// as the table's function type selects no converting overload.
template <class Sig, class Called, class Take>
constexpr bool exactPrototype(Take take)
{
    if constexpr (std::is_same_v<Called, NotBuilt>) {
        return true;
    } else {
        static_cast<void>(take(static_cast<Sig*>(nullptr)));
        return true;
    }
}

}  // namespace vora::library

#define VORA_LIBRARY_CHECK(PICK, name, result, params)                                                                 \
    static_assert(                                                                                                     \
        ::vora::library::exactPrototype<result params, ::vora::library::TableCall<result params>::Result<decltype(     \
                                                           [](auto... a) { return PICK::name(a...); })>>(              \
            [](auto* want) -> decltype(want) { return &PICK::name; }),                                                 \
        #name " differs from the shared table");

#define VORA_LIBRARY_UNPACK(...) __VA_ARGS__
#define VORA_LIBRARY_DEFINE(PICK, name, result, params, args)                                                          \
    __attribute__((visibility("default"))) result name params                                                          \
    {                                                                                                                  \
        return ::vora::library::call<result>([](auto... a) { return PICK::name(a...); }, VORA_LIBRARY_UNPACK args);    \
    }
