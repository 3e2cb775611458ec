#pragma once
// Test worlds with the shipped configuration loaded and the balancing tables built, as start-up
// has them when neither the server nor the cache answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_module.h"
#include "config/formula/formula_evaluator_module.h"
#include "support/engine_fixture.h"

namespace game {
class BackendCoreModule;
class FactoryBehaviour;
class PopupModule;
}  // namespace game

namespace testing_support {

struct ShippedConfig {
    game::ConfigModule* module = nullptr;
    Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule* formulas = nullptr;
    /// One line per sheet that did not load, or for a failing table build.
    std::vector<std::string> failures;
};

/// Registers a configuration module and the formula evaluator, loads every sheet from the shipped
/// resources and builds the balancing tables. The registries must be empty.
ShippedConfig LoadShippedConfig();

/// Registers the game's services in start-up order (scene-held ones as components of the
/// services object). Start-up registers them before the configuration is loaded.
void RegisterGameServices();

/// The tower made from its template for a new player, in an ordinary town (a new tower after the
/// tutorial rolls a random one, whose factors would change what the cases expect).
game::FactoryBehaviour* NewTowerInAnOrdinaryTown();
/// The same town for a tower made otherwise.
void UseAnOrdinaryTown(game::FactoryBehaviour* tower);

/// The shipped configuration and tables, with only the level-price service registered.
class ConfigTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    ShippedConfig config;
};

/// Every game service registered, the shipped configuration loaded and OnInitializedAll run, as
/// start-up leaves them before the player is loaded.
class GameTest : public ConfigTest {
  protected:
    void SetUp() override;

    /// What a test of the whole tower plays in: the main camera, the popup module, the local save
    /// backend with its save chosen, and the tower's templates.
    struct TowerScene {
        game::PopupModule* popups = nullptr;
        game::BackendCoreModule* backend = nullptr;
    };
    TowerScene AddTowerScene();
};

}  // namespace testing_support
