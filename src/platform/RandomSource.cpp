/*
 * Hands out one random source: a source a test installs, or else the system's generator drawn
 * through rejection sampling.
 */
#include "RandomSource.h"

#include "DataCheck.h"

#include <QRandomGenerator>

namespace {

class SystemRandomSource : public RandomSource {
public:
    quint64 bounded(quint64 bound) override {
        checkData(bound > 0, "a random number below nothing");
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
// Null means the system source is used; setInstance sets and clears it.
RandomSource* installedSource = nullptr;

} // namespace

RandomSource& RandomSource::instance() {
    return installedSource ? *installedSource : systemSource;
}

void RandomSource::setInstance(RandomSource* source) {
    installedSource = source;
}
