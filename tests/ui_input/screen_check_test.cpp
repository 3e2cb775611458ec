// The screen checker looks as a player looks: each kind of fault it names shows on a small screen
// made for it, and what a player reads well (a popup over the bars, a tab's chosen look over its
// label) passes.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/feedback/ui_effects.h"
#include "ui/script/ui_probe.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

namespace ui = engine::ui;
using engine::Vector2;

// Each case builds a small screen with these helpers, in pixels of a 540 x 960 screen, either on
// the HUD canvas or on a world canvas. The test then lets a frame pass and asks ScreenProblems for
// its reports on the object the case returned. The using lines make the fixture's members public
// because the builders are lambdas outside the class and could not reach protected ones.
class ScreenCheckTest : public UiTest {
  public:
    // The cases build their screens through these.
    using UiTest::camera;
    using UiTest::HudCanvas;
    /// A box at a point of the screen (pixels from the lower left, the reference 540 x 960).
    engine::RectTransform* At(engine::Transform* parent, const char* name, Vector2 centre, Vector2 size) {
        // Both anchors lie on the parent's lower left corner. The centre therefore counts from the
        // parent, not the screen: they agree only when the parent fills the screen, and the arrow
        // test below relies on the difference.
        return ui::NewRect(name, parent, {0, 0}, {0, 0}, centre, size);
    }
    ui::Text* TextAt(engine::Transform* parent, const char* name, const char* text, Vector2 centre, Vector2 size) {
        // The text sits in a box of the same name, which is why reports give its path with the
        // name twice, as in HUD/OfferTimer/OfferTimer. A picture from ImageAt has no such box and
        // its name appears once.
        ui::Text* t = ui::NewText(name, At(parent, name, centre, size), text, 24);
        t->rectTransform()->StretchToParent();
        t->alignment = engine::TextAnchor::MiddleCenter;
        return t;
    }
    ui::Image* ImageAt(engine::Transform* parent, const char* name, Vector2 centre, Vector2 size,
                       engine::SpritePtr sprite = nullptr) {
        // Without a sprite the image draws as a plain white rectangle, which is what the flat
        // square cases want. Cases about covering use it as well, since there only the area
        // matters.
        ui::Image* image = ui::NewImage(name, parent, engine::Color::white(), std::move(sprite));
        image->rectTransform()->set_anchorMin({0, 0});
        image->rectTransform()->set_anchorMax({0, 0});
        image->rectTransform()->set_anchoredPosition(centre);
        image->rectTransform()->set_sizeDelta(size);
        return image;
    }
    /// A world label on a canvas in the tower's scene, at a screen point.
    ui::Text* WorldLabel(Vector2 screen) {
        ui::Canvas* canvas = ui::NewCanvas("WorldLabel", ui::RenderMode::WorldSpace);
        canvas->worldCamera = engine::Ref<engine::Camera>(camera);
        // The 10 is the distance in front of the camera at which the screen point is turned into a
        // world point. Only x and y are kept; the canvas itself is put at depth 0.
        const engine::Vector3 at = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
        canvas->transform()->set_position({at.x, at.y, 0});
        // At 0.01 world units for each canvas unit, the 120 x 40 canvas measures 1.2 x 0.4 in the
        // world.
        canvas->transform()->set_localScale({0.01f, 0.01f, 1});
        canvas->rectTransform()->set_sizeDelta({120, 40});
        ui::Text* t = ui::NewText("Amount", canvas->transform(), "+10", 28);
        t->rectTransform()->StretchToParent();
        t->alignment = engine::TextAnchor::MiddleCenter;
        return t;
    }
};

