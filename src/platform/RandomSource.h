#pragma once

#include <QtGlobal>
#include <random>

// The one source of randomness: the operating system's secure generator in the
// program, a seeded engine in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A value in [0, bound); bound must be positive.
    virtual quint64 bounded(quint64 bound) = 0;

    static RandomSource& instance();
    // Replaces the source; nullptr restores the system source. The caller keeps ownership.
    static void setInstance(RandomSource* source);
};

class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(quint64 seed)
        : m_engine(seed) {}
    quint64 bounded(quint64 bound) override {
        return std::uniform_int_distribution<quint64>(0, bound - 1)(m_engine);
    }

private:
    std::mt19937_64 m_engine;
};
