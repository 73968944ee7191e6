#pragma once

// What the WebAssembly SIMD128 paths share: the digit arithmetic of
// decimal_digits.h and significand_text.h in the lanes of a v128. SIMD128 has
// 32-bit and 16-bit products but no high halves of them, so each division by a
// constant is a product small enough to keep whole, and a shift.

#include <wasm_simd128.h>

#include <cstdint>

namespace simd128 {

// Numbers below 10^8 in the 32-bit lanes 0, 1, 2 and 3, as four digits in each
// 32-bit lane, the leading four below: the first two numbers in the first
// result, the other two in the second. x * 0xD1B71759 >> 45 is x / 10000 for
// every 32-bit x, in a product of 64 bits.
struct SplitPair {
    v128_t low;
    v128_t high;
};

inline SplitPair split_ten_thousands(v128_t x)
{
    const v128_t reciprocal = wasm_u32x4_splat(0xD1B71759);
    const v128_t ten_thousand = wasm_u32x4_splat(10000);
    const v128_t quotients[2] = {
        wasm_u64x2_shr(wasm_u64x2_extmul_low_u32x4(x, reciprocal), 45),
        wasm_u64x2_shr(wasm_u64x2_extmul_high_u32x4(x, reciprocal), 45),
    };
    const v128_t numbers[2] = {wasm_u64x2_extend_low_u32x4(x), wasm_u64x2_extend_high_u32x4(x)};
    SplitPair split{};
    v128_t* halves[2] = {&split.low, &split.high};
    for (int i = 0; i < 2; ++i) {
        // The quotients' upper 32 bits are zero, and so are the products' there.
        const v128_t rest = wasm_i32x4_sub(numbers[i], wasm_i32x4_mul(quotients[i], ten_thousand));
        *halves[i] = wasm_v128_or(quotients[i], wasm_i64x2_shl(rest, 32));
    }
    return split;
}

// Numbers below 10^4 in 32-bit lanes as two digits in each 16-bit lane, leading
// below: x * 5243 >> 19 is x / 100 there, and fits 32 bits.
inline v128_t split_hundreds(v128_t x)
{
    const v128_t high = wasm_u32x4_shr(wasm_i32x4_mul(x, wasm_i32x4_splat(5243)), 19);
    const v128_t low = wasm_i32x4_sub(x, wasm_i32x4_mul(high, wasm_i32x4_splat(100)));
    return wasm_v128_or(high, wasm_i32x4_shl(low, 16));
}

// Numbers below 100 in 16-bit lanes as one digit in each byte, the tens first:
// x * 103 >> 10 is x / 10 there, and (x << 8) - tens * (10 * 256 - 1) puts the
// ones above the tens. The bytes hold 0 to 9, not yet ASCII.
inline v128_t split_tens(v128_t x)
{
    const v128_t tens = wasm_u16x8_shr(wasm_i16x8_mul(x, wasm_i16x8_splat(103)), 10);
    return wasm_i16x8_sub(wasm_i16x8_shl(x, 8), wasm_i16x8_mul(tens, wasm_i16x8_splat(2559)));
}

// "d.dddddddddddde" and a byte for the exponent's store to overwrite, from four
// digits in each 32-bit lane as split_ten_thousands leaves a 7-digit leading
// part and a 6-digit trailing part: as store_significand_text_sse2.
inline v128_t significand_text(v128_t ten_thousands)
{
    v128_t x = split_hundreds(ten_thousands);
    // The trailing part's leading zeros to its end...
    x = wasm_i16x8_shuffle(x, x, 0, 1, 2, 3, 5, 6, 7, 4);
    // ... and the first digit, alone in its lane, times ten: the digit and a zero,
    // the point's place.
    x = wasm_i16x8_mul(x, wasm_i16x8_make(10, 1, 1, 1, 1, 1, 1, 1));
    x = split_tens(x);
    return wasm_v128_or(x, wasm_i8x16_make('0', '.', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                            '0', '0', '0', 'e', 0));
}

}  // namespace simd128
