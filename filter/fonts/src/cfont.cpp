// CFont: construction, the configuration file reader and the file searches.
#include "filter/fonts/cfont.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "filter/core/gfile.h"
#include "filter/fonts/builtin_fonts.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "filter/fonts/font_encodings.h"
#include "filter/fonts/name_to_char_code.h"
#include "filter/fonts/name_to_unicode_table.h"
#include "filter/fonts/unicode_map.h"
#include "platform/core/root.h"

namespace {

// Reads the font configuration and answers lookups from it: glyph names to Unicode values,
// encodings to Unicode maps, collections to CMap and CID files. The constructor fills the built-in
// tables first and then runs parseFile over the configuration, so configured glyph names replace
// built-in ones. For maps and directories parseFile records just the paths, and the lookup methods
// open the files later. The built-in width tables are global rather than part of a CFont: each
// constructor rebuilds them and each destructor empties them.
constexpr int kConfigLineSize = 511;
constexpr int kNameLineSize = 256;
constexpr int kCacheSize = 4;

// A fixed set of characters, so the splitting does not depend on the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits a configuration line into tokens; quotes group, and end a token.
std::vector<std::string> tokenize(const char* line)
{
    std::vector<std::string> tokens;
    const char* p = line;
    for (;;) {
        while (*p && isSpace(*p))
            ++p;
        if (!*p)
            break;
        // A quote groups only at the start of a token: "a b"c gives a b and c, while x"a b" gives
        // x"a and b". An empty pair gives an empty token, and an unclosed quote runs to the end of
        // the line.
        if (*p == '"' || *p == '\'') {
            char quote = *p++;
            const char* start = p;
            while (*p && *p != quote)
                ++p;
            tokens.emplace_back(start, p - start);
            if (*p)
                ++p;
        } else {
            const char* start = p;
            while (*p && !isSpace(*p))
                ++p;
            tokens.emplace_back(start, p - start);
        }
    }
    return tokens;
}

}  // namespace

// Paths under /Library/ and /System/ are translated by platform::core::path; others are opened as
// given. The caller closes the file, and null means it could not be opened.
FILE* CFont::openConfigured(const char* name)
{
    std::string_view n(name);
    if (n.starts_with("/Library/") || n.starts_with("/System/"))
        return std::fopen(platform::core::path(n).c_str(), "r");
    return std::fopen(name, "r");
}

CFont::CFont(const char* fileName)
{
    initBuiltinFontTables();
    macRomanReverseMap = new NameToCharCode();
    // Runs downwards because add replaces: a name found at both 202 and 32 ends up with 32, the
    // lowest code.
    for (int i = 255; i >= 0; --i)
        if (macRomanEncoding[i])
            macRomanReverseMap->add(macRomanEncoding[i], static_cast<unsigned>(i));
    nameToUnicode = new NameToCharCode();
    cidToUnicodes = new GHash(true);
    unicodeToUnicodes = new GHash(true);
    // The keys of this hash are the maps' own name strings, hence false here, while the hashes
    // whose keys are allocated separately are made with true.
    residentUnicodeMaps = new GHash(false);
    unicodeMaps = new GHash(true);
    toUnicodeDirs = new GList();
    cMapDirs = new GHash(true);
    textEncoding = new GString("Shift-JIS");
    mapNumericCharNames = 1;
    cidToUnicodeCache = new CharCodeToUnicodeCache(kCacheSize);
    unicodeToUnicodeCache = new CharCodeToUnicodeCache(kCacheSize);
    unicodeMapCache = new UnicodeMapCache();
    cMapCache = new CMapCache();
    for (int i = 0; nameToUnicodeTab[i].name; ++i)
        nameToUnicode->add(nameToUnicodeTab[i].name, nameToUnicodeTab[i].u);
    UnicodeMap* resident[] = {
        new UnicodeMap("Latin1", false, latin1UnicodeMapRanges, latin1UnicodeMapLen),
        new UnicodeMap("ASCII7", false, ascii7UnicodeMapRanges, ascii7UnicodeMapLen),
        new UnicodeMap("Symbol", false, symbolUnicodeMapRanges, symbolUnicodeMapLen),
        new UnicodeMap("ZapfDingbats", false, zapfDingbatsUnicodeMapRanges, zapfDingbatsUnicodeMapLen),
        new UnicodeMap("UTF-8", true, mapUTF8),
        new UnicodeMap("UCS-2", true, mapUCS2),
    };
    for (UnicodeMap* map : resident)
        residentUnicodeMaps->add(map->getEncodingName(), map);
    // With no name, or a file that does not open, the built-in tables above simply stay as they
    // are.
    if (fileName && *fileName) {
        if (FILE* f = openConfigured(fileName)) {
            GString name(fileName);
            parseFile(&name, f, 0);
            std::fclose(f);
        }
    }
}

