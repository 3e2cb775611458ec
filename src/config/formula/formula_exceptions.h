#pragma once
// Errors of the formula parser, the expression tree and the evaluator. Every one derives from
// FormulaException, so a caller (and the evaluator's error path) can catch the whole family.
#include <stdexcept>
#include <string>

namespace Marlix::Modules::FormulaEvaluator {

class FormulaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

#define HM_FORMULA_EXCEPTION(Name)                \
    class Name : public FormulaException {        \
      public:                                     \
        using FormulaException::FormulaException; \
    }

HM_FORMULA_EXCEPTION(TreeParseException);
HM_FORMULA_EXCEPTION(FunctionNodeException);
HM_FORMULA_EXCEPTION(FunctionException);
HM_FORMULA_EXCEPTION(OperatorNodeException);
HM_FORMULA_EXCEPTION(ParameterListNodeException);
HM_FORMULA_EXCEPTION(ValueNodeException);
HM_FORMULA_EXCEPTION(CompiledFunctionException);
HM_FORMULA_EXCEPTION(ParameterException);
HM_FORMULA_EXCEPTION(ValueContainerException);
HM_FORMULA_EXCEPTION(FormulaEvaluatorException);
/// A built-in's argument outside its allowed range (roundDecimal's digits).
HM_FORMULA_EXCEPTION(ArgumentOutOfRangeException);
/// A product evaluated without any operand ("*" or "/" alone).
HM_FORMULA_EXCEPTION(EmptySequenceException);

#undef HM_FORMULA_EXCEPTION

}  // namespace Marlix::Modules::FormulaEvaluator
