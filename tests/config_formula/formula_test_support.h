#pragma once
// Shared set-up of the formula tests: a module with the built-ins installed, and a check of an
// error's type and message.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeindex>

#include "config/formula/formula_evaluator_module.h"
#include "support/engine_fixture.h"

namespace formula_tests {

namespace fe = Marlix::Modules::FormulaEvaluator;

class FormulaTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        fe::FormulaEvaluatorModule::SetErrorPresenter({});
        module.InitializeDefaultFunctionsAndConstants();
    }
    void TearDown() override {
        fe::FormulaEvaluatorModule::SetErrorPresenter({});
        EngineTest::TearDown();
    }
    fe::FormulaEvaluatorModule module;
};

/// A formula text as a test name: letters and digits kept, the rest spelled as words ("2*-3" is
/// "2TimesMinus3", "max(1, 2)" is "maxOf1AndBlank2End").
inline std::string TextAsName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            name += c;
            continue;
        }
        switch (c) {
            case '+':
                name += "Plus";
                break;
            case '-':
                name += "Minus";
                break;
            case '*':
                name += "Times";
                break;
            case '/':
                name += "Over";
                break;
            case '(':
                name += "Of";
                break;
            case ')':
                name += "End";
                break;
            case ',':
                name += "And";
                break;
            case '.':
                name += "Point";
                break;
            case ' ':
                name += "Blank";
                break;
            case '&':
                name += "Amp";
                break;
            case ';':
                name += "Semicolon";
                break;
            default:
                name += "Char";
                break;
        }
    }
    return name.empty() ? "Empty" : name;
}

/// Names parameterised cases of any type with a `text` member after that text.
struct NameByText {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return TextAsName(info.param.text);
    }
};

struct ExpectedError {
    std::type_index type;
    std::string message;
};

template <class T>
ExpectedError Error(std::string message) {
    return {typeid(T), std::move(message)};
}

/// Runs action and checks that it raises exactly the expected formula error.
template <class F>
::testing::AssertionResult RaisesError(F&& action, const ExpectedError& expected) {
    try {
        action();
    } catch (const fe::FormulaException& e) {
        if (std::type_index(typeid(e)) != expected.type) {
            return ::testing::AssertionFailure() << "raised " << typeid(e).name() << " (" << e.what() << ")";
        }
        if (e.what() != expected.message) {
            return ::testing::AssertionFailure()
                   << "message \"" << e.what() << "\", expected \"" << expected.message << "\"";
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace formula_tests
