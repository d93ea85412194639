#pragma once
// GString: the filter's growable byte string with a capacity set by its length alone.

#include <memory>

class GString {
public:
    GString();
    // Copies s up to its terminator.
    explicit GString(const char* s);
    // Copies the first n bytes of s (which may hold 0 bytes).
    GString(const char* s, int n);
    GString(const GString& other);
    // n bytes of str from index i.
    GString(GString* str, int i, int n);
    // The concatenation of both.
    GString(GString* a, GString* b);
    GString& operator=(const GString&) = delete;
    ~GString();

    // A new string (owned by the caller) with the decimal text of x.
    static GString* fromInt(int x);
    // A new string (owned by the caller) with the same bytes.
    GString* copy() const { return new GString(*this); }

    int getLength() const { return length; }
    // Always terminated; valid until the next change.
    char* getCString() const { return chars(); }
    char getChar(int i) const { return chars()[i]; }
    void setChar(int i, char c) { chars()[i] = c; }

    // Every changing operation returns the string itself.
    GString* clear();
    GString* append(char c);
    GString* append(GString* str);
    GString* append(const char* s);
    GString* append(const char* s, int n);
    GString* insert(int i, char c);
    GString* insert(int i, GString* str);
    GString* insert(int i, const char* s);
    GString* insert(int i, const char* s, int n);
    // n <= 0 does nothing; a range past the end removes from i to the end.
    GString* del(int i, int n = 1);
    GString* upperCase();
    GString* lowerCase();

    // strcmp of the terminated texts: negative, 0 or positive.
    int cmp(GString* str) const;
    int cmp(const char* s) const;

    // The buffer size a string of length n keeps.
    static int capacityFor(int n);

private:
    // Buffers of the smallest two capacity steps (lengths below 16) live in
    // the string itself: most strings (names, keys, numbers) are short, and a
    // table of them then costs one small allocation a string instead of two.
    static constexpr int kLocalCapacity = 16;
    union Store {
        char* heap;  // owned (array new) from capacity 24 on
        char local[kLocalCapacity];
    };

    bool onHeap() const { return length >= kLocalCapacity; }
    char* chars() const { return onHeap() ? store.heap : store.local; }
    // Whether s points into this string's bytes (which a resize may move).
    bool holds(const char* s) const;
    // Sets the length, reallocating when the capacity step changes.
    void resize(int newLength);

    mutable Store store;
    int length = 0;
};
