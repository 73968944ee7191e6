#include "conversion/items/double_items_avx2.h"

#include "conversion/items/avx2.h"
#include "conversion/items/double_images_avx2.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_rounding_avx2.h"
#include "conversion/items/double_scaling_avx2.h"
#include "conversion/items/exact_tie.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/zeb_values.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// The steps, one header each: double_scaling_avx2.h scales the values to 13 digits
// before the point, double_rounding_avx2.h rounds them, double_digits_avx2.h makes
// their digits and double_images_avx2.h their items; each says why it is exact.

namespace {

// A batch with a subnormal, Inf or NaN, whose needs tell which items end a line.
[[gnu::noinline]] char* write_one_at_a_time(char* out, const unsigned char* from,
                                            std::uint32_t needs)
{
    for (std::size_t i = 0; i < 4; ++i)
        out = end_item(write_double_item(out, load_double(from + 8 * i)),
                       (needs >> (8 * i) & avx2::LINE_END_NEED) != 0);
    return out;
}

// A close call that is no exact tie, settled as write_double_item settles it;
// next to no value takes this way.
[[gnu::cold]] [[gnu::noinline]] void settle_exactly(std::uint64_t bits, std::uint64_t& digits,
                                                    std::int32_t& exponent)
{
    const ItemDigits exact = normal_item_digits(std::bit_cast<double>(bits));
    digits = avx2::TWO_TO_52_BITS + exact.digits;
    exponent = exact.exponent;
}

// The close calls of a batch of normal values that the vector pass leaves, settled
// exactly lane by lane: the exact ties below 1e13 here.
QUIRVEN_AVX2 inline void settle_close_calls(avx2::RoundedBatch& rounded, const unsigned char* from)
{
    alignas(32) std::uint64_t digits[4];
    alignas(32) std::int32_t exponents[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(digits), rounded.digits);
    _mm256_store_si256(reinterpret_cast<__m256i*>(exponents), rounded.exponent);
    const auto lanes = static_cast<unsigned>(_mm256_movemask_pd(
        _mm256_castsi256_pd(_mm256_andnot_si256(rounded.tie_rounded, rounded.close_call))));
    for (unsigned rest = lanes; rest != 0; rest &= rest - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(rest));
        const auto bits = load_little_endian<std::uint64_t>(from + 8 * i);
        std::uint64_t tie = 0;
        if (tie_digits(bits, exponents[2 * i], tie))
            digits[i] = avx2::TWO_TO_52_BITS + tie;
        else
            settle_exactly(bits, digits[i], exponents[2 * i]);
    }
    rounded.digits = _mm256_load_si256(reinterpret_cast<const __m256i*>(digits));
    rounded.exponent = _mm256_load_si256(reinterpret_cast<const __m256i*>(exponents));
}

// A run is written in chunks of batches in two passes: the first scales and rounds
// them, the second makes and stores their items. Each pass's constants then stay
// in registers, which all of them at once would not. The chunk holds two batches
// more, copies of its last, for the second pass, which makes the groups of digits
// of two batches ahead of the one it stores.
constexpr std::size_t CHUNK_BATCHES = 64;

struct alignas(32) RoundedChunk {
    __m256i digits[CHUNK_BATCHES + 2];
    __m256i exponent[CHUNK_BATCHES + 2];
    bool unusual[CHUNK_BATCHES];
};

struct RoundingPass {
    avx2::ScalingConstants scaling;
    avx2::RoundingConstants rounding;
};

