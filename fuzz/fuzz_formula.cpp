// Formula definitions and call texts from arbitrary bytes. Each line holding a ";" or ":" is
// registered as a formula row ("name;body;parameters"), every other line is evaluated. Every
// failure must be one of the formula errors; anything else, a crash or a hang is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/formula/formula_evaluator_module.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace fe = Marlix::Modules::FormulaEvaluator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    engine::Random::InitState(1);
    // Small containers: the default room for 65,536 names would dominate every run.
    fe::FormulaEvaluatorModule module(64);
    module.InitializeDefaultFunctionsAndConstants();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        try {
            if (line.find_first_of(";:") != std::string_view::npos) {
                module.AddFormulaRow(line);
            } else {
                const double first = module.Evaluate(line);
                // A second evaluation must come from the cache and agree.
                const double second = module.Evaluate(line);
                if (!(first == second || (std::isnan(first) && std::isnan(second)))) std::abort();
            }
        } catch (const fe::FormulaException&) {
        }
    }
    return 0;
}
