// The mark panes' font menu from the installed families.

#include "dialog/markpanes/font_menu.h"

#include <set>

#include "platform/text/font.h"

namespace dialog::markpanes {

// Builds the font pop-up's items from family names, fills the pop-up once, and selects an item by
// font name. The PostScript name stored as an item's represented value is what the selection later
// searches for. A family with one face becomes a plain item and one with several becomes a
// submenu, while a shared set keeps a face from being listed twice.
std::vector<platform::ui::MenuItem> markFontMenu(const std::vector<std::string>& families)
{
    std::vector<platform::ui::MenuItem> items;
    std::set<std::string> placed;
    for (const std::string& family : families) {
        const std::vector<platform::text::FontFamilyMember> members = platform::text::fontFamilyMembers(family);
        if (members.empty()) {
            continue;
        }
        platform::ui::MenuItem item;
        item.title = family;
        if (members.size() == 1) {
            if (!placed.insert(members.front().postScriptName).second) {
                continue;
            }
            item.represented = members.front().postScriptName;
        } else {
            for (const platform::text::FontFamilyMember& member : members) {
                if (!placed.insert(member.postScriptName).second) {
                    // The first face already placed ends this family: faces before it stay in the
                    // submenu, later ones are not looked at.
                    break;
                }
                platform::ui::MenuItem face;
                face.title = family + " " + member.style;
                face.represented = member.postScriptName;
                item.submenu.push_back(std::move(face));
            }
            if (item.submenu.empty()) {
                continue;
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The caller owns the flag; once it is cleared, later calls leave the menu alone even if the
// families differ.
void setupMarkFontMenu(bool& isStart, platform::ui::Popup& popup, const std::vector<std::string>& families)
{
    if (!isStart) {
        return;
    }
    isStart = false;
    popup.setItems(markFontMenu(families));
}

bool selectMarkFont(platform::ui::Popup& popup, std::string_view fontName)
{
    if (popup.selectRepresented(fontName)) {
        return true;
    }
    // A name that matches no item may still resolve to a font whose PostScript name does.
    const std::shared_ptr<const platform::text::Font> font = platform::text::Font::create(fontName, 0);
    return font != nullptr && popup.selectRepresented(font->postScriptName());
}

}  // namespace dialog::markpanes
