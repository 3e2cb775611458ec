// Server dates of the version list turned into Unix seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "framework/translation/translation_data.h"

namespace {

// Runs with the device clock in a fixed zone, so dates without offset read the same everywhere.
class ServerDateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(ServerDateTest, ReadsOffsetsLocalTimeAndRefusesGarbage) {
    struct Case {
        const char* text;
        std::optional<long long> seconds;
    };
    const Case cases[] = {
        {"2024-02-01T00:00:00Z", 1706745600},
        {"2024-02-01 01:30:00+01:30", 1706745600},
        {"2024-01-31 19:00:00.999999-05:00", 1706745600},
        {"2024-02-01 01:00:00.000000", 1706745600},  // device local time: Berlin, winter
        {"2024-07-01 02:00:00", 1719792000},         // Berlin, summer time
        {"2024-07-01", 1719784800},
        {"  2024-02-01T00:00:00Z ", 1706745600},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-13-01 00:00:00", std::nullopt},
        {"2024-02-01 25:00:00", std::nullopt},
        {"2024-02-01 00:00:00 GMT", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(game::ParseServerDateToUnixSeconds(c.text), c.seconds) << c.text;
}

}  // namespace
