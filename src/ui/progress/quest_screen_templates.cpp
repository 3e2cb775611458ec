// The layouts of the project menu, its planes and cards, the streak calendar, and the success,
// choice and explanation popups.
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/templates.h"
#include "engine/ui/factory.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"
#include "ui/progress/quest_block.h"
#include "ui/progress/quest_screens.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr const char* kCardPath = "Prefabs/UI/QuestBlock";
constexpr const char* kNotePath = "Prefabs/UI/EmployeeDailyNote";
constexpr const char* kProgressNotePath = "Prefabs/UI/EmployeeDailyNoteProgress";
constexpr const char* kDayPath = "Prefabs/UI/CalenderDay";
constexpr const char* kHighlighterPath = "Prefabs/UI/CalenderProgress";

constexpr Color kGreen{0.33f, 0.68f, 0.35f, 1};
constexpr Color kGrey{0.72f, 0.72f, 0.76f, 1};
constexpr Color kGold{0.98f, 0.78f, 0.20f, 1};

// Both anchors are the same point, so size is the real size and pos runs from that point to the
// rect's centre. The tab row, for example, hangs from the top at -34 with height 60, so its upper
// edge lies 4 below the parent's.
RectTransform* Rect(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* r = ui::NewRect(name, parent, anchor, anchor, pos, size);
    r->set_pivot({0.5f, 0.5f});
    return r;
}

