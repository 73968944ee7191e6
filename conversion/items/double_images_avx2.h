#pragma once

// The last step of four double items in AVX2 lanes: each item made in 32 bytes,
// minus sign, point, e, the exponent's sign and the separator with it, from its
// value's digit bytes by one byte shuffle and one addition; then stored in order,
// one 32-byte store each, each overwriting the bytes past the item before.
//
// A byte shuffle takes bytes only from its own 128-bit half, so both halves of the
// register it shuffles hold the value's digits. How an item is placed depends on
// its sign, its exponent's length and sign and its separator: one of sixteen
// plans, which one mask moved from the vector registers tells lane by lane.

#include "conversion/items/avx2.h"
#include "conversion/items/double_digits_avx2.h"
#include "conversion/items/double_rounding_avx2.h"
#include "conversion/items/double_scaling_avx2.h"

#include <cstddef>
#include <cstdint>

namespace avx2 {

// The shuffle of a value's 16 digit bytes (the exponent's three, then the 13) into
// an item, -128 for a byte of none, and what is added to each byte: '0' to a digit,
// a character of its own to the others.
struct alignas(32) ItemPlan {
    char order[32];
    char characters[32];
    std::size_t length;  // the item and its separator
};

// Plan 1 * wide + 2 * last + 4 * negative exponent + 8 * negative.
inline constexpr int PLAN_COUNT = 16;

consteval ItemPlan item_plan(int plan_number)
{
    const bool wide = (plan_number & 1) != 0;
    const bool last = (plan_number & 2) != 0;
    ItemPlan plan{};
    for (char& from : plan.order)
        from = -128;
    std::size_t at = 0;
    if ((plan_number & 8) != 0)
        plan.characters[at++] = '-';
    plan.order[at] = 3;
    plan.characters[at++] = '0';
    plan.characters[at++] = '.';
    for (int d = 4; d < 16; ++d, ++at) {
        plan.order[at] = static_cast<char>(d);
        plan.characters[at] = '0';
    }
    plan.characters[at++] = 'e';
    plan.characters[at++] = (plan_number & 4) != 0 ? '-' : '+';
    for (int d = wide ? 0 : 1; d < 3; ++d, ++at) {
        plan.order[at] = static_cast<char>(d);
        plan.characters[at] = '0';
    }
    if (last)
        plan.characters[at++] = '\r';
    plan.characters[at++] = last ? '\n' : '\t';
    plan.length = at;
    return plan;
}

struct ItemPlans {
    ItemPlan plan[PLAN_COUNT];
};

consteval ItemPlans item_plans()
{
    ItemPlans plans{};
    for (int p = 0; p < PLAN_COUNT; ++p)
        plans.plan[p] = item_plan(p);
    return plans;
}

inline constexpr ItemPlans ITEM_PLANS = item_plans();

// What an item needs, in the eight bits of its lane in a byte mask: two for a
// three-digit exponent, two for a line end, two for a negative exponent and two
// for a minus sign; and for each such byte its plan.
struct PlansByNeeds {
    const ItemPlan* plan[256];
};

consteval PlansByNeeds plans_by_needs()
{
    PlansByNeeds plans{};
    for (int needs = 0; needs < 256; ++needs)
        plans.plan[needs] = &ITEM_PLANS.plan[(needs & 1) | (needs >> 1 & 2) | (needs >> 2 & 4) |
                                            (needs >> 3 & 8)];
    return plans;
}

inline constexpr PlansByNeeds PLANS_BY_NEEDS = plans_by_needs();

// For each mask of the items of a batch that end a line, all ones in their lanes.
struct LineEndLanes {
    alignas(32) std::int64_t lanes[16][4];
};

consteval LineEndLanes line_end_lanes()
{
    LineEndLanes ends{};
    for (int mask = 0; mask < 16; ++mask)
        for (int i = 0; i < 4; ++i)
            ends.lanes[mask][i] = (mask >> i & 1) != 0 ? -1 : 0;
    return ends;
}

inline constexpr LineEndLanes LINE_END_LANES = line_end_lanes();

// The step's constants, for a loop to make once.
struct ImageConstants {
    __m256i narrow;  // 99
};

QUIRVEN_AVX2 inline ImageConstants image_constants()
{
    return {constant_epi64(99)};
}

QUIRVEN_AVX2 inline __m256i load(const char (&bytes)[32])
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// A batch ready to store: the digit bytes of its values, and what each item needs.
struct ItemBatch {
    __m256i even;  // the digits of values 0 and 2
    __m256i odd;   // of values 1 and 3
    std::uint32_t needs;
};

// The items of a rounded batch whose close calls are settled and carried, those
// of lasts ending a line.
QUIRVEN_AVX2 inline ItemBatch items_of(const RoundedBatch& rounded, std::uint32_t lasts,
                                       const DigitConstants& digit_constants,
                                       const ImageConstants& c)
{
    const __m256i exponent = rounded.exponent;
    // In the low 32 bits of each lane; their upper ones are 0 or 1, and so are not wide.
    const __m256i magnitude = _mm256_abs_epi32(exponent);
    const DigitBytes digits = digit_bytes(rounded.digits, magnitude, rounded.zero, digit_constants);
    const __m256i wide = _mm256_cmpgt_epi32(magnitude, c.narrow);
    const __m256i line_end =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(LINE_END_LANES.lanes[lasts]));
    // Negative zero takes no minus sign. The exponent is negative in all its upper
    // bits, the value in all the upper half of its sign's 32-bit shift.
    const __m256i negative =
        _mm256_andnot_si256(rounded.zero, _mm256_srai_epi32(rounded.bits, 31));
    __m256i needs = _mm256_blend_epi16(wide, line_end, 0x22);
    needs = _mm256_blend_epi16(needs, exponent, 0x44);
    needs = _mm256_blend_epi16(needs, negative, 0x88);
    return {digits.even, digits.odd, static_cast<std::uint32_t>(_mm256_movemask_epi8(needs))};
}

// Writes the items of a batch and returns the end of the last.
QUIRVEN_AVX2 inline char* store_items(char* out, const ItemBatch& items)
{
    const __m256i values[4] = {
        _mm256_permute2x128_si256(items.even, items.even, 0x00),
        _mm256_permute2x128_si256(items.odd, items.odd, 0x00),
        _mm256_permute2x128_si256(items.even, items.even, 0x11),
        _mm256_permute2x128_si256(items.odd, items.odd, 0x11),
    };
    for (unsigned i = 0; i < 4; ++i) {
        const ItemPlan& plan = *PLANS_BY_NEEDS.plan[items.needs >> (8 * i) & 0xFF];
        const __m256i item =
            _mm256_add_epi8(_mm256_shuffle_epi8(values[i], load(plan.order)), load(plan.characters));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), item);
        out += plan.length;
    }
    return out;
}

}  // namespace avx2
