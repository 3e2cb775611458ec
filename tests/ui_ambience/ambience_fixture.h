#pragma once
// A game world for the sky's components: the services and the shipped configuration, a main
// camera, the ambience templates, and a clock that stands still at a chosen day fraction.
#include <gtest/gtest.h>

#include "config/load_parts_of_config.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "framework/registry/service_manager.h"
#include "simulation/time_service.h"
#include "support/game_fixture.h"
#include "tutorial/tutorial_service.h"
#include "ui/ambience/ambience_templates.h"

namespace ambience_test {

class AmbienceTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        savedDay_ = game::TimeService::MaximumTimeDay;
        savedMoon_ = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
        savedTutorialDone_ = game::TutorialService::TutorialDone;
        testing_support::GameTest::SetUp();
        game::TimeService::MaximumTimeDay = 144.f;
        game::RegisterAmbienceTemplates();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        clock = game::ServiceManager::GetService<game::TimeService>();
        clock->ChangeBackgroundColor = false;
        clock->SaveStopTime();
    }
    void TearDown() override {
        engine::World::Reset();
        testing_support::GameTest::TearDown();
        game::TimeService::MaximumTimeDay = savedDay_;
        game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = savedMoon_;
        game::TutorialService::TutorialDone = savedTutorialDone_;
    }

    /// The clock stands at this share of the day.
    void SetDayFraction(float f) { clock->set_CurrentTime(f * game::TimeService::MaximumTimeDay); }

    /// A plain picture of a width in pixels at 100 px to the unit.
    static engine::SpritePtr Tile(int widthPixels, int heightPixels = 50) {
        auto texture = std::make_shared<engine::Texture2D>(widthPixels, heightPixels);
        return engine::Sprite::Create(texture,
                                      {0, 0, static_cast<float>(widthPixels), static_cast<float>(heightPixels)});
    }

    static engine::SpriteRenderer* SpriteAt(const char* name, engine::Vector3 at, int order,
                                            engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->set_position(at);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = Tile(100);
        r->sortingOrder = order;
        return r;
    }

    engine::Camera* camera = nullptr;
    game::TimeService* clock = nullptr;

  private:
    float savedDay_ = 144.f;
    int savedMoon_ = 0;
    bool savedTutorialDone_ = false;
};

/// Within a float's rounding of the arithmetic.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace ambience_test
