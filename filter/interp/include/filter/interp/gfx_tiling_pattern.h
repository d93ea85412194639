#pragma once
// GfxTilingPattern: a PatternType 1 pattern as parsed from its stream, with
// its cell box, steps, matrix, resources and cell content.

#include "filter/interp/gfx_pattern.h"
#include "filter/pdf/object.h"

class Dict;

class GfxTilingPattern : public GfxPattern {
public:
    // Copies resDict and contentStream.
    GfxTilingPattern(int paintType, int tilingType, const double* bbox, double xStep, double yStep, Object* resDict,
                     const double* matrix, Object* contentStream);
    ~GfxTilingPattern() override;
    // From a pattern stream; none for anything else.
    static GfxTilingPattern* parse(Object* obj);
    GfxPattern* copy() override;

    int getPaintType() const { return paintType; }
    int getTilingType() const { return tilingType; }
    double* getBBox() { return bbox; }
    double getXStep() const { return xStep; }
    double getYStep() const { return yStep; }
    // The resources, or none when they are not a dictionary.
    Dict* getResDict() const { return resDict.isDict() ? resDict.getDict() : nullptr; }
    double* getMatrix() { return matrix; }
    Object* getContentStream() { return &contentStream; }

private:
    int paintType;
    int tilingType;
    double bbox[4];
    double xStep;
    double yStep;
    Object resDict;
    double matrix[6];
    Object contentStream;
};
