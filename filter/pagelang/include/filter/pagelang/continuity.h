#pragma once
// Run-continuity marks of an RGBX band, read by the colour module: runs of
// equal pixels and all-white lines noted in each pixel's attribute byte.

#include <cstdint>

// Marks in the attribute byte (the fourth byte of an RGBX pixel).
inline constexpr uint8_t kContinuityWhiteLine = 0x20;  // the whole line is white
inline constexpr uint8_t kContinuityLongRun = 0x10;    // length in the next byte

class CContinuity {
public:
    virtual ~CContinuity() = default;
    // Marks runs in lines top..bottom, columns left..right (inclusive, clipped
    // to the band) of a band of width x lines words; white is 0xFF in the
    // three colour bytes with attribute in the fourth. Lines outside
    // top..bottom get the white-line mark.
    void CountContiLen(int32_t width, int32_t lines, uint32_t* pixels, uint8_t attribute, int32_t top, int32_t bottom,
                       int32_t left, int32_t right);
    // Sets the white-line mark on the pixel at line.
    static void SetAllWhiteInLine(uint32_t* line);

protected:
    // Writes a run of n pixels at runStart(); the run's second pixel is
    // inside the band whenever n > 1.
    virtual void WriteCount(int n) = 0;
    uint8_t* runStart() const { return run_; }

private:
    uint8_t* run_ = nullptr;
};

class CContinuity2Bit : public CContinuity {
protected:
    // 1 to 3 as n x 4 in the attribute byte; from 4 the long-run mark with
    // the length in the byte after the attribute byte (the rest of that word
    // cleared), a run longer than 255 marked as runs of at most 255.
    void WriteCount(int n) override;
};
