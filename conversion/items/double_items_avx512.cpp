#include "conversion/items/double_items_avx512.h"

#include "conversion/items/avx512.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_scaling.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/powers_of_ten.h"
#include "conversion/items/zeb_values.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>

// How it works. A normal value is (2^52 + f) * 2^(E-52). Its decimal exponent is
// k = floor(E * log10(2)) or, where the binade reaches the next decade, k + 1:
// the value is scaled by the power of row k alone, to 13 digits before the point
// or, in the next decade, 14, which then round to 13 as the value / 10. The
// power's high word P gives, in one 52-bit multiply-add and one 64-bit product,
// floor((2^52 + f) * floor(P / 2) / 2^52): shifted right as write_double_item
// shifts its significand, that is the top word of its product less under 3
// units, so under 4 units of the 19 fraction bits below the exact scaled value.
// 8 units added to the rounding leave every case decided but those whose
// fraction bits then fall within 16 units of the rounding point, ties among
// them, which are settled one value at a time. The digits, and the exponent's
// with them, come from exact divisions by 10^12, 10^8 and 10^4 with the
// multiply-add, then in 16-bit lanes and by byte permutes; a byte permute for
// each two items places them with the point, the exponent's sign and the
// separators.

namespace {

static_assert(sizeof(DecimalExponent) == 16);

constexpr std::uint64_t FRACTION_BITS = (std::uint64_t{1} << 52) - 1;
constexpr long long TEN_TO_13 = 10000000000000;
// The product's shortfall, at most 4 units, and a little more.
constexpr long long SLACK = 8;
constexpr long long HALF = 1LL << (POINT - 1);
// The next decade's values have 14 digits; 5 in the 14th rounds them up.
constexpr long long NEXT_DECADE_HALF = 5LL << POINT;
// Close calls: the fraction bits within 2 * SLACK of the rounding point.
constexpr long long DECIDED_BITS = (1LL << POINT) - 2 * SLACK;

constexpr avx512::Divisor BY_10 = avx512::divisor_of(10);
constexpr avx512::Divisor BY_10_000 = avx512::divisor_of(10000);
constexpr avx512::Divisor BY_10_8 = avx512::divisor_of(100000000);
constexpr avx512::Divisor BY_10_12 = avx512::divisor_of(1000000000000);
static_assert(avx512::exact_below(BY_10, 2 * TEN_TO_13 + 16));  // 14 digits and the rounding
static_assert(avx512::exact_below(BY_10_000, TEN_TO_13));
static_assert(avx512::exact_below(BY_10_8, TEN_TO_13));
static_assert(avx512::exact_below(BY_10_12, TEN_TO_13));

constexpr avx512::PairCharacters PAIRS = avx512::digit_pairs();

// What an item takes beside its digits, one 64-bit lane an item: the exponent's
// sign, the point, the e, and the separator followed by the minus sign that the
// next item's store may begin past.
constexpr char TAB_TAIL[8] = {'+', '.', 'e', '\t', '-', 0, 0, 0};
constexpr char LINE_END_TAIL[8] = {'+', '.', 'e', '\r', '\n', '-', 0, 0};

// Two items a register, each in 32 bytes: the byte permutes' positions, of the
// texts (0 to 63, 16 bytes an item: the exponent's three digits, then the 13
// digits) and of the tails (64 up), for an exponent of two digits and of three.
// The texts hold items 0, 2, 4, 6 in one register and 1, 3, 5, 7 in the other;
// image p holds the items of the texts' lanes 2(p % 2) and 2(p % 2) + 1 of the
// register p / 2.
struct ImagePositions {
    char narrow[4][64];
    char wide[4][64];
};

constexpr int image_item(int p, int r)
{
    return p / 2 + 4 * (p % 2) + 2 * r;
}

// One item's 32 positions, its text at y and its tail at t.
consteval void place_item(char* at, int y, int t, bool wide)
{
    int n = 0;
    at[n++] = static_cast<char>(y + 3);  // the first digit
    at[n++] = static_cast<char>(t + 1);  // the point
    for (int d = 4; d < 16; ++d)
        at[n++] = static_cast<char>(y + d);
    at[n++] = static_cast<char>(t + 2);  // e
    at[n++] = static_cast<char>(t);      // the exponent's sign
    for (int d = wide ? 0 : 1; d < 3; ++d)
        at[n++] = static_cast<char>(y + d);
    for (int s = 3; s < 6; ++s)  // separator and minus sign
        at[n++] = static_cast<char>(t + s);
    while (n < 32)
        at[n++] = static_cast<char>(t + 6);
}

consteval ImagePositions image_positions()
{
    ImagePositions positions{};
    for (int p = 0; p < 4; ++p) {
        for (int r = 0; r < 2; ++r) {
            const int y = 32 * (p % 2) + 16 * r;
            const int t = 64 + 8 * image_item(p, r);
            const std::size_t region = std::size_t{32} * static_cast<std::size_t>(r);
            place_item(&positions.narrow[p][region], y, t, false);
            place_item(&positions.wide[p][region], y, t, true);
        }
    }
    return positions;
}

constexpr ImagePositions IMAGES = image_positions();

[[gnu::noinline]] char* write_one_at_a_time(char* out, const unsigned char* from,
                                            std::uint32_t lasts)
{
    for (std::size_t i = 0; i < 8; ++i)
        out = end_item(write_double_item(out, load_double(from + 8 * i)), (lasts >> i & 1) != 0);
    return out;
}

// The loop's constants, made once: the compiler would otherwise make each anew
// from a general register in every pass, one transfer at a time.
QUIRVEN_AVX512 inline __m512i constant(long long value)
{
    __m512i lanes = _mm512_set1_epi64(value);
    __asm__("" : "+v"(lanes));
    return lanes;
}

QUIRVEN_AVX512 inline __m512i constant_bytes(const char (&bytes)[8])
{
    long long value = 0;
    std::memcpy(&value, bytes, 8);
    return constant(value);
}

// The high words of the powers of two rows, given in the low 16 bits of rows
// and the 16 bits above.
QUIRVEN_AVX512 inline __m128i powers_of_two_rows(std::uint64_t rows)
{
    const __m128i first = _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(&DECIMAL_EXPONENTS[rows & 0xFFFF].power_high));
    return _mm_insert_epi64(
        first, static_cast<long long>(DECIMAL_EXPONENTS[rows >> 16 & 0xFFFF].power_high), 1);
}

