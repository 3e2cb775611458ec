// The user service: currencies and their events, the not-enough messages, the autosave rhythm, the
// record's tower layout, the prestige reset and the unlock helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/globals.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "save_fixture.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "support/loopback_server.h"

namespace save_test {
namespace {

using game::HexavigesimalNumber;
using game::OfferType;
using H = HexavigesimalNumber;

// Starts every test with a launched game on a new profile. The derived fixtures for autosave and
// reset build on this state.
class UserServiceTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        Launch();
        // Taken after Launch(), which loads or creates the profile. The user service owns it, so
        // this pointer is only borrowed.
        user = users->User();
        ASSERT_NE(user, nullptr);
    }

    /// The record last handed to the backend.
    game::SaveData SavedRecord() const {
        game::SaveData out;
        // This is the text held by the backend, so a test can read it right after SaveUser(),
        // without waiting for the file to be written.
        auto text = backend->GetSavedText("UserData");
        // An ASSERT cannot be used in a function that returns a value, so a missing text is
        // reported here and an empty record is returned.
        EXPECT_TRUE(text);
        if (text) engine::json::FromText(*text, out);
        return out;
    }
    // Popups of other types may be open at the same time; they are left out, so the counts in the
    // tests cover messages only.
    std::vector<game::UIBasicPopup*> OpenMessages() const {
        std::vector<game::UIBasicPopup*> out;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* basic = dynamic_cast<game::UIBasicPopup*>(p)) out.push_back(basic);
        return out;
    }

    game::UserData* user = nullptr;
};

// Asking about a balance must work for any kind, including those without one: the answers are then
// false and zero, not an error.
TEST_F(UserServiceTest, AffordabilityAndBalancesNeverRaise) {
    user->set_CurrentBossPoints(H(5));
    user->set_CurrentPremium(3);
    user->CurrentOlympiaCurrency = 2;
    factoryService->SetMoney(H(100));
    struct Case {
        OfferType type;
        // The affordable price is the whole balance and the other is one more, which pins the
        // limit: 5 of 5 can be paid, 6 cannot.
        int affordable, tooMuch;
        H balance;
    };
    for (const Case& c :
         {Case{OfferType::BossPointOffer, 5, 6, H(5)}, Case{OfferType::HardCurrencyOffer, 3, 4, H(3)},
          Case{OfferType::SoftCurrencyOffer, 100, 101, H(100)}, Case{OfferType::OlympiaOffer, 2, 3, H(2)}}) {
        SCOPED_TRACE(game::EnumToString(c.type));
        EXPECT_TRUE(users->CanAfford(c.affordable, c.type));
        // Prices come as int and as big number, and both overloads have to agree.
        EXPECT_TRUE(users->CanAfford(H(static_cast<double>(c.affordable)), c.type));
        EXPECT_FALSE(users->CanAfford(c.tooMuch, c.type));
        EXPECT_FALSE(users->CanAfford(H(static_cast<double>(c.tooMuch)), c.type));
        EXPECT_EQ(users->GetCurrency(c.type), c.balance);
    }
    // Even a price of 0 is refused, since this kind has no balance to pay from.
    EXPECT_FALSE(users->CanAfford(0, OfferType::ScienceOffer)) << "science is never spent this way";
    EXPECT_FALSE(users->CanAfford(0, OfferType::OtherOffer));
    EXPECT_EQ(users->GetCurrency(OfferType::OtherOffer), H());
    // A number cast to the enum is answered with zero as well.
    EXPECT_EQ(users->GetCurrency(static_cast<OfferType>(42)), H());
}

