// PDEVP4Param: the defaults from the model tables and the generated field
// accessors.

#include "dialog/model/vp4_param.h"

#include <cstring>
#include <type_traits>

#include "platform/base/utf8_text.h"

namespace dialog::model {
namespace {

// Copies text into a fixed field, cut on a character boundary so that the
// terminator fits.
template <size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    // Asking for N - 1 bytes keeps at least one byte back for the terminator. With an 8-byte field
    // a long text gives at most 7 bytes, fewer if the cut would split a character.
    const size_t length = platform::base::utf8CutLength(text, N - 1);
    // The byte count comes from the view, so text needs no terminator of its own. It must not
    // point into field, as memcpy does not allow overlap.
    std::memcpy(field, text.data(), length);
    // Clears the whole rest of the field, which both ends the string and removes what a longer
    // earlier text left there: "ab" in an 8-byte field zeroes bytes 2 to 7.
    std::memset(field + length, 0, N - length);
}

}  // namespace

std::unique_ptr<PDEVP4Param> PDEVP4Param::initWithParam(int32_t printerID)
{
    std::unique_ptr<PDEVP4Param> param(new PDEVP4Param(printerID));
    // Fills defaults_ alone, so the copy into current_ has to follow it. If the tables fail, both
    // records stay zero and the object is returned all the same.
    param->setDefaults();
    *param->current_ = *param->defaults_;
    return param;
}

PDEVP4Param::PDEVP4Param(int32_t printerID)
    : printerID_(printerID), current_(std::make_unique<_VP4Param>()), defaults_(std::make_unique<_VP4Param>())
{
    // Clearing the records bytewise is defined only while they hold plain data; a std::string
    // member, for example, would stop the build at this assert.
    static_assert(std::is_trivially_copyable_v<_VP4Param>);
    std::memset(current_.get(), 0, sizeof *current_);
    std::memset(defaults_.get(), 0, sizeof *defaults_);
}

void PDEVP4Param::setDefaults()
{
    // The record is left untouched (zero) when the model tables fail.
    PPGetDefaultVP4Param2(printerID_, defaults_.get());
}

// Defines a setter and getter pair over current_. The setter casts to the type of the member, so a
// value too wide for it is narrowed without a check. The macros have to stand before the include
// of vp4_fields.h, which uses them.
#define VP4_FIELD(name, member, type)                                                                                  \
    void PDEVP4Param::set##name(type value)                                                                            \
    {                                                                                                                  \
        current_->member = static_cast<std::remove_reference_t<decltype(current_->member)>>(value);                    \
    }                                                                                                                  \
    type PDEVP4Param::get##name() const                                                                                \
    {                                                                                                                  \
        return static_cast<type>(current_->member);                                                                    \
    }
// Defines the setter alone, which leaves room for a getter of the same name written by hand.
#define VP4_SET_ONLY(name, member, type)                                                                               \
    void PDEVP4Param::set##name(type value)                                                                            \
    {                                                                                                                  \
        current_->member = static_cast<std::remove_reference_t<decltype(current_->member)>>(value);                    \
    }
// The member must be a char array, since copyText deduces its size. The getter returns a pointer
// into current_: a later set changes the text behind it, and it ends with this object.
#define VP4_TEXT(name, member)                                                                                         \
    void PDEVP4Param::set##name(std::string_view text)                                                                 \
    {                                                                                                                  \
        copyText(current_->member, text);                                                                              \
    }                                                                                                                  \
    const char* PDEVP4Param::get##name() const                                                                         \
    {                                                                                                                  \
        return current_->member;                                                                                       \
    }
#include "dialog/model/vp4_fields.h"

// Worked out from the drawing mode at each call, not read from a stored preset: mode 2 gives 16,
// other modes 15.
int16_t PDEVP4Param::getPresetMono() const
{
    return getDrawingMode() == 2 ? 16 : 15;
}

// Follows the drawing mode in the same way as getPresetMono: 8 in mode 2, otherwise 2.
int16_t PDEVP4Param::getPresetColor() const
{
    return getDrawingMode() == 2 ? 8 : 2;
}

// Copies member by member because the record has its own rectangle type. The defaults are not
// touched.
void PDEVP4Param::setStampMarkRect(const platform::gfx::Rect& rect)
{
    TabrixDoubleRect& stored = current_->layout.stampMarkRect;
    stored.origin.x = rect.origin.x;
    stored.origin.y = rect.origin.y;
    stored.size.width = rect.size.width;
    stored.size.height = rect.size.height;
}

// Builds a new rectangle, so changing the result does not alter the record.
platform::gfx::Rect PDEVP4Param::getStampMarkRect() const
{
    const TabrixDoubleRect& stored = current_->layout.stampMarkRect;
    return platform::gfx::Rect::make(stored.origin.x, stored.origin.y, stored.size.width, stored.size.height);
}

}  // namespace dialog::model
