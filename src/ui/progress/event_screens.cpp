/*
 * Drives the event overview with its tabs and the popup that hands out event rewards, and builds
 * the layouts of both in code. In the overview, tabs are numbered by position; a click on a tab or
 * an arrow goes through EventLayoutButton::OnClick, which sets the highlight and calls
 * ChangeCurrentEvent. The collect popup keeps two zero-based counters, one for the reward and one
 * for the ticket within it, and UpdateTicket redraws everything from them after each change.
 * RegisterEventScreenTemplates must run before these popups are opened by path.
 */
#include "ui/progress/event_screens.h"

#include <algorithm>
#include <string>

#include "config/event_data.h"
#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/event_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {
std::string Tr(const std::string& key) { return TranslationManager::GetTranslation(key); }
// Looked up anew on each call, and null when the service is not registered, so callers check the
// result.
EventService* Events() { return ServiceManager::TryGetService<EventService>(); }
TicketService* Tickets() { return ServiceManager::TryGetService<TicketService>(); }
}  // namespace

// ---------------------------------------------------------------- tab buttons

void EventLayoutButton::Awake() { AllLayoutButtons.push_back(this); }

void EventLayoutButton::OnDestroy() {
    // A destroyed tab has to leave the shared list, because OnClick writes to every button in it.
    AllLayoutButtons.erase(std::remove(AllLayoutButtons.begin(), AllLayoutButtons.end(), this), AllLayoutButtons.end());
}

void EventLayoutButton::OnClick() {
    // Every tab is switched off first, this one included, so the active sprite must be set after
    // the loop.
    for (EventLayoutButton* button : AllLayoutButtons)
        if (ui::Image* image = button->ButtonImage.get()) image->sprite = InactiveButton;
    if (ui::Image* image = ButtonImage.get()) image->sprite = ActiveSprite;
    // EventId holds the tab's position in the overview, not the id of the event;
    // ChangeCurrentEvent translates it.
    if (UIEventOverview* overview = MainUi.get()) overview->ChangeCurrentEvent(EventId);
}

// ---------------------------------------------------------------- the overview

void UIEventOverview::Awake() {
    if (HeadText) HeadText->set_text(Tr(TranslationKeys::Events));
    if (ShopButtonText) ShopButtonText->set_text(Tr(TranslationKeys::ToPremiumShop));
}

void UIEventOverview::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    BuildButtons();
}

// Rebuilds the tabs from the events running now and selects the first. Positions count only
// non-null events, so a list of A, null, B gives A position 0 and B position 1. The keys of
// eventInternId therefore have no gaps, and its size serves as the end mark in OnNextClick.
void UIEventOverview::BuildButtons() {
    eventInternId.clear();
    eventButtons.clear();
    // Old tabs are destroyed at once, so that they are out of the parent and the shared button
    // list before new ones are added. Going from the last child down keeps the remaining indices
    // valid.
    if (engine::Transform* parent = EventButtonParent.get())
        for (int i = parent->childCount() - 1; i >= 0; --i)
            engine::Object::DestroyImmediate(parent->GetChild(i)->gameObject());
    currentlySelected = 0;
    EventService* events = Events();
    std::vector<EventData*> running = events ? events->GetAllEvents() : std::vector<EventData*>{};
    // With no events the texts are blanked and a placeholder picture is shown. The maps stay
    // empty, so the arrows do nothing.
    if (running.empty()) {
        if (EventDuration) EventDuration->set_text("");
        if (EventName) EventName->set_text("");
        if (EventImage) EventImage->sprite = engine::Sprites::Load("Graphics/DEBUG/DEBUG_NoEvent");
        return;
    }
    int position = 0;
    for (EventData* event : running) {
        if (!event) continue;
        // Stored even when no tab can be made, so the event can still be shown by position.
        eventInternId[position] = event->EventId;
        engine::GameObject* go = EventButtonPrefab ? EventButtonPrefab->Instantiate(EventButtonParent.get()) : nullptr;
        if (auto* button = go ? go->GetComponentInChildren<EventLayoutButton>(true) : nullptr) {
            // Set here because the tab template cannot know which overview it will belong to;
            // without it a click would only change sprites.
            button->MainUi = engine::Ref<UIEventOverview>(this);
            if (auto* clickable = button->GetComponent<ui::Button>())
                if (ui::Text* label = kit::ButtonLabel(clickable)) label->set_text(event->Name);
            button->EventId = position;
            eventButtons[position] = engine::Ref<EventLayoutButton>(button);
        }
        ++position;
    }
    // Selecting through the click keeps the highlight and the content in step. Without a tab for
    // position 0 the content is filled directly.
    if (auto it = eventButtons.find(0); it != eventButtons.end() && it->second)
        it->second->OnClick();
    else
        ChangeCurrentEvent(0);
}

