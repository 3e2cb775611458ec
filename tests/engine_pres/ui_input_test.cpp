// Pointer raycasts, clicks through injected input, event triggers, scroll views and input phases.
#include "pres_fixture.h"

using namespace engine;
using namespace engine::ui;
using pres_test::PresTest;

namespace {

class PointerTest : public PresTest {
  protected:
    void SetUp() override {
        PresTest::SetUp();
        canvas = NewCanvas("Canvas");
        root = canvas->rectTransform();
    }
    std::vector<std::string> HitNames(Vector2 p) {
        PointerEventData d;
        d.position = p;
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(d, hits);
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.gameObject->name());
        return names;
    }
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
};

}  // namespace

TEST_F(PointerTest, RaycastOrderFollowsDrawingOrderAndCanvasSorting) {
    Image* back = NewImage("back", root);
    Image* front = NewImage("front", root);
    (void)back, (void)front;
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"front", "back"}));
    // A second overlay canvas with a higher sorting order is above the first.
    Canvas* top = NewCanvas("Top");
    top->sortingOrder = 5;
    NewImage("popup", top->transform());
    EXPECT_EQ(HitNames({270, 480}).front(), "popup");
    top->sortingOrder = -5;
    EXPECT_EQ(HitNames({270, 480}).back(), "popup");
    // A nested canvas that overrides sorting moves its subtree.
    Canvas* nested = NewUiObject("Nested", root)->AddComponent<Canvas>();
    nested->gameObject()->AddComponent<GraphicRaycaster>();
    NewImage("nestedImage", nested->transform());
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    EXPECT_EQ(HitNames({270, 480}).front(), "nestedImage");
    // Outside every rectangle nothing is hit.
    EXPECT_TRUE(HitNames({10, 10}).empty());
}

TEST_F(PointerTest, BlockingRaycastTargetsGroupsAndMasks) {
    Image* img = NewImage("img", root);
    img->raycastTarget = false;
    EXPECT_TRUE(HitNames({270, 480}).empty());
    img->raycastTarget = true;
    // Transparent images still take the pointer (blockers are see-through images).
    img->color = Color::clear();
    EXPECT_EQ(HitNames({270, 480}).size(), 1u);
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_TRUE(HitNames({270, 480}).empty());
    group->blocksRaycasts = true;
    // A child outside its masked parent's rectangle cannot be hit there.
    auto* viewport = NewRect("viewport", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {100, 100});
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* inner = NewImage("inner", viewport, Color::white());
    static_cast<RectTransform*>(inner->transform())->set_sizeDelta({400, 50});
    EXPECT_EQ(HitNames({270, 180}), (std::vector<std::string>{"inner"}));
    EXPECT_TRUE(HitNames({420, 180}).empty());
    // No raycaster on the canvas: nothing of it is hit.
    canvas->GetComponent<GraphicRaycaster>()->set_enabled(false);
    EXPECT_TRUE(HitNames({270, 480}).empty());
}

