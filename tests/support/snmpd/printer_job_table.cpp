// The simulated printer's jobs served by a running agent.

#include "test_support/printer_job_table.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "snmp/snmp_settings.h"

namespace test_support {

namespace {

// Follows print jobs through the bytes a simulated printer receives and mirrors them as objects in
// a running SNMP agent. Handler::scan cuts the stream into jobs and passes each one to seen, which
// parses it and merges it into jobs_; publishLocked then rebuilds the agent's whole object list
// from jobs_. setHolding, setStoring and followControl steer when a job counts as printed, stored
// or cancelled. jobs_ and the flags are shared between these paths, so they are touched only under
// mutex_.
constexpr std::string_view kStartJob = "@ZRK SJ";
constexpr std::string_view kEndJob = "@ZRK EJ";
constexpr std::string_view kInfo = "@ZRK JI ";
// Job-monitoring MIB states and the reason bit of a job on the engine.
constexpr int kPendingHeld = 4;
constexpr int kProcessing = 5;
constexpr int kCanceled = 7;
constexpr int kCompleted = 9;
// The maker's job type of a job stored on the printer (attribute 313).
constexpr int kStoredOnPrinter = 4;
// Job-control operations.
constexpr int kCancel = 1;
constexpr int kPrint = 4;
constexpr int kReasonPrinting = 0x1000;
// The job-number table's rows: one arc a character, zeros up to this many.
constexpr size_t kNameRowArcs = 114;

using Arcs = std::vector<uint32_t>;

// Puts a dot before each arc, the first included: {1, 3, 6} becomes ".1.3.6". followControl relies
// on this form when it matches the logged oids, which also start with a dot.
std::string dotted(const Arcs& arcs)
{
    std::string out;
    for (const uint32_t arc : arcs) {
        out += "." + std::to_string(arc);
    }
    return out;
}

Arcs jobMib(std::initializer_list<uint32_t> rest)
{
    Arcs arcs = {1, 3, 6, 1, 4, 1, 2699, 1, 1, 1};
    arcs.insert(arcs.end(), rest);
    return arcs;
}

Arcs enterprise(std::initializer_list<uint32_t> rest)
{
    const auto base = snmp::privateEnterpriseArc(snmp::Settings{});
    Arcs arcs(base.begin(), base.end());
    arcs.insert(arcs.end(), rest);
    return arcs;
}

// The line that starts at or after from, up to its line end.
std::string_view lineAt(std::string_view stream, size_t at)
{
    const size_t end = stream.find('\n', at);
    // A last line without a line end runs to the end of the stream.
    std::string_view line = stream.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// "NAME=\"value\"" or "NAME=value": the value without its quotes.
std::string infoValue(std::string_view assignment)
{
    const size_t equals = assignment.find('=');
    std::string_view value = equals == std::string_view::npos ? std::string_view() : assignment.substr(equals + 1);
    // The size check keeps a lone quote, which is both front and back, from being cut to a
    // negative length. DOCUMENT="a.txt" gives a.txt, and text without an equals sign gives an
    // empty value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

}  // namespace

class PrinterJobTable::Handler final : public ProtocolHandler {
public:
    explicit Handler(PrinterJobTable& table) : table_(table) {}

    // A job not yet ended is looked at again from its start, so its lines
    // and pages are read whole once more bytes have come.
    size_t scan(std::string_view received, size_t from, PrinterModel&, std::string&) override
    {
        size_t at = from;
        for (;;) {
            const size_t start = received.find(kStartJob, at);
            // Returns where the next scan has to begin. With 100 bytes received and no start
            // found, that is 93, keeping the last 7 bytes; max stops it from falling back behind a
            // job already ended.
            if (start == std::string_view::npos) {
                // A start split over two reads is found in the next one.
                return std::max(at, received.size() > kStartJob.size() ? received.size() - kStartJob.size() : 0);
            }
            const size_t end = received.find(kEndJob, start);
            if (end == std::string_view::npos) {
                table_.seen(received.substr(start), false);
                return start;
            }
            table_.seen(received.substr(start, end - start), true);
            // Going on behind the end mark lets one read deliver several jobs.
            at = end + kEndJob.size();
        }
    }

private:
    PrinterJobTable& table_;
};

std::vector<std::string> PrinterJobTable::liveSubtrees()
{
    // Each object publishLocked writes must lie under one of these three prefixes. The job-control
    // table is not among them, as the agent serves it through its own option.
    return {dotted(jobMib({})), dotted(enterprise({1, 5, 7})), dotted(enterprise({1, 5, 2}))};
}

PrinterJobTable::PrinterJobTable(Snmpd& agent) : agent_(agent)
{
    const std::lock_guard lock(mutex_);
    // With no jobs yet this publishes an empty list, replacing whatever the live subtrees served
    // before.
    publishLocked();
}

Snmpd::Options PrinterJobTable::agentOptions()
{
    Snmpd::Options options;
    options.liveSubtrees = liveSubtrees();
    options.writeCommunity = kWriteCommunity;
    // followControl watches column 3 of this same entry, so the two arc lists must change
    // together.
    options.jobControl = Snmpd::JobControlTable{.entry = dotted(enterprise({1, 5, 5, 1, 1})), .key = 0x0A0B0C0D};
    return options;
}

std::unique_ptr<ProtocolHandler> PrinterJobTable::handler()
{
    return std::make_unique<Handler>(*this);
}

void PrinterJobTable::setHolding(bool holding)
{
    const std::lock_guard lock(mutex_);
    holding_ = holding;
    if (!holding) {
        for (Job& job : jobs_) {
            // Jobs still arriving are left alone; seen decides about them when their end comes, by
            // the flags set at that time.
            job.printed = job.printed || (job.received && !job.stored && !job.cancelled);
        }
    }
    publishLocked();
}

void PrinterJobTable::setStoring(bool storing)
{
    const std::lock_guard lock(mutex_);
    // Nothing is published, because the flag matters only to jobs whose end is seen later.
    storing_ = storing;
}

void PrinterJobTable::followControl()
{
    const std::vector<std::string> sets = agent_.loggedSets();
    // The closing dot makes the rest of a matching oid the bare job number and keeps instance 1
    // from matching 10.
    const std::string operation = dotted(enterprise({1, 5, 5, 1, 1, 3, 1})) + ".";
    const std::lock_guard lock(mutex_);
    bool changed = false;
    // loggedSets returns the whole log each time, so setsFollowed_ remembers how far it was read.
    // Ignored Sets are passed over for good: a print request for a job not yet stored has no
    // effect later.
    for (; setsFollowed_ < sets.size(); ++setsFollowed_) {
        // "<oid> integer <value>"
        std::istringstream set(sets[setsFollowed_]);
        std::string oid, type;
        int value = 0;
        if (!(set >> oid >> type >> value) || !oid.starts_with(operation)) {
            continue;
        }
        const std::string number = oid.substr(operation.size());
        // Numbers are compared as text, so an oid with further arcs behind the job number simply
        // finds no job.
        const auto job =
            std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return std::to_string(j.number) == number; });
        if (job == jobs_.end() || job->printed || job->cancelled) {
            continue;
        }
        if (value == kCancel) {
            job->cancelled = true;
        } else if (value == kPrint && job->stored) {
            job->printed = true;
        } else {
            continue;
        }
        // Both operations end the storing; publishLocked then reports the job as completed or
        // cancelled.
        job->stored = false;
        changed = true;
    }
    if (changed) {
        publishLocked();
    }
}

std::vector<PrinterJobTable::Job> PrinterJobTable::jobs() const
{
    const std::lock_guard lock(mutex_);
    return jobs_;
}

bool PrinterJobTable::published() const
{
    const std::lock_guard lock(mutex_);
    return published_;
}

void PrinterJobTable::seen(std::string_view lines, bool ended)
{
    Job read;
    read.received = ended;
    read.pages = countPrinted(lines).pages;
    const std::string startLine(lineAt(lines, 0));
    // Walks the info lines in order, so a name given twice keeps its last value; names not listed
    // below are skipped.
    for (size_t at = lines.find(kInfo); at != std::string_view::npos; at = lines.find(kInfo, at + kInfo.size())) {
        const std::string_view assignment = lineAt(lines, at + kInfo.size());
        const std::string value = infoValue(assignment);
        if (assignment.starts_with("SUBMISSION=")) {
            read.submission = value;
        } else if (assignment.starts_with("USER=")) {
            read.user = value;
        } else if (assignment.starts_with("MACHINE=")) {
            read.host = value;
        } else if (assignment.starts_with("OS=")) {
            read.os = value;
        } else if (assignment.starts_with("DOCUMENT=")) {
            read.document = value;
        }
    }

    const std::lock_guard lock(mutex_);
    // A job is known by its start line, which carries the sender's job id.
    auto known = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.startLine == startLine; });
    if (known == jobs_.end()) {
        // Jobs are never removed from jobs_, so size plus one is unique: the third job to arrive
        // gets number 3.
        read.number = static_cast<uint32_t>(jobs_.size() + 1);
        read.startLine = startLine;
        known = jobs_.insert(jobs_.end(), std::move(read));
    } else {
        // A job received whole is final. Parsing it again must not undo a print, store or cancel
        // decided since.
        if (known->received) {
            return;
        }
        read.number = known->number;
        read.startLine = startLine;
        // The number and start line were copied first so that only real news counts as a
        // difference; bytes that add no page or detail cause no rewrite of the agent.
        if (read == *known) {
            return;
        }
        *known = std::move(read);
    }
    // Storing wins over holding. A whole job is stored when storing_ is set, stays processing when
    // only holding_ is set, and is printed at once when neither is.
    known->stored = known->received && storing_;
    known->printed = known->received && !holding_ && !storing_;
    publishLocked();
}

