// A launch, quit and relaunch on the same game folder: the player, money and tower come back from
// the local save file, and the time away is paid once.
#include <gtest/gtest.h>

#include "config/enviroment_setting.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/registry/service_manager.h"
#include "save_fixture.h"
#include "simulation/happiness_service.h"
#include "simulation/work_time_service.h"
#include "ui/popups/ui_offline_cash_popup.h"

namespace save_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using game::Employee;
using game::HexavigesimalNumber;

class RelaunchTest : public FixedClockSaveTest {
  protected:
    // Gives the first active popup of this type, or null if none is open. It reads the popups
    // member, which a relaunch replaces, so call it again after each one instead of keeping the
    // result.
    game::UIOfflineCashPopup* OpenOfflinePopup() const {
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* popup = dynamic_cast<game::UIOfflineCashPopup*>(p)) return popup;
        return nullptr;
    }
};

TEST_F(RelaunchTest, QuitAndRelaunchRestoresThePlayerAndPaysTheTimeAwayOnce) {
    Launch();
    EXPECT_EQ(users->GetSaveData(), nullptr) << "first launch: a new player";
    users->User()->TutorialDone = true;
    users->User()->set_CurrentPremium(42);
    // Three programmers here and one trainer below make the four employees expected after the
    // relaunch. The two offices and the diner are counted there too.
    ASSERT_NE(AddOffice({Employee::Programmer, Employee::Programmer, Employee::Programmer}), nullptr);
    ASSERT_NE(AddFloor(game::RoomType::Diner), nullptr);
    ASSERT_NE(AddOffice({Employee::Trainer}), nullptr);
    RunFrames(2);
    // The money is set after the building and the frames, so the amount at the quit is exactly
    // 12345 whatever those did to it.
    factoryService->SetMoney(HexavigesimalNumber(12345));
    factoryService->set_MaxEmployees(41);
    game::ServiceManager::GetService<game::HappinessService>()->SetHappiness(80);
    // The boost end is a point in time, not a remaining duration. With three hours set and two
    // spent away, it still lies one hour ahead at the second launch and must come back unchanged.
    const DateTime boostEnd = DateTime::Now().AddHours(3);
    game::ServiceManager::GetService<game::WorkTimeService>()->VideoBoostEnding = boostEnd;

    // StartServices moves the test clock by this amount, so it has to be set before Relaunch.
    awayOnRelaunch = TimeSpan::FromHours(2);
    Relaunch();
    EXPECT_TRUE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
    ASSERT_NE(users->GetSaveData(), nullptr) << "second launch: the saved player";
    EXPECT_EQ(users->User()->CurrentPremium(), 42);
    EXPECT_TRUE(users->User()->TutorialDone);
    EXPECT_EQ(factoryService->MaxEmployees(), 41);
    EXPECT_EQ(game::ServiceManager::GetService<game::HappinessService>()->GetRawHappiness(), 80);
    EXPECT_EQ(game::ServiceManager::GetService<game::WorkTimeService>()->VideoBoostEnding, boostEnd);
    // Launch has already run one frame here, yet the balance is still the saved one: the time away
    // is offered in a popup and not added by itself.
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(12345)) << "before the time away is paid";
    EXPECT_EQ(tower->AllEmployees.size(), 4u);
    int offices = 0, kitchens = 0;
    // Entries may be null, so each is tested before its type is read. The bool result adds 0 or 1
    // to the count.
    for (auto& room : tower->AllRooms) {
        offices += room && room->Type == game::RoomType::Office;
        kitchens += room && room->Type == game::RoomType::Diner;
    }
    EXPECT_EQ(offices, 2);
    EXPECT_EQ(kitchens, 1);

    game::UIOfflineCashPopup* popup = OpenOfflinePopup();
    ASSERT_NE(popup, nullptr) << "two hours away are offered";
    // The offer is copied before the click, so the later sum does not depend on what collecting
    // does to the service's own value.
    const HexavigesimalNumber offered = offline->calculatedMoney;
    EXPECT_GT(offered, HexavigesimalNumber(1));
    popup->OnSubmitClick();
    // The payout is given 240 frames to reach the balance before it is compared.
    RunFrames(240);
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(12345) + offered);

    // A third launch right away finds the collected money saved and nothing more to pay.
    awayOnRelaunch = TimeSpan::Zero();
    // The balance must equal 12345 plus the one offer. A second payment would raise it, and a
    // collection missed by the save would lower it.
    Relaunch();
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(12345) + offered);
    EXPECT_EQ(OpenOfflinePopup(), nullptr);
}