CFont::~CFont()
{
    freeBuiltinFontTables();
    delete macRomanReverseMap;
    delete nameToUnicode;
    deleteGHash<GString>(cidToUnicodes);
    deleteGHash<GString>(unicodeToUnicodes);
    // Resident maps go here whatever their reference count, so a map obtained from getUnicodeMap2
    // must not be used after this.
    deleteGHash<UnicodeMap>(residentUnicodeMaps);
    deleteGHash<GString>(unicodeMaps);
    deleteGList<GString>(toUnicodeDirs);
    delete textEncoding;
    GHashIter* iter;
    GString* key;
    void* value;
    // The values are lists of strings, so each list is deleted with its contents before the hash
    // itself.
    cMapDirs->startIter(&iter);
    while (cMapDirs->getNext(&iter, &key, &value))
        deleteGList<GString>(static_cast<GList*>(value));
    delete cMapDirs;
    delete cidToUnicodeCache;
    delete unicodeToUnicodeCache;
    delete unicodeMapCache;
    delete cMapCache;
}

// Runs one directive per line and skips a line with an unknown word or the wrong number of
// arguments. buf is local to each call, so an included file cannot overwrite the line of the file
// that includes it. The caller opens and closes f.
void CFont::parseFile(GString* fileName, FILE* f, int depth)
{
    char buf[kConfigLineSize];
    (void)fileName;
    // Lines are not numbered: nothing is ever reported about them.
    while (getLine(buf, sizeof(buf), f)) {
        std::vector<std::string> t = tokenize(buf);
        // The first token may be an empty quoted one; index 0 of an empty std::string is its
        // terminating zero, so the test still holds.
        if (t.empty() || t[0][0] == '#')
            continue;
        const std::string& cmd = t[0];
        // The file is read in place, so lines after the include can override what it set. Its path
        // is not taken relative to the including file.
        if (cmd == "include" && t.size() == 2) {
            // Deeper nesting is a cycle or close to one: what was read so far stays.
            if (depth + 1 >= kMaxIncludeDepth)
                continue;
            if (FILE* inc = openConfigured(t[1].c_str())) {
                GString incName(t[1].c_str());
                parseFile(&incName, inc, depth + 1);
                std::fclose(inc);
            }
        } else if (cmd == "nameToUnicode" && t.size() == 2) {
            GString name(t[1].c_str());
            parseNameToUnicode(&name);
        } else if (cmd == "cidToUnicode" && t.size() == 3) {
            GString key(t[1].c_str());
            // The old path is removed and freed before the add, so the last line for a collection
            // wins.
            delete static_cast<GString*>(cidToUnicodes->remove(&key));
            cidToUnicodes->add(new GString(t[1].c_str()), new GString(t[2].c_str()));
        } else if (cmd == "unicodeMap" && t.size() == 3) {
            GString key(t[1].c_str());
            delete static_cast<GString*>(unicodeMaps->remove(&key));
            unicodeMaps->add(new GString(t[1].c_str()), new GString(t[2].c_str()));
        } else if (cmd == "cMapDir" && t.size() == 3) {
            // Repeated lines for one collection add up instead of replacing each other, and
            // findCMapFile tries the directories in this order.
            auto* list = static_cast<GList*>(cMapDirs->lookup(t[1].c_str()));
            if (!list) {
                list = new GList();
                cMapDirs->add(new GString(t[1].c_str()), list);
            }
            list->append(new GString(t[2].c_str()));
        } else if (cmd == "toUnicodeDir" && t.size() == 2) {
            toUnicodeDirs->append(new GString(t[1].c_str()));
        } else if (cmd == "jobMemoryBudget" && t.size() == 2) {
            // The whole token must be a decimal number: 512 is kept, while 512MB, -1 or a value
            // beyond 64 bits gives 0. The cap is 2^44 - 1, since a megabyte counts as 2^20 bytes.
            // A later bad line also resets an earlier good value to 0.
            uint64_t mb = 0;
            const char* end = t[1].data() + t[1].size();
            const auto [at, ec] = std::from_chars(t[1].data(), end, mb);
            // Megabytes that would not fit in bytes are as many as there can be.
            jobMemoryBudgetMB = ec == std::errc() && at == end && mb > 0 ? std::min(mb, UINT64_MAX >> 20) : 0;
        }
    }
}

