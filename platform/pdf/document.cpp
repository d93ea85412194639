// Opening a PDF file through qpdf and walking its page tree.

#include <fcntl.h>
#include <qpdf/QPDFExc.hh>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <set>

#include "document_state.h"
#include "platform/pdf/document.h"

namespace platform::pdf {

namespace {

// Larger files are parsed from the file, so a huge job does not take its
// size in memory.
constexpr off_t kMaxInMemoryBytes = off_t{256} << 20;

// The whole regular file of at most kMaxInMemoryBytes; false (out
// unspecified) otherwise or on any read error.
bool readWhole(const std::string& path, std::string* out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Checked on the open descriptor, so the file measured is the file read. Pipes and devices are
    // refused because their st_size does not tell how much they hold.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxInMemoryBytes;
    if (ok) {
        out->resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < out->size()) {
            const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A read of 0 before the expected size means the file shrank meanwhile. That counts as
            // failure, and the caller then parses from the file.
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

Document Document::open(const std::string& path)
{
    Document doc;
    try {
        auto state = std::make_shared<DocumentState>();
        // By default qpdf prints its warnings to standard error.
        state->qpdf.setSuppressWarnings(true);
        // Parsing from memory: reading through the file costs two system
        // calls for every object qpdf reaches, more than the parse itself.
        if (readWhole(path, &state->bytes)) {
            // qpdf reads from this buffer without copying it, so the bytes live in the state
            // beside the parser. The empty password opens files that need none from the user.
            state->qpdf.processMemoryFile(path.c_str(), state->bytes.data(), state->bytes.size(), "");
        } else {
            state->qpdf.processFile(path.c_str(), "");
        }
        // Set only once parsing has succeeded. After a failed open state_ stays null, which the
        // other methods test for.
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

// Object numbers start at 1, so zero and negative ones give an empty value without asking qpdf.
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

// Walks depth first in Kids order, which is the page order of the document.
struct PageWalk {
    std::set<ObjectId> visited;
    std::vector<Value> pages;

    void node(const Value& v, int depth)
    {
        if (v.type() != ValueType::Dictionary || depth > Document::kMaxPageTreeDepth) {
            return;
        }
        const ObjectId id = v.id();
        // An object met before is skipped, which breaks loops and keeps a page listed twice from
        // appearing twice. Direct objects have no id to remember, so for them only the depth limit
        // stops the walk.
        if (!id.isDirect() && !visited.insert(id).second) {
            return;
        }
        // A dictionary without a Type is a page unless it has a Kids array. One with a Type other
        // than Page is treated as an inner node.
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

uint64_t Document::streamDecodes() const
{
    return state_ != nullptr ? state_->streamDecodes.load() : 0;
}

// Does nothing when the document did not open. The budget stays the caller's and must outlive its
// use here.
void Document::setMemoryBudget(MemoryBudget* budget)
{
    if (state_ != nullptr) {
        state_->memory = budget;
    }
}

void Document::setCancelFlag(const std::atomic<int32_t>* cancel)
{
    if (state_ != nullptr) {
        state_->cancel = cancel;
    }
}

std::vector<Value> Document::pages() const
{
    PageWalk walk;
    walk.node(catalog().get("Pages"), 0);
    // A member of a local is not moved implicitly on return, so without std::move the list would
    // be copied.
    return std::move(walk.pages);
}

}  // namespace platform::pdf
