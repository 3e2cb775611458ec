/*
 * Plays the reset screen as a sequence of phases held in animationPhase: the gate drops, the
 * points count up, the count is finished, the new town is shown, its animation ends, and the
 * screen is removed. OnEnable fixes one payout, from which all figures come; the counting routines
 * raise two counters, and Update writes them into the texts. Animation events, taps and the
 * routine's own timing all advance the phase, and each checks it first, so a late event cannot
 * repeat a step. The tower is reset once, before the new town's data is read.
 */
#include "ui/hud/screen_animation_reset.h"

#include <algorithm>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/culture.h"
#include "engine/ui/canvas.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/hud/town_modifier_text.h"
#include "ui/kit/format.h"

namespace game {

namespace {

// Accepts an unset reference, so a layout may leave out a text without checks at each call.
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.get()) t->set_text(value);
}

// Switches the component's whole game object, not just the component; null is ignored.
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

namespace town_modifiers {

// Research and happiness improve by going up; every other attribute counts as better when it goes
// down. The arrows in FillNewCityShield depend on this.
bool RisesWhenBetter(SettingAttribute a) {
    return a == SettingAttribute::ResearchModifier || a == SettingAttribute::HappinessModifier;
}

// Rounding to two places comes before the multiplication, so the result is a whole percentage.
// Ties go to the even digit: 0.125 becomes 0.12 and is shown as "12%".
std::string PercentText(SettingAttribute attribute, float effectValue) {
    const double share =
        engine::culture::RoundHalfEven(LoadPartsOfConfig::GetGameSettingModifierValue(attribute, effectValue), 2);
    return engine::culture::FormatGeneral(share * 100) + "%";
}

// Replaces the first "{0}" only: "Costs {0}" with "25%" becomes "Costs 25%". A translation without
// the placeholder is returned as it is.
std::string FormatTranslation(const std::string& key, const std::string& argument) {
    std::string text = TranslationManager::GetTranslation(key);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, argument);
    return text;
}

}  // namespace town_modifiers

using town_modifiers::FormatTranslation;
using town_modifiers::PercentText;
using town_modifiers::RisesWhenBetter;

// ---------------------------------------------------------------- life

void ScreenAnimationReset::Awake() {
    bossPoints_ = ServiceManager::TryGetService<BossPointService>();
    users_ = ServiceManager::TryGetService<UserService>();
    tickets_ = ServiceManager::TryGetService<TicketService>();
    factory_ = ServiceManager::TryGetService<FactoryService>();
    // An animator assigned beforehand is kept; otherwise the one on this object is used.
    if (!Animator) Animator = GetComponent<engine::Animator>();
    // A pause or quit save completes a pending reset; that reset is this screen's reset.
    if (UserService* users = users_.get()) users->EventReset.RemoveThenAdd(this, &ScreenAnimationReset::OnTowerReset);

    // The fixed labels are translated once here, while the figures are set anew in OnEnable.
    SetText(BossCounterHeader, TranslationManager::GetTranslation(TranslationKeys::ResetPointsHead));
    SetText(ForEmployees, TranslationManager::GetTranslation(TranslationKeys::CurrentEmployees));
    SetText(ForMoney, TranslationManager::GetTranslation(TranslationKeys::ResetPointsMoney));
    SetText(ForTickets, TranslationManager::GetTranslation(TranslationKeys::ResetPointsTraining));
    SetText(Total, TranslationManager::GetTranslation(TranslationKeys::ResetPointsTotal));
    SetText(StartText, TranslationManager::GetTranslation(TranslationKeys::Start));
    SetText(NoChangesText, TranslationManager::GetTranslation(TranslationKeys::NoChangesSetting));
    SetText(TapToSkipText, TranslationManager::GetTranslation(TranslationKeys::TapToSkip));
}

