// PDEUtil: file-name extensions, picture sizes, shared folders, menus,
// fonts, rectangle texts and the control rule.

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/shared_folder.h"
#include "dialog/model/pde_util.h"
#include "platform/base/utf8_text.h"
#include "platform/gfx/image.h"
#include "platform/text/font.h"

namespace dialog::model {
namespace {

constexpr double kSystemFontSize = 13.0;
// This budget covers whole and fraction digits together, so 123.25 leaves room for 15 digits after
// the point.
constexpr int kRectangleDigits = 18;
// At least one whole digit is printed, so the walk in rectangleNumber looks at no more than 17
// fraction digits and 20 printed ones do not run out first.
constexpr int kPrintedFractionDigits = 20;

// A number field of the rectangle text: the decimal number it starts with,
// 0 when it starts with none.
double fieldValue(std::string_view field)
{
    // from_chars stops at the first character that cannot belong to the number, so "12abc" gives
    // 12. Leading blanks or a plus sign make it fail and give 0. It also accepts "inf" and "nan",
    // which is why the result must be finite as well.
    double value = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// One number of the rectangle text: "%.20f" cut back to the digits that
// still follow from the value, at most 18 significant ones, so that the
// text reads back as the value.
std::string rectangleNumber(double value)
{
    // The largest double has 309 whole digits. With a sign, the point and 20 fraction digits that
    // makes 331 characters, so 400 is enough.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kPrintedFractionDigits);
    const std::string printed = error == std::errc() ? std::string(buffer, end) : std::string("0");
    const size_t point = printed.find('.');
    // A finite value is printed with a point here. Just inf, nan and the "0" of a failed
    // conversion arrive without one.
    if (point == std::string::npos) {
        return printed + ".0";
    }
    const std::string whole = printed.substr(0, point);
    // Digits are counted one by one because whole may start with a minus sign, which must not use
    // up the budget.
    int wholeDigits = 0;
    for (const char c : whole) {
        wholeDigits += c >= '0' && c <= '9' ? 1 : 0;
    }
    // With 18 or more whole digits this is zero or negative, and the loop below takes no fraction
    // digits.
    const int examined = kRectangleDigits - wholeDigits;
    // The walk runs on magnitudes, so a negative value yields the same fraction digits. Its sign
    // survives in whole, even as "-0" for -0.5.
    double rest = std::fabs(value) - std::fabs(std::strtod(whole.c_str(), nullptr));
    std::string taken;
    for (int i = 0; i < examined && point + 1 + static_cast<size_t>(i) < printed.size(); ++i) {
        const char digit = printed[point + 1 + static_cast<size_t>(i)];
        // rest is the fraction not yet consumed, and its next decimal digit is worked out in
        // double arithmetic. Where that digit departs from the printed one, the precision of the
        // walk is used up and the remaining printed digits are dropped.
        const auto k = static_cast<int>(rest * 10);
        if (k != digit - '0') {
            break;
        }
        taken += digit;
        rest = rest * 10 - k;
    }
    // A fraction of nothing but zeros, or none at all, collapses to a single zero, so 12 becomes
    // "12.0".
    std::string text = taken.find_first_not_of('0') == std::string::npos ? whole + ".0" : whole + "." + taken;
    // Rounding in the digit-by-digit walk can stop it a digit early (0.0842
    // would read "0.084"); then the shortest digits that read back stand.
    if (fieldValue(text) != value) {
        // Overwriting buffer is harmless here, since printed, whole and taken hold their own
        // copies.
        const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        if (shortest.ec == std::errc()) {
            text.assign(buffer, shortest.ptr);
            if (text.find('.') == std::string::npos) {
                text += ".0";
            }
        }
    }
    return text;
}

// The text up to the separator, and the text is moved past it; nullopt when
// the separator is missing or the field holds a character of the form.
std::optional<std::string_view> takeField(std::string_view& text, std::string_view separator)
{
    // The field is a view into the caller's characters and must not outlive them. On failure text
    // stays where it was. An empty field is accepted, and fieldValue later reads it as 0.
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view field = text.substr(0, at);
    // The search may run past a nearer separator. With "2, 3}, {" and the separator "}, {" the
    // field would be "2, 3", and this test turns it down.
    if (field.find_first_of(" {},") != std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(at + separator.size());
    return field;
}

}  // namespace

// Just the last path component is searched, so the dot in "a.d/file" does not count. "x/b.tar.gz"
// gives "gz" with its case kept, while ".profile" and "photo." give an empty text.
std::string PDEUtil::getImageTypes(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return std::string(name.substr(dot + 1));
}

platform::gfx::Rect PDEUtil::getImageRect(const std::string& path)
{
    using platform::gfx::Image;
    // The loaders are tried in this order and the first image obtained decides the size. The
    // file's extension plays no part. When all three fail, the result is a default rectangle.
    for (auto load : {&Image::fromPNGFile, &Image::fromJPEGFile, &Image::fromTIFFFile}) {
        if (const std::shared_ptr<const Image> image = load(path, true)) {
            return platform::gfx::Rect::make(0, 0, image->width(), image->height());
        }
    }
    return {};
}

bool PDEUtil::checkDirectoryCreate(std::string_view path)
{
    // Every level made is shared: writable by all, sticky.
    const kernova::FolderMaking making{true, 01777, 01777, std::nullopt};
    // The opened folder is a temporary that ends with this statement, so the caller learns whether
    // it could be opened but does not get to hold it.
    return kernova::openSharedFolder(path, making).valid();
}

// Builds the items in the order of keys, so a key listed twice gives two items. The key is the
// visible title and the mapped value is what the item represents.
void PDEUtil::createMyMenu(UtilPopup* popup, const std::vector<std::string>& keys,
                           const std::map<std::string, std::string, std::less<>>& values)
{
    if (popup == nullptr) {
        return;
    }
    std::vector<platform::ui::MenuItem> items;
    items.reserve(keys.size());
    for (const std::string& key : keys) {
        // This word is reserved: it is tested before the map is consulted, so a value stored under
        // "separator" is not used.
        if (key == "separator") {
            items.push_back(platform::ui::MenuItem::separatorItem());
            continue;
        }
        platform::ui::MenuItem item;
        item.title = key;
        const auto value = values.find(key);
        // A key without a value still gets its item, with an empty represented text.
        item.represented = value != values.end() ? value->second : std::string();
        items.push_back(std::move(item));
    }
    popup->setMenu("menu", std::move(items));
}

std::optional<std::string> PDEUtil::getSystemFontName()
{
    return platform::text::fontNameForFamily("sans-serif");
}

double PDEUtil::getSystemFontSize()
{
    return kSystemFontSize;
}

bool PDEUtil::isStringMemberWithFont(std::string_view text, std::string_view fontName, double size)
{
    // Decided before the font is created, so an empty text passes even with a font name that does
    // not exist.
    if (text.empty()) {
        return true;
    }
    const std::shared_ptr<const platform::text::Font> font = platform::text::Font::create(fontName, size);
    if (!font) {
        return false;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        // The call moves pos past the character it reads, which is what ends the loop. Malformed
        // UTF-8 counts as not covered by the font.
        const std::optional<char32_t> c = platform::base::nextUtf8CodePoint(text, pos);
        if (!c || !font->hasCharacter(*c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> PDEUtil::containsCharacterSetFontName(std::string_view text, double /*size*/)
{
    // Outline fonts serve every size.
    return platform::text::fontNameForText(text, "ja");
}

// Writes the form that FloatNSRectFromNSString reads: origin 0, 0 and size 12 by 7 become "{{0.0,
// 0.0}, {12.0, 7.0}}".
std::string PDEUtil::NSStringFromFloatNSRect(const platform::gfx::Rect& rect)
{
    return "{{" + rectangleNumber(rect.origin.x) + ", " + rectangleNumber(rect.origin.y) + "}, {" +
           rectangleNumber(rect.size.width) + ", " + rectangleNumber(rect.size.height) + "}}";
}

platform::gfx::Rect PDEUtil::FloatNSRectFromNSString(std::string_view text)
{
    // The layout must match to the character, including the single blank after each comma.
    // Otherwise the result is a default rectangle, which a caller cannot tell from a text that
    // describes that same rectangle.
    if (text.substr(0, 2) != "{{") {
        return {};
    }
    text.remove_prefix(2);
    // Each call consumes its part of text, so the four must run in this order. A failure makes the
    // following ones yield nullopt, and testing h alone covers them all.
    const std::optional<std::string_view> x = takeField(text, ", ");
    const std::optional<std::string_view> y = x ? takeField(text, "}, {") : std::nullopt;
    const std::optional<std::string_view> w = y ? takeField(text, ", ") : std::nullopt;
    const std::optional<std::string_view> h = w ? takeField(text, "}}") : std::nullopt;
    // Characters left after the closing braces make the whole text invalid.
    if (!h || !text.empty()) {
        return {};
    }
    return platform::gfx::Rect::make(fieldValue(*x), fieldValue(*y), fieldValue(*w), fieldValue(*h));
}

void PDEUtil::settingControl(UtilControl* control, int32_t mode)
{
    if (control == nullptr) {
        return;
    }
    // The current state is read first, so a setter is called just when something changes. Hiding
    // and disabling are independent: showing a control does not enable it. An unknown mode leaves
    // the control alone.
    switch (mode) {
    case kControlHide:
        if (!control->isHidden()) {
            control->setHidden(true);
        }
        break;
    case kControlShow:
        if (control->isHidden()) {
            control->setHidden(false);
        }
        break;
    case kControlDisable:
        if (control->isEnabled()) {
            control->setEnabled(false);
        }
        break;
    case kControlEnable:
        if (!control->isEnabled()) {
            control->setEnabled(true);
        }
        break;
    default:
        break;
    }
}

}  // namespace dialog::model
