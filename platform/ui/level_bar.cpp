// A supply's level bar with its percent.

#include "platform/ui/level_bar.h"

#include <algorithm>

namespace platform::ui {

// Shows a level as a bar with a percent text beside it, hidden and shown together.
LevelBar::LevelBar(ViewFactory& views, const std::string& name)
    : bar_(views.progressIndicator(name)), percent_(views.label(name + "Percent"))
{
    percent_->setAlignment(Align::Trailing);
}

void LevelBar::setLevel(int32_t level)
{
    // Out of range, the bar stops at the nearer end and the text is empty: 130 fills it, -1
    // empties it.
    bar_->setFraction(std::clamp<int32_t>(level, 0, 100) / 100.0);
    const bool known = level >= 0 && level <= 100;
    percent_->setText(known ? std::to_string(level) + "%" : std::string());
}

void LevelBar::setHidden(bool hidden)
{
    bar_->setHidden(hidden);
    percent_->setHidden(hidden);
}

void LevelBar::setFill(std::shared_ptr<const gfx::Image> picture)
{
    bar_->setBarImage(std::move(picture));
}

}  // namespace platform::ui
