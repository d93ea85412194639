// NameToCharCode: glyph-name hash with linear probing, growing to 2n+1 at half load.
#include "filter/fonts/name_to_char_code.h"

#include <cstring>

#include "filter/core/gmem.h"

// Maps glyph names to codes in a hash table that owns copies of the names. A name goes into the
// first free slot from its hash value on, and lookup follows the same path until it meets the name
// or a free slot.
NameToCharCode::NameToCharCode() : size(31)
{
    tab = static_cast<Entry*>(gmallocn(size, sizeof(Entry)));
    for (int i = 0; i < size; ++i)
        tab[i].name = nullptr;
}

NameToCharCode::~NameToCharCode()
{
    for (int i = 0; i < size; ++i)
        gfree(tab[i].name);
    gfree(tab);
}

int NameToCharCode::hash(const char* name) const
{
    unsigned h = 0;
    // For "AB" h is 65, then 17 * 65 + 66 = 1171; with 31 slots that is slot 24.
    for (const char* p = name; *p; ++p)
        h = 17 * h + static_cast<unsigned char>(*p);
    return static_cast<int>(h % static_cast<unsigned>(size));
}

void NameToCharCode::add(const char* name, unsigned code)
{
    // Growing at half load keeps free slots in the table, which the probing loops need to end.
    if (len >= size / 2) {
        int oldSize = size;
        Entry* oldTab = tab;
        size = 2 * size + 1;
        tab = static_cast<Entry*>(gmallocn(size, sizeof(Entry)));
        for (int i = 0; i < size; ++i)
            tab[i].name = nullptr;
        for (int i = 0; i < oldSize; ++i) {
            if (!oldTab[i].name)
                continue;
            // hash depends on size, so the old slots no longer hold. The entry moves with its name
            // pointer, and only the old array is freed.
            int h = hash(oldTab[i].name);
            while (tab[h].name)
                h = (h + 1) % size;
            tab[h] = oldTab[i];
        }
        gfree(oldTab);
    }
    int h = hash(name);
    while (tab[h].name && std::strcmp(tab[h].name, name))
        h = (h + 1) % size;
    if (!tab[h].name)
        tab[h].name = copyString(name);
    tab[h].code = code;
    ++len;
}

// Gives 0 for an unknown name, the same as for a name stored with code 0.
unsigned NameToCharCode::lookup(const char* name) const
{
    int h = hash(name);
    while (tab[h].name) {
        if (!std::strcmp(tab[h].name, name))
            return tab[h].code;
        h = (h + 1) % size;
    }
    return 0;
}
