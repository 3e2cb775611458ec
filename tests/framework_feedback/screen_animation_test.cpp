/*
 * Drives the animations that the screen service plays over the head-up display: reward and
 * purchase fly-ins, stored flow animations, quest bubbles, the reset sequence, big effects and the
 * marketing flyer. The fixture builds a small display by hand, and the service aims at the objects
 * placed in it. Tests start an animation, run frames until it should have arrived or ended, and
 * then check the callback, the drawing order or what is left in the scene. A reward is paid
 * through a callback, so many checks count its calls.
 */
#include <gtest/gtest.h>

#include "engine/ui/factory.h"
#include "engine/ui/ui_tree.h"
#include "feedback_fixture.h"
#include "framework/feedback/nyan_marketing_movement.h"
#include "framework/feedback/quest_bubble_behaviour.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_popup.h"
#include "ui/hud/hud_effects.h"
#include "ui/hud/screen_animation_reset.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/script/ui_probe.h"

namespace {

using engine::Vector3;
using game::BlimpDataBlock;
using game::OfferType;
using game::ScreenAnimationService;

// The display holds just the parts these tests reach: icons and a text as targets, two buttons, an
// anchor and a holder for the bubbles. An animation that needs another part needs it added here
// first.
class ScreenAnimationTest : public feedback_test::FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // As the start-up does: the head-up display brings the big effects' templates.
        game::RegisterHudEffectTemplates();
        // The popup module has to exist before a fly-in starts, since its canvas is where the
        // fly-ins are drawn among the popups.
        game::PopupModule::CreateInScene();
        auto* hud = engine::ui::NewUiObject("HUD");
        top = hud->AddComponent<game::UIMainTopNew>();
        // The targets stand at different places, so a sparkle sent to the wrong counter ends at a
        // different goal.
        top->BossImage = Icon("Boss", {-2, 4});
        top->PremiumImage = Icon("Premium", {0, 4});
        top->MoneyImage = Icon("Money", {2, 4});
        auto* science = engine::ui::NewText("Science", nullptr, "12 SP");
        science->transform()->set_position({2, 3, 0});
        top->ScienceText = science;
        for (const char* name : {"BossBar", "VideoButton"})
            top->ButtonByName[name] = engine::ui::NewButton(name, hud->transform(), name);
        bottom = hud->AddComponent<game::UIMainBottom>();
        auto* anchor = engine::ui::NewUiObject("OlympiaAnchor");
        anchor->transform()->set_position({-2, -4, 0});
        bottom->OlympiaAnchor = anchor->transform();
        bottom->BubbleHolder = engine::ui::NewUiObject("Bubbles")->transform();

        auto* go = engine::GameObject::Create("ScreenAnimations");
        // The service is created last, when the display and the popup module are already in place.
        service = game::ServiceManager::Register<ScreenAnimationService>(go->AddComponent<ScreenAnimationService>());
    }
    static engine::ui::Image* Icon(const char* name, engine::Vector2 world) {
        auto* img = engine::ui::NewImage(name, nullptr);
        // The image has no parent, so its position is the world position given.
        img->transform()->set_position({world.x, world.y, 0});
        return img;
    }
    // Counts by name through all roots of the active scene. Inactive objects are left out by the
    // false argument, and objects already marked for destruction are left out because they can
    // stay in the tree until the frame ends.
    static int Count(const char* name) {
        int n = 0;
        for (auto* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            for (auto* t : root->GetComponentsInChildren<engine::Transform>(false))
                if (t->gameObject()->name() == name && !t->gameObject()->IsPendingDestroy()) ++n;
        return n;
    }

    ScreenAnimationService* service = nullptr;
    game::UIMainTopNew* top = nullptr;
    game::UIMainBottom* bottom = nullptr;
};

