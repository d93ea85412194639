#pragma once
// The colours of the stamp colour numbers, shared by the common library's
// stamp drawers and the job filter's mark drawer (a header of constants:
// each binary keeps its own copy).

namespace kernova::marks {

struct MarkRgb {
    float red;
    float green;
    float blue;
};

// Numbers 1 black, 2 blue, 3 cyan, 4 green, 5 magenta and 7 yellow; 0, 6
// and any other number are red.
constexpr MarkRgb stampColour(int colorNo)
{
    switch (colorNo) {
    case 1:
        return {0, 0, 0};
    case 2:
        return {0, 0, 1};
    case 3:
        return {0, 1, 1};
    case 4:
        return {0, 1, 0};
    case 5:
        return {1, 0, 1};
    case 7:
        return {1, 1, 0};
    default:
        return {1, 0, 0};
    }
}

}  // namespace kernova::marks