// Payment does not ask CanAfford() itself; the caller has to do so first. Fractions are cut for
// the whole-number balances.
TEST_F(UserServiceTest, PaymentsTakeWithoutTestingAndTruncateFractions) {
    user->set_CurrentPremium(10);
    user->CurrentOlympiaCurrency = 10;
    factoryService->SetMoney(H(10));
    // The second argument keeps the fraction, so 2.9 really arrives. It is cut to 2, and 10
    // becomes 8.
    users->UseCurrency(H(2.9, true), OfferType::HardCurrencyOffer);
    users->UseCurrency(H(2.9, true), OfferType::OlympiaOffer);
    // Takes 15 from 10, which leaves -5: nothing stops the payment at zero.
    users->UseCurrency(15, OfferType::SoftCurrencyOffer);
    EXPECT_EQ(user->CurrentPremium(), 8);
    EXPECT_EQ(user->CurrentOlympiaCurrency, 8);
    EXPECT_EQ(factoryService->GetCurrentMoney(), H(-5)) << "a caller that skips CanAfford can go negative";
    for (OfferType t : {OfferType::ScienceOffer, OfferType::OtherOffer}) {
        // Caught by hand, because the name of the parameter in the error is checked and
        // EXPECT_THROW does not hand over the exception.
        try {
            users->UseCurrency(1, t);
            ADD_FAILURE() << "no error for " << game::EnumToString(t);
        } catch (const game::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.paramName(), "currency");
        }
    }
}

TEST_F(UserServiceTest, GrantsRoundAndAnnounceEveryGainBeforeItIsApplied) {
    std::vector<std::pair<OfferType, H>> announced;
    users->EventAddedCurrency.Add([&](OfferType t, H v) { announced.emplace_back(t, v); });
    user->set_CurrentPremium(0);
    // Without the second argument the number itself is rounded to 3 before AddCurrency() sees it.
    users->AddCurrency(H(2.9), OfferType::HardCurrencyOffer);
    EXPECT_EQ(user->CurrentPremium(), 3) << "the whole-number constructor rounds 2.9";
    users->AddCurrency(H(2.9, true), OfferType::HardCurrencyOffer);
    // Cutting goes toward zero: -2.9 takes away 2, so 3 + 2 - 2 is 3 again. Rounding down would
    // take 3 and leave 2.
    users->AddCurrency(H(-2.9, true), OfferType::HardCurrencyOffer);
    EXPECT_EQ(user->CurrentPremium(), 3) << "a broken amount is truncated: +2 then -2";
    users->AddCurrency(4, OfferType::OlympiaOffer);
    users->AddCurrency(H(7), OfferType::ScienceOffer);
    EXPECT_EQ(user->CurrentOlympiaCurrency, 4);
    EXPECT_EQ(factoryService->GetSciencePoints(), H(7));
    // One announcement for each of the five calls so far, the negative one included.
    EXPECT_EQ(announced.size(), 5u);

    // A kind without a balance is announced as every gain is, then raises.
    EXPECT_THROW(users->AddCurrency(H(1), OfferType::OtherOffer), game::ArgumentOutOfRangeError);
    EXPECT_THROW(users->AddCurrency(1, OfferType::OtherOffer), game::ArgumentOutOfRangeError);
    // Both overloads announced before they raised, which makes 5 + 2. A listener therefore hears
    // of a gain that is never booked.
    ASSERT_EQ(announced.size(), 7u);
    EXPECT_EQ(announced[5], std::make_pair(OfferType::OtherOffer, H(1)));
    EXPECT_EQ(announced[6], std::make_pair(OfferType::OtherOffer, H(1)));
}

// A gain passes through three events: the gain itself, the profile's new balance, and the
// service's own event for that balance. Each counter only counts the expected value, so the
// balance of 3 set below does not disturb it.
TEST_F(UserServiceTest, BossPointGainRaisesEachEventOnceAndCountsTheTotal) {
    int added = 0, profile = 0, service = 0;
    users->EventAddedCurrency.Add([&](OfferType t, H v) { added += t == OfferType::BossPointOffer && v == H(10); });
    user->BossPointsChanged.Add([&](H v) { profile += v == H(13); });
    users->EventBossPointsChanged.Add([&](H v) { service += v == H(13); });
    user->set_CurrentBossPoints(H(3));
    // Set apart from the balance, as the total grows by what is gained and not by what is held:
    // 100 + 10 is 110 while the balance goes from 3 to 13.
    user->TotalGatheredBossPoints = H(100);
    users->AddCurrency(10, OfferType::BossPointOffer);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(profile, 1);
    EXPECT_EQ(service, 1);
    EXPECT_EQ(user->TotalGatheredBossPoints, H(110));
}

