// The tutorial can be finished with what it gives and earns.
#include <cmath>

#include "shipped_sheets.h"

namespace config_data {
namespace {

class TutorialDataTest : public ShippedSheetsTest {
  protected:
    void SetUp() override {
        ShippedSheetsTest::SetUp();
        if (HasFatalFailure()) return;
        for (const auto* q : Rows<ForcedMiniQuests>(ConfigIDs::ForcedMiniQuests)) forced[q->Number] = q;
    }

    /// Money of one programmer per real minute at the tutorial's lowest happiness (25: cycles
    /// stretched by 1.75), at the desk four fifths of the day.
    double ProgrammerMoneyPerMinute() const {
        const auto& ge = LoadPartsOfConfig::GeneralEmployee;
        const double minute = LoadPartsOfConfig::GeneralFactory.GameDayInSeconds / 24.0 / 60.0;
        const double cycle = ge.ProgrammerTime * minute * 1.75;
        return 60.0 / cycle * ge.ProgrammerMoney * 0.8;
    }
    double Price(const std::string& role, int count) { return Eval(Call(role + "Price", {Arg((long long)count)})); }
    double QuestGoal(int n) { return Big(forced.at(n)->GoalAmount).value_or(NAN); }

    std::map<int, const ForcedMiniQuests*> forced;
};

TEST_F(TutorialDataTest, PurchasesAreAffordableWithinMinutesOfIncome) {
    // The tutorial sets 2500 money over twelve programmers, then buys in this order; the forced
    // quests pay their money rewards on the way.
    struct Step {
        std::string what;  // a role, "Office", "Kitchen" or "Quest"
        int quest = 0;
    };
    const int artistsForQuest3 = static_cast<int>(QuestGoal(3));
    std::vector<Step> steps;
    for (int i = 0; i < 4; ++i) steps.push_back({"Programmer"});
    steps.push_back({"Quest", 1});
    steps.push_back({"Janitor"});
    steps.push_back({"Technician"});
    steps.push_back({"Quest", 2});
    steps.push_back({"Kitchen"});
    steps.push_back({"Artist"});
    steps.push_back({"Artist"});
    steps.push_back({"Office"});
    for (int i = 2; i < artistsForQuest3; ++i) steps.push_back({"Artist"});
    steps.push_back({"Quest", 3});
    // Step 23: eight hires of the tutorial roles, and offices for their desks.
    for (const char* role :
         {"Programmer", "Programmer", "Programmer", "Programmer", "Programmer", "Programmer", "Janitor", "Technician"})
        steps.push_back({role});
    steps.push_back({"Trainer"});
    steps.push_back({"Quest", 4});

    double money = 2500;
    std::map<std::string, int> staff = {{"Programmer", 12}};
    int offices = 5, employees = 12, kitchens = 0;
    double totalWait = 0;
    auto pay = [&](const std::string& what, double price) {
        ASSERT_TRUE(std::isfinite(price)) << what;
        const double wait = std::max(0.0, (price - money) / (staff["Programmer"] * ProgrammerMoneyPerMinute()));
        EXPECT_LE(wait, 10.0) << what << " takes " << wait << " minutes of income";
        totalWait += wait;
        money = std::max(money, price) - price;
    };
    for (const auto& step : steps) {
        if (step.what == "Quest") {
            const auto* q = forced.at(step.quest);
            if (q->GoalType == "SC") {
                // The goal is earned, not paid; it must not take long either.
                const double minutes = QuestGoal(step.quest) / (staff["Programmer"] * ProgrammerMoneyPerMinute());
                EXPECT_LE(minutes, 10.0) << "mini quest " << step.quest;
                money += QuestGoal(step.quest);
            }
            if (q->RewardType == "SC") money += Big(q->RewardAmount).value_or(0);
            continue;
        }
        if (step.what == "Office") {
            pay("office", prices->GetOfficePrice(offices).GetDouble());
            ++offices;
            continue;
        }
        if (step.what == "Kitchen") {
            pay("kitchen", prices->GetKitchenPrice(kitchens).GetDouble());
            ++kitchens;
            continue;
        }
        if (employees == offices * 4) {
            pay("office for the desks", prices->GetOfficePrice(offices).GetDouble());
            ++offices;
        }
        pay(step.what, Price(step.what, staff[step.what]));
        ++staff[step.what];
        ++employees;
    }
    EXPECT_LE(totalWait, 20.0);
    EXPECT_LE(employees, LoadPartsOfConfig::GeneralFactory.StartMaxEmployees) << "employee slots";
    EXPECT_LE(offices + kitchens, LoadPartsOfConfig::GeneralFactory.MaximumLevelsStart) << "floor limit";
}

TEST_F(TutorialDataTest, BossPointsAndPremiumItHandsOutCoverItsShopSteps) {
    // Step 25 tops boss points up to 50 for the trainer unlock; steps 27 and 28 top premium up
    // to 50 for shop buff 0; the premium reset boost of step 32 comes out of what is left and
    // of mini quest 5, which completes before it.
    const auto trainer = Big(LoadPartsOfConfig::GeneralEmployee.BossPointTrainerCost);
    ASSERT_TRUE(trainer);
    EXPECT_LE(*trainer, 50.0);
    EXPECT_GT(*trainer, 0.0) << "a free trainer would be unlocked before step 25 asks for it";
    const int skipADay = LoadPartsOfConfig::PremiumPrice.SkipADay;
    EXPECT_LE(skipADay, 50);
    double premium = 50 - skipADay;
    if (forced.at(5)->RewardType == "HC") premium += Big(forced.at(5)->RewardAmount).value_or(0);
    EXPECT_LE(LoadPartsOfConfig::FactoryReset.PremiumResetStartValue, premium);
    EXPECT_GT(LoadPartsOfConfig::FactoryReset.PremiumResetStartValue, 0);
    // The tutorial's reset happens some minutes after the profile was created.
    EXPECT_LE(LoadPartsOfConfig::GetResetSeconds(0), 300.f);
    EXPECT_GT(LoadPartsOfConfig::GetResetSeconds(1), LoadPartsOfConfig::GetResetSeconds(0));
}

TEST_F(TutorialDataTest, ForcedMiniQuestsCanBeReachedWithTheToolsOfTheirSteps) {
    struct Case {
        int number;
        std::set<std::string> goals;  // goal types that the steps around the quest allow
        double minimum = 1;           // a smaller goal would finish before its step listens
    };
    const std::set<std::string> afterTutorial = {
        "SC",          "Hire",         "Level",           "Box",         "Hire_Programmer",
        "Hire_Artist", "Hire_Janitor", "Hire_Technician", "Hire_Trainer"};
    const std::vector<Case> cases = {
        {1, {"SC"}},              // nothing can be bought while it runs
        {2, {"SC"}},              // only the technician can be hired, and the quest is frozen until then
        {3, {"Hire_Artist"}, 3},  // two artists at step 16, more at step 18, which waits for the end
        {4, {"Hire_Trainer"}},    // only step 26 unlocks the trainer, and step 26 waits for the end
        {5,
         {"SC", "Hire", "Level", "Hire_Programmer", "Hire_Artist", "Hire_Janitor", "Hire_Technician", "Hire_Trainer"}},
        {6, afterTutorial},
        {7, afterTutorial},
        {8, afterTutorial},
        {9, afterTutorial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(forced.count(c.number));
        EXPECT_TRUE(c.goals.count(forced[c.number]->GoalType)) << forced[c.number]->GoalType;
        EXPECT_GE(QuestGoal(c.number), c.minimum);
    }
}

TEST_F(TutorialDataTest, TheNewTownAfterTheTutorialResetCanStartWorking) {
    // The reset leaves an empty tower and the start money (plus a share of the old balance):
    // enough for an office and the three hires mini quest 6 asks for.
    const double start = Big(LoadPartsOfConfig::GeneralFactory.StartMoney).value_or(0);
    const double needed = prices->GetOfficePrice(0).GetDouble() + Price("Programmer", 0) + Price("Programmer", 1) +
                          Price("Programmer", 2);
    EXPECT_GE(start, needed);
    const auto& reset = LoadPartsOfConfig::FactoryReset;
    EXPECT_GE(reset.ResetSoftCurrencyMultiplier, 0.f);
    EXPECT_LE(reset.ResetSoftCurrencyMultiplier, 1.f);
    EXPECT_GE(reset.ResetEmployeeMultiplier, 0.f);
    EXPECT_LE(reset.ResetEmployeeMultiplier, 1.f);
    EXPECT_GT(LoadPartsOfConfig::OlympiaValues.BaseAttribute, 0);
}

}  // namespace
}  // namespace config_data
