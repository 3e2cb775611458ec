// Formula prices asked for every frame: a cached evaluation, and a parse and evaluation of a
// typical price formula call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/formula/formula_evaluator_module.h"
#include "config/formula/functions.h"
#include "config/formula/nodes.h"

namespace {

namespace fe = Marlix::Modules::FormulaEvaluator;

constexpr const char* kPriceRow = "ProgrammerPrice;round(25*pow(1.12,n)+pow(n,2)*3-n/2+10*pow(1.05,n/10));n";

void Prepare(fe::FormulaEvaluatorModule& module) {
    module.InitializeDefaultFunctionsAndConstants();
    module.AddFormulaRow(kPriceRow);
}

void BM_CachedEvaluate(benchmark::State& state) {
    fe::FormulaEvaluatorModule module;
    Prepare(module);
    const std::string text = "ProgrammerPrice(57)";
    module.Evaluate(text);
    for (auto _ : state) benchmark::DoNotOptimize(module.Evaluate(text));
}
BENCHMARK(BM_CachedEvaluate);

// A text with blanks builds its key before the lookup.
void BM_CachedEvaluateWithBlanks(benchmark::State& state) {
    fe::FormulaEvaluatorModule module;
    Prepare(module);
    const std::string text = "ProgrammerPrice( 57 )";
    module.Evaluate(text);
    for (auto _ : state) benchmark::DoNotOptimize(module.Evaluate(text));
}
BENCHMARK(BM_CachedEvaluateWithBlanks);

// Every call text new: parse, evaluate and store in the cache.
constexpr int kUncachedTexts = 200000;

void BM_UncachedEvaluate(benchmark::State& state) {
    fe::FormulaEvaluatorModule module;
    Prepare(module);
    std::vector<std::string> texts;
    for (int n = 0; n < kUncachedTexts; ++n) texts.push_back("ProgrammerPrice(" + std::to_string(n) + ")");
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(module.Evaluate(texts[next++]));
}
BENCHMARK(BM_UncachedEvaluate)->Iterations(kUncachedTexts);

// The parser and tree alone, without the cache.
void BM_ParseAndEvaluate(benchmark::State& state) {
    fe::ValueContainer<fe::Items::ParsedFunction> parsed(64);
    fe::ValueContainer<fe::Items::CompiledFunction> compiled(64);
    fe::ValueContainer<fe::Items::Constant> constants(64);
    fe::FormulaEvaluatorModule module;
    Prepare(module);
    // Rebuild the containers the module holds from the same definitions.
    fe::TreeParser parser;
    for (const auto& b : fe::Functions::All()) {
        compiled.Add(b.name, std::make_shared<fe::Items::CompiledFunction>(b.name, b.parameters, b.function));
    }
    std::vector<std::string> params{"n"};
    auto price = std::make_shared<fe::Items::ParsedFunction>("ProgrammerPrice", params,
                                                             "round(25*pow(1.12,n)+pow(n,2)*3-n/2+10*pow(1.05,n/10))");
    parsed.Add("ProgrammerPrice", price);
    auto pointers = price->ParameterPointers();
    price->SetParsedBody(parser.Parse(nullptr, price->RawBody(), parsed, compiled, constants, pointers, price.get()));
    for (auto _ : state) {
        parser.ClearBracketHeap();
        auto root = parser.Parse(nullptr, "ProgrammerPrice(57)", parsed, compiled, constants, {});
        benchmark::DoNotOptimize(root->Value());
    }
}
BENCHMARK(BM_ParseAndEvaluate);

// Defining the formula: parsing its body.
void BM_ParseFormulaBody(benchmark::State& state) {
    fe::FormulaEvaluatorModule module;
    Prepare(module);
    long long n = 0;
    for (auto _ : state) {
        module.AddFunction("P" + std::to_string(n++), "round(25*pow(1.12,n)+pow(n,2)*3-n/2+10*pow(1.05,n/10))",
                           std::vector<std::string>{"n"});
    }
}
BENCHMARK(BM_ParseFormulaBody);

}  // namespace
