// Every id one sheet names exists in the sheet it points to, and every code and name the readers
// match exactly is one they know.
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"

#include "shipped_sheets.h"

namespace config_data {
namespace {

// Shared ground for the tests below: SetUp gathers the ids that other sheets may point to, and
// each test looks its references up in these sets. GoogleTest builds a new fixture object for
// every test, so the sets start empty each time and no test sees what another one collected.
class ReferencesTest : public ShippedSheetsTest {
  protected:
    void SetUp() override {
        ShippedSheetsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, not this one. Without
        // this check the row reads below would go on after a failed load.
        if (HasFatalFailure()) return;
        for (const auto* t : Rows<Tickets>(ConfigIDs::Tickets)) {
            ticketIds.insert(t->Id);
            // Many tickets can name the same pool and the set keeps the name once. A pool
            // therefore exists for these tests exactly when at least one ticket names it, which is
            // why IsPool also answers whether a draw from it can find a ticket.
            pools.insert(t->PoolId);
        }
        for (const auto* q : Rows<QuestRewards>(ConfigIDs::QuestRewards)) questRewardIds.insert(q->QuestRewardId);
        for (const auto* e : Rows<TicketEffects>(ConfigIDs::TicketEffects)) effectIds.insert(e->EffectId);
    }
    bool IsPool(const std::string& name) const { return pools.count(name) > 0; }

