// The host-based library's behaviour table: the replay of every record kind.

#include <initializer_list>

#include "render/core/replay.h"
#include "replay_forms.h"

namespace render {

// Builds the table that gives each record kind its replay functions for colour, gray and pseudo
// output. The local helper writes all three columns of a kind together, so a new kind needs one
// call naming all three. Kinds that paint nothing get the nothing function, and combinations this
// table does not support get refuse.
PcodeBehaviour hostBehaviour()
{
    using namespace replay;
    PcodeBehaviour b{};
    const auto set = [&b](PcodeKind kind, PcodeBehaviour::Replay colour, PcodeBehaviour::Replay gray,
                          PcodeBehaviour::Replay pseudo) {
        // The enum value is the index into all three arrays, so each array must have room for the
        // highest PcodeKind set here.
        const int i = static_cast<int>(kind);
        b.colour[i] = colour;
        b.gray[i] = gray;
        b.pseudo[i] = pseudo;
    };
    set(PcodeKind::LogicalFunc, logicalFuncColour, logicalFuncGray, logicalFuncGray);
    set(PcodeKind::Mask1, mask1, mask1, mask1);
    set(PcodeKind::Mask2, mask2, mask2, mask2);
    set(PcodeKind::OffsetMask, offsetMask, offsetMask, offsetMask);
    set(PcodeKind::ByteMask, byteMask, byteMask, byteMask);
    set(PcodeKind::PutPattern, putPatternColour, putPatternGray, putPatternPseudo);
    set(PcodeKind::ClearPattern, nothing, nothing, nothing);
    set(PcodeKind::Background, background, background, background);
    set(PcodeKind::ImageColor, imageColorColour, colourGray, colourPseudo);
    set(PcodeKind::PatternColor, patternColorColour, colourGray, colourPseudo);
    set(PcodeKind::PutIndexColor, putIndexColor, putIndexColor, nothing);
    set(PcodeKind::ClearIndexColor, nothing, nothing, nothing);
    set(PcodeKind::DeleteIndexColor, nothing, nothing, nothing);
    set(PcodeKind::PageSpace, refuse, nothing, nothing);
    set(PcodeKind::ClearImage, refuse, refuse, nothing);
    set(PcodeKind::DeleteImage, refuse, refuse, refuse);
    set(PcodeKind::AlphaBlend, alphaBlend, alphaBlend, refuse);
    set(PcodeKind::ConstAlphaBlend, constAlphaBlend, constAlphaBlend, refuse);
    set(PcodeKind::AlphaBlendTable, alphaTableColour, alphaTableGray, refuse);
    set(PcodeKind::CodeSeparator, nothing, nothing, nothing);
    set(PcodeKind::BandEnd, bandEndColour, bandEndGray, bandEndPseudo);
    set(PcodeKind::Termination, termination, termination, termination);
    set(PcodeKind::Image, imageColour, imageGray, nothing);
    set(PcodeKind::ScaledImage, scaledImageColour, scaledImageGray, nothing);
    set(PcodeKind::Bitmap, bitmapColour, bitmapGray, bitmapPseudo);
    // The four set kinds share one trio of functions, so a change to one of those functions
    // reaches all of them.
    for (PcodeKind kind : {PcodeKind::Lset, PcodeKind::Vset, PcodeKind::CMPLset, PcodeKind::Rectset}) {
        set(kind, setColour, setGray, setPseudo);
    }
    // The _L kinds differ from the plain ones only in the colour column; gray and pseudo replay
    // use the same functions for both.
    for (PcodeKind kind : {PcodeKind::Lset_L, PcodeKind::Vset_L, PcodeKind::CMPLset_L, PcodeKind::Rectset_L}) {
        set(kind, setLineColour, setGray, setPseudo);
    }
    set(PcodeKind::Rectangle, rectangleColour, rectangleGray, rectanglePseudo);
    set(PcodeKind::Rectangle_L, rectangleLineColour, rectangleGray, rectanglePseudo);
    return b;
}

}  // namespace render
