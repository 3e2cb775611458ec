#pragma once
// The framework module that evaluates the named formulas of the configuration.
//
// It holds three name containers (built-ins, sheet formulas, constants) and evaluates call texts
// such as "ProgrammerPrice(57)" to a double. Every result is cached by its text without blanks
// for the rest of the run, so a price asked for every frame is parsed once. When an evaluation
// fails, every popup closes, the formula-error popup opens (see formula_error.h) and the error is
// raised again to the caller.
//
// Registered by class (ModuleManager::RegisterModule<FormulaEvaluatorModule>()); the start-up
// sequence installs the built-ins right after, and the balancing tables add the sheet formulas
// (AddFormulaRow) before anything evaluates. Main thread only.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/formula/formula_error.h"
#include "config/formula/formula_exceptions.h"
#include "config/formula/items.h"
#include "config/formula/tree_parser.h"
#include "config/formula/value_container.h"
#include "framework/registry/i_module.h"

namespace Marlix::Modules::FormulaEvaluator {

class IFormulaEvaluatorModule {
  public:
    virtual ~IFormulaEvaluatorModule() = default;
    virtual bool InitializedDefault() const = 0;
    virtual double Evaluate(std::string_view expression) = 0;
    virtual void InitializeDefaultFunctionsAndConstants() = 0;
    virtual void AddFunction(const std::string& name, std::string_view functionBody,
                             std::span<const std::string> parameterNames) = 0;
    virtual void AddFunctionsFromFile(std::span<const std::string> lines, char cellSeparator,
                                      char parameterSeparator) = 0;
    virtual void AddConstant(const std::string& name, double value) = 0;
    virtual void AddConstantsFromFile(std::span<const std::string> lines, char cellSeparator) = 0;
    virtual bool ContainsFunction(std::string_view name) const = 0;
    virtual bool ContainsConstant(std::string_view name) const = 0;
};

class FormulaEvaluatorModule : public game::IModule, public IFormulaEvaluatorModule {
  public:
    FormulaEvaluatorModule();
    /// Containers with room for this many names each (the game keeps the default, 65,536).
    explicit FormulaEvaluatorModule(std::size_t containerCapacity);
    ~FormulaEvaluatorModule() override;

    bool InitializedDefault() const override { return initializedDefault_; }

    /// The value of a call text; a cached result when the same text (blanks aside) was
    /// evaluated before. Any error runs the formula-error path and is raised again.
    double Evaluate(std::string_view expression) override;

    /// Installs the constants E and PI and the 19 built-ins once.
    void InitializeDefaultFunctionsAndConstants() override;

    /// Defines a sheet formula. Calls in the body are resolved now: built-ins and formulas
    /// defined before. A duplicate name raises ValueContainerException; a body that fails to
    /// parse (among others one calling its own formula) raises its error and defines nothing.
    /// Registration errors open no popup.
    void AddFunction(const std::string& name, std::string_view functionBody,
                     std::span<const std::string> parameterNames) override;
    /// A formula row of the configuration, "name;body;parameters" with the parameters separated
    /// by ",". A ":" in place of ";" is logged as broken and read as ";". Blanks are removed
    /// from every part. A row of fewer than three parts raises FormulaEvaluatorException.
    void AddFormulaRow(std::string_view formulaText);
    /// Every line of exactly three cells with a name and a body defines a formula; others are
    /// skipped.
    void AddFunctionsFromFile(std::span<const std::string> lines, char cellSeparator, char parameterSeparator) override;
    /// A duplicate name raises ValueContainerException.
    void AddConstant(const std::string& name, double value) override;
    /// Every line of exactly two non-empty cells defines a constant (a decimal number with ".").
    void AddConstantsFromFile(std::span<const std::string> lines, char cellSeparator) override;

    bool ContainsFunction(std::string_view name) const override;
    bool ContainsConstant(std::string_view name) const override;

    /// The text form of a parsed expression (for inspection only).
    std::string GetParsedExpression(std::string_view expression);

    /// The hooks the popup module sets to show the formula-error popup.
    static void SetErrorPresenter(FormulaErrorPresenter presenter) { SetFormulaErrorPresenter(std::move(presenter)); }

    void OnRegister() override {}
    void OnGameInitialized() override {}
    /// Empties the containers and drops the parser; the result cache stays.
    void Dispose() override;

    const CalculationResults& Results() const { return results_; }
    /// Set when the parser was created (evaluation, formula definition or expression request).
    bool HasParser() const { return parser_ != nullptr; }

  private:
    TreeParser& Parser();

    bool initializedDefault_ = false;
    std::unique_ptr<TreeParser> parser_;
    ValueContainer<Items::CompiledFunction> compiled_;
    ValueContainer<Items::ParsedFunction> parsed_;
    ValueContainer<Items::Constant> constants_;
    CalculationResults results_;
    // Texts holding blanks that parsed, with their results.
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> validWithBlanks_;
};

}  // namespace Marlix::Modules::FormulaEvaluator
