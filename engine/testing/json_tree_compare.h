/*
 * Walks two parsed JSON values in step and reports through GoogleTest where they part. Kind and
 * size come first, because the walk below them pairs entries by index; a mismatch there ends that
 * branch, while its siblings are still compared. Scalars go through every typed read, whatever
 * their kind, so both sides must also agree on which conversions fail.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/json_fields.h"

namespace engine::testing {

// Adds a failure for each place where two parsed values differ in anything a reader can ask of them:
// kind, member names and their order, element counts, and every typed read with its outcome.
inline void ExpectSameTree(JsonValue actual, JsonValue expected, const std::string& path) {
    if (actual.GetKind() != expected.GetKind()) {
        ADD_FAILURE() << path << ": " << actual.KindName() << ", expected " << expected.KindName();
        return;
    }
    if (actual.Size() != expected.Size()) {
        ADD_FAILURE() << path << ": " << actual.Size() << " entries, expected " << expected.Size();
        return;
    }
    if (actual.IsObject()) {
        for (std::size_t i = 0; i < actual.Size(); ++i) {
            // Order counts: {"a":1,"b":2} and {"b":2,"a":1} part at member 0. The walk of this
            // object stops there, as later pairs could be unrelated values.
            if (actual.MemberName(i) != expected.MemberName(i)) {
                ADD_FAILURE() << path << " member " << i << ": \"" << actual.MemberName(i)
                              << "\", expected \"" << expected.MemberName(i) << "\"";
                return;
            }
            ExpectSameTree(actual.MemberValue(i), expected.MemberValue(i),
                           path + "." + std::string(actual.MemberName(i)));
        }
        return;
    }
    if (actual.IsArray()) {
        for (std::size_t i = 0; i < actual.Size(); ++i)
            ExpectSameTree(actual.Element(i), expected.Element(i), path + "[" + std::to_string(i) + "]");
        return;
    }
    // Both targets start from the same value, so a read that fails on both sides and leaves them
    // alone compares equal.
    bool flag_a = false, flag_e = false;
    EXPECT_EQ(actual.TryGetBool(flag_a), expected.TryGetBool(flag_e)) << path;
    EXPECT_EQ(flag_a, flag_e) << path;
    std::int64_t int_a = 0, int_e = 0;
    EXPECT_EQ(actual.TryGetInt(int_a), expected.TryGetInt(int_e)) << path;
    EXPECT_EQ(int_a, int_e) << path;
    std::uint64_t uint_a = 0, uint_e = 0;
    EXPECT_EQ(actual.TryGetUInt(uint_a), expected.TryGetUInt(uint_e)) << path;
    EXPECT_EQ(uint_a, uint_e) << path;
    double double_a = 0, double_e = 0;
    EXPECT_EQ(actual.TryGetDouble(double_a), expected.TryGetDouble(double_e)) << path;
    // The sign is compared on its own because == takes 0.0 and -0.0 as equal.
    EXPECT_EQ(std::signbit(double_a), std::signbit(double_e)) << path;
    EXPECT_EQ(double_a, double_e) << path;
    float float_a = 0, float_e = 0;
    EXPECT_EQ(actual.TryGetFloat(float_a), expected.TryGetFloat(float_e)) << path;
    EXPECT_EQ(std::signbit(float_a), std::signbit(float_e)) << path;
    EXPECT_EQ(float_a, float_e) << path;
    EXPECT_EQ(actual.StringView(), expected.StringView()) << path;
}

}  // namespace engine::testing
