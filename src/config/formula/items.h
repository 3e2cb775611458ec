#pragma once
// The values a formula tree evaluates: numbers, named constants, the parameters of a formula and
// the functions (built-ins and the formulas of the configuration).
//
// A function's parameters are shared by every call of it: applying a call's arguments writes
// them into the parameters, and the function's value then reads them back.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Marlix::Modules::FormulaEvaluator {

namespace Nodes {
class Node;
}
namespace Items {
class Parameter;
}

class IValue {
  public:
    virtual ~IValue() = default;
    virtual double Value() = 0;
};

class IFunction {
  public:
    virtual ~IFunction() = default;
    virtual const std::string& Identifier() const = 0;
    virtual const std::vector<std::unique_ptr<Items::Parameter>>& Parameters() const = 0;
    virtual void ApplyParameters(std::span<const double> parameterValues) = 0;
};

/// A built-in: the values of its parameters in order, to a double.
using FunctionDelegate = std::function<double(std::span<const double>)>;

namespace Items {

class Number : public IValue {
  public:
    explicit Number(double value = 0) : value_(value) {}
    double Value() override { return value_; }
    void SetValue(double value) { value_ = value; }

  private:
    double value_;
};

class Constant : public IValue {
  public:
    Constant(std::string identifier, double value) : identifier_(std::move(identifier)), value_(value) {}
    const std::string& Identifier() const { return identifier_; }
    double Value() override { return value_; }

  private:
    std::string identifier_;
    double value_;
};

class Parameter : public IValue {
  public:
    explicit Parameter(std::string name, int index = 0) : name_(std::move(name)), index_(index) {}
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }

    /// What the parameter reads; none until a value is applied.
    IValue* Content() const { return content_; }
    void SetContent(std::shared_ptr<IValue> content);
    /// Makes the content a number holding value (reused, so a call allocates nothing).
    void SetValue(double value);
    /// The content's value, 0 without content.
    double Value() override { return content_ ? content_->Value() : 0.0; }

  private:
    std::string name_;
    int index_;
    IValue* content_ = nullptr;
    std::shared_ptr<IValue> ownedContent_;
    Number applied_;
};

class Function : public IFunction, public IValue {
  public:
    Function(std::string identifier, std::span<const std::string> parameterNames);
    const std::string& Identifier() const override { return identifier_; }
    const std::vector<std::unique_ptr<Parameter>>& Parameters() const override { return parameters_; }
    /// Raises FunctionException when the number of values differs from the number of parameters.
    void ApplyParameters(std::span<const double> parameterValues) override;
    double Value() override { return 0.0; }
    /// The text form: the identifier and the parameters' current values or names.
    virtual std::string ToString() const;

  protected:
    std::string identifier_;
    std::vector<std::unique_ptr<Parameter>> parameters_;
};

class CompiledFunction : public Function {
  public:
    CompiledFunction(std::string identifier, std::span<const std::string> parameterNames, FunctionDelegate function);
    /// The delegate called with the parameters' current values.
    double Value() override;

  private:
    FunctionDelegate function_;
};

class ParsedFunction : public Function {
  public:
    ParsedFunction(std::string identifier, std::span<const std::string> parameterNames, std::string rawBody);
    ~ParsedFunction() override;
    const std::string& RawBody() const { return rawBody_; }
    const std::shared_ptr<Nodes::Node>& ParsedBody() const { return parsedBody_; }
    void SetParsedBody(std::shared_ptr<Nodes::Node> body);
    /// The parameters as the parser takes them.
    std::vector<Parameter*> ParameterPointers() const;

    /// The body's value. Raises FormulaEvaluatorException for a formula without a body, one that
    /// re-enters itself, calls nested deeper than MaxCallDepth, or an evaluation that would visit
    /// more than MaxNodesPerEvaluation nodes (formulas built from each other can grow
    /// exponentially; the configuration comes from a server).
    double Value() override;
    std::string ToString() const override;

    static constexpr int MaxCallDepth = 50;
    static constexpr std::size_t MaxNodesPerEvaluation = 2'000'000;

  private:
    std::string rawBody_;
    std::shared_ptr<Nodes::Node> parsedBody_;
    std::size_t bodySize_ = 0;
    bool evaluating_ = false;
};

/// A number as the formula texts show it: shortest round-trip form with a decimal point.
std::string FormatNumber(double value);

}  // namespace Items
}  // namespace Marlix::Modules::FormulaEvaluator
