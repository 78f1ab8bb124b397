#include "LoadProgress.h"

#include "BackgroundPriority.h"
#include "Database.h"

int loadingConnections(qint64 span, qint64 splitSpan) {
    if (span < splitSpan)
        return 1;
    return BackgroundPriority::mostThreads();
}

void LoadProgress::finish() {
    std::vector<std::function<void()>> waiting;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        waiting.swap(m_whenFinished);
    }
    for (const auto& done : waiting)
        done();
}

bool LoadProgress::finished() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void LoadProgress::whenFinished(std::function<void()> done) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_finished) {
            m_whenFinished.push_back(std::move(done));
            return;
        }
    }
    done();
}

namespace LoadHold {
namespace {

std::mutex holdMutex;
std::function<void(Point)> currentHold;

} // namespace

void setForTesting(std::function<void(Point)> hold) {
    const std::lock_guard<std::mutex> lock(holdMutex);
    currentHold = std::move(hold);
}

void at(Point point) {
    std::function<void(Point)> hold;
    {
        const std::lock_guard<std::mutex> lock(holdMutex);
        hold = currentHold;
    }
    if (hold)
        hold(point);
}

} // namespace LoadHold

std::optional<std::pair<qint64, qint64>> idSpan(Database& db, const QString& table) {
    std::optional<std::pair<qint64, qint64>> span;
    db.forEachRowView(QStringLiteral("SELECT (SELECT min(ID) FROM %1), (SELECT max(ID) FROM %1)").arg(table),
                      {}, [&](const RowView& row) {
                          if (!row.isNull(0))
                              span.emplace(row.integer(0), row.integer(1));
                          return false;
                      });
    return span;
}
