// The save-game server's payment lists: when they are asked for, how they are read and announced.
#include <gtest/gtest.h>

#include "backend/module_protocol.h"
#include "backend/payment_sub_module.h"
#include "backend_fixture.h"

namespace backend_test {
namespace {

using game::BackendCoreModule;
using game::PaymentSubModule;
using testing_support::SaveRequest;

const char* kPackages = "api/payment/mobilepackages";
const char* kItems = "api/payment/payitems";
const char* kEvents = "api/payment/payevents";

nlohmann::json Package(const std::string& name, int bonus, double price) {
    return {{"ID", "p-" + name}, {"Base", 100},      {"Bonus", bonus},      {"Price", price},
            {"Tier", "tier1"},   {"Action", "none"}, {"PackageName", name}, {"Created", "2024-01-01"}};
}

class PaymentSubModuleTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        ServeLists(nlohmann::json::array({Package("hollowmarch01", 100, 0.99)}), nlohmann::json::array(),
                   nlohmann::json::array());
    }
    /// The three replies; a null list leaves its field out.
    void ServeLists(nlohmann::json packages, nlohmann::json items, nlohmann::json events) {
        auto reply = [](const char* field, nlohmann::json list) {
            return [field, list](const SaveRequest&) {
                nlohmann::json r = {{"Success", true}};
                if (!list.is_null()) r[field] = list;
                return r;
            };
        };
        server->Route(kPackages, reply("packages", packages));  // names are read in any case
        server->Route(kItems, reply("Items", items));
        server->Route(kEvents, reply("Events", events));
    }
    void StartWithPaymentId(std::int64_t paymentId) {
        StartBackend();
        BackendCoreModule::PlayerData->PaymentID = paymentId;
        BackendCoreModule::RegisterSubModule<PaymentSubModule>();
        PaymentSubModule::OnPayPackagesReady().Add([this] { calls.push_back("packages"); });
        PaymentSubModule::OnPayItemsReady().Add([this] { calls.push_back("items"); });
        PaymentSubModule::OnPayEventsReady().Add([this] { calls.push_back("events"); });
        PaymentSubModule::OnPaymentReady().Add([this] { calls.push_back("ready"); });
    }
    /// The lists asked for, in the order the requests were started.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        const std::string protocol = game::ModuleProtocol::ToString();
        for (std::size_t at = 0; (at = protocol.find("start GET payment/", at)) != std::string::npos; ++at)
            out.push_back("api/payment/" + protocol.substr(at + 18, protocol.find(';', at) - at - 18));
        return out;
    }
    /// The three replies have been read (they may come in any order).
    bool AllAnswered() {
        return Pump([&] {
            const std::string protocol = game::ModuleProtocol::ToString();
            int answered = 0;
            for (std::size_t at = 0; (at = protocol.find("success GET payment/", at)) != std::string::npos; ++at)
                ++answered;
            return answered >= 3;
        });
    }
};

TEST_F(PaymentSubModuleTest, AReturningPlayerAsksForTheThreeListsAtOnce) {
    StartWithPaymentId(4711);
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(Paths(), (std::vector<std::string>{kPackages, kItems, kEvents}));
    EXPECT_EQ(server->Received()[0].raw.method, "GET");

    ASSERT_TRUE(PaymentSubModule::PayPackages().has_value());
    ASSERT_EQ(PaymentSubModule::PayPackages()->size(), 1u);
    const game::PayPackage& p = PaymentSubModule::PayPackages()->front();
    EXPECT_EQ(p.PackageName, "hollowmarch01");
    EXPECT_EQ(p.Bonus, 100);
    EXPECT_FLOAT_EQ(p.Price, 0.99f);
    EXPECT_EQ(p.Tier, "tier1");
    // Packages with content, items and events empty: only the packages are announced.
    EXPECT_EQ(calls, std::vector<std::string>{"packages"});
    EXPECT_TRUE(PaymentSubModule::PaymentInitialized());
    EXPECT_TRUE(PaymentSubModule::PaymentItems()->empty());
}

TEST_F(PaymentSubModuleTest, ANewPlayerWaitsForThePaymentId) {
    StartWithPaymentId(0);
    RunSeconds(12);
    EXPECT_TRUE(server->Received().empty());

    // An unreadable player file gives -1: no id the payment server knows.
    BackendCoreModule::PlayerData->PaymentID = -1;
    RunSeconds(12);
    EXPECT_TRUE(server->Received().empty());
    EXPECT_FALSE(PaymentSubModule::PaymentInitialized());

    // The first save reply gives the id: the lists follow within five seconds of scaled time.
    BackendCoreModule::PlayerData->PaymentID = 4711;
    RunSeconds(5);
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(Paths(), (std::vector<std::string>{kPackages, kItems, kEvents}));
    EXPECT_EQ(calls, std::vector<std::string>{"packages"});
}