// Returns the screen to its first phase and settles every figure before the gate drops, so
// counting and skipping end on the same numbers.
void ScreenAnimationReset::OnEnable() {
    const UserData* user = users_ ? users_.get()->User() : nullptr;
    const int premiumResets = user ? user->CurrentPremiumResetCounter : 0;
    animationPhase = GateDropping;
    UpdateValuesResetWindow = false;
    // The figures of the payout just paid (or, without one, of the tower as it stands).
    const ResetPayout* paid =
        bossPoints_ && users_ && users_.get()->ResetPending() ? bossPoints_->PaidReset() : nullptr;
    // A pending reset that has already been paid shows exactly what was paid; otherwise the
    // service quotes the tower as it stands, and without the service the payout is empty. The
    // payout is copied, so a later change in the service cannot alter figures while they are
    // counted.
    payout_ = paid ? *paid : bossPoints_ ? bossPoints_->QuoteReset(premiumResets) : ResetPayout();
    // Each premium reset adds the full amount once more: 2 of them give a multiplier of 3 and the
    // text "+ 200%".
    premiumMultiplier = static_cast<float>(payout_.PremiumResets + 1);
    SetText(PremiumResetBonus, "+ " + std::to_string(100 * payout_.PremiumResets) + "%");
    SetText(PointsForTickets, "+ " + kit::Amount(payout_.TicketBoost * 100.0) + "%");
    for (auto* text :
         {&PointsForEmployees, &PointsForMoney, &PremiumPoints, &PremiumOutline, &TotalPoints, &PremiumRegularPoints})
        SetText(*text, "0");
    currentMoney = HexavigesimalNumber();
    currentEmployee = HexavigesimalNumber();
    // Either the premium text with its outline or the regular text is visible. All three receive
    // the same value, so the other code need not know which one is showing.
    const bool premium = payout_.PremiumResets > 0;
    SetActive(PremiumPoints.get(), premium);
    SetActive(PremiumOutline.get(), premium);
    SetActive(PremiumRegularPoints.get(), !premium);

    startPremiumResets_ = payout_.PremiumResets;
}

// The counting routines change only the counters; this copies them into the texts each frame while
// UpdateValuesResetWindow is set.
void ScreenAnimationReset::Update() {
    if (UpdateValuesResetWindow) {
        SetText(PointsForEmployees, kit::Amount(currentEmployee));
        SetText(PointsForMoney, kit::Amount(currentMoney));
        UpdateTotalValues();
    }
    // Uses real time, so the rainbow keeps scrolling even when game time is slowed or stopped.
    if (engine::ui::RawImage* rainbow = RainbowImage.get())
        rainbow->uvRect = {engine::Time::realtimeSinceStartup(), 0, 1, 1};
}

// The user service can outlive this screen, so the handler must be removed; the service may also
// be gone already.
void ScreenAnimationReset::OnDestroy() {
    if (UserService* users = users_.get()) users->EventReset.Remove(this, &ScreenAnimationReset::OnTowerReset);
}

// ---------------------------------------------------------------- values

HexavigesimalNumber ScreenAnimationReset::TicketBoost() const { return payout_.TicketBoost; }

HexavigesimalNumber ScreenAnimationReset::EmployeePoints() const { return payout_.ForEmployees; }

HexavigesimalNumber ScreenAnimationReset::MoneyPoints() const { return payout_.ForMoney; }

// For the payout's own number of premium resets the stored total is returned, which avoids a
// recalculation that might round differently.
HexavigesimalNumber ScreenAnimationReset::PayoutPoints(int premiumResets) const {
    return premiumResets == payout_.PremiumResets ? payout_.PremiumTotal
                                                  : payout_.WithPremium(premiumResets).PremiumTotal;
}

void ScreenAnimationReset::UpdateTotalValues() {
    // Counted to the end, the totals are the paid ones (the running product may differ from them
    // in the last digit).
    if (currentMoney.CompareTo(payout_.ForMoney) == 0 && currentEmployee.CompareTo(payout_.ForEmployees) == 0) {
        SetText(TotalPoints, kit::Amount(payout_.Total));
        SetTotalPremiumValue(payout_.PremiumTotal);
        return;
    }
    // The ticket boost is a share added to 1, and the premium multiplier applies last. With 100
    // for money, 50 for employees, a boost of 0.2 and a multiplier of 3, the total is 180 and the
    // premium total 540.
    const HexavigesimalNumber total =
        (currentMoney + currentEmployee) * (HexavigesimalNumber(1.0, true) + TicketBoost());
    SetText(TotalPoints, kit::Amount(total));
    SetTotalPremiumValue(total * static_cast<double>(premiumMultiplier));
}

void ScreenAnimationReset::SetTotalPremiumValue(const HexavigesimalNumber& value) {
    const std::string text = kit::Amount(value);
    SetText(PremiumPoints, text);
    SetText(PremiumOutline, text);
    SetText(PremiumRegularPoints, text);
}

// ---------------------------------------------------------------- counting

