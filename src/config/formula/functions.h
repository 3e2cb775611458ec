#pragma once
// The built-in functions of the formula language, in the order they are installed. Each takes
// the values of its parameters in order; a value asked for beyond those given counts as 0.
#include <span>
#include <string>
#include <vector>

#include "config/formula/items.h"

namespace Marlix::Modules::FormulaEvaluator {

struct BuiltinFunction {
    const char* name;
    std::vector<std::string> parameters;
    FunctionDelegate function;
};

class Functions {
  public:
    /// abs, min, max, log, ln, pow, exp, sqrt, ceil, floor, round, roundDecimal, sin, cos, tan,
    /// asin, acos, atan, randomRange.
    static const std::vector<BuiltinFunction>& All();

    /// Half to even to a whole number.
    static double Round(double x);
    /// Half to even to digits decimals (0 to 15, cut towards zero; ArgumentOutOfRangeException
    /// otherwise). Values of 1e16 and above are returned as they are.
    static double RoundDecimal(double x, double digits);
    /// Logarithm of a to the base; base 1, 0 or infinity give not-a-number (except for a = 1).
    static double Log(double a, double base);
    static double Min(double x, double y);
    static double Max(double x, double y);
    /// Between x and y, both included, from the engine's shared generator in single precision.
    static double RandomRange(double x, double y);
};

}  // namespace Marlix::Modules::FormulaEvaluator
