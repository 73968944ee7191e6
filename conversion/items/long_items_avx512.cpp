#include "conversion/items/long_items_avx512.h"

#include "conversion/items/avx512.h"
#include "conversion/items/line_ends.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// How it works. Each magnitude, in a 64-bit lane, is split by exact divisions
// into the groups of digits above 10^8, from 10^4 to 10^8 and below 10^4, one
// 16-bit lane each, and those into two-digit bytes; beside them go two bytes
// standing for the separator and for a minus sign. Byte permutes make each item
// a field of 16 characters, one 128-bit lane: its 12 digits with the leading
// zeros, the separator's two characters and two minus signs. The number of
// digits comes from the bit length; one byte shuffle then takes each item out
// of its field, from past its leading zeros, with a minus sign first where it is
// negative.

namespace {

constexpr avx512::Divisor BY_10_000 = avx512::divisor_of(10000);
constexpr avx512::Divisor BY_10_8 = avx512::divisor_of(100000000);
static_assert(avx512::exact_below(BY_10_000, std::uint64_t{1} << 32));
static_assert(avx512::exact_below(BY_10_8, std::uint64_t{1} << 32));

// The bytes beside the digits, and the characters they stand for.
constexpr int CR_LF = 100;
constexpr int TAB = 101;
constexpr int MINUS = 102;

consteval avx512::PairCharacters long_pairs()
{
    avx512::PairCharacters pairs = avx512::digit_pairs();
    pairs.tens[CR_LF] = '\r';
    pairs.ones[CR_LF] = '\n';
    pairs.tens[TAB] = '\t';
    pairs.ones[TAB] = '\t';
    pairs.tens[MINUS] = '-';
    pairs.ones[MINUS] = '-';
    return pairs;
}

constexpr avx512::PairCharacters PAIRS = long_pairs();

// A field: the digits at 0 to 11, the separator at 12 and 13, minus signs at 14.
constexpr int FIELD_DIGITS = 12;
constexpr int FIELD_MINUS = 14;

// Numbers of d digits, 1 <= d <= 10, have bit lengths b with (b * 1233) >> 12
// either d or d - 1, and reach 10^((b * 1233) >> 12) exactly when it is d - 1.
consteval bool lengths_follow_bit_lengths()
{
    for (int b = 1; b <= 32; ++b) {
        const std::uint64_t low = std::uint64_t{1} << (b - 1);
        const std::uint64_t high = (std::uint64_t{1} << b) - 1;
        const int t = (b * 1233) >> 12;
        std::uint64_t power = 1;
        for (int i = 0; i < t; ++i)
            power *= 10;
        for (const std::uint64_t x : {low, high}) {
            int digits = 1;
            for (std::uint64_t rest = x; rest >= 10; rest /= 10)
                ++digits;
            if (digits != t + (x >= power ? 1 : 0))
                return false;
        }
    }
    return true;
}
static_assert(lengths_follow_bit_lengths());

constexpr int POWERS_OF_TEN[16] = {1,      10,      100,      1000,      10000,     100000,
                                   1000000, 10000000, 100000000, 1000000000, 0, 0, 0, 0, 0, 0};

// The fields come out with items 0, 2, 4, 6 in the lanes of the first register,
// 1, 3, 5, 7 in the second, 8, 10, 12, 14 in the third and 9, 11, 13, 15 in the
// fourth: the item of lane j of register r.
constexpr int field_item(int r, int j)
{
    return 8 * (r / 2) + 2 * j + r % 2;
}

// For each register, the byte permute that gives every byte of an item's lane
// the second byte of the item's 32-bit lane, where it starts, but its first
// byte, which takes the first: where its first byte comes from.
struct StartPositions {
    char positions[4][64];
};

consteval StartPositions start_positions()
{
    StartPositions starts{};
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
            for (int b = 0; b < 16; ++b)
                starts.positions[r][16 * j + b] = static_cast<char>(4 * field_item(r, j) + (b == 0 ? 0 : 1));
    return starts;
}

constexpr StartPositions STARTS = start_positions();

QUIRVEN_AVX512 inline __m512i broadcast(long long value)
{
    return _mm512_set1_epi64(value);
}

// The two-digit bytes of eight magnitudes in 64-bit lanes, 12 digits, and the
// separator's and a minus sign's bytes: lasts has a bit for each item that ends a line.
QUIRVEN_AVX512 inline __m512i pairs_of(__m512i magnitude, __mmask8 lasts)
{
    const __m512i q8 = avx512::quotient(magnitude, BY_10_8);
    const __m512i q4 = avx512::quotient(magnitude, BY_10_000);
    const __m512i groups = _mm512_ternarylogic_epi64(
        q8, _mm512_slli_epi64(avx512::ten_thousands_rest(q4, q8), 16),
        _mm512_slli_epi64(avx512::ten_thousands_rest(magnitude, q4), 32), 0xFE);
    const __m512i ends = _mm512_mask_blend_epi64(lasts, broadcast(std::int64_t{MINUS << 8 | TAB} << 48),
                                                 broadcast(std::int64_t{MINUS << 8 | CR_LF} << 48));
    return _mm512_or_si512(avx512::split_hundreds(groups), ends);
}

// The items of the fields of register r, each taken out of its field.
QUIRVEN_AVX512 inline __m512i items_of(__m512i fields, __m512i starts, __m512i lane_bytes, int r)
{
    const __m512i positions = _mm512_add_epi8(
        _mm512_permutexvar_epi8(_mm512_loadu_si512(STARTS.positions[r]), starts), lane_bytes);
    return _mm512_shuffle_epi8(fields, positions);
}

// Stores the items of the lanes of even and odd in turn, in order, each store
// overwriting the bytes past the item before; lengths holds their lengths in
// its bytes.
QUIRVEN_AVX512 inline char* store_in_order(char* out, __m512i even, __m512i odd,
                                           std::uint64_t lengths)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(even));
    out += lengths & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(odd));
    out += lengths >> 8 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(even, 1));
    out += lengths >> 16 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(odd, 1));
    out += lengths >> 24 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(even, 2));
    out += lengths >> 32 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(odd, 2));
    out += lengths >> 40 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(even, 3));
    out += lengths >> 48 & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_extracti32x4_epi32(odd, 3));
    return out + (lengths >> 56);
}

}  // namespace

