#pragma once
// A PDF document opened from a file: its catalog, trailer, objects by
// identity and the pages of its page tree.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/value.h"

namespace platform::pdf {

enum class OpenResult {
    Ok,
    Unreadable,     // missing, not a PDF, or too damaged to recover
    NeedsPassword,  // encrypted with a user password; none is ever offered
};

class Document {
public:
    // Never throws; a document that did not open is not ok and hands out
    // null values and no pages.
    static Document open(const std::string& path);

    Document() = default;
    bool ok() const { return state_ != nullptr; }
    OpenResult result() const { return result_; }

    Value trailer() const;
    // The trailer's Root dictionary; null when absent.
    Value catalog() const;
    // The indirect object of that identity; null when there is none.
    Value object(ObjectId id) const;

    // The Page dictionaries of the page tree in tree order. Nodes already
    // visited (a tree that loops) and nodes deeper than kMaxPageTreeDepth
    // are skipped; a kid that is not a dictionary is skipped. A node counts
    // as a page when its Type is Page, or, without a Type, when it has no
    // Kids.
    std::vector<Value> pages() const;

    // How many times the document's stream data were decoded (read through
    // their filters); a stream that failed is not decoded again.
    uint64_t streamDecodes() const;

    // The budget the document's decoded stream data draw from while they
    // live; the caller keeps it alive as long as the document. Decoded data
    // past it fail their stream.
    void setMemoryBudget(MemoryBudget* budget);
    // The flag that stops decoding once set (a cancelled job): every read of
    // stream data checks it. The caller keeps it alive as long as the
    // document.
    void setCancelFlag(const std::atomic<int32_t>* cancel);

    static constexpr int kMaxPageTreeDepth = 256;

private:
    std::shared_ptr<DocumentState> state_;
    OpenResult result_ = OpenResult::Unreadable;
};

}  // namespace platform::pdf