struct Case {
    const char* name;
    /// Builds the screen; returns the object whose faults count.
    std::function<engine::GameObject*(ScreenCheckTest&)> build;
    const char* report;  // a part of the report it must give; none: it must give none
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// ScreenCheckTest already derives from GoogleTest's Test. TestWithParam would bring in a second
// Test base, so only the parameter interface is added here.
class ScreenCheckCases : public ScreenCheckTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ScreenCheckCases, NamesWhatAPlayerCannotRead) {
    const Case& c = GetParam();
    engine::GameObject* root = c.build(*this);
    // The frame lets the new objects go through the game's loop once before their places are
    // judged.
    ui.Frames(1);
    const std::vector<std::string> problems = game::uiprobe::ScreenProblems(root);
    // A case without a report is strict: a single problem of any kind fails it.
    if (!c.report) {
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        return;
    }
    bool found = false;
    // A case with a report asks only that some problem contains the wanted words, so further
    // problems on the same screen do not fail it.
    for (const std::string& p : problems) found = found || p.find(c.report) != std::string::npos;
    EXPECT_TRUE(found) << "wanted \"" << c.report << "\" in " << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScreenCheckCases,
    ::testing::Values(
        Case{"ATextUnderAPictureDrawnLater",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.TextAt(hud, "Amount", "1.000 A", {270, 480}, {200, 40});
                 // Later siblings draw on top. This picture spans 150 to 390 across and 440 to 500
                 // up, which takes in the whole text box of 170 to 370 and 460 to 500.
                 t.ImageAt(hud, "ClaimButton", {270, 470}, {240, 60});
                 return hud->gameObject();
             },
             "\"1.000 A\" is covered by HUD/ClaimButton"},
        Case{"ATextBoxOfNoHeight",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 ui::Text* body = t.TextAt(hud, "BodyText", "500", {270, 480}, {200, 40});
                 // The text stretches with its parent, so its size is the parent's plus this
                 // delta: the width stays 200, and the height becomes 40 - 60 = -20.
                 body->rectTransform()->set_sizeDelta({0, -60});
                 return hud->gameObject();
             },
             "\"500\" has no box"},
        Case{"AKeyInsideASentence",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 // The report quotes the word with its full stop, so a key is still recognised
                 // when punctuation clings to it.
                 t.TextAt(hud, "Task", "Hire 4 employee_programmer.", {270, 480}, {500, 40});
                 return hud->gameObject();
             },
             "holds the key \"employee_programmer.\""},
        Case{"ADebugName",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.TextAt(hud, "Task", "Open DEBUG_Offer now", {270, 480}, {500, 40});
                 return hud->gameObject();
             },
             "holds the key \"DEBUG_Offer\""},
        Case{"AWholeKey",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 // A text that is nothing but a key gets a report of its own, different from that
                 // for a key inside a sentence.
                 t.TextAt(hud, "Head", "close_game_head", {270, 480}, {500, 40});
                 return hud->gameObject();
             },
             "is a translation key, not its text"},
        Case{"AMissingPicture",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.ImageAt(hud, "TicketImage", {270, 480}, {80, 80},
                           engine::Sprites::Load("Graphics/Nowhere/NoSuchTicket"));
                 return hud->gameObject();
             },
             "TicketImage shows the stand-in picture \"NoSuchTicket\""},
        Case{"ADebugPicture",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.ImageAt(hud, "TicketImage", {270, 480}, {80, 80},
                           engine::Sprites::Load("Graphics/DEBUG/DEBUG_TicketIcon"));
                 return hud->gameObject();
             },
             "shows the stand-in picture \"DEBUG_TicketIcon\""},
        Case{"AGlowWithoutAPicture",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.ImageAt(hud, "Glow", {270, 480}, {96, 96});
                 return hud->gameObject();
             },
             "HUD/Glow has no picture and draws a flat square"},
        Case{"AButtonWithoutAPictureBesideTheTower",
             [](ScreenCheckTest& t) {
                 // The side-room slot's "+" as the engine's plain button: a white square in the sky.
                 ui::Canvas* slot = t.WorldLabel({480, 560})->canvas();
                 // As first sibling the button draws before the label already on this canvas, so
                 // the label is not covered by it and the missing picture is the fault on show.
                 ui::NewButton("AddRoomButton", slot->transform(), "+")->transform()->SetAsFirstSibling();
                 return slot->gameObject();
             },
             "AddRoomButton has no picture and draws a flat square"},
        Case{"TwoTextsOnEachOther",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.TextAt(hud, "GiftTimer", "03:59:28", {250, 900}, {160, 40});
                 // The boxes span 170 to 330 and 220 to 380 and so share 220 to 330. With centres
                 // only 50 apart, the centred words themselves run into each other, not just their
                 // boxes.
                 t.TextAt(hud, "OfferTimer", "47:59:45", {300, 900}, {160, 40});
                 return hud->gameObject();
             },
             "\"03:59:28\" overlaps the text HUD/OfferTimer/OfferTimer: \"47:59:45\""},
        Case{"ATextPastTheScreensEdge",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 // The box reaches from 450 to 610 on a screen 540 wide. The words are centred at
                 // 530, ten pixels from the edge, so their right half is cut.
                 t.TextAt(hud, "Label", "Level 7", {530, 600}, {160, 40});
                 return hud->gameObject();
             },
             "\"Level 7\" is cut by the screen's edge"},
        Case{"AWorldLabelOverABar",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 // Anchors from corner to corner with no extra size make this layer and the Bar
                 // inside it fill the HUD, so the picture's position still counts from the
                 // screen's lower left.
                 engine::RectTransform* top = ui::NewRect("UIMainTopNew", hud, {0, 0}, {1, 1}, {0, 0}, {0, 0});
                 t.ImageAt(ui::NewRect("Bar", top, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Money", {270, 900}, {400, 80});
                 // The world label's canvas is the root, so the fault counts for the label
                 // although the bar it lies over belongs to another canvas.
                 return t.WorldLabel({270, 900})->canvas()->gameObject();
             },
             "WorldLabel/Amount: \"+10\" lies over the bar HUD/UIMainTopNew/Bar/Money"},
        Case{
            "AWorldLabelOverADimming",
            [](ScreenCheckTest& t) {
                // A dimming drawn through the camera, before the world's labels.
                ui::Canvas* canvas = ui::NewCanvas("CameraCanvas", ui::RenderMode::ScreenSpaceCamera, {540, 960}, 0.5f);
                canvas->worldCamera = engine::Ref<engine::Camera>(t.camera);
                // The order of -1 draws this canvas before one left at the default order, so the
                // label comes out bright on top of the darkened screen.
                canvas->sortingOrder = -1;
                ui::NewImage("ClickBlocker", canvas->transform(), engine::Color{0, 0, 0, 0.55f})
                    ->rectTransform()
                    ->StretchToParent();
                return t.WorldLabel({270, 480})->canvas()->gameObject();
            },
            "\"+10\" is drawn over a popup's dimming"},
        Case{"TwoSignsInTheSkyOnEachOther",
             [](ScreenCheckTest& t) {
                 ui::Text* first = t.WorldLabel({270, 700});
                 // The first sign gets other words so that the report shows which is which: both
                 // have the same path, and they stand only 20 pixels apart.
                 first->set_text("- 7 -");
                 t.WorldLabel({290, 700});
                 return static_cast<engine::GameObject*>(nullptr);
             },
             "WorldLabel/Amount: \"- 7 -\" overlaps the text WorldLabel/Amount: \"+10\""},
        Case{"AWorldPictureGrownOverTheScreen",
             [](ScreenCheckTest& t) {
                 ui::Text* label = t.WorldLabel({270, 480});
                 // With its text hidden, only the arrow on this canvas is left to be judged.
                 label->gameObject()->SetActive(false);
                 ui::Canvas* canvas = label->canvas();
                 // Scaled as if canvas units were pixels: 0.5 world units a unit, not 0.01.
                 canvas->transform()->set_localScale({0.5f, 0.5f, 1});
                 // At this scale 70 units come to 35 world units; at the usual 0.01 they would be
                 // 0.7.
                 ui::NewImage("Arrow", canvas->transform(), engine::Color{0.96f, 0.79f, 0.27f, 1})
                     ->rectTransform()
                     ->set_sizeDelta({70, 70});
                 return canvas->gameObject();
             },
             "WorldLabel/Arrow fills the whole screen"},
        // What reads well passes.
        Case{"APopupOverTheBars",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.TextAt(hud, "MoneyText", "1.000 A", {270, 900}, {200, 40});
                 ui::Canvas* popups = ui::NewCanvas("Popups", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
                 // The higher order draws the popups over the HUD, so the money text is covered
                 // much as in the first case, yet here no report is wanted: a popup is meant to
                 // hide what lies under it.
                 popups->sortingOrder = 10;
                 engine::GameObject* layer = ui::NewUiObject("Layer03", popups->transform());
                 static_cast<engine::RectTransform*>(layer->transform())->StretchToParent();
                 layer->AddComponent<game::PopupLayer>();
                 kit::Panel panel = kit::BuildPanel("UIPopup", layer->transform(), {460, 420});
                 panel.title->set_text("Shop");
                 // Counted from the screen's middle, the panel's centre goes to 480 + 300 = 780.
                 // Half its height of 420 takes it up to 990, over the money text at 900.
                 static_cast<engine::RectTransform*>(panel.root->transform())->set_anchoredPosition({0, 300});
                 return hud->gameObject();
             },
             nullptr},
        Case{"AStampComingDownOverThePopup",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 t.TextAt(hud, "HeadText", "Victory!", {270, 700}, {300, 60});
                 ui::Text* stamp = t.TextAt(hud, "RewardAmountText", "23", {270, 600}, {300, 80});
                 // Ten times its size, the stamp's box is 3000 x 800: it lies across the head text
                 // and runs past both sides of the screen.
                 stamp->transform()->set_localScale({10, 10, 1});
                 // The tag marks the size as a passing moment of an effect, so neither the overlap
                 // nor the cut edge may be reported.
                 stamp->gameObject()->set_tag(game::kEffectInMotionTag);
                 return hud->gameObject();
             },
             nullptr},
        Case{"AChosenTabOverItsLabel",
             [](ScreenCheckTest& t) {
                 engine::Transform* hud = t.HudCanvas();
                 engine::RectTransform* tab = t.At(hud, "Tab", {270, 480}, {200, 60});
                 ui::NewText("Label", tab, "Company", 24)->rectTransform()->StretchToParent();
                 // The chosen look draws over the first label and brings its own copy of the word
                 // in the same place. The player still reads "Company", so neither a covered text
                 // nor an overlap may be reported.
                 ui::Image* on = ui::NewImage("Selected", tab);
                 on->rectTransform()->StretchToParent();
                 ui::NewText("Label", on->transform(), "Company", 24)->rectTransform()->StretchToParent();
                 return hud->gameObject();
             },
             nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// An arrow a player follows must show: on the screen, at its target, and not under what is drawn
// after it (a bubble or popup on a later canvas).
TEST_F(ScreenCheckTest, AnArrowUnderAPictureDrawnLaterIsCovered) {
    engine::Transform* hud = HudCanvas();
    engine::RectTransform* target = At(hud, "ClaimButton", {270, 400}, {240, 60});
    // The position counts from the target's lower left corner at 150, 370, so the pointer's centre
    // is at 270, 475. At 90 high it spans 430 to 520, and its lower edge just meets the target's
    // top at 430.
    engine::RectTransform* pointer = At(target, "Pointer", {120, 105}, {90, 90});
    ImageAt(pointer, "Arrow", {45, 45}, {90, 90});
    ui.Frames(1);
    std::string why;
    EXPECT_TRUE(game::uiprobe::ArrowOnTarget(pointer->gameObject(), 4, &why)) << why;

    ui::Canvas* later = ui::NewCanvas("Bubbles", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    later->sortingOrder = 50;
    // The bubble spans 460 to 660 and so lies over the arrow from 460 to its top at 520. Its
    // canvas has the higher order and draws last.
    ui::Image* bubble = ImageAt(later->transform(), "Bubble", {270, 560}, {500, 200});
    ui.Frames(1);
    EXPECT_FALSE(game::uiprobe::ArrowOnTarget(pointer->gameObject(), 4, &why));
    EXPECT_NE(why.find("is covered by Bubbles/Bubble"), std::string::npos) << why;

    // A bubble that keeps clear of it leaves it in sight.
    bubble->rectTransform()->set_anchoredPosition({270, 800});
    // Moved to 800, the bubble begins at 700, well above the arrow's top at 520. The frame passes
    // before the next look so that the move has taken effect.
    ui.Frames(1);
    EXPECT_TRUE(game::uiprobe::ArrowOnTarget(pointer->gameObject(), 4, &why)) << why;
}

}  // namespace
}  // namespace ui_test