void UIEventOverview::ChangeCurrentEvent(int position) {
    auto id = eventInternId.find(position);
    EventService* events = Events();
    EventData* event = id != eventInternId.end() && events ? events->GetEvent(id->second) : nullptr;
    // An unknown position, or an event the service no longer finds, leaves the displayed event and
    // currentlySelected unchanged.
    if (!event) return;
    if (EventDuration) EventDuration->set_text(Tr(TranslationKeys::Until) + " " + kit::Date(event->EventEnd));
    if (EventName) EventName->set_text(event->Name);
    if (EventImage) EventImage->sprite = event->EventImage;
    currentlySelected = position;
}

// Stops at the last event instead of wrapping: with three events and position 2 selected, next is
// 3 and nothing happens. The move is made through the tab's OnClick so that the highlight follows.
void UIEventOverview::OnNextClick() {
    const int next = currentlySelected + 1;
    if (next >= static_cast<int>(eventInternId.size())) return;
    if (auto it = eventButtons.find(next); it != eventButtons.end() && it->second) it->second->OnClick();
}

void UIEventOverview::OnPreviousClick() {
    const int previous = currentlySelected - 1;
    // The first event is the lower end; there is no wrap to the last.
    if (previous < 0) return;
    if (auto it = eventButtons.find(previous); it != eventButtons.end() && it->second) it->second->OnClick();
}

void UIEventOverview::OnShopButtonClick() {
    if (auto* users = ServiceManager::TryGetService<UserService>()) users->OpenPremiumShop();
}

// ---------------------------------------------------------------- collecting

void UICollectRewards::Awake() {
    if (ClaimRewardText) ClaimRewardText->set_text(Tr(TranslationKeys::Claim));
    if (HeadText) HeadText->set_text(Tr(TranslationKeys::ClaimRewardsHead));
}

// Returns indices into ItemId and Amount, not ticket ids. With ItemId 5, 99, 7 and Amount 1, 2,
// where only 5 and 7 are known tickets, the result is just index 0: 99 is unknown and 7 has no
// amount. Each item left out is logged on every call. Without a ticket service the result is
// empty.
std::vector<int> UICollectRewards::GrantableTickets(const EventRewardData& reward) {
    std::vector<int> out;
    TicketService* tickets = Tickets();
    for (std::size_t i = 0; i < reward.ItemId.size(); ++i) {
        const bool known = tickets && tickets->AllTickets.count(static_cast<int>(reward.ItemId[i]));
        if (known && i < reward.Amount.size()) {
            out.push_back(static_cast<int>(i));
            continue;
        }
        engine::Log::Error("Event reward " + std::to_string(reward.EventId) + "/" + std::to_string(reward.RewardLevel) +
                           ": ticket " + std::to_string(reward.ItemId[i]) +
                           (known ? " has no amount" : " is not in the ticket table") + "; it is left out");
    }
    return out;
}

void UICollectRewards::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    rewardCounter = 0;
    ticketCounter = 0;
    EventService* events = Events();
    // With nothing to collect the popup closes straight away instead of showing blank fields.
    if (!events || events->RewardsToCollect.empty()) {
        OnClickClose();
        return;
    }
    UpdateTicket();
}

