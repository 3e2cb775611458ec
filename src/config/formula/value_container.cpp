/*
 * Stores results under a normalised key, so that call texts differing only in spaces share one
 * entry. Key builds that form, IsKey recognises texts already in it, and lookups copy the text
 * only when it needs changing.
 */
#include "config/formula/value_container.h"

namespace Marlix::Modules::FormulaEvaluator {

namespace {
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::string CalculationResults::Key(std::string_view formula) {
    std::string key;
    key.reserve(formula.size());
    for (char c : formula) {
        if (c != ' ') key += c;
    }
    // Trimming comes after the spaces are gone, so a tab behind a space is still reached. A tab
    // inside the text stays and makes a different key.
    std::size_t begin = 0, end = key.size();
    while (begin < end && IsWhite(key[begin])) ++begin;
    while (end > begin && IsWhite(key[end - 1])) --end;
    return key.substr(begin, end - begin);
}

bool CalculationResults::IsKey(std::string_view formula) {
    if (formula.find(' ') != std::string_view::npos) return false;
    return formula.empty() || (!IsWhite(formula.front()) && !IsWhite(formula.back()));
}

const double* CalculationResults::Find(std::string_view formula) const {
    if (IsKey(formula)) return FindKey(formula);
    // The temporary key may go away: the returned pointer leads to the value in the map.
    return FindKey(Key(formula));
}

bool CalculationResults::Contains(std::string_view formula) const { return Find(formula) != nullptr; }

double CalculationResults::Get(std::string_view formula) const {
    const double* value = Find(formula);
    if (!value) throw FormulaEvaluatorException("");
    return *value;
}

void CalculationResults::Add(std::string_view formula, double value) {
    std::string key = IsKey(formula) ? std::string(formula) : Key(formula);
    results_.try_emplace(std::move(key), value);
}

std::size_t CalculationResults::CalculateSize() const {
    std::size_t size = 0;
    for (const auto& [key, value] : results_) size += 2 * key.size() + 10;
    return size;
}

}  // namespace Marlix::Modules::FormulaEvaluator
