#pragma once
// Goody boxes: small reward boxes that float in above the top floor at random intervals of scaled
// game time, at most three at a time. Tapping one opens the goody-box popup with its reward,
// which pays it once, or twice after a rewarded video. A scene component of the boot scene; the
// boxes float in a container that it keeps above the tower's top floor.
//
// The first boxes a player sees follow the start-box script (sheet "GoodyBoxFirstRewards"); a
// start box counts as opened (UserData::OpenedStartGoodyBoxes) once its reward is collected (a
// popup closed without an answer collects the plain reward), so a quit before it, or a popup that
// could not open, brings the same start box again. Later
// rewards are drawn by weight among those the player may get (no olympia currency while the
// minigames are locked). A ticket reward keeps the card drawn at the tap with its own popup.
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "config/goody_box_data.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/registry/i_service.h"

namespace game {

class FactoryService;
class GoodyBoxBehaviour;
class LoggingService;
class ScreenAnimationService;
class TicketService;
class UserService;

enum class GoodyBoxState { Free = 0, Spawned = 1, Collected = 2 };

/// A start box at run time.
struct GoodyBoxConnection {
    int Number = 0;
    int RewardId = 0;
    GoodyBoxState State = GoodyBoxState::Free;
};

class GoodyBoxService : public engine::Component, public IService {
  public:
    static constexpr const char* kPopupTemplatePath = "Prefabs/Popups/UIGoodyBoxPopup";
    /// Boxes out at a time.
    static constexpr int kMaxBoxes = 3;
    /// Slots kept whatever the configuration says, so that every box out has one.
    static constexpr int kMinSlots = 3;
    /// Seconds between the two fly-ins (or sparkles) of a doubled reward.
    static constexpr float kDoubledRewardDelay = 1.f;

    /// A box was tapped (mini quests count it).
    engine::Event<> EventBoxCollected;
    /// The reward of a box was collected in its popup (the tutorial waits for it).
    engine::Event<> EventBoxUICollected;

    /// A tapped box's popup is wanted: the interface (ui/popups/service_popups.h) opens it,
    /// hands its answer to BoxUICollected and sets opened.
    struct PopupRequest {
        /// The opened box's own copy of its row, with the card drawn at the tap.
        GoodyBoxData box;
        /// The start-box number; -1 for a drawn box.
        int firstBoxId = -1;
        bool opened = false;
    };
    static inline engine::Event<PopupRequest&> EventPopupWanted;

    /// Boxes out now (never below 0).
    int totalBoxes = 0;
    /// Scene settings; the shipped box and popup are used when none is set.
    engine::TemplateRef GoodieBoxPrefab;
    /// The container the boxes float in (made under the service's object when none is set).
    engine::Ref<engine::Transform> GoodieBoxPosition;
    /// Shortest and longest wait between two boxes, seconds of game time.
    float minTime = 0, maxTime = 0;
    int maxBoxes = kMaxBoxes;
    /// The sum of every reward's weight.
    float allChances = 0;
    /// Whether the spawn routine may spawn (the tutorial holds boxes back for a while).
    bool SpawnBoxes = true;
    /// The start boxes in sheet order.
    std::vector<GoodyBoxConnection> FirstBoxes;
    /// Box slots; a box's slot index is its depth in the container.
    std::vector<engine::Ref<GoodyBoxBehaviour>> positions = std::vector<engine::Ref<GoodyBoxBehaviour>>(1);
    /// (reward id, doubled) pairs waiting for a reward fly-in to end.
    std::deque<std::pair<int, bool>> rewardQueue;

    void OnRegister() override {}
    void OnUnRegister() override {}
    /// Looks up the services, reads the waits and slots, follows the tower's floor count, the
    /// player's load and the prestige reset.
    void OnInitializedAll() override;

    /// Spawns one box at once: the first free start box, else a drawn reward; the tutorial's box
    /// flies ten times as fast. Null, with the reason logged, when no reward can be drawn or the
    /// box template builds no box.
    GoodyBoxBehaviour* SpawnBox(bool tutorialVersion);
    /// A box was tapped: draws the card of a ticket reward, opens the popup, counts the box gone
    /// and raises EventBoxCollected.
    void OnGoodyBoxClick(int rewardId, int firstBoxId);
    void AddGoodyBoxRewardValues(int rewardID, bool doubleReward);
    /// Pays the oldest queued reward (the end of a reward fly-in). An empty queue is logged.
    void GetGoodyBoxRewardValues();
    /// Pays the reward of the table row; a ticket reward draws its card now. An unknown id is
    /// logged and pays nothing.
    void GetGoodyBoxReward(int rewardID, bool doubleReward);
    /// Pays the reward of an opened box (a ticket reward: its own card). Doubling doubles the
    /// cards, the amount and the share; the ticket bonus is added once.
    void GetGoodyBoxReward(const GoodyBoxData& box, bool doubleReward);
    /// The reward fly-in from a world point, paying one queued reward when it arrives; premium
    /// plays a second one a second of game time later. Without the screen animations it pays at
    /// once.
    void PlayItemAnimation(bool premium, engine::Vector3 position, const BlimpDataBlock& data);
    /// The purchase sparkle of the data's sprite (premium: twice, a second apart).
    void PlayTicketAnimation(bool premium, const BlimpDataBlock& data);
    /// The popup's collection: counts a start box as opened, raises EventBoxUICollected and logs.
    void BoxUICollected(bool video, const GoodyBoxData& box, int firstBoxId);
    /// The popup could not be opened: a start box comes again.
    void BoxUIDismissed(int firstBoxId);
    /// Shows or hides the container with all boxes (the minigames hide them).
    void ChangeBoxesVisibility(bool visible);
    /// The prestige reset: every box goes.
    void RemoveAllBoxes();
    /// The tower's floor count changed: the container stands above the new top, the boxes glide
    /// after it.
    void OnFactoryUpdate(int value);
    /// The player's load: builds the start boxes and starts the spawn routine (once).
    void PrepareFirstBoxes();
    void PrepareRandomGoody();
    /// A reward id drawn by weight among the rewards the player may get; none when no reward has
    /// weight (logged by SpawnBox).
    std::optional<int> GetRandomGoody();

    /// The boxes out now, in slot order.
    std::vector<GoodyBoxBehaviour*> ActiveBoxes() const;
    /// The container's world height for a tower of the given number of floors.
    static float ContainerHeight(int floors);

  private:
    engine::Routine SpawnRoutine();
    engine::Routine TwiceRoutine(std::function<void()> once);
    float NextWait() const;
    void FlyIn(engine::Vector3 position, const BlimpDataBlock& data);
    void Sparkle(const BlimpDataBlock& data);
    engine::Transform* Container();
    GoodyBoxConnection* FirstBox(int number);
    int LiveBoxes() const;

    FactoryService* factoryService_ = nullptr;
    UserService* userService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    LoggingService* loggingService_ = nullptr;
    bool spawning_ = false;
};

}  // namespace game
