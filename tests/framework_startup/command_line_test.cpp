/*
 * Checks the command-line parser through the result it returns. Good arguments must give `ok()`
 * and filled options, while bad ones must give an `error` that contains the option's name. The
 * usage text is checked on its own, by searching it for each option with its placeholder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/startup/command_line.h"

namespace {

using game::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryOption) {
    auto r = ParseCommandLine(
        {"--headless", "--frames", "0", "--data-dir", "/tmp/x", "--time-scale", "2.5", "--screenshot", "shot.png"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    // `frames` is optional, so a given 0 stays distinct from an absent option.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_FLOAT_EQ(r.options.timeScale, 2.5f);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_FALSE(ParseCommandLine({}).options.frames.has_value()) << "no --frames runs until quit";
    EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
}

TEST(CommandLineTest, RefusesValuesOutOfRangeWithTheOptionNamed) {
    // Each row starts with the option at fault, because the loop looks for `args[0]` in the error.
    // The twenty-digit number is above 2^64, about 1.8e19, so it tests overflow.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "abc"},
        {"--frames", "1.5"},
        {"--frames", "-1"},
        {"--frames", ""},
        {"--frames"},
        {"--frames", "99999999999999999999"},
        {"--time-scale", "0"},
        {"--time-scale", "-1"},
        {"--time-scale", "nan"},
        {"--time-scale", "inf"},
        {"--time-scale", "1e9"},
        {"--time-scale", "2x"},
        {"--data-dir", ""},
        {"--screenshot", ""},
        {"--wat"},
    };
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.ok()) << ::testing::PrintToString(args);
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, UsageSaysWhatEachOptionTakes) {
    const std::string usage = game::CommandLineUsage();
    for (const char* option : {"--headless", "--frames N", "--data-dir DIR", "--time-scale S", "--screenshot PATH"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("above 0"), std::string::npos);
}

}  // namespace
