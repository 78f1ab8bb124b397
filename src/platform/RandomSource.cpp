#include "RandomSource.h"

#include <QRandomGenerator>

namespace {

class SystemRandomSource : public RandomSource {
public:
    quint64 bounded(quint64 bound) override {
        Q_ASSERT(bound > 0);
        // Rejection sampling keeps every value equally likely.
        const quint64 limit =
            std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % bound;
        quint64 value;
        do {
            value = QRandomGenerator::system()->generate64();
        } while (value >= limit);
        return value % bound;
    }
};

SystemRandomSource systemSource;
RandomSource* installedSource = nullptr;

} // namespace

RandomSource& RandomSource::instance() {
    return installedSource ? *installedSource : systemSource;
}

void RandomSource::setInstance(RandomSource* source) {
    installedSource = source;
}
