// The evaluator module: sheet formulas, the result cache, registration errors and the
// formula-error path.
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/random.h"
#include "formula_test_support.h"
#include "framework/registry/module_manager.h"

namespace formula_tests {
namespace {

// Feeds formula rows and call texts to an evaluator module and checks the numbers, exact error
// messages, cached results and error popups that come back. A row's body is parsed when the row is
// added, so a formula has to be registered before another one names it. Evaluating a text then
// looks for a stored result, parses, runs the tree and stores what succeeded. Failures in
// evaluation also go through a presenter, which the later tests replace with callbacks that record
// what was asked for; failures in registration do not.
TEST_F(FormulaTest, SheetFormulasTakeTheirArgumentsByName) {
    module.AddFormulaRow("Base; 10 * pow(1.5, n) ; n");
    module.AddFormulaRow("ProgrammerPrice;round(Base(n)+3*n-lvl*0);n,lvl");
    module.AddFormulaRow("Sq;x*x;x");
    EXPECT_DOUBLE_EQ(module.Evaluate("ProgrammerPrice(4,7)"), std::nearbyint(10 * std::pow(1.5, 4) + 12));
    // The inner call of the same formula finishes before the outer one applies its argument.
    EXPECT_DOUBLE_EQ(module.Evaluate("Sq(Sq(3))"), 81);
    // Two calls of one formula in the same text must each keep their own argument: 4 + 9. If they
    // shared one bound x, the sum would be 8 or 18.
    EXPECT_DOUBLE_EQ(module.Evaluate("Sq(2)+Sq(3)"), 13);
    EXPECT_TRUE(RaisesError([&] { module.Evaluate("Sq(1,2)"); },
                            Error<fe::FunctionNodeException>("Parameter count for Sq is not correct! 2 / 1")));
}

TEST_F(FormulaTest, ConstantsWinOverParametersAndBuiltinsOverSheetFormulas) {
    // The parameter has the name of the built-in constant E, and the constant takes precedence, so
    // the argument 5 is ignored and the result is about 5.44 instead of 10.
    module.AddFunction("TwiceE", "E*2", std::vector<std::string>{"E"});
    EXPECT_DOUBLE_EQ(module.Evaluate("TwiceE(5)"), 2 * std::numbers::e);
    // A sheet formula named like a built-in is stored, but calls reach the built-in.
    module.AddFunction("abs", "abs(x)*2", std::vector<std::string>{"x"});
    EXPECT_TRUE(module.ContainsFunction("abs"));
    // The stored body would give 6. The same precedence lets that body mention abs without being
    // refused as a formula that calls itself.
    EXPECT_DOUBLE_EQ(module.Evaluate("abs(-3)"), 3);
}

TEST_F(FormulaTest, BrokenRowSeparatorIsLoggedAndStillRegisters) {
    // Colons stand where the semicolons belong. The row is still split into name, body and
    // parameter, so the only trace of the mistake is the warning.
    module.AddFormulaRow("Double:x*2:x");
    EXPECT_EQ(log().Count("Double:x*2:x is Broken!", engine::LogType::Warning), 1);
    EXPECT_DOUBLE_EQ(module.Evaluate("Double(4)"), 8);
}

TEST_F(FormulaTest, RegistrationErrors) {
    // A has to exist first: the duplicate case collides with it and the parameter count case calls
    // it.
    module.AddFormulaRow("A;1;n");
    struct Case {
        const char* row;
        ExpectedError error;
    };
    // Bodies are checked when the row is added, not at the first call: an unknown name, a wrong
    // argument count and a self-call all raise here. Deep shows that the self-call is also found
    // inside an argument of a built-in.
    const Case cases[] = {
        {"A;2;n", Error<fe::ValueContainerException>("Definition A is already in the container!")},
        {"B;Later(n);n", Error<fe::TreeParseException>("Unknown function identifier! Later")},
        {"C;A(n,n);n", Error<fe::FunctionNodeException>("Parameter count for A is not correct! 2 / 1")},
        {"D;1", Error<fe::FormulaEvaluatorException>("Formula row needs a name, a body and parameters! D;1")},
        {"Loop;Loop(n-1)+1;n", Error<fe::TreeParseException>("Formula calls itself! Loop")},
        {"Deep;max(1,Deep(n));n", Error<fe::TreeParseException>("Formula calls itself! Deep")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(RaisesError([&] { module.AddFormulaRow(c.row); }, c.error)) << c.row;
    }
    // A failed definition leaves nothing behind, and the earlier one is kept.
    for (const char* name : {"B", "C", "Loop", "Deep"}) EXPECT_FALSE(module.ContainsFunction(name)) << name;
    // The result is 1 and not 2, so the refused second row did not overwrite the first body.
    EXPECT_DOUBLE_EQ(module.Evaluate("A(0)"), 1);
    EXPECT_TRUE(RaisesError([&] { module.AddConstant("E", 3); },
                            Error<fe::ValueContainerException>("Definition E is already in the container!")));
}

TEST_F(FormulaTest, InstallingTheBuiltinsTwiceChangesNothing) {
    // The fixture's module already has its built-ins, as other tests use E and max without
    // installing them. This second call must therefore skip the work, because adding E again would
    // raise a duplicate error.
    module.InitializeDefaultFunctionsAndConstants();
    EXPECT_TRUE(module.InitializedDefault());
    EXPECT_TRUE(module.ContainsConstant("PI"));
    EXPECT_TRUE(module.ContainsFunction("randomRange"));
    EXPECT_DOUBLE_EQ(module.Evaluate("PI"), std::numbers::pi);
}

TEST_F(FormulaTest, ResultsAreCachedByTextWithoutBlanks) {
    engine::Random::InitState(1);
    const double first = module.Evaluate("randomRange(0,1000)");
    // With another seed a fresh draw would be expected to differ, so an equal value shows that the
    // stored result was returned and the function did not run again.
    engine::Random::InitState(2);
    EXPECT_EQ(module.Evaluate("randomRange(0,1000)"), first);
    EXPECT_EQ(module.Evaluate(" randomRange( 0 , 1000 )\t"), first);
    // The plain and the spaced text share one entry, since the key is the text with its blanks and
    // tabs removed.
    EXPECT_EQ(module.Results().Count(), 1u);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 1000);
}

TEST_F(FormulaTest, TheCacheNeverMakesAMalformedTextValid) {
    // Each malformed text shares its key without blanks with a valid one evaluated before it.
    for (const auto& [valid, malformed] : {std::pair{"12", "1 2"}, std::pair{"abs(3)", "abs (3)"},
                                           std::pair{"1e-5", "1e -5"}, std::pair{"2.5", "2 .5"}}) {
        // The valid text goes first to fill the cache. A lookup by the stripped key alone would
        // then answer 12 for "1 2" and hide the syntax error.
        module.Evaluate(valid);
        EXPECT_THROW(module.Evaluate(malformed), fe::TreeParseException) << malformed;
    }
    // A valid text with blanks evaluated first keeps its result to itself; its key is still
    // parsed on its own.
    EXPECT_DOUBLE_EQ(module.Evaluate(" 3 * 4 "), 12);
    EXPECT_DOUBLE_EQ(module.Evaluate(" 3 * 4 "), 12);
    EXPECT_THROW(module.Evaluate("pow (2,3)"), fe::TreeParseException);
    // The repeat checks that the first failure stored nothing which a second lookup could return.
    EXPECT_THROW(module.Evaluate("pow (2,3)"), fe::TreeParseException);
    EXPECT_DOUBLE_EQ(module.Evaluate("pow(2,3)"), 8);
}

TEST_F(FormulaTest, FailedTextsAreNotCached) {
    EXPECT_THROW(module.Evaluate("Later(2)"), fe::TreeParseException);
    // The same text must succeed once the missing formula exists, so neither the failure nor the
    // unresolved name may be remembered.
    module.AddFormulaRow("Later;n+1;n");
    EXPECT_DOUBLE_EQ(module.Evaluate("Later(2)"), 3);
}

TEST_F(FormulaTest, ExponentialCompositionIsRefused) {
    // Each level calls the one below twice: level k visits about 2^k bodies.
    module.AddFormulaRow("F0;x+1;x");
    for (int k = 1; k <= 30; ++k) {
        module.AddFormulaRow("F" + std::to_string(k) + ";F" + std::to_string(k - 1) + "(x)+F" + std::to_string(k - 1) +
                             "(x);x");
    }
    // Each level doubles the one below, so F10(1) is 2^10 * (1 + 1) = 2048. Registering F30 is
    // cheap, as its body holds just two calls; the cost of about 2^30 visits appears on
    // evaluation, where the refusal is expected.
    EXPECT_DOUBLE_EQ(module.Evaluate("F10(1)"), 2048);
    try {
        module.Evaluate("F30(1)");
        ADD_FAILURE() << "F30 evaluated";
    } catch (const fe::FormulaEvaluatorException& e) {
        // rfind with position 0 tests for a prefix, so whatever follows the fixed part of the
        // message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Formula too large to evaluate! ", 0), 0u) << e.what();
    }
}

TEST_F(FormulaTest, LongCallChainsAreRefused) {
    module.AddFormulaRow("G0;x;x");
    for (int k = 1; k <= 80; ++k) {
        module.AddFormulaRow("G" + std::to_string(k) + ";G" + std::to_string(k - 1) + "(x)+1;x");
    }
    // Level k adds k to its argument through k nested calls. A depth of 40 must pass and 80 must
    // fail, which leaves the exact limit free in between.
    EXPECT_DOUBLE_EQ(module.Evaluate("G40(0)"), 40);
    EXPECT_THROW(module.Evaluate("G80(0)"), fe::FormulaEvaluatorException);
    // The guard unwinds: shorter chains still work afterwards.
    EXPECT_DOUBLE_EQ(module.Evaluate("G41(0)"), 41);
}

TEST_F(FormulaTest, RegistersUnderItsOwnClass) {
    // Starts from an empty registry, so the lookup below can only find the instance registered
    // here, which is separate from the fixture's own module.
    game::ModuleManager::ResetForTests();
    auto* registered = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    registered->InitializeDefaultFunctionsAndConstants();
    EXPECT_EQ(game::ModuleManager::GetModule<fe::FormulaEvaluatorModule>(), registered);
    EXPECT_DOUBLE_EQ(registered->Evaluate("max(2,3)"), 3);
    game::ModuleManager::UnregisterAllModules();
}

// --- The formula-error path ---

class FormulaErrorPath : public FormulaTest {
  protected:
    void SetUp() override {
        FormulaTest::SetUp();
        // The presenter is set on the class, not on one module. Both callbacks append to the same
        // list, which makes their relative order comparable.
        fe::FormulaEvaluatorModule::SetErrorPresenter({[this] { steps.push_back("close all"); },
                                                       [this](const fe::FormulaErrorPopupRequest& r) {
                                                           steps.push_back("open " + r.ErrorCode);
                                                           requests.push_back(r);
                                                       }});
    }
    std::vector<std::string> steps;
    std::vector<fe::FormulaErrorPopupRequest> requests;
};

TEST_F(FormulaErrorPath, ClosesAllPopupsOpensTheErrorPopupAndRaisesAgain) {
    EXPECT_THROW(module.Evaluate("TrainerPrice(3)"), fe::TreeParseException);
    // Asserted, not just expected, because front() below needs at least one recorded request.
    ASSERT_EQ(steps, (std::vector<std::string>{"close all", "open E_8P"}));
    const fe::FormulaErrorPopupRequest& r = requests.front();
    EXPECT_EQ(r.Formula, "TrainerPrice(3)");
    EXPECT_EQ(r.Template, "Prefabs/Popups/FormulaError");
    EXPECT_EQ(r.ErrorTextKey, "formula_error");
    EXPECT_EQ(r.Layer, 15);
    EXPECT_TRUE(r.CloseOthers);
    EXPECT_TRUE(r.ShowClickBlocker);
    // Errors raised while evaluating, not only while parsing, take the same path.
    module.AddFormulaRow("Rounded;roundDecimal(x,d);x,d");
    steps.clear();
    // The digit count arrives as a parameter, so the row registers without trouble and the range
    // error appears only when 20 is applied.
    EXPECT_THROW(module.Evaluate("Rounded(1.5,20)"), fe::ArgumentOutOfRangeException);
    EXPECT_EQ(steps, (std::vector<std::string>{"close all", "open D_U"}));
    // A cached result never reaches the error path.
    module.Evaluate("Rounded(1.25,1)");
    steps.clear();
    // 1.25 lies exactly halfway, and the tie goes to the even digit: 1.2, not 1.3.
    EXPECT_DOUBLE_EQ(module.Evaluate("Rounded(1.25,1)"), 1.2);
    EXPECT_TRUE(steps.empty());
}

TEST_F(FormulaErrorPath, CodeNamesTheFailingFormula) {
    struct Case {
        const char* text;
        const char* code;
    };
    // None of these formulas is registered, so the calls fail and the code depends on the name in
    // the text. Matching is case-sensitive, works without an argument list, and falls back to D_U
    // for names that have no code of their own.
    const Case cases[] = {
        {"ArtistPrice(1)", "E_1P"},         {"DesignerPrice(1)", "E_2P"},    {"JanitorPrice(1)", "E_3P"},
        {"LeadPrice(1)", "E_4P"},           {"MarketingPrice(1)", "E_5P"},   {"ProgrammerPrice(57)", "E_6P"},
        {"TechnicianPrice(1)", "E_7P"},     {"TrainerPrice(1)", "E_8P"},     {"SupportPrice(1)", "E_9P"},
        {"BossShopScienceBoost(2)", "B_E"}, {"BossShopMoneyCost(2)", "B_S"}, {"OfficePrice(5)", "D_U"},
        {"trainerprice(1)", "D_U"},         {"TrainerPrice", "E_8P"},        {"(1", "D_U"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check proves one popup per failure.
        requests.clear();
        EXPECT_ANY_THROW(module.Evaluate(c.text)) << c.text;
        ASSERT_EQ(requests.size(), 1u) << c.text;
        EXPECT_EQ(requests[0].ErrorCode, c.code) << c.text;
    }
}

TEST_F(FormulaErrorPath, AFailingPresenterDoesNotHideTheFormulaError) {
    // The close callback throws before the popup can open. The caller must still receive the parse
    // error, while the presenter's own exception goes to the log.
    fe::FormulaEvaluatorModule::SetErrorPresenter(
        {[] { throw std::runtime_error("no popup module"); }, [](const fe::FormulaErrorPopupRequest&) {}});
    EXPECT_TRUE(RaisesError([&] { module.Evaluate("Missing(1)"); },
                            Error<fe::TreeParseException>("Unknown function identifier! Missing")));
    EXPECT_EQ(log().Count("no popup module", engine::LogType::Error), 1);
}

TEST_F(FormulaErrorPath, RegistrationErrorsOpenNoPopup) {
    EXPECT_ANY_THROW(module.AddFormulaRow("Bad;Missing(n);n"));
    EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace formula_tests
