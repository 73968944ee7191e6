#include "conversion/items/long_items_avx2.h"

#include "conversion/items/avx2.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/long_digits_avx2.h"
#include "conversion/items/long_lengths_avx2.h"

// How it works. The digits of each magnitude (long_digits_avx2.h) and their number
// (long_lengths_avx2.h) come from vector arithmetic; each item is assembled in a
// 16-byte field, two fields to a register, in the order of its text:
//   bytes 0-1   TAB, or CR LF             bytes 6-7   the two digits above the last eight
//   byte 5      '-'                       bytes 8-15  the last eight digits
// A byte shuffle then takes the item out of the field: from past its leading zeros,
// or from the '-' for a negative item's first byte, to the last digit, and on into
// the separator, since a shuffle reads its indices modulo 16.

namespace {

constexpr char MINUS_AT = 5;
constexpr char FIELD_CONSTANTS[16] = {0,   0,   0,   0,   0,   '-', '0', '0',
                                      '0', '0', '0', '0', '0', '0', '0', '0'};

// The loop's constants, made once.
struct Constants {
    avx2::LongDigitConstants digits;
    avx2::LengthConstants lengths;
    __m256i sixteen;
    __m256i one;
    __m256i minus_at;
    __m256i tab;
    __m256i cr_lf_less_tab;
    __m256i field_constants;
    __m256i positions;
    __m256i lane_bits;
    __m256i picks[4];
};

QUIRVEN_AVX2 inline Constants make_constants()
{
    Constants c{};
    c.digits = avx2::long_digit_constants();
    c.lengths = avx2::length_constants();
    c.sixteen = avx2::constant_epi32(16);
    c.one = avx2::constant_epi32(1);
    c.minus_at = avx2::constant_epi32(MINUS_AT);
    c.tab = avx2::constant_epi32('\t');
    c.cr_lf_less_tab = avx2::constant_epi32(('\r' | '\n' << 8) - '\t');
    c.field_constants = avx2::opaque(avx2::each_lane(FIELD_CONSTANTS));
    c.positions = avx2::opaque(_mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                14, 15));
    c.lane_bits = avx2::opaque(_mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128));
    const __m256i first_byte = _mm256_cmpeq_epi8(c.positions, _mm256_setzero_si256());
    for (int k = 0; k < 4; ++k)
        // Of starts' lanes of items k and k + 4: byte 0 for the first byte, 1 for the rest.
        c.picks[k] = avx2::opaque(
            _mm256_add_epi8(_mm256_set1_epi8(static_cast<char>(4 * k + 1)), first_byte));
    return c;
}

// A batch's first step: its values' signs, digits and their numbers.
struct DigitBatch {
    __m256i negative;  // all ones or zero
    __m256i counts;
    avx2::LongDigits digits;
};

QUIRVEN_AVX2 inline DigitBatch digits_of(const unsigned char* from, const Constants& c)
{
    const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i magnitude = _mm256_abs_epi32(value);  // unsigned: 2^31 stays
    return {_mm256_cmpgt_epi32(_mm256_setzero_si256(), value), avx2::digit_counts(magnitude, c.lengths),
            avx2::long_digits(magnitude, c.digits)};
}

// The second step: the items in 16-byte fields, two to a register, and their lengths.
struct ItemBatch {
    __m256i items[4];  // items k and k + 4 in register k
    alignas(32) std::int32_t lengths[8];
};

QUIRVEN_AVX2 inline void items_of(const DigitBatch& batch, std::uint32_t lasts_mask,
                                  const Constants& c, ItemBatch& out)
{
    const __m256i negative = batch.negative;
    const __m256i lasts = _mm256_set1_epi32(static_cast<int>(lasts_mask));
    const __m256i line_end = _mm256_cmpeq_epi32(_mm256_and_si256(lasts, c.lane_bits), c.lane_bits);

    // Where each item starts in its field, for its first byte and its others.
    const __m256i start = _mm256_add_epi32(_mm256_sub_epi32(c.sixteen, batch.counts), negative);
    const __m256i starts =
        _mm256_or_si256(_mm256_blendv_epi8(start, c.minus_at, negative), _mm256_slli_epi32(start, 8));
    // the sign, the digits, and 1 or 2 separator bytes
    const __m256i length = _mm256_sub_epi32(
        _mm256_sub_epi32(_mm256_add_epi32(batch.counts, c.one), negative), line_end);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.lengths), length);

    // The fields' lower words, and their upper words, of items 0, 1, 4, 5 in the
    // 64-bit lanes of one register and 2, 3, 6, 7 in the other.
    const __m256i separator =
        _mm256_add_epi32(c.tab, _mm256_and_si256(line_end, c.cr_lf_less_tab));
    const __m256i top = _mm256_slli_epi32(batch.digits.top, 16);
    const __m256i lower_a = _mm256_unpacklo_epi32(separator, top);
    const __m256i lower_b = _mm256_unpackhi_epi32(separator, top);
    // The fields of items k and k + 4.
    const __m256i fields[4] = {
        _mm256_unpacklo_epi64(lower_a, batch.digits.even),
        _mm256_unpackhi_epi64(lower_a, batch.digits.even),
        _mm256_unpacklo_epi64(lower_b, batch.digits.odd),
        _mm256_unpackhi_epi64(lower_b, batch.digits.odd),
    };
    for (int k = 0; k < 4; ++k) {
        const __m256i order =
            _mm256_add_epi8(_mm256_shuffle_epi8(starts, c.picks[k]), c.positions);
        out.items[k] = _mm256_shuffle_epi8(_mm256_or_si256(fields[k], c.field_constants), order);
    }
}

// The last step: the items stored in order, each store overwriting the bytes past the
// item before.
QUIRVEN_AVX2 inline char* store_items(char* out, const ItemBatch& batch)
{
    for (int k = 0; k < 4; ++k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(batch.items[k]));
        out += batch.lengths[k];
    }
    for (int k = 0; k < 4; ++k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(batch.items[k], 1));
        out += batch.lengths[4 + k];
    }
    return out;
}

}  // namespace

QUIRVEN_AVX2 char* write_long_items_avx2(char* out, const unsigned char* from,
                                         std::size_t batches, std::int32_t columns,
                                         std::int32_t& column)
{
    if (batches == 0)
        return out;
    const LineEnds ends = line_ends(columns, 8);
    const Constants c = make_constants();
    // A pipeline, as the double items': each pass makes the digits of batch j + 2,
    // the items of j + 1 and stores those of j.
    const auto batch_at = [from, batches](std::size_t j) {
        return from + 32 * (j < batches ? j : batches - 1);
    };
    std::int32_t at = column;
    ItemBatch items;
    items_of(digits_of(batch_at(0), c), last_columns(ends, at), c, items);
    at = next_batch_column(ends, at);
    DigitBatch digits = digits_of(batch_at(1), c);
    for (std::size_t j = 0; j < batches; ++j) {
        const DigitBatch next_digits = digits_of(batch_at(j + 2), c);
        ItemBatch next_items;
        items_of(digits, last_columns(ends, at), c, next_items);
        at = next_batch_column(ends, at);
        out = store_items(out, items);
        items = next_items;
        digits = next_digits;
    }
    column = column_after(column, columns, 8 * batches);
    return out;
}
