#pragma once
// Named encodings: 256 glyph names by code, null for an unused code.

extern const char* const standardEncoding[256];
extern const char* const winAnsiEncoding[256];
extern const char* const macRomanEncoding[256];
extern const char* const macExpertEncoding[256];
extern const char* const expertEncoding[256];
extern const char* const symbolEncoding[256];
extern const char* const zapfDingbatsEncoding[256];
