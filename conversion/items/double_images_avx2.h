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
// an item, -128 for a byte of none, what is added to each byte ('0' to a digit, a
// character of its own to the others), and the item's length with its separator.
// 128 bytes, so that an item's byte of needs times 8 is its plan's offset.
struct alignas(128) ItemPlan {
    char order[32];
    char characters[32];
    std::size_t length;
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

// What each item needs, a byte an item: its plan number times 16. Bit 4 is a wide
// exponent, 5 a line end, 6 a negative exponent and 7 a minus sign.
inline constexpr std::uint32_t LINE_END_NEED = 0x20;

// For each mask of the items of a batch that end a line, their line-end needs.
struct LineEndNeeds {
    std::uint32_t needs[16];
};

consteval LineEndNeeds line_end_needs()
{
    LineEndNeeds ends{};
    for (int mask = 0; mask < 16; ++mask)
        for (int i = 0; i < 4; ++i)
            if ((mask >> i & 1) != 0)
                ends.needs[mask] |= LINE_END_NEED << (8 * i);
    return ends;
}

inline constexpr LineEndNeeds LINE_END_NEEDS = line_end_needs();

// The byte shuffle that gathers an item's needs into the upper half of its lane,
// from a lane whose byte 1 tells a wide exponent, byte 3 its sign and byte 7 the
// value's sign.
inline constexpr char NEEDS_ORDER[16] = {-128, -128, -128, -128, 1, -128, 3, 7,
                                         -128, -128, -128, -128, 9, -128, 11, 15};

// The step's constants, for a loop to make once.
struct ImageConstants {
    __m256i narrow;  // 99
    __m256i needs_order;
};

QUIRVEN_AVX2 inline ImageConstants image_constants()
{
    return {constant_epi64(99), opaque(each_lane(NEEDS_ORDER))};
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

// A batch on its way there: its groups of digits.
struct GroupBatch {
    __m256i groups;
    std::uint32_t needs;
};

// The groups of a rounded batch whose close calls are settled and carried, with the
// line-end needs of those that end a line.
QUIRVEN_AVX2 inline GroupBatch groups_of(const RoundedBatch& rounded, std::uint32_t line_ends,
                                         const DigitConstants& digit_constants,
                                         const ImageConstants& c)
{
    const __m256i exponent = rounded.exponent;
    // In the low 32 bits of each lane; the upper ones hold none.
    const __m256i magnitude = _mm256_abs_epi32(exponent);
    const __m256i groups = digit_groups(rounded.digits, magnitude, digit_constants);
    // Byte 1 of a lane from the comparison, bytes 3 and 7 the signs of the exponent
    // and the value.
    const __m256i signs =
        _mm256_blend_epi16(exponent, _mm256_cmpgt_epi32(magnitude, c.narrow), 0x11);
    const auto needs = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_shuffle_epi8(signs, c.needs_order)));
    return {groups, needs | line_ends};
}

QUIRVEN_AVX2 inline ItemBatch items_of(const GroupBatch& batch, const DigitConstants& c)
{
    const DigitBytes digits = digit_bytes(batch.groups, c);
    return {digits.even, digits.odd, batch.needs};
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
    const auto* plans = reinterpret_cast<const char*>(&ITEM_PLANS);
    for (unsigned i = 0; i < 4; ++i) {
        const auto& plan = *reinterpret_cast<const ItemPlan*>(
            plans + 8 * std::size_t{items.needs >> (8 * i) & 0xFF});
        const __m256i item =
            _mm256_add_epi8(_mm256_shuffle_epi8(values[i], load(plan.order)), load(plan.characters));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), item);
        out += plan.length;
    }
    return out;
}

}  // namespace avx2
