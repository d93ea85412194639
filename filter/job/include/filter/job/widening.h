#pragma once
// The widening rules of the job-parameter accessors: which field width a
// table row reads and how its value reaches the caller as 32 bits.

#include <cstdint>
#include <type_traits>

namespace filter::job::vp {

// A width rule: the field type a row reads and the type it hands out.
template <typename FieldT, typename ResultT>
struct Rule {
    using Field = FieldT;
    using Result = ResultT;
    // The field's value widened by the rule: signed fields sign-extend,
    // unsigned ones zero-extend.
    static constexpr Result widen(Field value) { return static_cast<Result>(value); }
    // A setter's argument narrowed to the field (keeps the low bits).
    template <typename Arg>
    static constexpr Field narrow(Arg value)
    {
        return static_cast<Field>(value);
    }
};

using Flag = Rule<bool, int32_t>;     // a yes/no answer as 0 or 1
using S8 = Rule<int8_t, int32_t>;     // signed byte, sign-extended
using U8 = Rule<uint8_t, int32_t>;    // 8-bit flag, zero-extended
using S16 = Rule<int16_t, int32_t>;   // sign-extended
using U16 = Rule<uint16_t, int32_t>;  // zero-extended
using S32 = Rule<int32_t, int32_t>;
using U32 = Rule<uint32_t, uint32_t>;
using U64 = Rule<uint64_t, uint64_t>;
using F32 = Rule<float, float>;
using F64 = Rule<double, double>;

// True when expr's type is exactly the rule's field type, so that a table
// row cannot widen a field of another width by mistake.
template <typename W, typename T>
inline constexpr bool matches = std::is_same_v<std::remove_cvref_t<T>, typename W::Field>;

}  // namespace filter::job::vp
