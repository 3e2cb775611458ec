#pragma once
// Named definitions (built-ins, sheet formulas, constants). Names compare exactly: letter case
// and blanks count.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/formula/formula_exceptions.h"

namespace Marlix::Modules::FormulaEvaluator {

/// Hash of texts that also takes string views, so lookups need no copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class T>
class ValueContainer {
  public:
    /// Room for this many names from the start, so the map never grows during a run.
    static constexpr std::size_t DefaultCapacity = 65536;

    explicit ValueContainer(std::size_t capacity = DefaultCapacity) { definitions_.reserve(capacity); }

    void Add(const std::string& name, std::shared_ptr<T> definition) {
        if (!definitions_.emplace(name, std::move(definition)).second) {
            throw ValueContainerException("Definition " + name + " is already in the container!");
        }
    }
    const std::shared_ptr<T>& Get(std::string_view name) const {
        auto it = definitions_.find(name);
        if (it == definitions_.end()) {
            throw ValueContainerException("Definition " + std::string(name) + " doesn't exist!");
        }
        return it->second;
    }
    /// The definition of that name, or null.
    T* Find(std::string_view name) const {
        auto it = definitions_.find(name);
        return it == definitions_.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<T> FindShared(std::string_view name) const {
        auto it = definitions_.find(name);
        return it == definitions_.end() ? nullptr : it->second;
    }
    bool Contains(std::string_view name) const { return definitions_.find(name) != definitions_.end(); }
    bool Contains(const T* definition) const {
        for (const auto& [name, d] : definitions_) {
            if (d.get() == definition) return true;
        }
        return false;
    }
    std::vector<std::shared_ptr<T>> Values() const {
        std::vector<std::shared_ptr<T>> values;
        values.reserve(definitions_.size());
        for (const auto& [name, d] : definitions_) values.push_back(d);
        return values;
    }
    /// Removes one name (a definition whose body failed to parse).
    void Remove(std::string_view name) {
        auto it = definitions_.find(name);
        if (it != definitions_.end()) definitions_.erase(it);
    }
    void RemoveAll() { definitions_.clear(); }
    std::size_t Count() const { return definitions_.size(); }

  private:
    std::unordered_map<std::string, std::shared_ptr<T>, TextHash, std::equal_to<>> definitions_;
};

/// Results of evaluated call texts, keyed by the text without blanks. Entries are only added.
class CalculationResults {
  public:
    /// The key of a text: every blank (space) removed, then other white space trimmed at both ends.
    static std::string Key(std::string_view formula);
    /// Whether the text is its own key (nothing to remove), so it can be looked up as it is.
    static bool IsKey(std::string_view formula);

    bool Contains(std::string_view formula) const;
    /// FormulaEvaluatorException (empty message) when the text was never stored.
    double Get(std::string_view formula) const;
    /// The stored result, or null.
    const double* Find(std::string_view formula) const;
    /// Stores the result unless the key is already there.
    void Add(std::string_view formula, double value);
    /// An estimate of the memory held: 2 bytes per key character plus 10 per entry.
    std::size_t CalculateSize() const;
    std::size_t Count() const { return results_.size(); }

  private:
    const double* FindKey(std::string_view key) const {
        auto it = results_.find(key);
        return it == results_.end() ? nullptr : &it->second;
    }
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> results_;
};

}  // namespace Marlix::Modules::FormulaEvaluator
