// The save-game server's notifications: polling, dispatch once per run, payouts that are granted
// once and acknowledged, support actions, and the ids that go with the next save.
#include <gtest/gtest.h>

#include "backend/notification_sub_module.h"
#include "backend/payment_sub_module.h"
#include "backend_fixture.h"

namespace backend_test {
namespace {

using game::BackendCoreModule;
using game::NotificationSubModule;
using testing_support::Answer;
using testing_support::SaveRequest;
using Json = nlohmann::json;

const char* kPoll = "api/savegame/notifications";
const char* kDelivered = "api/savegame/notifications/delivered";

// The id is stored under "nid", the same name the acknowledgement uses to send it back.
Json Note(const std::string& id, const std::string& type, Json data = Json::object()) {
    return {{"nid", id}, {"Type", type}, {"Data", data}};
}
// A braced list of notes becomes a JSON array. For no notes, pass Json::array(), because empty
// braces would give null.
std::string Reply(Json notes, bool success = true) {
    return Json{{"Success", success}, {"Notifications", notes}}.dump();
}

class NotificationTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Answers with the id it was sent, so that a confirmation names the notification it
        // belongs to.
        server->Route(kDelivered, [](const SaveRequest& r) {
            return Json{{"Success", true}, {"NID", r.json.value("nid", "")}};
        });
        StartBackend();
        BackendCoreModule::PlayerData->Sgid = "sg-me";
        BackendCoreModule::RegisterSubModule<NotificationSubModule>();
        // Both handlers write to the fixture's calls, so a test can check the order of dispatch as
        // well as the number.
        NotificationSubModule::OnSupportActive().Add([this] { calls.push_back("support"); });
        NotificationSubModule::OnUserBlocked().Add([this] { calls.push_back("blocked"); });
    }
};

// The interval counts from the end of a poll, not from its start. The test therefore waits for
// PollOutstanding() to turn false before it advances the time.
TEST_F(NotificationTest, APollGoesOutAnIntervalAfterThePreviousEndedAndAChangeWaitsForAPollOut) {
    server->Route(kPoll, [](const SaveRequest&) { return Json{{"Success", true}}; });
    NotificationSubModule::StartGetNotifications(30);
    // 29 of 30 s: nothing may have gone out yet. The two seconds after it pass the limit.
    RunSeconds(29);
    RunFrames(3);
    EXPECT_TRUE(server->Received(kPoll).empty());
    RunSeconds(2);
    ASSERT_TRUE(Pump([&] { return server->Received(kPoll).size() == 1; }));
    const auto poll = server->Received(kPoll)[0];
    EXPECT_EQ(poll.json.at("sgid"), "sg-me");
    ASSERT_TRUE(Pump([&] { return !NotificationSubModule::PollOutstanding(); }));

    // A slow poll is out when the purchase asks for 3 s: polling goes on from its answer.
    server->Override(kPoll, Answer::Slow(400));
    RunSeconds(31);
    ASSERT_TRUE(Pump([&] { return NotificationSubModule::PollOutstanding(); }));
    // Asked twice while a poll is out: the new interval takes effect when that poll has ended.
    NotificationSubModule::StartGetNotifications(3);
    NotificationSubModule::StartGetNotifications(3);
    server->ClearOverrides();
    ASSERT_TRUE(Pump([&] { return !NotificationSubModule::PollOutstanding(); }));
    // Counted only after the slow poll has ended, so the next request can be told from it.
    const std::size_t before = server->Received(kPoll).size();
    // More than one interval of 3 s but less than two, so one further poll is expected.
    RunSeconds(4);
    ASSERT_TRUE(Pump([&] { return server->Received(kPoll).size() == before + 1; }));

    // No save-game id: nothing goes out.
    BackendCoreModule::PlayerData->Sgid.clear();
    ASSERT_TRUE(Pump([&] { return !NotificationSubModule::PollOutstanding(); }));
    // Time for several intervals of 3 s, so the unchanged count shows that the missing id holds
    // the polls back.
    RunSeconds(10);
    RunFrames(3);
    EXPECT_EQ(server->Received(kPoll).size(), before + 1);
}