TEST_F(RelaunchTest, ARecordWithoutAProfileGivesANewPlayerAndKeepsTheRun) {
    // UserData appears at two levels: as the blob's key in the file and, inside the blob, as the
    // null profile. The blob's value is itself JSON text, which is why it goes through ToText
    // below to be escaped.
    const std::string record = R"({"UserData":null,"Money":{"Number":777.0,"Exponent":0},"NumberOfMaxExmployees":50})";
    ASSERT_TRUE(engine::files::WriteText(game::BackendCoreModule::kLocalSaveFile,
                                         engine::json::ToText(engine::json::Json{{"Blobs", {{"UserData", record}}}})));
    // Launch has not run yet, so SaveUser is not hooked to the quit, and the record written by
    // hand is what the new world loads.
    Relaunch();
    ASSERT_NE(users->User(), nullptr);
    EXPECT_EQ(users->User()->TodaysOffersBought, std::vector<bool>(10, false)) << "the new-player template";
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(777));
    EXPECT_EQ(factoryService->MaxEmployees(), 50);
}

TEST_F(RelaunchTest, AnUnreadableSaveStartsANewPlayerAndIsKeptAside) {
    // The text breaks off in the middle of a value, as a half-written file would, so it cannot be
    // parsed.
    ASSERT_TRUE(engine::files::WriteText(game::BackendCoreModule::kLocalSaveFile, "{\"Blobs\": {\"UserData\": tru"));
    Relaunch();
    EXPECT_TRUE(backend->LocalSaveCorrupt());
    EXPECT_EQ(users->GetSaveData(), nullptr);
    ASSERT_NE(users->User(), nullptr);
    EXPECT_TRUE(engine::files::FileExists("game.corrupt.dat"));
}

// The day the restore plans at 10:00 uses the town of the save, not the chances a tower starts with.
TEST_F(RelaunchTest, TheRestoredDayIsPlannedWithTheSavedTownsChances) {
    Launch();
    ASSERT_NE(AddOffice({Employee::Programmer, Employee::Programmer}), nullptr);
    factoryService->Setting =
        game::EnviromentSetting(game::SettingAttribute::HappinessModifier, game::SettingAttribute::DirtChance, 1);
    const float dirt = factoryService->Setting.GetSettingValue(game::SettingAttribute::DirtChance);
    const float breaks = factoryService->Setting.GetSettingValue(game::SettingAttribute::BreakChance);
    // If both chances were 0.1, the final check would pass even when the day was planned with the
    // starting value.
    ASSERT_NE(dirt, 0.1f) << "a town whose chance differs from the one a tower starts with";

    // Relaunch is taken apart here because the listener must be added to the new user service
    // after it exists and before Launch loads the save.
    Quit();
    StartServices();
    // The value -1 marks that the listener has not run. If the event did not fire, the comparisons
    // at the end would fail.
    float dirtWhenPlanned = -1, breaksWhenPlanned = -1;
    // The locals are captured by reference, which holds because Launch raises the event while this
    // test body is still running. The ASSERT inside leaves just the lambda, and the -1 values then
    // fail the test.
    users->EventOnFactoryLoadDone.Add([&] {
        game::FactoryBehaviour* restored = factoryService->CurrentFactory.get();
        ASSERT_NE(restored, nullptr);
        dirtWhenPlanned = restored->ChanceDirt;
        breaksWhenPlanned = restored->ChanceBrokenComputer;
    });
    Launch();
    ASSERT_NE(users->GetSaveData(), nullptr);
    EXPECT_FLOAT_EQ(dirtWhenPlanned, dirt);
    EXPECT_FLOAT_EQ(breaksWhenPlanned, breaks);
}

}  // namespace
}  // namespace save_test
