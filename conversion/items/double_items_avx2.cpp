#include "conversion/items/double_items_avx2.h"

#include "conversion/items/avx2.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_scaling.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/powers_of_ten.h"
#include "conversion/items/zeb_values.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

// The steps are those of write_double_item; see there why each is exact.

namespace {

constexpr long long TEN_TO_THIRTEEN = 10000000000000;

// The high words of the 128-bit products of the 64-bit lanes, from four 32-bit products.
QUIRVEN_AVX2 inline __m256i multiply_high(__m256i a, __m256i b)
{
    __m256i a_high = _mm256_srli_epi64(a, 32);
    __m256i b_high = _mm256_srli_epi64(b, 32);
    __m256i low_low = _mm256_mul_epu32(a, b);
    __m256i low_high = _mm256_mul_epu32(a, b_high);
    __m256i high_low = _mm256_mul_epu32(a_high, b);
    __m256i high_high = _mm256_mul_epu32(a_high, b_high);
    const __m256i low_half = _mm256_set1_epi64x(0xFFFFFFFF);
    __m256i middle = _mm256_add_epi64(_mm256_and_si256(low_high, low_half),
                                      _mm256_and_si256(high_low, low_half));
    middle = _mm256_add_epi64(middle, _mm256_srli_epi64(low_low, 32));
    return _mm256_add_epi64(
        _mm256_add_epi64(high_high, _mm256_srli_epi64(low_high, 32)),
        _mm256_add_epi64(_mm256_srli_epi64(high_low, 32), _mm256_srli_epi64(middle, 32)));
}

// Whole numbers below 2^52 in the 64-bit lanes as doubles, and back: 2^52's bits
// with the number as the significand's are the double 2^52 + the number.
constexpr double TWO_TO_52 = 4503599627370496.0;

QUIRVEN_AVX2 inline __m256d as_doubles(__m256i whole)
{
    const __m256d offset = _mm256_set1_pd(TWO_TO_52);
    __m256d biased = _mm256_castsi256_pd(_mm256_or_si256(whole, _mm256_castpd_si256(offset)));
    return _mm256_sub_pd(biased, offset);
}

QUIRVEN_AVX2 inline __m256i as_whole(__m256d value)
{
    __m256i biased = _mm256_castpd_si256(_mm256_add_pd(value, _mm256_set1_pd(TWO_TO_52)));
    return _mm256_and_si256(biased, _mm256_set1_epi64x(0xFFFFFFFF));  // below 2^32 here
}

// "d.dddddddddddde" and a byte for the exponent to overwrite, for two values: the
// first seven digits and the last six of each, in the 64-bit lanes as leading,
// trailing | leading, trailing. As store_significand_text_sse2.
QUIRVEN_AVX2 inline __m256i significand_texts(__m256i x)
{
    x = avx2::split_hundreds(avx2::split_ten_thousands(x));
    x = _mm256_shufflehi_epi16(x, _MM_SHUFFLE(0, 3, 2, 1));
    x = _mm256_mullo_epi16(
        x, avx2::opaque(_mm256_setr_epi16(10, 1, 1, 1, 1, 1, 1, 1, 10, 1, 1, 1, 1, 1, 1, 1)));
    x = avx2::split_tens(x);
    constexpr char text[16] = {'0', '.', '0', '0', '0', '0', '0', '0',
                               '0', '0', '0', '0', '0', '0', 'e', 0};
    return _mm256_or_si256(x, avx2::each_lane(text));
}

[[gnu::noinline]] char* write_one_at_a_time(char* out, const unsigned char* from,
                                            std::uint32_t lasts)
{
    for (std::size_t i = 0; i < 4; ++i)
        out = end_item(write_double_item(out, load_double(from + 8 * i)),
                       (lasts >> i & 1) != 0);
    return out;
}

// A normal value's scaling, as write_double_item finds it. Inf and NaN, which
// take another way, are looked up as the largest values are.
Scaling normal_scaling(std::uint64_t bits)
{
    std::uint64_t biased = std::min<std::uint64_t>(bits >> 52 & 0x7FF, 0x7FE);
    return scaling(bits << 11 | std::uint64_t{1} << 63, biased - 1023 - MIN_BINARY_EXPONENT);
}

// The scalings of a batch's four values, and their powers and shifts in lanes.
struct Scalings {
    Scaling of[4];
    __m256i power;
    __m256i shift;
};

// Table lookups are quicker one at a time than gathered.
QUIRVEN_AVX2 inline Scalings scalings_of(const unsigned char* from)
{
    Scalings s{};
    for (std::size_t i = 0; i < 4; ++i)
        s.of[i] = normal_scaling(load_little_endian<std::uint64_t>(from + 8 * i));
    s.power = _mm256_setr_epi64x(static_cast<long long>(s.of[0].row->power_high),
                                 static_cast<long long>(s.of[1].row->power_high),
                                 static_cast<long long>(s.of[2].row->power_high),
                                 static_cast<long long>(s.of[3].row->power_high));
    s.shift = _mm256_setr_epi64x(s.of[0].shift, s.of[1].shift, s.of[2].shift, s.of[3].shift);
    return s;
}

}  // namespace