engine::Routine ScreenAnimationReset::CountUpRoutine() {
    // The two counts run as routines of their own and may overlap: money starts kMoneyCountDelay
    // after the employees, and kResetDelay is measured from the start of the money count. The
    // waits use real time, so a changed game speed does not affect them.
    co_await engine::WaitForEndOfFrame();
    StartRoutine(CountEmployeeRoutine());
    co_await engine::WaitForSecondsRealtime(kMoneyCountDelay);
    StartRoutine(CountMoneyRoutine());
    co_await engine::WaitForSecondsRealtime(kResetDelay);
    // No wait lies between the reset and the change of phase, so a tap cannot fall between them.
    ResetCompanyOnce();
    animationPhase = Counted;
    co_await engine::WaitForSecondsRealtime(kNewTownDelay);
    // A tap may have shown the new town meanwhile; the routine only ever takes the step from the count.
    if (animationPhase == Counted) OnScreenTap();
}

engine::Routine ScreenAnimationReset::CountEmployeeRoutine() {
    return CountRoutine(EmployeePoints(), &currentEmployee);
}

engine::Routine ScreenAnimationReset::CountMoneyRoutine() { return CountRoutine(MoneyPoints(), &currentMoney); }

// Raises the value evenly over kCountSeconds: after a quarter of the time a target of 200 stands
// at 50. The last step assigns the target itself instead of a product, because UpdateTotalValues
// recognises the end of the count by equality. The target is passed by value, since the routine
// goes on after its caller's temporary is gone.
engine::Routine ScreenAnimationReset::CountRoutine(HexavigesimalNumber target, HexavigesimalNumber* value) {
    double elapsed = 0;
    while (elapsed < kCountSeconds) {
        co_await engine::WaitForEndOfFrame();
        elapsed += engine::Time::unscaledDeltaTime();
        *value = elapsed >= kCountSeconds ? target : target * (elapsed / kCountSeconds);
    }
}

// Both the timed sequence and a tap can get here. The flag is set before the call, so a call made
// again during ResetFactory returns at once.
void ScreenAnimationReset::ResetCompanyOnce() {
    if (resettedCompany) return;
    resettedCompany = true;
    if (UserService* users = users_.get()) users->ResetFactory();
}

// ---------------------------------------------------------------- animation events

void ScreenAnimationReset::SetAnimatorBool(const char* name) {
    if (engine::Animator* a = Animator.get()) a->SetBool(name, true);
}

void ScreenAnimationReset::GateAnimationDropDone() {
    // The gate may still land after a tap skipped the count: the count must not start again.
    if (animationPhase != GateDropping) return;
    // The phase changes before the routine starts, so a repeated event from the animation is
    // stopped by the check above.
    animationPhase = Counting;
    SetAnimatorBool("FinishGateAnimation");
    StartRoutine(CountUpRoutine());
    UpdateValuesResetWindow = true;
}

void ScreenAnimationReset::StartBossPointParticles() {
    engine::ParticleSystem* particles = BossPointParticles.get();
    if (!particles) return;
    particles->gameObject()->SetActive(true);
    particles->Play();
}

// Reached by the animation event or by a tap that cuts the town animation short; whichever comes
// second finds another phase and does nothing.
void ScreenAnimationReset::TownAnimationDone() {
    if (animationPhase != NewTownShown) return;
    SetAnimatorBool("FinishTownAnimation");
    animationPhase = TownAnimationOver;
}

void ScreenAnimationReset::EffectDone() {
    if (done_) return;
    done_ = true;
    animationPhase = Ended;
    // Ends a CountUpRoutine that may still be waiting, so it cannot act on a screen that is
    // closing.
    StopAllRoutines();
    // The removal is queued first: a failing listener must not leave the screen over the game.
    engine::Object::Destroy(gameObject());
    EventAnimationDone.Invoke();
}