TEST_F(NotificationTest, SupportAndBlocksAreDispatchedOncePerRun) {
    // Set explicitly, so that the later false can only come from the notification.
    BackendCoreModule::SavingAllowed = true;
    // The reply is handed over directly, without the server, which leaves timing out of the test.
    NotificationSubModule::EvaluateNotifications(Reply({Note("s1", "support_is_active")}));
    EXPECT_TRUE(BackendCoreModule::PlayerData->SupportActive);
    EXPECT_FALSE(BackendCoreModule::SavingAllowed);
    // The same id again is not dispatched again, and that reply clears the support mark.
    NotificationSubModule::EvaluateNotifications(Reply({Note("s1", "support_is_active")}));
    EXPECT_FALSE(BackendCoreModule::PlayerData->SupportActive);
    NotificationSubModule::EvaluateNotifications(Reply({Note("b1", "user_is_blocked")}));
    // "support" is there once although "s1" came twice: ids already dispatched in this run are
    // skipped.
    EXPECT_EQ(calls, (std::vector<std::string>{"support", "blocked"}));

    // An empty list clears a support mark that is set.
    BackendCoreModule::PlayerData->SupportActive = true;
    NotificationSubModule::EvaluateNotifications(Reply(Json::array()));
    EXPECT_FALSE(BackendCoreModule::PlayerData->SupportActive);
}

// The reply also carries a support note. The lock must win: the note is neither dispatched nor
// kept as pending.
TEST_F(NotificationTest, ALockedDeviceSwitchesSavingOffAndNothingElse) {
    BackendCoreModule::SavingAllowed = true;
    int locked = 0;
    NotificationSubModule::OnDeviceLocked().Add([&] { ++locked; });
    NotificationSubModule::EvaluateNotifications(
        Json{{"Success", false}, {"LockedByDevice", true}, {"Notifications", {Note("s2", "support_is_active")}}}
            .dump());
    EXPECT_EQ(locked, 1);
    EXPECT_FALSE(BackendCoreModule::SavingAllowed);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(NotificationSubModule::GetPendingNotificationIds().has_value());
}

TEST_F(NotificationTest, ANameWithABlankSurvivesANameChangeAndItsAcknowledgementIsSent) {
    int changed = 0;
    NotificationSubModule::OnNameChangedBySupport().Add([&] { ++changed; });
    NotificationSubModule::EvaluateNotifications(
        Reply({Note("n1", "username_changed_by_admin", {{"Username", "Anna Lee"}, {"BattleTag", 77}})}));
    // The name is taken whole, blank included, together with the new tag from the same note.
    EXPECT_EQ(BackendCoreModule::PlayerName(), "Anna Lee");
    EXPECT_EQ(BackendCoreModule::BattleTag(), 77);
    EXPECT_EQ(changed, 1);
    // The handler here only counts, so the acknowledgement is sent by the sub-module itself. For
    // payments the game's handler has to ask for it.
    ASSERT_TRUE(Pump([&] { return server->Received(kDelivered).size() == 1; }));
    EXPECT_EQ(server->Received(kDelivered)[0].json.at("nid"), "n1");
}

TEST_F(NotificationTest, PendingIdsGoWithTheNextSaveNewestLast) {
    // Without pending ids there is no value at all, rather than the text of an empty list.
    EXPECT_FALSE(NotificationSubModule::GetPendingNotificationIds().has_value());
    NotificationSubModule::EvaluateNotifications(Reply({Note("a", "other"), Note("b", "other")}));
    NotificationSubModule::EvaluateNotifications(Reply({Note("b", "other"), Note("c", "other")}));
    // "b" is in both replies but is listed once, at the place of its first arrival. value_or turns
    // a missing value into a failed comparison instead of an exception.
    EXPECT_EQ(NotificationSubModule::GetPendingNotificationIds().value_or(""), R"(["a","b","c"])");
    NotificationSubModule::ClearPendingNotifications();
    EXPECT_FALSE(NotificationSubModule::GetPendingNotificationIds().has_value());
}

// One note that cannot be granted must not stop the loop, so the support note after it is still
// dispatched. Without an acknowledgement the gift remains listed.
TEST_F(NotificationTest, AnItemGiftTheGameDoesNotGrantStaysOnTheServerAndTheReplyGoesOn) {
    NotificationSubModule::EvaluateNotifications(
        Reply({Note("i1", "inventory_changed", {{"Added_Items", Json::array()}}), Note("s3", "support_is_active")}));
    EXPECT_EQ(calls, (std::vector<std::string>{"support"}));
    EXPECT_TRUE(server->Received(kDelivered).empty());
}