// Pictures take no raycasts, so one laid over a button does not swallow the click meant for it.
ui::Image* Pic(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
               Color colour = Color::white(), engine::SpritePtr sprite = nullptr) {
    ui::Image* image = ui::NewImage(name, parent, colour, std::move(sprite));
    kit::Place(image->rectTransform(), anchor, anchor, {0.5f, 0.5f}, pos, size);
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

ui::Text* Text(engine::Transform* parent, const std::string& name, int size, Vector2 anchor, Vector2 pos, Vector2 box,
               kit::Wrap wrap = kit::Wrap::OneLine, Color colour = kit::kInk) {
    ui::Text* t = kit::Label(parent, name, size, colour, wrap);
    kit::Place(t->rectTransform(), anchor, anchor, {0.5f, 0.5f}, pos, box);
    return t;
}

// Undoes the aspect setting Pic made, so the fill covers its whole box, and starts at 0 so nothing
// shows as progress before a component writes a value.
ui::Image* Filled(ui::Image* image, ui::Image::FillMethod method) {
    image->type = ui::Image::Type::Filled;
    image->fillMethod = method;
    image->preserveAspect = false;
    image->fillAmount = 0;
    return image;
}

// An empty label suits buttons whose text a component writes later through kit::ButtonLabel, or
// which carry a picture and an amount instead.
ui::Button* Button(engine::Transform* parent, const std::string& name, kit::ButtonColour colour, Vector2 anchor,
                   Vector2 pos, Vector2 size, const std::string& label = {}) {
    ui::Button* b = kit::NewButton(parent, name, colour, size, label);
    kit::Place(static_cast<RectTransform*>(b->transform()), anchor, anchor, {0.5f, 0.5f}, pos, size);
    return b;
}

// ---------------------------------------------------------------- notes and cards

engine::GameObject* BuildNote(engine::Transform* parent, bool progress) {
    // Builds both kinds of note. The component type and the extra ring depend on progress, while
    // the picture, lock and number are shared, so a change to those reaches the cards and the
    // running project alike.
    engine::GameObject* root = ui::NewUiObject(progress ? "EmployeeDailyNoteProgress" : "EmployeeDailyNote", parent);
    static_cast<RectTransform*>(root->transform())->set_sizeDelta({progress ? 88.f : 60.f, 110});
    EmployeeDailyNote* note =
        progress ? root->AddComponent<EmployeeDailyNoteProgress>() : root->AddComponent<EmployeeDailyNote>();
    if (progress) {
        // Made before the employee's picture so that it lies behind it. The picture is 64 wide
        // over a ring of 80, which leaves a rim of 8 visible all round for the progress.
        ui::Image* back = Pic(root->transform(), "ProgressBackground", {0.5f, 1}, {0, -40}, {80, 80}, kGrey);
        ui::Image* ring = Filled(Pic(back->transform(), "ProgressCircle", {0.5f, 0.5f}, {0, 0}, {80, 80}, kGreen),
                                 ui::Image::FillMethod::Radial360);
        static_cast<EmployeeDailyNoteProgress*>(note)->ProgressCircle = ring;
    }
    const float circle = progress ? 64.f : 56.f;
    note->EmployeeImage = Pic(root->transform(), "CircleImage", {0.5f, 1}, {0, -40}, {circle, circle});
    // Sits at the picture's lower right: a third of the width from the centre, about 19 for a
    // picture of 56 and 21 for one of 64.
    note->LockImage = Pic(root->transform(), "LockImage", {0.5f, 1}, {circle / 3, -62}, {26, 26}, Color::white(),
                          kit::KitSprite("lock"));
    note->NeededText = Text(root->transform(), "NeededText", 18, {0.5f, 0}, {0, 14}, {progress ? 88.f : 60.f, 28});
    return root;
}

engine::GameObject* BuildCard(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("QuestBlock", parent);
    auto* rect = static_cast<RectTransform*>(root->transform());
    // The same size is given as cell size to both card lists, in BuildProjects and BuildChosen;
    // change all three together.
    rect->set_sizeDelta({440, 180});
    ui::Image* back = ui::NewImage("Card", root->transform(), Color::white(), kit::KitSprite("card"));
    back->type = ui::Image::Type::Sliced;
    back->rectTransform()->StretchToParent();
    auto* block = root->AddComponent<QuestBlock>();
    block->Difficulty = Text(root->transform(), "Difficulty", 24, {0, 1}, {110, -22}, {200, 32});
    // The row covers 14 to 266 from the left edge and the buttons begin at 310. Four notes need 4
    // * 60 + 3 * 2 = 246 of the 252 and keep their size; a fifth brings 308, and
    // QuestBlock::FitNotes shrinks the row.
    RectTransform* notes = Rect(root->transform(), "Notes", {0, 0.5f}, {140, -14}, {252, 112});
    auto* row = notes->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 2;
    // The layout only positions the notes and keeps their own sizes, which QuestBlock::SetValues
    // adds up to find out whether the row fits.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    block->ContentArea = notes;
    // The note template has to be registered by the time a card is built, else the card shows no
    // notes.
    block->EmployeeHeadPrefab = engine::Templates::Load(kNotePath);
    ui::Button* reward =
        Button(root->transform(), "RewardButton", kit::ButtonColour::Blue, {1, 1}, {-70, -50}, {120, 76});
    block->RewardImage = Pic(reward->transform(), "RewardImage", {0.5f, 0.5f}, {-28, 0}, {44, 44});
    block->RewardAmount = Text(reward->transform(), "RewardAmount", 20, {0.5f, 0.5f}, {24, 0}, {64, 40},
                               kit::Wrap::OneLine, Color::white());
    ui::Button* start =
        Button(root->transform(), "StartButton", kit::ButtonColour::Green, {1, 0}, {-70, 40}, {120, 60});
    block->StartProject = kit::ButtonLabel(start);
    reward->onClick.Add(block, &QuestBlock::OnRewardClick);
    start->onClick.Add(block, &QuestBlock::OnAcceptClick);
    return root;
}

// ---------------------------------------------------------------- the calendar

engine::GameObject* BuildDay(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("CalenderDay", parent);
    // Matches the cell size in Grid, so the day fills its cell exactly.
    static_cast<RectTransform*>(root->transform())->set_sizeDelta({58, 58});
    auto* cell = root->AddComponent<CalenderDayContainer>();
    ui::Image* back = ui::NewImage("Back", root->transform(), Color{0.86f, 0.88f, 0.93f, 1});
    back->rectTransform()->StretchToParent();
    back->raycastTarget = false;
    // Starts fully transparent, since a day has no outcome until
    // StreakPlaneController::UpdateCalender gives the picture a colour and sprite.
    cell->StateImage = Pic(root->transform(), "StateImage", {0.5f, 0.5f}, {0, 0}, {54, 54}, Color{1, 1, 1, 0});
    cell->DayNumber = Text(root->transform(), "DayNumber", 20, {0.5f, 0.5f}, {0, 0}, {54, 30});
    cell->TopStateImage = Pic(root->transform(), "TopStateImage", {1, 1}, {-10, -10}, {20, 20});
    cell->TopStateImage->gameObject()->SetActive(false);
    cell->TopStateGreen = kit::KitSprite("done");
    cell->TopStateRed = kit::KitSprite("banner_out");
    return root;
}

engine::GameObject* BuildHighlighter(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("CalenderProgress", parent);
    // Negative insets let the frame reach 4 beyond the cell on each side.
    kit::Inset(static_cast<RectTransform*>(root->transform()), -4, -4, -4, -4);
    auto* h = root->AddComponent<CalenderProgressBehaviour>();
    // Four gold edges round today's cell.
    const Vector2 edges[4][2] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    // The first two edges stretch along x at the bottom and top, the last two along y at the left
    // and right. On the stretched axis the size delta is 0, meaning exactly the parent's length;
    // on the other it is the thickness of 5.
    for (int e = 0; e < 4; ++e) {
        ui::Image* edge = ui::NewImage("Highlighter" + std::to_string(e), root->transform(), kGold);
        RectTransform* r = edge->rectTransform();
        r->set_anchorMin(edges[e][0]);
        r->set_anchorMax(edges[e][1]);
        r->set_pivot({0.5f, 0.5f});
        r->set_anchoredPosition({0, 0});
        r->set_sizeDelta(e < 2 ? Vector2{0, 5} : Vector2{5, 0});
        edge->raycastTarget = false;
    }
    // Bar and percentage get an object of their own, because CalenderProgressBehaviour hides them
    // while no project runs and the gold frame must stay.
    engine::GameObject* part = ui::NewUiObject("ProgressPart", root->transform());
    kit::Inset(static_cast<RectTransform*>(part->transform()), 0, 0, 0, 0);
    h->FillImage = Filled(Pic(part->transform(), "FillImage", {0.5f, 0}, {0, 5}, {56, 8}, kGreen),
                          ui::Image::FillMethod::Horizontal);
    h->ProgressText = Text(part->transform(), "ProgressText", 14, {0.5f, 1}, {0, -8}, {60, 16});
    h->ProgressPart = part;
    return root;
}

// Both calendar areas use this, so equal cells, spacing and height keep their rows level. Six
// columns need 6 * 58 + 5 * 6 = 378 of the 390 width, and four rows 4 * 58 + 3 * 6 = 250 of the
// 260 height.
RectTransform* Grid(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int columns) {
    RectTransform* area = Rect(parent, name, {0.5f, 1}, pos, size);
    auto* grid = area->gameObject()->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {58, 58};
    grid->spacing = {6, 6};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    return area;
}

void BuildStreak(engine::GameObject* tab) {
    auto* streak = tab->AddComponent<StreakPlaneController>();
    engine::Transform* t = tab->transform();
    streak->DaysLeftText = Text(t, "DaysLeftText", 22, {0.5f, 1}, {-60, -24}, {300, 30});
    streak->FailOne = Pic(t, "FailOne", {1, 1}, {-90, -24}, {34, 34});
    streak->FailTwo = Pic(t, "FailTwo", {1, 1}, {-46, -24}, {34, 34});
    // Six columns here and one in the reward area make a week per row: days 1 to 6 on the left,
    // day 7 beside them. StreakPlaneController::MakeCells splits the days by the same rule of
    // seven.
    streak->CalenderArea = Grid(t, "CalenderArea", {-34, -200}, {390, 260}, 6);
    streak->CalenderRewardArea = Grid(t, "CalenderRewardArea", {200, -200}, {58, 260}, 1);
    RectTransform* rewards = Rect(t, "StreakRewards", {0.5f, 1}, {0, -370}, {440, 70});
    for (int k = 0; k < 4; ++k) {
        // Centres lie at -165, -55, 55 and 165, symmetrical about the middle; each picture goes 22
        // to the left of its centre and the amount 28 to the right.
        const float x = -165.f + 110.f * k;
        streak->StreakRewardImages[static_cast<std::size_t>(k)] =
            Pic(rewards, "StreakReward" + std::to_string(k), {0.5f, 0.5f}, {x - 22, 0}, {44, 44});
        streak->StreakRewardAmounts[static_cast<std::size_t>(k)] =
            Text(rewards, "StreakRewardAmount" + std::to_string(k), 18, {0.5f, 0.5f}, {x + 28, 0}, {56, 30});
    }
    RectTransform* next = Rect(t, "NextReward", {0.5f, 0}, {0, 110}, {440, 200});
    ui::Image* back = ui::NewImage("Back", next, kit::kCream);
    back->rectTransform()->StretchToParent();
    back->raycastTarget = false;
    streak->NextRewardHead = Text(next, "NextRewardHead", 22, {0.5f, 1}, {-90, -22}, {240, 30});
    streak->NextRewardInDays = Text(next, "NextRewardInDays", 22, {0.5f, 1}, {130, -22}, {160, 30});
    streak->CurrentRewardImage = Pic(next, "CurrentRewardImage", {0, 0.5f}, {60, -14}, {80, 80});
    streak->CurrentRewardHead = Text(next, "CurrentRewardHead", 22, {0.5f, 0.5f}, {50, 30}, {300, 30});
    streak->CurrentRewardAmount = Text(next, "CurrentRewardAmount", 20, {0.5f, 0.5f}, {50, -4}, {300, 28});
    streak->CurrentRewardDescription =
        Text(next, "CurrentRewardDescription", 16, {0.5f, 0.5f}, {50, -52}, {300, 56}, kit::Wrap::Lines);
    streak->FailSprite = kit::KitSprite("banner_out");
    streak->SuccessSprite = kit::KitSprite("done");
    // Shown for a failure not yet used up; FailSprite replaces it once the count reaches that
    // mark.
    streak->GrayFailSprite = kit::KitSprite("star_off");
    streak->CalenderDayPrefab = engine::Templates::Load(kDayPath);
    streak->CalenderProgressPrefab = engine::Templates::Load(kHighlighterPath);
    if (engine::Application::isDevelopmentBuild()) {
        ui::Button* debug = Button(t, "DEBUGNEXTDAY", kit::ButtonColour::Grey, {0, 1}, {50, -24}, {80, 36}, "+1d");
        debug->onClick.Add(streak, &StreakPlaneController::DEBUGNEXTDAY);
    }
}

// ---------------------------------------------------------------- the project tab

void BuildProjects(engine::GameObject* tab) {
    // The controller sits on the tab and not on a plane, since it switches both planes on and off
    // and has to stay active itself. Its OnEnable picks the right plane each time the tab is
    // shown.
    auto* controller = tab->AddComponent<DailyProjectPlaneController>();
    engine::GameObject* choose = ui::NewUiObject("ChoseQuestPlane", tab->transform());
    static_cast<RectTransform*>(choose->transform())->StretchToParent();
    auto* chosePlane = choose->AddComponent<ChoseQuestPlane>();
    kit::CardGrid* cards = kit::NewCardGrid(choose->transform(), "Cards", {440, 180}, 1);
    kit::Inset(static_cast<RectTransform*>(cards->transform()), 10, 10, 10, 10);
    chosePlane->ContentArea = cards->content.get();
    chosePlane->QuestObjectPrefab = engine::Templates::Load(kCardPath);
    // Way back from an accepted card: the plane asks the controller to check again, which brings
    // up the running project.
    chosePlane->controller = controller;

    engine::GameObject* active = ui::NewUiObject("ActiveQuestPlane", tab->transform());
    static_cast<RectTransform*>(active->transform())->StretchToParent();
    auto* plane = active->AddComponent<ActiveQuestPlane>();
    engine::Transform* t = active->transform();
    plane->TimeLeftText = Text(t, "TimeLeftText", 22, {0.5f, 1}, {-70, -30}, {200, 30});
    plane->TimeValueText = Text(t, "TimeValueText", 26, {0.5f, 1}, {90, -30}, {140, 32});
    ui::Image* barBack = Pic(t, "GlobalProgressBack", {0.5f, 1}, {0, -80}, {400, 30}, kGrey);
    // The background must fill the full 400 by 30, the same box as the green bar on top of it, or
    // the two would not line up.
    barBack->preserveAspect = false;
    plane->GlobalProgress = Filled(Pic(barBack->transform(), "GlobalProgress", {0.5f, 0.5f}, {0, 0}, {400, 30}, kGreen),
                                   ui::Image::FillMethod::Horizontal);
    plane->ProgressText = Text(barBack->transform(), "ProgressText", 20, {0.5f, 0.5f}, {0, 0}, {120, 28});
    RectTransform* notes = Rect(t, "Notes", {0.5f, 1}, {0, -200}, {440, 120});
    auto* row = notes->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 8;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // Notes keep their own width of 88: four of them with gaps of 8 take 376 of the 440, centred
    // by the alignment.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    plane->ContentArea = notes;
    plane->ProgressPrefab = engine::Templates::Load(kProgressNotePath);
    ui::Button* reward = Button(t, "RewardButton", kit::ButtonColour::Blue, {0.5f, 1}, {0, -330}, {200, 100});
    plane->RewardImage = Pic(reward->transform(), "RewardImage", {0.5f, 0.5f}, {-50, 0}, {64, 64});
    plane->RewardAmount = Text(reward->transform(), "RewardAmount", 24, {0.5f, 0.5f}, {36, 0}, {100, 40},
                               kit::Wrap::OneLine, Color::white());
    reward->onClick.Add(plane, &ActiveQuestPlane::OnRewardClick);
    if (engine::Application::isDevelopmentBuild()) {
        ui::Button* finish =
            Button(t, "DEBUGFINISHQUEST", kit::ButtonColour::Grey, {0, 0}, {70, 30}, {120, 40}, "finish");
        finish->onClick.Add(plane, &ActiveQuestPlane::DEBUGFINISHQUEST);
        ui::Button* fail = Button(t, "DEBUGFAILQUEST", kit::ButtonColour::Grey, {1, 0}, {-70, 30}, {120, 40}, "fail");
        fail->onClick.Add(plane, &ActiveQuestPlane::DEBUGFAILQUEST);
    }
    // CheckPanel works through these two references; exactly one of the planes is active after it.
    controller->ChoseQuestPlane = choose;
    controller->ActiveQuestPlane = active;
}

engine::GameObject* BuildQuestMenu(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIQuestMenu", parent, {500, 840}, kit::HeaderColour::Blue);
    auto* menu = panel.root->AddComponent<UIQuestMenu>();
    // The panel's single title gives way to two heads, of which OnTabClick shows the one belonging
    // to the chosen tab.
    panel.title->gameObject()->SetActive(false);
    for (int i = 0; i < 2; ++i) {
        ui::Text* head = kit::Label(panel.header, i == 0 ? "DailyProjectText" : "StreakText", 30, Color::white());
        kit::Inset(head->rectTransform(), 20, 0, 70, 0);
        // The index in this list is the tab id, and it must agree with ContentArea and with the id
        // the tab button passes.
        menu->TopPanelTabs.emplace_back(head->gameObject());
        (i == 0 ? menu->DailyProjectText : menu->StreakText) = head;
    }
    RectTransform* tabs = Rect(panel.body, "Tabs", {0.5f, 1}, {0, -34}, {440, 60});
    for (int i = 0; i < 2; ++i) {
        ui::Button* tab =
            Button(tabs, "Tab" + std::to_string(i), i == 0 ? kit::ButtonColour::Orange : kit::ButtonColour::Blue,
                   {0.5f, 0.5f}, {-112.f + 224.f * i, 0}, {216, 56});
        (i == 0 ? menu->DailyProjectTabText : menu->StreakTabText) = kit::ButtonLabel(tab);
        // The handler holds a Ref instead of a plain pointer, so a click after the menu is gone
        // finds null and does nothing. The index is copied, as the loop variable does not outlive
        // the loop.
        engine::Ref<UIQuestMenu> ref(menu);
        tab->onClick.Add([ref, i] {
            if (UIQuestMenu* m = ref.get()) m->OnTabClick(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* content = ui::NewUiObject(i == 0 ? "ProjectsTab" : "StreakTab", panel.body);
        // The 70 kept free at the top clear the tab row, which ends 64 below the body's upper
        // edge.
        kit::Inset(static_cast<RectTransform*>(content->transform()), 0, 0, 0, 70);
        if (i == 0)
            BuildProjects(content);
        else
            BuildStreak(content);
        menu->ContentArea.emplace_back(content);
    }
    panel.close->onClick.Add(menu, &UIQuestMenu::OnClickClose);
    return panel.root;
}

// ---------------------------------------------------------------- the small popups

engine::GameObject* BuildSuccess(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIQuestSuccess", parent, {460, 420}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UIQuestSuccess>();
    popup->HeadText = panel.title;
    popup->Description = kit::Label(panel.body, "Description", 22, kit::kInk, kit::Wrap::Lines);
    // Leaves 110 at the bottom for the button, whose upper edge is at 50 + 40 = 90.
    kit::Inset(popup->Description->rectTransform(), 20, 110, 20, 10);
    ui::Button* ok = Button(panel.body, "ConfirmButton", kit::ButtonColour::Green, {0.5f, 0}, {0, 50}, {240, 80});
    popup->ButtonText = kit::ButtonLabel(ok);
    ok->onClick.Add(popup, &UIQuestSuccess::OnConfirmClick);
    panel.close->onClick.Add(popup, &UIQuestSuccess::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildChosen(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIChosenQuest", parent, {500, 760}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIChosenQuest>();
    popup->HeadText = panel.title;
    kit::CardGrid* cards = kit::NewCardGrid(panel.body, "Cards", {440, 180}, 1);
    kit::Inset(static_cast<RectTransform*>(cards->transform()), 10, 10, 10, 10);
    popup->ContentArea = cards->content.get();
    // Same card as in the project menu, so its accept button starts the project by way of
    // QuestBlock.
    popup->QuestBlockPrefab = engine::Templates::Load(kCardPath);
    panel.close->onClick.Add(popup, &UIChosenQuest::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildExplanation(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIUnlockExplanation", parent, {480, 620}, kit::HeaderColour::Blue);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UIUnlockExplenation>();
    popup->HeadText = panel.title;
    RectTransform* side = Rect(panel.body, "SideBar", {0, 0.5f}, {56, 40}, {80, 420});
    // Each picture is 72 high and steps down by 84, leaving 12 between them; the first is centred
    // at -42, and five steps fill the bar's 420.
    for (int i = 0; i < UIUnlockExplenation::kSideImages; ++i)
        popup->SideBarImages[static_cast<std::size_t>(i)] =
            Pic(side, "SideBarImage" + std::to_string(i), {0.5f, 1}, {0, -42.f - 84.f * i}, {72, 72});
    popup->BodyText = kit::Label(panel.body, "BodyText", 22, kit::kInk, kit::Wrap::Lines);
    // The side bar spans 16 to 96 from the left, so the text begins at 110 to stay clear of it.
    kit::Inset(popup->BodyText->rectTransform(), 110, 110, 16, 10);
    ui::Button* ok = Button(panel.body, "ConfirmButton", kit::ButtonColour::Green, {0.5f, 0}, {0, 50}, {240, 80});
    popup->ButtonText = kit::ButtonLabel(ok);
    ok->onClick.Add(popup, &UIUnlockExplenation::OnClickClose);
    panel.close->onClick.Add(popup, &UIUnlockExplenation::OnClickClose);
    return panel.root;
}

// A template already registered under the path wins, so another layout can be put in beforehand
// and calling the registration twice changes nothing.
void RegisterIfMissing(const char* path, engine::Template::Builder builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

}  // namespace

// Parts come before what loads them: notes before the card, and notes, card, day and highlighter
// before the menu. Each builder that loads another path thus finds it registered.
void RegisterQuestScreenTemplates() {
    RegisterIfMissing(kNotePath, [](engine::Transform* p) { return BuildNote(p, false); });
    RegisterIfMissing(kProgressNotePath, [](engine::Transform* p) { return BuildNote(p, true); });
    RegisterIfMissing(kCardPath, BuildCard);
    RegisterIfMissing(kDayPath, BuildDay);
    RegisterIfMissing(kHighlighterPath, BuildHighlighter);
    RegisterIfMissing(UIQuestMenu::kTemplatePath, BuildQuestMenu);
    RegisterIfMissing(UIQuestSuccess::kTemplatePath, BuildSuccess);
    RegisterIfMissing(UIChosenQuest::kTemplatePath, BuildChosen);
    RegisterIfMissing(UIUnlockExplenation::kTemplatePath, BuildExplanation);
}

}  // namespace game