// Redraws the whole popup from the two counters and pulls both back into range first, so callers
// may change them before calling. A reward without grantable tickets is still shown, with no
// picture, "0 / 0" tickets and claiming disabled; the player can page past it.
void UICollectRewards::UpdateTicket() {
    EventService* events = Events();
    if (!events || events->RewardsToCollect.empty()) return;
    const int rewards = static_cast<int>(events->RewardsToCollect.size());
    rewardCounter = std::clamp(rewardCounter, 0, rewards - 1);
    const EventRewardData& reward = events->RewardsToCollect[static_cast<std::size_t>(rewardCounter)];
    const std::vector<int> grantable = GrantableTickets(reward);
    const int count = static_cast<int>(grantable.size());
    // The empty case is separate because clamp needs its upper bound to be no lower than its lower
    // one, and count - 1 would be -1.
    ticketCounter = count == 0 ? 0 : std::clamp(ticketCounter, 0, count - 1);
    const Ticket* ticket = nullptr;
    std::int64_t amount = 0;
    if (count > 0) {
        const int index = grantable[static_cast<std::size_t>(ticketCounter)];
        // Needs no check: an index in grantable means that the ticket service exists and its table
        // holds this id.
        ticket = &Tickets()->AllTickets.at(static_cast<int>(reward.ItemId[static_cast<std::size_t>(index)]));
        amount = reward.Amount[static_cast<std::size_t>(index)];
    }
    if (TicketImage) TicketImage->sprite = ticket ? ResourcesHelper::GetTicketIcon(ticket->IconId) : nullptr;
    if (TicketName) TicketName->set_text(ticket ? kit::Amount(amount) + "x " + ticket->Name : std::string());
    // Each arrow is enabled only if a step that way stays in range: with three tickets and counter
    // 2, next is off and previous is on.
    if (NextTicket) NextTicket->set_interactable(ticketCounter + 1 < count);
    if (PrevTicket) PrevTicket->set_interactable(ticketCounter > 0);
    if (NextReward) NextReward->set_interactable(rewardCounter + 1 < rewards);
    if (PrefReward) PrefReward->set_interactable(rewardCounter > 0);
    if (ClaimButton) ClaimButton->set_interactable(ticket != nullptr);
    // Counters start at zero but are shown from one, so counter 0 of 3 reads "1 / 3".
    if (RewardCounter) RewardCounter->set_text(std::to_string(rewardCounter + 1) + " / " + std::to_string(rewards));
    if (TicketCounter)
        TicketCounter->set_text(std::to_string(count == 0 ? 0 : ticketCounter + 1) + " / " + std::to_string(count));
    const EventData* event = events->GetEvent(reward.EventId);
    // The reward can name an event the service does not find; the name is then blank and the
    // reward stays claimable.
    if (EventName) EventName->set_text(event ? event->Name : std::string());
    if (RewardLevel) RewardLevel->set_text(Tr(TranslationKeys::Level) + " " + std::to_string(reward.RewardLevel));
}

void UICollectRewards::NextRewardButtonClick(bool next) {
    EventService* events = Events();
    if (!events) return;
    const int target = rewardCounter + (next ? 1 : -1);
    if (target < 0 || target >= static_cast<int>(events->RewardsToCollect.size())) return;
    rewardCounter = target;
    // The ticket position belongs to the old reward, so the new one starts at its first ticket.
    ticketCounter = 0;
    UpdateTicket();
}

void UICollectRewards::NextTicketClick(bool next) {
    EventService* events = Events();
    if (!events || events->RewardsToCollect.empty()) return;
    // Relies on rewardCounter being a valid index, which UpdateTicket ensures by clamping it.
    const auto& reward = events->RewardsToCollect[static_cast<std::size_t>(rewardCounter)];
    const int target = ticketCounter + (next ? 1 : -1);
    // The limit is the number of grantable tickets, not of ItemId entries, so left-out items are
    // never stepped onto.
    if (target < 0 || target >= static_cast<int>(GrantableTickets(reward).size())) return;
    ticketCounter = target;
    UpdateTicket();
}