// The high words of the powers of the rows, one lane per row: loaded one by one
// into the lanes, which is quicker than a gather.
QUIRVEN_AVX512 inline __m512i powers_of_rows(__m512i rows)
{
    const __m128i words = _mm512_cvtepi64_epi16(rows);
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(words));
    const auto high = static_cast<std::uint64_t>(_mm_extract_epi64(words, 1));
    return _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm256_inserti128_si256(
            _mm256_castsi128_si256(powers_of_two_rows(low)), powers_of_two_rows(low >> 32), 1)),
        _mm256_inserti128_si256(_mm256_castsi128_si256(powers_of_two_rows(high)),
                                powers_of_two_rows(high >> 32), 1),
        1);
}

// The two items of image p, in 32 bytes each, from the register of texts that
// holds them and the tails: wide_lanes is all ones in the lanes of the items with
// a three-digit exponent.
template <int p>
QUIRVEN_AVX512 inline __m512i image(__m512i texts, __m512i tails, __m512i wide_lanes)
{
    constexpr long long first = image_item(p, 0);
    constexpr long long second = image_item(p, 1);
    const __m512i wide = _mm512_permutexvar_epi64(
        _mm512_setr_epi64(first, first, first, first, second, second, second, second), wide_lanes);
    const __m512i positions = _mm512_ternarylogic_epi64(
        wide, _mm512_loadu_si512(IMAGES.wide[p]), _mm512_loadu_si512(IMAGES.narrow[p]), 0xCA);
    return _mm512_permutex2var_epi8(texts, positions, tails);
}

// Stores the items of the low and high halves of a and b in turn, in order, each
// store overwriting the bytes past the item before; steps holds the step after
// each in its bytes. Returns where the next store goes.
QUIRVEN_AVX512 inline char* store_in_order(char* store, __m512i a, __m512i b, std::uint64_t steps)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(store), _mm512_castsi512_si256(a));
    store += steps & 0xFF;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(store), _mm512_castsi512_si256(b));
    store += steps >> 8 & 0xFF;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(store), _mm512_extracti64x4_epi64(a, 1));
    store += steps >> 16 & 0xFF;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(store), _mm512_extracti64x4_epi64(b, 1));
    return store + (steps >> 24 & 0xFF);
}

constexpr long long EACH_16_BITS = 0x0001000100010001;

