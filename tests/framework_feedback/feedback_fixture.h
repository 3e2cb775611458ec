/*
 * Shared base for the feedback tests: on top of the engine fixture it installs a 540 x 960
 * headless backend, resets the input axes, empties both managers and adds a tagged main camera.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "support/engine_fixture.h"

namespace feedback_test {

/// A fresh headless world with a main camera at the origin.
class FeedbackTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        engine::Input::ResetInputAxes();
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camera = camGo->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        // Both managers are emptied before the base teardown, while the engine fixture is still
        // up.
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        engine::Input::ResetInputAxes();
        EngineTest::TearDown();
    }
    engine::Camera* camera = nullptr;
};

}  // namespace feedback_test
