/*
 * Runs the top bar once its widgets exist: setters store targets, and end-of-frame routines move
 * the science and happiness bars toward them. The boost state comes from WorkTimeService; its
 * change event swaps fills, timers and borders, while Update writes the countdown and scrolls the
 * textures. Awake fills the table of buttons by name, so a lookup finds nothing before it has run.
 * The loops start in OnEnable and stop in OnDisable, but the targets stay in fields, so motion
 * resumes toward them when the bar is shown again.
 */
#include "ui/hud/ui_main_top_new.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/io/datetime.h"
#include "framework/registry/service_manager.h"
#include "simulation/work_time_service.h"
#include "ui/kit/format.h"

namespace game {

namespace {
// Does nothing for null or for an object already in the wanted state, so VideoBonusChanged can run
// repeatedly without switching objects again.
void SetActive(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
void SetActive(engine::Component* c, bool on) {
    if (c) SetActive(c->gameObject(), on);
}
}  // namespace

// ---------------------------------------------------------------- life

bool UIMainTopNew::BoostActive() const { return WorkTimeService::videoBonusActive; }

void UIMainTopNew::Awake() {
    workTime_ = ServiceManager::TryGetService<WorkTimeService>();
    const bool boost = BoostActive();
    SetActive(HappinessPointerNoVideo.get(), !boost);
    SetActive(VideoBoostPart.get(), boost);
    VideoBonusChanged(boost);
    // Removing first leaves one subscription for this view, so a change of the boost is handled
    // once.
    if (workTime_) workTime_->EventVideoBonusChanged.RemoveThenAdd(this, &UIMainTopNew::VideoBonusChanged);

    AllButtons.clear();
    for (engine::ui::Button* b : GetComponentsInChildren<engine::ui::Button>()) {
        AllButtons.emplace_back(b);
        // Two buttons with the same object name share one entry and the later one wins, while
        // AllButtons keeps both.
        ButtonByName[b->gameObject()->name()] = b;
    }
    // This lookup goes through ButtonByName, so it has to come before the erase below; afterwards
    // Button("OptionsButton") returns null.
    if (engine::ui::Button* options = Button("OptionsButton")) options->set_interactable(true);
    // Locking every button of the table must leave these two usable.
    ButtonByName.erase("OptionsButton");
    ButtonByName.erase("InfoButton");
    VideoBonusChanged(boost);
}

void UIMainTopNew::OnEnable() {
    StartRoutine(ScienceRoutine());
    StartRoutine(HappinessRoutine());
    StartRoutine(VideoAttentionRoutine());
    // The boost may already be running when the bar is shown, with no change event to come, so the
    // ball is sent out here too.
    if (BoostActive() && PartyDiscoAnimator) PartyDiscoAnimator->SetTrigger("MoveBallOut");
}

void UIMainTopNew::OnDisable() {
    // The routines stop with the object and start afresh when it is shown again.
    StopAllRoutines();
    // The stored handle is cleared because its routine has just been stopped; the next show or
    // hide then starts from an empty handle.
    miniQuestRoutine_ = {};
}

void UIMainTopNew::OnDestroy() {
    // workTime_ is a plain pointer that this view does not own. It is used only if the registry
    // still returns the same object, so a service that has gone or been replaced is not touched.
    if (workTime_ && ServiceManager::TryGetService<WorkTimeService>() == workTime_)
        workTime_->EventVideoBonusChanged.Remove(this, &UIMainTopNew::VideoBonusChanged);
}

// ---------------------------------------------------------------- setters

void UIMainTopNew::SetScience(float progress, int) { wantedProgress = kit::Fill(progress); }

void UIMainTopNew::SetHappiness(float value) { wantedSunValue = kit::Fill(value); }

void UIMainTopNew::ShowMiniQuestPart() {
    if (currentlyShown) return;
    currentlyShown = true;
    // currentlyShown changes at the start of the animation, so a hide can arrive while the circle
    // is still growing. The running routine is stopped first, or two routines would write the same
    // scale.
    if (IsRoutineRunning(miniQuestRoutine_)) StopRoutine(miniQuestRoutine_);
    // The animation needs an active object to run on. Otherwise the end state, full scale and a
    // usable button, is written directly.
    if (isActiveAndEnabled()) {
        miniQuestRoutine_ = StartRoutine(MiniQuestRoutine(true));
    } else if (MiniQuestPart) {
        MiniQuestPart->set_localScale({1, 1, 1});
        if (MiniQuestButton) MiniQuestButton->set_interactable(true);
    }
}

void UIMainTopNew::HideMiniQuestPart() {
    if (!currentlyShown) return;
    currentlyShown = false;
    if (IsRoutineRunning(miniQuestRoutine_)) StopRoutine(miniQuestRoutine_);
    if (isActiveAndEnabled()) {
        miniQuestRoutine_ = StartRoutine(MiniQuestRoutine(false));
    } else if (MiniQuestPart) {
        MiniQuestPart->set_localScale({0, 0, 0});
        if (MiniQuestButton) MiniQuestButton->set_interactable(false);
    }
}

void UIMainTopNew::GiftBoxReady(bool ready) {
    engine::ParticleSystem* particles = GiftBoxParticles.get();
    if (!particles) return;
    particles->Stop();
    if (ready) particles->Play();
}

void UIMainTopNew::UpdateGiftBoxTimer(std::string text) {
    if (GiftBoxTimer && GiftBoxTimer->text() != text) GiftBoxTimer->set_text(std::move(text));
}

void UIMainTopNew::UpdateGiftBoxProgress(float value) {
    if (GiftboxProgressBar) GiftboxProgressBar->fillAmount = kit::Fill(value);
}

void UIMainTopNew::ShowTimedOfferBox() { SetActive(TimedOfferBox.get(), true); }
void UIMainTopNew::HideTimedOfferBox() { SetActive(TimedOfferBox.get(), false); }

void UIMainTopNew::VideoBonusChanged(bool active) {
    SetActive(VideoButtonImage.get(), !active);
    SetActive(VideoTimerText.get(), active);
    if (engine::Animator* disco = PartyDiscoAnimator.get()) {
        disco->SetTrigger(active ? "MoveBallOut" : "MoveBallIn");
        // A trigger set earlier and not yet consumed would otherwise fire after this one and send
        // the ball back.
        disco->ResetTrigger(active ? "MoveBallIn" : "MoveBallOut");
    }
    // The slider resizes only its fillRect, so that must be the bar which is visible in the new
    // state.
    engine::RectTransform* shownFill = active ? PartyHappinessBar.get() : NormalHappinessBar.get();
    SetActive(PartyHappinessBar.get(), active);
    SetActive(NormalHappinessBar.get(), !active);
    if (HappinessSliderNew && shownFill) HappinessSliderNew->fillRect = shownFill;
    SetActive(NewTimerObject.get(), active);
    for (const auto& border : RainbowBorder) SetActive(border.get(), active);
    // The multiplier follows the boost at once, not only at the next change of happiness.
    if (HappinessMultiplierText && HappinessSliderNew)
        HappinessMultiplierText->set_text(MultiplierText(HappinessSliderNew->value(), active));
    PlaceMultiplierText();
}

// ---------------------------------------------------------------- every frame

void UIMainTopNew::Update() {
    const bool boost = BoostActive();
    if (workTime_) {
        // The countdown is worked out from the end time each frame, so it needs no counter of its
        // own and stays right after the bar was hidden.
        const double left = (workTime_->VideoBoostEnding - engine::DateTime::Now()).TotalSeconds();
        if (left > 0) {
            if (VideoTimerText) VideoTimerText->set_text(kit::Countdown(left));
            if (RemainingVideoBoostTime) RemainingVideoBoostTime->set_text(kit::ShortCountdown(left));
        } else if (RemainingVideoBoostTime && !RemainingVideoBoostTime->text().empty()) {
            RemainingVideoBoostTime->set_text("");
        }
    }
    if (!boost) return;
    const float t = engine::Time::time();
    // The texture window is as wide as the fill, so the stripes keep their size as the bar grows:
    // at 0.5 half a texture covers half the track.
    if (engine::ui::RawImage* party = PartyImage.get())
        party->uvRect = {-t, 0, HappinessSliderNew ? HappinessSliderNew->value() : 1.f, 1};
    // The borders run half a texture apart: at t = 2 their offsets are -2 and -1.5.
    for (std::size_t i = 0; i < RainbowBorder.size(); ++i)
        if (engine::ui::RawImage* border = RainbowBorder[i].get())
            border->uvRect = {0.05f, 0.5f * static_cast<float>(i) - t, 0.95f, 1};
}

engine::Routine UIMainTopNew::ScienceRoutine() {
    while (true) {
        co_await engine::WaitForEndOfFrame();
        // Each frame covers deltaTime * 5 of the remaining gap, so the bar slows as it nears the
        // target. At 60 frames a second that is a twelfth: from 0 toward 0.5 the first step is
        // about 0.042.
        currentScience += (wantedProgress - currentScience) * engine::Time::deltaTime() * 5;
        if (engine::ui::Slider* bar = ScienceBar.get()) {
            bar->set_value(currentScience);
            // Reading the value back lets the next step start from what the slider accepted,
            // should it limit the value.
            currentScience = bar->value();
        }
        if (EmployeeFillBar) EmployeeFillBar->fillAmount = kit::Fill(currentScience);
    }
}

std::string UIMainTopNew::MultiplierText(float happiness, bool boost) {
    const double v = std::isfinite(happiness) ? happiness : 0.0;
    // A value of 0.5 gives 125% without the boost and 300% with it. Rounding beforehand sends
    // halves up: 0.75 gives 162.5 and prints 163%, where the format alone would usually round to
    // the even 162.
    const double percent = boost ? 200 + 200 * v : 50 + 150 * v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f%%", std::round(percent));
    return buf;
}

void UIMainTopNew::WriteHappiness(float v) {
    // Only the sun has the floor of 0.1. HappinessSliderNew takes the unchanged value, because
    // HappinessRoutine reads its progress back from there. The sun must be set before
    // PlaceMultiplierText, which measures from it.
    if (HappinessSlider) HappinessSlider->set_value(std::max(0.1f, v));
    if (HappinessSliderNew) HappinessSliderNew->set_value(v);
    if (HappinessSliderText) HappinessSliderText->set_value(v);
    if (HappinessMultiplierText) HappinessMultiplierText->set_text(MultiplierText(v, BoostActive()));
    PlaceMultiplierText();
}

void UIMainTopNew::PlaceMultiplierText() {
    engine::ui::Text* text = HappinessMultiplierText.get();
    engine::ui::Slider* sun = HappinessSlider.get();
    auto* track = text ? dynamic_cast<engine::RectTransform*>(text->transform()->parent()) : nullptr;
    if (!track || !sun) return;
    const float width = track->rect().width;
    // A track without a width has no room to share out, and the anchors below divide by it.
    if (width <= 0) return;
    // The sun rides on the track less 10 units at each end and is 40 units wide.
    const float centre = 10 + kit::Fill(sun->value()) * (width - 20);
    const float sunFrom = centre - 20, sunTo = centre + 20;
    // While the boost runs its time tag covers the track's right end.
    const float end = BoostActive() ? width - 60 : width;
    // Compares the room left of the sun with the room right of it. On a 210-unit track at 0.5 the
    // sun spans 85 to 125: without the boost both sides have 85 and the tie goes right, to
    // 125..210; with it the right side ends at 150, so the text takes 0..85.
    const bool before = sunFrom > end - sunTo;
    const float from = before ? 0 : std::min(sunTo, end), to = before ? std::max(sunFrom, 0.f) : end;
    engine::RectTransform* rect = text->rectTransform();
    rect->set_anchorMin({from / width, 0});
    rect->set_anchorMax({to / width, 1});
    rect->set_pivot({0.5f, 0.5f});
    rect->set_anchoredPosition({0, 0});
    rect->set_sizeDelta({0, 0});
}

engine::Routine UIMainTopNew::HappinessRoutine() {
    while (true) {
        co_await engine::WaitForEndOfFrame();
        engine::ui::Slider* slider = HappinessSliderNew.get();
        if (!slider) continue;
        const float v = slider->value();
        // Close enough counts as arrived; without this the sliders and text would be rewritten
        // every frame for invisible changes.
        if (std::fabs(wantedSunValue - v) < 0.0005f) continue;
        WriteHappiness(v + (wantedSunValue - v) * engine::Time::deltaTime() * 0.5f);
    }
}

engine::Routine UIMainTopNew::VideoAttentionRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(engine::Random::Range(30, 45));
        // The wait is drawn anew on every pass, and a pass that falls within a boost is simply
        // skipped.
        if (!BoostActive() && PartyDiscoAnimator) PartyDiscoAnimator->SetTrigger("AttentionTrigger");
    }
}

