#pragma once
// A pane's interface: each interface file of the dialog is one layout
// function, named by the interface name, that makes the pane's views,
// hands the pane its named outlets and answers the pane's view. A name
// without a function, or a function that answers no view, is an interface
// that fails to load.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/box.h"
#include "platform/ui/view_factory.h"

namespace dialog::panes {

class PDENibControl;

// Makes the views of one interface for the owner; null when it cannot.
using LayoutFunction =
    std::function<std::unique_ptr<platform::ui::Box>(platform::ui::ViewFactory& views, PDENibControl& owner)>;
// The layout functions by interface name.
using LayoutTable = std::map<std::string, LayoutFunction, std::less<>>;

class PDENibControl {
public:
    virtual ~PDENibControl() = default;

    // The interface's name, which is also the tab identifier; "" in the base.
    virtual std::string getNibName() const { return {}; }
    // The pane's view; null before loading and after a failed load. The
    // pane owns it.
    platform::ui::Box* getView() const { return iView.get(); }
    // Makes the views of the interface named getNibName from the table;
    // false, leaving no view, when the table has no such function or it
    // gives no view.
    bool loadNib(platform::ui::ViewFactory& views, const LayoutTable& layouts);

private:
    std::unique_ptr<platform::ui::Box> iView;
};

}  // namespace dialog::panes
