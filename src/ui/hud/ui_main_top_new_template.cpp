// The template of the top bar: a band over the top of the screen with three rows, laid out for the
// popup canvas's 540 x 960 units:
//   balances    money (+ button), premium currency (+ button), boss points (the bar opens the reset)
//   bars        science bar with the worker text, happiness slider with its multiplier, video boost
//   extras      options, info, the buff area, the gift box, the timed offer, the mini-quest circle
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/factory.h"
#include "engine/ui/layout.h"
#include "framework/feedback/ui_effects.h"
#include "framework/resources/resources_helper.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/kit/widgets.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::Color;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

constexpr const char* kArt = "Graphics/UI/TopBar/";
const Color kGold{0.96f, 0.79f, 0.27f, 1};

// The result can be null, which is why the code below tests it before taking a texture from it.
engine::SpritePtr Art(const std::string& name) { return engine::Sprites::Load(kArt + name); }

// Sets the margins that stay unstretched when the picture is drawn sliced. They are written into
// the sprite that Load returned, not into a copy, so a picture used in several places should get
// the same border each time, as "plate" does with 22 on every side. A placeholder is left as it
// is.
engine::SpritePtr Sliced(const std::string& name, engine::Vector4 border) {
    engine::SpritePtr sprite = Art(name);
    if (sprite && !sprite->isPlaceholder) sprite->border = border;
    return sprite;
}

/// A rectangle anchored at the bar's top left, placed by its top-left corner.
RectTransform* TopLeft(RectTransform* rt, float x, float y, float w, float h) {
    // Callers count y downward from the parent's top edge, while the canvas counts upward, hence
    // the minus: (226, 72) becomes the anchored position (226, -72). The parent need not be the
    // bar; icons and texts use their plate's or button's corner.
    return kit::Place(rt, {0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h});
}

ui::Image* Picture(const std::string& name, Transform* parent, engine::SpritePtr sprite, float x, float y, float w,
                   float h, Color color = Color::white()) {
    ui::Image* image = ui::NewImage(name, parent, color, std::move(sprite));
    // Pictures only decorate, so they let presses through to the button they lie on.
    image->raycastTarget = false;
    // The box is a limit here, not the exact size. Bars that must fill their box, such as the gift
    // box's progress, switch this off again.
    image->preserveAspect = true;
    TopLeft(image->rectTransform(), x, y, w, h);
    return image;
}

ui::Text* Text(const std::string& name, Transform* parent, int size, Color colour, float x, float y, float w, float h,
               engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    ui::Text* text = kit::Label(parent, name, size, colour, kit::Wrap::OneLine, alignment, 10);
    text->fontStyle = engine::FontStyle::Bold;
    TopLeft(text->rectTransform(), x, y, w, h);
    return text;
}

/// A button drawn by one picture, without a label.
ui::Button* PictureButton(const std::string& name, Transform* parent, engine::SpritePtr sprite, float x, float y,
                          float w, float h) {
    ui::Button* button = ui::NewButton(name, parent, "");
    if (auto* image = button->GetComponent<ui::Image>()) {
        image->sprite = std::move(sprite);
        image->preserveAspect = true;
    }
    // Removes the label that NewButton made, including an inactive one. It has to happen before
    // the caller adds texts of its own, such as the timers, because the search takes every text
    // under the button.
    for (ui::Text* t : button->GetComponentsInChildren<ui::Text>(true)) engine::Object::Destroy(t->gameObject());
    TopLeft(static_cast<RectTransform*>(button->transform()), x, y, w, h);
    return button;
}

/// A balance plate: the currency's icon, the amount and, when plus is set, a "+" button.
struct Plate {
    // The parent for whatever the caller adds to the plate, so a plus button is placed in plate
    // units and moves along with it.
    RectTransform* rect = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* amount = nullptr;
};
Plate BalancePlate(const std::string& name, Transform* parent, float x, float w, engine::SpritePtr icon) {
    Plate p;
    ui::Image* back = ui::NewImage(name, parent, Color::white(), Sliced("plate", {22, 22, 22, 22}));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    p.rect = TopLeft(back->rectTransform(), x, 8, w, 50);
    // The icon is larger than the plate's height of 50: it sticks out 6 units on the left and 2
    // above and below.
    p.icon = Picture(name + "Image", p.rect, std::move(icon), -6, -2, 54, 54);
    // Of the width, 46 units go to the icon and 38 to the plus button. On the 206-unit money plate
    // the text runs from 46 to 168, exactly where MoneyButton begins.
    p.amount = Text(name + "Text", p.rect, 24, kit::kWhite, 46, 7, w - 84, 36, engine::TextAnchor::MiddleLeft);
    return p;
}

