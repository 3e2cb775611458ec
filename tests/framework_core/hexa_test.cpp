/*
 * Checks amounts held as a double Number and a power of a thousand, so {1.5, 2} stands for 1.5 *
 * 1000^2. Most tests are tables whose results are computed while the table is built; a loop then
 * compares both fields, because one value can have several forms and the form is part of the
 * contract. Tests of order compare values instead, in whatever form they come. Tests that draw
 * random numbers seed the shared generator first, so each run repeats the same draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "framework/hexa/amount_text.h"
#include "framework/hexa/hexa_json.h"
#include "framework/hexa/hexavigesimal_number.h"

namespace {

using game::HexaMath;
using H = game::HexavigesimalNumber;

// Keeps the two fields exactly as given, which lets the tables hold forms the constructors would
// change: Raw(0.5, 0) stays {0.5, 0}, while H(0.5, 0) becomes {500, -1}.
H Raw(double n, int e) { return H::Raw(n, e); }

// Serves failure messages only. std::to_string prints six decimals, so a number such as 2e-315
// shows as 0.000000 there.
std::string Show(const H& h) { return "{" + std::to_string(h.Number) + ", " + std::to_string(h.Exponent) + "}"; }

// The exponent must match exactly, so an equal value in another form fails: {1000, 0} is not
// accepted for {1, 1}. The number may be off by a relative 1e-12; the extra 1e-15 keeps the
// tolerance above nothing when the expected number is 0.
void ExpectFields(const H& actual, double number, int exponent, const std::string& what) {
    EXPECT_EQ(actual.Exponent, exponent) << what << " gave " << Show(actual);
    EXPECT_NEAR(actual.Number, number, std::fabs(number) * 1e-12 + 1e-15) << what << " gave " << Show(actual);
}

// 600 + 500 = 1100 carries up to {1.1, 2}, and 1 - 0.5 = 0.5 steps down to {500, 0}. Adding {5, 0}
// to {5, 2} first divides the smaller by 1000^2, giving 5.000005. A quotient stops at exponent 0
// even when it is below 1, as in {1,0}/{4,1} = {0.00025, 0}, and division by zero returns the
// dividend unchanged.
TEST(HexaArithmetic, TwoBigNumbers) {
    const struct {
        const char* what;
        H result;
        double number;
        int exponent;
    } cases[] = {
        {"{600,1}+{500,1}", Raw(600, 1) + Raw(500, 1), 1.1, 2},
        {"{5,2}+{5,0}", Raw(5, 2) + Raw(5, 0), 5.000005, 2},
        {"{5,1}*{4,1}", Raw(5, 1) * Raw(4, 1), 20, 2},
        {"{5,1}*{300,1}", Raw(5, 1) * Raw(300, 1), 1.5, 3},
        {"{1,1}-{1,1}", Raw(1, 1) - Raw(1, 1), 0, 0},
        {"{1,1}-{0.5,1}", Raw(1, 1) - Raw(0.5, 1), 500, 0},
        {"{5,1}-{6,1}", Raw(5, 1) - Raw(6, 1), -1, 1},
        {"{6,2}/{2,1}", Raw(6, 2) / Raw(2, 1), 3, 1},
        {"{1,0}/{4,0}", Raw(1, 0) / Raw(4, 0), 0.25, 0},
        {"{1,0}/{4,1}", Raw(1, 0) / Raw(4, 1), 0.00025, 0},
        {"{7,3}/{0,0}", Raw(7, 3) / Raw(0, 0), 7, 3},
        {"{0,0}/{5,0}", Raw(0, 0) / Raw(5, 0), 0, 0},
        // A zero amount carries no scale: it neither inflates a product's exponent nor shrinks a sum.
        {"{0,0}*{5,3}", Raw(0, 0) * Raw(5, 3), 0, 0},
        {"{5,1}+{0,3}", Raw(5, 1) + Raw(0, 3), 5, 1},
    };
    for (const auto& c : cases) ExpectFields(c.result, c.number, c.exponent, c.what);
}

// A plain double on one side follows rules of its own. A product of 1000 or more is left as it is,
// while a sum carries: {999,0} + 1 gives {1, 1}. A quotient below 1 does go under exponent 0, so
// {0.5,0} / 1 is {500, -1}. A difference of exactly 1 is stepped down too: {2,1} - 1000 ends as
// {1000, 0}.
TEST(HexaArithmetic, WithDoubles) {
    const struct {
        const char* what;
        H result;
        double number;
        int exponent;
    } cases[] = {
        {"{5,1}*0.1", Raw(5, 1) * 0.1, 500, 0},    {"0.1*{5,1}", 0.1 * Raw(5, 1), 500, 0},
        {"{5,0}*1000", Raw(5, 0) * 1000, 5000, 0},  // not carried
        {"{5,2}*0", Raw(5, 2) * 0.0, 0, 0},        {"{5,2}-5000000", Raw(5, 2) - 5000000, 0, 0},
        {"{2,1}-1000", Raw(2, 1) - 1000, 1000, 0}, {"{0.5,0}+2", Raw(0.5, 0) + 2, 2.5, 0},
        {"{0.5,0}/1", Raw(0.5, 0) / 1, 500, -1},   {"{3,1}+-1000", Raw(3, 1) + -1000, 2, 1},
        {"{3,1}--1000", Raw(3, 1) - -1000, 4, 1},  {"{7,2}/0", Raw(7, 2) / 0, 7, 2},
        {"{1,1}/4", Raw(1, 1) / 4, 250, 0},        {"{1,2}/4", Raw(1, 2) / 4, 250, 1},
        {"{999,0}+1", Raw(999, 0) + 1, 1, 1},
    };
    for (const auto& c : cases) ExpectFields(c.result, c.number, c.exponent, c.what);
}

// With false the amount becomes a whole number, halves going to the even neighbour: 0.5 gives 0,
// 1.5 and 2.5 both give 2, and 999.5 gives 1000, which carries to {1, 1}. The single-argument form
// does the same with 2500.5. A negative amount is not carried. An integer exponent normalises
// {2500, 1} to {2.5, 2}, but letters leave 5000 "A" as it stands.
TEST(HexaConstruction, Constructors) {
    const struct {
        const char* what;
        H value;
        double number;
        int exponent;
    } cases[] = {
        {"(999.5,false)", H(999.5, false), 1, 1},
        {"(0.5,false)", H(0.5, false), 0, 0},
        {"(2.5,false)", H(2.5, false), 2, 0},
        {"(1.5,false)", H(1.5, false), 2, 0},
        {"(0.5,true)", H(0.5, true), 0.5, 0},
        {"(-5000,false)", H(-5000, false), -5000, 0},
        {"(1234567,false)", H(1234567, false), 1.234567, 2},
        {"(0.5,0)", H(0.5, 0), 500, -1},
        {"(2500,1)", H(2500, 1), 2.5, 2},
        {"(0,4)", H(0.0, 4), 0, 4},
        {"(1.5,\"B\")", H(1.5, "B"), 1.5, 2},
        {"(5000,\"A\")", H(5000, "A"), 5000, 1},
        {"(2500.5)", H(2500.5), 2.5, 1},
        {"(0)", H(0), 0, 0},
    };
    for (const auto& c : cases) ExpectFields(c.value, c.number, c.exponent, c.what);
}

// Above exponent 0 the number is rounded to three decimals and followed by letters. At 0 and below
// it is rounded to a whole number, halves to even, so 0.5 prints as 0 and 1.5 as 2. Rounding does
// not carry into the next letter: {999.9996, 1} prints "1000 A".
TEST(HexaText, PrintsRoundedWithLetters) {
    const struct {
        H value;
        const char* text;
    } cases[] = {
        {Raw(12.3456, 3), "12.346 C"},
        {Raw(1.5, 2), "1.5 B"},
        {Raw(999.9996, 1), "1000 A"},
        {Raw(999.5, 0), "1000"},
        {Raw(0.5, 0), "0"},
        {Raw(1.5, 0), "2"},
        {Raw(2, 27), "2 AA"},
        {Raw(1, 26), "1 Z"},
        {Raw(7.0005, 1), "7 A"},
        {Raw(-1.25, 1), "-1.25 A"},
        {Raw(250, 0), "250"},
        {Raw(1e20, 0), "1E+20"},
        {H(1, false), "1"},
        {Raw(3, 703), "3 AAA"},
        {Raw(0, 0), "0"},
        // A negative exponent prints the amount itself, not its number with an empty letter part.
        {Raw(500, -1), "0"},
        {Raw(2500, -1), "2"},
        {Raw(4.5e6, -2), "4"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text) << Show(c.value);
}

// What a screen shows: the same print, of the amount in its normal form.
TEST(HexaText, AScreenShowsEveryAmountInOneForm) {
    // Unlike ToString, rounding up to 1000 here moves on to the next letter, so {999.9996, 1}
    // reads "1 B" and not "1000 A". 1e20 is 100 * 1000^6, hence "100 F". Zero with an exponent and
    // NaN both show a bare 0.
    const struct {
        const char* name;
        H value;
        const char* text;
    } cases[] = {
        {"already normal", Raw(12.3456, 3), "12.346 C"},
        {"never carried up", Raw(1500, 0), "1.5 A"},
        {"a product left at 1000 or more", Raw(1000.2, 3), "1 D"},
        {"rounding up to the next group", Raw(999.9996, 1), "1 B"},
        {"a whole number rounding up to 1000", Raw(999.5, 0), "1 A"},
        {"below a thousand", Raw(250, 0), "250"},
        {"below exponent 0", Raw(2700, -1), "3"},
        {"not carried far", Raw(1e20, 0), "100 F"},
        {"nothing", Raw(0, 4), "0"},
        {"not a number", Raw(std::nan(""), 1), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::AmountText(c.value), c.text) << c.name << ": " << Show(c.value);
    // Whole counts take the same route as amounts: 4670 is {4.67, 1}, while 345 stays below a
    // thousand and gets no letter.
    EXPECT_EQ(game::AmountText(std::int64_t{4670}), "4.67 A") << "a count of cards";
    EXPECT_EQ(game::AmountText(std::int64_t{345}), "345");
}

// The number comes first, then a single space and the letters; anything after a second space is
// ignored, so "7  B" has an empty letter part and exponent 0. Only capital letters count: "aA" is
// read as A, and "A1B" as AB, which is 1 * 26 + 2 = 28. The result is not normalised, so "1,500 A"
// stays {1500, 1}.
TEST(HexaText, ParsesNumberAndLetters) {
    const struct {
        const char* text;
        double number;
        int exponent;
    } cases[] = {
        {"1.5 B", 1.5, 2},   {"250", 250, 0},    {"2 AA", 2, 27}, {"1,500 A", 1500, 1}, {"\t42\n", 42, 0},
        {"3 C extra", 3, 3}, {"7 ", 7, 0},       {"7  B", 7, 0},  {"-2.5 A", -2.5, 1},  {"1 ZZ", 1, 702},
        {"1 aA", 1, 1},      {"1E+15", 1e15, 0}, {"5 0", 5, 0},   {"9 A1B", 9, 28},
    };
    for (const auto& c : cases) ExpectFields(H(c.text), c.number, c.exponent, c.text);
}

// The constructor and TryParse must agree on what is malformed: one throws, the other returns an
// empty optional. A leading space is an error although a leading tab is accepted, letters need the
// space before them, and a number too large for a double, such as 1e999, is refused rather than
// read as infinity.
TEST(HexaText, MalformedTextIsAFormatError) {
    const char* cases[] = {"",      "abc", " 5 A", "A",   "1.5B",    "1..5 A",   "NaN",     "Infinity A",
                           "1e999", "--1", ". B",  "12x", "1,5.5.5", "\xff\xfe", "5\t\tx A"};
    for (const char* text : cases) {
        EXPECT_THROW(H{std::string_view(text)}, game::HexaFormatError) << '"' << text << '"';
        EXPECT_FALSE(H::TryParse(text).has_value()) << '"' << text << '"';
    }
}

// The letters count in base 26 without a zero digit: 26 is Z, 27 is AA, and 702 = 26 * 26 + 26 is
// ZZ. The largest int must come out in seven letters and read back without overflowing on the way.
TEST(HexaText, ColumnNamesAndTheirInverse) {
    const struct {
        int index;
        const char* letters;
    } cases[] = {{0, ""},     {-3, ""},     {1, "A"},       {26, "Z"},
                 {27, "AA"},  {28, "AB"},   {52, "AZ"},     {53, "BA"},
                 {702, "ZZ"}, {703, "AAA"}, {18278, "ZZZ"}, {std::numeric_limits<int>::max(), "FXSHRXW"}};
    for (const auto& c : cases) {
        EXPECT_EQ(H::GetColumnName(c.index), c.letters) << c.index;
        // Index 0 and negative ones all give the empty string, so there is no single index to read
        // back.
        if (c.index > 0) {
            EXPECT_EQ(H::GetValueFromExponent(c.letters), c.index) << c.letters;
        }
    }
    // Characters that are not capital letters add nothing and do not shift the others, so "A-B"
    // has the value of "AB".
    EXPECT_EQ(H::GetValueFromExponent("0"), 0);
    EXPECT_EQ(H::GetValueFromExponent("A-B"), 28);
    for (int i = 1; i < 20000; ++i) ASSERT_EQ(H::GetValueFromExponent(H::GetColumnName(i)), i) << i;
}

// Whatever the game prints reads back to the printed value: the three decimals and the letters.
TEST(HexaText, PrintedAmountsReadBack) {
    engine::Random::InitState(777);
    int checked = 0;
    // Goes through every exponent up to 60, then every 37th, which makes 116 exponents with 200
    // numbers each.
    for (int exponent = -3; exponent <= 2000; exponent += (exponent < 60 ? 1 : 37)) {
        for (int k = 0; k < 200; ++k) {
            double scale = k % 13 == 0 ? 1e14 : (exponent == 0 ? 1e7 : 1000.0);  // unnormalised ones too
            double number = scale * engine::Random::value();
            if (k % 7 == 0) number = -number;
            // Exact halves are where rounding to even differs from rounding up. Random draws would
            // hardly ever hit one, so every eleventh number is forced onto one.
            if (k % 11 == 0) number = std::floor(number) + 0.5;  // halves
            H value = H::Raw(number, exponent);
            std::string text = value.ToString();
            if (exponent > 0) {
                // The general number format of the rounded number, then the letters.
                ASSERT_EQ(text, engine::culture::FormatGeneral(engine::culture::RoundHalfEven(number, 3)) + " " +
                                    H::GetColumnName(exponent));
            }
            // Printing the value read back must give the same text again, so a saved or copied
            // amount loses only what the first rounding took.
            H back(text);
            ASSERT_EQ(back.ToString(), text) << Show(value);
            if (exponent > 0) {
                ASSERT_EQ(back.Exponent, exponent) << text;
                // 0.0005 is half of the third decimal, the most that rounding can move the number.
                // The relative part covers the unnormalised numbers near 1e14.
                ASSERT_NEAR(back.Number, number, 0.0005 + 1e-12 * std::fabs(number)) << text;
            }
            ++checked;
        }
    }
    // 23200 pairs are expected; this fails if a change to the loops leaves the test checking next
    // to nothing.
    EXPECT_GT(checked, 10000);
}

// Equality and order follow different rules. == compares the two fields with a small tolerance on
// the number, while the order operators compare exact values, so two amounts can be equal and
// still not satisfy >=.
TEST(HexaCompare, OrderAndEquality) {
    EXPECT_TRUE(Raw(2, 1) > Raw(999, 0));
    EXPECT_TRUE(Raw(-1, 3) < Raw(1, 0));
    EXPECT_TRUE(Raw(1, 0) > Raw(-1, 3));
    EXPECT_TRUE(Raw(1, 0) == Raw(1.000001, 0));
    EXPECT_FALSE(Raw(1, 0) >= Raw(1.000001, 0));  // equal within tolerance, yet not >=
    // Both are one thousand, yet unequal in this form. CompareTo returns 0 for the same pair, so
    // code that needs equal values must not rely on ==.
    EXPECT_TRUE(Raw(1000, 0) != Raw(1, 1));
    EXPECT_TRUE(Raw(5, 2) >= Raw(5, 2));
    EXPECT_TRUE(Raw(5, 2) <= Raw(5, 2));
    EXPECT_TRUE(Raw(4, 2) <= Raw(5, 2));
    EXPECT_FALSE(Raw(4, 2) >= Raw(5, 2));
    // Two negative amounts with different exponents: the larger exponent is the more negative.
    EXPECT_TRUE(Raw(-5, 1) > Raw(-1, 3));
    EXPECT_TRUE(Raw(-5, 0) > Raw(-6, 0));

    EXPECT_EQ(Raw(2, 1).CompareTo(Raw(999, 0)), 1);
    EXPECT_EQ(Raw(1, 0).CompareTo(Raw(2, 0)), -1);
    EXPECT_EQ(Raw(3, 4).CompareTo(Raw(3, 4)), 0);
    // Signs decide before exponents do: 0.5 is above any negative amount, however large its
    // exponent.
    EXPECT_EQ(Raw(0.5, 0).CompareTo(Raw(-7, 9)), 1);
}

// The order of values in any form, against the values themselves: negative exponents, numbers
// left at 1000 or above, zero with an exponent, both signs.
TEST(HexaCompare, OrderFollowsTheValuesInAnyForm) {
    // Bringing both sides to one form explains the results: {1e30, 0} is {1000, 9}, above {1, 9},
    // and {0.002, 1} is 2, below 3. The pairs near the ends of the int range need wider exponent
    // arithmetic: 1e-300 at -2147483600 normalises to -2147483700, which does not fit 32 bits.
    const struct {
        H a, b;
        int order;  // a against b
    } cases[] = {
        {Raw(500, -1), Raw(0, 0), 1},    // 0.5 is above zero
        {Raw(1, -5), Raw(0, 3), 1},      // zero carries no scale
        {Raw(500, -1), Raw(1, 0), -1},   // 0.5 < 1
        {Raw(500, -1), Raw(0.4, 0), 1},  // 0.5 > 0.4
        {Raw(-500, -1), Raw(0, 0), -1},
        {Raw(-500, -1), Raw(-1, 0), 1},
        {Raw(1000, 0), Raw(1, 1), 0},  // the same value in two forms
        {Raw(5000, 0), Raw(4, 1), 1},
        {Raw(0.002, 1), Raw(3, 0), -1},
        {Raw(1e30, 0), Raw(1, 9), 1},
        {Raw(1e-300, 0), Raw(1, -101), 1},
        {Raw(-1e30, 0), Raw(-1, 9), -1},
        {Raw(2, 2147483647), Raw(1e300, 2147483647), -1},
        {Raw(1, -2147483647), Raw(1e-300, -2147483600), 1},  // 1e-300 is 1000^-100
        // Just outside the normal form the exponents alone would order these wrongly.
        {Raw(0.999, 2), Raw(999.5, 1), -1},
        {Raw(1000, 1), Raw(1, 2), 0},
        {Raw(1000.5, 1), Raw(1, 2), 1},
        {Raw(-2, 1), Raw(3, 0), -1},
    };
    // The one expected order drives all four operators and CompareTo both ways round, so an answer
    // that is right for (a, b) but wrong for (b, a) is caught.
    for (const auto& c : cases) {
        const std::string what = Show(c.a) + " vs " + Show(c.b);
        EXPECT_EQ(c.a > c.b, c.order > 0) << what;
        EXPECT_EQ(c.a < c.b, c.order < 0) << what;
        EXPECT_EQ(c.a >= c.b, c.order >= 0) << what;
        EXPECT_EQ(c.a <= c.b, c.order <= 0) << what;
        EXPECT_EQ(c.a.CompareTo(c.b), c.order) << what;
        EXPECT_EQ(c.b.CompareTo(c.a), -c.order) << what;
    }
    // Equality still compares the fields.
    EXPECT_FALSE(Raw(1000, 0) == Raw(1, 1));
}

// A difference steps down a thousands group while it is below 1 in single precision: 1 - 2^-25
// rounds to 1 as a float (the tie goes to the even neighbour), anything below it to less than 1.
TEST(HexaArithmetic, ADifferenceStepsDownWhileBelowOneAsAFloat) {
    // 2^-52 is a whole number of double steps just below 1, so 1 - tie + step and 1 - tie - step
    // are exact and lie strictly on either side of the tie.
    const double tie = 0x1p-25, step = 0x1p-52;
    const struct {
        const char* what;
        H a, b;
        double number;
        int exponent;
    } cases[] = {
        {"1 - 2^-25 rounds to 1", Raw(1, 1), Raw(tie, 1), 1 - tie, 1},
        {"just above the tie", Raw(1, 1), Raw(tie - step, 1), 1 - tie + step, 1},
        {"just below the tie", Raw(1, 1), Raw(tie + step, 1), (1 - tie - step) * 1000, 0},
        {"negative, at the tie", Raw(tie, 1), Raw(1, 1), -(1 - tie), 1},
        {"negative, just below the tie", Raw(tie + step, 1), Raw(1, 1), -(1 - tie - step) * 1000, 0},
        {"a group apart", Raw(1, 2), Raw(1000 * tie, 1), 1 - tie, 2},
    };
    for (const auto& c : cases) {
        const H d = c.a - c.b;
        EXPECT_EQ(d.Exponent, c.exponent) << c.what;
        // Compared exactly, since the 1e-12 tolerance of ExpectFields would hide a step of 2^-52,
        // about 2.2e-16.
        EXPECT_EQ(d.Number, c.number) << c.what;
    }
}

// At exponent -200 the double 7 would have to be multiplied by 1000^200 = 1e600, far beyond the
// largest double of about 1.8e308.
TEST(HexaArithmetic, DoublesBesideAmountsFarBelowOne) {
    // Bringing the double to the amount's scale would overflow; the amount no longer counts.
    const H tiny = Raw(5, -200);
    for (double d : {1e10, 7.0, 1e-5}) {
        const H sum = tiny + d, difference = tiny - d;
        EXPECT_TRUE(std::isfinite(sum.Number)) << d;
        EXPECT_TRUE(std::isfinite(difference.Number)) << d;
        // The constructor may normalise, for instance 1e-5 to a negative exponent, so sum and
        // difference are compared with it by value and not by field.
        const H expected(d, 0);
        EXPECT_EQ(sum.CompareTo(expected), 0) << d << " gave " << Show(sum);
        EXPECT_EQ(difference.CompareTo(Raw(-expected.Number, expected.Exponent)), 0)
            << d << " gave " << Show(difference);
    }
    ExpectFields(tiny + 1e10, 10, 3, "{5,-200}+1e10");
    ExpectFields(tiny - 1e10, -10, 3, "{5,-200}-1e10");
    // Close enough to count, the usual path still holds.
    ExpectFields(Raw(500, -1) + 2, 2.5, 0, "{500,-1}+2");
}

// The number passes through single precision before scaling. 1.1f lies slightly above 1.1, so
// {1.1, 1} gives a little more than 1100. The float limit of about 3.4e38 falls between 1000^12 =
// 1e36 and 1000^13 = 1e39, where the result turns infinite.
TEST(HexaConversion, DoubleAndFloat) {
    EXPECT_EQ(Raw(1.1, 1).GetDouble(), static_cast<double>(1.1f) * 1000);
    EXPECT_GT(Raw(1.1, 1).GetDouble(), 1100);
    EXPECT_EQ(Raw(5, -1).GetDouble(), static_cast<double>(5.0f) / 1000);
    EXPECT_EQ(Raw(0.25, 0).GetFloat(), 0.25f);
    EXPECT_EQ(Raw(3, 2).GetFloat(), 3e6f);
    EXPECT_TRUE(std::isinf(Raw(1, 13).GetFloat()));
    EXPECT_FALSE(std::isinf(Raw(1, 12).GetFloat()));
    EXPECT_TRUE(std::isinf(Raw(1, 1000).GetDouble()));
}

// Apply works in place and stops at exponent 0: {0.0005, 1} becomes {0.5, 0}. It leaves zero and
// large negative numbers untouched. Normalized goes on below 0 and handles negative amounts as
// well, giving {500, -1} for the same input.
TEST(HexaNormalise, ApplyAndBothWays) {
    const struct {
        H before;
        double number;
        int exponent;
    } apply[] = {{Raw(5000, 0), 5, 1}, {Raw(0.5, 2), 500, 1}, {Raw(0.5, 0), 0.5, 0},    {Raw(0.0005, 1), 0.5, 0},
                 {Raw(1, 3), 1, 3},    {Raw(0, 5), 0, 5},     {Raw(-5000, 0), -5000, 0}};
    for (const auto& c : apply) {
        H h = c.before;
        h.Apply();
        ExpectFields(h, c.number, c.exponent, "Apply " + Show(c.before));
    }
    ExpectFields(Raw(0.0005, 1).Normalized(), 500, -1, "Normalized {0.0005,1}");
    ExpectFields(Raw(-0.5, 0).Normalized(), -500, -1, "Normalized {-0.5,0}");
}

TEST(HexaMathPow, Powers) {
    ExpectFields(HexaMath::Pow(Raw(2, 1), 2), 4, 2, "Pow({2,1},2)");
    ExpectFields(HexaMath::Pow(Raw(2, 2), 2), 4, 4, "Pow({2,2},2)");
    // The exponent 1 * 1/3 is not whole, so its fraction must move into the number: 2 * 1000^(1/3)
    // = 20 at exponent 0.
    H cube = HexaMath::Pow(Raw(8, 1), 1.0 / 3);
    EXPECT_EQ(cube.Exponent, 0);
    EXPECT_NEAR(cube.Number, 20, 1e-9);
    ExpectFields(HexaMath::Pow(Raw(0, 3), 2), 0, 0, "Pow(0,2)");
    ExpectFields(HexaMath::Pow(Raw(3, 0), Raw(2, 0)), 9, 0, "Pow({3,0},{2,0})");
    // A quarter of an employee limit of 40, to the power e.
    H price = HexaMath::Pow(Raw(10, 0), HexaMath::E);
    // 10 to the power e is about 522.7, below 1000, so the whole result sits in Number without a
    // carry.
    EXPECT_NEAR(price.Number, std::pow(10.0, 2.718281828459045), 1e-9);
    EXPECT_EQ(HexaMath::E.Number, 2.718281828459045);
}

// The same seed is replayed by hand: a float between the two numbers, then an int between the two
// exponents. Swapping the draws would change the result and everything drawn later from the shared
// generator.
TEST(HexaRandom, DrawsNumberThenExponentFromTheSharedGenerator) {
    engine::Random::InitState(2024);
    H drawn = H::GetRandom(Raw(1, 2), Raw(5, 6));
    engine::Random::InitState(2024);
    float number = engine::Random::Range(1.f, 5.f);
    int exponent = engine::Random::Range(2, 6);
    H expected(static_cast<double>(number), exponent);
    EXPECT_EQ(drawn.Number, expected.Number);
    EXPECT_EQ(drawn.Exponent, expected.Exponent);

    // The number is drawn without regard to the exponents; equal exponents draw no exponent.
    engine::Random::InitState(5);
    ExpectFields(H::GetRandom(Raw(1, 0), Raw(1, 1)), 1, 0, "GetRandom({1,0},{1,1})");
    engine::Random::InitState(5);
    auto before = engine::Random::GetState();
    H::GetRandom(Raw(2, 3), Raw(4, 3));
    // SetState rewinds to the seeded state, so afterOneDraw is the state after exactly one draw.
    // GetRandom from the same seed must end in that state when both exponents are 3.
    engine::Random::SetState(before);
    engine::Random::value();
    auto afterOneDraw = engine::Random::GetState();
    engine::Random::InitState(5);
    H::GetRandom(Raw(2, 3), Raw(4, 3));
    EXPECT_EQ(engine::Random::GetState(), afterOneDraw);
}

TEST(HexaEdges, NonFiniteResultsEnd) {
    H huge = Raw(5, 200) / Raw(2, 1);  // the scaled dividend overflows a double
    EXPECT_TRUE(std::isfinite(huge.Number));
    ExpectFields(huge, 2.5, 199, "{5,200}/{2,1}");
    // Infinity divided by 1000 is still infinity, so a carry loop that waits for a number below
    // 1000 would never finish. Reaching the next line is part of the check.
    H inf = Raw(std::numeric_limits<double>::infinity(), 0) + Raw(1, 0);
    EXPECT_TRUE(std::isinf(inf.Number));
    // 1000^-400 is 1e-1200, below the smallest double, so the number ends as 0 instead of moving
    // into a negative exponent.
    H tiny = Raw(1, 0) / Raw(1, 400);
    EXPECT_EQ(tiny.Number, 0);
    // Aligning against a subnormal number far up: the smaller operand reaches zero on the way.
    H sum = Raw(1.5, 0) + Raw(2e-315, 200);
    EXPECT_EQ(sum.Exponent, 200);
    EXPECT_EQ(sum.Number, 2e-315);
}

// Number is written before Exponent, but reading goes by field name, so the reversed order in the
// second text gives the same fields.
TEST(HexaJson, SavedAsItsTwoFields) {
    auto j = engine::json::Write(Raw(1.5, 2));
    EXPECT_EQ(j.dump(), R"({"Number":1.5,"Exponent":2})");
    H back;
    engine::json::Read(engine::json::Parse(R"({"Exponent":7,"Number":2.25})"), back);
    ExpectFields(back, 2.25, 7, "read");
}

}  // namespace