// The caller must already hold mutex_, which cannot be locked twice by one thread. The list is
// built afresh each time because setLiveObjects replaces everything served.
void PrinterJobTable::publishLocked()
{
    std::vector<Snmpd::Object> objects;
    const auto integer = [&](const Arcs& arcs, int64_t value) {
        objects.push_back({dotted(arcs), "integer", std::to_string(value)});
    };
    // A printer answers every text of a job it knows, empty or not: a job's
    // details are read in one request, which a missing object fails whole.
    const auto text = [&](const Arcs& arcs, std::string_view value) {
        objects.push_back(Snmpd::Object::octets(dotted(arcs), value));
    };
    for (const Job& job : jobs_) {
        const uint32_t n = job.number;
        const auto pages = static_cast<int64_t>(job.pages);
        // Also true for a job whose end has not come yet, so it shows as processing from its first
        // line on.
        const bool printing = !job.printed && !job.stored && !job.cancelled;
        integer(jobMib({3, 1, 1, 2, 1, n}), job.printed     ? kCompleted
                                            : job.cancelled ? kCanceled
                                            : job.stored    ? kPendingHeld
                                                            : kProcessing);
        integer(jobMib({3, 1, 1, 3, 1, n}), printing ? kReasonPrinting : 0);
        integer(jobMib({3, 1, 1, 8, 1, n}), pages);
        text(jobMib({3, 1, 1, 9, 1, n}), job.user);
        text(jobMib({4, 1, 1, 4, 1, n, 23, 1}), job.document);
        text(jobMib({4, 1, 1, 4, 1, n, 29, 1}), job.host);
        text(jobMib({4, 1, 1, 4, 1, n, 35, 1}), job.document);
        integer(jobMib({4, 1, 1, 3, 1, n, 52, 1}), 0);
        integer(jobMib({4, 1, 1, 3, 1, n, 90, 1}), 1);
        // Sheets count once they are out of the printer.
        integer(jobMib({4, 1, 1, 3, 1, n, 151, 1}), job.printed ? pages : 0);
        integer(jobMib({4, 1, 1, 3, 1, n, 175, 1}), job.printed ? pages : 0);
        // A stored job is its own host job, so it keeps its type.
        for (const auto& [type, value] : {std::pair<uint32_t, int64_t>{2, 0},
                                          {203, job.stored ? n : 0},
                                          {303, 0},
                                          {312, 0},
                                          {313, job.stored ? kStoredOnPrinter : 0},
                                          {403, 1}}) {
            integer(enterprise({1, 5, 7, 1, 1, 3, 1, n, type, 1}), value);
        }
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 3, 1}), "");
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 13, 1}), job.os);
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 15, 1}), job.user);
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 16, 1}), "");
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 17, 1}), job.document);
        text(enterprise({1, 5, 7, 1, 1, 4, 1, n, 401, 1}), std::string_view("\x01\x01", 2));
        Arcs nameRow = enterprise({1, 5, 2, 1, 1, 3});
        // The row has a fixed width, the name padded with zeros and followed by a 1. If the prefix
        // had 13 arcs, a 5-character name would take 96 zeros and names up to 101 characters would
        // fit. An empty or longer name gets no row, while the job stays in the other tables.
        if (!job.submission.empty() && nameRow.size() + job.submission.size() <= kNameRowArcs) {
            for (const char c : job.submission) {
                // Without the cast, a character above 127 could be negative and turn into a huge
                // arc.
                nameRow.push_back(static_cast<unsigned char>(c));
            }
            nameRow.resize(kNameRowArcs, 0);
            nameRow.push_back(1);
            integer(nameRow, n);
        }
    }
    // The call stands left of && so that it runs even after an earlier failure; the other way
    // round, one failure would stop all later updates. Once false, published_ stays false.
    published_ = agent_.setLiveObjects(objects) && published_;
}

}  // namespace test_support
