#include "config/formula/formula_evaluator_module.h"

#include <numbers>

#include "config/formula/functions.h"
#include "config/formula/nodes.h"
#include "engine/core/log.h"

namespace Marlix::Modules::FormulaEvaluator {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string WithoutBlanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ') result += c;
    }
    return result;
}

std::vector<std::string> ParameterNames(std::string_view text, char separator) {
    std::vector<std::string> names;
    for (std::string_view part : Split(text, separator)) names.emplace_back(part);
    return names;
}

}  // namespace

FormulaEvaluatorModule::FormulaEvaluatorModule() = default;
FormulaEvaluatorModule::FormulaEvaluatorModule(std::size_t containerCapacity)
    : compiled_(containerCapacity), parsed_(containerCapacity), constants_(containerCapacity) {}
FormulaEvaluatorModule::~FormulaEvaluatorModule() = default;

TreeParser& FormulaEvaluatorModule::Parser() {
    if (!parser_) parser_ = std::make_unique<TreeParser>();
    return *parser_;
}

double FormulaEvaluatorModule::Evaluate(std::string_view expression) {
    try {
        // A text that is its own key was evaluated as it stands when the key was stored. One
        // with blanks may differ from its key in whether it is valid at all ("1 2" against
        // "12"), so it is answered from the cache only once it has parsed itself.
        const bool isKey = CalculationResults::IsKey(expression);
        if (isKey) {
            if (const double* cached = results_.Find(expression)) return *cached;
        } else if (auto it = validWithBlanks_.find(expression); it != validWithBlanks_.end()) {
            return it->second;
        }
        TreeParser& parser = Parser();
        // Tokens are resolved while a text is parsed, so the groups of earlier texts (also of
        // failed ones) are never needed again.
        parser.ClearBracketHeap();
        std::shared_ptr<Nodes::Node> root = parser.Parse(nullptr, expression, parsed_, compiled_, constants_, {});
        if (!root) {
            throw TreeParseException("Reached unexpected end within the parsing tree! " + std::string(expression));
        }
        if (!isKey) {
            // Valid: it shares the result of the same text without blanks.
            if (const double* cached = results_.Find(expression)) {
                parser.ClearBracketHeap();
                validWithBlanks_.emplace(std::string(expression), *cached);
                return *cached;
            }
        }
        const double value = root->Value();
        parser.ClearBracketHeap();
        // A text with blanks keeps its result to itself: its key without blanks has not been
        // parsed and may not be valid.
        if (isKey) {
            results_.Add(expression, value);
        } else {
            validWithBlanks_.emplace(std::string(expression), value);
        }
        return value;
    } catch (...) {
        ShowFormulaError(expression);
        throw;
    }
}

void FormulaEvaluatorModule::InitializeDefaultFunctionsAndConstants() {
    if (initializedDefault_) return;
    AddConstant("E", std::numbers::e);
    AddConstant("PI", std::numbers::pi);
    for (const BuiltinFunction& builtin : Functions::All()) {
        compiled_.Add(builtin.name,
                      std::make_shared<Items::CompiledFunction>(builtin.name, builtin.parameters, builtin.function));
    }
    initializedDefault_ = true;
}

void FormulaEvaluatorModule::AddFunction(const std::string& name, std::string_view functionBody,
                                         std::span<const std::string> parameterNames) {
    TreeParser& parser = Parser();
    auto function = std::make_shared<Items::ParsedFunction>(name, parameterNames, std::string(functionBody));
    // Stored before the body is parsed, as the configuration expects; a call of the formula in
    // its own body is refused by the parser.
    parsed_.Add(name, function);
    try {
        parser.ClearBracketHeap();
        std::vector<Items::Parameter*> parameters = function->ParameterPointers();
        function->SetParsedBody(
            parser.Parse(nullptr, function->RawBody(), parsed_, compiled_, constants_, parameters, function.get()));
    } catch (...) {
        // A formula without a parsed body must not stay callable.
        parsed_.Remove(name);
        throw;
    }
}

void FormulaEvaluatorModule::AddFormulaRow(std::string_view formulaText) {
    std::string text(formulaText);
    if (text.find(':') != std::string::npos) {
        engine::Log::Warning(text + " is Broken!");
        for (char& c : text) {
            if (c == ':') c = ';';
        }
    }
    std::vector<std::string_view> parts = Split(text, ';');
    if (parts.size() < 3) {
        throw FormulaEvaluatorException("Formula row needs a name, a body and parameters! " + std::string(formulaText));
    }
    const std::string name = WithoutBlanks(parts[0]);
    const std::string body = WithoutBlanks(parts[1]);
    AddFunction(name, body, ParameterNames(WithoutBlanks(parts[2]), ','));
}

void FormulaEvaluatorModule::AddFunctionsFromFile(std::span<const std::string> lines, char cellSeparator,
                                                  char parameterSeparator) {
    for (const std::string& line : lines) {
        std::vector<std::string_view> cells = Split(line, cellSeparator);
        if (cells.size() != 3 || cells[0].empty() || cells[1].empty()) continue;
        AddFunction(std::string(cells[0]), WithoutBlanks(cells[1]),
                    ParameterNames(WithoutBlanks(cells[2]), parameterSeparator));
    }
}

void FormulaEvaluatorModule::AddConstant(const std::string& name, double value) {
    constants_.Add(name, std::make_shared<Items::Constant>(name, value));
}

void FormulaEvaluatorModule::AddConstantsFromFile(std::span<const std::string> lines, char cellSeparator) {
    for (const std::string& line : lines) {
        std::vector<std::string_view> cells = Split(line, cellSeparator);
        if (cells.size() != 2 || cells[0].empty() || cells[1].empty()) continue;
        double value = 0.0;
        if (!TreeParser::ReadNumber(cells[1], value)) {
            throw FormulaEvaluatorException("Invalid constant value! " + line);
        }
        AddConstant(std::string(cells[0]), value);
    }
}

bool FormulaEvaluatorModule::ContainsFunction(std::string_view name) const {
    return compiled_.Contains(name) || parsed_.Contains(name);
}

bool FormulaEvaluatorModule::ContainsConstant(std::string_view name) const { return constants_.Contains(name); }

std::string FormulaEvaluatorModule::GetParsedExpression(std::string_view expression) {
    TreeParser& parser = Parser();
    parser.ClearBracketHeap();
    std::shared_ptr<Nodes::Node> root = parser.Parse(nullptr, expression, parsed_, compiled_, constants_, {});
    parser.ClearBracketHeap();
    return root ? root->ToString() : std::string();
}

void FormulaEvaluatorModule::Dispose() {
    compiled_.RemoveAll();
    parsed_.RemoveAll();
    constants_.RemoveAll();
    parser_.reset();
    // Installing them again after a dispose must work.
    initializedDefault_ = false;
}

}  // namespace Marlix::Modules::FormulaEvaluator