TEST_F(PointerTest, ClickThroughInjectedInputRaisesOnClickOnce) {
    Button* b = NewButton("Button", root, "OK");
    static_cast<RectTransform*>(b->transform())->set_sizeDelta({200, 80});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), b->gameObject());
    // A tap beside the button does nothing; a blocker above it takes the tap.
    Tap({20, 20});
    EXPECT_EQ(clicks, 1);
    Image* blocker = NewImage("blocker", root, Color::clear());
    static_cast<RectTransform*>(blocker->transform())->StretchToParent();
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    Object::DestroyImmediate(blocker->gameObject());
    // Not interactable: no click; pressed and released elsewhere: no click.
    b->set_interactable(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    b->set_interactable(true);
    Input::InjectMouseButton(0, true, {270, 480});
    RunFrames(1);
    Input::InjectMouseButton(0, false, {20, 20});
    RunFrames(2);
    EXPECT_EQ(clicks, 1);
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, HandlersMayDestroyWhatThePointerTouches) {
    Button* b = NewButton("Close", root, "X");
    int clicks = 0;
    b->onClick.Add([&, go = b->gameObject()] {
        ++clicks;
        Object::DestroyImmediate(go);
    });
    auto* trigger = NewImage("Under", root)->gameObject()->AddComponent<EventTrigger>();
    static_cast<RectTransform*>(trigger->transform())->SetAsFirstSibling();
    int downs = 0;
    trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData*) { ++downs; });
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    // The object below the destroyed button gets the next tap.
    Tap({270, 480});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, HandlersMayDestroyTheirOwnObjectOrTriggerMidEvent) {
    // Two handlers on one object: the first destroys the object, the second must not be called.
    GameObject* go = NewImage("Twice", root)->gameObject();
    auto* first = go->AddComponent<EventTrigger>();
    auto* second = go->AddComponent<EventTrigger>();
    int secondCalls = 0;
    first->AddListener(EventTriggerType::PointerDown, [go](BaseEventData*) { Object::DestroyImmediate(go); });
    second->AddListener(EventTriggerType::PointerDown, [&](BaseEventData*) { ++secondCalls; });
    Tap({270, 480});
    EXPECT_EQ(secondCalls, 0);

    // A trigger whose first entry destroys the trigger itself skips its later entries.
    GameObject* other = NewImage("Self", root)->gameObject();
    auto* trigger = other->AddComponent<EventTrigger>();
    int later = 0;
    trigger->AddListener(EventTriggerType::PointerDown,
                         [trigger](BaseEventData*) { Object::DestroyImmediate(trigger); });
    trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData*) { ++later; });
    Tap({270, 480});
    EXPECT_EQ(later, 0);

    // Entries added while an event runs are kept and fire on the next event.
    Object::DestroyImmediate(other);
    auto* growing = NewImage("Grow", root)->gameObject()->AddComponent<EventTrigger>();
    int added = 0;
    growing->AddListener(EventTriggerType::PointerDown, [&](BaseEventData*) {
        for (int i = 0; i < 8; ++i) growing->AddListener(EventTriggerType::PointerUp, [&](BaseEventData*) { ++added; });
    });
    Tap({270, 480});
    EXPECT_EQ(added, 8);
}

TEST_F(PointerTest, HoveredObjectsDestroyedBetweenFramesAreForgotten) {
    // A loading screen under a resting mouse is destroyed with its children; later frames and a
    // new screen under the pointer must not touch the old objects.
    GameObject* screen = NewImage("Loading", root)->gameObject();
    auto* child = NewImage("Bar", screen->transform())->gameObject()->AddComponent<EventTrigger>();
    int exits = 0;
    child->AddListener(EventTriggerType::PointerExit, [&](BaseEventData*) { ++exits; });
    Input::InjectMouseMove({270, 480});
    RunFrames(2);
    ASSERT_FALSE(EventSystem::current()->pointer().hovered.empty());
    Object::DestroyImmediate(screen);
    RunFrames(2);
    EXPECT_EQ(exits, 0);
    for (GameObject* g : EventSystem::current()->pointer().hovered) EXPECT_NE(g->name(), "Loading");
    auto* next = NewImage("Next", root)->gameObject()->AddComponent<EventTrigger>();
    int enters = 0;
    next->AddListener(EventTriggerType::PointerEnter, [&](BaseEventData*) { ++enters; });
    RunFrames(2);
    EXPECT_EQ(enters, 1);
    Object::Destroy(next->gameObject());
    RunFrames(2);
    EXPECT_EQ(EventSystem::current()->pointer().pointerEnter, nullptr);
}

TEST_F(PointerTest, ButtonColourStatesFollowThePointer) {
    Button* b = NewButton("Button", root, "OK");
    b->colors.normalColor = Color::white();
    b->colors.pressedColor = Color::red();
    b->colors.disabledColor = Color::gray();
    RunFrames(1);
    auto* g = b->targetGraphic.get();
    EXPECT_EQ(g->tint(), Color::white());
    Input::InjectTouch(1, TouchPhase::Began, {270, 480});
    RunFrames(1);
    EXPECT_EQ(g->tint(), Color::red());
    Input::InjectTouch(1, TouchPhase::Ended, {270, 480});
    RunFrames(1);
    b->set_interactable(false);
    EXPECT_EQ(g->tint(), Color::gray());
}

