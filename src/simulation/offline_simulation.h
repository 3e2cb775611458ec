#pragma once
// Earnings while the game was closed: from the current tower's employees, rooms and office
// upgrades the money and science points of one game day, scaled by the supporting roles and need
// rooms, the time away, the offline multiplier and the ticket bonuses; offered in a popup whose
// collect pays them once and whose second button pays them twice after a rewarded video.
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"

namespace game {

class FactoryService;
class MoneyService;
class UserService;
class IPopupModule;
class TowerBonuses;
class ScreenAnimationService;
class LoggingService;

class OfflineSimulation : public IService {
  public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;

    /// Computes the earnings since the profile's LastTime and offers them in the popup.
    void GenerateMoneyForWaitedTime();
    /// days -1: the game days since the profile's LastTime (never negative).
    void GetOfflineMoney(double days, bool fullAmount, HexavigesimalNumber& money, HexavigesimalNumber& science);
    /// Fills calculatedMoney and calculatedScience; fullAmount: full production, no time formula
    /// and no multipliers.
    void CalculateValues(double days, bool fullAmount);
    /// The artist-and-janitor factor, 0.1 to 1.
    double GetArtistJanitorMultiplier();
    void CountRooms();
    void CountEmployees();

    /// The popup's collect button (also when it is closed without a button).
    void AddCashToAccount();
    /// The popup's doubled-collect button: skipVideo pays twice at once; otherwise twice after a
    /// rewarded video, or the plain amounts at once when the video does not reward.
    void ShowVideoAds(bool skipVideo);
    /// At quit, before the quit save: an open offer is collected at its plain amounts and any
    /// collection still flying in is paid at once, so that the save holds it.
    void CollectBeforeQuit();
    void AddBoostedCashToAccount();
    /// End of the reward fly-in: pays the period's amounts once.
    void AddCashToAccountValue();
    void AddBoostedCashToAccountValues();
    void AddBoostedCashToAccountLate() {}
    /// 30 game seconds of full production, granted at once.
    void OfflineTimeVideo();
    void ShowGetMoneyPopup(const HexavigesimalNumber& money, const HexavigesimalNumber& science);

    HexavigesimalNumber calculatedMoney;
    HexavigesimalNumber calculatedScience;
    /// Start point of the reward fly-in.
    engine::Vector3 popupPosition{0.5f, 0.5f, 0};

    /// Employees per role, rooms per type and upgrade points, as last counted.
    std::map<Employee, float> employeeCounts;
    std::map<RoomType, int> roomCounts;
    int totalEmployees = 0;
    float upgradePoints = 0;

    /// Calls of GenerateMoneyForWaitedTime in this run.
    int runs = 0;

  private:
    /// One computed time away: paid once, whichever button or close collects it.
    struct Period {
        HexavigesimalNumber money, science;
        bool paid = false;
        /// 1 plain, 2 doubled; set when its collection starts.
        int factor = 1;
    };
    double Evaluate(const std::string& call) const;
    void StartCollection(int factor);
    void Pay(Period& period, int factor);

    /// Shown in the popup and not collected yet.
    std::shared_ptr<Period> offered_;
    /// The last period whose collection started.
    std::shared_ptr<Period> collecting_;

    FactoryService* factoryService_ = nullptr;
    MoneyService* moneyService_ = nullptr;
    UserService* userService_ = nullptr;
    IPopupModule* popupModule_ = nullptr;
    TowerBonuses* ticketService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    LoggingService* loggingService_ = nullptr;
};

}  // namespace game