// The loop's constants, made once.
struct Constants {
    __m512i one;
    __m512i magnitude_bits;
    __m512i largest_normal;
    __m512i exponent_bias;
    __m512i log10_2;
    __m512i twelve;
    __m512i log2_10;
    __m512i point_shift;
    __m512i first_row;
    __m512i fraction_bits;
    __m512i next_decade_start;
    __m512i half;
    __m512i next_decade_half;
    __m512i decided_bits;
    __m512i ten;
    __m512i ten_to_13;
    __m512i ten_to_12;
    __m512i hundred;
    __m512i tab_tail;
    __m512i line_end_tail;
    __m512i minus_less_plus;
    __m512i by_10;  // the divisors' multipliers
    __m512i by_10_000;
    __m512i by_10_8;
    __m512i by_10_12;
    avx512::DigitConstants digits;
};

QUIRVEN_AVX512 inline Constants make_constants()
{
    return {constant(1),
            constant(LLONG_MAX),
            constant(0x7FE),
            constant(1023),
            constant(78913),
            constant(12),
            constant(1741647),
            constant(62 - POINT),
            constant(MIN_DECIMAL_EXPONENT),
            constant(FRACTION_BITS),
            constant(TEN_TO_13 << POINT),
            constant(HALF + SLACK),
            constant(NEXT_DECADE_HALF - HALF),
            constant(DECIDED_BITS),
            constant(10),
            constant(TEN_TO_13),
            constant(TEN_TO_13 / 10),
            constant(100),
            constant_bytes(TAB_TAIL),
            constant_bytes(LINE_END_TAIL),
            constant('-' - '+'),
            constant(static_cast<long long>(BY_10.multiplier)),
            constant(static_cast<long long>(BY_10_000.multiplier)),
            constant(static_cast<long long>(BY_10_8.multiplier)),
            constant(static_cast<long long>(BY_10_12.multiplier)),
            {constant(avx512::TEN_THOUSANDS_REST), constant(avx512::HUNDREDTHS * EACH_16_BITS),
             constant(avx512::HUNDREDS_REST * EACH_16_BITS)}};
}

// A batch's first step: its values, and of each the decade k, the power of its
// row, and the shift of the product with it.
struct FirstStep {
    __m512i bits;
    __m512i k;
    __m512i shift;
    __m512i power;
    __mmask8 nonzero;
    __mmask8 unusual;  // subnormal, Inf or NaN
};

QUIRVEN_AVX512 inline FirstStep start_batch(const unsigned char* from, const Constants& c)
{
    const __m512i bits = _mm512_loadu_si512(from);
    const __m512i biased = _mm512_srli_epi64(_mm512_slli_epi64(bits, 1), 53);
    const auto nonzero = static_cast<__mmask8>(~_mm512_testn_epi64_mask(bits, c.magnitude_bits));
    // biased - 1 is 0x7FE or more.
    const __mmask8 unusual =
        _mm512_mask_cmpge_epu64_mask(nonzero, _mm512_sub_epi64(biased, c.one), c.largest_normal);
    // E, its decade and the row's power exponent, as the table's generator has
    // them. Zero takes k = 0 and a power of 0, which make its item.
    const __m512i e2 = _mm512_sub_epi64(biased, c.exponent_bias);
    const __m512i k = _mm512_srai_epi64(_mm512_mul_epi32(e2, c.log10_2), 18);
    const __m512i power_exponent =
        _mm512_srai_epi64(_mm512_mul_epi32(_mm512_sub_epi64(c.twelve, k), c.log2_10), 19);
    return {bits, _mm512_maskz_mov_epi64(nonzero, k),
            _mm512_sub_epi64(c.point_shift, _mm512_add_epi64(e2, power_exponent)),
            _mm512_maskz_mov_epi64(nonzero, powers_of_rows(_mm512_sub_epi64(k, c.first_row))),
            nonzero, unusual};
}

// A batch rounded: the 13 digits of each value (10^13 where they reach the next
// decade) and its decimal exponent, and the values whose rounding is too close
// to call here.
struct Rounded {
    __m512i digits;
    __m512i exponent;
    __mmask8 close_call;
};

