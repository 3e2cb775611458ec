// Local notifications: the set a pause or quit schedules for the player's state (one set at a
// time, nothing in the past, translated when scheduled), and the framework module's request codes.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/load_parts_of_config.h"
#include "engine/core/prefs.h"
#include "engine/io/datetime.h"
#include "engine/store/local_notifications.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "platform_fixture.h"
#include "progression/quest_service.h"
#include "services/notification_module.h"
#include "services/notification_service_new.h"
#include "simulation/user_data.h"

namespace platform_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Service = game::NotificationServiceNew;
namespace notifications = engine::notifications;

// The cases pause the game through OnGameQuit or ask the service directly, then look at what came
// out. A row is the number of a note within the service's set, worked out from its request code,
// so the tests can name notes without the codes themselves.
class NotificationTest : public PlatformTest {
  protected:
    void SetUp() override {
        // Pinned before the base SetUp, so that whatever it creates already sees this time, and
        // released after the base TearDown for the same reason. With the clock standing still,
        // delivery times can be compared for equality.
        DateTime::SetUtcNowForTests(DateTime(2026, 6, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
        PlatformTest::SetUp();
        service = game::ServiceManager::GetService<Service>();
        // Its cooldown long over: no gift-box note unless a case changes it.
        user->LastRewardBoxOpened = DateTime::Now().AddDays(-30);
        user->TimedOfferRunning = false;
        // The streak that unlocking the projects starts.
        user->StreakStarted = DateTime::Today();
        user->StreakProgress.assign(30, game::QuestState::Available);
    }
    void TearDown() override {
        PlatformTest::TearDown();
        DateTime::SetUtcNowForTests(std::nullopt);
    }
    /// The pending notes of the service by row.
    static std::map<int, notifications::Notification> Rows() {
        std::map<int, notifications::Notification> rows;
        // The device holds notes of more than one channel, so they are filtered by channel first;
        // subtracting the first request code from another channel's id would give a meaningless
        // row.
        for (const auto& n : notifications::Device().Pending())
            if (n.channel == Service::kChannelId) rows[static_cast<int>(n.id - Service::kFirstRequestCode)] = n;
        return rows;
    }
    static std::set<int> RowNumbers() {
        std::set<int> out;
        for (const auto& [row, n] : Rows()) out.insert(row);
        return out;
    }
    Service* service = nullptr;
};

TEST_F(NotificationTest, ANewPlayersSetHasTheFixedRemindersAtTheirTimesTranslatedWithTheIcons) {
    service->OnGameQuit();
    // Rows 1 to 3 and 14 to 16 depend on the player's state and are absent here: no projects, no
    // offer, and a gift box whose cooldown is long over.
    EXPECT_EQ(RowNumbers(), (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    const auto rows = Rows();
    EXPECT_EQ(rows.at(4).delivery, DateTime::Now().AddHours(2));
    EXPECT_EQ(rows.at(13).delivery, DateTime::Now().AddDays(28));
    EXPECT_EQ(rows.at(6).title, game::TranslationManager::GetTranslation("push_box_head")) << "spies not unlocked";
    EXPECT_EQ(rows.at(8).title, "Busy Studio");
    EXPECT_EQ(rows.at(8).smallIcon, "cup_small");
    EXPECT_EQ(rows.at(8).largeIcon, "cup_big");
    EXPECT_NE(rows.at(4).title, rows.at(5).title) << "two different random notes";
    const auto channels = notifications::Device().Channels();
    ASSERT_FALSE(channels.empty());
    EXPECT_EQ(channels.front().id, "ChannelId");
    EXPECT_EQ(channels.front().description, "Channel for Offline Notifications");
}

TEST_F(NotificationTest, TwoPausesLeaveOneSetAndSwitchingNotificationsOffWithdrawsIt) {
    service->OnGameQuit();
    const std::size_t once = notifications::Device().Pending().size();
    // The ten minutes tell the two sets apart: if the first had been kept, row 4 would still be
    // due ten minutes too early.
    DateTime::AdvanceClockForTests(TimeSpan::FromMinutes(10));
    service->OnGameQuit();
    EXPECT_EQ(notifications::Device().Pending().size(), once);
    EXPECT_EQ(Rows().at(4).delivery, DateTime::Now().AddHours(2)) << "the later pause's times";
    // What the file says is what the device holds.
    notifications::ResetForTests();
    EXPECT_EQ(notifications::Device().Pending().size(), once);

    // The set from the last pause is still pending at this point, so this pause has to withdraw it
    // and not merely schedule nothing new.
    user->ReceiveNotifications = false;
    service->OnGameQuit();
    EXPECT_TRUE(notifications::Device().Pending().empty());
}

TEST_F(NotificationTest, TheStateDecidesTheProjectSpyOfferAndGiftBoxRows) {
    ASSERT_FALSE(game::LoadPartsOfConfig::TimedOffers.empty());
    const ::TimedOffer& offer = game::LoadPartsOfConfig::TimedOffers.front();
    const double run = offer.RunTimeInHours, cheapest = offer.CheapestPriceAtHour;
    // Row 14 belongs to the half time and row 15 to the start of the lowest price, which is
    // counted back from the end. With 48 hours and 12, those would be hours 24 and 36. If the
    // order were reversed, the case just past the half time would already be past both, and its
    // expected row 15 could not be there.
    ASSERT_GT(run - cheapest, run * 0.5) << "the sheet's lowest price comes after the half time";
    struct Case {
        const char* name;
        std::function<void(game::UserData&)> state;
        std::set<int> rows;  // of 1 to 3 and 14 to 16
    };
    // The 0.1 hours in two cases are six minutes, enough to put the moment of a note in the past.
    // The cases run in order on one user and one service, so each pause also has to clear the rows
    // of the case before.
    const std::vector<Case> cases = {
        {"projects unlocked, none running", [](game::UserData& u) { u.QuestsUnlocked = true; }, {1, 2}},
        {"an offer just started",
         [](game::UserData& u) {
             u.TimedOfferRunning = true;
             u.TimedOfferId = 0;
             u.StartPointTimedOffer = DateTime::Now();
         },
         {14, 15}},
        {"an offer past its half time",
         [run](game::UserData& u) {
             u.TimedOfferRunning = true;
             u.StartPointTimedOffer = DateTime::Now().AddHours(-run * 0.5 - 0.1);
         },
         {15}},
        {"an offer past its lowest price",
         [run, cheapest](game::UserData& u) {
             u.TimedOfferRunning = true;
             u.StartPointTimedOffer = DateTime::Now().AddHours(-(run - cheapest) - 0.1);
         },
         {}},
        {"an offer outside the sheet",
         [](game::UserData& u) {
             u.TimedOfferRunning = true;
             u.TimedOfferId = 9999;
             u.StartPointTimedOffer = DateTime::Now();
         },
         {}},
        {"a gift box opened long ago",
         [](game::UserData& u) { u.LastRewardBoxOpened = DateTime::Now().AddDays(-30); },
         {}},
        {"a gift box opened an hour ago",
         [](game::UserData& u) { u.LastRewardBoxOpened = DateTime::Now().AddHours(-1); },
         {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.state(*user);
        service->OnGameQuit();
        std::set<int> stateRows;
        for (int row : RowNumbers())
            if (row <= 3 || row >= 14) stateRows.insert(row);
        EXPECT_EQ(stateRows, c.rows);
        // Each case sets just the fields it is about, so the rest has to be put back. Two of the
        // offer cases leave the id alone and rely on it being 0.
        user->QuestsUnlocked = false;
        user->TimedOfferRunning = false;
        user->TimedOfferId = 0;
        user->LastRewardBoxOpened = DateTime::Now().AddDays(-30);
    }
    // One warning for the pause with id 9999, not one for each of the two offer rows.
    EXPECT_EQ(log().Count("is not in the offers sheet", engine::LogType::Warning), 1);
}

TEST_F(NotificationTest, SpiesUnlockedMakeTheFourHourNoteTheSpyNote) {
    user->SpyUnlocked = true;
    service->OnGameQuit();
    EXPECT_EQ(Rows().at(6).title, game::TranslationManager::GetTranslation("push_spy_head"));
}

TEST_F(NotificationTest, OnlyARunningProjectGetsItsDoneOrTimeUpNote) {
    user->QuestsUnlocked = true;
    auto* quests = game::ServiceManager::GetService<game::QuestService>();
    auto quest = std::make_shared<game::QuestData>();
    // Started 2 hours ago and due 22 hours from now, as the last check expects: a project has 24
    // hours in all.
    quest->StartPoint = DateTime::Now().AddHours(-2);
    quest->NeededBubbles[game::EmployeeSubType::Programmer_Backend] = game::HexavigesimalNumber(1e9);
    quests->RunningQuest = quest;
    for (game::QuestState state : {game::QuestState::Completed, game::QuestState::Failed}) {
        quest->State = state;
        service->OnGameQuit();
        EXPECT_EQ(Rows().count(3), 0u);
    }
    quest->State = game::QuestState::Running;
    service->OnGameQuit();
    ASSERT_EQ(Rows().count(3), 1u);
    // Far too many bubbles for the day: the note says the time is up, at the deadline.
    EXPECT_EQ(Rows().at(3).title, game::TranslationManager::GetTranslation("project_timeup_push_head"));
    EXPECT_EQ(Rows().at(3).delivery, DateTime::Now().AddHours(22));
}

TEST_F(NotificationTest, TheRandomNotesOfOnePauseDiffer) {
    std::set<std::string> seen;
    // Only the first note of each pair is collected, so the loop has to bring each of the four to
    // first place at least once. If the draw is even, the chance that one is still missing after
    // 40 rounds is about 4 * 0.75^40, or 1 in 25000.
    for (int i = 0; i < 40; ++i) {
        const auto notes = service->GetRandomNotes(2);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_NE(notes[0].headKey, notes[1].headKey);
        seen.insert(notes[0].headKey);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(service->GetRandomNotes(5).size(), 4u) << "more than there are: all of them";
}

// ---------------------------------------------------------------- the framework module

using Marlix::Modules::Notifications::NotificationModule;
using Marlix::Modules::Notifications::RepeatingNotification;
using Marlix::Modules::Notifications::UniqueNotification;

class NotificationModuleTest : public PlatformTest {
  protected:
    NotificationModule* NewModule() {
        // Each call makes another module that reads the stored codes in OnRegister, which is how
        // the tests play a new start of the game while the device and the stored data stay.
        auto* m = engine::GameObject::Create("Notifications")->AddComponent<NotificationModule>();
        m->OnRegister();
        return m;
    }
    static UniqueNotification Unique(std::uint32_t code, TimeSpan in) {
        UniqueNotification n;
        n.RequestCode = code;
        n.ActionButtonText = "Title";
        n.NotificationText = "Text";
        n.FireDateTime = DateTime::UtcNow() + in;
        return n;
    }
    static std::vector<std::int64_t> Codes(const std::string& channel) {
        std::vector<std::int64_t> out;
        for (const auto& n : notifications::Device().Pending())
            if (n.channel == channel) out.push_back(n.id);
        return out;
    }
};

TEST_F(NotificationModuleTest, RemembersEachCodeOnceAndCancelAllCancelsThemAgain) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("NotificationData"));
    NotificationModule* m = NewModule();
    EXPECT_TRUE(m->data().ScheduledNotifications.empty());
    m->ScheduleLocalNotification(Unique(3, TimeSpan::FromHours(1)));
    // The same code again does not add a second note: the device and the stored list each hold 3
    // once.
    m->ScheduleLocalNotification(Unique(3, TimeSpan::FromHours(2)));
    RepeatingNotification daily;
    daily.RequestCode = 7;
    daily.RepeatingInterval = TimeSpan::FromDays(1);
    m->ScheduleLocalNotification(daily);
    // The list is already stored after the scheduling calls, with no separate save. A note can
    // outlive the running game, so the record needed to cancel it must do so too.
    EXPECT_EQ(engine::PlayerPrefs::GetString("NotificationData"), R"({"ScheduledNotifications":[3,7]})");
    EXPECT_EQ(Codes("default"), (std::vector<std::int64_t>{3, 7}));

    // Takes the note off the device but leaves its code in the list. Cancelling all therefore
    // cancels 3 a second time, which the device keeps as one entry.
    m->CancelLocalNotification(3u);
    EXPECT_EQ(Codes("default"), std::vector<std::int64_t>{7});
    EXPECT_EQ(NewModule()->data().ScheduledNotifications, (std::vector<std::int32_t>{3, 7})) << "still remembered";
    m->CancelAllLocalNotifications();
    EXPECT_TRUE(Codes("default").empty());
    const auto cancelled = notifications::Device().Cancelled();
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), 3), 1) << "each id once, at its latest cancel";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("NotificationData"));
}

TEST_F(NotificationModuleTest, RegistrationClearsWhatTheDeviceShowsAndReadsBadDataAsEmpty) {
    NotificationModule* m = NewModule();
    m->ScheduleLocalNotification(Unique(5, TimeSpan::FromMinutes(-5)));  // a moment past: due at once
    ASSERT_EQ(Codes("default"), std::vector<std::int64_t>{5});
    EXPECT_LT(notifications::Device().Pending().front().delivery, DateTime::Now());
    // Counted first, since registering m has already cleared the device once.
    const std::size_t clears = notifications::Device().Clears().size();
    // Text that is not JSON costs no more than the remembered codes: registration warns, goes on
    // with an empty list and still clears the device.
    engine::PlayerPrefs::SetString("NotificationData", "{not json");
    NotificationModule* next = NewModule();
    EXPECT_EQ(notifications::Device().Clears().size(), clears + 1);
    EXPECT_TRUE(Codes("default").empty()) << "the shown one is cleared";
    EXPECT_TRUE(next->data().ScheduledNotifications.empty());
    EXPECT_EQ(log().Count("do not read", engine::LogType::Warning), 1);
}

}  // namespace
}  // namespace platform_test
