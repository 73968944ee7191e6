#include "conversion/items/double_items_avx2.h"

#include "conversion/items/avx2.h"
#include "conversion/items/double_images_avx2.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_rounding_avx2.h"
#include "conversion/items/double_scaling_avx2.h"
#include "conversion/items/exact_tie.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/zeb_values.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The steps, one header each: double_scaling_avx2.h scales the values to 13 digits
// before the point, double_rounding_avx2.h rounds them, double_digits_avx2.h makes
// their digits and double_images_avx2.h their items; each says why it is exact.

namespace {

[[gnu::noinline]] char* write_one_at_a_time(char* out, const unsigned char* from,
                                            std::uint32_t lasts)
{
    for (std::size_t i = 0; i < 4; ++i)
        out = end_item(write_double_item(out, load_double(from + 8 * i)), (lasts >> i & 1) != 0);
    return out;
}

// A close call that is no exact tie, settled as write_double_item settles it;
// next to no value takes this way.
[[gnu::cold]] [[gnu::noinline]] void settle_exactly(std::uint64_t bits, std::uint64_t& digits,
                                                    std::int64_t& exponent)
{
    const ItemDigits exact = normal_item_digits(std::bit_cast<double>(bits));
    digits = avx2::TWO_TO_52_BITS + exact.digits;
    exponent = exact.exponent;
}

// The close calls of a batch of normal values settled exactly, lane by lane: the
// exact ties, which whole numbers of 14 digits and more often are, here.
QUIRVEN_AVX2 inline void settle_close_calls(avx2::RoundedBatch& rounded, const unsigned char* from)
{
    alignas(32) std::uint64_t digits[4];
    alignas(32) std::int64_t exponents[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(digits), rounded.digits);
    _mm256_store_si256(reinterpret_cast<__m256i*>(exponents), rounded.exponent);
    const auto lanes =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(rounded.close_call)));
    for (unsigned rest = lanes; rest != 0; rest &= rest - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(rest));
        const auto bits = load_little_endian<std::uint64_t>(from + 8 * i);
        std::uint64_t tie = 0;
        if (tie_digits(bits, static_cast<int>(exponents[i]), tie))
            digits[i] = avx2::TWO_TO_52_BITS + tie;
        else
            settle_exactly(bits, digits[i], exponents[i]);
    }
    rounded.digits = _mm256_load_si256(reinterpret_cast<const __m256i*>(digits));
    rounded.exponent = _mm256_load_si256(reinterpret_cast<const __m256i*>(exponents));
}

// The loop's constants, made once.
struct Constants {
    avx2::ScalingConstants scaling;
    avx2::RoundingConstants rounding;
    avx2::DigitConstants digits;
    avx2::ImageConstants images;
};

// The second step, after scaling: a batch rounded, its close calls settled. A batch
// that takes another way is rounded too, which it ignores, but never settled.
QUIRVEN_AVX2 inline avx2::RoundedBatch rounded(const avx2::ScaledBatch& batch,
                                               const unsigned char* from, const Constants& c)
{
    avx2::RoundedBatch rounded = avx2::round_batch(batch, c.rounding);
    if (!_mm256_testz_si256(rounded.close_call, rounded.close_call) && !batch.unusual) [[unlikely]]
        settle_close_calls(rounded, from);
    return avx2::carried(rounded, c.rounding);
}

}  // namespace

QUIRVEN_AVX2 char* write_double_items_avx2(char* out, const unsigned char* from,
                                           std::size_t batches, std::int32_t columns,
                                           std::int32_t& column)
{
    if (batches == 0)
        return out;
    const LineEnds ends = line_ends(columns, 4);
    const Constants c = {avx2::scaling_constants(), avx2::rounding_constants(),
                         avx2::digit_constants(), avx2::image_constants()};
    // One batch's steps take far longer, one after the other, than the processor
    // looks ahead, so they run as a pipeline: each pass scales batch j + 3, rounds
    // j + 2, makes the items of j + 1 and stores those of j. The steps past the
    // last batch take the last one again, and are dropped.
    const auto batch_at = [from, batches](std::size_t j) {
        return from + 32 * (j < batches ? j : batches - 1);
    };
    std::int32_t at = column;
    std::uint32_t lasts = last_columns(ends, at);
    at = next_batch_column(ends, at);
    avx2::RoundedBatch round = rounded(avx2::scale_batch(batch_at(0), c.scaling), batch_at(0), c);
    avx2::ItemBatch items = avx2::items_of(round, lasts, c.digits, c.images);
    bool unusual = round.unusual;
    round = rounded(avx2::scale_batch(batch_at(1), c.scaling), batch_at(1), c);
    avx2::ScaledBatch scaled = avx2::scale_batch(batch_at(2), c.scaling);
    for (std::size_t j = 0; j < batches; ++j) {
        const std::uint32_t next_lasts = last_columns(ends, at);
        at = next_batch_column(ends, at);
        const avx2::ScaledBatch next_scaled = avx2::scale_batch(batch_at(j + 3), c.scaling);
        const avx2::RoundedBatch next_round = rounded(scaled, batch_at(j + 2), c);
        const avx2::ItemBatch next_items = avx2::items_of(round, next_lasts, c.digits, c.images);
        if (unusual) [[unlikely]]
            out = write_one_at_a_time(out, batch_at(j), lasts);
        else
            out = avx2::store_items(out, items);
        lasts = next_lasts;
        items = next_items;
        unusual = round.unusual;
        round = next_round;
        scaled = next_scaled;
    }
    column = column_after(column, columns, 4 * batches);
    return out;
}
