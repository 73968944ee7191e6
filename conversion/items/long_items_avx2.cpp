#include "conversion/items/long_items_avx2.h"

#include "conversion/items/avx2.h"
#include "conversion/items/line_ends.h"

namespace {

// The numbers below 10^8 in the low halves of the 64-bit lanes as their eight
// digits, as eight_digits: 0 to 9, not yet ASCII.
QUIRVEN_AVX2 inline __m256i eight_digits(__m256i x)
{
    return avx2::split_tens(avx2::split_hundreds(avx2::split_ten_thousands(x)));
}

// Magnitudes in the 32-bit lanes divided by 10^8, in the even and odd lanes in
// turn: x * 0x55E63B89 >> 57 is x / 10^8 for every 32-bit x.
QUIRVEN_AVX2 inline __m256i hundred_millions(__m256i x)
{
    const __m256i reciprocal = _mm256_set1_epi64x(0x55E63B89);
    __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, reciprocal), 57);
    __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), reciprocal), 57);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// Minus the number of powers 10^1 .. 10^9 that magnitudes in the 32-bit lanes
// reach: 1 - this is the number of digits. Signed compares serve once 2^31 is
// taken down to 2^31 - 1, which has as many digits.
QUIRVEN_AVX2 inline __m256i minus_powers_reached(__m256i magnitude)
{
    __m256i capped = _mm256_min_epu32(magnitude, _mm256_set1_epi32(0x7FFFFFFF));
    __m256i reached = _mm256_setzero_si256();
    for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
        __m256i below_power = _mm256_set1_epi32(static_cast<int>(power - 1));
        reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(capped, below_power));
    }
    return reached;
}

// An item is assembled in a 16-byte field, two fields to a register:
//   bytes 0-7   the last eight digits      byte 10  '-'
//   bytes 8-9   the two digits above them  byte 11  TAB, or the CR of CR LF
//                                          byte 12  LF
// TEXT_ORDER gives the field byte of each position of the full text: '-', ten
// digits, separator. A byte shuffle then takes the item out of the full text, from
// past its leading zeros, or from the '-' for a negative item's first byte.
constexpr char TEXT_ORDER[16] = {10, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15};
constexpr char FIELD_CONSTANTS[16] = {'0', '0', '0', '0', '0', '0', '0', '0',
                                      '0', '0', '-', 0,   '\n', 0,   0,   0};

}  // namespace

QUIRVEN_AVX2 char* write_long_items_avx2(char* out, const unsigned char* from,
                                         std::size_t batches, std::int32_t columns,
                                         std::int32_t& column)
{
    const LineEnds ends = line_ends(columns, 8);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i text_order = avx2::each_lane(TEXT_ORDER);
    const __m256i field_constants = avx2::each_lane(FIELD_CONSTANTS);
    const __m256i positions = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                               15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                               14, 15);
    const __m256i first_byte = _mm256_cmpeq_epi8(positions, zero);
    const __m256i lane_bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    std::int32_t at = column;

    for (; batches > 0; --batches, from += 32) {
        __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        __m256i negative = _mm256_srai_epi32(value, 31);  // all ones or zero
        __m256i magnitude = _mm256_abs_epi32(value);      // unsigned: 2^31 stays
        __m256i above = hundred_millions(magnitude);      // 0 to 21
        __m256i below =
            _mm256_sub_epi32(magnitude, _mm256_mullo_epi32(above, _mm256_set1_epi32(100000000)));
        __m256i reached = minus_powers_reached(magnitude);

        __m256i lasts = _mm256_set1_epi32(static_cast<int>(last_columns(ends, at)));
        __m256i line_end = _mm256_cmpeq_epi32(_mm256_and_si256(lasts, lane_bits), lane_bits);
        at = next_batch_column(ends, at);

        // Where each item starts in the full text, for its first byte and its others.
        __m256i start =
            _mm256_add_epi32(_mm256_add_epi32(reached, negative), _mm256_set1_epi32(10));
        __m256i starts =
            _mm256_or_si256(_mm256_andnot_si256(negative, start), _mm256_slli_epi32(start, 8));
        // the sign, 1 - reached digits, and 1 or 2 separator bytes
        __m256i length = _mm256_sub_epi32(
            _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(2), reached), negative), line_end);
        alignas(32) std::int32_t lengths[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lengths), length);

        // The fields' upper words, and their lower words, of items 0, 1, 4, 5 in the
        // 64-bit lanes of one register and 2, 3, 6, 7 in the other.
        __m256i separator =
            _mm256_add_epi32(_mm256_set1_epi32('\t' << 24),
                             _mm256_and_si256(line_end, _mm256_set1_epi32(('\r' - '\t') << 24)));
        __m256i upper = _mm256_or_si256(avx2::split_tens(above), separator);
        __m256i upper_a = _mm256_unpacklo_epi32(upper, zero);
        __m256i upper_b = _mm256_unpackhi_epi32(upper, zero);
        __m256i digits_a = eight_digits(_mm256_unpacklo_epi32(below, zero));
        __m256i digits_b = eight_digits(_mm256_unpackhi_epi32(below, zero));
        // The fields of items k and k + 4.
        const __m256i fields[4] = {
            _mm256_unpacklo_epi64(digits_a, upper_a),
            _mm256_unpackhi_epi64(digits_a, upper_a),
            _mm256_unpacklo_epi64(digits_b, upper_b),
            _mm256_unpackhi_epi64(digits_b, upper_b),
        };

        __m256i items[4];
        for (int k = 0; k < 4; ++k) {
            // Of starts' lanes of items k and k + 4: byte 0 for the first byte, 1 for the rest.
            __m256i pick =
                _mm256_add_epi8(_mm256_set1_epi8(static_cast<char>(4 * k + 1)), first_byte);
            __m256i text_positions = _mm256_add_epi8(_mm256_shuffle_epi8(starts, pick), positions);
            __m256i order = _mm256_shuffle_epi8(text_order, text_positions);
            items[k] = _mm256_shuffle_epi8(_mm256_or_si256(fields[k], field_constants), order);
        }
        // In order, each store overwriting the bytes past the item before.
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(items[k]));
            out += lengths[k];
        }
        for (int k = 0; k < 4; ++k) {
            __m128i item = _mm256_extracti128_si256(items[k], 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), item);
            out += lengths[4 + k];
        }
    }
    column = at;
    return out;
}