// The controller is built on the first call and shared by every bar after that. Its trigger names
// must match those set by VideoBonusChanged, OnEnable and VideoAttentionRoutine, and "DiscoBall"
// must match the child made in BuildBars; a renamed string would break the link without a compile
// error.
engine::AnimatorControllerPtr DiscoController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto c = std::make_shared<engine::AnimatorController>("PartyDisco");
        // The ball hangs up out of sight; during a boost it comes down and turns; now and then it
        // peeks out to draw attention to the boost.
        c->AddState("BallIn", 0.25f, true)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::Constant(0, 0.25f, 0), "DiscoBall");
        // One full turn every 1.6 s; as 360 degrees looks the same as 0, the loop has no visible
        // jump.
        c->AddState("BallOut", 1.6f, true)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::Constant(0, 1.6f, 1), "DiscoBall")
            .Curve(AnimatedProperty::RotationZ, AnimationCurve::Linear(0, 0, 1.6f, 360), "DiscoBall");
        // The ball grows to full size in the first 0.4 s and swings from -20 to 20 degrees over
        // the whole 0.8 s. The state does not loop, so its end leads back to BallIn, where the
        // scale is 0.
        c->AddState("Attention", 0.8f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0, 0.4f, 1), "DiscoBall")
            .Curve(AnimatedProperty::RotationZ, AnimationCurve::Linear(0, -20, 0.8f, 20), "DiscoBall");
        c->AddExitTransition("Attention", "BallIn");
        c->AddTriggerTransition("", "BallOut", "MoveBallOut");
        c->AddTriggerTransition("", "BallIn", "MoveBallIn");
        // Starting from BallIn alone keeps the peek from interrupting a ball that is already out
        // for the boost.
        c->AddTriggerTransition("BallIn", "Attention", "AttentionTrigger");
        return c;
    }();
    return c;
}

engine::AnimatorControllerPtr SparkleController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto c = std::make_shared<engine::AnimatorController>("VideoSparkle");
        c->AddState("Rest", 1, true);
        // The curves name no child, so the animated object itself swells, by 8%. The event at 0.1
        // s starts the particles shortly after the swelling begins, and its name must equal the
        // one registered in RegisterTemplate.
        c->AddState("Play", 0.5f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1, 0.5f, 1.08f))
            .Event(0.1f, "OnPlayEffectSparkle");
        c->AddExitTransition("Play", "Rest");
        c->AddTriggerTransition("", "Play", "play");
        return c;
    }();
    return c;
}

engine::ParticleSystem* UiParticles(const std::string& name, Transform* parent, float x, float y, Color colour,
                                    float rate) {
    engine::GameObject* go = ui::NewUiObject(name, parent);
    TopLeft(static_cast<RectTransform*>(go->transform()), x, y, 8, 8);
    auto* system = go->AddComponent<engine::ParticleSystem>();
    // Nothing is emitted until code calls Play: GiftBoxReady for the gift box, OnPlayEffectSparkle
    // for the video button.
    system->playOnAwake = false;
    // Unscaled time keeps the sparkles moving at their normal pace when the game's time scale
    // changes.
    system->useUnscaledTime = true;
    system->startLifetime = 0.9f;
    // At 40 units a second for 0.9 s a particle travels about 36 units from where it starts.
    system->startSpeed = 40;
    system->startSize = 12;
    system->startColor = colour;
    // With a lifetime of 0.9 s, a rate of 6 keeps about five particles alive and a rate of 8 about
    // seven.
    system->emissionRate = rate;
    system->shapeAngle = 360;
    system->shapeRadius = 18;
    auto* graphic = go->AddComponent<SparklingUIParticles>();
    graphic->raycastTarget = false;
    // The particle system only simulates; this graphic draws it on the canvas and needs to know
    // which system to read.
    graphic->particleSys = system;
    if (auto sprite = Art("sparkle")) graphic->particleTexture = sprite->texture();
    return system;
}

