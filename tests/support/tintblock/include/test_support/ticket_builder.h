#pragma once
// Hand-made tint-block tickets: 4 x 4-pixel cells (dots grow from the seed
// outwards) in a tile of the low matrix's size, Bayer matrices by default.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cf/value.h"

namespace tindrel_test {

struct PlaneParams {
    int32_t lowX = 8;
    int32_t lowY = 8;
    int32_t lowMinX = 16;
    int32_t lowMinY = 16;
    std::vector<int32_t> low;  // lowY rows of lowX; empty: Bayer 0..63
    int32_t highX = 8;
    int32_t highY = 8;
    int32_t highMinX = 16;
    int32_t highMinY = 16;
    int32_t thMax = 64;
    std::vector<uint8_t> high;  // highY rows of highX; empty: Bayer 0..63
    std::optional<double> levelMin = 128.0;
    std::optional<double> levelNormal = 255.0;
    std::optional<double> levelMax = 400.0;
};

// The Bayer ordered-dither matrix of 8 x 8 (values 0 to 63), row by row.
std::vector<int32_t> bayer8();

platform::cf::Value makePlane(const PlaneParams& params = {});

// A ticket with the given planes ("C", "M", "K").
platform::cf::Value makeTicket(const std::vector<std::pair<std::string, platform::cf::Value>>& planes);

// The plane dictionary of a ticket, to damage it.
platform::cf::Dict& planeOf(platform::cf::Value& ticket, const std::string& key);

}  // namespace tindrel_test
