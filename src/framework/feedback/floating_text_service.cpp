/*
 * Shows short texts at places in the world that rise or are thrown, fade out and are then reused.
 * RegisterFloatingTextTemplates makes one template per row of kPresets, and OnInitializedAll loads
 * them; before that, Take finds no template and logs an error. The show methods get a text from
 * Take, place its container and start it with Go. Update then animates it and, when its time is
 * up, passes it to the service in OwnService, which puts it in its preset's pool and deactivates
 * the container; OnDisable resets it for the next use.
 */
#include "framework/feedback/floating_text_service.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/factory.h"

namespace game {

using engine::Color;
using engine::Vector3;

namespace {

// The name serves log messages, while the suffix completes the template path and the container's
// name. The two differ: BuffedProgrammerMoney has the suffix "Buffed".
struct PresetInfo {
    FloatingTextPresets preset;
    const char* name;
    const char* suffix;
    Color text;
    Color outline;
    int fontSize;
};

// A new preset needs a row here and an entry in kLoadOrder. The table has static storage, so
// pointers and references to its rows stay valid for the whole run.
constexpr PresetInfo kPresets[] = {
    {FloatingTextPresets::ProgrammerMoney,
     "ProgrammerMoney",
     "Programmer",
     {1.00f, 0.86f, 0.25f, 1},
     {0.35f, 0.22f, 0.0f, 1},
     36},
    {FloatingTextPresets::BuffedProgrammerMoney,
     "BuffedProgrammerMoney",
     "Buffed",
     {1.00f, 0.55f, 0.95f, 1},
     {0.30f, 0.0f, 0.30f, 1},
     40},
    {FloatingTextPresets::MarketingMoney,
     "MarketingMoney",
     "Marketing",
     {0.99f, 0.74f, 0.30f, 1},
     {0.35f, 0.18f, 0.0f, 1},
     36},
    {FloatingTextPresets::TrainerPoints,
     "TrainerPoints",
     "Trainer",
     {0.45f, 0.80f, 1.00f, 1},
     {0.0f, 0.16f, 0.35f, 1},
     36},
    {FloatingTextPresets::ArtistHappiness,
     "ArtistHappiness",
     "Artist",
     {0.50f, 0.95f, 0.45f, 1},
     {0.05f, 0.30f, 0.05f, 1},
     36},
    {FloatingTextPresets::BasicText, "BasicText", "Basic", {1.00f, 1.00f, 1.00f, 1}, {0.10f, 0.10f, 0.12f, 1}, 32},
    {FloatingTextPresets::CriticalSuccess,
     "CriticalSuccess",
     "Critical",
     {1.00f, 0.35f, 0.20f, 1},
     {0.30f, 0.05f, 0.0f, 1},
     44},
    {FloatingTextPresets::DecreaseHappiness,
     "DecreaseHappiness",
     "Unhappy",
     {0.70f, 0.45f, 0.95f, 1},
     {0.15f, 0.05f, 0.25f, 1},
     34},
    {FloatingTextPresets::BossPoints, "BossPoints", "BP", {0.95f, 0.30f, 0.40f, 1}, {0.25f, 0.0f, 0.05f, 1}, 38},
};

// Gives null for a preset without a row; the two name functions below turn that into an empty
// string.
const PresetInfo* Info(FloatingTextPresets preset) {
    for (const PresetInfo& p : kPresets)
        if (p.preset == preset) return &p;
    return nullptr;
}

// Builds two levels: the container carries the physics body, and the text is its child. A throw
// moves the container while Update moves the child inside it, so the two motions add up without
// overwriting each other.
engine::GameObject* BuildTextContainer(const PresetInfo& info, engine::Transform* parent) {
    engine::GameObject* container = engine::GameObject::Create(std::string("TextContainer_") + info.suffix, parent);
    // The text is a small world-space canvas: 100 canvas units per world unit.
    engine::GameObject* textGo = engine::ui::NewUiObject("FloatingText", container->transform());
    auto* rt = static_cast<engine::RectTransform*>(textGo->transform());
    rt->set_sizeDelta({320, 80});
    textGo->AddComponent<engine::ui::Canvas>()->renderMode = engine::ui::RenderMode::WorldSpace;
    auto* group = textGo->AddComponent<engine::ui::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* text = textGo->AddComponent<engine::ui::Text>();
    text->fontSize = info.fontSize;
    text->fontStyle = engine::FontStyle::Bold;
    text->color = info.text;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    auto* outline = textGo->AddComponent<engine::ui::Outline>();
    outline->effectColor = info.outline;
    outline->effectDistance = {2, -2};
    auto* body = container->AddComponent<engine::Rigidbody2D>();
    body->mass = 1;
    body->gravityScale = 1;
    // The air slows a thrown text: without it a sideways throw carries the text up to four units
    // off its employee, past the tower's side.
    body->drag = 2.5f;
    body->freezeRotation = true;
    // Off until Throw switches it on; otherwise gravity would pull down the texts that are meant
    // to rise.
    body->simulated = false;
    auto* behaviour = textGo->AddComponent<FloatingTextBehaviour>();
    behaviour->Body = body;
    behaviour->Text = text;
    behaviour->Outlines = outline;
    behaviour->Group = group;
    behaviour->TravelDistance = {0, 0.8f, 0};
    // At this scale the 320 by 80 canvas measures 2.56 by 0.64 units in an unscaled container; at
    // the end scale it is 3.52 by 0.88.
    behaviour->StartScale = {0.008f, 0.008f, 1};
    behaviour->EndScale = {0.011f, 0.011f, 1};
    textGo->transform()->set_localScale(behaviour->StartScale);
    return container;
}

}  // namespace

const char* FloatingTextPresetName(FloatingTextPresets preset) {
    const PresetInfo* i = Info(preset);
    return i ? i->name : "";
}
const char* FloatingTextTemplateSuffix(FloatingTextPresets preset) {
    const PresetInfo* i = Info(preset);
    return i ? i->suffix : "";
}

void RegisterFloatingTextTemplates() {
    static const bool once = [] {
        for (const PresetInfo& info : kPresets) {
            // A template already present under the path is kept, and the row is not used to build
            // one.
            if (engine::Templates::Load(std::string(FloatingTextService::kTemplatePrefix) + info.suffix)) continue;
            // Capturing the row by reference is sound because it lies in kPresets, which outlives
            // the stored builder.
            engine::Templates::Register(
                std::string(FloatingTextService::kTemplatePrefix) + info.suffix,
                [&info](engine::Transform* parent) { return BuildTextContainer(info, parent); });
        }
        return true;
    }();
    (void)once;
}

// ---------------------------------------------------------------- one text

void FloatingTextBehaviour::Awake() { AllFloatingTexts.emplace_back(this); }

void FloatingTextBehaviour::OnDestroy() {
    // Also drops entries whose object is already gone, so the shared list does not collect dead
    // references.
    std::erase_if(AllFloatingTexts, [this](const engine::Ref<FloatingTextBehaviour>& r) { return !r || r == this; });
}

// A text without a parent counts as its own container, so callers can move and deactivate the
// result in either case.
engine::GameObject* FloatingTextBehaviour::Container() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : gameObject();
}

