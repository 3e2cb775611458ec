// The reward kinds of projects, the streak and mini quests: what each grants and how it describes
// itself, and the reward table built from the sheet.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/load_parts_of_config.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "quest_fixture.h"

namespace rewards_test {
namespace {

using game::HexavigesimalNumber;
using game::OfferType;

::QuestRewards Row(int id, const char* type, const char* name, const char* amount) {
    ::QuestRewards row;
    // The meaning of the name depends on the type: a currency code, an item name, a ticket id, a
    // pool id or a keyword. The amount stays text, and each reward parses it itself.
    row.QuestRewardId = id;
    row.RewardType = type;
    row.RewardName = name;
    row.Amount = amount;
    return row;
}

// Expected texts are looked up like the real ones, so the tests do not depend on the wording of a
// translation.
std::string T(const std::string& key) { return game::TranslationManager::GetTranslation(key); }

// Adds nothing to QuestTest; it only gives these tests a suite name of their own.
class QuestRewardTest : public QuestTest {};

// The amount is shown as written in the sheet but granted as a number: "1.5 B" adds 1.5 million, B
// being the second step of a thousand.
TEST_F(QuestRewardTest, ACurrencyRewardShowsItsAmountAndGrantsIt) {
    game::QuestReward_Currency money(Row(1, "Currency", "SC", "1.5 B"));
    EXPECT_EQ(money.Type, OfferType::SoftCurrencyOffer);
    EXPECT_EQ(money.GetRewardText(), "1.5 B");
    EXPECT_EQ(money.GetRewardName(), T(game::TranslationKeys::GetCurrencyKey(OfferType::SoftCurrencyOffer)));
    EXPECT_EQ(money.GetRewardDescription(), T(game::TranslationKeys::Receive) + " 1.5 B " + money.GetRewardName());
    EXPECT_EQ(money.GetRewardImage(), game::ResourcesHelper::OfferTypeIcons().at(OfferType::SoftCurrencyOffer));
    // The gain is measured as a difference, so the money the player starts with does not matter.
    const double before = users->GetCurrency(OfferType::SoftCurrencyOffer).GetDouble();
    money.Add();
    EXPECT_NEAR(users->GetCurrency(OfferType::SoftCurrencyOffer).GetDouble() - before, 1.5e6, 1);

    game::QuestReward_Currency premium(Row(2, "Currency", "HC", "25"));
    premium.Add();
    EXPECT_EQ(User().CurrentPremium(), 25);
}

TEST_F(QuestRewardTest, AnItemRewardStartsItsBuffAsOftenAsItSays) {
    // The amount of an item is a repeat count and not a duration, hence the "x2".
    game::QuestReward_Item week(Row(1, "Item", "SkipAWeek", "2"));
    const game::ShopBuffs& offer = buffs->GetAllShopBuffs().at(1);
    EXPECT_EQ(week.ItemBuff.BuffShopId, 1);
    EXPECT_EQ(week.GetRewardText(), "x2");
    EXPECT_EQ(week.GetRewardName(), offer.BuffName);
    EXPECT_EQ(week.GetRewardDescription(), offer.BuffDescription);
    EXPECT_EQ(week.GetRewardImage(), offer.BuffShopSprite);
    week.Add();
    // One Add grants both repeats, and they add up to twice the offer's duration instead of the
    // second replacing the first.
    EXPECT_FLOAT_EQ(buffs->GetAllInternalBuffs().at(offer.InternalBuffId).RemainingDuration, 2 * offer.Duration);

    // Ties each item name in the sheet to its shop offer; the name is added to the message so a
    // failure shows which pair is wrong.
    for (auto [name, shopId] : std::vector<std::pair<const char*, int>>{
             {"SkipADay", 0}, {"EnergyProgrammer", 3}, {"EnergyTrainer", 5}, {"EnergyArtist", 7}})
        EXPECT_EQ(game::QuestReward_Item(Row(1, "Item", name, "1")).ItemBuff.BuffShopId, shopId) << name;
}

TEST_F(QuestRewardTest, TicketRewardsAddCardsAndAPoolRewardShowsTheCardItDrew) {
    game::QuestReward_Ticket cards(Row(1, "Tickets", "1", "20"));
    const game::Ticket& ticket = tickets->AllTickets.at(1);
    // The ticket above is a reference whose amount changes with Add, so the old amount is copied
    // first.
    const int held = ticket.CurrentAmount;
    EXPECT_EQ(cards.GetRewardImage(), game::ResourcesHelper::GetTicketIcon(ticket.IconId));
    EXPECT_EQ(cards.GetRewardName(), ticket.Name);
    EXPECT_EQ(cards.GetRewardDescription(), T(game::TranslationKeys::Receive) + " 20 " + ticket.Name);
    cards.Add();
    EXPECT_EQ(tickets->AllTickets.at(1).CurrentAmount, held + 20);

    // An id without a ticket must be harmless: granting it and asking for its picture neither
    // crash nor return an image, and the id appears in the log.
    game::QuestReward_Ticket unknown(Row(1, "Tickets", "9999", "3"));
    unknown.Add();
    EXPECT_EQ(unknown.GetRewardImage(), nullptr);
    EXPECT_TRUE(log().Contains("9999"));

    game::QuestReward_TicketPool pool(Row(2, "TicketPool", "TicketPoolBasic", "5"));
    // Before the draw the card is not known, so a general picture stands in for it. Once Add has
    // drawn, the same call returns the icon of the drawn ticket.
    EXPECT_EQ(pool.GetRewardImage(), game::ResourcesHelper::GetHeightGoalSprite(game::HeightUnlockId::tickets_01));
    EXPECT_EQ(pool.GetRewardText(), "5");
    EXPECT_EQ(pool.GetRewardName(), T(game::TranslationKeys::RandomTicketsFromPoolName));
    EXPECT_EQ(pool.GetRewardDescription(), "5" + T(game::TranslationKeys::RandomTicketsFromPool));
    std::map<int, int> before;
    // The draw is random, so the amounts of all tickets are noted and the one that changed is
    // searched for afterwards.
    for (const auto& [id, t] : tickets->AllTickets) before[id] = t.CurrentAmount;
    pool.Add();
    const game::Ticket* drawn = nullptr;
    for (const auto& [id, t] : tickets->AllTickets)
        if (t.CurrentAmount != before[id]) {
            // Still null at the first changed ticket; a second one would find it set and fail.
            EXPECT_EQ(drawn, nullptr) << "one ticket gets the cards";
            drawn = &t;
        }
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->PoolId, "TicketPoolBasic");
    EXPECT_EQ(pool.GetRewardImage(), game::ResourcesHelper::GetTicketIcon(drawn->IconId));
}

TEST_F(QuestRewardTest, TheKitchenUnlocksTheKitchenAndTheBoxesChangeNothing) {
    game::QuestReward_Other kitchen(Row(-1, "Other", "kitchen", ""));
    EXPECT_EQ(kitchen.GetRewardImage(), game::ResourcesHelper::RoomSpriteCards().at(game::RoomType::Diner));
    EXPECT_EQ(kitchen.GetRewardText(), T(game::TranslationKeys::BaseKitchen));
    EXPECT_EQ(kitchen.GetRewardDescription(), T(game::TranslationKeys::BaseKitchen));
    // Makes sure the unlock seen below comes from Add and was not there before.
    ASSERT_FALSE(boss->IsNeedRoomUnlocked(game::RoomType::Diner));
    kitchen.Add();
    EXPECT_TRUE(boss->IsNeedRoomUnlocked(game::RoomType::Diner));

    game::QuestReward_Other boxes(Row(-1, "Other", "boxes", ""));
    EXPECT_EQ(boxes.GetRewardImage(), engine::Sprites::Load("Graphics/Misc/bonikiste_reward"));
    EXPECT_EQ(boxes.GetRewardText(), T(game::TranslationKeys::GoodyBoxHead));
    EXPECT_EQ(boxes.GetRewardDescription(), T(game::TranslationKeys::GoodyBoxUnlock));
    const double money = users->GetCurrency(OfferType::SoftCurrencyOffer).GetDouble();
    boxes.Add();
    // Compared exactly, since an untouched amount has no rounding to allow for.
    EXPECT_EQ(users->GetCurrency(OfferType::SoftCurrencyOffer).GetDouble(), money);

    // The capital letter makes this an unknown keyword: it is logged, and the text stays empty.
    game::QuestReward_Other capital(Row(-1, "Other", "Kitchen", ""));
    capital.Add();
    EXPECT_TRUE(log().Contains("Kitchen!"));
    EXPECT_EQ(capital.GetRewardText(), "") << "names are compared in lower case";
}

// A reward built from a row of another type does not read the name or amount. The "3" is ignored,
// the fields keep their defaults, and the log names both the row's type and the reward class.
TEST_F(QuestRewardTest, ARowOfAnotherKindLeavesTheRewardEmpty) {
    game::QuestReward_Currency currency(Row(1, "Item", "SkipADay", "3"));
    EXPECT_EQ(currency.Amount, HexavigesimalNumber());
    EXPECT_EQ(currency.Type, OfferType::BossPointOffer);
    game::QuestReward_Ticket ticket(Row(1, "Currency", "BP", "3"));
    EXPECT_EQ(ticket.Amount, 0);
    EXPECT_TRUE(log().Contains("Cant parse Item into QuestReward_Currency"));
    EXPECT_TRUE(log().Contains("Cant parse Currency into QuestReward_Ticket"));
}

TEST_F(QuestRewardTest, TheTableSkipsFaultyAndRepeatedRowsAndKeepsTheRest) {
    // Of these seven rows only 0 and 4 end up in the table. Row 1 names an unknown item, the
    // second 0 repeats an id, 3 and 5 have amounts that are not numbers, and the "Other" row 2
    // gets no entry either.
    game::LoadPartsOfConfig::AllQuestRewards = {
        Row(0, "Currency", "BP", "10"),      Row(1, "Item", "FreeLunch", "1"),
        Row(0, "Currency", "HC", "99"),      Row(2, "Other", "kitchen", ""),
        Row(3, "Tickets", "1", "many"),      Row(4, "TicketPool", "TicketPoolBasic", "2"),
        Row(5, "Currency", "SC", "lots of"),
    };
    // Builds the table again from the rows above; the size checked next shows that no earlier
    // entries remain.
    quests->GenerateQuestRewards();
    const auto& table = game::QuestService::QuestRewards;
    EXPECT_EQ(table.size(), 2u);
    ASSERT_TRUE(table.count(0));
    // The cast to a reference throws if the entry is of another class, so it checks the kind of
    // reward as well.
    EXPECT_EQ(dynamic_cast<game::QuestReward_Currency&>(*table.at(0)).Type, OfferType::BossPointOffer)
        << "the first row of an id stays";
    EXPECT_TRUE(table.count(4)) << "rows after a faulty one are kept";
    EXPECT_TRUE(log().Contains("FreeLunch - Wrong Item name found in config!"));
    EXPECT_TRUE(log().Contains("quest reward 0 (Currency \"HC\") repeats its id"));
    EXPECT_TRUE(log().Contains("quest reward 3"));
    EXPECT_TRUE(log().Contains("quest reward 5"));
}

}  // namespace
}  // namespace rewards_test