// One tap advances one stage. CountUpRoutine also calls this after its last wait, so the screen
// moves on to the new town without a tap.
void ScreenAnimationReset::OnScreenTap() {
    switch (animationPhase) {
        case GateDropping:
        case Counting: {
            SetActive(BossPointParticles.get(), false);
            SetAnimatorBool("FinishGateAnimation");
            // This also stops CountUpRoutine, and with it the timed reset and the automatic step
            // to the new town. After a skipped count both wait for the next tap.
            StopAllRoutines();
            // If this stayed set, Update would overwrite the final figures with the half-counted
            // ones in the next frame.
            UpdateValuesResetWindow = false;
            SetText(PointsForEmployees, kit::Amount(EmployeePoints()));
            SetText(PointsForMoney, kit::Amount(MoneyPoints()));
            SetText(TotalPoints, kit::Amount(payout_.Total));
            SetTotalPremiumValue(PayoutPoints(startPremiumResets_));
            animationPhase = Counted;
            break;
        }
        case Counted:
            // Needed when the count was skipped, and without effect when the routine has already
            // reset the tower. It comes before FillNewCityShield, which reads the setting the
            // factory has after the reset.
            ResetCompanyOnce();
            animationPhase = NewTownShown;
            SetAnimatorBool("StartRemoveGate");
            FillNewCityShield();
            break;
        case NewTownShown:
            TownAnimationDone();
            break;
        case TownAnimationOver:
            // The phase stays as it is, so further taps merely set the same flag again; EffectDone
            // ends the screen.
            SetAnimatorBool("FinishAnimation");
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the new town

void ScreenAnimationReset::FillNewCityShield() {
    const EnviromentSetting setting = factory_ ? factory_->Setting : EnviromentSetting();
    SetText(NewTownName, setting.GetName());
    // A town without an effect shows the "no changes" space instead, and the icons, arrows and
    // effect texts are left untouched.
    if (!setting.HasEffect()) {
        if (EffectSpace) EffectSpace->SetActive(false);
        if (EquivalentSpace) EquivalentSpace->SetActive(true);
        return;
    }
    if (EffectSpace) EffectSpace->SetActive(true);
    if (EquivalentSpace) EquivalentSpace->SetActive(false);
    const auto& icons = ResourcesHelper::SettingIcons();
    // An attribute without an icon gives a null sprite, not an error.
    auto icon = [&](SettingAttribute a) -> engine::SpritePtr {
        auto it = icons.find(a);
        return it == icons.end() ? nullptr : engine::Sprites::Load(it->second);
    };
    if (PositiveImage) PositiveImage->sprite = icon(setting.PositiveEffect);
    if (NegativeImage) NegativeImage->sprite = icon(setting.NegativeEffect);
    // The arrow shows the direction of the change, not whether it is good. A positive effect on
    // happiness points up and a negative one down; for an attribute that is better when low, it is
    // the other way round.
    if (PositiveArrow) PositiveArrow->sprite = RisesWhenBetter(setting.PositiveEffect) ? UpArrow : DownArrow;
    if (NegativeArrow) NegativeArrow->sprite = RisesWhenBetter(setting.NegativeEffect) ? DownArrow : UpArrow;
    SetText(PositiveText, FormatTranslation(TranslationKeys::GetEnviromentEffectKey(true, setting.PositiveEffect),
                                            PercentText(setting.PositiveEffect, setting.EffectValue)));
    SetText(NegativeText, FormatTranslation(TranslationKeys::GetEnviromentEffectKey(false, setting.NegativeEffect),
                                            PercentText(setting.NegativeEffect, setting.EffectValue)));
    // Must follow both texts, since their content decides the size.
    FitEffectTexts();
}

void ScreenAnimationReset::FitEffectTexts() {
    engine::ui::Text* positive = PositiveText.get();
    engine::ui::Text* negative = NegativeText.get();
    if (!positive || !negative) return;
    // The longer text, laid out in the positive text's box with its settings, decides one size
    // for both, so that the two lines read alike.
    const std::string own = positive->text();
    const std::string& longer = own.size() > negative->text().size() ? own : negative->text();
    // Brings the layout up to date first, as the box may not have its size yet after the space was
    // switched on in this same frame.
    engine::ui::Canvas::ForceUpdateCanvases();
    const engine::Rect box = positive->rectTransform()->rect();
    int size = positive->resizeTextMaxSize;
    bool fitted = false;
    // Without a box of some size or a canvas there is nothing to measure against, and the positive
    // text's present maximum is kept.
    if (box.width > 0 && box.height > 0 && positive->canvas()) {
        const std::string chosen = longer;
        // The text is swapped only for the measurement and put back right after it.
        positive->set_text(chosen);
        int used = 0;
        const engine::gfx::TextLayout layout = positive->Layout(positive->PixelsPerUnit(), &used);
        positive->set_text(own);
        // A size counts only if it is positive and glyphs were laid out; an empty text may have
        // none.
        fitted = used > 0 && (!layout.glyphs.empty() || chosen.empty());
        if (fitted) size = used;
    }
    if (!fitted) engine::Log::Error("Failed to generate fit size");
    // Both get the same limit even when fitting failed. If the longer text fits at 28 under a
    // maximum of 40, both are limited to 28.
    positive->resizeTextMaxSize = size;
    negative->resizeTextMaxSize = size;
}

}  // namespace game