void BuildBalances(UIMainTopNew* view, Transform* bar) {
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto icon = [&](OfferType t) {
        auto it = icons.find(t);
        // A type without an icon gives a null sprite, and the plate is still built with its amount
        // and button.
        return it != icons.end() ? it->second : nullptr;
    };
    // The three plates share the 540 units with 6 between them and 8 at either edge: 8 to 214, 220
    // to 370 and 376 to 532. Widening one means moving its neighbours.
    Plate money = BalancePlate("Money", bar, 8, 206, icon(OfferType::SoftCurrencyOffer));
    view->MoneyImage = money.icon;
    view->MoneyText = money.amount;
    // The object name is also the key in ButtonByName, so renaming a button here changes what
    // Button() finds.
    ui::Button* moneyPlus = PictureButton("MoneyButton", money.rect, Art("plus"), 168, 6, 38, 38);
    moneyPlus->onClick.Add(view, &UIMainTopNew::OnSoftCurrencyButtonClick);

    Plate premium = BalancePlate("Premium", bar, 220, 150, icon(OfferType::HardCurrencyOffer));
    view->PremiumImage = premium.icon;
    view->PremiumText = premium.amount;
    ui::Button* premiumPlus = PictureButton("PremiumButton", premium.rect, Art("plus"), 112, 6, 38, 38);
    premiumPlus->onClick.Add(view, &UIMainTopNew::AddPremiumButtonClick);

    // The boss-point plate is one button: it opens the reset.
    ui::Button* boss = ui::NewButton("BossBar", bar, "");
    // Only the empty label may go, so this comes before BossText is added under the same button.
    for (ui::Text* t : boss->GetComponentsInChildren<ui::Text>(true)) engine::Object::Destroy(t->gameObject());
    if (auto* image = boss->GetComponent<ui::Image>()) {
        image->sprite = Sliced("plate_boss", {22, 22, 22, 22});
        image->type = ui::Image::Type::Sliced;
    }
    auto* bossRect = TopLeft(static_cast<RectTransform*>(boss->transform()), 376, 8, 156, 50);
    view->BossImage = Picture("BossImage", bossRect, icon(OfferType::BossPointOffer), -6, -2, 54, 54);
    // There is no plus button on this plate, so the amount may run to 148 of its 156 units.
    view->BossText = Text("BossText", bossRect, 24, kit::kWhite, 46, 7, 102, 36, engine::TextAnchor::MiddleLeft);
    boss->onClick.Add(view, &UIMainTopNew::OnResetClick);
}