TEST_F(PointerTest, EventTriggerReportsDownUpClickEnterExitAndDrag) {
    Image* img = NewImage("target", root);
    static_cast<RectTransform*>(img->transform())->set_sizeDelta({200, 200});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    auto add = [&](EventTriggerType t, const char* name) {
        trigger->AddListener(t, [&, name](BaseEventData*) { seen.push_back(name); });
    };
    add(EventTriggerType::PointerDown, "down");
    add(EventTriggerType::PointerUp, "up");
    add(EventTriggerType::PointerClick, "click");
    add(EventTriggerType::PointerEnter, "enter");
    add(EventTriggerType::PointerExit, "exit");
    add(EventTriggerType::BeginDrag, "begin");
    add(EventTriggerType::Drag, "drag");
    add(EventTriggerType::EndDrag, "end");
    Input::InjectTouch(3, TouchPhase::Began, {270, 480});
    RunFrames(1);
    Input::InjectTouch(3, TouchPhase::Moved, {270, 520});
    RunFrames(1);
    Input::InjectTouch(3, TouchPhase::Moved, {270, 800});  // off the target
    RunFrames(1);
    Input::InjectTouch(3, TouchPhase::Ended, {270, 800});
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "exit", "up", "end"}));
}

TEST_F(PointerTest, ScrollViewDragsClampsAndKeepsInertia) {
    auto* view = NewRect("view", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400});
    NewImage("bg", view)->transform();
    static_cast<RectTransform*>(view->GetChild(0))->StretchToParent();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    auto* content = NewRect("content", view, {0, 1}, {1, 1}, {0, 0}, {0, 1000});
    content->set_pivot({0.5f, 1});
    content->set_anchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    RunFrames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
    // Drag up by 200 px: the content follows.
    Input::InjectTouch(1, TouchPhase::Began, {270, 400});
    RunFrames(1);
    for (int y = 420; y <= 600; y += 20) {
        Input::InjectTouch(1, TouchPhase::Moved, {270, static_cast<float>(y)});
        RunFrames(1);
    }
    float afterDrag = content->anchoredPosition().y;
    EXPECT_NEAR(afterDrag, 180, 0.5f);  // the drag starts where it passed the threshold
    // Dragging far beyond the end stops at the end (1000 - 400 = 600).
    Input::InjectTouch(1, TouchPhase::Moved, {270, 1900});
    RunFrames(1);
    EXPECT_NEAR(content->anchoredPosition().y, 600, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
    Input::InjectTouch(1, TouchPhase::Ended, {270, 1900});
    RunFrames(1);
    // Back down with a quick flick: inertia carries it on after release, never past the top.
    Input::InjectTouch(2, TouchPhase::Began, {270, 600});
    RunFrames(1);
    for (int y = 580; y >= 400; y -= 60) {
        Input::InjectTouch(2, TouchPhase::Moved, {270, static_cast<float>(y)});
        RunFrames(1);
    }
    Input::InjectTouch(2, TouchPhase::Ended, {270, 400});
    RunFrames(1);
    float atRelease = content->anchoredPosition().y;
    RunFrames(5);
    EXPECT_LT(content->anchoredPosition().y, atRelease - 1);
    RunFrames(300);
    EXPECT_GE(content->anchoredPosition().y, -0.01f);
    EXPECT_EQ(scroll->velocity, (Vector2{0, 0}));
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
}

TEST_F(PointerTest, TouchPhasesAndKeys) {
    Input::InjectTouch(7, TouchPhase::Began, {10, 10});
    Input::InjectTouch(7, TouchPhase::Moved, {15, 30});  // same frame: waits for the next
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 20}));
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(7, TouchPhase::Ended, {15, 30});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::Escape, false);
    RunFrames(1);
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    RunFrames(1);
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    // The mouse counts as one touch while its button is held.
    Input::InjectMouseButton(0, true, {100, 200});
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    Input::InjectMouseButton(0, false);
    RunFrames(2);
    EXPECT_EQ(Input::touchCount(), 0);

    // The time since the last event (the window's frame pacing asks) counts from its frame.
    RunFrames(60);
    EXPECT_GT(Input::secondsSinceInput(), 0.9);
    Input::InjectMouseMove({5, 5});
    RunFrames(1);
    EXPECT_LT(Input::secondsSinceInput(), 0.05);
}