    std::set<int> ticketIds, questRewardIds, effectIds;
    std::set<std::string> pools;
};

// Buff ids a shop reward may name. The run has a hole at 2, so a reward that names buff 2 fails.
const std::set<int> kShopBuffIds = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const std::set<std::string> kItems = {"EnergyProgrammer", "EnergyArtist", "EnergyTrainer", "SkipADay", "SkipAWeek"};
// Goal names are compared exactly, including case. Plain "Hire" belongs here, while the forms with
// a role, such as "Hire_Artist", are accepted by IsGoalType only.
const std::set<std::string> kTriggers = {"Level", "Hire", "Box", "BP", "SC", "Science", "Machine", "Spy"};
const std::set<std::string> kRoles = {"Artist",     "Designer",   "Janitor", "Lead",   "Marketing",
                                      "Programmer", "Technician", "Trainer", "Support"};

// Splits the role off a hiring goal: "Hire_Artist" starts with the five characters "Hire_", so
// substr(5) gives "Artist", which must be in kRoles. "Hire_" alone leaves an empty role and fails;
// "Hire" has no underscore and is looked up among the triggers instead.
bool IsGoalType(const std::string& goal) {
    if (goal.rfind("Hire_", 0) == 0) return kRoles.count(goal.substr(5)) > 0;
    return kTriggers.count(goal) > 0;
}

// The whole text must be digits, so an empty text, a sign, a blank or a decimal point fails.
// Callers test this before std::stoi, which throws on text that does not start with a number.
bool IsWhole(const std::string& text) { return std::regex_match(text, std::regex("[0-9]+")); }

TEST_F(ReferencesTest, TicketsAreWellFormed) {
    const auto rows = Rows<Tickets>(ConfigIDs::Tickets);
    std::set<int> seen;
    std::set<int> eventIds;
    for (const auto* e : Rows<Events>(ConfigIDs::Events)) eventIds.insert(e->EventId);
    const std::set<int> bubbleIds = {1, 2, 4, 5, 6, 9, 11, 12, 21, 22, 51, 52, 61, 62, 91, 92};
    // A level text has three parts: effect id, a second number whose meaning depends on the
    // effect, and a value. "7;21;0,5" gives m[1] = 7, m[2] = 21 and m[3] = "0,5". The value may
    // use a comma or a point; the first two must be integers.
    const std::regex level("(-?[0-9]+);(-?[0-9]+);(-?[0-9]+([.,][0-9]+)?)");
    for (const auto* t : rows) {
        SCOPED_TRACE(t->TicketName);
        EXPECT_TRUE(seen.insert(t->Id).second) << "ticket id " << t->Id << " twice";
        EXPECT_FALSE(t->PoolId.empty());
        EXPECT_EQ(t->PoolId.find(' '), std::string::npos);
        if (t->EventId) {
            EXPECT_TRUE(eventIds.count(*t->EventId)) << "event " << *t->EventId;
        }
        for (const std::string* text : {&t->LevelOne, &t->LevelTwo, &t->LevelThree, &t->LevelFour, &t->LevelFive}) {
            std::smatch m;
            // This has to be a fatal assertion, because std::stoi on the next line would throw on
            // the empty groups of a failed match.
            ASSERT_TRUE(std::regex_match(*text, m, level)) << *text;
            const int effect = std::stoi(m[1]), who = std::stoi(m[2]);
            EXPECT_TRUE(effectIds.count(effect)) << "effect " << effect << " is missing from TicketEffects";
            // The effect decides what the second number may be: effect 7 takes one of bubbleIds,
            // the other effects below 100 take a number from 1 to 9, and from 100 upwards it is
            // not checked here.
            if (effect == 7) {
                EXPECT_TRUE(bubbleIds.count(who)) << *text;
            } else if (effect < 100) {
                EXPECT_TRUE(who >= 1 && who <= 9) << *text;
            }
            // std::stod expects a point in the default C locale and would stop at the comma,
            // reading "0,5" as 0, so the comma is replaced first. The pattern lets a minus through
            // on purpose of the format alone; a negative value such as "-0.5" is then rejected
            // here.
            EXPECT_GE(std::stod(std::regex_replace(m[3].str(), std::regex(","), ".")), 0.0) << *text;
        }
    }
    // The tutorial shows the icon of entry 1 and gives ticket 1 its first ten cards.
    ASSERT_GT(rows.size(), 1u);
    // Position and id have to agree: rows[1] is the second row of the sheet, so inserting or
    // moving a row ahead of it fails here even when no id has changed.
    EXPECT_EQ(rows[1]->Id, 1);
    EXPECT_GE(rows[1]->ImageId, 0);
}

TEST_F(ReferencesTest, EveryPoolARewardDrawsFromHoldsTickets) {
    // Pools the ticket service unlocks by progress; a pool without tickets fails every draw.
    for (const char* pool :
         {"TicketPoolGameStart", "TicketPoolBasic", "TicketPoolDailyProjects", "TicketPoolInvestor", "TicketPoolLead",
          "TicketPoolTrainer", "TicketPoolGameDesigner", "TicketPoolMarketing", "TicketPoolSupport",
          "TicketPoolFrontEndDev", "TicketPoolBackEndDev", "TicketPool3dArtist", "TicketPoolSoundArtist",
          "TicketPoolLevelDesigner", "TicketPoolWriter", "TicketPoolOnlineMarketing", "TicketPoolSocialMedia",
          "TicketPoolQA", "TicketPoolServerAdmin"})
        EXPECT_TRUE(IsPool(pool)) << pool;
    for (const auto* g : Rows<GoodyBox>(ConfigIDs::GoodyBox))
        if (!CurrencyCodes().count(g->RewardType)) {
            // RewardType does two jobs in this sheet: it holds either a currency code or the name
            // of a ticket pool. What is not a known code must therefore be a pool with tickets,
            // and a misspelt currency code shows up here as a missing pool.
            EXPECT_TRUE(IsPool(g->RewardType)) << g->RewardType;
        }
}

TEST_F(ReferencesTest, QuestsStreaksAndTheirRewards) {
    std::set<int> questIds;
    for (const auto* q : Rows<QuestSystem>(ConfigIDs::QuestSystem)) {
        questIds.insert(q->QuestId);
        // The employee range must hold at least two different numbers, so 5 to 5 fails. The bubble
        // range below is looser and may have equal ends.
        EXPECT_LT(q->MinEmployees, q->MaxEmployees) << "quest " << q->QuestId << " draws from an empty range";
        EXPECT_LE(q->MaxEmployees, 17);
        // Both texts must parse before they are dereferenced on the next line, so a bad number
        // ends the test here.
        ASSERT_TRUE(Big(q->MinBubbleOverall) && Big(q->MaxBubbleOverall));
        EXPECT_LE(*Big(q->MinBubbleOverall), *Big(q->MaxBubbleOverall));
        EXPECT_FALSE(q->RewardPool.empty());
        for (int id : q->RewardPool) EXPECT_TRUE(questRewardIds.count(id)) << "quest reward " << id;
    }
    // The comparison is exact: an added quest id 3 fails just as a missing id does.
    EXPECT_EQ(questIds, (std::set<int>{0, 1, 2}));
    for (const auto* s : Rows<StreakSystem>(ConfigIDs::StreakSystem))
        for (int id : {s->FirstReward, s->SecondReward, s->ThirdReward, s->FourthReward})
            EXPECT_TRUE(questRewardIds.count(id)) << "streak reward " << id;
    for (const auto* r : Rows<QuestRewards>(ConfigIDs::QuestRewards)) {
        SCOPED_TRACE(r->QuestRewardId);
        // RewardType decides how RewardName and Amount are read. A currency amount is a big number
        // text, while items, tickets and pools are handed out in whole pieces. For "Tickets" the
        // name is itself a ticket id written as text.
        if (r->RewardType == "Currency") {
            EXPECT_TRUE(CurrencyCodes().count(r->RewardName)) << r->RewardName;
            EXPECT_TRUE(Big(r->Amount)) << r->Amount;
        } else if (r->RewardType == "Item") {
            EXPECT_TRUE(kItems.count(r->RewardName)) << r->RewardName;
            EXPECT_TRUE(IsWhole(r->Amount));
        } else if (r->RewardType == "Tickets") {
            ASSERT_TRUE(IsWhole(r->RewardName));
            EXPECT_TRUE(ticketIds.count(std::stoi(r->RewardName)));
            EXPECT_TRUE(IsWhole(r->Amount));
        } else if (r->RewardType == "TicketPool") {
            EXPECT_TRUE(IsPool(r->RewardName)) << r->RewardName;
            EXPECT_TRUE(IsWhole(r->Amount));
        } else {
            ADD_FAILURE() << "reward type " << r->RewardType << " is skipped by the reader";
        }
    }
}

TEST_F(ReferencesTest, GoodyBoxes) {
    std::set<int> ids;
    for (const auto* g : Rows<GoodyBox>(ConfigIDs::GoodyBox)) {
        EXPECT_TRUE(ids.insert(g->RewardId).second);
        EXPECT_GE(g->Chance, 0.f);
        // An amount is either a share of the balance, marked by a trailing percent sign, or a big
        // number text. The emptiness test must come first because back() on an empty string is
        // undefined. "0.05%" passes as 0.05, while "5%" is read as 5.0, five times the balance,
        // and fails the upper bound.
        if (!g->Amount.empty() && g->Amount.back() == '%') {
            // The number before the sign is a fraction of the balance (0.05 is 5 %).
            const double share = std::stod(g->Amount.substr(0, g->Amount.size() - 1));
            EXPECT_GT(share, 0.0);
            EXPECT_LE(share, 0.5) << g->Amount << " would pay more than half the balance";
        } else {
            EXPECT_TRUE(Big(g->Amount)) << g->Amount;
        }
    }
    // A draw that reaches no reward gives id 0.
    EXPECT_TRUE(ids.count(0));
    for (const auto* f : Rows<GoodyBoxFirstRewards>(ConfigIDs::GoodyBoxFirstRewards))
        EXPECT_TRUE(ids.count(f->GoodyBoxRewardId)) << "start box " << f->Number;
}

TEST_F(ReferencesTest, EventsAndTheirRewardSteps) {
    // Grouping by RewardId keeps the rows of each group in the order they were read, which the
    // check for rising thresholds depends on.
    std::map<int, std::vector<const EventRewards*>> steps;
    for (const auto* r : Rows<EventRewards>(ConfigIDs::EventRewards)) steps[r->RewardId].push_back(r);
    // Two forms are accepted: day, month and a four-digit year separated by points, or a plain
    // number with optional decimals. "1.2.2030" matches the first form; "1.2.30" matches neither,
    // since its year is too short and a number has only one point.
    const std::regex date("[0-9]{1,2}\\.[0-9]{1,2}\\.[0-9]{4}|[0-9]+(\\.[0-9]+)?");
    for (const auto* e : Rows<Events>(ConfigIDs::Events)) {
        SCOPED_TRACE(e->EventName);
        EXPECT_TRUE(std::regex_match(e->StartDate, date)) << e->StartDate;
        EXPECT_TRUE(std::regex_match(e->EndDate, date)) << e->EndDate;
        // Without this stop, steps[e->RewardId] would create an empty list for an unknown id and
        // the loop would pass without checking anything.
        ASSERT_TRUE(steps.count(e->RewardId));
        float previous = -1;
        for (const auto* s : steps[e->RewardId]) {
            EXPECT_GT(s->Threshold, previous) << "steps are unlocked in sheet order";
            previous = s->Threshold;
            // ItemId and Amount are parallel lists: each ticket id takes the amount at the same
            // index, so their lengths must match.
            EXPECT_EQ(s->ItemId.size(), s->Amount.size());
            EXPECT_FALSE(s->ItemId.empty());
            for (auto id : s->ItemId) EXPECT_TRUE(ticketIds.count(static_cast<int>(id))) << id;
        }
    }
}

TEST_F(ReferencesTest, TimedOffersAndTheirContents) {
    const auto offers = Rows<TimedOffer>(ConfigIDs::TimedOffer);
    ASSERT_FALSE(offers.empty()) << "the tutorial starts timed offer 0";
    // Number of content rows for each RewardId. The map is ordered, and the check for gaps further
    // down relies on walking the ids in ascending order.
    std::map<int, int> contents;
    for (const auto* r : Rows<TimedOfferRewards>(ConfigIDs::TimedOfferRewards)) {
        ++contents[r->RewardId];
        if (r->RewardType == "Ticket")
            EXPECT_TRUE(ticketIds.count(r->RewardSpecific));
        else if (r->RewardType == "Buff")
            EXPECT_TRUE(kShopBuffIds.count(r->RewardSpecific));
        else
            EXPECT_TRUE(std::set<std::string>({"HC", "SC", "BP", "OC"}).count(r->RewardType)) << r->RewardType;
    }
    // The ids run from 0 without gaps.
    int expected = 0;
    // Each id must equal its position in the ordered map. With ids 0, 1 and 3, the third entry
    // compares 3 with 2 and fails.
    for (const auto& [id, count] : contents) EXPECT_EQ(id, expected++);
    for (const auto* o : offers) {
        EXPECT_TRUE(contents.count(o->RewardId));
        // The prices must satisfy 0 < LastPrice <= InitialPrice, so an offer may keep its price
        // but never rise or become free. The lowest price must also be reached before the offer
        // ends: with a run time of 24 hours, hour 24 is already too late.
        EXPECT_GT(o->LastPrice, 0);
        EXPECT_LE(o->LastPrice, o->InitialPrice);
        EXPECT_LT(o->CheapestPriceAtHour, o->RunTimeInHours);
    }
}

TEST_F(ReferencesTest, GiftBoxRewards) {
    // Applies the same rules to the preconstructed and the random gift boxes. The type decides
    // what the specific text means: a currency code, a ticket id or pool, or a buff id.
    auto check = [&](const std::string& type, const std::string& specific, const std::string& amount) {
        SCOPED_TRACE(type + " " + specific + " " + amount);
        if (type == "Currency") {
            EXPECT_TRUE(CurrencyCodes().count(specific));
            EXPECT_TRUE(Big(amount));
        } else if (type == "Ticket") {
            // A ticket reward can name a pool behind a colon, and only the part after the first
            // colon is looked up. Without a colon the text must be a ticket id.
            if (auto colon = specific.find(':'); colon != std::string::npos)
                EXPECT_TRUE(IsPool(specific.substr(colon + 1)));
            else
                EXPECT_TRUE(IsWhole(specific) && ticketIds.count(std::stoi(specific)));
            EXPECT_TRUE(IsWhole(amount));
        } else if (type == "Buff") {
            EXPECT_TRUE(IsWhole(specific) && kShopBuffIds.count(std::stoi(specific)));
            EXPECT_TRUE(IsWhole(amount));
        } else {
            ADD_FAILURE() << "no reward is built for this type";
        }
    };
    for (const auto* p : Rows<PreconstructedTimedRewards>(ConfigIDs::PreconstructedTimedRewards)) {
        check(p->RewardTypeOne, p->RewardSpecificOne, p->AmountOne);
        check(p->RewardTypeTwo, p->RewardSpecificTwo, p->AmountTwo);
        check(p->RewardTypeThree, p->RewardSpecificThree, p->AmountThree);
    }
    for (const auto* r : Rows<RandomTimedRewards>(ConfigIDs::RandomTimedRewards)) {
        check(r->Type, r->TypeSpecific, r->Amount);
        EXPECT_GT(r->Chance, 0);
    }
    // This reads the built table instead of the sheet, so it also fails when rows exist but none
    // of them ended up in one of the three slots.
    for (int slot : {0, 1, 2}) EXPECT_FALSE(LoadPartsOfConfig::RandomTimedRewards[slot].empty()) << "slot " << slot;
}

TEST_F(ReferencesTest, MiniQuests) {
    // Shared by the forced and the random mini quests. The amount must parse for every reward
    // type, so it is checked before the currencies return early; for those the specific text is
    // not checked.
    auto checkReward = [&](const std::string& type, const std::string& specific, const std::string& amount) {
        SCOPED_TRACE(type + " " + specific + " " + amount);
        EXPECT_TRUE(Big(amount)) << amount;
        if (std::set<std::string>({"SC", "BP", "HC", "OC"}).count(type)) return;
        if (type == "Item")
            EXPECT_TRUE(kItems.count(specific));
        else if (type == "Ticket")
            EXPECT_TRUE(IsWhole(specific) && ticketIds.count(std::stoi(specific)));
        else if (type == "TicketPool")
            EXPECT_TRUE(IsPool(specific));
        else if (type == "O")
            EXPECT_TRUE(specific == "kitchen" || specific == "boxes");
        else
            ADD_FAILURE() << "the quest would have no reward";
    };
    std::set<int> numbers;
    for (const auto* q : Rows<ForcedMiniQuests>(ConfigIDs::ForcedMiniQuests)) {
        EXPECT_TRUE(numbers.insert(q->Number).second);
        EXPECT_TRUE(IsGoalType(q->GoalType)) << q->GoalType;
        ASSERT_TRUE(Big(q->GoalAmount));
        EXPECT_GT(*Big(q->GoalAmount), 0.0);
        checkReward(q->RewardType, q->RewardSpecific, q->RewardAmount);
    }
    // Numbers 1 to 9 must all be present, while further quests are allowed. The insert above has
    // already ruled out two quests with one number.
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(numbers.count(n)) << "the tutorial forces mini quest " << n;

    bool drawableAtOnce = false;
    for (const auto* q : Rows<RandomMiniQuests>(ConfigIDs::RandomMiniQuests)) {
        EXPECT_TRUE(IsGoalType(q->GoalType)) << q->GoalType;
        EXPECT_GT(q->GoalAmount, 0.f);
        checkReward(q->RewardType, q->RewardSpecific, q->RewardAmount);
        // Marks goals that need an unlock first. "Hire_Artist" is gated and "Hire_Programmer" is
        // not; plain "Hire" is not either, because the prefix needs the underscore. A single row
        // that is not gated is enough for drawableAtOnce.
        const bool gated = q->GoalType == "Spy" || q->GoalType == "Machine" ||
                           (q->GoalType.rfind("Hire_", 0) == 0 && q->GoalType != "Hire_Programmer");
        drawableAtOnce = drawableAtOnce || !gated;
    }
    EXPECT_TRUE(drawableAtOnce) << "the random draw needs a row that no unlock holds back";
    EXPECT_LE(LoadPartsOfConfig::MiniQuestSystem.MinWaitTime, LoadPartsOfConfig::MiniQuestSystem.MaxWaitTime);

    std::set<std::string> triggers;
    for (const auto* o : Rows<MiniQuestBuffOffers>(ConfigIDs::MiniQuestBuffOffers)) {
        // Only plain triggers count here, so a goal with a role such as "Hire_Artist" fails,
        // unlike in the quest sheets above. Each trigger may carry one offer at most.
        EXPECT_TRUE(kTriggers.count(o->GoalType)) << o->GoalType;
        EXPECT_TRUE(triggers.insert(o->GoalType).second) << o->GoalType;
        EXPECT_TRUE(
            std::set<std::string>({"Programmer", "Skip", "Trainer", "TripleA", "Context"}).count(o->OfferedBuff));
    }
}

TEST_F(ReferencesTest, HeightGoals) {
    // The ids accepted for rewards of type "O". Six of them are required at the end of this test;
    // the other nine may be absent from the sheet.
    const std::set<std::string> working = {
        "unlock_investors", "unlock_spy",        "unlock_projects", "olympia_full",  "unlock_olympia_row",
        "unlock_automat01", "tickets_01",        "tickets_02",      "tickets_03",    "skip_a_day",
        "skip_a_week",      "energy_programmer", "energy_trainer",  "energy_artist", "bubble_tea"};
    std::set<int> lockouts;
    std::set<std::string> others;
    for (const auto* g : Rows<HeightGoals>(ConfigIDs::HeightGoals)) {
        SCOPED_TRACE(g->Level);
        EXPECT_TRUE(lockouts.insert(g->LockoutId).second) << "a shared lockout id stops the later goal";
        EXPECT_GT(g->Level, 0);
        EXPECT_LE(g->Level, LoadPartsOfConfig::GeneralFactory.MaxLevelMoon);
        if (g->RewardType == "O") {
            EXPECT_TRUE(working.count(g->OtherId)) << g->OtherId << " does nothing";
            EXPECT_TRUE(g->OnlyOnce) << "an unlock pays once";
            others.insert(g->OtherId);
        } else {
            EXPECT_TRUE(CurrencyCodes().count(g->RewardType)) << g->RewardType;
            EXPECT_TRUE(Big(g->Amount)) << g->Amount;
        }
    }
    for (const char* id : {"olympia_full", "unlock_olympia_row", "unlock_projects", "unlock_automat01", "unlock_spy",
                           "unlock_investors"})
        EXPECT_TRUE(others.count(id)) << id;
    // The unlock level is available in two places, through the getter and in OlympiaValues, and
    // both must agree. Changing one alone fails here. The first unlock must also lie strictly
    // below the row unlock.
    EXPECT_EQ(LoadPartsOfConfig::GetOlympiaUnlockLevel(), LoadPartsOfConfig::OlympiaValues.UnlockLevel);
    EXPECT_LT(LoadPartsOfConfig::GetOlympiaUnlockLevel(), LoadPartsOfConfig::GetOlympiaRowUnlock());
}

TEST_F(ReferencesTest, CurrencyCodesOfRoomsSpiesAndMachines) {
    for (const auto* s : Rows<Spy>(ConfigIDs::Spy)) {
        EXPECT_TRUE(CurrencyCodes().count(s->SpyRewardType)) << s->SpyRewardType;
        EXPECT_TRUE(Big(s->SpyRewardAmount));
        EXPECT_LE(s->SpyDurationMin, s->SpyDurationMax);
        EXPECT_LE(s->SpyMinPause, s->SpyMaxPause);
        EXPECT_GT(s->SpyProductivityReduction, 0.f);
        EXPECT_LT(s->SpyProductivityReduction, 1.f);
    }
    std::set<int> machines;
    for (const auto* v : Rows<VendingMachines>(ConfigIDs::VendingMachines)) {
        EXPECT_TRUE(machines.insert(v->BuffId).second);
        EXPECT_TRUE(CurrencyCodes().count(v->Currency) && CurrencyCodes().count(v->PurchaseCurrency));
        EXPECT_TRUE(Big(v->RechargePrice) && Big(v->PurchasePrice));
        EXPECT_GT(v->NumberOfTicks, 0.f);
        EXPECT_GT(v->MaxCharges, 0);
    }
    // Together with the insert check in the loop this means exactly one row for each id from 0 to
    // 5. The investors below follow the same rule with ids 0 to 2.
    EXPECT_EQ(machines, (std::set<int>{0, 1, 2, 3, 4, 5}));
    std::set<int> investors;
    for (const auto* i : Rows<Investor>(ConfigIDs::Investor)) {
        EXPECT_TRUE(investors.insert(i->TypeId).second);
        EXPECT_TRUE(CurrencyCodes().count(i->PurchaseCurrency) && CurrencyCodes().count(i->RefillCurrency));
        EXPECT_TRUE(Big(i->PointSPerTick) && Big(i->PurchasePrice) && Big(i->RefillPrice));
        EXPECT_GT(i->NumberOfTicks, 0);
    }
    EXPECT_EQ(investors, (std::set<int>{0, 1, 2}));
}

TEST_F(ReferencesTest, OfficeUpgradesCoverEveryLevelTheBossShopOffers) {
    std::set<std::pair<int, int>> keys;
    for (const auto* r : Rows<RoomUpgradeValues>(ConfigIDs::RoomUpgradeValues)) {
        EXPECT_TRUE(keys.insert({r->OfficeTypeId, r->UpgradeLevel}).second);
        EXPECT_TRUE(Big(r->Price) && Big(r->UnlockPrice));
        // Only a point is accepted as decimal sign here, unlike in the ticket levels: "0.5" passes
        // and "0,5" fails.
        EXPECT_TRUE(std::regex_match(r->EffectValue, std::regex("-?[0-9]+(\\.[0-9]+)?"))) << r->EffectValue;
    }
    // Nine office types with three levels each make 27 required pairs. Additional pairs may exist,
    // but no pair may occur twice.
    for (int type = 1; type <= 9; ++type)
        for (int level = 1; level <= 3; ++level) EXPECT_TRUE(keys.count({type, level})) << type << "/" << level;
}

TEST_F(ReferencesTest, EveryBigNumberTextOfTheSingleRowSheetsParses) {
    const auto& ge = LoadPartsOfConfig::GeneralEmployee;
    // The fields are listed by hand, here and for GeneralFactory below, so a new cost field is
    // checked only once it is added to its list.
    for (const std::string* text :
         {&ge.BossPointArtistCost, &ge.BossPointDesignerCost, &ge.BossPointJanitorCost, &ge.BossPointLeadCost,
          &ge.BossPointMarketingCost, &ge.BossPointProgrammerCost, &ge.BossPointTechnicianCost,
          &ge.BossPointTrainerCost, &ge.Artist3DUnlockCost, &ge.SoundArtistUnlockCost, &ge.BackendProgrammerUnlockCost,
          &ge.FrontendProgrammerUnlockCost, &ge.LevelDesignerUnlockCost, &ge.WriterDesignerUnlockCost,
          &ge.OnlineMarketingUnlockCost, &ge.SocialMarketingUnlockCost, &ge.SupporterUnlockCost,
          &ge.AdminSupportUnlockCost, &ge.SupportQAUnlockCost})
        EXPECT_TRUE(Big(*text)) << *text;
    const auto& gf = LoadPartsOfConfig::GeneralFactory;
    for (const std::string* text :
         {&gf.StartMoney, &gf.StairsUnlockCost, &gf.LiftUnlockCost, &gf.FirstLiftCabinUnlockCost,
          &gf.PaternosterUnlockCost, &gf.HypertubeUnlockCost, &gf.KitchenUnlockCost, &gf.ToiletUnlockCost,
          &gf.FunzoneUnlockCost, &gf.MinBosspointForCalculation, &gf.MaxBosspointForCalculation})
        EXPECT_TRUE(Big(*text)) << *text;
}

}  // namespace
}  // namespace config_data

