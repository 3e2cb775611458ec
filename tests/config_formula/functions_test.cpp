// The built-in functions where their results are not the plain math library's.
#include <cmath>
#include <limits>

#include "config/formula/formula_service.h"
#include "formula_test_support.h"

namespace formula_tests {
namespace {

// Feeds formula texts to the evaluator module and compares the doubles that come back. One
// parameterised test walks a table of texts and results, so a new plain value case is one more row
// there. Thrown errors and the random generator need steps a row can't hold and have tests of
// their own on the same fixture. The closing price test calls static functions and needs no
// module.
struct BuiltinCase {
    const char* text;
    double expected;  // NaN: not-a-number expected
    friend void PrintTo(const BuiltinCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class BuiltinValue : public FormulaTest, public ::testing::WithParamInterface<BuiltinCase> {};

TEST_P(BuiltinValue, EvaluatesTo) {
    const BuiltinCase& c = GetParam();
    const double value = module.Evaluate(c.text);
    // NaN is unequal to everything, itself included, so a plain comparison would fail even on the
    // right result.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(value)) << c.text << " gave " << value;
    } else {
        EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
    }
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Table, BuiltinValue,
                         ::testing::Values(
                             // Halves go to the even neighbour.
                             BuiltinCase{"round(2.5)", 2}, BuiltinCase{"round(3.5)", 4}, BuiltinCase{"round(-2.5)", -2},
                             BuiltinCase{"round(2.51)", 3}, BuiltinCase{"roundDecimal(1.125,2)", 1.12},
                             BuiltinCase{"roundDecimal(0.375,2)", 0.38}, BuiltinCase{"roundDecimal(2.5,0.9)", 2},
                             BuiltinCase{"roundDecimal(1E+17+1,3)", 1e17 + 1},
                             // Logarithms to a base, including the degenerate bases.
                             BuiltinCase{"log(8,2)", 3}, BuiltinCase{"log(5,1)", NaN}, BuiltinCase{"log(1,0)", 0},
                             BuiltinCase{"log(5,0)", NaN}, BuiltinCase{"ln(E)", 1}, BuiltinCase{"ln(-1)", NaN},
                             // Comparisons with not-a-number give not-a-number.
                             BuiltinCase{"min(2,-1)", -1}, BuiltinCase{"max(2,-1)", 2},
                             BuiltinCase{"max(sqrt(-1),1)", NaN}, BuiltinCase{"min(1,sqrt(-1))", NaN},
                             BuiltinCase{"ceil(1.2)+floor(-1.2)", 0},
                             BuiltinCase{"exp(0)+sin(0)+cos(0)+tan(0)+asin(0)+acos(1)+atan(0)", 2}),
                         NameByText());

TEST_F(FormulaTest, RoundDecimalRefusesDigitsOutsideZeroToFifteen) {
    for (const char* text : {"roundDecimal(1,-1)", "roundDecimal(1,16)", "roundDecimal(1,sqrt(-1))"}) {
        EXPECT_THROW(module.Evaluate(text), fe::ArgumentOutOfRangeException) << text;
    }
    // The fraction is dropped before the range check, so -0.5 counts as 0 digits and passes where
    // -1 is refused.
    EXPECT_DOUBLE_EQ(module.Evaluate("roundDecimal(1,-0.5)"), 1);
}

// Seeding twice with 7 rewinds the generator, so the direct draw and the formula's draw are the
// same first number. The comparison is exact because a float widens to double without loss; a draw
// in double precision would not match.
TEST_F(FormulaTest, RandomRangeDrawsFromTheSharedGeneratorInSinglePrecision) {
    engine::Random::InitState(7);
    const float expected = engine::Random::Range(1.0f, 2.0f);
    engine::Random::InitState(7);
    EXPECT_EQ(module.Evaluate("randomRange(1,2)"), static_cast<double>(expected));
}

}  // namespace
}  // namespace formula_tests

namespace formula_tests {
namespace {

TEST(FormulaServiceTest, EveryRolePriceIsZero) {
    using fe::FormulaService;
    for (auto price : {&FormulaService::ArtistPrice, &FormulaService::DesignerPrice, &FormulaService::JanitorPrice,
                       &FormulaService::LeadPrice, &FormulaService::ProgrammerPrice, &FormulaService::MarketingPrice,
                       &FormulaService::TechnicianPrice, &FormulaService::TrainerPrice, &FormulaService::SupportPrice})
        for (int count : {0, 1, 57}) EXPECT_EQ(price(count), game::HexavigesimalNumber()) << count;
    // Walks the roles by number, so each cast value from 0 to 9 must give the default number as
    // well.
    for (int role = 0; role <= 9; ++role)
        EXPECT_EQ(FormulaService::GetEmployeeFormula(static_cast<game::Employee>(role), 3),
                  game::HexavigesimalNumber());
}

}  // namespace
}  // namespace formula_tests
