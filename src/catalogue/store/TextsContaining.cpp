#include "TextsContaining.h"

#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

void mark(std::vector<quint64>& found, size_t text) {
    found[text / 64] |= quint64(1) << (text % 64);
}

bool isMarked(const std::vector<quint64>& found, size_t text) {
    return (found[text / 64] >> (text % 64)) & 1;
}

// Byte by byte from `at`, which lies in text number `text`, to the block's end.
void markFrom(std::string_view block, size_t at, size_t text, std::string_view word,
              std::vector<quint64>& found) {
    for (; at < block.size(); ++at) {
        if (block[at] == '\0')
            ++text;
        else if (block[at] == word[0] && block.size() - at >= word.size() && !isMarked(found, text) &&
                 std::memcmp(block.data() + at, word.data(), word.size()) == 0)
            mark(found, text);
    }
}

} // namespace

void markTextsContaining(std::string_view block, std::string_view word, std::vector<quint64>& found) {
    if (word.empty())
        return;
    size_t at = 0;
    size_t text = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen places at a time: a place is a candidate when the word's first, second
    // and last bytes stand there (Chinese words share first bytes, rarely all three);
    // candidates are compared whole. The zero bytes that end the texts are counted
    // per byte lane and summed up when a candidate needs its text's number.
    const char* const data = block.data();
    const size_t second = word.size() > 1 ? 1 : 0;
    const size_t last = word.size() - 1;
    const __m128i firstByte = _mm_set1_epi8(word[0]);
    const __m128i secondByte = _mm_set1_epi8(word[second]);
    const __m128i lastByte = _mm_set1_epi8(word[last]);
    const __m128i zero = _mm_setzero_si128();
    __m128i uncounted = zero; // per lane the text ends not yet in `text`, at most 255
    int uncountedBlocks = 0;
    const auto count = [&] {
        const __m128i sums = _mm_sad_epu8(uncounted, zero);
        text += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        uncounted = zero;
        uncountedBlocks = 0;
    };
    for (; at + 16 + last <= block.size(); at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i atSecond = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + second));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + last));
        const __m128i ends = _mm_cmpeq_epi8(here, zero);
        unsigned candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(here, firstByte), _mm_cmpeq_epi8(atSecond, secondByte)),
            _mm_cmpeq_epi8(atLast, lastByte))));
        if (candidates != 0) {
            count();
            const unsigned endBits = unsigned(_mm_movemask_epi8(ends));
            do {
                const int place = __builtin_ctz(candidates);
                candidates &= candidates - 1;
                const size_t holder = text + size_t(__builtin_popcount(endBits & ((1u << place) - 1)));
                if (!isMarked(found, holder) && std::memcmp(data + at + place, word.data(), word.size()) == 0)
                    mark(found, holder);
            } while (candidates != 0);
        }
        uncounted = _mm_sub_epi8(uncounted, ends); // an end's lane is -1: subtracted, it counts one
        if (++uncountedBlocks == 255)
            count();
    }
    count();
#endif
    markFrom(block, at, text, word, found);
}
