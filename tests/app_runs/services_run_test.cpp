// What the desktop's stand-ins leave a player and a developer: the notification schedule written
// when a run is ended by SIGTERM (one set also after a relaunch), attribution that sends nothing
// and logs no secret, and an ad network that says once that no video comes.
#include <gtest/gtest.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "app_run_fixture.h"
#include "engine/io/datetime.h"

namespace app_runs {
namespace {

class ServicesRunTest : public AppRunTest {
  protected:
    /// The pending notification with this request code, or null.
    static const nlohmann::json* Note(const nlohmann::json& schedule, int id) {
        for (const auto& n : schedule["pending"])
            if (n["id"] == id) return &n;
        return nullptr;
    }
    int Count(const nlohmann::json& schedule, const std::string& channel) {
        int n = 0;
        for (const auto& note : schedule["pending"]) n += note["channel"] == channel;
        return n;
    }
};

TEST_F(ServicesRunTest, AQuitBySigtermLeavesOneScheduleWithTheTwoHourNoteAndNothingIsSent) {
    const fs::path data = dir / "data";
    Process game = Start({"--headless"}, data);
    ASSERT_TRUE(LogShows(data, "Finished Loading", 60s)) << ReadFile(game.err);
    const auto quitAt = engine::DateTime::Now();
    ::kill(game.pid, SIGTERM);
    ASSERT_EQ(Wait(game), 0) << ReadFile(game.err);

    const auto schedule = nlohmann::json::parse(ReadFile(data / "notifications.json"));
    const nlohmann::json* twoHours = Note(schedule, 9104);
    ASSERT_NE(twoHours, nullptr) << schedule.dump(2);
    EXPECT_EQ((*twoHours)["channel"], "ChannelId");
    EXPECT_EQ((*twoHours)["smallIcon"], "cup_small");
    EXPECT_FALSE((*twoHours)["title"].get<std::string>().empty());
    const auto due = engine::DateTime::TryParseIso8601((*twoHours)["deliveryLocal"].get<std::string>());
    ASSERT_TRUE(due.has_value());
    const double hoursAfterQuit = (*due - quitAt).TotalHours();
    EXPECT_GT(hoursAfterQuit, 1.99);
    EXPECT_LT(hoursAfterQuit, 2.05);
    const int set = Count(schedule, "ChannelId");
    EXPECT_GE(set, 10);

    const std::string log = ReadFile(data / "hollowmarch.log");
#ifdef HM_DEVELOPMENT_BUILD
    const std::string environment = "sandbox";  // a Debug build is a development build
#else
    const std::string environment = "production";
#endif
    EXPECT_NE(log.find("Attribution (not sent): app start, token t4wz1m7kx3c9, " + environment), std::string::npos);
    EXPECT_NE(log.find("userID unset"), std::string::npos);
    EXPECT_EQ(log.find("1643029874"), std::string::npos) << "the app secret is never logged";
    size_t noNetwork = 0;
    for (size_t at = log.find("no ad network"); at != std::string::npos; at = log.find("no ad network", at + 1))
        ++noNetwork;
    EXPECT_EQ(noNetwork, 1u);
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    // A relaunch and a quit: the device still holds one set, not two.
    EXPECT_EQ(RunToEnd({"--headless", "--frames", "400"}, data), 0) << ReadFile(last.err);
    const auto again = nlohmann::json::parse(ReadFile(data / "notifications.json"));
    EXPECT_EQ(Count(again, "ChannelId"), set);
    EXPECT_FALSE(again["clears"].empty()) << "every start clears what the device shows";
}

}  // namespace
}  // namespace app_runs