TEST_F(UserServiceTest, PercentGrantsAndValues) {
    user->set_CurrentPremium(7);
    // The value and the grant treat the half differently: 3.5 is reported as 4, but the call below
    // adds 3.
    EXPECT_EQ(users->GetPercentValue(0.5f, OfferType::HardCurrencyOffer), H(4)) << "3.5 rounds half to even";
    users->AddCurrencyPercent(0.5f, OfferType::HardCurrencyOffer);
    EXPECT_EQ(user->CurrentPremium(), 10) << "7 + whole part of 3.5";
    user->set_CurrentPremium(5);
    // 2.5 goes down to 2 where 3.5 went up to 4, so this pair tells half-to-even from ordinary
    // rounding.
    EXPECT_EQ(users->GetPercentValue(0.5f, OfferType::HardCurrencyOffer), H(2)) << "2.5 rounds half to even";
    factoryService->SetMoney(H(200));
    users->AddCurrencyPercent(0.25f, OfferType::SoftCurrencyOffer);
    // A quarter of 200 is 50, added to the 200.
    EXPECT_EQ(factoryService->GetCurrentMoney(), H(250));
    EXPECT_THROW(users->AddCurrencyPercent(0.5f, OfferType::OtherOffer), game::ArgumentOutOfRangeError);
    EXPECT_THROW(users->GetPercentValue(0.5f, OfferType::OtherOffer), game::ArgumentOutOfRangeError);
}

// Each currency has its own texts. Hard currency differs in kind: its message is a question about
// buying and is confirmed with yes.
TEST_F(UserServiceTest, NotEnoughMessagesNameTheirCurrency) {
    struct Case {
        OfferType type;
        std::string head, body, button;
    };
    for (const Case& c :
         {Case{OfferType::BossPointOffer, "not_enough_currency_head_bp", "get_more_currency_bp", "ok"},
          Case{OfferType::SoftCurrencyOffer, "not_enough_currency_head_sc", "get_more_currency_sc", "ok"},
          Case{OfferType::OlympiaOffer, "not_enough_currency_head_oc", "get_more_currency_oc", "ok"},
          Case{OfferType::HardCurrencyOffer, "buy_additional_notes_head", "buy_additional_notes", "yes"}}) {
        SCOPED_TRACE(game::EnumToString(c.type));
        users->OpenNotEnoughCurrencyPopup(c.type);
        // The popup needs a frame before it is among the active ones.
        RunFrames(1);
        auto open = OpenMessages();
        ASSERT_EQ(open.size(), 1u);
        const auto& data = open.front()->popupData();
        // Compared through the translation keys, so the test does not depend on the wording.
        EXPECT_EQ(data->HeadText, game::TranslationManager::GetTranslation(c.head));
        EXPECT_EQ(data->BodyText, game::TranslationManager::GetTranslation(c.body));
        EXPECT_EQ(data->ButtonText, game::TranslationManager::GetTranslation(c.button));
        EXPECT_EQ(open.front()->Layer(), 4);
        // Each message is closed before the next case, otherwise the count of one above would fail
        // there.
        open.front()->OnClickConfirm();
        RunFrames(2);
        EXPECT_TRUE(OpenMessages().empty());
    }
    try {
        users->OpenNotEnoughCurrencyPopup(OfferType::ScienceOffer);
        ADD_FAILURE() << "no error for science";
    } catch (const game::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.paramName(), "type");
    }
}

