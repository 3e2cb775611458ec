#pragma once
// Mini quests: one short goal at a time, counted from game events (rooms placed, hires, goody
// boxes, money and boss points added, employee slots gained, vending machines placed, spies
// found), done by itself at its goal and paid through the reward popup. The tutorial starts the
// scripted quests (sheet 29); once it switches random quests on, a random quest (sheet 30) starts
// whenever the random wait of sheet 31 has passed on the UTC clock and no quest is open.
//
// A done quest stays the running quest until its reward is paid: it is saved like a running one
// and its reward popup opens again after the next load, and no random quest takes its place
// before it is paid. The claim pays the quest that completed, once. Counting and completion never
// raise: a quest that cannot pay logs a configuration error.
//
// A scene component of the boot scene, stepped every frame.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/config_rows.h"
#include "config/types/quest_types.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/offer_type.h"
#include "framework/types/room_type.h"
#include "progression/mini_quest.h"
#include "simulation/save/save_part.h"
#include "simulation/save/save_records.h"

namespace game {

class BossPointService;
class IPopup;
class UserData;
class UserService;

class MiniQuestService : public engine::Component, public IService, public SavePart {
  public:
    static constexpr const char* kPopupPath = "Prefabs/Popups/UIMiniQuests";

    engine::Event<> EventQuestAccepted;
    /// The running quest reached its goal (before it is marked done and its popup opens).
    engine::Event<> EventQuestCompleted;
    /// Right after the reward popup of a done quest opened.
    engine::Event<> EventQuestCompletedAfterUi;
    /// A done quest's reward was paid.
    engine::Event<> EventQuestRewarded;
    /// The running quest's progress, 0 to 1 (0 when a quest is forced or its reward claimed).
    engine::Event<float> EventQuestProgressChanged;

    /// Templates: the mini-quest popup and the reward popup (the shipped ones when none is set).
    engine::Ref<engine::Component> currentMiniQuestPopup;
    engine::Ref<engine::Component> rewardPopup;
    /// The mini-quest popup is wanted: ui/popups/service_popups.h opens it and sets opened.
    struct PopupRequest {
        IPopup* opened = nullptr;
    };
    static inline engine::Event<PopupRequest&> EventPopupWanted;
    std::map<int, ::ForcedMiniQuests> allForcedMiniQuests;
    std::vector<::RandomMiniQuests> allRandomMiniQuests;
    /// The game events are followed; random quests start only then.
    bool initialized = false;

    void OnRegister() override;
    void OnUnRegister() override {}
    // The record's part kept here.
    Stage SavePartStage() const override { return Stage::AfterTower; }
    void ReadSavePart(const SaveData& save) override;
    void WriteSavePart(SaveData& save) const override;
    /// Reads sheets 29 and 30 and follows the tower's first load and every prestige reset.
    void OnInitializedAll() override;
    /// Follows the game events of the current tower; reopens the reward popup of a done quest
    /// whose reward is not paid.
    void AddEvents();
    /// The random start.
    void Update() override;

    /// Starts the scripted quest (a quest running is replaced). A number the sheet lacks, or a
    /// quest that cannot be set up, is logged and starts nothing.
    void ForceQuest(int number);
    /// Starts a random quest when an acceptable row exists.
    void ForceRandomMiniQuest();
    /// A row drawn with equal chance among those the player can do now; none when none can.
    std::optional<::RandomMiniQuests> GetRandomMiniQuest() const;

    void ScienceTrigger();
    void EmployeeTrigger(Employee employee, EmployeeSubType type);
    void LevelMachineTrigger(RoomType type);
    void SpyTrigger();
    void BoxTrigger();
    void CurrencyTrigger(OfferType type, HexavigesimalNumber value);
    void CheckRunningQuest(MiniQuestTrigger trigger, const HexavigesimalNumber& value);

    /// The running quest reached its goal: its reward popup (once).
    void CompleteMiniQuest();
    /// The claim of a quest's popup: a non-currency reward is paid now, a currency reward when
    /// its fly-in arrives.
    void RewardQuest(const std::shared_ptr<MiniQuest>& quest);
    /// Pays the quest's reward (once) and raises EventQuestRewarded.
    void RewardMiniQuestValues(const std::shared_ptr<MiniQuest>& quest);
    void RewardQuestEffect(const std::shared_ptr<MiniQuest>& quest);

    /// Restores the saved quest (none: nothing); a done one waits for its popup. A record that does
    /// not set up is logged and dropped.
    void LoadQuest(const std::optional<MiniQuestSaveData>& data);
    /// What the save keeps: the running quest until its reward is paid.
    std::optional<MiniQuestSaveData> GetSaveData() const;
    /// The mini-quest popup on layer 4.
    void OpenMiniQuestPopup();

    /// The running quest, or none.
    MiniQuest* Running() const;

  private:
    UserData* User() const;
    std::shared_ptr<MiniQuest> RunningPtr() const;
    void StartQuest(std::shared_ptr<MiniQuest> quest);
    void OpenRewardPopup(const std::shared_ptr<MiniQuest>& quest);
    bool RewardPopupOpen() const;

    UserService* userService_ = nullptr;
    BossPointService* bossPointService_ = nullptr;
    ::MiniQuestSystem waits_;
};

}  // namespace game
