// Opening a PDF file through qpdf and walking its page tree.

#include <qpdf/QPDFExc.hh>

#include <cstdio>
#include <exception>
#include <set>

#include "document_state.h"
#include "platform/pdf/document.h"

namespace platform::pdf {

Document Document::open(const std::string& path)
{
    Document doc;
    try {
        auto state = std::make_shared<DocumentState>();
        state->qpdf.setSuppressWarnings(true);
        state->qpdf.processFile(path.c_str(), "");
        doc.state_ = std::move(state);
        doc.result_ = OpenResult::Ok;
    } catch (const QPDFExc& e) {
        doc.result_ = e.getErrorCode() == qpdf_e_password ? OpenResult::NeedsPassword : OpenResult::Unreadable;
    } catch (const std::exception&) {
        doc.result_ = OpenResult::Unreadable;
    }
    return doc;
}

Value Document::trailer() const
{
    if (!state_) {
        return {};
    }
    try {
        return makeValue(state_, state_->qpdf.getTrailer());
    } catch (const std::exception&) {
        return {};
    }
}

Value Document::catalog() const
{
    return trailer().get("Root");
}

Value Document::object(ObjectId id) const
{
    if (!state_ || id.num <= 0) {
        return {};
    }
    try {
        return makeValue(state_, state_->qpdf.getObjectByID(id.num, id.gen));
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

struct PageWalk {
    std::set<ObjectId> visited;
    std::vector<Value> pages;

    void node(const Value& v, int depth)
    {
        if (v.type() != ValueType::Dictionary || depth > Document::kMaxPageTreeDepth) {
            return;
        }
        const ObjectId id = v.id();
        if (!id.isDirect() && !visited.insert(id).second) {
            return;
        }
        const auto type = v.get("Type").name();
        const Value kids = v.get("Kids");
        if (type == "Page" || (!type && kids.type() != ValueType::Array)) {
            pages.push_back(v);
            return;
        }
        const size_t n = kids.count();
        for (size_t i = 0; i < n; ++i) {
            node(kids.at(i), depth + 1);
        }
    }
};

}  // namespace

std::vector<Value> Document::pages() const
{
    PageWalk walk;
    walk.node(catalog().get("Pages"), 0);
    return std::move(walk.pages);
}

}  // namespace platform::pdf
