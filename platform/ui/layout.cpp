// Layout values.

#include "platform/ui/layout.h"

namespace platform::ui {

// Reads the parts of a layout tree, whose items each hold a view, a shared nested layout or a gap.
// Each accessor answers null or 0 when the item holds another kind.
LayoutItem::LayoutItem(Layout layout) : content_(std::make_shared<const Layout>(std::move(layout)))
{}

View* LayoutItem::view() const
{
    const auto* v = std::get_if<View*>(&content_);
    return v != nullptr ? *v : nullptr;
}

const Layout* LayoutItem::layout() const
{
    const auto* l = std::get_if<std::shared_ptr<const Layout>>(&content_);
    return l != nullptr ? l->get() : nullptr;
}

int LayoutItem::gap() const
{
    const auto* g = std::get_if<Gap>(&content_);
    return g != nullptr ? g->points : 0;
}

std::vector<View*> Layout::views() const
{
    std::vector<View*> out;
    for (const LayoutItem& item : items_) {
        if (View* v = item.view()) {
            out.push_back(v);
        } else if (const Layout* nested = item.layout()) {
            // Nested views take the place of their layout: a, [b, c], d gives a, b, c, d.
            const std::vector<View*> inner = nested->views();
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

}  // namespace platform::ui