QUIRVEN_AVX2 char* write_double_items_avx2(char* out, const unsigned char* from,
                                           std::size_t batches, std::int32_t columns,
                                           std::int32_t& column)
{
    const LineEnds ends = line_ends(columns, 4);
    const __m256i zero = _mm256_setzero_si256();
    std::int32_t at = column;

    if (batches == 0)
        return out;
    Scalings scalings = scalings_of(from);
    for (; batches > 0; --batches, from += 32) {
        std::uint32_t lasts = last_columns(ends, at);
        at = next_batch_column(ends, at);
        // The next batch's table look-ups are under way while this one is written.
        const Scalings next = scalings_of(from + (batches > 1 ? 32 : 0));

        __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        __m256i biased = _mm256_and_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(0x7FF));
        __m256i unusual = _mm256_or_si256(_mm256_cmpeq_epi64(biased, zero),
                                          _mm256_cmpeq_epi64(biased, _mm256_set1_epi64x(0x7FF)));
        if (!_mm256_testz_si256(unusual, unusual)) [[unlikely]] {
            out = write_one_at_a_time(out, from, lasts);
            scalings = next;
            continue;
        }
        const __m256i power = scalings.power;
        const __m256i shift = scalings.shift;

        __m256i m = _mm256_or_si256(_mm256_slli_epi64(bits, 11), _mm256_set1_epi64x(LLONG_MIN));
        __m256i top = multiply_high(_mm256_srlv_epi64(m, shift), power);
        const __m256i rounding = _mm256_set1_epi64x(static_cast<long long>(FIRST_ROUNDING));
        const __m256i close_call_bits =
            _mm256_set1_epi64x(static_cast<long long>(FIRST_CLOSE_CALL_BITS));
        __m256i rounded = _mm256_add_epi64(top, rounding);
        __m256i close_call = _mm256_cmpeq_epi64(_mm256_and_si256(rounded, close_call_bits), zero);
        __m256i digits = _mm256_srli_epi64(rounded, POINT);
        // 10^13 at most, but any more would be the next decade's too.
        __m256i next_decade = _mm256_cmpgt_epi64(digits, _mm256_set1_epi64x(TEN_TO_THIRTEEN - 1));
        __m256i hard = _mm256_or_si256(close_call, next_decade);
        if (!_mm256_testz_si256(hard, hard)) [[unlikely]] {
            out = write_one_at_a_time(out, from, lasts);
            scalings = next;
            continue;
        }

        // The 13 digits as the first seven and the last six. The floor of (n + 1/2)
        // * 10^-6 is n / 10^6 for whole numbers n below 2^52: the product lies at least
        // 10^-6 / 2 from every whole number, and its rounding errors stay below 10^-8.
        __m256d whole = as_doubles(digits);
        __m256d leading = _mm256_round_pd(
            _mm256_mul_pd(_mm256_add_pd(whole, _mm256_set1_pd(0.5)), _mm256_set1_pd(1e-6)),
            _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        __m256d trailing = _mm256_sub_pd(whole, _mm256_mul_pd(leading, _mm256_set1_pd(1e6)));
        __m256i leading_digits = as_whole(leading);
        __m256i trailing_digits = as_whole(trailing);
        // The texts of values 0 and 2, and of 1 and 3.
        __m256i texts_02 =
            significand_texts(_mm256_unpacklo_epi64(leading_digits, trailing_digits));
        __m256i texts_13 =
            significand_texts(_mm256_unpackhi_epi64(leading_digits, trailing_digits));
        const __m128i texts[4] = {
            _mm256_castsi256_si128(texts_02),
            _mm256_castsi256_si128(texts_13),
            _mm256_extracti128_si256(texts_02, 1),
            _mm256_extracti128_si256(texts_13, 1),
        };

        for (std::size_t i = 0; i < 4; ++i) {
            const DecimalExponent& row = *scalings.of[i].row;
            *out = '-';
            out += from[8 * i + 7] >> 7;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), texts[i]);
            std::memcpy(out + 15, row.exponent_text, 4);
            out = end_item(out + 16 + row.exponent_digits, (lasts >> i & 1) != 0);
        }
        scalings = next;
    }
    column = at;
    return out;
}

