#pragma once
// PDEVP4Param: the model's default job parameters as a _VP4Param record,
// with a setter and a getter for every named field (generated from
// vp4_fields.h). The defaults record is filled once; the current record
// starts as its copy and changes only through the setters.

#include <cstdint>
#include <memory>
#include <string_view>

#include "modeltables/tabrix.h"
#include "platform/gfx/geometry.h"

namespace dialog::model {

class PDEVP4Param {
public:
    // initWithParam: the printer ID's defaults (all zero when the model
    // tables cannot give them).
    static std::unique_ptr<PDEVP4Param> initWithParam(int32_t printerID);
    PDEVP4Param(const PDEVP4Param&) = delete;
    PDEVP4Param& operator=(const PDEVP4Param&) = delete;

    const _VP4Param& getVP4Param() const { return *current_; }
    const _VP4Param& getVP4ParamDefault() const { return *defaults_; }

#define VP4_FIELD(name, member, type)                                                                                  \
    void set##name(type value);                                                                                        \
    type get##name() const;
#define VP4_SET_ONLY(name, member, type) void set##name(type value);
// Text setters cut the text on a UTF-8 character boundary to fit the field
// with its terminator; getters give the field's characters (valid while
// the object lives).
#define VP4_TEXT(name, member)                                                                                         \
    void set##name(std::string_view text);                                                                             \
    const char* get##name() const;
#include "dialog/model/vp4_fields.h"

    // 16 when the drawing mode is 2, else 15.
    int16_t getPresetMono() const;
    // 8 when the drawing mode is 2, else 2.
    int16_t getPresetColor() const;
    // Always 0, whatever setStaplepos stored.
    int16_t getStaplepos() const
    {
        return 0;
    }

    void setStampMarkRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getStampMarkRect() const;

private:
    explicit PDEVP4Param(int32_t printerID);
    // Fills the defaults record from the model tables; a failure leaves it
    // zero.
    void setDefaults();

    int32_t printerID_;
    std::unique_ptr<_VP4Param> current_;
    std::unique_ptr<_VP4Param> defaults_;
};

}  // namespace dialog::model
