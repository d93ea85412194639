#pragma once
// Layouts: rows, columns and grids of views, described as values and handed
// to a container (a window, a box, a tab) which arranges them with the
// toolkit's own metrics. Nothing is placed by pixel coordinates.
//
//   window->setContent(ui::column({
//       ui::row({printerLabel, printerPopup}),
//       ui::stretch(),
//       ui::row({ui::stretch(), cancelButton, okButton}),
//   }));

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class Layout;

// How a view sits in the room its row, column or grid cell gives it.
enum class Align : uint8_t {
    Fill,     // takes the room (the default)
    Leading,  // its natural size at the start (left, top)
    Center,
    Trailing,  // its natural size at the end (right, bottom)
};

struct Stretch {};  // takes the spare room
struct Gap {
    int points = 0;  // a fixed space
};

// One entry of a layout: a view, a nested layout, a stretch or a gap. A null
// view leaves its place empty (an empty grid cell).
class LayoutItem {
public:
    LayoutItem(View& view, Align align = Align::Fill) : content_(&view), align_(align) {}
    LayoutItem(View* view, Align align = Align::Fill) : content_(view), align_(align) {}
    template <class V>
    requires std::is_base_of_v<View, V> LayoutItem(const std::unique_ptr<V>& view, Align align = Align::Fill)
        : content_(static_cast<View*>(view.get())), align_(align)
    {}
    LayoutItem(Layout layout);
    LayoutItem(Stretch) : content_(Stretch{}) {}
    LayoutItem(Gap gap) : content_(gap) {}

    // nullptr unless the item is a view.
    View* view() const;
    // nullptr unless the item is a nested layout.
    const Layout* layout() const;
    bool isStretch() const { return std::holds_alternative<Stretch>(content_); }
    bool isGap() const { return std::holds_alternative<Gap>(content_); }
    // The gap's points, 0 unless the item is a gap.
    int gap() const;
    Align align() const { return align_; }

private:
    std::variant<View*, std::shared_ptr<const Layout>, Stretch, Gap> content_;
    Align align_ = Align::Fill;
};

class Layout {
public:
    enum class Kind : uint8_t { Row, Column, Grid };
    // The toolkit's spacing between items.
    static constexpr int kDefaultSpacing = -1;

    Layout(Kind kind, std::vector<LayoutItem> items, int columns = 1, int spacing = kDefaultSpacing)
        : kind_(kind), items_(std::move(items)), columns_(columns < 1 ? 1 : columns), spacing_(spacing)
    {}

    Kind kind() const { return kind_; }
    const std::vector<LayoutItem>& items() const { return items_; }
    // Grid only: items fill rows of this many cells, left to right.
    int columns() const { return columns_; }
    int spacing() const { return spacing_; }

    // The views of the layout and its nested layouts, in order.
    std::vector<View*> views() const;

private:
    Kind kind_;
    std::vector<LayoutItem> items_;
    int columns_;
    int spacing_;
};

inline Layout row(std::initializer_list<LayoutItem> items, int spacing = Layout::kDefaultSpacing)
{
    return Layout(Layout::Kind::Row, items, 1, spacing);
}

inline Layout column(std::initializer_list<LayoutItem> items, int spacing = Layout::kDefaultSpacing)
{
    return Layout(Layout::Kind::Column, items, 1, spacing);
}

inline Layout grid(int columns, std::initializer_list<LayoutItem> items, int spacing = Layout::kDefaultSpacing)
{
    return Layout(Layout::Kind::Grid, items, columns, spacing);
}

inline Stretch stretch()
{
    return {};
}

inline Gap gap(int points)
{
    return {points};
}

inline LayoutItem aligned(View& view, Align align)
{
    return LayoutItem(view, align);
}

template <class V>
LayoutItem aligned(const std::unique_ptr<V>& view, Align align)
{
    return LayoutItem(view, align);
}

}  // namespace platform::ui
