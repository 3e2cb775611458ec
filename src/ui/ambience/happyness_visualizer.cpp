/*
 * Turns happiness into a number of running clouds and moves them across the view.
 * CheckForHappiness raises the count, Update drifts the running clouds to the right, and
 * ResetCloud, called from Update at the right edge, brings the count down. A cloud's Running flag
 * and runningclouds must therefore change together.
 */
#include "ui/ambience/happyness_visualizer.h"

#include <cstdlib>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "framework/registry/service_manager.h"
#include "simulation/happiness_service.h"

namespace game {

void HappynessVisualizer::Awake() {
    if (engine::Camera* camera = engine::Camera::main()) {
        mainCamera = engine::Ref<engine::Camera>(camera);
        cameraTransform = engine::Ref<engine::Transform>(camera->transform());
    }
    happinessService = ServiceManager::TryGetService<HappinessService>();
}

// Without the service happiness counts as full, which gives a target of 0 and no thunder.
float HappynessVisualizer::Happiness() const { return happinessService ? happinessService->currentHappiness() : 100.f; }

void HappynessVisualizer::CheckForHappiness() {
    // The fraction is dropped before the subtraction: happiness 70.5 gives 100 - 70 = 30 clouds.
    const int target = 100 - static_cast<int>(Happiness());
    // Surplus clouds are not stopped here; they drift on until ResetCloud retires them.
    if (runningclouds < target) {
        for (CloudStruct& cloud : AllClouds) {
            if (runningclouds >= target) break;
            if (cloud.Running) continue;
            cloud.Running = true;
            ++runningclouds;
        }
    }
    targetClouds = target;
}

engine::Routine HappynessVisualizer::StartCloudsRoutine() {
    for (;;) {
        CheckForHappiness();
        co_await engine::WaitForSecondsRealtime(1);
    }
}

engine::Routine HappynessVisualizer::ThunderRoutine() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime(engine::Random::Range(10.f, 25.f));
        if (Happiness() < kThunderBelow) {
            thunder = true;
            if (engine::Camera* camera = mainCamera.get()) {
                const engine::Color c = camera->backgroundColor;
                camera->backgroundColor = {(c.r + 2) / 3, (c.g + 2) / 3, (c.b + 2) / 3, (c.a + 2) / 3};
            }
            co_await engine::WaitForSecondsRealtime(0.12);
            thunder = false;
        }
    }
}

void HappynessVisualizer::ResetCloud(CloudStruct& cloud) {
    const float h = engine::Random::Range(-y_limit, y_limit);
    cloud.speed = engine::Random::Range(0.1f, 0.9f);
    cloud.depth = engine::Random::Range(10.1f, 19.9f);
    const float cameraY = cameraTransform ? cameraTransform->position().y : 0.f;
    if (engine::GameObject* go = cloud.refCloud.get())
        go->transform()->set_position({-x_limit, cameraY + h, cloud.depth});
    // At happiness 80 with 30 clouds running, 20 <= 30 holds, so this cloud stops and 29 remain.
    if (100.f - Happiness() <= static_cast<float>(runningclouds) && cloud.Running) {
        cloud.Running = false;
        --runningclouds;
    }
}

void HappynessVisualizer::Update() {
    const float dt = engine::Time::deltaTime();
    // With 50 running and a target of 20 the gap of 30 is outside the band, so clouds move ten
    // times as fast and the surplus leaves sooner.
    const bool calm = std::abs(runningclouds - targetClouds) <= kCalmBand && targetClouds != 0;
    const float k = calm ? 1.f : 10.f;
    const float cameraY = cameraTransform ? cameraTransform->position().y : 0.f;
    for (CloudStruct& cloud : AllClouds) {
        engine::GameObject* go = cloud.refCloud.get();
        if (!cloud.Running || !go) continue;
        engine::Vector3 p = go->transform()->position();
        p.x += k * cloud.speed * dt;
        // Height wraps around the camera: with the camera at 0, a cloud at -19 moves to 17.
        if (p.y <= cameraY - y_limit)
            p.y += 2 * y_limit;
        else if (p.y >= cameraY + y_limit)
            p.y -= 2 * y_limit;
        go->transform()->set_position(p);
        // This comes last because ResetCloud sets a position of its own, which a later write of p
        // would undo.
        if (p.x >= x_limit) ResetCloud(cloud);
    }
}

}  // namespace game
