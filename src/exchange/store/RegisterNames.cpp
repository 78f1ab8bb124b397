#include "RegisterNames.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace {

// A block's place bits; a name starts within the first 1 MB of its block (a
// longer name gets a block of its own, starting at 0).
constexpr int kPlaceBits = 20;
constexpr size_t kBlockBytes = size_t(1) << kPlaceBits;
// 4,096 blocks of 1 MB: 4 GB, far above what the gate's bounds let a register's names take.
constexpr size_t kMostBlocks = size_t(1) << (32 - kPlaceBits);
// Entries gathered per part: 512 KB, so that the table never stands twice in memory.
constexpr size_t kPartEntries = 65536;

// A 32-bit hash: equal hashes are told apart by their text.
quint32 hashOf(std::string_view text) {
    const quint64 full = quint64(std::hash<std::string_view>{}(text));
    return quint32(full ^ (full >> 32));
}

// The length before each name, seven bits a byte, the last byte's high bit clear.
size_t lengthBytes(size_t length) {
    size_t count = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++count;
    }
    return count;
}

} // namespace

RegisterNames::RegisterNames() = default;
RegisterNames::~RegisterNames() = default;

void RegisterNames::add(const QString& name) {
    const QByteArray text = name.toUtf8();
    const size_t length = size_t(text.size());
    const size_t needed = lengthBytes(length) + length;
    if (m_blocks.empty() || m_blocks.back().used + needed > m_blocks.back().size) {
        if (m_blocks.size() == kMostBlocks)
            throw std::bad_alloc();
        Block block;
        block.size = std::max(kBlockBytes, needed);
        block.bytes = std::make_unique<char[]>(block.size);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    const quint32 place = quint32((m_blocks.size() - 1) << kPlaceBits) | quint32(block.used);
    char* out = block.bytes.get() + block.used;
    for (size_t rest = length;; rest >>= 7) {
        if (rest < 0x80) {
            *out++ = char(rest);
            break;
        }
        *out++ = char(0x80 | (rest & 0x7F));
    }
    std::memcpy(out, text.constData(), length);
    block.used += needed;

    if (m_parts.empty() || m_parts.back().size() == kPartEntries) {
        m_parts.emplace_back();
        m_parts.back().reserve(kPartEntries);
    }
    m_parts.back().push_back({hashOf({text.constData(), length}), place});
    ++m_count;
}

void RegisterNames::seal() {
    m_sorted.reserve(size_t(m_count));
    for (std::vector<Entry>& part : m_parts) {
        m_sorted.insert(m_sorted.end(), part.begin(), part.end());
        std::vector<Entry>().swap(part);
    }
    m_parts.clear();
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
}

std::string_view RegisterNames::textAt(quint32 place) const {
    const Block& block = m_blocks[place >> kPlaceBits];
    const char* in = block.bytes.get() + (place & (kBlockBytes - 1));
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = static_cast<unsigned char>(*in++);
        length |= size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return {in, length};
}

bool RegisterNames::contains(const QString& name) const {
    const QByteArray text = name.toUtf8();
    const std::string_view bytes(text.constData(), size_t(text.size()));
    const quint32 hash = hashOf(bytes);
    auto entry = std::lower_bound(m_sorted.begin(), m_sorted.end(), hash,
                                  [](const Entry& held, quint32 key) { return held.hash < key; });
    for (; entry != m_sorted.end() && entry->hash == hash; ++entry) {
        if (textAt(entry->place) == bytes)
            return true;
    }
    return false;
}

qint64 RegisterNames::bytesHeld() const {
    qint64 bytes = qint64(m_sorted.capacity() * sizeof(Entry));
    for (const Block& block : m_blocks)
        bytes += qint64(block.size);
    for (const std::vector<Entry>& part : m_parts)
        bytes += qint64(part.capacity() * sizeof(Entry));
    return bytes;
}
