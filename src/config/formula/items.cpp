/*
 * Implements the parameters and the two kinds of function a formula can call. A call has two
 * steps: ApplyParameters writes the arguments into the function's own Parameter objects, then
 * Value reads them back, through a delegate for built-ins or through the body tree for parsed
 * formulas. Since those objects are shared by every call, nothing may apply other arguments to the
 * same function between the steps. File-level counters bound the depth and size of nested formula
 * calls.
 */
#include "config/formula/items.h"

#include <array>
#include <charconv>
#include <cmath>

#include "config/formula/formula_exceptions.h"
#include "config/formula/nodes.h"

namespace Marlix::Modules::FormulaEvaluator::Items {

namespace {

// Nesting depth and node count of the formula calls under way; reset when the outermost call
// starts. Formulas are evaluated on the main thread only.
int callDepth = 0;
std::size_t nodesVisited = 0;

// Restores the flag and the depth even when the body throws; otherwise one failed evaluation would
// make the formula look re-entered from then on.
class CallGuard {
  public:
    CallGuard(bool& evaluating) : evaluating_(evaluating) {
        evaluating_ = true;
        ++callDepth;
    }
    ~CallGuard() {
        evaluating_ = false;
        --callDepth;
    }

  private:
    bool& evaluating_;
};

}  // namespace

// Null content is allowed and returns the parameter to its unset state, in which it reads as 0.
void Parameter::SetContent(std::shared_ptr<IValue> content) {
    ownedContent_ = std::move(content);
    content_ = ownedContent_.get();
}

void Parameter::SetValue(double value) {
    ownedContent_.reset();
    applied_.SetValue(value);
    content_ = &applied_;
}

Function::Function(std::string identifier, std::span<const std::string> parameterNames)
    : identifier_(std::move(identifier)) {
    parameters_.reserve(parameterNames.size());
    // Each parameter gets its own allocation because its address must stay fixed: body nodes point
    // at it, and its content_ may point at its own applied_ member.
    for (const auto& name : parameterNames) parameters_.push_back(std::make_unique<Parameter>(name));
}

void Function::ApplyParameters(std::span<const double> parameterValues) {
    // Checked before the first write, so a wrong count leaves the previous values untouched.
    if (parameterValues.size() != parameters_.size()) {
        throw FunctionException("Invalid count of values! " + std::to_string(parameterValues.size()) + " / " +
                                std::to_string(parameters_.size()));
    }
    for (std::size_t i = 0; i < parameterValues.size(); ++i) parameters_[i]->SetValue(parameterValues[i]);
}

std::string Function::ToString() const {
    std::string text = identifier_ + "(";
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (i > 0) text += ", ";
        const Parameter& p = *parameters_[i];
        // With 3 applied to x and nothing to y, f shows as "f(3, y)".
        text += p.Content() ? FormatNumber(p.Content()->Value()) : p.Name();
    }
    return text + ")";
}

CompiledFunction::CompiledFunction(std::string identifier, std::span<const std::string> parameterNames,
                                   FunctionDelegate function)
    : Function(std::move(identifier), parameterNames), function_(std::move(function)) {}

double CompiledFunction::Value() {
    const std::size_t n = parameters_.size();
    // Up to eight arguments stay on the stack; the span covers only n of the slots.
    if (n <= 8) {
        std::array<double, 8> values{};
        for (std::size_t i = 0; i < n; ++i) values[i] = parameters_[i]->Value();
        return function_(std::span<const double>(values.data(), n));
    }
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = parameters_[i]->Value();
    return function_(values);
}

ParsedFunction::ParsedFunction(std::string identifier, std::span<const std::string> parameterNames, std::string rawBody)
    : Function(std::move(identifier), parameterNames), rawBody_(std::move(rawBody)) {}

ParsedFunction::~ParsedFunction() = default;

// The size is stored once so that Value can charge its budget without walking the tree.
void ParsedFunction::SetParsedBody(std::shared_ptr<Nodes::Node> body) {
    parsedBody_ = std::move(body);
    bodySize_ = parsedBody_ ? parsedBody_->SubtreeSize() : 0;
}

std::vector<Parameter*> ParsedFunction::ParameterPointers() const {
    std::vector<Parameter*> result;
    result.reserve(parameters_.size());
    for (const auto& p : parameters_) result.push_back(p.get());
    return result;
}

double ParsedFunction::Value() {
    if (!parsedBody_) throw FormulaEvaluatorException("Formula has no body! " + identifier_);
    // Must come before the guard is created: a guard unwound by this throw would clear the flag
    // the outer call still relies on.
    if (evaluating_) throw FormulaEvaluatorException("Formula calls itself! " + identifier_);
    // Fifty nested calls pass; the fifty-first finds callDepth at 50 and throws.
    if (callDepth >= MaxCallDepth) throw FormulaEvaluatorException("Formula calls nested too deeply! " + identifier_);
    if (callDepth == 0) nodesVisited = 0;
    // Each call charges its whole body up front. A 10-node formula calling a 1,000-node one twice
    // adds up to 2,010.
    nodesVisited += bodySize_;
    if (nodesVisited > MaxNodesPerEvaluation) {
        throw FormulaEvaluatorException("Formula too large to evaluate! " + identifier_);
    }
    CallGuard guard(evaluating_);
    return parsedBody_->Value();
}

std::string ParsedFunction::ToString() const { return parsedBody_ ? parsedBody_->ToString() : std::string(); }

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::array<char, 32> buffer{};
    // The shortest form may use an exponent, such as 1e+20. It ignores the locale, so the decimal
    // separator is a point.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), ec == std::errc() ? end : buffer.data());
}

}  // namespace Marlix::Modules::FormulaEvaluator::Items
