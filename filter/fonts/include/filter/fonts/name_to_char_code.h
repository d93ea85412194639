#pragma once
// NameToCharCode: open-addressing hash from glyph name to a number.

class NameToCharCode {
public:
    NameToCharCode();
    NameToCharCode(const NameToCharCode&) = delete;
    NameToCharCode& operator=(const NameToCharCode&) = delete;
    ~NameToCharCode();

    // Adds or replaces the name's number (the name is copied).
    void add(const char* name, unsigned code);
    // The name's number, 0 when absent.
    unsigned lookup(const char* name) const;
    int getSize() const { return size; }

private:
    struct Entry {
        char* name;
        unsigned code;
    };
    int hash(const char* name) const;

    Entry* tab;
    int size;
    int len = 0;
};
