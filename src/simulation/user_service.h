#pragma once
// Owner of the player's profile and writer of the save record; the single entry point for the
// game's currencies. A scene component of the boot scene, registered as a game service.
//
// Start-up: InitializedLoad reads the saved record (or makes a new player), starts the autosave
// (every 60 s of scaled game time) and raises EventOnLoadDone. The tower calls LoadFactoryOnly and
// then LoadFactory while it is created to take its state back from the loaded record.
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/datetime.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/json/blob_dictionary.h"
#include "framework/registry/i_service.h"
#include "framework/types/offer_type.h"
#include "framework/types/vending_machine_type.h"
#include "simulation/save/save_data.h"
#include "simulation/user_data.h"

namespace game {

class SaveStore;
class FactoryBehaviour;
class FactoryService;
class IPopupModule;
class OfflineSimulation;
class TowerBonuses;
class WorkTimeService;

class UserService : public engine::Component, public IService {
  public:
    /// Seconds of scaled game time between two autosaves.
    static constexpr float kAutosaveSeconds = 60.f;
    /// Copy of User()->InvestorUnlocked for components without a service reference.
    static inline bool InvestorUnlocked = false;

    /// Played at the prestige reset.
    engine::AudioClipPtr ResetSound;
    /// Set once the service can load the player (after the services are initialised).
    bool Ready = false;

    /// The live profile; null until InitializedLoad, then the same object for the whole run.
    UserData* User() const { return user_.get(); }
    /// The record read at start-up, or null (none saved, or dropped by a prestige reset).
    SaveData* GetSaveData() const { return loadedSave_.get(); }

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;

    /// Reads the player (a new one without a save), starts the autosave, raises EventOnLoadDone.
    void InitializedLoad();
    /// Reads the blob "UserData"; leaves User() null when there is none.
    void LoadUser();
    /// Why a local save's blobs cannot give the player's tower back (no record, or its tower does
    /// not read); empty when they can. The backend plays such a save only when nothing better is there.
    static std::string SaveRecordProblem(const BlobDictionary& blobs);
    /// First restore step while the tower is created: boss shop, slots, science, the tower
    /// itself, the mini quest. False without a loaded record.
    bool LoadFactoryOnly();
    /// Second restore step: happiness, money, the clock's schedules, the offline earnings,
    /// tickets and events; raises EventOnFactoryLoadDone. False without a loaded record.
    bool LoadFactory();
    /// Builds a new record from the live tower and services and hands it to the backend.
    void SaveUser();

    /// The prestige reset: tears the tower down and builds the next run.
    void ResetFactory();
    /// The reset's payout was added and the tower still waits for its reset (the reset screen
    /// does it). Until then the autosave writes nothing, and a pause or quit save resets first,
    /// so that no record holds the payout beside the old tower.
    bool ResetPending() const { return resetPending_; }
    void SetResetPending() { resetPending_ = true; }
    bool ResetReady() const;
    /// LastReset plus the cooldown; a LastReset in the future (a clock set back) is held to now first.
    engine::DateTime GetResetReadyTime() const;
    /// Now minus GetResetReadyTime() (negative while the cooldown runs).
    engine::TimeSpan GetRemainingResetCooldown() const;
    /// After a reset, once the tutorial is done and until the player has rated: raises RatingWanted.
    void CheckForRating();

    // Currencies. UseCurrency does not test the balance: callers test CanAfford first.
    bool CanAfford(int value, OfferType currency) const;
    bool CanAfford(HexavigesimalNumber value, OfferType currency) const;
    void UseCurrency(int value, OfferType currency);
    void UseCurrency(const HexavigesimalNumber& value, OfferType currency);
    void AddCurrency(int value, OfferType currency);
    void AddCurrency(const HexavigesimalNumber& value, OfferType currency);
    void AddBosspoints(const HexavigesimalNumber& value);
    void UseBosspoints(const HexavigesimalNumber& value);
    /// Grants percent (a fraction) of the current balance.
    void AddCurrencyPercent(float percent, OfferType currency);
    HexavigesimalNumber GetPercentValue(float percent, OfferType currency) const;
    /// The balance; 0 for a kind without one.
    HexavigesimalNumber GetCurrency(OfferType currency) const;

    void OpenNotEnoughCurrencyPopup(OfferType currency);
    void OpenNotEnoughPremiumPopup();
    /// Raises PremiumShopWanted.
    void OpenPremiumShop();

    // Unlocks and cooldowns.
    void UnlockInvestors();
    /// One machine type not yet unlocked (never BubbleTea), or Unknown when none is left.
    VendingMachineType AddRandomVendingMachine();
    /// A drawable type (every one but BubbleTea) that the player does not own yet: the random
    /// machine is sold and granted only then.
    static bool RandomVendingMachineLeft(const std::vector<VendingMachineType>& owned);
    /// True once per investor cooldown while investors are unlocked.
    bool GetInvestorReadyAndStart();
    void OlympiaCheck();
    /// Developer builds: deletes the local save, forbids saving and quits.
    void DeleteSave();

    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}

    /// The profile exists.
    engine::Event<> EventOnLoadDone;
    /// The tower's simulation state has been restored, or a new tower is ready.
    engine::Event<> EventOnFactoryLoadDone;
    /// Before a currency gain is applied (only for a kind that is granted).
    engine::Event<OfferType, HexavigesimalNumber> EventAddedCurrency;
    /// After a boss-point gain, with the new balance.
    engine::Event<HexavigesimalNumber> EventBossPointsChanged;
    /// After a prestige reset.
    engine::Event<> EventReset;
    /// During a reset: the next run's tower was made (the interface shows it from now on).
    engine::Event<FactoryBehaviour*> EventTowerReplaced;
    engine::Event<> EventInvestorsUnlocked;
    /// Raised to ask the player for a rating; the rating prompt (services/ui_rating_popup.h)
    /// subscribes and opens.
    static inline engine::Event<> RatingWanted;
    /// Raised to open the premium shop; the interface (ui/shop/premium_shop_opener.h) subscribes.
    static inline engine::Event<> PremiumShopWanted;

    /// Number of records handed to the backend in this run.
    int saves = 0;

    /// What the player is told when saves fail: "Your progress cannot be saved: " and the reason
    /// ("the disk is full" for a full disk, else the error's own words).
    static std::string SaveProblemText(const std::string& error);

  private:
    engine::Routine AutosaveRoutine();
    /// Tells the player on screen once when saves start to fail, and again only after one
    /// succeeded in between.
    engine::Routine SaveProblemWatch();
    bool ReadyToGrant(OfferType currency) const;
    SaveData BuildSaveData() const;
    bool TowerInPlace() const;
    friend class UserServiceTestAccess;

    std::shared_ptr<UserData> user_;
    std::unique_ptr<SaveData> loadedSave_;
    bool autosaveStarted_ = false;
    bool saveProblemShown_ = false;
    bool resetPending_ = false;
    /// The tower of this run has been restored (or built new) by its factory.
    bool towerRestored_ = false, toldTowerNotInPlace_ = false;

    FactoryService* factoryService_ = nullptr;
    OfflineSimulation* offlineSimulation_ = nullptr;
    WorkTimeService* workTimeService_ = nullptr;
    TowerBonuses* ticketService_ = nullptr;
    IPopupModule* popupModule_ = nullptr;
    SaveStore* backend_ = nullptr;
};

}  // namespace game