QUIRVEN_AVX512 inline Rounded round_batch(const FirstStep& batch, const Constants& c)
{
    // floor((2^52 + f) * floor(P / 2) / 2^52), below 2^64.
    const __m512i half_power = _mm512_srli_epi64(batch.power, 1);
    const __m512i product = _mm512_madd52hi_epu64(
        _mm512_add_epi64(half_power, _mm512_mullo_epi64(_mm512_and_si512(batch.bits, c.fraction_bits),
                                                        _mm512_srli_epi64(batch.power, 53))),
        batch.bits, half_power);
    const __m512i top = _mm512_srlv_epi64(product, batch.shift);

    // Rounded to 13 digits, or to 14 in the next decade, which are then divided by 10.
    const __mmask8 next_decade = _mm512_cmpge_epu64_mask(top, c.next_decade_start);
    const __m512i rounding = _mm512_mask_add_epi64(_mm512_add_epi64(top, c.half), next_decade,
                                                   _mm512_add_epi64(top, c.half), c.next_decade_half);
    const __m512i whole = _mm512_srli_epi64(rounding, POINT);
    const __m512i tenth = avx512::quotient(whole, c.by_10, BY_10);
    const __mmask8 near = _mm512_testn_epi64_mask(rounding, c.decided_bits);
    const __mmask8 tens = _mm512_cmpeq_epi64_mask(
        whole, _mm512_madd52lo_epu64(_mm512_setzero_si512(), tenth, c.ten));
    return {_mm512_mask_mov_epi64(whole, next_decade, tenth),
            _mm512_mask_add_epi64(batch.k, next_decade, batch.k, c.one),
            static_cast<__mmask8>(near & (~next_decade | tens) & ~batch.unusual)};
}

// The close calls of a batch of normal values settled exactly, lane by lane,
// as write_double_item settles them.
[[gnu::cold]] [[gnu::noinline]] QUIRVEN_AVX512 Rounded settle_close_calls(Rounded rounded,
                                                                         const unsigned char* from)
{
    if (rounded.close_call == 0)
        return rounded;
    alignas(64) std::uint64_t digits[8];
    alignas(64) std::int64_t exponents[8];
    _mm512_store_si512(digits, rounded.digits);
    _mm512_store_si512(exponents, rounded.exponent);
    for (unsigned lanes = rounded.close_call; lanes != 0; lanes &= lanes - 1) {
        const int i = std::countr_zero(lanes);
        const ItemDigits exact =
            normal_item_digits(load_double(from + std::size_t{8} * static_cast<std::size_t>(i)));
        digits[i] = exact.digits;
        exponents[i] = exact.exponent;
    }
    return {_mm512_load_si512(digits), _mm512_load_si512(exponents), 0};
}

// The items of a rounded batch, two in each 32 bytes of the images, and the
// step from each item's store to the next in the bytes of steps.
struct Images {
    __m512i image[4];
    std::uint64_t steps;
    std::uint32_t signs;
};

QUIRVEN_AVX512 inline Images images_of(const FirstStep& batch, Rounded rounded,
                                       std::uint32_t lasts, const avx512::PairTables& pair_tables,
                                       const Constants& c)
{
    // 9.9999999999995 and up round into the next decade.
    const __mmask8 carry = _mm512_cmpeq_epi64_mask(rounded.digits, c.ten_to_13);
    const __m512i digits = _mm512_mask_mov_epi64(rounded.digits, carry, c.ten_to_12);
    const __m512i exponent = _mm512_mask_add_epi64(rounded.exponent, carry, rounded.exponent, c.one);

    // Four groups of digits in the 16-bit lanes: the exponent's three and the
    // first digit, then three groups of four.
    const __m512i magnitude = _mm512_abs_epi64(exponent);
    const __m512i q12 = avx512::quotient(digits, c.by_10_12, BY_10_12);
    const __m512i q8 = avx512::quotient(digits, c.by_10_8, BY_10_8);
    const __m512i q4 = avx512::quotient(digits, c.by_10_000, BY_10_000);
    const __m512i groups = _mm512_ternarylogic_epi64(
        _mm512_madd52lo_epu64(q12, magnitude, c.ten),
        _mm512_slli_epi64(avx512::ten_thousands_rest(q8, q12, c.digits), 16),
        _mm512_slli_epi64(avx512::ten_thousands_rest(q4, q8, c.digits), 32), 0xFE);
    const __m512i last_group = avx512::ten_thousands_rest(digits, q4, c.digits);
    const __m512i all_groups = _mm512_or_si512(groups, _mm512_slli_epi64(last_group, 48));
    const avx512::Characters texts =
        avx512::split_tens(avx512::split_hundreds(all_groups, c.digits), pair_tables);

    __m512i tails = _mm512_mask_blend_epi64(static_cast<__mmask8>(lasts), c.tab_tail, c.line_end_tail);
    tails = _mm512_mask_add_epi64(tails, _mm512_cmplt_epi64_mask(exponent, _mm512_setzero_si512()),
                                  tails, c.minus_less_plus);
    const __mmask8 wide = _mm512_cmpge_epi64_mask(magnitude, c.hundred);
    const __m512i wide_lanes = _mm512_movm_epi64(wide);

    // The step from one item's store to the next, one byte an item: 19 bytes,
    // one more for a three-digit exponent, for CR LF, and for the next item's
    // minus sign.
    const std::uint32_t signs = _mm512_movepi64_mask(batch.bits) & batch.nonzero;
    constexpr std::uint64_t each = 0x0101010101010101;
    return {{image<0>(texts.low, tails, wide_lanes), image<1>(texts.low, tails, wide_lanes),
             image<2>(texts.high, tails, wide_lanes), image<3>(texts.high, tails, wide_lanes)},
            19 * each + _pdep_u64(wide, each) + _pdep_u64(lasts, each) + _pdep_u64(signs >> 1, each),
            signs};
}

