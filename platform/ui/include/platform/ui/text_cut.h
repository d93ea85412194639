#pragma once
// Cutting one line of text to the room a field gives it: as much of its
// start as fits, then "...".

#include <functional>
#include <string>
#include <string_view>

namespace platform::ui {

// A text's width in points, in the font it is shown in.
using TextMeasure = std::function<double(std::string_view text)>;

// The text when it is no wider than `width`; otherwise characters go from
// its end (never inside one) until the rest is narrower than `width` less
// the width of "...", which is then appended.
std::string cutToWidth(std::string_view text, double width, const TextMeasure& measure);

}  // namespace platform::ui