void FloatingTextBehaviour::SetText(const std::string& text) {
    if (Text) Text->set_text(text);
}
void FloatingTextBehaviour::SetTextColor(Color c) {
    if (Text) Text->color = c;
}
void FloatingTextBehaviour::SetOutlineColor(Color c) {
    if (Outlines) Outlines->effectColor = c;
}
void FloatingTextBehaviour::SetImage(const engine::SpritePtr& sprite) {
    // BuildTextContainer assigns no Image, so for its texts this has no effect unless one is set
    // afterwards.
    if (Image) Image->sprite = sprite;
}
void FloatingTextBehaviour::ChangeAlpha(float value) {
    if (Group) Group->alpha = value;
}

void FloatingTextBehaviour::Go() {
    transform()->set_localPosition({0, 0, 0});
    started_ = true;
    timer_ = 0;
    // Invisible until the first Update, which begins the fade-in and puts the text at its proper
    // height.
    ChangeAlpha(0);
    // The path starts 0.6 above the container. With a travel of 0.8, Update carries the text from
    // 0.6 to 1.4.
    startPosition_ = transform()->localPosition() + Vector3{0, 0.6f, 0};
}

void FloatingTextBehaviour::Throw(engine::Vector2 force) {
    if (!Body) return;
    // Clears leftover speed first, so that the throw depends on the given force alone.
    Body->set_velocity({0, 0});
    Body->simulated = true;
    Body->AddForce(force);
}

