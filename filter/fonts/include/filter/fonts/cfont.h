#pragma once
// CFont: the job's font and CMap configuration, its built-in tables and its map caches.

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "filter/core/ghash.h"
#include "filter/core/glist.h"
#include "filter/core/gstring.h"

class CharCodeToUnicode;
class CharCodeToUnicodeCache;
class CMap;
class CMapCache;
class NameToCharCode;
class UnicodeMap;
class UnicodeMapCache;

class CFont {
public:
    // Builds the built-in state and then reads the configuration file; a null
    // or empty name, or a file that cannot be opened, keeps the built-in state.
    // Names in the file that begin with "/Library/" or "/System/" lie below
    // the root; other names are used as written.
    explicit CFont(const char* fileName);
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont();

    int getMapNumericCharNames() const { return mapNumericCharNames; }
    // 0 when the name is unknown.
    unsigned mapNameToUnicode(const char* charName);
    unsigned getMacRomanCharCode(const char* charName);

    // The built-in map, no reference added; null when none.
    UnicodeMap* getResidentUnicodeMap(GString* encodingName);
    // A built-in or file map with one reference for the caller; null when none.
    UnicodeMap* getUnicodeMap(GString* encodingName) { return getUnicodeMap2(encodingName); }
    UnicodeMap* getUnicodeMap2(GString* encodingName);
    // Opened files belong to the caller; null when none opens.
    FILE* getUnicodeMapFile(GString* encodingName);
    FILE* findCMapFile(GString* collection, GString* cMapName);
    FILE* findToUnicodeFile(GString* name);
    // The CMap with one reference for the caller, or null; a CMap missing from
    // the installation is reported once per configuration as a WARNING line.
    CMap* getCMap(GString* collection, GString* cMapName);
    // One reference for the caller, or null.
    CharCodeToUnicode* getCIDToUnicode(GString* collection);
    // Always null: no configuration keyword fills its table.
    CharCodeToUnicode* getUnicodeToUnicode(GString* fontName);

    // The job's memory budget in megabytes from a "jobMemoryBudget" line;
    // 0 when the file names none (or no whole number above 0).
    uint64_t getJobMemoryBudgetMB() const { return jobMemoryBudgetMB; }

    // How deep "include" lines may nest.
    static constexpr int kMaxIncludeDepth = 16;

private:
    void parseFile(GString* fileName, FILE* f, int depth);
    void parseNameToUnicode(GString* name);
    // Opens a configured name for reading, below the root when it is a system path.
    static FILE* openConfigured(const char* name);

    CharCodeToUnicodeCache* cidToUnicodeCache;
    CharCodeToUnicodeCache* unicodeToUnicodeCache;
    UnicodeMapCache* unicodeMapCache;
    CMapCache* cMapCache;
    NameToCharCode* nameToUnicode;
    NameToCharCode* macRomanReverseMap;
    int mapNumericCharNames;
    GHash* cMapDirs;
    GHash* cidToUnicodes;
    GHash* unicodeToUnicodes;
    GList* toUnicodeDirs;
    GHash* residentUnicodeMaps;
    GHash* unicodeMaps;
    GString* textEncoding;
    std::set<std::string> warnedCMaps;
    uint64_t jobMemoryBudgetMB = 0;
};
