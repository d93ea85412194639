#pragma once
// A supply's level as the monitors show it: a bar whose filled part shows
// the supply's picture (its colour), and the level in percent in a label of
// its own, which the presenter places beside the bar.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/view_factory.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

class LevelBar {
public:
    // The bar takes the name, the percent label the name + "Percent".
    LevelBar(ViewFactory& views, const std::string& name);

    ProgressIndicator& bar() const { return *bar_; }
    Label& percent() const { return *percent_; }

    // A level from 0 to 100 fills that share and reads "n%"; below 0 (the
    // printer does not know it) the bar is empty and the label reads
    // nothing, above 100 the bar is full and the label reads nothing.
    void setLevel(int32_t level);
    // The bar and its percent show or hide together.
    void setHidden(bool hidden);
    // The filled part's picture; nullptr shows the toolkit's fill.
    void setFill(std::shared_ptr<const gfx::Image> picture);

private:
    std::unique_ptr<ProgressIndicator> bar_;
    std::unique_ptr<Label> percent_;
};

}  // namespace platform::ui
