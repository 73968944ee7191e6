#include "conversion/items/double_items_simd128.h"

#include "conversion/items/double_item.h"
#include "conversion/items/double_scaling.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/powers_of_ten.h"
#include "conversion/items/simd128.h"
#include "conversion/items/wide_product.h"
#include "conversion/items/zeb_values.h"

#include <cstring>

// The steps are those of write_double_item; see there why each is exact.

namespace {

constexpr std::uint64_t TEN_TO_THIRTEEN = 10000000000000;

[[gnu::noinline]] char* write_one_at_a_time(char* out, const unsigned char* from,
                                            std::uint32_t lasts)
{
    for (std::size_t i = 0; i < 2; ++i)
        out = end_item(write_double_item(out, load_double(from + 8 * i)), (lasts >> i & 1) != 0);
    return out;
}

// The 13 digits of a normal value whose first product rounds clearly within its
// decade, and the row of its decimal exponent; false for any other value.
bool plain_digits(std::uint64_t bits, std::uint64_t& digits, const DecimalExponent*& row)
{
    const std::uint64_t biased = bits >> 52 & 0x7FF;
    if (biased - 1 >= 0x7FE)
        return false;
    const std::uint64_t m = bits << 11 | std::uint64_t{1} << 63;
    const Scaling s = scaling(m, biased - 1023 - MIN_BINARY_EXPONENT);
    // WebAssembly has no 128-bit product; a call for it costs more than halves.
    const std::uint64_t rounded = multiply_by_halves(m >> s.shift, s.row->power_high).high +
                                  FIRST_ROUNDING;
    digits = rounded >> POINT;
    row = s.row;
    return (rounded & FIRST_CLOSE_CALL_BITS) != 0 && digits < TEN_TO_THIRTEEN;
}

}  // namespace

char* write_double_items_simd128(char* out, const unsigned char* from, std::size_t batches,
                                 std::int32_t columns, std::int32_t& column)
{
    const LineEnds ends = line_ends(columns, 2);
    std::int32_t at = column;
    for (; batches > 0; --batches, from += 16) {
        const std::uint32_t lasts = last_columns(ends, at);
        at = next_batch_column(ends, at);
        const std::uint64_t bits[2] = {load_little_endian<std::uint64_t>(from),
                                       load_little_endian<std::uint64_t>(from + 8)};
        std::uint64_t digits[2];
        const DecimalExponent* rows[2];
        const bool first = plain_digits(bits[0], digits[0], rows[0]);
        if (!(plain_digits(bits[1], digits[1], rows[1]) && first)) [[unlikely]] {
            out = write_one_at_a_time(out, from, lasts);
            continue;
        }

        // The 13 digits as the first seven and the last six. The floor of (n + 1/2)
        // * 10^-6 is n / 10^6 for whole numbers n below 2^52: the product lies at least
        // 10^-6 / 2 from every whole number, and its rounding errors stay below 10^-8.
        // Below 2^44, the digits convert exactly as signed numbers, which is quicker.
        const v128_t whole =
            wasm_f64x2_make(static_cast<double>(static_cast<std::int64_t>(digits[0])),
                            static_cast<double>(static_cast<std::int64_t>(digits[1])));
        const v128_t leading = wasm_f64x2_floor(
            wasm_f64x2_mul(wasm_f64x2_add(whole, wasm_f64x2_splat(0.5)), wasm_f64x2_splat(1e-6)));
        const v128_t trailing =
            wasm_f64x2_sub(whole, wasm_f64x2_mul(leading, wasm_f64x2_splat(1e6)));
        // Leading and trailing parts of both, in 32-bit lanes: L0 T0 L1 T1.
        const v128_t parts = wasm_i32x4_shuffle(wasm_u32x4_trunc_sat_f64x2_zero(leading),
                                                wasm_u32x4_trunc_sat_f64x2_zero(trailing), 0, 4,
                                                1, 5);
        const simd128::SplitPair split = simd128::split_ten_thousands(parts);
        const v128_t texts[2] = {simd128::significand_text(split.low),
                                 simd128::significand_text(split.high)};

        for (std::size_t i = 0; i < 2; ++i) {
            *out = '-';
            out += bits[i] >> 63;
            wasm_v128_store(out, texts[i]);
            std::memcpy(out + 15, rows[i]->exponent_text, 4);
            out = end_item(out + 16 + rows[i]->exponent_digits, (lasts >> i & 1) != 0);
        }
    }
    column = at;
    return out;
}
