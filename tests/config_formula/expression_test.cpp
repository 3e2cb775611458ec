// The expression language: precedence, signs, numbers, calls, brackets and its error messages.
#include <cmath>
#include <limits>
#include <numbers>

#include "formula_test_support.h"

namespace formula_tests {
namespace {

// Runs formula texts through the evaluator and compares either the number or the exact error. Two
// tables drive most of it: a row pairs a text with its expected outcome, and a parameterised test
// runs once per row, named after the text. Separate tests cover very deep nesting and the printed
// form of the parsed tree, which shows how subtraction and division are represented.
struct ValueCase {
    const char* text;
    double expected;
    // googletest finds this overload by argument type and prints the formula in a failure report
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

// FormulaTest supplies the module, and WithParamInterface supplies GetParam with the current row.
class ExpressionValue : public FormulaTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ExpressionValue, EvaluatesTo) {
    const ValueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(module.Evaluate(c.text), c.expected) << c.text;
}

// In a run of signs the first minus after an operand subtracts and the rest are signs: 5---3 is 5
// - (-(-3)) = 2, while 5--3 is 8. A sign binds only to its operand, so 2*-3-1 is -6 - 1 = -7. An
// exponent needs digits in front of it, which is why E-1 is the constant less one but 1E-05 is a
// number. 1e400 is too large for a double and becomes infinity, which compares equal to HUGE_VAL.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionValue,
    ::testing::Values(
        // Precedence: products bind tighter, chains run left to right.
        ValueCase{"2*3+4", 10}, ValueCase{"2+3*4", 14}, ValueCase{"10-2-3", 5}, ValueCase{"8/2/2", 2},
        ValueCase{"6/2*3", 9}, ValueCase{"2*(3+4)", 14}, ValueCase{"(2+3)*(4-1)/5", 3},
        // Signs: a minus after an operator belongs to its operand; a run of them alternates.
        ValueCase{"2*-3", -6}, ValueCase{"5--3", 8}, ValueCase{"5---3", 2}, ValueCase{"2 * - 3", -6},
        ValueCase{"2/-4", -0.5}, ValueCase{"2*-3-1", -7}, ValueCase{"-2-3", -5}, ValueCase{"-(2+3)*2", -10},
        ValueCase{"-3", -3}, ValueCase{"+3", 3}, ValueCase{"2*+3", 6}, ValueCase{"5-+3", 2}, ValueCase{"1++2", 3},
        ValueCase{"max(1,-2)", 1},
        // Numbers, with and without exponent.
        ValueCase{"1e5", 100000}, ValueCase{"1E-05", 1e-5}, ValueCase{"1E+20", 1e20}, ValueCase{"2*1E-05", 2e-5},
        ValueCase{"1.5e+3*2", 3000}, ValueCase{"-1E-05", -1e-5}, ValueCase{".5+5.", 5.5}, ValueCase{"1e400", HUGE_VAL},
        // Constants next to an exponent-looking minus stay constants.
        ValueCase{"E-1", std::numbers::e - 1}, ValueCase{"PI*2", 2 * std::numbers::pi},
        // Calls and their argument lists.
        ValueCase{"max(1, 2)", 2}, ValueCase{"max( 1 ,2 )", 2}, ValueCase{"pow(2,10)", 1024},
        ValueCase{"max(min(3,4),abs(-5))", 5}, ValueCase{"pow(2,3)+max(1,(4))", 12}, ValueCase{"( 2 )*3", 6},
        // No error for floating-point edge values.
        ValueCase{"1/0", HUGE_VAL}),
    NameByText());

struct ErrorCase {
    const char* text;
    ExpectedError error;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ExpressionError : public FormulaTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ExpressionError, RaisesWithMessage) {
    const ErrorCase& c = GetParam();
    // The expected error carries the exception type as well as the whole message, so rewording a
    // message in the parser breaks these rows.
    EXPECT_TRUE(RaisesError([&] { module.Evaluate(c.text); }, c.error)) << c.text;
}

// Messages quote the text as the parser holds it at that moment. A finished bracket has been
// replaced by a numbered placeholder, so (1)+(2 is reported as &0;+(2 and (2)(3) as &0;&1;. This
// is also why & is refused in the input: a typed &0; could otherwise be taken for a placeholder. A
// text already split at an operator is quoted in part: 2*3/ is cut at the product, and only 3/ is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionError,
    ::testing::Values(
        ErrorCase{"(1,2)+3", Error<fe::ParameterListNodeException>("Parameter nodes can't be evaluated!")},
        ErrorCase{"abs( )", Error<fe::FunctionNodeException>("Parameter count for abs is not correct! 0 / 1")},
        ErrorCase{"max(1)", Error<fe::FunctionNodeException>("Parameter count for max is not correct! 1 / 2")},
        ErrorCase{"abs()", Error<fe::TreeParseException>("Unclosed bracket! abs()")},
        ErrorCase{"1+abs(2", Error<fe::TreeParseException>("Unclosed bracket! 1+abs(2")},
        ErrorCase{"(1)+(2", Error<fe::TreeParseException>("Unclosed bracket! &0;+(2")},
        ErrorCase{"2)", Error<fe::TreeParseException>("Unopened bracket! 2)")},
        ErrorCase{" (2", Error<fe::TreeParseException>("Unclosed bracket! (2")},
        ErrorCase{"Max(1,2)", Error<fe::TreeParseException>("Unknown function identifier! Max")},
        ErrorCase{"abs (3)", Error<fe::TreeParseException>("Unknown function identifier! abs ")},
        ErrorCase{"foo+1", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! foo")},
        ErrorCase{"1E", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! 1E")},
        ErrorCase{"inf", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! inf")},
        ErrorCase{"   ", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree!    ")},
        ErrorCase{"1-( )", Error<fe::OperatorNodeException>("Operator requires a IValue! Subtract")},
        // Operators and commas need an operand on each side; only + and - may lead, as signs.
        ErrorCase{"*", Error<fe::TreeParseException>("Missing operand! *")},
        ErrorCase{"1+", Error<fe::TreeParseException>("Missing operand! 1+")},
        ErrorCase{"1 - ", Error<fe::TreeParseException>("Missing operand! 1 -")},
        ErrorCase{"-", Error<fe::TreeParseException>("Missing operand! -")},
        ErrorCase{"2**3", Error<fe::TreeParseException>("Missing operand! 2**3")},
        ErrorCase{"/4", Error<fe::TreeParseException>("Missing operand! /4")},
        ErrorCase{"2*3/", Error<fe::TreeParseException>("Missing operand! 3/")},
        ErrorCase{"min(1,,2)", Error<fe::TreeParseException>("Missing operand! 1,,2")},
        ErrorCase{"max(,2)", Error<fe::TreeParseException>("Missing operand! ,2")},
        ErrorCase{"1+( )", Error<fe::TreeParseException>("Missing operand! 1+&0;")},
        ErrorCase{"( )-1", Error<fe::TreeParseException>("Missing operand! &0;-1")},
        // Nothing may follow a closing bracket but an operator, a comma or another ")".
        ErrorCase{"(2)(3)", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! &0;&1;")},
        ErrorCase{"abs(-3)x", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! &0;x")},
        ErrorCase{"1 2", Error<fe::TreeParseException>("Reached unexpected end within the parsing tree! 1 2")},
        ErrorCase{"abs(&0;)", Error<fe::TreeParseException>("Invalid character & in formula! abs(&0;)")},
        ErrorCase{"roundDecimal(1,16)",
                  Error<fe::ArgumentOutOfRangeException>(
                      "Rounding digits must be between 0 and 15, inclusive. (Parameter 'digits')")}),
    NameByText());

TEST_F(FormulaTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    // Builds the opening text depth times, then 1, then the closing text depth times; a depth of 2
    // with "(" and ")" gives ((1)).
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // Each level negates and then takes the absolute value, so the result stays 1. With two
    // brackets per level, this also shows that 80 open brackets are still accepted.
    EXPECT_DOUBLE_EQ(module.Evaluate(nested(40, "abs(-(", "))")), 1);
    // Plain brackets, calls and signed brackets are tried separately, so the depth limit has to
    // hold for each of these forms. The limit must raise an ordinary exception, because a stack
    // overflow could not be caught here.
    for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"abs(", ")"}, std::pair{"-(", ")"}}) {
        std::string text = nested(5000, open, close);
        try {
            module.Evaluate(text);
            ADD_FAILURE() << open << " nested 5000 times evaluated";
        } catch (const fe::TreeParseException& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Formula nested too deeply! ", 0), 0u) << e.what();
        }
    }
}

TEST_F(FormulaTest, TextFormShowsTheTree) {
    EXPECT_EQ(module.GetParsedExpression("2*3+4"), "((2*3)+4)");
    // Subtraction is held as adding the negated operand, and division below as multiplying by the
    // reciprocal. The grouping of a chain then does not change its meaning: 10-2-3 becomes 10 +
    // (-2) + (-3) = 5.
    EXPECT_EQ(module.GetParsedExpression("10-2"), "(10+(-2))");
    EXPECT_EQ(module.GetParsedExpression("8/2"), "(8*(1 / 2))");
}

}  // namespace
}  // namespace formula_tests
