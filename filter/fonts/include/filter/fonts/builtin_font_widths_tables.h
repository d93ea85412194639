#pragma once
// The glyph-width tables of the 14 standard fonts (generated data).

// One width entry; `next` links the entries of one hash bucket.
struct BuiltinFontWidth {
    const char* name;
    unsigned short width;
    BuiltinFontWidth* next;
};

extern BuiltinFontWidth courierWidthsTab[], courierBoldWidthsTab[], courierBoldObliqueWidthsTab[],
    courierObliqueWidthsTab[], helveticaWidthsTab[], helveticaBoldWidthsTab[], helveticaBoldObliqueWidthsTab[],
    helveticaObliqueWidthsTab[], symbolWidthsTab[], timesBoldWidthsTab[], timesBoldItalicWidthsTab[],
    timesItalicWidthsTab[], timesRomanWidthsTab[], zapfDingbatsWidthsTab[];
extern const int courierWidthsTabSize, courierBoldWidthsTabSize, courierBoldObliqueWidthsTabSize,
    courierObliqueWidthsTabSize, helveticaWidthsTabSize, helveticaBoldWidthsTabSize, helveticaBoldObliqueWidthsTabSize,
    helveticaObliqueWidthsTabSize, symbolWidthsTabSize, timesBoldWidthsTabSize, timesBoldItalicWidthsTabSize,
    timesItalicWidthsTabSize, timesRomanWidthsTabSize, zapfDingbatsWidthsTabSize;