void BuildBars(UIMainTopNew* view, Transform* bar) {
    // Science: the slots' progress with the worker text over it.
    ui::Image* scienceBack = ui::NewImage("ScienceBack", bar, Color::white(), kit::KitSprite("bar_back"));
    scienceBack->type = ui::Image::Type::Sliced;
    scienceBack->raycastTarget = false;
    RectTransform* scienceRect = TopLeft(scienceBack->rectTransform(), 34, 70, 180, 36);
    // This slider has neither a fill nor a handle, so it draws nothing and only holds the value.
    // ScienceRoutine reads that value back and passes it to the fill image below.
    auto* science = scienceBack->gameObject()->AddComponent<ui::Slider>();
    science->transition = ui::Selectable::Transition::None;
    // The bar only displays, so the player must not be able to drag it; without a transition the
    // locked state does not change its look either.
    science->set_interactable(false);
    ui::Image* fill =
        ui::NewImage("EmployeeFillBar", scienceRect, Color{0.42f, 0.70f, 0.36f, 1}, kit::KitSprite("bar_fill"));
    fill->raycastTarget = false;
    // A filled image is cut off at fillAmount instead of being squeezed, so its rectangle can stay
    // at full width.
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    kit::Inset(fill->rectTransform(), 4, 4, 4, 4);
    view->ScienceBar = science;
    view->EmployeeFillBar = fill;
    Picture("ScienceIcon", bar, Art("employee"), 4, 66, 44, 44);
    // The text starts 14 units into a bar that itself starts at 34, which is 48 on the top bar,
    // just where the employee icon ends.
    view->ScienceText = Text("ScienceText", scienceRect, 20, kit::kWhite, 14, 2, 160, 32);

    // Happiness: a track whose fill is the normal or the party bar, the sun that never goes below
    // a tenth, and the multiplier riding on its own slider.
    ui::Image* track = ui::NewImage("HappinessTrack", bar, Color::white(), Sliced("slider_back", {16, 14, 16, 14}));
    track->type = ui::Image::Type::Sliced;
    track->raycastTarget = false;
    RectTransform* trackRect = TopLeft(track->rectTransform(), 226, 72, 210, 32);
    // Makes a display-only slider stretched over the whole track, so all three measure their
    // values over the same width.
    auto slider = [&](const std::string& name) {
        RectTransform* area = ui::NewRect(name, trackRect, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* s = area->gameObject()->AddComponent<ui::Slider>();
        s->transition = ui::Selectable::Transition::None;
        s->set_interactable(false);
        return s;
    };
    ui::Slider* happiness = slider("HappinessSliderNew");
    // Both fills lie at the same place under one slider. VideoBonusChanged shows one of them and
    // hands it to the slider as fillRect.
    auto fillBar = [&](const std::string& name, const std::string& sprite) {
        ui::Image* image = ui::NewImage(name, happiness->transform(), Color::white(), Sliced(sprite, {12, 10, 12, 10}));
        image->type = ui::Image::Type::Sliced;
        image->raycastTarget = false;
        kit::Inset(image->rectTransform(), 3, 3, 3, 3);
        return image->rectTransform();
    };
    view->NormalHappinessBar = fillBar("NormalHappinessBar", "slider_fill");
    RectTransform* party = fillBar("PartyHappinessBar", "slider_fill");
    view->PartyHappinessBar = party;
    // The party fill: a stripe texture that scrolls while the boost runs.
    auto* stripes = ui::NewUiObject("PartyImage", party)->AddComponent<ui::RawImage>();
    stripes->raycastTarget = false;
    // The stripes are a child of the party bar with fixed margins, so they appear, vanish and
    // change width together with it.
    kit::Inset(stripes->rectTransform(), 2, 2, 2, 2);
    if (auto sprite = Art("party_stripes")) stripes->texture = sprite->texture();
    view->PartyImage = stripes;
    // A starting choice only; VideoBonusChanged picks the fill that matches the boost.
    happiness->fillRect = view->NormalHappinessBar;
    view->HappinessSliderNew = happiness;

    ui::Slider* sun = slider("HappinessSlider");
    // The area is 20 units narrower than the track, 10 at each end, so the sun's centre runs from
    // 10 to 200 on the 210-unit track. PlaceMultiplierText repeats these numbers, so both must
    // change together.
    RectTransform* sunArea = ui::NewRect("HandleArea", sun->transform(), {0, 0}, {1, 1}, {0, 0}, {-20, 0});
    ui::Image* sunImage = ui::NewImage("Sun", sunArea, Color::white(), Art("sun"));
    sunImage->raycastTarget = false;
    sunImage->preserveAspect = true;
    // The sun is 40 units wide, the 20 on either side of the centre in PlaceMultiplierText. In
    // height it follows the track plus 12, so it is 44 on a track of 32.
    kit::Place(sunImage->rectTransform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 12});
    sun->handleRect = sunImage->rectTransform();
    view->HappinessSlider = sun;
    view->HappinessPointerNoVideo = sunImage->gameObject();

    // With no fill and no handle, this slider moves nothing on screen. The multiplier changes
    // place because PlaceMultiplierText sets the label's anchors.
    ui::Slider* textSlider = slider("HappinessSliderText");
    view->HappinessSliderText = textSlider;
    // The label must stay a direct child of the track, because PlaceMultiplierText measures its
    // parent. The rectangle given here lasts only until the first placement.
    view->HappinessMultiplierText = Text("HappinessMultiplierText", trackRect, 20, kit::kWhite, 0, 0, 210, 32);
    view->ProductivityAnchor =
        ui::NewRect("ProductivityAnchor", trackRect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});

    // The party's rainbow edges above and below the track.
    for (int i = 0; i < 2; ++i) {
        auto* border = ui::NewUiObject("RainbowBorder" + std::to_string(i), trackRect)->AddComponent<ui::RawImage>();
        border->raycastTarget = false;
        // The index serves as the vertical anchor: 0 is the track's lower edge and 1 its upper
        // edge, each pushed 2 units outward. Update uses the same index to shift the two textures
        // against each other.
        kit::Place(border->rectTransform(), {0, static_cast<float>(i)}, {1, static_cast<float>(i)}, {0.5f, 0.5f},
                   {0, i == 0 ? -2.f : 2.f}, {8, 8});
        if (auto sprite = Art("rainbow_border")) border->texture = sprite->texture();
        view->RainbowBorder.emplace_back(border);
    }
    // The boost's time left, as a tag at the track's end.
    engine::GameObject* timer = ui::NewUiObject("NewTimerObject", bar);
    // On the track, which starts at 226, the tag begins at 150. That is the width less 60 which
    // PlaceMultiplierText keeps free during a boost, so moving the tag means changing that number
    // too.
    TopLeft(static_cast<RectTransform*>(timer->transform()), 376, 76, 58, 24);
    ui::Image* tag = ui::NewImage("Tag", timer->transform(), Color::white(), Sliced("plate", {22, 22, 22, 22}));
    tag->type = ui::Image::Type::Sliced;
    tag->raycastTarget = false;
    tag->rectTransform()->StretchToParent();
    view->RemainingVideoBoostTime = Text("RemainingVideoBoostTime", timer->transform(), 16, kit::kWhite, 0, 0, 58, 24);
    view->NewTimerObject = timer;

    // The video boost: the button, its timer while the boost runs, and the disco ball.
    ui::Button* video = PictureButton("VideoButton", bar, Art("video_button"), 446, 64, 86, 48);
    video->onClick.Add(view, &UIMainTopNew::VideoButtonClick);
    view->VideoButtonImage = Picture("VideoButtonImage", video->transform(), Art("party_icon"), 24, 4, 40, 40);
    // The timer covers the same part of the button as the party icon; VideoBonusChanged shows one
    // or the other.
    view->VideoTimerText = Text("VideoTimerText", video->transform(), 16, kit::kWhite, 4, 10, 78, 28);
    engine::GameObject* disco = ui::NewUiObject("VideoBoostPart", bar);
    TopLeft(static_cast<RectTransform*>(disco->transform()), 410, 52, 40, 40);
    // The disco controller's curves find the ball by this object name.
    Picture("DiscoBall", disco->transform(), Art("disco_ball"), 0, 0, 40, 40);
    auto* discoAnimator = disco->AddComponent<engine::Animator>();
    discoAnimator->set_runtimeAnimatorController(DiscoController());
    // The ball turns at the same speed whatever the game's time scale is.
    discoAnimator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    view->PartyDiscoAnimator = discoAnimator;
    view->VideoBoostPart = disco;
    auto* sparkle = video->gameObject()->AddComponent<VideoBoostSparkleController>();
    // The middle of the 86 x 48 button, so the sparks spread evenly around it.
    sparkle->EffectSparkle = UiParticles("EffectSparkle", video->transform(), 43, 24, kGold, 6);
    // The animator sits on the button itself, so the swelling takes the icon and the timer along.
    auto* sparkleAnimator = video->gameObject()->AddComponent<engine::Animator>();
    sparkleAnimator->set_runtimeAnimatorController(SparkleController());
    sparkle->Animator = sparkleAnimator;
}