// Grants the one ticket on display, then passes the whole reward to ConsumeReward, so the choice
// of ticket is final. Afterwards it shows a remaining reward, or closes when none is left.
void UICollectRewards::Claim() {
    // Ignores further clicks while the popup is closing, so a quick second click cannot claim
    // another reward.
    if (IsClosing()) return;
    EventService* events = Events();
    TicketService* tickets = Tickets();
    if (!events || !tickets || events->RewardsToCollect.empty()) return;
    // Copied, not referenced, because the list may change in ConsumeReward while the reward is
    // still in use.
    const EventRewardData reward = events->RewardsToCollect[static_cast<std::size_t>(rewardCounter)];
    const std::vector<int> grantable = GrantableTickets(reward);
    if (ticketCounter < 0 || ticketCounter >= static_cast<int>(grantable.size())) return;
    const auto index = static_cast<std::size_t>(grantable[static_cast<std::size_t>(ticketCounter)]);
    // Played before the counters move, while TicketImage still holds the claimed ticket's picture.
    if (auto* animations = ServiceManager::TryGetService<ScreenAnimationService>())
        animations->PlayPurchaseAnimation(TicketImage ? TicketImage->sprite : nullptr, nullptr);
    tickets->AddTicket(static_cast<int>(reward.ItemId[index]), static_cast<int>(reward.Amount[index]));
    events->ConsumeReward(reward);
    // Steps back one to stay in range after the removal: claiming the last of three, index 2,
    // shows index 1 of the remaining two. At index 0 it stays there.
    rewardCounter = std::max(rewardCounter - 1, 0);
    ticketCounter = 0;
    if (events->RewardsToCollect.empty())
        OnClickClose();
    else
        UpdateTicket();
}

// ---------------------------------------------------------------- layouts

namespace {

constexpr const char* kTabButtonPath = "Prefabs/UI/EventLayoutButton";

// Places a one-line label by its centre, measured from the parent's top middle, so y runs negative
// downwards: y -110 with height 40 covers 90 to 130 below the top.
ui::Text* Text(engine::Transform* parent, const std::string& name, int size, Vector2 pos, Vector2 box) {
    ui::Text* t = kit::Label(parent, name, size, kit::kInk, kit::Wrap::OneLine);
    kit::Place(t->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, pos, box);
    return t;
}

// The position counts from the given anchor to the button's centre, so buttons on the right edge
// use a negative x. Without a label text the caption is left for the popup's Awake or for the
// caller.
ui::Button* Button(engine::Transform* parent, const std::string& name, kit::ButtonColour colour, Vector2 anchor,
                   Vector2 pos, Vector2 size, const std::string& label = {}) {
    ui::Button* b = kit::NewButton(parent, name, colour, size, label);
    kit::Place(static_cast<RectTransform*>(b->transform()), anchor, anchor, {0.5f, 0.5f}, pos, size);
    return b;
}

engine::GameObject* BuildTabButton(engine::Transform* parent) {
    // Wide enough for an event's name ("Winter Event") at a readable size; two fit the row.
    ui::Button* b = kit::NewButton(parent, "EventLayoutButton", kit::ButtonColour::Blue, {210, 56});
    auto* tab = b->gameObject()->AddComponent<EventLayoutButton>();
    tab->ButtonImage = b->GetComponent<ui::Image>();
    tab->ActiveSprite = kit::KitSprite("tab_on");
    tab->InactiveButton = kit::KitSprite("tab_off");
    b->onClick.Add(tab, &EventLayoutButton::OnClick);
    return b->gameObject();
}

engine::GameObject* BuildOverview(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIEventOverview", parent, {500, 700}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UIEventOverview>();
    popup->HeadText = panel.title;
    // Two tabs of 210 and the spacing of 6 take 426 of the 460 available; a third would run over.
    RectTransform* tabs = ui::NewRect("EventButtons", panel.body, {0.5f, 1}, {0.5f, 1}, {0, -40}, {460, 60});
    auto* row = tabs->gameObject()->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // The row only positions the tabs; letting it control or expand sizes would override the 210
    // by 56 set on the tab template.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    popup->EventButtonParent = tabs;
    // BuildButtons copies this template once for each event. If the path is not registered when
    // this runs, the overview works without tabs.
    popup->EventButtonPrefab = engine::Templates::Load(kTabButtonPath);
    popup->EventName = Text(panel.body, "EventName", 28, {0, -110}, {440, 40});
    ui::Image* image = ui::NewImage("EventImage", panel.body, Color::white());
    kit::Place(image->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -270}, {300, 240});
    image->preserveAspect = true;
    // The picture is only for show and must not take clicks.
    image->raycastTarget = false;
    popup->EventImage = image;
    popup->EventDuration = Text(panel.body, "EventDuration", 22, {0, -420}, {440, 32});
    ui::Button* previous =
        Button(panel.body, "PreviousButton", kit::ButtonColour::Blue, {0, 1}, {50, -270}, {64, 64}, "<");
    ui::Button* next = Button(panel.body, "NextButton", kit::ButtonColour::Blue, {1, 1}, {-50, -270}, {64, 64}, ">");
    ui::Button* shop = Button(panel.body, "ShopButton", kit::ButtonColour::Green, {0.5f, 0}, {0, 50}, {320, 80});
    popup->ShopButtonText = kit::ButtonLabel(shop);
    previous->onClick.Add(popup, &UIEventOverview::OnPreviousClick);
    next->onClick.Add(popup, &UIEventOverview::OnNextClick);
    shop->onClick.Add(popup, &UIEventOverview::OnShopButtonClick);
    panel.close->onClick.Add(popup, &UIEventOverview::OnClickClose);
    return panel.root;
}

