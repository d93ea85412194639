// The normalised text of values in recorded lines.

#include <cstdio>

#include "platform/gfx/image.h"
#include "recording_core.h"
#include "test_support/fnv1a.h"

namespace test_support {

namespace {

// Newlines, carriage returns and tabs become two-character escapes so that a value cannot break
// its recorded line; quotes and backslashes pass unchanged.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

// Suffixes follow the title in a fixed order that recorded logs depend on. The value is left out
// when it is empty or equals the title, so a marked A4 with the value iso-a4 gives "A4=iso-a4*",
// while a plain B5 gives "B5".
std::string itemText(const ui::MenuItem& item, bool marked)
{
    if (item.separator) {
        return "---";
    }
    std::string text = textValue(item.title);
    if (!item.represented.empty() && item.represented != item.title) {
        text += "=" + escaped(item.represented);
    }
    if (marked) {
        text += "*";
    }
    if (!item.shortcut.empty()) {
        text += " {" + item.shortcut + "}";
    }
    if (item.icon) {
        text += " " + imageText(item.icon);
    }
    if (!item.toolTip.empty()) {
        text += " ?" + textValue(item.toolTip);
    }
    if (!item.enabled) {
        text += " (disabled)";
    }
    return text;
}

// markedInside is one flag shared by the whole recursion, so once a submenu item is marked, no
// later submenu marks a second item with the same value.
std::string itemsOf(const std::vector<ui::MenuItem>& items, const ui::ChoiceState* choice, bool top, bool& markedInside)
{
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        const ui::MenuItem& item = items[i];
        if (i > 0) {
            text += ", ";
        }
        if (!item.submenu.empty()) {
            text += itemText(item, false) + " > " + itemsOf(item.submenu, choice, false, markedInside);
            continue;
        }
        bool marked = item.checked;
        // With a choice given, the item's own checked flag no longer counts. The top level
        // compares positions; a submenu compares values, and only while selectedIndex() is
        // negative.
        if (choice != nullptr && !item.separator) {
            // A choice in a submenu marks the first item with its value.
            marked = top ? static_cast<int>(i) == choice->selectedIndex()
                         : choice->selectedIndex() < 0 && choice->hasSelection() && !markedInside &&
                               item.represented == choice->selectedRepresented();
            markedInside = markedInside || (!top && marked);
        }
        text += itemText(item, marked);
    }
    return text + "]";
}

}  // namespace

// An empty text is written as a pair of quotes, so the line still shows that a value was set.
std::string textValue(std::string_view text)
{
    return text.empty() ? std::string("\"\"") : escaped(text);
}

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : escaped(text)) {
        if (c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

// The text is cut to four characters, not rounded: 0.25 becomes "0.250000" and then "0.25", while
// 0.999 gives "0.99". No value means busy.
std::string fractionText(std::optional<double> fraction)
{
    return fraction ? "fraction " + std::to_string(*fraction).substr(0, 4) : std::string("fraction busy");
}

// The picture is named by its size and a hash of its pixels. The upper half of the 64-bit hash is
// folded into the lower before the cast, so both halves affect the eight digits.
std::string imageText(const std::shared_ptr<const platform::gfx::Image>& image)
{
    if (!image) {
        return "<none>";
    }
    const auto& pixels = image->rgba();
    const uint64_t hash = fnv1a(pixels.data(), pixels.size());
    char text[64];
    std::snprintf(text, sizeof text, "<%dx%d #%08x>", image->width(), image->height(),
                  static_cast<unsigned>(hash ^ (hash >> 32)));
    return text;
}

std::string itemsText(const std::vector<ui::MenuItem>& items, const ui::ChoiceState* choice)
{
    bool markedInside = false;
    return itemsOf(items, choice, true, markedInside);
}

std::string layoutText(const ui::Layout& layout, const RecordingViews::Core& core)
{
    // Indexed by the numeric value of the alignment, so the order must match the enum.
    static constexpr const char* kAligns[] = {"", " (leading)", " (center)", " (trailing)"};
    std::string text;
    switch (layout.kind()) {
    case ui::Layout::Kind::Row:
        text = "row";
        break;
    case ui::Layout::Kind::Column:
        text = "column";
        break;
    case ui::Layout::Kind::Grid:
        text = "grid " + std::to_string(layout.columns());
        break;
    }
    if (layout.spacing() != ui::Layout::kDefaultSpacing) {
        text += " spacing " + std::to_string(layout.spacing());
    }
    text += " [";
    bool first = true;
    for (const ui::LayoutItem& item : layout.items()) {
        text += first ? "" : ", ";
        first = false;
        if (const ui::View* view = item.view()) {
            // A view that is not registered gets "?" as its kind, but its name is still read, so
            // it must be alive.
            const auto node = core.nodes.find(view);
            text += (node != core.nodes.end() ? node->second.kind : std::string("?")) + " " + view->name();
        } else if (const ui::Layout* nested = item.layout()) {
            text += layoutText(*nested, core);
        } else if (item.isStretch()) {
            text += "stretch";
        } else if (item.isGap()) {
            text += "gap " + std::to_string(item.gap());
        } else {
            text += "empty";
        }
        text += kAligns[static_cast<int>(item.align())];
    }
    return text + "]";
}

}  // namespace test_support