TEST_F(ScreenAnimationTest, RewardSparklesFlyToTheirCounterAndPayOnArrival) {
    struct Case {
        OfferType type;
        engine::Component* target;
    };
    // Each offer type is paired with the object its sparkle should reach; the science offer aims
    // at a text and the olympia offer at a bare anchor in the bottom bar.
    const Case cases[] = {{OfferType::BossPointOffer, top->BossImage.get()},
                          {OfferType::HardCurrencyOffer, top->PremiumImage.get()},
                          {OfferType::SoftCurrencyOffer, top->MoneyImage.get()},
                          {OfferType::ScienceOffer, top->ScienceText.get()},
                          {OfferType::OlympiaOffer, bottom->OlympiaAnchor.get()}};
    for (const Case& c : cases) {
        BlimpDataBlock data;
        data.Type = c.type;
        data.Amount = "+3";
        int paid = 0;
        game::BlimpSparkle* sparkle = service->PlayGoodieAnimation({0, 0, 0}, data, [&] { ++paid; });
        // The sparkle moves in canvas space, so the target's world position is converted before it
        // is compared with the goal and, later, with the local position.
        Vector3 goal = service->CanvasPosition(c.target->transform()->position());
        EXPECT_EQ(sparkle->MoveToTarget, goal);
        EXPECT_EQ(sparkle->Text->text(), "+3");
        // A few frames in, the sparkle is still on its way, which shows that the payment waits for
        // the arrival.
        RunFrames(5);
        EXPECT_EQ(paid, 0) << "paid before arriving";
        ASSERT_TRUE(RunUntil([&] { return paid > 0; }, 600)) << static_cast<int>(c.type);
        EXPECT_LT(Vector3::Distance(sparkle->transform()->localPosition(), goal), 0.02f);
        RunFrames(600);  // the end animation and the particles' fade remove it
        // Still 1 after the sparkle has been removed, so its removal does not pay a second time.
        EXPECT_EQ(paid, 1);
    }
    EXPECT_EQ(Count("BlimpSparkle"), 0);
}