// One layout serves both collect paths; only the root object's name differs.
engine::GameObject* BuildCollect(engine::Transform* parent, const char* name) {
    kit::Panel panel = kit::BuildPanel(name, parent, {480, 640}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UICollectRewards>();
    popup->HeadText = panel.title;
    popup->EventName = Text(panel.body, "EventName", 26, {0, -30}, {440, 36});
    popup->RewardLevel = Text(panel.body, "RewardLevel", 22, {0, -68}, {300, 30});
    popup->RewardCounter = Text(panel.body, "RewardCounter", 20, {0, -104}, {200, 28});
    ui::Image* image = ui::NewImage("TicketImage", panel.body, Color::white());
    kit::Place(image->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -230}, {180, 180});
    image->preserveAspect = true;
    image->raycastTarget = false;
    popup->TicketImage = image;
    popup->TicketName = Text(panel.body, "TicketName", 24, {0, -344}, {400, 34});
    popup->TicketCounter = Text(panel.body, "TicketCounter", 20, {0, -382}, {200, 28});
    popup->PrefReward = Button(panel.body, "PrevReward", kit::ButtonColour::Orange, {0, 1}, {46, -104}, {60, 44}, "<<");
    popup->NextReward =
        Button(panel.body, "NextReward", kit::ButtonColour::Orange, {1, 1}, {-46, -104}, {60, 44}, ">>");
    popup->PrevTicket = Button(panel.body, "PrevTicket", kit::ButtonColour::Blue, {0, 1}, {56, -230}, {64, 64}, "<");
    popup->NextTicket = Button(panel.body, "NextTicket", kit::ButtonColour::Blue, {1, 1}, {-56, -230}, {64, 64}, ">");
    popup->ClaimButton = Button(panel.body, "ClaimButton", kit::ButtonColour::Green, {0.5f, 0}, {0, 50}, {260, 80});
    popup->ClaimRewardText = kit::ButtonLabel(popup->ClaimButton.get());
    // The arrows need a direction argument, so they use lambdas instead of member handlers. Each
    // one holds a Ref and checks it on the click, so nothing is called when it yields null.
    engine::Ref<UICollectRewards> ref(popup);
    popup->PrefReward->onClick.Add([ref] {
        if (auto* p = ref.get()) p->NextRewardButtonClick(false);
    });
    popup->NextReward->onClick.Add([ref] {
        if (auto* p = ref.get()) p->NextRewardButtonClick(true);
    });
    popup->PrevTicket->onClick.Add([ref] {
        if (auto* p = ref.get()) p->NextTicketClick(false);
    });
    popup->NextTicket->onClick.Add([ref] {
        if (auto* p = ref.get()) p->NextTicketClick(true);
    });
    popup->ClaimButton->onClick.Add(popup, &UICollectRewards::Claim);
    panel.close->onClick.Add(popup, &UICollectRewards::OnClickClose);
    return panel.root;
}

// Keeps whatever is already registered at the path, so calling this again changes nothing.
void RegisterIfMissing(const char* path, engine::Template::Builder builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

}  // namespace

void RegisterEventScreenTemplates() {
    // The tab button goes first because BuildOverview loads it by path.
    RegisterIfMissing(kTabButtonPath, BuildTabButton);
    RegisterIfMissing(UIEventOverview::kTemplatePath, BuildOverview);
    RegisterIfMissing(UICollectRewards::kTemplatePath,
                      [](engine::Transform* p) { return BuildCollect(p, "UICollectRewardNew"); });
    RegisterIfMissing(UICollectRewards::kNotesTemplatePath,
                      [](engine::Transform* p) { return BuildCollect(p, "UICollectRewards"); });
}

}  // namespace game