// Each line holds a hexadecimal value and then a glyph name: "0041 A" maps A to 65. Further tokens
// are ignored, and a file that does not open changes nothing.
void CFont::parseNameToUnicode(GString* name)
{
    FILE* f = openConfigured(name->getCString());
    if (!f)
        return;
    char buf[kNameLineSize];
    while (getLine(buf, sizeof(buf), f)) {
        char* save = nullptr;
        char* tok1 = strtok_r(buf, " \t\r\n", &save);
        char* tok2 = tok1 ? strtok_r(nullptr, " \t\r\n", &save) : nullptr;
        if (!tok2)
            continue;
        // A first token that is not hexadecimal gives no value: the line is skipped.
        char* end = nullptr;
        unsigned long u = std::strtoul(tok1, &end, 16);
        if (end == tok1 || *end)
            continue;
        nameToUnicode->add(tok2, static_cast<unsigned>(u));
    }
    std::fclose(f);
}

// Gives 0 for an unknown name, which cannot be told apart from a name mapped to 0.
unsigned CFont::mapNameToUnicode(const char* charName)
{
    return nameToUnicode->lookup(charName);
}

unsigned CFont::getMacRomanCharCode(const char* charName)
{
    return macRomanReverseMap->lookup(charName);
}

UnicodeMap* CFont::getResidentUnicodeMap(GString* encodingName)
{
    return static_cast<UnicodeMap*>(residentUnicodeMaps->lookup(encodingName));
}

// Resident maps take precedence over configured files of the same name. The extra reference puts
// both paths on equal terms: the caller holds one reference and gives it back with decRefCnt.
UnicodeMap* CFont::getUnicodeMap2(GString* encodingName)
{
    if (UnicodeMap* map = getResidentUnicodeMap(encodingName)) {
        map->incRefCnt();
        return map;
    }
    return unicodeMapCache->getUnicodeMap(encodingName, this);
}

// Null when no unicodeMap line names the encoding or its file does not open; otherwise the caller
// closes the file.
FILE* CFont::getUnicodeMapFile(GString* encodingName)
{
    auto* file = static_cast<GString*>(unicodeMaps->lookup(encodingName));
    return file ? openConfigured(file->getCString()) : nullptr;
}

FILE* CFont::findCMapFile(GString* collection, GString* cMapName)
{
    auto* list = static_cast<GList*>(cMapDirs->lookup(collection));
    if (!list)
        return nullptr;
    for (int i = 0; i < list->getLength(); ++i) {
        // A copy, because appendToPath changes its argument and the stored directory must stay
        // intact for the next search.
        GString path(*static_cast<GString*>(list->get(i)));
        appendToPath(&path, cMapName->getCString());
        if (FILE* f = openConfigured(path.getCString()))
            return f;
    }
    return nullptr;
}

// Returns the first file that opens, trying the directories in configuration order; the caller
// closes it.
FILE* CFont::findToUnicodeFile(GString* name)
{
    for (int i = 0; i < toUnicodeDirs->getLength(); ++i) {
        GString path(*static_cast<GString*>(toUnicodeDirs->get(i)));
        appendToPath(&path, name->getCString());
        if (FILE* f = openConfigured(path.getCString()))
            return f;
    }
    return nullptr;
}

CMap* CFont::getCMap(GString* collection, GString* cMapName)
{
    CMap* cmap = cMapCache->getCMap(collection, cMapName, this);
    if (!cmap) {
        // The set remembers each collection and name pair, so a missing CMap is reported once
        // however often it is asked for. The caller still gets null each time.
        std::string key = std::string(collection->getCString()) + " " + cMapName->getCString();
        if (warnedCMaps.insert(key).second)
            std::fprintf(stderr, "WARNING: CMap %s of %s is not installed; its text is not printed\n",
                         cMapName->getCString(), collection->getCString());
    }
    return cmap;
}

CharCodeToUnicode* CFont::getCIDToUnicode(GString* collection)
{
    if (CharCodeToUnicode* ctu = cidToUnicodeCache->getCharCodeToUnicode(collection))
        return ctu;
    auto* fileName = static_cast<GString*>(cidToUnicodes->lookup(collection));
    if (!fileName)
        return nullptr;
    // parseCIDToUnicode takes a path instead of an open file, so the translation done in
    // openConfigured is repeated here.
    std::string_view n(fileName->getCString());
    std::string path =
        n.starts_with("/Library/") || n.starts_with("/System/") ? platform::core::path(n) : std::string(n);
    GString full(path.c_str());
    CharCodeToUnicode* ctu = CharCodeToUnicode::parseCIDToUnicode(&full, collection);
    // Only a successful parse is cached; after a failure the next call tries the file again.
    if (ctu)
        cidToUnicodeCache->add(ctu);
    return ctu;
}

CharCodeToUnicode* CFont::getUnicodeToUnicode(GString*)
{
    return nullptr;
}
