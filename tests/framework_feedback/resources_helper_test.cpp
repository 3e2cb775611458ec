/*
 * Pins down the static lookup tables of ResourcesHelper and the functions that read them. The
 * first tests need no world: they compare row counts, sample paths and sprites, the fallbacks for
 * unknown keys, and the mapping between roles, codes and subtypes. The last test uses the feedback
 * fixture because it turns templates into game objects and writes sprites into renderers. Failures
 * are reported by table name, path or number, so a changed row can be found without a debugger.
 */
#include <gtest/gtest.h>

#include "engine/gfx/texture.h"
#include "feedback_fixture.h"
#include "framework/resources/resources_helper.h"

namespace {

using game::Employee;
using game::EmployeeSubType;
using game::ResourcesHelper;
using S = game::EmployeeSubType;
using E = game::Employee;

// Loads the path again and compares the two sprite handles, so it relies on Load giving equal
// handles for equal paths.
bool IsSprite(const engine::SpritePtr& s, const std::string& path) { return s == engine::Sprites::Load(path); }

TEST(ResourcesHelperTest, TablesHoldTheirRows) {
    struct Case {
        const char* table;
        std::size_t rows, expected;
    };
    using R = ResourcesHelper;
    // Each row calls the table once while the array is built and keeps just its size. The name is
    // there for the failure message. A table that gains or loses a row needs its number changed
    // here too; the tables by employee subtype, such as EmployeeDesk and SubTypeFullCircles, hold
    // 19 rows each.
    const Case cases[] = {
        {"HeightGoalSprite", R::HeightGoalSprite().size(), 15},
        {"OfferButtonsGreen", R::OfferButtonsGreen().size(), 4},
        {"OfferButtonsRed", R::OfferButtonsRed().size(), 4},
        {"OfferSprites", R::OfferSprites().size(), 5},
        {"InvestorPlaygroundPoster", R::InvestorPlaygroundPoster().size(), 3},
        {"VendingMachinePoster", R::VendingMachinePoster().size(), 7},
        {"VendingMachineSprite", R::VendingMachineSprite().size(), 6},
        {"InvestorPlaygroundSprite", R::InvestorPlaygroundSprite().size(), 6},
        {"PreviewDesks", R::PreviewDesks().size(), 19},
        {"QuestBubbleSprites", R::QuestBubbleSprites().size(), 16},
        {"EmployeeDesk", R::EmployeeDesk().size(), 19},
        {"EmployeeTemplate", R::EmployeeTemplate().size(), 19},
        {"SubTypeFullCircles", R::SubTypeFullCircles().size(), 19},
        {"SubTypeFullCirclesBW", R::SubTypeFullCirclesBW().size(), 19},
        {"SubTypeProgressCircles", R::SubTypeProgressCircles().size(), 19},
        {"SubTypeProgressBackground", R::SubTypeProgressBackground().size(), 19},
        {"DeskSprites", R::DeskSprites().size(), 9},
        {"ImprovementIcons", R::ImprovementIcons().size(), 4},
        {"OnlyImprovementIcons", R::OnlyImprovementIcons().size(), 4},
        {"OverheadBubbles", R::OverheadBubbles().size(), 6},
        {"DeskTemplates", R::DeskTemplates().size(), 9},
        {"EventImages", R::EventImages().size(), 7},
        {"RarityTextColor", R::RarityTextColor().size(), 4},
        {"RarityBackground", R::RarityBackground().size(), 4},
        {"TicketIcons", R::TicketIcons().size(), 106},
        {"PaymentSprites", R::PaymentSprites().size(), 9},
        {"BuffIcons", R::BuffIcons().size(), 14},
        {"MoneyIcons", R::MoneyIcons().size(), 5},
        {"EmployeeCircles", R::EmployeeCircles().size(), 9},
        {"EmployeeCircleFaces", R::EmployeeCircleFaces().size(), 9},
        {"EmployeeCirclesBW", R::EmployeeCirclesBW().size(), 9},
        {"EmployeeCircleFacesBW", R::EmployeeCircleFacesBW().size(), 9},
        {"UpgradedOfficeSprites", R::UpgradedOfficeSprites().size(), 28},
        {"NeedRoomSprites", R::NeedRoomSprites().size(), 6},
        {"NeedRoomUpgradeSprites", R::NeedRoomUpgradeSprites().size(), 3},
        {"BossShopPaths", R::BossShopPaths().size(), 8},
        {"OfferTypeIcons", R::OfferTypeIcons().size(), 5},
        {"EmployeeIcons", R::EmployeeIcons().size(), 9},
        {"OlympiaBackground", R::OlympiaBackground().size(), 2},
        {"ElevatorIcons", R::ElevatorIcons().size(), 5},
        {"SettingIcons", R::SettingIcons().size(), 8},
        {"OfficeUpgradeSprites", R::OfficeUpgradeSprites().size(), 9},
        {"BuffImprovementSprites", R::BuffImprovementSprites().size(), 7},
        {"BigEffects", R::BigEffects().size(), 2},
        {"BuffParticleSprites", R::BuffParticleSprites().size(), 15},
        {"BuffColors", R::BuffColors().size(), 5},
        {"BuffEmployeeEffectIcons", R::BuffEmployeeEffectIcons().size(), 5},
        {"RoomSpriteCards", R::RoomSpriteCards().size(), 3},
        {"OfficeUpgradeSpritesNew", R::OfficeUpgradeSpritesNew().size(), 12},
        {"OfficeUpgradeImprovement", R::OfficeUpgradeImprovement().size(), 9},
    };
    // EXPECT lets the loop go on, so one run lists every table whose count is off.
    for (const Case& c : cases) EXPECT_EQ(c.rows, c.expected) << c.table;
}

TEST(ResourcesHelperTest, PathsFollowTheirNamingRules) {
    using K = game::EmployeeKeyStruct;
    // A basic subtype is left out of the path: Artist with Basis_Artist ends in "_Artist". A
    // specialised one gives its whole name, so Artist with Artist_3D ends in "_Artist_3D" and not
    // in "_Artist_Artist_3D".
    EXPECT_EQ(ResourcesHelper::PreviewDesks().at(K{E::Artist, S::Basis_Artist}).path,
              "Prefabs/Factory/Previews/EmployeePreview_Artist");
    EXPECT_EQ(ResourcesHelper::PreviewDesks().at(K{E::Artist, S::Artist_3D}).path,
              "Prefabs/Factory/Previews/EmployeePreview_Artist_3D");
    EXPECT_EQ(ResourcesHelper::EmployeeTemplate().at(K{E::Support, S::Support_Admin}).path,
              "Prefabs/Factory/Employees/Employee_Support_Admin");
    // The key's number and office both end up in the path: {2, Technician} gives the folder
    // "Technician" and the file "office_2_technician", with the office in lower case the second
    // time.
    EXPECT_EQ(ResourcesHelper::UpgradedOfficeSprites().at({2, game::OfficeType::Technician}),
              "Graphics/Rooms/Technician/office_2_technician");
    // This file name does not contain the office's name, so it can't be built from the enum and
    // has to stand in the table.
    EXPECT_EQ(ResourcesHelper::EmployeeCirclesBW().at(game::OfficeType::Technician),
              "Graphics/Icons/EmployeeCircles/BlackWhite/ITPicBG_bw");
    // A specialised subtype shares its role's bar: Artist_Sound gets the artist's.
    EXPECT_TRUE(IsSprite(ResourcesHelper::SubTypeProgressCircles().at(S::Artist_Sound),
                         "Graphics/Icons/Quests/artist_progress_bar"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::SubTypeProgressBackground().at(S::Basis_Trainer),
                         "Graphics/Icons/Quests/trainer_progress_bar_bg"));
    // The support background ends in "_progress_bg" while the trainer's ends in
    // "_progress_bar_bg". Both spellings are expected, so one common suffix for all roles would
    // miss a file.
    EXPECT_TRUE(IsSprite(ResourcesHelper::SubTypeProgressBackground().at(S::Support_QA),
                         "Graphics/Icons/Quests/support_progress_bg"));
    // The picture number does not follow from the key by one formula. Counting in threes, 3 * 3 +
    // 2 + 1 gives 12 for {3, 2}, but the same sum gives 13 for {4, 0}, where the table has 16.
    EXPECT_TRUE(
        IsSprite(ResourcesHelper::BuffParticleSprites().at({3, 2}), "Graphics/EmployeeBuffEffects/icn_Particle_12"));
    EXPECT_TRUE(
        IsSprite(ResourcesHelper::BuffParticleSprites().at({4, 0}), "Graphics/EmployeeBuffEffects/icn_Particle_16"));
    // The grey trainer portrait is the trainer's, not the 3D artist's.
    EXPECT_TRUE(IsSprite(ResourcesHelper::SubTypeFullCirclesBW().at(S::Basis_Trainer),
                         "Graphics/EmployeeHeads/grayscale/icn_trainer"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::SubTypeFullCirclesBW().at(S::Artist_3D),
                         "Graphics/EmployeeHeads/grayscale/icn_3dartist_w_full"));
    EXPECT_EQ(ResourcesHelper::PurchaseGreen(), engine::Color::FromBytes(32, 71, 0));
    EXPECT_EQ(ResourcesHelper::BuffColors().at(3), engine::Color::FromBytes(0, 250, 154));
}

TEST(ResourcesHelperTest, LookupsWithFallbacks) {
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetTicketIcon(47), "Graphics/TicketGraphics/Lead07_Ticket"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetTicketIcon(99), "Graphics/TicketGraphics/Support09_Ticket"));
    // Ids without an icon get the debug picture instead of an error. The ids have gaps: 47 has an
    // icon and 48, right after it, has none.
    for (int id : {37, 0, 48})
        EXPECT_TRUE(IsSprite(ResourcesHelper::GetTicketIcon(id), "Graphics/DEBUG/DEBUG_TicketIcon")) << id;
    // Height goals without a sprite of their own fall back to the same debug ticket picture.
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetHeightGoalSprite(game::HeightUnlockId::offer_01),
                         "Graphics/DEBUG/DEBUG_TicketIcon"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetInvestorPlaygroundSprite(game::InvestorType::Bow, true),
                         "Graphics/SpecialAdditions/Rooms/playground_investor_3"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetImprovementIcon(game::OfficeType::Support),
                         "Graphics/Icons/Improvements/icn_productivity"));
    EXPECT_TRUE(IsSprite(ResourcesHelper::GetImprovementIcon(game::OfficeType::Programmer),
                         "Graphics/Icons/Improvements/more_money"));
    // Improvement icons have no fallback picture: an office type without one throws. The try block
    // is used instead of EXPECT_THROW because the name of the rejected parameter is checked too.
    try {
        ResourcesHelper::GetImprovementIcon(game::OfficeType::Kitchen);
        // Reached only if nothing was thrown; FAIL records the failure and leaves the test, so the
        // catch below does not hide it.
        FAIL();
    } catch (const game::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.paramName(), "type");
    }
}

