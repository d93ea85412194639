#pragma once
// Constant tables of the font program readers: the standard strings and
// predefined charsets of compact font programs and the Macintosh glyph names.

// String IDs 0 to 390 (".notdef" to "Semibold").
extern const char* const type1CStdStrings[391];
// Predefined charsets 0, 1 and 2 as string IDs by glyph index.
extern const unsigned short type1CISOAdobeCharset[229];
extern const unsigned short type1CExpertCharset[166];
extern const unsigned short type1CExpertSubsetCharset[87];
// The standard glyph order of the TrueType 'post' table.
extern const char* const macGlyphNames[258];