TEST_F(ScreenAnimationTest, ARewardsAmountStaysWholeOnTheScreenAllTheWayToACounterInTheCorner) {
    // The money counter in the screen's top left corner, a wide amount, fly-ins from both sides.
    auto* canvas = engine::ui::NewCanvas("Top", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    auto* coin = engine::ui::NewImage("Coin", canvas->transform());
    // Equal anchors pin the coin to the top left corner. With its pivot in the centre, 48 units
    // wide and 14 from each edge, it reaches 10 units past the screen, so a wide amount centred on
    // it would be cut off.
    coin->rectTransform()->set_anchorMin({0, 1});
    coin->rectTransform()->set_anchorMax({0, 1});
    coin->rectTransform()->set_sizeDelta({48, 48});
    coin->rectTransform()->set_anchoredPosition({14, -14});
    // Replaces the fixture's money icon, so the soft currency offer now flies to the corner.
    top->MoneyImage = coin;
    BlimpDataBlock data;
    data.Type = OfferType::SoftCurrencyOffer;
    data.Amount = "28.249 A";
    for (const Vector3 start : {Vector3{-3, 2, 0}, Vector3{3, 5, 0}, Vector3{3, -4, 0}}) {
        bool paid = false;
        game::BlimpSparkle* sparkle = service->PlayGoodieAnimation(start, data, [&] { paid = true; });
        // The reference turns false once the object is destroyed, which ends the loop below
        // without touching the raw pointer again.
        engine::Ref<engine::GameObject> shown(sparkle->gameObject());
        std::string cut;
        // Looks at each frame of the flight, not just its end, and stops at the first frame where
        // something crosses the screen's edge.
        for (int frame = 0; frame < 600 && shown && cut.empty(); ++frame) {
            RunFrames(1);
            // Asked again because the frame just run may have removed the sparkle.
            if (shown)
                for (const std::string& problem : game::uiprobe::ScreenProblems(shown.get()))
                    if (problem.find("screen's edge") != std::string::npos)
                        cut = "frame " + std::to_string(frame) + (paid ? " (arrived): " : ": ") + problem;
        }
        EXPECT_EQ(cut, "");
        // Lets the sparkle finish inside this pass, as its callback writes to a local variable of
        // the pass.
        RunFrames(600);
        EXPECT_TRUE(paid);
    }
}

TEST_F(ScreenAnimationTest, APurchaseFlyInWithoutAPictureDrawsNoFlatSquare) {
    auto* canvas = engine::ui::NewCanvas("Top", engine::ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    auto* anchor =
        engine::ui::NewRect("ProductivityAnchor", canvas->transform(), {0.5f, 1}, {0.5f, 1}, {0, -90}, {60, 60});
    // Runs once without a picture and once with one; the image may be shown only in the second
    // case.
    for (const engine::SpritePtr& picture :
         {engine::SpritePtr(), engine::Sprites::Load("Graphics/NewTopUI/productivity")}) {
        service->PlayPurchaseAnimation(picture, anchor);
        RunFrames(3);
        auto* sparkle = engine::Object::FindObjectOfType<game::PurchaseSparkle>();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->ItemImage->isActiveAndEnabled(), picture != nullptr);
        for (const std::string& problem : game::uiprobe::ScreenProblems(sparkle->gameObject()))
            EXPECT_EQ(problem.find("flat square"), std::string::npos) << problem;
        // Lets the first sparkle go before the next pass, since the search by type above expects
        // to find the new one.
        RunFrames(200);
    }
}

TEST_F(ScreenAnimationTest, ARewardWithoutCounterIsStillPaid) {
    BlimpDataBlock data;
    data.Type = OfferType::OtherOffer;
    int paid = 0;
    game::BlimpSparkle* sparkle = service->PlayGoodieAnimation({1, 1, 0}, data, [&] { ++paid; });
    // This offer type has no counter, so the sparkle flies to the canvas origin. It starts at (1,
    // 1, 0), so it still has a way to go before it pays.
    EXPECT_EQ(sparkle->MoveToTarget, (Vector3{0, 0, 0}));
    EXPECT_TRUE(RunUntil([&] { return paid == 1; }, 600));
}

TEST_F(ScreenAnimationTest, ASparkleThatVanishesEarlyPaysOnceAndOneThatArrivedDoesNotPayAgain) {
    BlimpDataBlock data;
    data.Type = OfferType::SoftCurrencyOffer;
    int early = 0, late = 0;
    game::BlimpSparkle* gone = service->PlayGoodieAnimation({0, 0, 0}, data, [&] { ++early; });
    // Destroyed before it arrives, the sparkle still owes its reward and pays it as it goes. The
    // two frames give the destruction time to happen.
    engine::Object::Destroy(gone->gameObject());
    RunFrames(2);
    EXPECT_EQ(early, 1);

    game::BlimpSparkle* arrived = service->PlayGoodieAnimation({0, 0, 0}, data, [&] { ++late; });
    ASSERT_TRUE(RunUntil([&] { return late == 1; }, 600));
    // This one has paid on arrival, so destroying it must leave the count at 1.
    engine::Object::Destroy(arrived->gameObject());
    RunFrames(2);
    EXPECT_EQ(late, 1);
}

TEST_F(ScreenAnimationTest, FlyInsShowInFrontOfTheGamesPopupsAndBehindTheSystemMessages) {
    auto* popups = engine::Object::FindObjectOfType<game::PopupModule>();
    ASSERT_NE(popups, nullptr);
    // Builds a popup template from a factory that is run when the popup is opened. The name is
    // captured by value because the factory outlives this call.
    auto popup = [](const char* name) {
        return std::make_shared<engine::Template>(name, [name](engine::Transform* parent) {
            engine::ui::Image* face = engine::ui::NewImage(name, parent);
            face->gameObject()->AddComponent<game::UIPopup<>>();
            return face->gameObject();
        });
    };
    // Where in the popup canvas's drawing an object comes: later is in front.
    auto drawnAt = [&](const engine::GameObject* go) {
        std::vector<engine::ui::UiItem> items;
        engine::ui::CollectItems(popups->GetComponent<engine::ui::Canvas>(), items);
        // Returns the index of the first drawn item that is the object itself or lies below it,
        // found by climbing from each graphic to its parents. For an object with several graphics
        // that is the one farthest back.
        for (std::size_t i = 0; i < items.size(); ++i)
            for (const engine::GameObject* g = items[i].graphic->gameObject(); g; g = g->parent())
                if (g == go) return static_cast<int>(i);
        // ADD_FAILURE is used because the lambda returns a value, which FAIL does not allow; the
        // -1 then only fills the return.
        ADD_FAILURE() << go->name() << " is not drawn";
        return -1;
    };
    BlimpDataBlock data;
    data.Type = OfferType::SoftCurrencyOffer;
    // These fly-ins carry no callback, as only their place in the drawing matters here.
    auto fly = [&] { return service->PlayGoodieAnimation({0, 0, 0}, data, nullptr)->gameObject(); };

    // A notice on a system layer before any effect, a shop, a fly-in over it, the quit question
    // on the highest layer and a fly-in that starts while it shows.
    game::IPopup* notice = popups->OpenPopup(popup("NoConnection"), nullptr, game::popup_layer::kConnection,
                                             game::kKeepOthers, game::kNoBlocker);
    game::IPopup* shop =
        popups->OpenPopup(popup("Shop"), nullptr, game::popup_layer::kMessage, game::kKeepOthers, game::kShowBlocker);
    engine::GameObject* first = fly();
    game::IPopup* quit =
        popups->OpenPopup(popup("Quit"), nullptr, game::popup_layer::kTopmost, game::kKeepOthers, game::kShowBlocker);
    engine::GameObject* second = fly();
    RunFrames(1);
    // The expected order from back to front is the shop, both fly-ins, then the notice and the
    // quit question. The notice was opened first and the second fly-in started last, so the order
    // can't come from the time of opening.
    EXPECT_LT(drawnAt(shop->GetGameObject()), drawnAt(first));
    EXPECT_LT(drawnAt(shop->GetGameObject()), drawnAt(second));
    for (engine::GameObject* effect : {first, second}) {
        EXPECT_LT(drawnAt(effect), drawnAt(notice->GetGameObject())) << "behind the notice";
        EXPECT_LT(drawnAt(effect), drawnAt(quit->GetGameObject())) << "behind the quit question";
    }
}

TEST_F(ScreenAnimationTest, StoredFlyInsStartOneAfterAnotherAndFlyToTheirEnd) {
    auto* target = engine::ui::NewRect("Slot", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    target->set_position({2, 4, 0});
    auto* start = engine::ui::NewRect("Start", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    // Registering only stores the animations; none of them starts before the next call fires them.
    for (int i = 0; i < 3; ++i) service->RegisterUIFlowAnimation(nullptr, "x" + std::to_string(i), target, start);
    service->FireStoredFlowAnimations(0.25f);
    const double frame = 0.05;
    int seen[4] = {};
    // With a gap of 0.25 s the starts fall at 0.25, 0.50 and 0.75 s. The samples at 0.20, 0.30,
    // 0.55 and 0.80 s lie 0.05 s beside them, so small rounding in the frame times does not change
    // the counts 0, 1, 2 and 3.
    for (int f = 1; f <= 16; ++f) {
        RunFrames(1, frame);
        int n = Count("UIFlowAnimation");
        if (f == 4) seen[0] = n;   // 0.20 s
        if (f == 6) seen[1] = n;   // 0.30 s
        if (f == 11) seen[2] = n;  // 0.55 s
        if (f == 16) seen[3] = n;  // 0.80 s
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);
    // Three at once also means that the first one, started at about 0.25 s, is still flying at
    // 0.80 s.
    EXPECT_EQ(seen[3], 3);
    // The store is empty once all have started, so firing again would not repeat them.
    EXPECT_TRUE(service->flowAnimations.empty());
    EXPECT_TRUE(RunUntil([&] { return Count("UIFlowAnimation") == 0; }, 600));
}

TEST_F(ScreenAnimationTest, AFinishedQuestBubbleIsTheNextOneUsed) {
    auto sprite = engine::Sprites::Load("Graphics/QuestBubbles/icn_bubble_qa");
    service->PlayBubbleAnimation({}, nullptr, sprite);
    // The true argument includes inactive bubbles, so pooled ones are counted too.
    auto bubbles = bottom->BubbleHolder->GetComponentsInChildren<game::QuestBubbleBehaviour>(true);
    ASSERT_EQ(bubbles.size(), 1u);
    game::QuestBubbleBehaviour* first = bubbles[0];
    EXPECT_EQ(first->BubbleImage->sprite, sprite);
    // A finished bubble is switched off, not destroyed, and put into the static pool.
    ASSERT_TRUE(RunUntil([&] { return !first->gameObject()->activeSelf(); }, 200));
    ASSERT_EQ(ScreenAnimationService::BubblePool.size(), 1u);

    service->PlayBubbleAnimation({}, nullptr, sprite);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(ScreenAnimationService::BubblePool.empty());
    // Still one bubble under the holder: the second call took the first one out of the pool and
    // switched it on again.
    EXPECT_EQ(bottom->BubbleHolder->GetComponentsInChildren<game::QuestBubbleBehaviour>(true).size(), 1u);
    engine::Vector3 p = first->BubblePosition->localPosition();
    // Each bubble is placed with an offset from the middle, at most 40 to either side and 30 up or
    // down.
    EXPECT_LE(std::abs(p.x), 40);
    EXPECT_LE(std::abs(p.y), 30);
}

TEST_F(ScreenAnimationTest, TheResetSequenceLocksTwoTopBarButtonsUntilItIsDone) {
    service->PlayResetAnimation();
    EXPECT_FALSE(top->Button("BossBar")->interactable());
    EXPECT_FALSE(top->Button("VideoButton")->interactable());
    RunFrames(60);
    // 60 frames without a tap do not end the sequence, so the buttons stay locked.
    EXPECT_FALSE(top->Button("BossBar")->interactable());
    // The sequence ends when the player taps through it.
    auto* screen = engine::Object::FindObjectOfType<game::ScreenAnimationReset>();
    ASSERT_NE(screen, nullptr);
    engine::Ref<game::ScreenAnimationReset> alive(screen);
    // Each tap moves the sequence on and gets 60 frames to play out. The loop ends when the screen
    // has removed itself; eight taps are the upper limit, not the expected number.
    for (int tap = 0; tap < 8 && alive; ++tap) {
        screen->OnScreenTap();
        RunFrames(60);
    }
    EXPECT_FALSE(alive) << "the screen removes itself";
    // Both buttons have to come back, or the top bar would stay dead after a reset.
    EXPECT_TRUE(top->Button("BossBar")->interactable());
    EXPECT_TRUE(top->Button("VideoButton")->interactable());
}

TEST_F(ScreenAnimationTest, BigEffectsComeFromTheCatalogue) {
    engine::GameObject* fx = service->PlayBigAnimation("TripleA");
    ASSERT_NE(fx, nullptr);
    // The effect brings its own canvas with its own sorting, and as the last child of its parent
    // it is drawn after its siblings.
    EXPECT_TRUE(fx->GetComponent<engine::ui::Canvas>()->overrideSorting);
    EXPECT_EQ(fx->transform()->GetSiblingIndex(), fx->transform()->parent()->childCount() - 1);
    // An unknown name throws and does not return null, so callers must use a name that has been
    // registered.
    EXPECT_THROW(service->PlayBigAnimation("Fireworks"), std::out_of_range);
}

TEST_F(ScreenAnimationTest, TheMarketingFlyerCrossesTheSkyOnlyDuringTheVideoBonus) {
    bool bonus = false;
    // The hook is static and captures a local variable by reference, so it is set back to null at
    // the end, before that variable goes away.
    ScreenAnimationService::VideoBonusActive = [&] { return bonus; };
    // Loading the scene below would remove the service along with the old scene, so it is marked
    // to survive.
    engine::Object::DontDestroyOnLoad(service->gameObject());
    // The new scene makes its own main camera, because the fixture's camera belongs to the scene
    // that is replaced.
    engine::SceneManager::Register("Game", [](engine::Scene&) {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<engine::Camera>();
    });
    engine::SceneManager::LoadSceneImmediate("Game");
    auto flyers = [] { return engine::Object::FindObjectsOfType<game::NyanMarketingMovement>().size(); };
    // 240 frames are 4 s, longer than one wait of at most 2.6 s, so a flyer that ignored the bonus
    // would have appeared by now.
    RunFrames(4 * 60);
    EXPECT_EQ(flyers(), 0u);
    bonus = true;
    EXPECT_TRUE(RunUntil([&] { return flyers() == 1; }, 160));  // at most 2.6 s
    // The count reaches 2, so the first flyer is still crossing when the next one starts.
    EXPECT_TRUE(RunUntil([&] { return flyers() == 2; }, 160));  // and again 2.6 s later
    ScreenAnimationService::VideoBonusActive = nullptr;
}

}  // namespace