// Builds an office, a diner and an empty office in the main column and two rooms at the side, then
// checks how they are spread over the lists of the record. The order of the entries is the order
// of the floors.
TEST_F(UserServiceTest, RecordLaysOutOfficesDesksAndNeedRooms) {
    game::OfficeRoomBehaviour* staffed = AddOffice({game::Employee::Programmer, game::Employee::Artist});
    ASSERT_NE(staffed, nullptr);
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(AddFloor(game::RoomType::Diner));
    ASSERT_NE(kitchen, nullptr);
    // The level comes back as the last number of the diner's entry, {1, 0, 2}.
    kitchen->SetNeedRoomLevel(2);
    ASSERT_NE(AddOffice({}), nullptr);
    game::VendingMachineRoomBehaviour* machine =
        tower->PlaceVendingRoom({game::FactoryBehaviour::kSideColumn, 1}, game::VendingMachineType::Coffee, true);
    ASSERT_NE(machine, nullptr);
    game::InvestorRoomBehaviour* playground =
        tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, 0}, game::InvestorType::Bow, true);
    ASSERT_NE(playground, nullptr);
    playground->Status = game::InvestorRoomStatus::Broken;
    RunFrames(2);
    // The clock is frozen so that the saved time can be compared exactly, and moved three minutes
    // so that the stamp of this save differs from any set during the launch.
    engine::DateTime::SetUtcNowForTests(engine::DateTime::UtcNow());
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan::FromMinutes(3));
    users->SaveUser();
    EXPECT_EQ(user->LastTime, engine::DateTime::Now()) << "every save stamps the last-seen time";
    // Released only after the comparison above, which needs Now() to stand still.
    engine::DateTime::SetUtcNowForTests(std::nullopt);

    const game::SaveData saved = SavedRecord();
    // Each office fills four entries: programmer, artist and two empty desks, then four empty
    // desks for the second one. The diner adds none.
    EXPECT_EQ(saved.Employees, (std::vector<int>{6, 1, 0, 0, 0, 0, 0, 0}));
    // Runs in step with the list above: 16 and 11 are the basic sub-types of the two employees,
    // and 999 marks an empty desk.
    EXPECT_EQ(saved.SubEmployees, (std::vector<int>{16, 11, 999, 999, 999, 999, 999, 999}));
    ASSERT_EQ(saved.BuildLevels.size(), 3u) << "shaft rooms have no entry";
    EXPECT_EQ(saved.BuildLevels[0], (game::SaveRoomData{0, 0, 0}));
    EXPECT_EQ(saved.BuildLevels[1], (game::SaveRoomData{1, 0, 2}));
    EXPECT_EQ(saved.BuildLevels[2], (game::SaveRoomData{0, 0, 0}));
    ASSERT_EQ(saved.BuildMachines.size(), 1u) << "side rooms are listed apart, tied to their floor";
    EXPECT_EQ(saved.BuildMachines[0], (game::SaveVendingData{1, 1, machine->GetRemainingCharges()}));
    ASSERT_EQ(saved.BuildInvestors.size(), 1u);
    EXPECT_EQ(saved.BuildInvestors[0], (game::SaveInvestorData{1, 0, true}));
    EXPECT_EQ(saved.NumberOfLiftCabins, 0);
    EXPECT_EQ(saved.NumberOfMaxExmployees, factoryService->MaxEmployees());
    EXPECT_EQ(saved.Money, factoryService->GetCurrentMoney());
    // The file is written by a background task, so the count below is only settled once that task
    // is gone.
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    EXPECT_EQ(backend->savesWritten(), 1);
}

// An empty tower is saved as empty lists, and the profile is still written along with them.
TEST_F(UserServiceTest, ATowerWithoutRoomsWritesEmptyLists) {
    users->SaveUser();
    const game::SaveData saved = SavedRecord();
    EXPECT_TRUE(saved.BuildLevels.empty());
    EXPECT_TRUE(saved.Employees.empty());
    EXPECT_TRUE(saved.SubEmployees.empty());
    ASSERT_TRUE(saved.UserData);
}

