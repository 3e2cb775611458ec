#pragma once
// Shared set-up of the formula tests: a module with the built-ins installed, and a check of an
// error's type and message.
#include <gtest/gtest.h>

#include <string>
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
