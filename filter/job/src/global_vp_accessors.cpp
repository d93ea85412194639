// The accessors of GlobalVPParams, generated from the accessor table.

#include <atomic>

#include "filter/job/global_vp_params.h"

namespace filter::job {

#define user() user_->record()
#define model() depend_->caps()
#define print() (*print_)
#define env() (*depend_)

#define VP_GET(name, W, expr)                                                                                          \
    vp::W::Result GlobalVPParams::name() const                                                                         \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(expr)>, #name ": width");                                            \
        return vp::W::widen(expr);                                                                                     \
    }
#define VP_HB_GET(name, W, field)                                                                                      \
    vp::W::Result GlobalVPParams::name() const                                                                         \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(hb_->field)>, #name ": width");                                      \
        return hb_ ? vp::W::widen(hb_->field) : vp::W::Result{};                                                       \
    }
#define VP_SET(name, Arg, W, lvalue)                                                                                   \
    void GlobalVPParams::name(Arg value)                                                                               \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(lvalue)>, #name ": width");                                          \
        lvalue = vp::W::narrow(value);                                                                                 \
    }
#define VP_HB_SET(name, Arg, W, field)                                                                                 \
    void GlobalVPParams::name(Arg value)                                                                               \
    {                                                                                                                  \
        static_assert(vp::matches<vp::W, decltype(hb_->field)>, #name ": width");                                      \
        if (hb_) {                                                                                                     \
            hb_->field = vp::W::narrow(value);                                                                         \
        }                                                                                                              \
    }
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

}  // namespace filter::job
