#pragma once
// PDEUtil: the dialog's utility functions. Number and flag texts in the
// forms the settings use, byte lengths of text in its measuring encoding,
// print-offset texts, date and host facts, rectangle texts, shared folders,
// fonts, and the small control interfaces the mark panes' menus and the
// show/hide/enable rule work on.
//
// Texts are UTF-8 std::strings; "none" is nullopt. Encodings are the
// dialog framework's numbers (platform::core::StringEncoding).

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/ui/menu_item.h"

namespace dialog::model {

// A choice read as a number the way the dialog always has: leading blanks,
// an optional sign and the digits that follow; 0 when there are none, and
// the 32-bit limits for numbers past them.
int64_t choiceInteger(std::optional<std::string_view> choice);

// A text of the dialog string framework, which the caller frees.
struct FreeText {
    void operator()(char* text) const noexcept { std::free(text); }
};
using FrameworkText = std::unique_ptr<char, FreeText>;

// A control whose state settingControl changes. The user-interface layer
// adapts its views to it.
class UtilControl {
public:
    virtual ~UtilControl() = default;
    virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// A popup button that takes a whole new menu.
class UtilPopup {
public:
    virtual ~UtilPopup() = default;
    virtual void setMenu(std::string_view title, std::vector<platform::ui::MenuItem> items) = 0;
};

// Modes of settingControl.
enum SettingControlMode : int32_t {
    kControlHide = 1,
    kControlShow = 2,
    kControlDisable = 3,
    kControlEnable = 4,
};

// What getItemIndexFromArray answers when there is no such item.
inline constexpr int64_t kNoItemIndex = -1;

// Kinds of getSystemDateTime.
enum DateTimeKind : int32_t {
    kDateOnly = 1,     // "%Y/%m/%d"
    kTimeOnly = 2,     // "%H:%M:%S"
    kDateAndTime = 3,  // "%Y/%m/%d %H:%M:%S"
};

class PDEUtil {
public:
    PDEUtil() = delete;

    // Conversions.
    // The text's bytes in the encoding; none when it does not convert.
    static std::optional<std::string> strNSToC(std::string_view text, uint32_t encoding);
    // The text the bytes make in the encoding; none when they do not.
    static std::optional<std::string> strCToNS(std::string_view bytes, uint32_t encoding);
    // "%s" of a C string: null gives "(null)".
    static std::string strToNS(const char* bytes);
    static std::string strNumToNS(int64_t value);
    static std::string strShortToNS(int16_t value);
    static std::string strLongToNS(int32_t value);
    // "%f": six decimals.
    static std::string strFloatToNS(float value);
    // "1" only for exactly 1.
    static std::string strBoolToNS(int8_t flag);
    // ["1", "0"]
    static std::vector<std::string> getOnAndOffList();
    // The last character; "" for "".
    static std::string getLastFromString(std::string_view text);

    // Tests on lists and texts (a null list, a missing item or text:
    // kNoItemIndex / NO).
    static int64_t getItemIndexFromArray(const std::vector<std::string>* list, std::optional<std::string_view> item);
    static bool isCheckItemFromArray(const std::vector<std::string>* list, std::optional<std::string_view> item);
    static bool isCheckItemFromString(std::optional<std::string_view> text, std::optional<std::string_view> part);
    // How many characters of the text are among the set's characters.
    static int64_t checkStringItemFromString(std::string_view text, std::string_view set);
    static bool isValue(std::optional<std::string_view> text);

    // Print offsets: tenths of a millimetre <-> millimetre texts in half
    // steps.
    static std::string getOffsetValueFormat(int32_t tenths);
    static std::string getOffsetValueString(std::string_view millimetres);
    static bool checkOffsetValueFromString(std::optional<std::string_view> text);

    // Byte lengths. The measuring encoding is the first of 1 to 15 that
    // holds the text whole, else Mac Roman (30).
    static uint32_t getStringEncoding(std::string_view text);
    // 0 when the text does not convert.
    static int64_t getStringLength(std::string_view text);
    // The text cut to at most `bytes` bytes in its measuring encoding, on a
    // character boundary.
    static std::string getStringLengthString(std::string_view text, int32_t bytes);

    // System facts.
    static std::optional<std::string> getHostName();
    static std::optional<std::string> getUserName();
    // The system encoding's number as text: UTF-8, "134217984".
    static std::string getSystemEncoding();
    // The host's IPv4 address: its name + ".local" looked up for at most
    // 2 s on the platform clock, else the address of its interface.
    static std::string getIPAddress();
    // The local date and/or time; none for another kind.
    static std::optional<std::string> getSystemDateTime(int32_t kind);

    // Files, pictures, menus, fonts, controls.
    // The path's extension ("png"); "" when it has none.
    static std::string getImageTypes(std::string_view path);
    // Origin (0, 0) and the picture's size in pixels (PNG, JPEG, TIFF); the
    // zero rectangle when the file holds none.
    static platform::gfx::Rect getImageRect(const std::string& path);
    // Makes every missing folder along the path as a shared folder (mode
    // 01777, sticky), walking without following links and refusing a
    // folder another user planted where others may write. Existing folders
    // are left as they are. True when the whole path is a folder then.
    static bool checkDirectoryCreate(std::string_view path);
    // Gives the popup a new menu titled "menu": "separator" keys make
    // separators, others items titled by the key that represent the
    // dictionary's text for it ("" when it has none).
    static void createMyMenu(UtilPopup* popup, const std::vector<std::string>& keys,
                             const std::map<std::string, std::string, std::less<>>& values);
    // fontconfig's choice for "sans-serif", and 13 points.
    static std::optional<std::string> getSystemFontName();
    static double getSystemFontSize();
    // Every character of the text has a glyph in the named font (true for
    // ""; false for a font that does not exist).
    static bool isStringMemberWithFont(std::string_view text, std::string_view fontName, double size);
    // A Japanese font that has every character of the text; none when none.
    static std::optional<std::string> containsCharacterSetFontName(std::string_view text, double size);
    // "{{x, y}, {w, h}}", each number with up to 18 significant digits.
    static std::string NSStringFromFloatNSRect(const platform::gfx::Rect& rect);
    // The rectangle of exactly that form; the zero rectangle for any other
    // text.
    static platform::gfx::Rect FloatNSRectFromNSString(std::string_view text);
    // 1 hide, 2 show, 3 disable, 4 enable; only when the state differs.
    static void settingControl(UtilControl* control, int32_t mode);
};

}  // namespace dialog::model
