/*
 * Checks how numbers turn into en-US text and back, through tables of values and expected texts
 * that loops run row by row. Formatting starts from a decimal rounded to 15 significant digits for
 * double and 7 for float, and the exponent, grouping and rounding cases build on that. Parsing is
 * tried through calls that return an optional and calls that throw. The last test selects the
 * culture and reads its name back from the application.
 */
#include "engine/io/culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/application.h"

namespace {

namespace culture = engine::culture;

// The formatting tests go from value to text, the parsing test from text to value.
struct DoubleCase {
    double value;
    const char* text;
};

TEST(CultureFormat, GeneralDouble) {
    // Rounding to 15 digits comes before the choice of layout, so 9999999999999999 becomes 1E+16.
    // 0.0001 stays plain while 0.00001 gets an exponent, and 1e15 gets one because it needs a
    // sixteenth digit. Negative zero loses its sign.
    const DoubleCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-12.5, "-12.5"},
        {1234567.125, "1234567.125"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000123456, "0.000123456"},
        {1.5e-7, "1.5E-07"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {9999999999999999.0, "1E+16"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {-2.5e20, "-2.5E+20"},
        {1e100, "1E+100"},
        {0.1 + 0.2, "0.3"},
        {1100.0000000000002, "1100"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(culture::FormatGeneral(c.value), c.text) << c.text;
}

TEST(CultureFormat, GeneralFloatHasSevenDigits) {
    // 12345678 has one digit too many for a float, so it is rounded and gets an exponent. Printing
    // the float with a double's 15 digits would show binary noise, as 1.1f is about 1.10000002384.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.1f, "1.1"},
        {1234567.f, "1234567"},
        {12345678.f, "1.234568E+07"},
        {3.14159265f, "3.141593"},
        {0.00001f, "1E-05"},
        {-7.35f, "-7.35"},
    };
    for (const auto& c : cases) EXPECT_EQ(culture::FormatGeneral(c.value), c.text) << c.text;
}

TEST(CultureFormat, PlainNeverUsesExponent) {
    // The 15-digit limit still holds here; zeros fill the places up to the decimal point, as in
    // 123456789012346000.
    const DoubleCase cases[] = {
        {1e15, "1000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {0.00001, "0.00001"},
        {-1.5e-7, "-0.00000015"},
        {2.5, "2.5"},
        {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(culture::FormatPlain(c.value), c.text) << c.text;
}

TEST(CultureFormat, FixedAndNumberDecimals) {
    // Both columns round halves away from zero, and number only adds the group commas. -0.001
    // rounds to zero and drops its minus sign.
    const struct {
        double value;
        int decimals;
        const char* fixed;
        const char* number;
    } cases[] = {
        {1234567.891, 2, "1234567.89", "1,234,567.89"},
        {2.675, 2, "2.68", "2.68"},  // the 15-digit value is 2.675: the half goes up
        {0.5, 0, "1", "1"},
        {1.5, 0, "2", "2"},
        {-0.001, 2, "0.00", "0.00"},
        {-1234.5, 0, "-1235", "-1,235"},
        {999.996, 2, "1000.00", "1,000.00"},
        {100, 3, "100.000", "100.000"},
        {123, 0, "123", "123"},
        {1e20, 1, "100000000000000000000.0", "100,000,000,000,000,000,000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(culture::FormatFixed(c.value, c.decimals), c.fixed) << c.fixed;
        EXPECT_EQ(culture::FormatNumber(c.value, c.decimals), c.number) << c.number;
    }
    // The second argument is a minimum count of digits: the minus sign is not counted, and 1235
    // keeps all four.
    EXPECT_EQ(culture::FormatWhole(50, 3), "050");
    EXPECT_EQ(culture::FormatWhole(1234.5, 3), "1235");
    EXPECT_EQ(culture::FormatWhole(-7, 3), "-007");
}

// Ties go to the even neighbour, unlike in FormatFixed: 0.5 gives 0 here and 1 there, and 7.345 at
// two digits gives 7.34.
TEST(CultureRound, HalfToEven) {
    const struct {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {0.5, 0, 0},          {1.5, 0, 2},         {2.5, 0, 2},      {999.5, 0, 1000},      {-2.5, 0, -2},
        {12.3456, 3, 12.346}, {999.9996, 3, 1000}, {7.345, 2, 7.34}, {1e17 + 0.0, 2, 1e17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(culture::RoundHalfEven(c.value, c.digits), c.expected) << c.value << " to " << c.digits;
    EXPECT_THROW(culture::RoundHalfEven(1, 16), std::out_of_range);
}

TEST(CultureParse, AcceptedTexts) {
    const DoubleCase cases[] = {
        {250, "250"}, {1.5, "1.5"},           {1.5, "  1.5 \t"}, {-3, "-3"},          {3, "+3"},     {0.5, ".5"},
        {5, "5."},    {1234567, "1,234,567"}, {1e15, "1E+15"},   {1.5e-7, "1.5e-07"}, {0, "1e-400"}, {0.001, "0.001"},
    };
    for (const auto& c : cases) {
        auto v = culture::TryParseDouble(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

TEST(CultureParse, RejectedTexts) {
    // 1e400 is too large and fails, although 1e-400 is accepted as zero. NaN and Infinity, which
    // FormatGeneral writes, do not read back.
    const char* cases[] = {"",    "   ", "abc", "1.5x",  "1.5 B", "1..5",     ".",       "-",    "+-1", "1e",
                           "1e+", "e5",  ",5",  "1e400", "NaN",   "Infinity", "1,5.2.3", "0x10", "١٢"};
    for (const char* text : cases) {
        EXPECT_FALSE(culture::TryParseDouble(text).has_value()) << '"' << text << '"';
        EXPECT_THROW(culture::ParseDouble(text), culture::FormatError) << '"' << text << '"';
    }
}

TEST(CultureParse, GeneralFormatReadsBack) {
    for (double v : {0.1, 1.0 / 3, 123456789.123, 1e15, 1.5e-7, -42.25, 6.02214076e23}) {
        auto back = culture::TryParseDouble(culture::FormatGeneral(v));
        ASSERT_TRUE(back) << v;
        // Fifteen digits cannot hold every double, so a small relative error is allowed. The plain
        // text carries the same digits as the general one, so those two must parse to the
        // identical double.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << v;
        EXPECT_EQ(culture::TryParseDouble(culture::FormatPlain(v)).value(), *back) << v;
    }
}

TEST(CultureParse, Integers) {
    EXPECT_EQ(culture::TryParseInt32(" 42 "), 42);
    EXPECT_EQ(culture::TryParseInt32("-7"), -7);
    EXPECT_EQ(culture::TryParseInt32("+7"), 7);
    EXPECT_EQ(culture::TryParseInt64("9000000000"), 9000000000LL);
    // Integers take no group commas and no fraction, not even .0, and 2147483648 is one above the
    // 32-bit maximum.
    for (const char* bad : {"", "1.0", "1,000", "2147483648", "12a", "-", "+-3"})
        EXPECT_FALSE(culture::TryParseInt32(bad).has_value()) << bad;
    EXPECT_THROW(culture::ParseInt32("x"), culture::FormatError);
}

TEST(CultureName, StartUpSelectsEnUs) {
    culture::UseEnUsCulture();
    EXPECT_EQ(engine::Application::currentCulture(), "en-US");
}

}  // namespace