// ---------------------------------------------------------------- autosave

struct AutosaveCase {
    const char* name;
    float timeScale;
    // Time as the player feels it; multiplied by the time scale it gives the game time that the
    // autosave counts.
    double realSeconds;
    // The number of saves expected to be started within that time.
    int saves;
};

class AutosaveTest : public UserServiceTest, public ::testing::WithParamInterface<AutosaveCase> {
  protected:
    void TearDown() override {
        // The time scale is global, so it is set back before the tear-down and later tests run at
        // normal speed.
        engine::Time::SetTimeScale(1);
        UserServiceTest::TearDown();
    }
};

TEST_P(AutosaveTest, SavesEverySixtySecondsOfGameTime) {
    const AutosaveCase& c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    // Only the difference is checked, so saves made before the frames do not matter.
    const int before = users->saves;
    const double frame = 0.25;
    // 0.25 has an exact binary form, so the frames add up without rounding: 14.5 seconds are 58
    // frames, each worth one game second at fourfold speed.
    RunFrames(static_cast<int>(c.realSeconds / frame), frame);
    EXPECT_EQ(users->saves - before, c.saves);
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    // Frames here run faster than the compression of a save: a save that starts while the one
    // before is still compressing does nothing, and the next save writes its record.
    EXPECT_LE(backend->savesWritten(), c.saves);
    // Fewer files than saves are fine, but when a save was due at least one has to reach the disk,
    // and without one none may.
    EXPECT_EQ(backend->savesWritten() > 0, c.saves > 0);
}

