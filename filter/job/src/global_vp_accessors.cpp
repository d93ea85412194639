// The accessors of GlobalVPParams, generated from the accessor table.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"

namespace filter::job {
namespace {

// A string field into the caller's buffer, read no further than the field.
template <typename Char, size_t N>
void copyOut(char* out, const Char (&field)[N])
{
    // The cast lets fields of char and of unsigned bytes share this one template.
    const char* text = reinterpret_cast<const char*>(field);
    // At most N - 1 bytes are taken, so a field filled to its end without a terminator still gives
    // a terminated string. A full 32-byte field yields 31 characters and the terminator; out
    // therefore needs room for N bytes at most.
    const size_t length = strnlen(text, N - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// For text held by pointer: there is no field size to stop at, so the text must be terminated and
// out must have room for all of it. A null text gives an empty string.
void copyOut(char* out, const char* text)
{
    std::strcpy(out, text != nullptr ? text : "");
}

void storePair(const std::pair<int32_t, int32_t>& pair, int* a, int* b)
{
    *a = pair.first;
    *b = pair.second;
}

// An empty table is handed out as null, because data() of an empty vector may be any pointer. The
// result points into the vector and lasts only until the vector is changed.
const uint8_t* orNull(const std::vector<uint8_t>& table)
{
    return table.empty() ? nullptr : table.data();
}

// The same for a single optional record: the pointer leads into the optional itself, not to a
// copy.
template <typename T>
const T* orNull(const std::optional<T>& value)
{
    return value ? &*value : nullptr;
}

}  // namespace

// Short names for the objects that the table's rows read. They dereference without a check, so an
// accessor using one may run only once the parameter objects have been built.
#define user() user_->record()
#define userObj() (*user_)
#define secu() user_->securityInfo()
#define model() depend_->caps()
#define print() (*print_)
#define env() (*depend_)

// The assertion ties each row to its field's real type. The rule then decides the sign: a byte
// 0xFF comes out as -1 under S8 and as 255 under U8.
#define VP_GET(name, W, expr)                                                                                          \
    vp::W::Result GlobalVPParams::name() const                                                                         \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(expr)>, #name ": width");                                            \
        return vp::W::widen(expr);                                                                                     \
    }
// The row's expression uses the argument n by name. Nothing here checks its range, so that is left
// to the expression.
#define VP_GET_N(name, W, expr)                                                                                        \
    vp::W::Result GlobalVPParams::name(short n) const                                                                  \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(expr)>, #name ": width");                                            \
        return vp::W::widen(expr);                                                                                     \
    }
// hb_ exists only for host-based models; for others the answer is zero. The decltype is never
// evaluated, so it needs no object.
#define VP_HB_GET(name, W, field)                                                                                      \
    vp::W::Result GlobalVPParams::name() const                                                                         \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(hb_->field)>, #name ": width");                                      \
        return hb_ ? vp::W::widen(hb_->field) : vp::W::Result{};                                                       \
    }
// Narrowing keeps the low bits: 300 stored through U8 becomes 44. Through Flag, a non-zero value
// becomes true.
#define VP_SET(name, Arg, W, lvalue)                                                                                   \
    void GlobalVPParams::name(Arg value)                                                                               \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(lvalue)>, #name ": width");                                          \
        lvalue = vp::W::narrow(value);                                                                                 \
    }
// Without hb_ the value is dropped silently, matching the getter's zero.
#define VP_HB_SET(name, Arg, W, field)                                                                                 \
    void GlobalVPParams::name(Arg value)                                                                               \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(hb_->field)>, #name ": width");                                      \
        if (hb_) {                                                                                                     \
            hb_->field = vp::W::narrow(value);                                                                         \
        }                                                                                                              \
    }
// params arrives with its own parentheses, which keeps a list with commas one macro argument. The
// cast also allows R to be void.
#define VP_CALL(R, name, params, call)                                                                                 \
    R GlobalVPParams::name params                                                                                      \
    {                                                                                                                  \
        return static_cast<R>(call);                                                                                   \
    }
#define VP_CALL_C(R, name, params, call)                                                                               \
    R GlobalVPParams::name params const                                                                                \
    {                                                                                                                  \
        return static_cast<R>(call);                                                                                   \
    }
#include "filter/job/global_vp_accessors.h"

// Here rather than beside the constructor: code that only fails a job (the
// interpreter, in the dialog's page drawer too) then takes no status-file
// functions along.
void GlobalVPParams::failJob(int page, const char* why)
{
    // The exchange lets exactly one caller through, even with several threads failing at once, so
    // the log carries one reason: the first.
    if (jobFailed_.exchange(true)) {
        return;
    }
    std::fprintf(stderr, "ERROR: Page %d cannot be printed: %s; the job is stopped\n", page, why);
    // The failure mark is already set here, so code that sees this cancel can tell a failed job
    // from one cancelled elsewhere.
    setCancelJob();
}

}  // namespace filter::job