TEST_F(PaymentSubModuleTest, ListsAreAnnouncedWhenTheyComeWithContentAndFlagsOnlyEverSet) {
    ServeLists(nullptr, nlohmann::json::array({{{"ID", "i1"}, {"Items", {{{"Id", "gold"}, {"Amount", 5}}}}}}),
               nlohmann::json::array());
    StartWithPaymentId(4711);
    ASSERT_TRUE(AllAnswered());
    // Items with content and no packages yet.
    EXPECT_EQ(calls, std::vector<std::string>{"items"});
    EXPECT_TRUE(PaymentSubModule::PaymentInitialized());
    EXPECT_FALSE(PaymentSubModule::PayPackages().has_value());
    EXPECT_EQ(PaymentSubModule::PaymentItems()->front().Items.at(0).Amount, 5);

    // Packages, then events, arrive with content: the last completes the set.
    PaymentSubModule::DeserializePaymentPackages(
        nlohmann::json{{"Packages", {Package("hollowmarch07", 250, 4.99)}}}.dump());
    PaymentSubModule::DeserializePayEvents(
        nlohmann::json{{"Events", {{{"ID", "e1"}, {"Start", 1}, {"End", 2}}}}}.dump());
    EXPECT_EQ(calls, (std::vector<std::string>{"items", "packages", "events", "ready"}));

    // A second packages reply with content is announced again; an empty one clears no flag.
    PaymentSubModule::DeserializePaymentPackages(nlohmann::json{{"Packages", {Package("hollowmarch02", 1, 1)}}}.dump());
    EXPECT_EQ(calls.back(), "ready");
    EXPECT_EQ(calls[calls.size() - 2], "packages");
    calls.clear();
    PaymentSubModule::DeserializePaymentPackages(R"({"Packages":[]})");
    EXPECT_TRUE(PaymentSubModule::PayPackages()->empty());
    EXPECT_EQ(calls, std::vector<std::string>{"ready"}) << "all three flags stay set";
    EXPECT_TRUE(PaymentSubModule::PaymentInitialized());
}

TEST_F(PaymentSubModuleTest, AnUnreadableReplyStoresNothing) {
    StartWithPaymentId(4711);
    ASSERT_TRUE(AllAnswered());
    calls.clear();
    PaymentSubModule::DeserializePaymentPackages(R"({"Packages":"not a list"})");
    EXPECT_EQ(PaymentSubModule::PayPackages()->size(), 1u) << "the earlier list stays";
    EXPECT_EQ(log().Count("PaymentSubModule : the packages reply could not be read", engine::LogType::Error), 1);
    EXPECT_TRUE(calls.empty());

    // A reply without the list stores that it has none.
    PaymentSubModule::DeserializePaymentPackages(R"({"Success":true})");
    EXPECT_FALSE(PaymentSubModule::PayPackages().has_value());
}

TEST_F(PaymentSubModuleTest, AListAskedForWhileTheServerIsDownComesOnReconnection) {
    server->Override(kPackages, testing_support::Answer::Error(503));
    StartWithPaymentId(4711);
    BackendCoreModule::PlayerData->Sgid = "sg-1";  // the reconnection check asks with it
    ASSERT_TRUE(Pump([&] { return backend->m_RepeatRequests.size() == 1; })) << "the failed request is queued";
    server->ClearOverrides();
    // The reconnection check after 10 s repeats the queued request.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return PaymentSubModule::PayPackages().has_value(); }, 10, 0.5));
    EXPECT_EQ(calls.front(), "packages");
}

TEST_F(PaymentSubModuleTest, UnregistrationForgetsEverything) {
    StartWithPaymentId(4711);
    ASSERT_TRUE(AllAnswered());
    backend->Dispose();
    EXPECT_FALSE(PaymentSubModule::PayPackages().has_value());
    EXPECT_FALSE(PaymentSubModule::PaymentItems().has_value());
    EXPECT_FALSE(PaymentSubModule::PaymentInitialized());
    EXPECT_TRUE(PaymentSubModule::OnPayPackagesReady().empty());

    PaymentSubModule().CheckOnImportantEvents();
    EXPECT_EQ(log().Count("PaymentSubModule : look into docu, which events you need ||  Event OnPayPackagesReady not "
                          "subscribed || Event OnPayItemsReady not subscribed || Event OnPayEventsReady not "
                          "subscribed ||Event OnPaymentReady not subscribed",
                          engine::LogType::Error),
              1);
}

}  // namespace
}  // namespace backend_test
