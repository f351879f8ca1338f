/*
 * Checks the two rules for persona names against each other: one turns a given name into an
 * acceptable one, the other accepts or refuses a name as it stands. A table drives both with the
 * same input, and a short second test states the verdicts directly.
 */
#include "framework/api/persona_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(PersonaRules, ANameIsTrimmedStrippedOfControlsAndCutToTheLimit) {
    struct Case {
        const char* name;
        std::string given;
        std::string clean;
    };
    // The limit is twenty characters: ten x and ten two-byte letters survive, thirty bytes in all.
    // In the last cut, nineteen x, a space and "yz" are cut after the space, which must then go
    // too, so the ends need trimming after the cut as well.
    const Case cases[] = {
        {"kept", "Chef Ann", "Chef Ann"},
        {"trimmed", "  Ann \t", "Ann"},
        {"controls inside", "A\nn\x01n\x7f", "Ann"},
        {"a C1 control and a line separator", "A\xc2\x85n\xe2\x80\xa8n", "Ann"},
        {"wide spaces at the ends",
         "\xe3\x80\x80"
         "Ann\xc2\xa0",
         "Ann"},
        {"stray bytes", "A\xffn\xc0\xafn", "Ann"},
        {"a surrogate's bytes", "A\xed\xa0\x80nn", "Ann"},
        {"cut to twenty characters", std::string(25, 'x'), std::string(20, 'x')},
        {"a cut counts characters, not bytes", std::string(10, 'x') + repeat("\xc3\xa9", 12),
         std::string(10, 'x') + repeat("\xc3\xa9", 10)},
        {"a cut that ends in a space", std::string(19, 'x') + " yz", std::string(19, 'x')},
        {"nothing but spaces", "   ", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PersonaRules::CleanName(c.given), c.clean);
        EXPECT_EQ(PersonaRules::IsValidName(c.given), !c.given.empty() && c.given == c.clean);
    }
}

TEST(PersonaRules, ACleanNameIsValidAndAnEmptyOneIsNot) {
    EXPECT_TRUE(PersonaRules::IsValidName("chef12345"));
    EXPECT_TRUE(PersonaRules::IsValidName("\xe5\x8e\xa8\xe5\xb8\x88"));
    EXPECT_FALSE(PersonaRules::IsValidName(""));
    EXPECT_FALSE(PersonaRules::IsValidName(" Ann"));
    EXPECT_FALSE(PersonaRules::IsValidName(std::string(21, 'x')));
}

}  // namespace
}  // namespace vexa