namespace config_data {
namespace {

// Office upgrades are priced by what they give: programmer and marketing offices raise income
// itself, designers and trainers boost it, the rest ease upkeep (see docs/balancing.md).
TEST_F(ReferencesTest, OfficeUpgradePricesFollowWhatEachRoleGains) {
    std::map<std::pair<int, int>, const RoomUpgradeValues*> byKey;
    for (const auto* r : Rows<RoomUpgradeValues>(ConfigIDs::RoomUpgradeValues))
        byKey[{r->OfficeTypeId, r->UpgradeLevel}] = r;
    // Groups from the dearest down; office types are the role numbers.
    const std::vector<std::vector<int>> groups = {{5}, {6}, {2, 8}, {1}, {4, 9}, {3, 7}};
    // Only neighbouring groups are compared, which is enough because the order carries over: type
    // 5 above 6 and 6 above 2 puts 5 above 2. Types within one group, such as 2 and 8, may be
    // priced in any order.
    for (int level = 1; level <= 3; ++level) {
        // Member pointers run the same checks over both price columns, so the upgrade price and
        // the unlock price must each follow the order on their own.
        for (auto price : {&RoomUpgradeValues::Price, &RoomUpgradeValues::UnlockPrice}) {
            // at() throws for a missing pair, so this test needs every type and level from 1 to 9
            // and 1 to 3 in the sheet.
            auto of = [&](int type) { return game::HexavigesimalNumber(byKey.at({type, level})->*price); };
            for (std::size_t g = 1; g < groups.size(); ++g)
                for (int dearer : groups[g - 1])
                    for (int cheaper : groups[g])
                        EXPECT_GT(of(dearer), of(cheaper)) << dearer << " over " << cheaper << " at " << level;
            // Each role pays more for every further level.
            if (level > 1) {
                for (int type = 1; type <= 9; ++type)
                    EXPECT_GT(of(type), game::HexavigesimalNumber(byKey.at({type, level - 1})->*price))
                        << type << " at " << level;
            }
        }
    }
}

TEST_F(ReferencesTest, EventsRecurThroughTheComingYearsWithoutOverlapping) {
    using game::LoadPartsOfConfig;
    std::map<int, std::vector<std::pair<engine::DateTime, engine::DateTime>>> byId;
    std::set<int> yearsWithAnEvent;
    for (const auto* e : Rows<Events>(ConfigIDs::Events)) {
        const auto start = LoadPartsOfConfig::ParseEventDate(e->StartDate);
        const auto end = LoadPartsOfConfig::ParseEventDate(e->EndDate);
        EXPECT_LT(start, end) << e->StartDate;
        byId[e->EventId].push_back({start, end});
        // Only the start year counts: an event that runs over the turn of the year covers the year
        // it begins in and not the next.
        yearsWithAnEvent.insert(start.Year());
    }
    // The event service keeps one running event per id: two runs of one id never meet.
    for (auto& [id, runs] : byId) {
        // Sorting by start makes it enough to compare each run with the one before it. A run may
        // begin at the very moment the previous one ends, and events with different ids may
        // overlap freely.
        std::sort(runs.begin(), runs.end());
        for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_LE(runs[i - 1].second, runs[i].first) << id;
    }
    for (int year = 2026; year <= 2031; ++year) EXPECT_TRUE(yearsWithAnEvent.count(year)) << year;
}

}  // namespace
}  // namespace config_data