void BuildExtras(UIMainTopNew* view, Transform* bar) {
    // Awake looks for "OptionsButton" and "InfoButton" by these names to keep them out of the
    // lockable table; renamed, they would be locked with the rest.
    ui::Button* options = PictureButton("OptionsButton", bar, Art("options"), 6, 122, 48, 48);
    options->onClick.Add(view, &UIMainTopNew::OnOptionsClick);
    ui::Button* info = PictureButton("InfoButton", bar, Art("info"), 58, 122, 48, 48);
    info->onClick.Add(view, &UIMainTopNew::OnInfoClick);

    // The anchors given to NewRect are provisional, as TopLeft sets the final place: 112 to 332,
    // ending 2 units before the gift box.
    RectTransform* buffs = TopLeft(ui::NewRect("BuffArea", bar, {0, 1}, {0, 1}, {0, 0}, {0, 0}), 112, 120, 220, 56);
    auto* row = buffs->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 4;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    // The row only places its children 4 units apart; each buff keeps the size it came with.
    row->childControlWidth = false;
    row->childControlHeight = false;
    view->BuffArea = buffs;

    // The gift box and the offer box side by side, their timers apart.
    ui::Button* gift = PictureButton("GiftBox", bar, Art("gift_box"), 334, 116, 60, 54);
    gift->onClick.Add(view, &UIMainTopNew::OnGiftBoxClick);
    ui::Image* giftBack = Picture("GiftboxProgressBack", gift->transform(), kit::KitSprite("bar_back"), 4, 50, 52, 10);
    giftBack->type = ui::Image::Type::Sliced;
    // Picture keeps proportions by default, which would shrink the bar within its 52 x 10 box.
    giftBack->preserveAspect = false;
    // The fill is 48 x 6 inside a back of 52 x 10, which leaves a rim of 2 units all round.
    ui::Image* giftFill =
        Picture("GiftboxProgressBar", giftBack->transform(), kit::KitSprite("bar_fill"), 2, 2, 48, 6, kGold);
    // UpdateGiftBoxProgress sets fillAmount, which has an effect only on a filled image.
    giftFill->type = ui::Image::Type::Filled;
    giftFill->fillMethod = ui::Image::FillMethod::Horizontal;
    giftFill->preserveAspect = false;
    view->GiftboxProgressBar = giftFill;
    view->GiftBoxTimer = Text("GiftBoxTimer", gift->transform(), 13, kit::kInk, -3, 60, 66, 18);
    view->GiftBoxParticles = UiParticles("GiftBoxParticles", gift->transform(), 30, 26, kGold, 8);
    view->GiftBox = gift->gameObject();

    ui::Button* offer = PictureButton("TimedOfferBox", bar, Art("offer_box"), 404, 116, 60, 54);
    offer->onClick.Add(view, &UIMainTopNew::OnTimedOfferClick);
    // Each timer is 6 units wider than its 60-unit box, 3 on either side. The gift's text ends at
    // 397 and this one begins at 401, so the two long countdowns stay 4 units apart.
    view->TimedOfferBoxTimer = Text("TimedOfferBoxTimer", offer->transform(), 13, kit::kInk, -3, 60, 66, 18);
    view->TimedOfferBox = offer->gameObject();

    engine::GameObject* quest = ui::NewUiObject("MiniQuestPart", bar);
    TopLeft(static_cast<RectTransform*>(quest->transform()), 470, 116, 62, 62);
    // The button is a child of MiniQuestPart, so scaling that one object resizes the ring, the
    // fill and the icon together.
    ui::Button* circle = PictureButton("CircleBackground", quest->transform(), Art("quest_ring"), 0, 0, 62, 62);
    circle->onClick.Add(view, &UIMainTopNew::OnMiniQuestClick);
    ui::Image* questFill = Picture("MiniQuestFill", circle->transform(), Art("quest_fill"), 4, 4, 54, 54);
    questFill->type = ui::Image::Type::Filled;
    questFill->fillMethod = ui::Image::FillMethod::Radial360;
    // The ring fills clockwise from the top like a clock hand, starting empty; a quarter done
    // covers the upper right.
    questFill->fillOrigin = static_cast<int>(ui::Image::Origin360::Top);
    questFill->fillClockwise = true;
    questFill->fillAmount = 0;
    // Added after the fill, so the icon is drawn over it and stays visible as the ring fills.
    Picture("MiniQuestIcon", circle->transform(), Art("quest_icon"), 15, 15, 32, 32);
    view->MiniQuestPart = quest->transform();
    view->MiniQuestFill = questFill;
    view->MiniQuestButton = circle;
}