// Each item's minus sign is the byte before its store; the store of the item
// before leaves one there, and this one the first item's.
QUIRVEN_AVX512 inline char* store_images(char* out, const Images& images)
{
    *out = '-';
    char* store = out + (images.signs & 1);
    store = store_in_order(store, images.image[0], images.image[2], images.steps);
    return store_in_order(store, images.image[1], images.image[3], images.steps >> 32);
}

// Writes one batch whose close calls are settled: one value at a time where it
// holds a value that takes another way.
QUIRVEN_AVX512 inline char* write_batch(char* out, const unsigned char* from,
                                        const FirstStep& batch, const Rounded& rounded,
                                        std::uint32_t lasts, const avx512::PairTables& pair_tables,
                                        const Constants& c)
{
    if (batch.unusual != 0) [[unlikely]]
        return write_one_at_a_time(out, from, lasts);
    return store_images(out, images_of(batch, rounded, lasts, pair_tables, c));
}

}  // namespace

QUIRVEN_AVX512 char* write_double_items_avx512(char* out, const unsigned char* from,
                                               std::size_t batches, std::int32_t columns,
                                               std::int32_t& column)
{
    const LineEnds ends = line_ends(columns, 8);
    const avx512::PairTables pair_tables = avx512::load_pair_tables(PAIRS);
    const Constants c = make_constants();
    std::int32_t at = column;

    // The first step reads a whole batch ahead: with none, nothing is to be read.
    if (batches == 0)
        return out;
    // Two batches per pass, their steps side by side; the next two batches' table
    // look-ups are under way while these are written.
    FirstStep a = start_batch(from, c);
    FirstStep b = start_batch(from + (batches > 1 ? 64 : 0), c);
    for (; batches >= 2; batches -= 2, from += 128) {
        const std::uint32_t lasts_a = last_columns(ends, at);
        at = next_batch_column(ends, at);
        const std::uint32_t lasts_b = last_columns(ends, at);
        at = next_batch_column(ends, at);
        const unsigned char* next = from + (batches > 2 ? 128 : 0);
        const FirstStep next_a = start_batch(next, c);
        const FirstStep next_b = start_batch(next + (batches > 3 ? 64 : 0), c);
        Rounded rounded_a = round_batch(a, c);
        Rounded rounded_b = round_batch(b, c);
        if ((rounded_a.close_call | rounded_b.close_call) != 0) [[unlikely]] {
            rounded_a = settle_close_calls(rounded_a, from);
            rounded_b = settle_close_calls(rounded_b, from + 64);
        }
        if ((a.unusual | b.unusual) != 0) [[unlikely]] {
            out = write_batch(out, from, a, rounded_a, lasts_a, pair_tables, c);
            out = write_batch(out, from + 64, b, rounded_b, lasts_b, pair_tables, c);
        } else {
            const Images images_a = images_of(a, rounded_a, lasts_a, pair_tables, c);
            const Images images_b = images_of(b, rounded_b, lasts_b, pair_tables, c);
            out = store_images(out, images_a);
            out = store_images(out, images_b);
        }
        a = next_a;
        b = next_b;
    }
    if (batches == 1) {
        const std::uint32_t lasts = last_columns(ends, at);
        at = next_batch_column(ends, at);
        out = write_batch(out, from, a, settle_close_calls(round_batch(a, c), from), lasts,
                          pair_tables, c);
    }
    column = at;
    return out;
}
