/*
 * Wraps interface pointers so that tests call them like ordinary objects and cannot forget to
 * release them. A wrapper takes over one reference, reaches the function table through the object
 * on each call, and releases the reference when it goes out of scope. The IO wrapper adds short
 * forms of the calls and passes their result codes on unchanged. Calls without a short form go
 * through table() with get() as the object.
 */
#pragma once
// Test-side owners of the framework's objects, calling the interfaces
// through their tables as the common library does.

#include <memory>
#include <string>

#include "platform/iolink/owned.h"

namespace iolink_test {

using Address = platform::iolink::OwnedAddress;

inline Address addressOf(const std::string& uri)
{
    return Address(IolinkCreateCIOAddressFromDeviceURI(uri.c_str()));
}

using Instance = platform::iolink::OwnedInstance;

// Holds one reference to an interface and gives it back at the end.
template <class Table>
class Interface {
public:
    explicit Interface(void* object) : object_(object) {}
    ~Interface()
    {
        if (object_ != nullptr) {
            table().Release(object_);
        }
    }
    // A copy would release the same single reference a second time.
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    void* get() const { return object_; }
    // An interface object begins with a pointer to its table, hence the two dereferences. The
    // object must not be null here; test the wrapper as a bool first.
    const Table& table() const { return **static_cast<const Table* const*>(object_); }

private:
    void* object_;
};

class IO : public Interface<XIOIOInterfaceTable> {
public:
    using Interface::Interface;
    int32_t setup(const CIOAddress* address) const
    {
        // Setup takes a count and an array of records; this is an array of one, with the remaining
        // fields empty.
        const XIOSetupRecord record{address, nullptr, nullptr, {0, 0}};
        return table().Setup(get(), 1, &record);
    }
    int32_t open() const { return table().Open(get()); }
    int32_t close() const { return table().Close(get()); }
    int32_t cancel() const { return table().Cancel(get()); }
    int32_t control(long code, void* argument = nullptr) const { return table().ControlCode(get(), code, argument); }
    // The count works both ways: it goes in as the number of bytes offered and comes back as what
    // the channel reports taken. Whatever the caller had stored in it is overwritten.
    int32_t write(const std::string& bytes, long* taken) const
    {
        *taken = static_cast<long>(bytes.size());
        return table().Write(get(), const_cast<char*>(bytes.data()), taken);
    }
    int32_t status(char* text) const { return table().Status(get(), text); }
    int32_t read(char* buffer, long* length) const { return table().Read(get(), buffer, length); }
    int32_t info(XIOXInfo* info) const { return table().Information(get(), info); }
};

using Information = Interface<XIOInformationTable>;
using ConnectionCheck = Interface<XIOConnectionCheckTable>;

}  // namespace iolink_test