// Game time is real time times scale, with a save at each full 60: 300 x 0 gives none, 59 x 1
// none, 121 x 1 two, 14.5 x 4 = 58 none, and 61 x 4 = 244 four.
INSTANTIATE_TEST_SUITE_P(TimeScales, AutosaveTest,
                         ::testing::Values(AutosaveCase{"Paused", 0.f, 300, 0},
                                           AutosaveCase{"NormalJustBefore", 1.f, 59, 0},
                                           AutosaveCase{"NormalTwice", 1.f, 121, 2},
                                           AutosaveCase{"FourfoldJustBefore", 4.f, 14.5, 0},
                                           AutosaveCase{"FourfoldFourTimes", 4.f, 61, 4}),
                         [](const ::testing::TestParamInfo<AutosaveCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- prestige reset

struct ResetCase {
    const char* name;
    // The employee limit before the reset; the next member is the limit after it.
    int slots;
    int expected;
};

class ResetSlotsTest : public UserServiceTest, public ::testing::WithParamInterface<ResetCase> {
  protected:
    // The start limit and the share are replaced with round numbers, so the expected results hold
    // whatever the shipped configuration says.
    void SetUp() override {
        UserServiceTest::SetUp();
        startSlots_ = game::LoadPartsOfConfig::GeneralFactory.StartMaxEmployees;
        multiplier_ = game::LoadPartsOfConfig::FactoryReset.ResetEmployeeMultiplier;
        game::LoadPartsOfConfig::GeneralFactory.StartMaxEmployees = 20;
        game::LoadPartsOfConfig::FactoryReset.ResetEmployeeMultiplier = 0.25f;
    }
    // Both values are static and outlive the test, so the old ones are put back.
    void TearDown() override {
        game::LoadPartsOfConfig::GeneralFactory.StartMaxEmployees = startSlots_;
        game::LoadPartsOfConfig::FactoryReset.ResetEmployeeMultiplier = multiplier_;
        UserServiceTest::TearDown();
    }

  private:
    int startSlots_ = 0;
    float multiplier_ = 0;
};

TEST_P(ResetSlotsTest, KeepsAShareOfTheSlotsAboveTheStart) {
    factoryService->set_MaxEmployees(GetParam().slots);
    users->ResetFactory();
    EXPECT_EQ(factoryService->MaxEmployees(), GetParam().expected);
}

// With a start of 20 and a share of 0.25, 40 slots give 20 + 5 = 25. For 42 the share is 5.5 and
// for 46 it is 6.5; both halves go to the even 6, so both end at 26.
INSTANTIATE_TEST_SUITE_P(Examples, ResetSlotsTest,
                         ::testing::Values(ResetCase{"FortyGiveTwentyFive", 40, 25},
                                           ResetCase{"FortyTwoRoundHalfToEven", 42, 26},
                                           ResetCase{"FortySixRoundHalfToEven", 46, 26}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return info.param.name; });

// Follows a whole reset: what the next run starts with, what the profile keeps, and that the
// record on hand belongs to the new run and not to the old one.
TEST_F(UserServiceTest, ResetStartsTheNextRunAndSavesItAsReset) {
    ASSERT_NE(AddOffice({game::Employee::Programmer, game::Employee::Programmer}), nullptr);
    ASSERT_NE(AddFloor(game::RoomType::Toilet), nullptr);
    RunFrames(2);
    // Kept for its address alone. The old tower is gone after the reset, so it must not be used
    // through this pointer.
    game::FactoryBehaviour* old = tower;
    factoryService->SetMoney(H(600));  // below the start money of 1000
    factoryService->AddSciencePoints(H(3));
    user->ThisTimeHeighest = 9;
    user->CurrentPremiumResetCounter = 2;
    user->set_CurrentPremium(30);
    int resets = 0;
    users->EventReset.Add([&] { ++resets; });
    // Has to be asked before the reset, since the same call is false afterwards.
    EXPECT_TRUE(users->ResetReady()) << "a fresh profile may reset at once";

    users->ResetFactory();
    // The swap of the towers is checked only after these frames, which give the old one time to go
    // and the new one time to start.
    RunFrames(2);
    EXPECT_EQ(resets, 1);
    // A twentieth of the difference to the start money carries over, and this holds for a
    // shortfall too: 1000 + 0.05 x (-400) is 980.
    EXPECT_EQ(factoryService->GetCurrentMoney(), H(1000 + 0.05 * (600 - 1000), true));
    EXPECT_EQ(factoryService->GetSciencePoints(), H());
    ASSERT_TRUE(factoryService->CurrentFactory);
    EXPECT_NE(factoryService->CurrentFactory.get(), old) << "the next tower is a new one";
    EXPECT_TRUE(factoryService->CurrentFactory->AllEmployees.empty());
    // The loaded record is dropped, otherwise the new tower would restore the old run from it.
    EXPECT_EQ(users->GetSaveData(), nullptr);
    EXPECT_FALSE(users->LoadFactoryOnly()) << "the next tower finds no loaded record";
    EXPECT_EQ(user->CurrentPremium(), 30) << "balances of the profile stay";
    EXPECT_FALSE(users->ResetReady()) << "the cooldown of the next reset runs";

    // The record written by the reset is the new run's: no boosts left, no height reached.
    const game::SaveData saved = SavedRecord();
    ASSERT_TRUE(saved.UserData);
    EXPECT_EQ(saved.UserData->CurrentPremiumResetCounter, 0);
    EXPECT_EQ(saved.UserData->ThisTimeHeighest, 0);
    EXPECT_TRUE(saved.BuildLevels.empty());
    EXPECT_EQ(saved.Money, factoryService->GetCurrentMoney());
}

// Goes through good, failing, failing, good and failing saves. The message is expected at the
// first failure of each series only, and the file must keep the bytes of the last save that
// worked.
TEST_F(UserServiceTest, AFullDiskIsToldOnScreenOnceUntilASaveSucceedsAndTheLastGoodSaveStays) {
    // Saves, waits for the background write, then runs enough frames for the watch to notice the
    // result. Without the wait, the error could come after the look.
    auto save = [&] {
        users->SaveUser();
        ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
        RunFrames(90);  // the watch looks once a second
    };
    save();
    ASSERT_EQ(backend->LastSaveError(), "");
    // The bytes are kept so that the file can be compared after the failed saves.
    const auto good = engine::files::ReadBytes(game::BackendCoreModule::kLocalSaveFile);
    ASSERT_TRUE(good);
    // Makes writes fail with a full-disk error for as long as the object lives. The destructor
    // takes the error away even when an ASSERT leaves the test early, so it cannot leak into other
    // tests.
    struct Disk {
        explicit Disk(bool full) {
            engine::SetWriteErrorForTests(full ? [](const std::filesystem::path&) { return ENOSPC; }
                                               : std::function<int(const std::filesystem::path&)>());
        }
        ~Disk() { engine::SetWriteErrorForTests(nullptr); }
    };
    {
        Disk full(true);
        save();
        EXPECT_NE(backend->LastSaveError(), "");
        auto open = OpenMessages();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open.front()->popupData()->BodyText, "Your progress cannot be saved: the disk is full");
        // Closed first, so a message found after the next failing save would have to be a new one.
        open.front()->OnClickConfirm();
        RunFrames(2);
        save();
        EXPECT_TRUE(OpenMessages().empty()) << "told once while the saves fail";
        EXPECT_EQ(engine::files::ReadBytes(game::BackendCoreModule::kLocalSaveFile), good)
            << "the last good save stays";
    }
    // The first good save ends the series of failures and arms the message again for the last
    // block.
    save();
    EXPECT_EQ(backend->LastSaveError(), "");
    EXPECT_TRUE(OpenMessages().empty());
    {
        Disk full(true);
        save();
        EXPECT_EQ(OpenMessages().size(), 1u) << "told again after a save that succeeded";
    }
}

TEST_F(UserServiceTest, TheResetSavesWhatItsHandlersMovedOnTo) {
    // A handler of the reset (the tutorial's step) changes the profile: the reset's save holds it.
    users->EventReset.Add([&] { user->TutorialStep = 34; });
    user->TutorialStep = 33;
    users->ResetFactory();
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    const game::SaveData saved = SavedRecord();
    ASSERT_TRUE(saved.UserData);
    EXPECT_EQ(saved.UserData->TutorialStep, 34);
}

// With the reset stamped ahead of the clock, a plain subtraction would make the player wait the
// cooldown plus two days. The wait has to be the cooldown alone, counted from now.
TEST_F(UserServiceTest, AResetStampedInTheFutureWaitsTheCooldownFromNowNeverLonger) {
    const double cooldown = game::LoadPartsOfConfig::GetResetSeconds(user->AmountResets);
    // With no cooldown the checks below would prove nothing.
    ASSERT_GT(cooldown, 0);
    // The clock was set back two days after the reset.
    user->LastReset = engine::DateTime::Now().AddSeconds(2 * 86400);
    EXPECT_FALSE(users->ResetReady());
    // The service returns a negative span while the player still has to wait, so the sign is
    // turned.
    const double remaining = -users->GetRemainingResetCooldown().TotalSeconds();
    // One second is allowed above for rounding, and up to a minute below for time that passes
    // during the test.
    EXPECT_LE(remaining, cooldown + 1);
    EXPECT_GT(remaining, cooldown - 60);
    // The stamp itself has been pulled back to the present. If it stayed in the future, the
    // countdown would begin again at each look and never run down.
    EXPECT_LE(user->LastReset, engine::DateTime::Now()) << "held, so that the countdown runs down from here";
}

TEST_F(UserServiceTest, DeleteSaveRemovesTheFilesAndMirrorsForbidsSavingAndQuits) {
    users->SaveUser();
    // Waits for the write to end, so that the file exists for the check below and no running task
    // can bring it back after the deletion.
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    ASSERT_TRUE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
    // Gives the player an id and stores it, so there is a mirror in the preferences for the
    // deletion to remove.
    game::BackendCoreModule::PlayerData->Sgid = "sg-1";
    game::BackendCoreModule::SavePlayerPrefs();
    const std::string sgidMirror = engine::Application::identifier() + ".sgid";
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(sgidMirror));
    const bool development = engine::Application::isDevelopmentBuild();
    // The flag is raised for this one call and then put back to what it was, as it is global.
    engine::Application::SetDevelopmentBuild(true);
    users->DeleteSave();
    engine::Application::SetDevelopmentBuild(development);
    EXPECT_FALSE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
    EXPECT_FALSE(engine::files::FileExists(game::BackendCoreModule::kPlayerFile));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(sgidMirror));
    EXPECT_FALSE(backend->SavingAllowed);
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is global as well and would otherwise still stand for later tests.
    engine::Application::ClearQuitRequest();
    // A save after the deletion, such as the one on quitting, must not create the file again.
    users->SaveUser();
    EXPECT_FALSE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
}

