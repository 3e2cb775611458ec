#pragma once
// Timed and until-reset premium buffs. Registered as a component on "SERVICES"; counts the
// running buffs down in real time while the game runs.
#include <map>
#include <vector>

#include "config/types/quest_types.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "progression/buff_data.h"
#include "simulation/progress_effects.h"
#include "simulation/save/save_part.h"

namespace game {

class BuffService : public engine::Component, public IService, public StaffBuffs, public SavePart {
  public:
    /// Seconds of real time between two countdown passes, and the time each pass takes off.
    static constexpr float CountdownStep = 0.2f;

    BuffService() { ResetFactors(); }
    ~BuffService() override { ResetFactors(); }

    // Effect factors, at their idle values while no buff runs (with the staff's two in
    // StaffBuffs). Shared, since they are read without a service reference.
    static inline float HappinessMultiplier = 1.f;
    static inline float ProgrammerExtraSpeed = 1.f;
    static inline float ArtistExtraSpeed = 1.f;
    static inline float TrainerExtraSpeed = 1.f;
    static inline float BubbleBoost = 1.f;

    /// The running buffs, TillReset first, then longest remaining first.
    engine::Event<std::vector<InternalBuffs*>> OnUpdateList;

    /// Provides the service as the staff's buffs.
    void OnRegister() override;
    void OnUnRegister() override {}
    /// Builds both tables, hooks the prestige reset and starts the countdown.
    void OnInitializedAll() override;

    // The record's part kept here.
    Stage SavePartStage() const override { return Stage::TowerBuilt; }
    void ReadSavePart(const SaveData& save) override;
    void WriteSavePart(SaveData& save) const override;

    /// Pays the offer in its currency and grants it; false (the not-enough popup shown) when
    /// the player cannot afford it. An unknown shop id throws std::out_of_range.
    bool BuyBuff(int shopBuffId);
    void BuyBuffNoReturn(int shopBuffId) { BuyBuff(shopBuffId); }
    /// Diner 13, Toilet 12, Funzone 14; other types throw std::out_of_range naming "type".
    bool TryBuyRoomUpgradeBuff(RoomType type);
    /// Grants one offer without payment; an unknown shop id throws std::out_of_range.
    void GetBuff(int shopBuffId, bool playAnimation);
    /// Applies and announces the buff when it is active.
    void StartBuff(InternalBuffs& buff);
    void ApplyBuff(int) {}

    bool IsBuffActive(int internalId) const;
    bool IsBuffActiveShopId(int shopId) const override;
    const std::map<int, ShopBuffs>& GetAllShopBuffs() const { return allBuffs; }
    const std::map<int, InternalBuffs>& GetAllInternalBuffs() const { return allInternalBuffs; }
    const ShopBuffs& GetBuffForQuestTrigger(MiniQuestTrigger trigger) const;
    const ShopBuffs& GetContextBuff() const;
    HexavigesimalNumber GetBosspointsForTripleA() const;

    float GetEmployeeSpecificBoost(Employee type) const override;
    int GetEmployeeBuffEffectId(Employee type) const override;
    bool IsEmployeeBuffActive(Employee type) const;
    int GetEmployeeEffectId(Employee type) const;

    /// One entry per internal buff, in table order.
    std::vector<BuffDataStruct> GetSaveBuffs() const;
    /// Sets the saved remaining times (replacing) and starts the active ones again; a one-time
    /// buff is not paid a second time.
    void LoadSavedBuffs(const std::vector<BuffDataStruct>& saved);
    void ForceSetLoaded(bool value) { loadDone = value; }
    bool LoadDone() const { return loadDone; }
    void UpdateAllBuffs();
    /// Upgrades every need room whose premium upgrade belongs to this buff.
    void UpdateNeedRooms(InternalBuffs& buff);
    void ShowGeneratedMoney(const HexavigesimalNumber& money, const std::string& name);

    /// One countdown pass taking elapsed real seconds off every running timed buff (the routine
    /// runs one about every CountdownStep real seconds).
    void CountdownPass(float elapsed = CountdownStep);

  private:
    static void ResetFactors();
    void BuildTables();
    void OnFactoryReset();

    void ApplySkipA(InternalBuffs& buff);
    void RemoveSkipA(InternalBuffs& buff);
    void AddAtomicBull(InternalBuffs& buff);
    void RemoveAtomicBull(InternalBuffs& buff);
    void AddBubbleTea(InternalBuffs& buff);
    void RemoveBubbleTea(InternalBuffs& buff);
    void TurnSCToBP(InternalBuffs& buff);
    void AddWorkingHours(InternalBuffs& buff);
    void RemoveWorkingHours(InternalBuffs& buff);
    void AddHappynessMultiplier(InternalBuffs& buff);
    void RemoveHappynessMultiplier(InternalBuffs& buff);

    std::map<int, ShopBuffs> allBuffs;
    std::map<int, InternalBuffs> allInternalBuffs;
    /// Internal ids in creation order (the order of the save).
    std::vector<int> internalOrder;
    bool loadDone = false;
    bool initialized = false;
};

}  // namespace game
