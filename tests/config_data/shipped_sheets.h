#pragma once
// The configuration sheets shipped under assets/Configs, loaded the way start-up loads them when
// neither the server nor the cache has them: every sheet from its resource through the real
// configuration module, then the balancing tables through LoadPartsOfConfig::Initialize.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/config_ids.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "engine/io/resources.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "support/engine_fixture.h"

namespace config_data {

namespace fe = Marlix::Modules::FormulaEvaluator;
using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;

/// One loaded sheet as the loader names it.
struct SheetInfo {
    int id;
    std::string name;
};

inline std::vector<SheetInfo> LoadedSheets() {
    std::vector<SheetInfo> out;
#define HM_LIST_SHEET(id, name, Row) out.push_back({id, name});
    HM_LOADED_CONFIG_SHEETS(HM_LIST_SHEET)
#undef HM_LIST_SHEET
    return out;
}

class ShippedSheetsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
        game::ModuleManager::ResetForTests();
        game::ServiceManager::ResetForTests();
        fe::FormulaEvaluatorModule::SetErrorPresenter({});

        module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
        game::ModuleManager::RegisterModule<game::IConfigModule>(module);
        formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
        formulas->InitializeDefaultFunctionsAndConstants();
        prices = game::ServiceManager::Register<game::PriceService>();

#define HM_LOAD_SHEET(id, name, Row)                                                           \
    try {                                                                                      \
        auto sheet = module->LoadConfigFromResources<Row>(std::string("Configs/") + name, id); \
        if (!sheet) loadFailures.push_back(std::string(name) + ": nothing loaded");            \
    } catch (const std::exception& e) {                                                        \
        loadFailures.push_back(std::string(name) + ": " + e.what());                           \
    }
        HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHEET)
#undef HM_LOAD_SHEET
        ASSERT_TRUE(loadFailures.empty()) << ::testing::PrintToString(loadFailures);

        try {
            LoadPartsOfConfig::Initialize();
        } catch (const std::exception& e) {
            FAIL() << "LoadPartsOfConfig::Initialize failed: " << e.what();
        }
        prices->OnInitializedAll();
    }

    void TearDown() override {
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        engine::Resources::SetAssetsRootForTests({});
        EngineTest::TearDown();
    }

    /// The rows of a loaded sheet, in sheet order.
    template <class Row>
    std::vector<const Row*> Rows(int sheetId) {
        std::vector<const Row*> out;
        auto sheet = module->GetSheet<Row>(sheetId);
        if (!sheet) {
            ADD_FAILURE() << "sheet " << sheetId << " is not loaded with the expected row type";
            return out;
        }
        for (const auto& row : sheet->ConfigItems) out.push_back(row.get());
        return out;
    }

    /// Evaluates a call text; a failure becomes a test failure and NaN.
    double Eval(const std::string& callText) {
        try {
            return formulas->Evaluate(callText);
        } catch (const std::exception& e) {
            ADD_FAILURE() << callText << " failed: " << e.what();
            return std::nan("");
        }
    }

    game::ConfigModule* module = nullptr;
    fe::FormulaEvaluatorModule* formulas = nullptr;
    game::PriceService* prices = nullptr;
    std::vector<std::string> loadFailures;
};

/// A whole number as the game writes it into a call text.
inline std::string Arg(long long v) { return std::to_string(v); }
/// A float or double as the en-US culture writes it: a decimal point, no trailing zeros.
inline std::string Arg(double v) {
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

inline std::string Call(const std::string& name, const std::vector<std::string>& args) {
    std::string text = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
    return text + ")";
}

/// Big-number text as a double; nullopt when it does not parse.
inline std::optional<double> Big(const std::string& text) {
    auto value = HexavigesimalNumber::TryParse(text);
    if (!value) return std::nullopt;
    return value->GetDouble();
}

inline const std::set<std::string>& CurrencyCodes() {
    static const std::set<std::string> codes = {"BP", "HC", "SC", "OC", "SP"};
    return codes;
}

}  // namespace config_data