QUIRVEN_AVX512 char* write_long_items_avx512(char* out, const unsigned char* from,
                                             std::size_t batches, std::int32_t columns,
                                             std::int32_t& column)
{
    const LineEnds ends = line_ends(columns, 16);
    const avx512::PairTables pair_tables = avx512::load_pair_tables(PAIRS);
    const __m512i powers_of_ten = _mm512_loadu_si512(POWERS_OF_TEN);
    const __m512i lane_bytes = _mm512_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                               15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                               15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                               15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    std::int32_t at = column;

    for (; batches > 0; --batches, from += 64) {
        const auto lasts = static_cast<__mmask16>(last_columns(ends, at));
        at = next_batch_column(ends, at);

        const __m512i value = _mm512_loadu_si512(from);
        const __mmask16 negative = _mm512_movepi32_mask(value);
        const __m512i magnitude = _mm512_abs_epi32(value);  // unsigned: 2^31 stays

        // The number of digits, from the bit length.
        const __m512i at_least_one = _mm512_or_si512(magnitude, _mm512_set1_epi32(1));
        const __m512i bit_length =
            _mm512_sub_epi32(_mm512_set1_epi32(32), _mm512_lzcnt_epi32(at_least_one));
        const __m512i estimate =
            _mm512_srli_epi32(_mm512_mullo_epi32(bit_length, _mm512_set1_epi32(1233)), 12);
        const __mmask16 reached = _mm512_cmpge_epu32_mask(
            at_least_one, _mm512_permutexvar_epi32(estimate, powers_of_ten));
        const __m512i digits = _mm512_mask_sub_epi32(estimate, reached, estimate,
                                                     _mm512_set1_epi32(-1));
        // An item starts at 12 - digits in its field, a negative one a byte before
        // with its first byte the minus sign; it is the sign, the digits and one or
        // two separator bytes long.
        const __m512i start = _mm512_mask_sub_epi32(
            _mm512_sub_epi32(_mm512_set1_epi32(FIELD_DIGITS), digits), negative,
            _mm512_sub_epi32(_mm512_set1_epi32(FIELD_DIGITS), digits), _mm512_set1_epi32(1));
        const __m512i first = _mm512_mask_mov_epi32(start, negative, _mm512_set1_epi32(FIELD_MINUS));
        const __m512i starts = _mm512_or_si512(first, _mm512_slli_epi32(start, 8));
        __m512i length = _mm512_mask_sub_epi32(_mm512_add_epi32(digits, _mm512_set1_epi32(1)),
                                               negative, _mm512_add_epi32(digits, _mm512_set1_epi32(1)),
                                               _mm512_set1_epi32(-1));
        length = _mm512_mask_sub_epi32(length, lasts, length, _mm512_set1_epi32(-1));
        const __m128i length_bytes = _mm512_cvtepi32_epi8(length);
        const auto lengths_low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(length_bytes));
        const auto lengths_high = static_cast<std::uint64_t>(_mm_extract_epi64(length_bytes, 1));

        const avx512::Characters low = avx512::split_tens(
            pairs_of(_mm512_cvtepu32_epi64(_mm512_castsi512_si256(magnitude)),
                     static_cast<__mmask8>(lasts)),
            pair_tables);
        const avx512::Characters high = avx512::split_tens(
            pairs_of(_mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(magnitude, 1)),
                     static_cast<__mmask8>(lasts >> 8)),
            pair_tables);
        const __m512i fields[4] = {low.low, low.high, high.low, high.high};

        out = store_in_order(out, items_of(fields[0], starts, lane_bytes, 0),
                             items_of(fields[1], starts, lane_bytes, 1), lengths_low);
        out = store_in_order(out, items_of(fields[2], starts, lane_bytes, 2),
                             items_of(fields[3], starts, lane_bytes, 3), lengths_high);
    }
    column = at;
    return out;
}
