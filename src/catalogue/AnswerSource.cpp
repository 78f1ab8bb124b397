#include "AnswerSource.h"

#include <QFile>
#include <algorithm>
#include <thread>

namespace {

// The time the load under way still needs, as far as it can be told.
std::optional<std::chrono::milliseconds> timeLeft(const Readiness& copy, std::chrono::milliseconds loadTime) {
    const bool paceSettled = copy.timeLeft && copy.rowsRead * 10 >= copy.expectedRows;
    if (!paceSettled && loadTime > copy.elapsed)
        return loadTime - copy.elapsed;
    // A load that overran its guess without reading a row is not waited for.
    return copy.timeLeft;
}

} // namespace

AnswerSource chooseAnswerSource(const Readiness& copy, std::chrono::milliseconds databaseTime,
                                std::chrono::milliseconds loadTime) {
    switch (copy.state) {
    case Readiness::Ready:
        return AnswerSource::HeldCopy;
    case Readiness::Loading: {
        const auto left = timeLeft(copy, loadTime);
        return left && *left <= databaseTime ? AnswerSource::WaitForHeldCopy : AnswerSource::Database;
    }
    case Readiness::Idle:
        break;
    }
    return AnswerSource::Database;
}

bool waitForHeldCopy(const std::function<Readiness()>& readiness,
                     const std::function<AnswerSource(const Readiness&)>& choose) {
    for (;;) {
        const Readiness now = readiness();
        if (now.state == Readiness::Ready)
            return true;
        if (now.state != Readiness::Loading || choose(now) != AnswerSource::WaitForHeldCopy)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QString waitingForRegisterText() {
    return QStringLiteral("正在载入供应商资料，请稍候...");
}

std::chrono::milliseconds databaseTime(SupplierRead read, qint64 rows, double busyFactor) {
    // Microseconds of one processor per supplier on the build machine, idle, at
    // 1,000,000 suppliers: the decryption of the pages read sets the pace.
    double perRow = 0;
    switch (read) {
    case SupplierRead::NarrowIndex:
        perRow = 0.35;
        break;
    case SupplierRead::NameIndex:
        perRow = 0.5;
        break;
    case SupplierRead::DrawIndex:
        perRow = 0.8;
        break;
    case SupplierRead::WholeRows:
        perRow = 2.0;
        break;
    }
    return std::chrono::milliseconds(
        qint64(double(std::max<qint64>(rows, 0)) * perRow * std::max(busyFactor, 1.0) / 1000.0));
}

std::chrono::milliseconds copyLoadTime(RegisterCopy copy, qint64 rows, int connections, double busyFactor) {
    // Microseconds of one processor per supplier on the build machine, idle, at
    // 1,000,000 suppliers, and the opening of the connections (one key derivation).
    const double perRow = copy == RegisterCopy::List ? 2.5 : 4.0;
    constexpr double kStart = 60;
    return std::chrono::milliseconds(qint64(
        (kStart + double(std::max<qint64>(rows, 0)) * perRow / 1000.0 / double(std::max(connections, 1))) *
        std::max(busyFactor, 1.0)));
}

double processorBusyFactor() {
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (!loadAverage.open(QIODevice::ReadOnly))
        return 1.0;
    bool ok = false;
    const double waiting = loadAverage.readLine().split(' ').value(0).toDouble(&ok);
    const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
    return ok ? std::max(1.0, waiting / processors) : 1.0;
}