void FloatingTextBehaviour::Update() {
    if (!started_) return;
    // Unscaled time, so texts go on fading while the game's time scale is changed or zero.
    timer_ += engine::Time::unscaledDeltaTime();
    float t = timer_, S = ShowTime;
    // Fades in over 0.2 s, stays opaque up to 1 s, then falls evenly to 0 at ShowTime. With a
    // ShowTime of 3, alpha at 2 s is 1 - 1/2 = 0.5. A ShowTime of 1 or less skips the division,
    // which would otherwise be by zero at exactly 1.
    if (t <= 0.2f)
        ChangeAlpha(t / 0.2f);
    else if (t <= 1)
        ChangeAlpha(1);
    else
        ChangeAlpha(S > 1 ? 1 - (t - 1) / (S - 1) : 0);
    if (t >= S) {
        if (OwnService)
            OwnService->DestroyFloatingText(this);
        else
            Container()->SetActive(false);
        // Must leave here: deactivating resets the position through OnDisable, and the lines below
        // would set it again.
        return;
    }
    float k = S > 0 ? t / S : 1;
    // Size and height share the progress k. Halfway, the template's values give a scale of 0.0095
    // and a height of 0.6 + 0.4 = 1.0.
    transform()->set_localScale(StartScale * (1 - k) + EndScale * k);
    transform()->set_localPosition({0, startPosition_.y + TravelDistance.y * k, 0});
}

void FloatingTextBehaviour::OnDisable() {
    transform()->set_localPosition({0, 0, 0});
    started_ = false;
    timer_ = 0;
    if (Body) {
        // A body left simulated would make the next rising text fall when the pooled object is
        // used again.
        Body->simulated = false;
        Body->set_velocity({0, 0});
    }
}

// ---------------------------------------------------------------- the service

void FloatingTextService::OnRegister() {
    if (listening_) return;
    engine::SceneManager::sceneLoaded().RemoveThenAdd(this, &FloatingTextService::OnSceneLoaded);
    listening_ = true;
}

void FloatingTextService::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    // Waits for the scene named "Game" and then stops listening; other scenes leave the
    // subscription in place.
    if (scene.name != "Game") return;
    engine::SceneManager::sceneLoaded().Remove(this, &FloatingTextService::OnSceneLoaded);
    listening_ = false;
    mainCamera = engine::Camera::main();
}

void FloatingTextService::OnInitializedAll() {
    RegisterFloatingTextTemplates();
    static constexpr FloatingTextPresets kLoadOrder[] = {
        FloatingTextPresets::ArtistHappiness, FloatingTextPresets::BuffedProgrammerMoney,
        FloatingTextPresets::MarketingMoney,  FloatingTextPresets::ProgrammerMoney,
        FloatingTextPresets::TrainerPoints,   FloatingTextPresets::BasicText,
        FloatingTextPresets::CriticalSuccess, FloatingTextPresets::DecreaseHappiness,
        FloatingTextPresets::BossPoints};
    for (FloatingTextPresets p : kLoadOrder) {
        // A preset whose template is not found gets no entry here, and Take reports it when it is
        // asked for.
        if (auto t = engine::Templates::Load(std::string(kTemplatePrefix) + FloatingTextTemplateSuffix(p)))
            LoadedTemplates[p] = t;
        floatingPool[p].clear();
    }
    // From here on expired texts come back to this service; the one initialised last receives
    // them.
    FloatingTextBehaviour::OwnService = this;
}

void FloatingTextService::OnDestroy() {
    // Cleared only if it still points here, so destroying an old service does not cut off its
    // successor.
    if (FloatingTextBehaviour::OwnService == this) FloatingTextBehaviour::OwnService = nullptr;
    if (listening_) engine::SceneManager::sceneLoaded().Remove(this, &FloatingTextService::OnSceneLoaded);
}

engine::Camera* FloatingTextService::MeasuringCamera() {
    // Looked up again whenever the remembered camera is missing, for instance after it was
    // destroyed.
    if (!mainCamera) mainCamera = engine::Camera::main();
    return mainCamera.get();
}

