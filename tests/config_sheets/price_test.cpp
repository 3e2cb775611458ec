// Level prices: formula prices up to the limit, the series above it, memoised.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "config/price_service.h"

namespace {

using game::HexavigesimalNumber;
using game::PriceService;

class PriceServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service.OnRegister();
        service.SetEvaluator([this](std::string_view text) {
            calls.emplace_back(text);
            return formula.at(std::string(text));
        });
    }
    HexavigesimalNumber Price(int level) { return service.FibbonaciPrice(memo, 3, 2.f, level, "OfficePrice"); }

    PriceService service;
    PriceService::MemoTable memo;
    std::map<std::string, double> formula = {{"OfficePrice(0)", 10},
                                             {"OfficePrice(1)", 20},
                                             {"OfficePrice(2)", 30},
                                             {"OfficePrice(3)", 40},
                                             {"OfficePrice(-1)", 5}};
    std::vector<std::string> calls;
};

TEST_F(PriceServiceTest, SeriesAboveTheLimit) {
    EXPECT_DOUBLE_EQ(Price(6).GetDouble(), 82.5);
    EXPECT_DOUBLE_EQ(Price(5).GetDouble(), 65);
    EXPECT_DOUBLE_EQ(Price(4).GetDouble(), 50);
    EXPECT_DOUBLE_EQ(Price(3).GetDouble(), 40);
    // Level 6 stored levels 2 to 5 on the way; nothing was evaluated twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"OfficePrice(2)", "OfficePrice(3)"}));
}

TEST_F(PriceServiceTest, LevelsAskedInAnyOrderKeepTheirPrices) {
    // Lower levels after higher ones grow the memo downwards without moving what it holds.
    EXPECT_DOUBLE_EQ(Price(2).GetDouble(), 30);
    EXPECT_DOUBLE_EQ(Price(0).GetDouble(), 10);
    EXPECT_DOUBLE_EQ(Price(-1).GetDouble(), 5);
    EXPECT_DOUBLE_EQ(Price(5).GetDouble(), 65);
    EXPECT_DOUBLE_EQ(Price(2).GetDouble(), 30);
    EXPECT_EQ(memo.size(), 6u);  // -1, 0, 2, 3, 4, 5
    EXPECT_FALSE(memo.count(1));
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(PriceServiceTest, FormulaResultsRoundHalfToEven) {
    formula["OfficePrice(0)"] = 10.5;
    formula["OfficePrice(1)"] = 11.5;
    EXPECT_DOUBLE_EQ(Price(0).GetDouble(), 10);
    EXPECT_DOUBLE_EQ(Price(1).GetDouble(), 12);
}

TEST_F(PriceServiceTest, LimitZeroUsesTheFormulaBelowZero) {
    auto p = service.FibbonaciPrice(memo, 0, 2.f, 1, "OfficePrice");
    EXPECT_DOUBLE_EQ(p.GetDouble(), 5 + 10 / 2.0);
}

TEST_F(PriceServiceTest, FailedFormulaStoresNothing) {
    formula.erase("OfficePrice(2)");
    EXPECT_ANY_THROW(Price(4));
    formula["OfficePrice(2)"] = 30;
    EXPECT_DOUBLE_EQ(Price(4).GetDouble(), 50);
}

// How long this takes is measured in bench/config.cpp (BM_PriceAtLevel, BM_PriceAtLevelMemoised).
TEST_F(PriceServiceTest, FarAboveTheLimitNeedsNoDeepStackAndIsAskedOnce) {
    const HexavigesimalNumber p = Price(10000);
    EXPECT_TRUE(std::isfinite(p.Number));
    EXPECT_TRUE(p > Price(9999));
    EXPECT_TRUE(Price(9999) > Price(9998));
    // The series evaluated only the two formula levels below it; asking again evaluates nothing.
    const auto evaluated = calls.size();
    EXPECT_EQ(evaluated, 2u);
    EXPECT_EQ(Price(10000), p);
    EXPECT_EQ(calls.size(), evaluated);
    EXPECT_EQ(memo.size(), 9999u);  // levels 2 to 10000
}

}  // namespace
