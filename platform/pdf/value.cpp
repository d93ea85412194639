// Typed access to qpdf's objects; every qpdf call is wrapped, since qpdf
// reports damaged objects by throwing.

#include <exception>
#include <limits>

#include "document_state.h"
#include "platform/pdf/value.h"

namespace platform::pdf {

// Every null takes the form of an empty Value without an Impl, so isNull() and guarded() need no
// call into qpdf to spot one. An uninitialized handle is tested first, before anything else is
// asked of it.
Value makeValue(const std::shared_ptr<DocumentState>& doc, QPDFObjectHandle handle)
{
    if (!handle.isInitialized() || handle.isNull()) {
        return {};
    }
    // The Impl shares ownership of the document state, so the state lives at least as long as any
    // value taken from it.
    return Value(std::make_shared<const Value::Impl>(Value::Impl{doc, std::move(handle)}));
}

namespace {

// Runs f on the handle; fallback when the value is null or qpdf throws.
template <typename T, typename F>
T guarded(const Value::Impl* impl, T fallback, F&& f)
{
    // An empty Value has no handle to pass on, and each accessor then gives its own notion of
    // nothing: nullopt, 0, false or another empty Value.
    if (impl == nullptr) {
        return fallback;
    }
    try {
        // The callable runs inside the try, so everything an accessor asks of qpdf belongs in its
        // lambda. Only exceptions derived from std::exception are turned into the fallback.
        return f(impl->handle);
    } catch (const std::exception&) {
        return fallback;
    }
}

// qpdf writes names as "/Type" while callers of Value use "Type". A text without the slash, or an
// empty one, passes unchanged.
std::string withoutSlash(const std::string& name)
{
    return !name.empty() && name[0] == '/' ? name.substr(1) : name;
}

}  // namespace

ValueType Value::type() const
{
    return guarded(impl(), ValueType::Null, [](QPDFObjectHandle& h) {
        switch (h.getTypeCode()) {
        case ::ot_boolean:
            return ValueType::Boolean;
        case ::ot_integer:
            return ValueType::Integer;
        case ::ot_real:
            return ValueType::Real;
        case ::ot_string:
            return ValueType::String;
        case ::ot_name:
            return ValueType::Name;
        case ::ot_array:
            return ValueType::Array;
        case ::ot_dictionary:
            return ValueType::Dictionary;
        case ::ot_stream:
            return ValueType::Stream;
        // Any other type code, such as a null or an operator, reads as Null.
        default:
            return ValueType::Null;
        }
    });
}

ObjectId Value::id() const
{
    // A direct object has object number and generation 0 in qpdf. A damaged or empty value gives a
    // default ObjectId.
    return guarded(impl(), ObjectId{}, [](QPDFObjectHandle& h) {
        const QPDFObjGen og = h.getObjGen();
        return ObjectId{og.getObj(), og.getGen()};
    });
}

std::optional<bool> Value::boolean() const
{
    return guarded(impl(), std::optional<bool>{}, [](QPDFObjectHandle& h) -> std::optional<bool> {
        if (!h.isBool()) {
            return std::nullopt;
        }
        return h.getBoolValue();
    });
}

std::optional<int32_t> Value::integer() const
{
    return guarded(impl(), std::optional<int32_t>{}, [](QPDFObjectHandle& h) -> std::optional<int32_t> {
        if (!h.isInteger()) {
            return std::nullopt;
        }
        const long long v = h.getIntValue();
        constexpr long long lo = std::numeric_limits<int32_t>::min();
        constexpr long long hi = std::numeric_limits<int32_t>::max();
        // Clamped while still a long long, since narrowing first could change the sign or the
        // size: 9999999999 becomes 2147483647. Callers cannot tell a clamped value from a real one
        // at the limit.
        return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
    });
}

std::optional<float> Value::real() const
{
    return guarded(impl(), std::optional<float>{}, [](QPDFObjectHandle& h) -> std::optional<float> {
        if (!h.isReal()) {
            return std::nullopt;
        }
        // qpdf parses to double; the result is rounded to single precision here, so 0.1 comes back
        // as 0.1f.
        return static_cast<float>(h.getNumericValue());
    });
}

std::optional<float> Value::number() const
{
    // Goes through integer(), so a huge integer is clamped before it becomes a float. Anything
    // that is no number ends as nullopt from real().
    if (auto i = integer()) {
        return static_cast<float>(*i);
    }
    return real();
}

std::optional<std::string> Value::string() const
{
    return guarded(impl(), std::optional<std::string>{}, [](QPDFObjectHandle& h) -> std::optional<std::string> {
        if (!h.isString()) {
            return std::nullopt;
        }
        // The raw bytes of the string, with escapes and hex resolved but no text encoding applied;
        // zero bytes may be among them.
        return h.getStringValue();
    });
}

std::optional<std::string> Value::name() const
{
    return guarded(impl(), std::optional<std::string>{}, [](QPDFObjectHandle& h) -> std::optional<std::string> {
        if (!h.isName()) {
            return std::nullopt;
        }
        return withoutSlash(h.getName());
    });
}

size_t Value::count() const
{
    return guarded(impl(), size_t{0}, [](QPDFObjectHandle& h) -> size_t {
        // Only arrays have a count. Dictionaries and streams give 0, so a loop over count() and
        // at() simply does nothing on them.
        if (!h.isArray()) {
            return 0;
        }
        const int n = h.getArrayNItems();
        return n > 0 ? static_cast<size_t>(n) : 0;
    });
}

Value Value::at(size_t i) const
{
    const Impl* self = impl();
    return guarded(self, Value{}, [&](QPDFObjectHandle& h) -> Value {
        // The bound is checked before the cast to int: size_t(-1) would become -1 and slip past
        // the test against the item count below.
        if (!h.isArray() || i >= static_cast<size_t>(std::numeric_limits<int>::max())) {
            return {};
        }
        const int index = static_cast<int>(i);
        if (index >= h.getArrayNItems()) {
            return {};
        }
        // The element shares this value's document state, so it stays usable after the array's
        // Value is gone.
        return makeValue(self->doc, h.getArrayItem(index));
    });
}

namespace {

// A stream's dictionary stands in for the stream in the dictionary calls.
QPDFObjectHandle dictionaryOf(QPDFObjectHandle& h)
{
    // This lets get(), has() and entries() work on a stream directly. Other types pass through,
    // and the callers test for a dictionary afterwards.
    if (h.isStream()) {
        return h.getDict();
    }
    return h;
}

}  // namespace

std::vector<std::pair<std::string, Value>> Value::entries() const
{
    using Entries = std::vector<std::pair<std::string, Value>>;
    const Impl* self = impl();
    return guarded(self, Entries{}, [&](QPDFObjectHandle& h) -> Entries {
        QPDFObjectHandle dict = dictionaryOf(h);
        Entries out;
        if (!dict.isDictionary()) {
            return out;
        }
        // The map is sorted by key, so entries come in that order and not in the order of the
        // file.
        for (auto& [key, value] : dict.getDictAsMap()) {
            // Each entry is guarded on its own: one damaged value reads as
            // null without losing its neighbours.
            Value v;
            try {
                v = makeValue(self->doc, value);
            } catch (const std::exception&) {
            }
            // A failed value keeps its key with an empty Value beside it. An exception outside the
            // inner try still loses the whole list to the guard.
            out.emplace_back(withoutSlash(key), std::move(v));
        }
        return out;
    });
}

Value Value::get(std::string_view key) const
{
    const Impl* self = impl();
    return guarded(self, Value{}, [&](QPDFObjectHandle& h) -> Value {
        QPDFObjectHandle dict = dictionaryOf(h);
        if (!dict.isDictionary()) {
            return {};
        }
        // qpdf answers a missing key with a null it describes at some cost.
        const std::string name = "/" + std::string(key);
        // A missing key is answered here without asking qpdf for it; getKey() runs only for keys
        // that are present.
        if (!dict.hasKey(name)) {
            return {};
        }
        return makeValue(self->doc, dict.getKey(name));
    });
}

bool Value::has(std::string_view key) const
{
    // A key whose value is null, or whose value cannot be read, counts as absent, in line with
    // get().
    return !get(key).isNull();
}

Value Value::streamDict() const
{
    const Impl* self = impl();
    return guarded(self, Value{}, [&](QPDFObjectHandle& h) -> Value {
        if (!h.isStream()) {
            return {};
        }
        return makeValue(self->doc, h.getDict());
    });
}

bool Value::sameObject(const Value& other) const
{
    // Two empty values are the same, and an empty one never equals one that holds something.
    if (impl() == nullptr || other.impl() == nullptr) {
        return impl() == other.impl();
    }
    // Object numbers mean something only within one document, so object 5 of two files must not
    // match.
    if (impl()->doc != other.impl()->doc) {
        return false;
    }
    const ObjectId a = id();
    if (!a.isDirect()) {
        // Indirect objects are the same exactly when number and generation agree, however each was
        // reached.
        return a == other.id();
    }
    // Direct objects have no number of their own, so qpdf is asked whether both handles share one
    // underlying object. Two separate dictionaries with equal contents are not the same.
    return guarded(impl(), false, [&](QPDFObjectHandle& h) { return h.isSameObjectAs(other.impl()->handle); });
}

}  // namespace platform::pdf