engine::GameObject* BuildTopBar(Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIMainTopNew", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    // The bar's rows, without a band of their own: the idle window draws every frame, and what
    // lies between the controls (the tower, a developer's panel) stays within reach.
    ui::Image* band = ui::NewImage("Bar", root->transform(), engine::Color{1, 1, 1, 0});
    band->raycastTarget = false;
    // The band spans the parent's full width along its top edge and is 184 units high; the
    // builders' coordinates count from its top-left corner.
    kit::Place(band->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 184});
    // The view has to exist before the builders run, since they store its widgets in it and bind
    // the buttons to its methods.
    auto* view = root->AddComponent<UIMainTopNew>();
    BuildBalances(view, band->transform());
    BuildBars(view, band->transform());
    BuildExtras(view, band->transform());
    // Hidden until the controller says otherwise.
    view->MiniQuestPart->set_localScale({0, 0, 0});
    // The offer box is switched off as an object, while the quest circle stays active at scale 0.
    // That matches currentlyShown being false, so the first ShowMiniQuestPart is not ignored.
    view->TimedOfferBox->SetActive(false);
    return root;
}

}  // namespace

void UIMainTopNew::RegisterTemplate() {
    // A static local is initialised once, even if several callers arrive together, so later calls
    // do nothing.
    static const bool once = [] {
        // Connects the event name in the sparkle's Play state to the method; without it the
        // animation would run but the particles would not start.
        engine::AnimationEvents::Register<VideoBoostSparkleController>(
            "OnPlayEffectSparkle", &VideoBoostSparkleController::OnPlayEffectSparkle);
        // A template already available under this path is kept, and the bar built in code is
        // registered only when there is none.
        if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildTopBar);
        return true;
    }();
    (void)once;
}

}  // namespace game
