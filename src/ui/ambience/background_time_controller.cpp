/*
 * Turns the clock's day fraction into a position within the daytime window, and from that derives
 * shadow opacity, night sprite opacity and the sun's place on its curve. Awake finds the clock and
 * makes the moon marker. Start sets the window length and builds the shadow copies, both of which
 * the per-frame Update relies on. SunMovement applies the same window to a sun alone.
 */
#include "ui/ambience/background_time_controller.h"

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/helpers/math_helper.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/time_service.h"

namespace game {

float DayFraction(const TimeService* clock) {
    if (!clock || TimeService::MaximumTimeDay <= 0) return 0.f;
    return clock->CurrentTime() / TimeService::MaximumTimeDay;
}

// The 0 given outside the window reads as full night in NightShare. It is also the result while
// durationValue is still 0, before Start has run.
float BackgroundTimeController::WindowParameter(float f) const {
    if (f < StartTime || f > EndTime || durationValue <= 0) return 0.f;
    return (f - StartTime) / durationValue;
}

float BackgroundTimeController::NightShareAt(float dayFraction) const {
    return NightShare(WindowParameter(dayFraction));
}

// With a fade of 0.2, a = 0.1 gives 1 - 0.1 / 0.2 = 0.5 at dawn, and a = 0.9 gives 0.5 again at
// dusk. A fade of 0 or less skips the division and switches straight between night and day.
float BackgroundTimeController::NightShare(float a) const {
    const float p = BackgroundFadePercent;
    if (p <= 0) return a <= 0 ? 1.f : 0.f;
    if (a <= p) return 1.f - a / p;
    if (a > 1.f - p) return 1.f - (1.f - a) / p;
    return 0.f;
}

void BackgroundTimeController::Apply(float dayFraction) {
    const float a = WindowParameter(dayFraction);
    // Recoloured on every frame, not only inside the fades: a clock that jumps (a restore at
    // 10:00, a forced hour) must not keep the night of the last fade frame.
    const float night = NightShare(a);
    // A sprite too faint to show (under half a step of 8-bit opacity) is switched off: it would
    // cost the drawing of its whole area for nothing.
    constexpr float kFaintest = 0.5f / 255.f;
    for (auto& shadow : backgroundShadows)
        if (engine::SpriteRenderer* r = shadow.get()) {
            r->color = {0, 0, 0, night * BackgroundFadeNightTime};
            // Tested after scaling by BackgroundFadeNightTime, so at the default 0.8 a shadow
            // switches off at a slightly higher night share than the night sprites do.
            r->set_enabled(r->color.a >= kFaintest);
        }
    for (auto& sprite : NightSprites)
        if (engine::SpriteRenderer* r = sprite.get()) {
            r->color = {1, 1, 1, night};
            r->set_enabled(night >= kFaintest);
        }
    // Outside the window a is 0, so the sun waits at StartPosition all night.
    if (engine::Transform* sun = Sun.get())
        sun->set_localPosition(MathHelper::PointOnBezierCurve(StartPosition, HelpVector, EndPosition, a));
}

void BackgroundTimeController::Awake() {
    timeService = ServiceManager::TryGetService<TimeService>();
    // The moon marks the highest floor the tower can reach.
    if (engine::TemplateRef moon = engine::Templates::Load(ResourcesHelper::MoonPrefab)) {
        if (engine::GameObject* go = moon->Instantiate(transform())) {
            go->transform()->set_localPosition({0, MoonHeight(LoadPartsOfConfig::GeneralFactory.MaxLevelMoon), 0});
            if (auto* text = go->GetComponentInChildren<engine::ui::Text>(true))
                text->set_text(TranslationManager::GetTranslation(TranslationKeys::ComingSoon));
            Moon = engine::Ref<engine::GameObject>(go);
        }
    }
}

void BackgroundTimeController::MakeShadows() {
    for (auto& element : BackgroundElements) {
        engine::SpriteRenderer* source = element.get();
        if (!source) continue;
        engine::GameObject* copy = engine::GameObject::Create(source->gameObject()->name() + "_shadow", transform());
        engine::Transform* t = copy->transform();
        // Set in world space, because the copy hangs under this object and not under its source.
        t->set_position(source->transform()->position());
        // The copy covers its source exactly: same picture, size and turn.
        const engine::Vector3 parentScale = transform()->lossyScale();
        const engine::Vector3 scale = source->transform()->lossyScale();
        // Dividing by the parent's scale cancels it: a source of world scale 2 under a parent of
        // scale 4 needs a local scale of 0.5. A zero parent scale skips the division.
        t->set_localScale({parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                           parentScale.y != 0 ? scale.y / parentScale.y : scale.y, 1});
        t->set_eulerAngles(source->transform()->eulerAngles());
        auto* r = copy->AddComponent<engine::SpriteRenderer>();
        r->sprite = source->sprite;
        r->flipX = source->flipX;
        r->flipY = source->flipY;
        r->drawMode = source->drawMode;
        r->size = source->size;
        r->sortingLayerID = source->sortingLayerID;
        r->sortingLayerName = source->sortingLayerName;
        // One step above a source with a negative order: the skyline at -10 gets its shadow at -9,
        // still below the night lights at -8.
        r->sortingOrder = source->sortingOrder < 0 ? source->sortingOrder + 1 : 0;
        r->color = {0, 0, 0, 0};
        backgroundShadows.emplace_back(r);
    }
}

// The window length is taken once, so later changes to StartTime or EndTime do not update it.
// MakeShadows appends to backgroundShadows, so a second call would darken the backdrop twice.
void BackgroundTimeController::Start() {
    durationValue = EndTime - StartTime;
    MakeShadows();
    for (auto& sprite : NightSprites)
        if (engine::SpriteRenderer* r = sprite.get()) r->color = {r->color.r, r->color.g, r->color.b, 0};
}

void BackgroundTimeController::Update() { Apply(DayFraction(timeService)); }

void SunMovement::Start() {
    timeService = ServiceManager::TryGetService<TimeService>();
    durationValue = EndTime - StartTime;
}

void SunMovement::Update() {
    const float f = DayFraction(timeService);
    engine::GameObject* sun = Sun.get();
    // Outside the window the sun stays where it was last put, unlike in BackgroundTimeController,
    // which returns it to the start.
    if (!sun || f < StartTime || f > EndTime || durationValue <= 0) return;
    sun->transform()->set_localPosition(
        MathHelper::PointOnBezierCurve(StartPosition, HelpVector, EndPosition, (f - StartTime) / durationValue));
}

}  // namespace game
