// Deep conversion of document values into Objects.

#include "converter.h"

#include <string>

#include "filter/core/gmem.h"
#include "filter/pdf/pdf_stream.h"

using platform::pdf::ObjectId;
using platform::pdf::Value;
using platform::pdf::ValueType;

// Builds Objects from document values, recursing through arrays, dictionaries and stream
// dictionaries. convert handles scalars at once; a container first goes through a cache lookup,
// then enter, addElements or addEntries, which call convert again, and leave. Converted indirect
// containers are stored in the ObjectCache, so later uses share one container by reference count.
// Each successful enter needs its leave, as the depth and the in-progress set they share are what
// end the recursion. The constructors, init methods and LookupCGPDF each use a fresh Converter, so
// this guard state lasts for one call.
ObjectCache::~ObjectCache()
{
    // The streams go with their objects: nothing is kept for them any more.
    kept.clear();
    // keptIndex holds iterators into kept, so both are emptied before the loop: a stream deleted
    // there may call forgetImage, which must find no entry.
    keptIndex.clear();
    for (auto& [id, obj] : objects) {
        obj.free();
    }
}

bool Converter::enter(const Value& v)
{
    // Tested before the insert, so a refusal leaves no id behind. Callers must not call leave
    // after false.
    if (depth_ >= kMaxObjectDepth) {
        return false;
    }
    const ObjectId id = v.id();
    // Direct values have no id to remember; only the depth limits them. If array 7 holds a
    // reference to 7, the inner insert fails and that element becomes null.
    if (!id.isDirect() && !inProgress_.insert(id).second) {
        return false;
    }
    ++depth_;
    return true;
}

void Converter::leave(const Value& v)
{
    --depth_;
    const ObjectId id = v.id();
    if (!id.isDirect()) {
        inProgress_.erase(id);
    }
}

void Converter::convert(const Value& v, Object* obj)
{
    // Every early return below leaves a valid null behind.
    obj->initNull();
    const ValueType type = v.type();
    switch (type) {
    case ValueType::Boolean:
        obj->initBool(v.boolean().value_or(false) ? 1 : 0);
        return;
    case ValueType::Integer:
        obj->initInt(v.integer().value_or(0));
        return;
    case ValueType::Real:
        // Single precision, widened.
        obj->initReal(static_cast<double>(v.real().value_or(0.0f)));
        return;
    case ValueType::Name:
        obj->initName(v.name().value_or(std::string()).c_str());
        return;
    case ValueType::String: {
        const std::string bytes = v.string().value_or(std::string());
        obj->initString(new GString(bytes.data(), static_cast<int>(bytes.size())));
        return;
    }
    case ValueType::Array:
    case ValueType::Dictionary:
    case ValueType::Stream:
        break;
    default:
        return;
    }

    const ObjectId id = v.id();
    if (!id.isDirect()) {
        auto it = cache_->objects.find(id);
        if (it != cache_->objects.end()) {
            ++cache_->reused;
            // Adds a reference to the shared container, so a change made through one holder shows
            // in the others.
            it->second.copy(obj);
            return;
        }
    }
    // A container that contains itself, or nesting past the cap: null in
    // place of the repeated container.
    if (!enter(v)) {
        return;
    }
    ++cache_->converted;
    if (type == ValueType::Array) {
        obj->initArray();
        obj->getArray()->platformArray = v;
        addElements(obj->getArray(), v);
    } else if (type == ValueType::Dictionary) {
        obj->initDict();
        obj->getDict()->platformDict = v;
        // cache() is null when the converter uses its own local_ cache, which the Dict would
        // outlive.
        obj->getDict()->cache = cache();
        addEntries(obj->getDict(), v);
    } else {
        Dict* dict = new Dict();
        dict->platformDict = v.streamDict();
        dict->cache = cache();
        addEntries(dict, v);
        // The stream takes over dict and releases it in its destructor.
        obj->initStream(new PDFStream(v, dict, cache()));
    }
    leave(v);
    if (!id.isDirect()) {
        Object kept;
        // The cache owns this extra reference and drops it in its destructor, so kept is not freed
        // here.
        cache_->objects.emplace(id, *obj->copy(&kept));
    }
}

void Converter::addElements(Array* array, const Value& v)
{
    for (size_t i = 0; i < v.count(); ++i) {
        Object elem;
        convert(v.at(i), &elem);
        // The array takes over the element's value; freeing elem here would release it twice.
        array->add(&elem);
    }
}

void Converter::addEntries(Dict* dict, const Value& v)
{
    for (const auto& [key, value] : v.entries()) {
        Object val;
        convert(value, &val);
        // The Dict frees its keys with gfree, so it gets a copy of its own.
        dict->add(copyString(key.c_str()), &val);
    }
}

void Converter::fillArray(Array* array, const Value& v)
{
    if (v.type() != ValueType::Array || !enter(v)) {
        return;
    }
    addElements(array, v);
    leave(v);
}

void Converter::fillDict(Dict* dict, const Value& v)
{
    const ValueType type = v.type();
    if ((type != ValueType::Dictionary && type != ValueType::Stream) || !enter(v)) {
        return;
    }
    addEntries(dict, v);
    leave(v);
}

Dict* Converter::streamDict(const Value& stream)
{
    auto* dict = new Dict();
    dict->platformDict = stream.streamDict();
    dict->cache = cache();
    // The stream's own identity guards its dictionary: a stream whose
    // dictionary reaches the stream again gets null there.
    fillDict(dict, stream);
    return dict;
}

Object* Object::initArray(const Value& v, ObjectCache* cache)
{
    if (v.type() != ValueType::Array) {
        return initNull();
    }
    Converter(cache).convert(v, this);
    return this;
}

Object* Object::initDict(const Value& v, ObjectCache* cache)
{
    if (v.type() != ValueType::Dictionary) {
        return initNull();
    }
    Converter(cache).convert(v, this);
    return this;
}

Object* Object::initStream(const Value& v, ObjectCache* cache)
{
    if (v.type() != ValueType::Stream) {
        return initNull();
    }
    Converter(cache).convert(v, this);
    return this;
}

Array::Array(const Value& v, ObjectCache* cache) : platformArray(v)
{
    Converter(cache).fillArray(this, v);
}

Dict::Dict(const Value& v, ObjectCache* cacheIn) : platformDict(v), cache(cacheIn)
{
    Converter(cacheIn).fillDict(this, v);
}

Object* Dict::LookupCGPDF(const char* key, Object* obj) const
{
    // Reads the document's dictionary, not entries, so values added with add are not seen here.
    const Value v = platformDict.get(key);
    if (v.isNull()) {
        return obj->initNull();
    }
    Converter(cache).convert(v, obj);
    return obj;
}