float UIMainTopNew::MiniQuestScale(float elapsed, bool showing) {
    constexpr float kBig = 1.2f, kTurn = 0.33f;
    // Past the duration the exact end value is returned, because the curve itself stops near 0.19
    // at the small end, not at 0.
    if (elapsed >= kMiniQuestScaleSeconds) return showing ? 1.f : 0.f;
    // Showing is hiding played backwards: p runs from 1 to 0 when showing and from 0 to 1 when
    // hiding. Showing after 0.2 s has p = 0.5 and a scale of about 0.9.
    const float p =
        showing ? (kMiniQuestScaleSeconds - elapsed) / kMiniQuestScaleSeconds : elapsed / kMiniQuestScaleSeconds;
    // Near full size the scale moves in a straight line between 1 at p = 0 and 1.2 at p = 0.33,
    // where the sine part takes over at the same 1.2.
    if (p <= kTurn) {
        const float u = p / kTurn;
        return kBig * u + (1 - u);
    }
    return kBig * (1 - std::sin((p - kTurn) / (1 - kTurn)));
}

engine::Routine UIMainTopNew::MiniQuestRoutine(bool showing) {
    float elapsed = 0;
    co_await engine::WaitForEndOfFrame();  // the first frame only sets up
    while (true) {
        co_await engine::WaitForEndOfFrame();
        elapsed += engine::Time::deltaTime();
        const float s = MiniQuestScale(elapsed, showing);
        if (MiniQuestPart) MiniQuestPart->set_localScale({s, s, s});
        // The final scale has been written by now. The button changes only here, so a growing
        // circle cannot be pressed before it has full size.
        if (elapsed >= kMiniQuestScaleSeconds) {
            if (MiniQuestButton) MiniQuestButton->set_interactable(showing);
            co_return;
        }
    }
}

