// Every formula the game calls is defined with the argument count its caller passes, and gives
// finite, non-negative values over the arguments the game can pass; prices rise with the level.
#include <regex>

#include "shipped_sheets.h"

namespace config_data {
namespace {

/// A formula the game evaluates, with the argument lists it can be called with.
struct CalledFormula {
    std::string name;
    int arity;
    std::function<std::vector<std::vector<std::string>>()> arguments;
    bool price;  // a price: must rise with its (single) argument
};

std::vector<std::vector<std::string>> Ints(int from, int to) {
    std::vector<std::vector<std::string>> out;
    for (int n = from; n <= to; ++n) out.push_back({Arg(static_cast<long long>(n))});
    return out;
}

std::vector<CalledFormula> CalledFormulas() {
    std::vector<CalledFormula> out;
    // Transports: the floor limit (up to the moon) or the cabin count.
    for (const char* name : {"StairsPrice", "PaternosterPrice", "ElevatorPrice", "HypertubePrice"})
        out.push_back({name, 1, [] { return Ints(0, 80); }, true});
    out.push_back({"LiftCabinPrice", 1, [] { return Ints(0, 10); }, true});
    for (const char* name : {"ArtistPrice", "DesignerPrice", "JanitorPrice", "LeadPrice", "MarketingPrice",
                             "ProgrammerPrice", "TechnicianPrice", "TrainerPrice", "SupportPrice"})
        out.push_back({name, 1, [] { return Ints(0, 320); }, true});
    out.push_back({"ScienceCost", 1, [] { return Ints(1, 400); }, true});
    for (const char* name :
         {"OfficePrice", "KitchenPrice", "BathroomPrice", "FunzonePrice", "BossShopMoneyCost", "BossShopScienceCost"})
        out.push_back({name, 1, [] { return Ints(0, 60); }, true});
    // One more floor is priced by the floor limit, which starts at the new player's limit.
    out.push_back(
        {"BossShopMoreLevel", 1, [] { return Ints(LoadPartsOfConfig::GeneralFactory.MaximumLevelsStart, 80); }, true});
    out.push_back({"BossPointFloor", 1, [] { return Ints(0, 80); }, false});
    for (const char* name : {"BossShopMoneyBoost", "BossShopScienceBoost"})
        out.push_back({name, 1, [] { return Ints(0, 200); }, true});
    for (const char* name : {"OlympiaAttributePrice", "OlympiaAllSkillsBoost"})
        out.push_back({name, 1, [] { return Ints(0, 60); }, true});
    out.push_back({"OlympiaSkillPrice", 1, [] { return Ints(1, 60); }, true});

    // Offline earnings. The total employee count is passed as 0 by the simulation, so every
    // combination is tried with 0 as well as with real totals.
    const std::vector<double> counts = {0, 1, 2, 5, 12, 40, 150};
    const std::vector<long long> totals = {0, 1, 20, 100, 400};
    out.push_back({"OfflineRoomUpgradeBonus", 1,
                   [] {
                       std::vector<std::vector<std::string>> a;
                       for (double p : {0.0, 1.0, 2.5, 7.0, 40.0, 108.0}) a.push_back({Arg(p)});
                       return a;
                   },
                   false});
    out.push_back({"OfflineTimeCalculation", 1,
                   [] {
                       std::vector<std::vector<std::string>> a;
                       for (double d : {0.0, 0.001, 0.25, 1.0, 5.0, 40.0, 120.0, 1000.0, 36500.0})
                           a.push_back({Arg(d)});
                       return a;
                   },
                   false});
    out.push_back({"OfflineDesigner", 2,
                   [counts] {
                       std::vector<std::vector<std::string>> a;
                       for (double d : counts)
                           for (double p : counts) a.push_back({Arg(d), Arg(p)});
                       return a;
                   },
                   false});
    for (const char* name : {"OfflineTechnician", "OfflineLead"})
        out.push_back({name, 2,
                       [counts, totals] {
                           std::vector<std::vector<std::string>> a;
                           for (double c : counts)
                               for (long long t : totals) a.push_back({Arg(c), Arg(t)});
                           return a;
                       },
                       false});
    for (const char* name : {"OfflineKitchen", "OfflineToilet", "OfflineFunzone"})
        out.push_back({name, 2,
                       [totals] {
                           std::vector<std::vector<std::string>> a;
                           for (long long rooms : {0LL, 1LL, 3LL, 10LL})
                               for (long long t : totals) a.push_back({Arg(rooms), Arg(t)});
                           return a;
                       },
                       false});
    out.push_back({"OfflineArtistJanitor", 4,
                   [counts, totals] {
                       std::vector<std::vector<std::string>> a;
                       for (double artists : counts)
                           for (long long t : totals)
                               for (double janitors : {0.0, 1.0, 6.0})
                                   for (long long offices : {0LL, 1LL, 10LL, 60LL})
                                       a.push_back({Arg(artists), Arg(t), Arg(janitors), Arg(offices)});
                       return a;
                   },
                   false});
    return out;
}

/// name -> (parameter count, body) of every row of sheet 5, read as the evaluator reads it.
std::map<std::string, std::pair<int, std::string>> FormulaRows(const std::vector<const Formulas*>& rows) {
    std::map<std::string, std::pair<int, std::string>> out;
    for (const auto* row : rows) {
        std::string text = row->Formula;
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == ';') {
                parts.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        if (parts.size() < 3) continue;
        int params = 1;
        for (char c : parts[2]) params += c == ',';
        out[parts[0]] = {params, parts[1]};
    }
    return out;
}

TEST_F(ShippedSheetsTest, FormulaRowsAreWellFormed) {
    const auto rows = Rows<Formulas>(ConfigIDs::Formulas);
    for (const auto* row : rows) {
        // The ":" form registers only with a warning, blanks are stripped anyway.
        EXPECT_EQ(row->Formula.find(':'), std::string::npos) << row->Formula;
        EXPECT_EQ(row->Formula.find(' '), std::string::npos) << row->Formula;
    }
    for (const auto& [name, def] : FormulaRows(rows)) {
        const std::string& body = def.second;
        // A body that calls its own formula never ends.
        EXPECT_FALSE(std::regex_search(body, std::regex("(^|[^A-Za-z0-9_])" + name + "\\(")))
            << name << " calls itself: " << body;
        // "2*-3" is -1 in this language: a minus right after an operator splits the product.
        EXPECT_FALSE(std::regex_search(body, std::regex("[*/,(]-"))) << name << ": " << body;
        // "1e-3" splits at its minus.
        EXPECT_FALSE(std::regex_search(body, std::regex("[0-9][eE]-"))) << name << ": " << body;
    }
}

TEST_F(ShippedSheetsTest, EveryCalledFormulaIsDefinedWithItsCallersArgumentCount) {
    const auto defined = FormulaRows(Rows<Formulas>(ConfigIDs::Formulas));
    for (const auto& f : CalledFormulas()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(formulas->ContainsFunction(f.name));
        auto it = defined.find(f.name);
        ASSERT_NE(it, defined.end());
        EXPECT_EQ(it->second.first, f.arity);
        if (f.price) {
            EXPECT_EQ(it->second.second.find("randomRange"), std::string::npos) << "a price must not be random";
        }
    }
}

TEST_F(ShippedSheetsTest, CalledFormulasAreFiniteAndNonNegativeAndPricesRise) {
    for (const auto& f : CalledFormulas()) {
        SCOPED_TRACE(f.name);
        double previous = -1;
        for (const auto& args : f.arguments()) {
            const std::string text = Call(f.name, args);
            const double v = Eval(text);
            ASSERT_TRUE(std::isfinite(v)) << text << " = " << v;
            ASSERT_GE(v, 0.0) << text;
            // Every further level costs more: a flat stretch is a level given away.
            if (f.price) {
                ASSERT_GT(v, previous) << text << " is not above the price of the level before";
                previous = v;
            }
        }
    }
}

TEST_F(ShippedSheetsTest, OfflineTimeFactorFallsWithTimeAwayAndNeverWinsOverPlay) {
    double previous = 2;
    for (double days : {0.0, 1.0, 10.0, 40.0, 120.0, 1000.0}) {
        const double t = Eval(Call("OfflineTimeCalculation", {Arg(days)}));
        EXPECT_LE(t, previous) << days;
        previous = t;
    }
    // Money of a whole day offline, with the ticket start bonus (1 + 0.5), stays below a day of
    // play at the same cycle count.
    const double share =
        Eval("OfflineTimeCalculation(0)") * LoadPartsOfConfig::OfflineSimulationValueSheet.OfflineMultiplier * 1.5;
    EXPECT_LT(share, 1.0);
    EXPECT_GT(share, 0.2);
}

TEST_F(ShippedSheetsTest, LevelPricesContinueSmoothlyAboveTheirLimits) {
    const auto& fx = LoadPartsOfConfig::FormulaExtras;
    struct Series {
        const char* name;
        std::function<HexavigesimalNumber(int)> price;
        int limit;
        int first;  // the lowest level the game asks for
    };
    const int startFloors = LoadPartsOfConfig::GeneralFactory.MaximumLevelsStart;
    const std::vector<Series> series = {
        {"office", [&](int n) { return prices->GetOfficePrice(n); }, fx.OfficeLimit, 0},
        {"kitchen", [&](int n) { return prices->GetKitchenPrice(n); }, fx.NeedRoomLimit, 0},
        {"toilet", [&](int n) { return prices->GetToiletPrice(n); }, fx.NeedRoomLimit, 0},
        {"fun zone", [&](int n) { return prices->GetFunZonePrice(n); }, fx.NeedRoomLimit, 0},
        {"floor", [&](int n) { return prices->GetLevelPrice(n); }, fx.LevelLimit, startFloors},
        {"money boost", [&](int n) { return prices->GetGoldBoostPrice(n); }, fx.GoldBoostLimit, 0},
        {"science boost", [&](int n) { return prices->GetScienceBoostPrice(n); }, fx.ScienceLimit, 0},
    };
    for (const auto& s : series) {
        SCOPED_TRACE(s.name);
        ASSERT_GT(s.limit, s.first + 2);
        double previous = -1;
        for (int n = s.first; n <= s.limit + 40; ++n) {
            const double v = s.price(n).GetDouble();
            ASSERT_TRUE(std::isfinite(v)) << n;
            ASSERT_GT(v, previous) << n << " is not above the level before";
            previous = v;
        }
        // The series above the limit keeps roughly the formula's own growth.
        const double below = s.price(s.limit).GetDouble() / s.price(s.limit - 1).GetDouble();
        const double above = s.price(s.limit + 20).GetDouble() / s.price(s.limit + 19).GetDouble();
        EXPECT_NEAR(above, below, 0.1 * below);
    }
}

}  // namespace
}  // namespace config_data