// Returns an active text of the preset, pooled if possible and new otherwise. The result is null
// when the place is too far from the camera or no usable template exists, so callers must check
// it.
FloatingTextBehaviour* FloatingTextService::Take(FloatingTextPresets preset, const Vector3& position) {
    // Far texts are skipped before any object is touched; without a camera nothing is measured.
    if (engine::Camera* cam = MeasuringCamera())
        if (Vector3::Distance(position, cam->transform()->position()) > kMaxCameraDistance) return nullptr;
    auto tpl = LoadedTemplates.find(preset);
    if (tpl == LoadedTemplates.end() || !tpl->second) {
        engine::Log::Error(std::string("Key not in dictionary ") + FloatingTextPresetName(preset));
        return nullptr;
    }
    auto& pool = floatingPool[preset];
    while (!pool.empty()) {
        FloatingTextBehaviour* t = pool.front().get();
        // Taken out before use, so a text on show is not in the pool. References to destroyed
        // texts, such as those that went down with their anchor, are dropped on the way.
        pool.erase(pool.begin());
        if (!t) continue;
        t->Container()->SetActive(true);
        return t;
    }
    engine::GameObject* go = tpl->second->Instantiate(nullptr);
    if (!go) return nullptr;
    auto* t = go->GetComponentInChildren<FloatingTextBehaviour>(true);
    if (!t) {
        engine::Log::Error(std::string("Floating text template without text: ") + FloatingTextPresetName(preset));
        return nullptr;
    }
    // Remembered because DestroyFloatingText chooses the pool by it.
    t->Preset = preset;
    return t;
}

void FloatingTextService::ShowFloatingText(engine::Transform* anchor, Vector3, FloatingTextPresets preset,
                                           const std::string& text, bool setAsChild, bool upwardsAnimation) {
    if (!anchor) return;
    FloatingTextBehaviour* t = Take(preset, anchor->position());
    if (!t) return;
    t->SetText(text);
    engine::Transform* container = t->Container()->transform();
    // As a child of the anchor the text follows it and is destroyed with it; otherwise it hangs
    // under the service. The position is set afterwards, so it holds under either parent.
    container->SetParent(setAsChild ? anchor : transform(), true);
    container->set_position(anchor->position());
    // The force lies between -150 and 150 sideways and between 240 and 360 upwards, so a throw
    // starts upwards.
    if (!upwardsAnimation) t->Throw({engine::Random::Range(-5.f, 5.f) * 30, engine::Random::Range(8.f, 12.f) * 30});
    t->Go();
}

void FloatingTextService::ShowFloatingTextPosition(Vector3 position, FloatingTextPresets preset,
                                                   const std::string& text) {
    FloatingTextBehaviour* t = Take(preset, position);
    if (!t) return;
    t->SetText(text);
    t->Container()->transform()->set_position(position);
    // No throw here: the body stays unsimulated, the container stays put and the text rises inside
    // it.
    t->Go();
}

void FloatingTextService::DestroyFloatingText(FloatingTextBehaviour* text) {
    if (!text) return;
    auto& pool = floatingPool[text->Preset];
    // Despite the name, the object is kept for reuse. Pooling it twice would let Take hand the
    // same text to two callers.
    if (std::find(pool.begin(), pool.end(), engine::Ref<FloatingTextBehaviour>(text)) == pool.end())
        pool.emplace_back(text);
    text->Container()->SetActive(false);
}

void FloatingTextService::DestroyAllFloatingTexts() {
    // Loops over a copy, because Awake and OnDestroy change the shared list. Texts with an
    // inactive container are already put away and are skipped.
    auto all = FloatingTextBehaviour::AllFloatingTexts;
    for (auto& ref : all) {
        FloatingTextBehaviour* t = ref.get();
        if (!t || !t->Container()->activeSelf()) continue;
        if (FloatingTextBehaviour::OwnService)
            FloatingTextBehaviour::OwnService->DestroyFloatingText(t);
        else
            t->Container()->SetActive(false);
    }
}

std::size_t FloatingTextService::PooledCount(FloatingTextPresets preset) {
    // Uses find, since operator[] would create an empty pool just by asking; destroyed texts are
    // left out of the count.
    auto it = floatingPool.find(preset);
    if (it == floatingPool.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return r.get() != nullptr; }));
}

}  // namespace game
