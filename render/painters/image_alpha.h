#pragma once
// Inside the painters: the image and index-image alpha dispatchers and the
// channel workers they choose among, by band kind, alpha form (own,
// constant, table) and traversal (one to one or forward runs).

#include <cstdint>

#include "render/painters/painters.h"

namespace render::painters {

// Whether the source carries its own alpha (0xB0, 0xD0, 0x90 records) or
// not (0x40/0x50, 0x20/0x30, 0x80). The workers of the constant and table
// forms take the alpha as a signed v, negated for ordinary images; the kind
// is fixed here instead of read from the sign, so an alpha of 0 from an
// ordinary image keeps the ordinary rules.
enum class ImageKind { OwnAlpha, Ordinary };

// Dispatchers. Each grows the image box under capabilities bit 0x20000
// (else the general box), then paints through a worker and returns 24; the
// ordinary-image forms hand a record with neither table nor constant alpha
// to the plain dispatcher and return its result. A record outside the band,
// with an empty source, no palette (index forms), a start outside the
// source or masks wider than its first source row or column (magnified) is
// refused: nothing is painted, the box stays, the band counts it.
int32_t imImageSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpread_A2(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray_A2(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread_A(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread_A2(const PainterContext&, CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray_A(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray_A2(const PainterContext&, CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);

// The same over the default context, as the services table holds them.
int32_t imImageSpread_A(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpread_A2(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray_A(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imImageSpreadGray_A2(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread_A(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpread_A2(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray_A(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);
int32_t imIndexImageSpreadGray_A2(CGBand*, CGrayEnvironment*, SPImage*, uint32_t capabilities);

// Workers. They trust the record (the dispatchers check it). v is the
// constant or table alpha, negated for ordinary images; the gray image
// workers read theirs from the environment.
void MaskChannel(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*);
void MaskChannelEXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*);
template <ImageKind Kind>
void MaskChannel_C(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void MaskChannel_C_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void MaskChannel_T(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void MaskChannel_T_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);

void G_MaskChannel(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_MaskChannelEXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_MaskChannel_C(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_MaskChannel_C_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_MaskChannel_T(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_MaskChannel_T_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_NOMaskChannel_C(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_NOMaskChannel_C_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_NOMaskChannel_T(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_NOMaskChannel_T_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);

void indexMaskChannel(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*);
void indexMaskChannelEXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*);
template <ImageKind Kind>
void indexMaskChannel_C(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void indexMaskChannel_C_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void indexMaskChannel_T(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void indexMaskChannel_T_EXP(const PainterContext&, CGBand*, CRGBXEnvironment*, const SPImage*, int32_t v);

void G_indexMaskChannel(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
void G_indexMaskChannelEXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*);
template <ImageKind Kind>
void G_indexMaskChannel_C(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void G_indexMaskChannel_C_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void G_indexMaskChannel_T(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, int32_t v);
template <ImageKind Kind>
void G_indexMaskChannel_T_EXP(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*, int32_t v);

}  // namespace render::painters
