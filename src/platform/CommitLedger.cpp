#include "CommitLedger.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>

namespace CommitLedger {

namespace {

struct Step {
    FileId file;
    Stamp before;
    Stamp after;
    quint64 connection;
    bool rowsKnown; // the writer listed every row it changed
    std::shared_ptr<const std::vector<ChangedRow>> rows;
};

// Enough for the commits between two looks of a connection at the file (the program
// looks at every use of a memory copy); a look that finds its start gone reads the
// copies again, as for another program's change.
constexpr size_t kStepsKept = 4096;

struct Ledger {
    std::mutex mutex;
    std::deque<Step> steps;
};

Ledger& ledger() {
    // Never destroyed: connections held by statics close after the statics of this file.
    static Ledger* const kept = new Ledger;
    return *kept;
}

} // namespace

void firstPageWritten(const FileId& file, const Stamp& before, const Stamp& after, Writer* writer) {
    if (!file.known())
        return;
    Step step{file, before, after, writer ? writer->connection : 0, false, nullptr};
    if (writer && writer->sharesRows) {
        step.rowsKnown = writer->rowsComplete;
        step.rows = std::make_shared<const std::vector<ChangedRow>>(std::move(writer->rows));
        writer->rows.clear();
    }
    Ledger& kept = ledger();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    kept.steps.push_back(std::move(step));
    if (kept.steps.size() > kStepsKept)
        kept.steps.pop_front();
}

Between between(const FileId& file, const Stamp& from, const Stamp& to, quint64 connection) {
    Between found;
    // The file changed, and yet not its first page: nothing of the process explains that.
    if (!file.known() || from == to)
        return found;
    Ledger& kept = ledger();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    auto step = kept.steps.begin();
    const auto sameFile = [&file](const Step& each) { return each.file == file; };
    step = std::find_if(step, kept.steps.end(),
                        [&](const Step& each) { return sameFile(each) && each.before == from; });
    while (step != kept.steps.end()) {
        if (step->connection != connection) {
            if (!step->rowsKnown)
                return {};
            found.rows.insert(found.rows.end(), step->rows->begin(), step->rows->end());
        }
        if (step->after == to) {
            found.known = true;
            return found;
        }
        // The next writing of the file must start where this one ended: else another
        // program wrote between them.
        const Stamp reached = step->after;
        step = std::find_if(std::next(step), kept.steps.end(), sameFile);
        if (step == kept.steps.end() || step->before != reached)
            return {};
    }
    return {};
}

} // namespace CommitLedger