// The batches of a chunk rounded, their close calls settled, and carried: a batch
// that takes another way is rounded too, which it ignores, but never settled. The
// scaling of batch j + 1 runs beside the rounding of j; past the chunk it scales
// the batch after it where there is one, and otherwise its own last again.
[[gnu::noinline]] QUIRVEN_AVX2 void round_chunk(const unsigned char* from, std::size_t count,
                                                const unsigned char* last, RoundedChunk& chunk)
{
    const RoundingPass c = {avx2::scaling_constants(), avx2::rounding_constants()};
    avx2::ScaledBatch scaled = avx2::scale_batch(from, c.scaling);
    avx2::RoundedBatch rounded{};
    for (std::size_t j = 0; j < count; ++j) {
        const unsigned char* at = from + 32 * j;
        const avx2::ScaledBatch next_scaled =
            avx2::scale_batch(at < last ? at + 32 : at, c.scaling);
        rounded = avx2::round_batch(scaled, c.rounding, c.scaling);
        if (avx2::needs_settling(rounded) && !scaled.unusual) [[unlikely]]
            settle_close_calls(rounded, at);
        rounded = avx2::carried(rounded, c.rounding);
        _mm256_store_si256(&chunk.digits[j], rounded.digits);
        _mm256_store_si256(&chunk.exponent[j], rounded.exponent);
        chunk.unusual[j] = scaled.unusual;
        scaled = next_scaled;
    }
    for (std::size_t j = count; j < count + 2; ++j) {
        _mm256_store_si256(&chunk.digits[j], rounded.digits);
        _mm256_store_si256(&chunk.exponent[j], rounded.exponent);
    }
}

QUIRVEN_AVX2 inline avx2::GroupBatch groups_at(const RoundedChunk& chunk, std::size_t j,
                                             std::uint32_t line_ends,
                                             const avx2::DigitConstants& digit_constants,
                                             const avx2::ImageConstants& image_constants)
{
    avx2::RoundedBatch rounded{};
    rounded.digits = _mm256_load_si256(&chunk.digits[j]);
    rounded.exponent = _mm256_load_si256(&chunk.exponent[j]);
    return avx2::groups_of(rounded, line_ends, digit_constants, image_constants);
}

// The items of a chunk's batches, each made beside the storing of the one before.
[[gnu::noinline]] QUIRVEN_AVX2 char* store_chunk(char* out, const unsigned char* from,
                                                 std::size_t count, const RoundedChunk& chunk,
                                                 const LineEnds ends, std::int32_t& column)
{
    const avx2::DigitConstants digit_constants = avx2::digit_constants();
    const avx2::ImageConstants image_constants = avx2::image_constants();
    // The columns of the first items of batches j + 1 and j + 2, whose groups are
    // made beside batch j's storing.
    std::int32_t now = column;
    std::int32_t at = next_batch_column(ends, now);
    avx2::ItemBatch items = avx2::items_of(
        groups_at(chunk, 0, avx2::LINE_END_NEEDS.needs[last_columns(ends, now)],
                  digit_constants, image_constants),
        digit_constants);
    avx2::GroupBatch groups = groups_at(chunk, 1, avx2::LINE_END_NEEDS.needs[last_columns(ends, at)],
                                        digit_constants, image_constants);
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t after = next_batch_column(ends, at);
        const avx2::GroupBatch next_groups =
            groups_at(chunk, j + 2, avx2::LINE_END_NEEDS.needs[last_columns(ends, after)],
                      digit_constants, image_constants);
        const avx2::ItemBatch next_items = avx2::items_of(groups, digit_constants);
        if (chunk.unusual[j]) [[unlikely]]
            out = write_one_at_a_time(out, from + 32 * j, items.needs);
        else
            out = avx2::store_items(out, items);
        items = next_items;
        groups = next_groups;
        now = at;
        at = after;
    }
    column = now;
    return out;
}

}  // namespace

QUIRVEN_AVX2 char* write_double_items_avx2(char* out, const unsigned char* from,
                                           std::size_t batches, std::int32_t columns,
                                           std::int32_t& column)
{
    if (batches == 0)
        return out;
    const LineEnds ends = line_ends(columns, 4);
    const unsigned char* last = from + 32 * (batches - 1);
    std::int32_t at = column;
    RoundedChunk chunk;
    for (std::size_t done = 0; done < batches; done += CHUNK_BATCHES) {
        const std::size_t count = std::min(batches - done, CHUNK_BATCHES);
        round_chunk(from + 32 * done, count, last, chunk);
        out = store_chunk(out, from + 32 * done, count, chunk, ends, at);
    }
    column = column_after(column, columns, 4 * batches);
    return out;
}