TEST(ResourcesHelperTest, SubTypesAndRoles) {
    struct Code {
        Employee role;
        int code;
        EmployeeSubType expected;
    };
    // The code picks a subtype within its role. Code 0 gives the trainer's basic subtype, code 1
    // the designer's Designer_Level. The janitor gets his basic subtype even for code 2, while an
    // artist's codes 3 and -1 lie outside the range and give Other, as the Default role does.
    const Code codes[] = {{E::Designer, 1, S::Designer_Level},
                          {E::Janitor, 2, S::Basis_Janitor},
                          {E::Artist, 3, S::Other},
                          {E::Artist, -1, S::Other},
                          {E::Programmer, 1, S::Programmer_Frontend},
                          {E::Support, 2, S::Support_Admin},
                          {E::Default, 0, S::Other},
                          {E::Trainer, 0, S::Basis_Trainer}};
    for (const Code& c : codes)
        EXPECT_EQ(ResourcesHelper::GetSubTypeByCode(c.role, c.code), c.expected)
            << static_cast<int>(c.role) << "/" << c.code;
    // An unknown code is answered with Other, but an unknown role is an error. The cast makes a
    // role value that the function does not handle.
    EXPECT_THROW(ResourcesHelper::GetSubTypeByCode(static_cast<Employee>(10), 0), game::ArgumentOutOfRangeError);

    EXPECT_EQ(ResourcesHelper::GetEmployeeParentType(S::Support_Admin), E::Support);
    EXPECT_EQ(ResourcesHelper::GetEmployeeParentType(S::Basis_Lead), E::Lead);
    // These two values belong to no role, so asking for their parent throws and names the
    // parameter "subtype".
    for (S bad : {S::Other, S::Default}) {
        try {
            ResourcesHelper::GetEmployeeParentType(bad);
            FAIL();
        } catch (const game::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.paramName(), "subtype");
        }
    }
    // Walks the raw enum values 0 to 20, so the ranges below depend on the numbering; inserting a
    // subtype in the middle shifts them.
    for (int v = 0; v <= 20; ++v) {
        auto s = static_cast<S>(v);
        // Values 1 to 12, 14, 15, 16 and 19 make bubbles. The basic employees are 11 to 19, so 13,
        // 17 and 18 are basic ones without bubbles, and 1 to 10 make bubbles without being basic.
        bool bubbles = (v >= 1 && v <= 12) || v == 14 || v == 15 || v == 16 || v == 19;
        EXPECT_EQ(ResourcesHelper::CanGenerateBubbles(s), bubbles) << v;
        EXPECT_EQ(ResourcesHelper::IsBasicEmployee(s), v >= 11 && v <= 19) << v;
    }
    EXPECT_FALSE(ResourcesHelper::CanGenerateBubbles(S::Default));
}

