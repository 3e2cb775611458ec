/*
 * Computes the built-in functions that formula texts can call. All() hands out a table in which
 * each lambda unpacks its argument span through Arg and calls either the standard library or one
 * of the helpers above it. The helpers settle cases such as halves, special logarithm bases and
 * signed zeros.
 */
#include "config/formula/functions.h"

#include <cmath>
#include <limits>

#include "config/formula/formula_exceptions.h"
#include "engine/core/random.h"

namespace Marlix::Modules::FormulaEvaluator {

namespace {

// A missing argument reads as 0 instead of running past the span: log given only the value 8
// becomes Log(8, 0), which is not-a-number.
double Arg(std::span<const double> values, std::size_t i) { return i < values.size() ? values[i] : 0.0; }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double Functions::Round(double x) {
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    return std::nearbyint(x);
}

double Functions::RoundDecimal(double x, double digits) {
    // The negated test also rejects not-a-number, which must not reach the integer cast below.
    // Fractions inside the open interval are cut: -0.5 becomes 0 and 15.9 becomes 15, both valid
    // indexes into powers.
    if (!(digits > -1.0 && digits < 16.0)) {
        throw ArgumentOutOfRangeException("Rounding digits must be between 0 and 15, inclusive. (Parameter 'digits')");
    }
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Doubles this large have no fractional part left to round; the negated form lets not-a-number
    // through unchanged too.
    if (!(std::fabs(x) < 1e16)) return x;
    const double power = powers[static_cast<int>(digits)];
    // For 0.125 and 2 digits, 12.5 rounds to the even 12 and gives 0.12.
    return Round(x * power) / power;
}

double Functions::Log(double a, double base) {
    if (std::isnan(a)) return a;
    if (std::isnan(base)) return base;
    if (base == 1.0) return kNaN;
    // With a = 1 the division below is 0 over an infinity and gives zero, so that case may pass.
    if (a != 1.0 && (base == 0.0 || base == std::numeric_limits<double>::infinity())) return kNaN;
    return std::log(a) / std::log(base);
}

double Functions::Min(double x, double y) {
    // If y is not-a-number, x < y is false and y is returned, so it propagates from either side.
    if (x != y) return std::isnan(x) ? x : (x < y ? x : y);
    // Only equal values get here; the sign test makes the minimum of 0.0 and -0.0 come out as
    // -0.0.
    return std::signbit(x) ? x : y;
}

double Functions::Max(double x, double y) {
    if (x != y) return std::isnan(x) ? x : (x < y ? y : x);
    return std::signbit(y) ? x : y;
}

double Functions::RandomRange(double x, double y) {
    // Narrowing to float loses whole numbers above 2^24: a bound of 16777217 becomes 16777216.
    return engine::Random::Range(static_cast<float>(x), static_cast<float>(y));
}

const std::vector<BuiltinFunction>& Functions::All() {
    using S = std::span<const double>;
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::vector<BuiltinFunction> all = {
        {"abs", {"x"}, [](S v) { return std::fabs(Arg(v, 0)); }},
        {"min", {"x", "y"}, [](S v) { return Min(Arg(v, 0), Arg(v, 1)); }},
        {"max", {"x", "y"}, [](S v) { return Max(Arg(v, 0), Arg(v, 1)); }},
        {"log", {"a", "base"}, [](S v) { return Log(Arg(v, 0), Arg(v, 1)); }},
        {"ln", {"x"}, [](S v) { return std::log(Arg(v, 0)); }},
        {"pow", {"base", "exponent"}, [](S v) { return std::pow(Arg(v, 0), Arg(v, 1)); }},
        {"exp", {"x"}, [](S v) { return std::exp(Arg(v, 0)); }},
        {"sqrt", {"x"}, [](S v) { return std::sqrt(Arg(v, 0)); }},
        {"ceil", {"x"}, [](S v) { return std::ceil(Arg(v, 0)); }},
        {"floor", {"x"}, [](S v) { return std::floor(Arg(v, 0)); }},
        {"round", {"x"}, [](S v) { return Round(Arg(v, 0)); }},
        {"roundDecimal", {"x", "digits"}, [](S v) { return RoundDecimal(Arg(v, 0), Arg(v, 1)); }},
        {"sin", {"x"}, [](S v) { return std::sin(Arg(v, 0)); }},
        {"cos", {"x"}, [](S v) { return std::cos(Arg(v, 0)); }},
        {"tan", {"x"}, [](S v) { return std::tan(Arg(v, 0)); }},
        {"asin", {"x"}, [](S v) { return std::asin(Arg(v, 0)); }},
        {"acos", {"x"}, [](S v) { return std::acos(Arg(v, 0)); }},
        {"atan", {"x"}, [](S v) { return std::atan(Arg(v, 0)); }},
        {"randomRange", {"x", "y"}, [](S v) { return RandomRange(Arg(v, 0), Arg(v, 1)); }},
    };
    return all;
}

}  // namespace Marlix::Modules::FormulaEvaluator
