#pragma once
// GList: a growable list of pointers; the list owns its array, not the elements.

class GList {
public:
    GList();
    explicit GList(int capacity);
    GList(const GList&) = delete;
    GList& operator=(const GList&) = delete;
    ~GList();

    int getLength() const { return length; }
    // No range check: callers keep 0 <= i < length.
    void* get(int i) const { return data[i]; }

    void append(void* p);
    void append(GList* list);
    void insert(int i, void* p);
    // Removes and returns the element at i.
    void* del(int i);

    // Growth step; 0 doubles the capacity.
    void setAllocIncr(int incr) { inc = incr; }
    int getCapacity() const { return size; }

private:
    void expand();
    void shrink();

    void** data = nullptr;
    int size = 0;
    int length = 0;
    int inc = 0;
};

// Deletes every element of a list of T* and then the list.
template <typename T>
void deleteGList(GList* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->getLength(); ++i)
        delete static_cast<T*>(list->get(i));
    delete list;
}
