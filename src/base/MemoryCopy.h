#pragma once

// A table's rows held in memory that follow the changes made on one connection.
// The layers that keep such copies derive them from this, so that a Session can
// carry them to the windows without this layer knowing their types.
class MemoryCopy {
public:
    virtual ~MemoryCopy() = default;

protected:
    MemoryCopy() = default;
    MemoryCopy(const MemoryCopy&) = delete;
    MemoryCopy& operator=(const MemoryCopy&) = delete;
};