// ---------------------------------------------------------------- unlocks

TEST_F(UserServiceTest, RandomVendingMachineDrawsOnlyMissingTypes) {
    using V = game::VendingMachineType;
    // Two types are owned, so the draw has four left to choose from. It is random, so the check
    // below accepts any of them.
    user->UnlockedVendingMachines = {V::Energy, V::BubbleTea};
    const V drawn = users->AddRandomVendingMachine();
    EXPECT_TRUE(drawn == V::Coffee || drawn == V::Chocolate || drawn == V::Love || drawn == V::Motivation);
    EXPECT_EQ(user->UnlockedVendingMachines.size(), 3u);
    // The drawn type is added at the end of the list by the call itself; the caller does not have
    // to store it.
    EXPECT_EQ(user->UnlockedVendingMachines.back(), drawn);

    // Only BubbleTea is missing now, and it is not part of the draw: the result is Unknown and the
    // list keeps its five entries.
    user->UnlockedVendingMachines = {V::Energy, V::Coffee, V::Chocolate, V::Love, V::Motivation};
    EXPECT_EQ(users->AddRandomVendingMachine(), V::Unknown);
    EXPECT_EQ(user->UnlockedVendingMachines.size(), 5u);
    user->UnlockedVendingMachines.push_back(V::BubbleTea);
    // With all six owned the answer is the same, and Unknown is not added to the list.
    EXPECT_EQ(users->AddRandomVendingMachine(), V::Unknown);
    EXPECT_EQ(user->UnlockedVendingMachines.size(), 6u);
}

TEST_F(UserServiceTest, InvestorsUnlockOnceAndComeOncePerCooldown) {
    EXPECT_FALSE(users->GetInvestorReadyAndStart()) << "locked";
    int unlocked = 0;
    users->EventInvestorsUnlocked.Add([&] { ++unlocked; });
    users->UnlockInvestors();
    // The second call raises the event again, which makes two, but it must not add the Energy
    // machine twice.
    users->UnlockInvestors();
    EXPECT_EQ(unlocked, 2);
    EXPECT_TRUE(game::UserService::InvestorUnlocked);
    EXPECT_EQ(std::count(user->UnlockedVendingMachines.begin(), user->UnlockedVendingMachines.end(),
                         game::VendingMachineType::Energy),
              1);
    // A successful call also starts the cooldown, so the same question right after it is answered
    // with false.
    EXPECT_TRUE(users->GetInvestorReadyAndStart()) << "the first investor may come at once";
    EXPECT_FALSE(users->GetInvestorReadyAndStart());
    // The flag is static and survives the fixture, so it is cleared for the next test.
    game::UserService::InvestorUnlocked = false;
}

}  // namespace
}  // namespace save_test
