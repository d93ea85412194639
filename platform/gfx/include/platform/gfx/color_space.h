#pragma once
// ICC-based colour spaces: a profile checked once and shared by every
// holder of the space.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform::gfx {

// A light handle: copies share the space (a copy is a retain). Every
// component ranges from 0 to 1; there is no alternate space.
class ColorSpace {
public:
    // The space of an ICC profile with that many components; nullopt when
    // the data is not a profile the colour engine reads, or the profile's
    // colour space has another number of components.
    static std::optional<ColorSpace> iccBased(std::span<const uint8_t> profile, int components);

    int components() const;
    // The profile's bytes as given.
    std::span<const uint8_t> profile() const;
    bool sameSpace(const ColorSpace& other) const { return impl_ == other.impl_; }

private:
    struct Impl;
    explicit ColorSpace(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

}  // namespace platform::gfx