// ---------------------------------------------------------------- sparkle

void VideoBoostSparkleController::Awake() {
    workTime_ = ServiceManager::TryGetService<WorkTimeService>();
    if (workTime_) workTime_->EventVideoBonusChanged.RemoveThenAdd(this, &VideoBoostSparkleController::OnBoostChanged);
    if (!Animator) Animator = GetComponent<engine::Animator>();
    StartRoutine(SparkleRoutine());
}

void VideoBoostSparkleController::OnDestroy() {
    if (workTime_ && ServiceManager::TryGetService<WorkTimeService>() == workTime_)
        workTime_->EventVideoBonusChanged.Remove(this, &VideoBoostSparkleController::OnBoostChanged);
}

void VideoBoostSparkleController::OnPlayEffectSparkle() {
    if (!EffectSparkle) return;
    EffectSparkle->Stop();
    EffectSparkle->Play();
}

engine::Routine VideoBoostSparkleController::SparkleRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(engine::Random::Range(5, 10));
        if (boostActive) continue;
        // Clears what is left of the last burst; the new one starts when the animation's event
        // calls OnPlayEffectSparkle.
        if (EffectSparkle) EffectSparkle->Stop();
        if (Animator) Animator->SetTrigger("play");
    }
}

// ---------------------------------------------------------------- compact view

void UIMainTop::SetHappiness(float t) {
    if (HappinessBar) HappinessBar->fillAmount = t;
    // The value is used as it comes, so the caller must keep it within 0 to 1; 0.4 puts the
    // helper's left anchor at 40% of its parent's width.
    if (HappinessBarHelper) HappinessBarHelper->set_anchorMin({t, 0});
}

void UIMainTop::ShowOlympia() {
    if (OlympiaButton) OlympiaButton->SetActive(true);
    if (OlympiaNote) OlympiaNote->SetActive(false);
}

void UIMainTop::HideOlympia() {
    if (OlympiaButton) OlympiaButton->SetActive(false);
    if (OlympiaNote) OlympiaNote->SetActive(true);
}

}  // namespace game
