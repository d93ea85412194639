/*
 * Declares the functions that replay p-code records into a band, one for a record kind or, where
 * the effect depends on the band's form, one each for colour, gray and pseudo. They share one
 * signature, so they can be chosen by record and form and called alike, with the Result telling
 * success, refusal or the end of the list. A record arrives as its base type and the state
 * functions cast it unchecked, so function and record kind must be matched before the call.
 */
#pragma once
// Inside the core: the replay functions of every record kind, by form.

#include "render/core/pcode.h"
#include "render/core/results.h"

namespace render {
class CGBand;
}

namespace render::replay {

// Form values for putPattern, which picks a pattern's row length by them.
constexpr int kColour = 0;
constexpr int kGray = 1;
constexpr int kPseudo = 2;

Result logicalFuncColour(CPcode*, CGBand*);
Result logicalFuncGray(CPcode*, CGBand*);
Result mask1(CPcode*, CGBand*);
Result mask2(CPcode*, CGBand*);
Result offsetMask(CPcode*, CGBand*);
Result byteMask(CPcode*, CGBand*);
Result putPatternColour(CPcode*, CGBand*);
Result putPatternGray(CPcode*, CGBand*);
Result putPatternPseudo(CPcode*, CGBand*);
Result background(CPcode*, CGBand*);
Result imageColorColour(CPcode*, CGBand*);
Result patternColorColour(CPcode*, CGBand*);
Result colourGray(CPcode*, CGBand*);
Result colourPseudo(CPcode*, CGBand*);
Result putIndexColor(CPcode*, CGBand*);
Result alphaBlend(CPcode*, CGBand*);
Result constAlphaBlend(CPcode*, CGBand*);
Result alphaTableColour(CPcode*, CGBand*);
Result alphaTableGray(CPcode*, CGBand*);
Result nothing(CPcode*, CGBand*);
Result refuse(CPcode*, CGBand*);
Result termination(CPcode*, CGBand*);

Result setColour(CPcode*, CGBand*);
Result setGray(CPcode*, CGBand*);
Result setPseudo(CPcode*, CGBand*);
Result setLineColour(CPcode*, CGBand*);
Result rectangleColour(CPcode*, CGBand*);
Result rectangleGray(CPcode*, CGBand*);
Result rectanglePseudo(CPcode*, CGBand*);
Result rectangleLineColour(CPcode*, CGBand*);
Result bitmapColour(CPcode*, CGBand*);
Result bitmapGray(CPcode*, CGBand*);
Result bitmapPseudo(CPcode*, CGBand*);
Result imageColour(CPcode*, CGBand*);
Result imageGray(CPcode*, CGBand*);
Result scaledImageColour(CPcode*, CGBand*);
Result scaledImageGray(CPcode*, CGBand*);
Result bandEndColour(CPcode*, CGBand*);
Result bandEndGray(CPcode*, CGBand*);
Result bandEndPseudo(CPcode*, CGBand*);

}  // namespace render::replay