// Adds nothing to the base; it gives this test a suite name of its own, with a live world to
// create objects in.
class ResourcesTemplateTest : public feedback_test::FeedbackTest {};

TEST_F(ResourcesTemplateTest, EveryTemplatePathResolves) {
    // The three tables share one type, which lets a single loop walk them through pointers.
    for (auto* table :
         {&ResourcesHelper::PreviewDesks(), &ResourcesHelper::EmployeeDesk(), &ResourcesHelper::EmployeeTemplate()})
        for (auto& [key, tpl] : *table) {
            // Turning the table's entry into a TemplateRef does the lookup. ASSERT stops at the
            // first one that does not resolve and prints its path.
            engine::TemplateRef t = tpl;
            ASSERT_NE(t, nullptr) << tpl.path;
        }
    // An unregistered template shows its placeholder picture.
    engine::GameObject* desk = ResourcesHelper::EmployeeDesk().at({E::Lead, S::Basis_Lead}).get()->Instantiate(nullptr);
    auto* sr = desk->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    // The desk still gets a sprite renderer with a sprite; the flag tells the placeholder from a
    // real picture.
    EXPECT_TRUE(sr->sprite->isPlaceholder);
    EXPECT_NE(ResourcesHelper::InvestorObject(), nullptr);
    EXPECT_NE(ResourcesHelper::MoonTemplate(), nullptr);

    engine::GameObject* parent = engine::GameObject::Create("Employee");
    auto* p1 = parent->AddComponent<engine::SpriteRenderer>();
    auto* p2 = engine::GameObject::Create("p2")->AddComponent<engine::SpriteRenderer>();
    auto* p3 = engine::GameObject::Create("p3")->AddComponent<engine::SpriteRenderer>();
    auto* glow = engine::GameObject::Create("glow")->AddComponent<engine::SpriteRenderer>();
    auto* icon = engine::GameObject::Create("icon")->AddComponent<engine::SpriteRenderer>();
    // The call returns nothing useful to check here: it writes into the renderers passed in. For
    // buff 1 the first and third particles get pictures 4 and 6, the glow gets its colour and the
    // icon its sprite.
    ResourcesHelper::SetBuffValues(1, p1, p2, p3, glow, icon);
    EXPECT_TRUE(IsSprite(p1->sprite, "Graphics/EmployeeBuffEffects/icn_Particle_4"));
    EXPECT_TRUE(IsSprite(p3->sprite, "Graphics/EmployeeBuffEffects/icn_Particle_6"));
    EXPECT_EQ(glow->color, engine::Color::FromBytes(139, 28, 98));
    EXPECT_TRUE(IsSprite(icon->sprite, "Graphics/Icons/Buffs/icn_energydrink_MasterClass"));
}

}  // namespace