// ---------------------------------------------------------------- payments

class PaymentNotificationTest : public NotificationTest {
  protected:
    // The handler plays the part of the game: it records the grant and then acknowledges it. The
    // package pointer may be null, so "+package" is added only when the payment's package was
    // found.
    void SetUp() override {
        NotificationTest::SetUp();
        NotificationSubModule::OnPayCoinsReceived().Add(
            [this](const game::Payment& p, const game::PayPackage* package, const std::string& id) {
                calls.push_back("pay:" + p.Package + (package ? "+package" : "") + ":" + id);
                NotificationSubModule::DeliverNotification(id);
            });
    }
    // Names the same package as the list in MakePaymentReady(), so a payment can be matched once
    // that list has been loaded.
    static std::string PaymentReply(const std::string& id) {
        return Reply({Note(id, "payment_coins_received",
                           {{"Payment", {{"Package", "hollowmarch01"}, {"Coins", 100}, {"User", "Anna Lee"}}}})});
    }
    // The routes and the payment id come before the registration, because the lists are fetched
    // once the sub-module is registered. A failed ASSERT in here leaves only this helper, not the
    // test that called it.
    void MakePaymentReady() {
        server->Route("api/payment/mobilepackages", [](const SaveRequest&) {
            return Json{{"Success", true}, {"Packages", {{{"PackageName", "hollowmarch01"}, {"Bonus", 100}}}}};
        });
        server->Route("api/payment/payitems", [](const SaveRequest&) {
            return Json{{"Success", true}, {"Items", Json::array()}};
        });
        server->Route("api/payment/payevents", [](const SaveRequest&) {
            return Json{{"Success", true}, {"Events", Json::array()}};
        });
        BackendCoreModule::PlayerData->PaymentID = 5;
        BackendCoreModule::RegisterSubModule<game::PaymentSubModule>();
        ASSERT_TRUE(Pump([&] { return game::PaymentSubModule::PayPackages().has_value(); }));
    }
};

// A payment held back must not count as dispatched: the same id has to be accepted again later,
// unlike a support note, which is skipped the second time.
TEST_F(PaymentNotificationTest, APaymentBeforeThePackagesIsHeldBackAndGrantedFromALaterReply) {
    NotificationSubModule::EvaluateNotifications(PaymentReply("p1"));
    EXPECT_TRUE(calls.empty());
    MakePaymentReady();
    ASSERT_TRUE(Pump([&] { return backend->Initialized(); }));
    NotificationSubModule::EvaluateNotifications(PaymentReply("p1"));
    // One entry for two replies, and with the package: the first reply granted nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"pay:hollowmarch01+package:p1"}));
    EXPECT_EQ(NotificationSubModule::ActualNotificationInterval(), 30);
    // Acknowledged and confirmed: the id leaves the list of unconfirmed grants.
    ASSERT_TRUE(Pump([&] { return NotificationSubModule::RelevantNIDs.empty(); }));
}

// RelevantNIDs holds ids that were granted but not confirmed. An id found there must not be
// granted a second time, only reported to the server again.
TEST_F(PaymentNotificationTest, AGrantWhoseConfirmationWasLostIsOnlyAcknowledgedAgain) {
    MakePaymentReady();
    ASSERT_TRUE(Pump([&] { return backend->Initialized(); }));
    // Granted before the restart, its confirmation never came: the id came back from the player file.
    NotificationSubModule::RelevantNIDs = {"p2"};
    // The acknowledgement fails once more, so the id has to stay in the list.
    server->Override(kDelivered, Answer::Error(500));
    NotificationSubModule::EvaluateNotifications(PaymentReply("p2"));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(Pump([&] { return server->Received(kDelivered).size() == 1; }));
    // Gives the failed answer time to be handled; checked earlier, the id would be there in any
    // case.
    RunFrames(3);
    EXPECT_EQ(NotificationSubModule::RelevantNIDs, (std::vector<std::string>{"p2"}));
    // Listed again, it is acknowledged again, never granted.
    NotificationSubModule::EvaluateNotifications(PaymentReply("p2"));
    // The second listing leads to a second acknowledgement, so a lost confirmation is made up for
    // by later replies.
    ASSERT_TRUE(Pump([&] { return server->Received(kDelivered).size() == 2; }));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace backend_test
