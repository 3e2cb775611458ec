#pragma once
// The catalogue of asset paths: maps the game's enumerations and ids to sprites, object templates,
// resource paths and a few colours, so that no other part spells a path of these kinds itself.
// Also small functions on employee sub-types and roles shared by the tower, the shops and the
// projects.
//
// Every table is filled once, on first use; sprites of the sprite tables are loaded then (a picture
// missing from the assets shows as the engine's visible placeholder). Template tables resolve their
// path when read, so templates registered later are found; an unregistered path yields a
// placeholder template showing the path's placeholder sprite.
#include <compare>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "framework/globals.h"
#include "framework/types/employee.h"
#include "framework/types/employee_key_struct.h"
#include "framework/types/environment.h"
#include "framework/types/height_unlock_id.h"
#include "framework/types/investor_type.h"
#include "framework/types/need_room_upgrade_struct.h"
#include "framework/types/offer_type.h"
#include "framework/types/olympia_types.h"
#include "framework/types/room_type.h"
#include "framework/types/room_upgrade_struct.h"
#include "framework/types/vending_machine_type.h"

namespace game {

/// A template by resource path, looked up when read.
struct TemplatePath {
    std::string path;
    engine::TemplateRef get() const;
    operator engine::TemplateRef() const { return get(); }
};

class ResourcesHelper {
  public:
    template <class K>
    using SpriteTable = std::map<K, engine::SpritePtr>;
    template <class K>
    using PathTable = std::map<K, std::string>;
    template <class K>
    using TemplateTable = std::map<K, TemplatePath>;
    template <class K>
    using ColorTable = std::map<K, engine::Color>;

    // Single values.
    static engine::TemplateRef InvestorObject();
    static engine::Color PurchaseGreen() { return engine::Color::FromBytes(32, 71, 0); }
    static engine::Color PurchaseRed() { return engine::Color::FromBytes(92, 12, 13); }
    static const engine::SpritePtr& GrayButton();
    static engine::TemplateRef MoonTemplate();

    // Tables.
    static const SpriteTable<HeightUnlockId>& HeightGoalSprite();
    static const SpriteTable<OfferType>& OfferButtonsGreen();
    static const SpriteTable<OfferType>& OfferButtonsRed();
    static const SpriteTable<OfferType>& OfferSprites();
    static const SpriteTable<InvestorType>& InvestorPlaygroundPoster();
    static const SpriteTable<VendingMachineType>& VendingMachinePoster();
    static const SpriteTable<VendingMachineType>& VendingMachineSprite();
    static const SpriteTable<int>& InvestorPlaygroundSprite();
    static const TemplateTable<EmployeeKeyStruct>& PreviewDesks();
    static const SpriteTable<EmployeeSubType>& QuestBubbleSprites();
    static const TemplateTable<EmployeeKeyStruct>& EmployeeDesk();
    static const TemplateTable<EmployeeKeyStruct>& EmployeeTemplate();
    static const SpriteTable<EmployeeSubType>& SubTypeFullCircles();
    static const SpriteTable<EmployeeSubType>& SubTypeFullCirclesBW();
    static const SpriteTable<EmployeeSubType>& SubTypeProgressCircles();
    static const SpriteTable<EmployeeSubType>& SubTypeProgressBackground();
    static const SpriteTable<OfficeType>& DeskSprites();
    static const SpriteTable<int>& ImprovementIcons();
    static const SpriteTable<int>& OnlyImprovementIcons();
    static const SpriteTable<int>& OverheadBubbles();
    static const PathTable<std::string>& DeskTemplates();
    static const SpriteTable<int>& EventImages();
    static const ColorTable<int>& RarityTextColor();
    static const SpriteTable<int>& RarityBackground();
    static const SpriteTable<int>& TicketIcons();
    static const SpriteTable<std::string>& PaymentSprites();
    static const PathTable<int>& BuffIcons();
    static const PathTable<int>& MoneyIcons();
    static const PathTable<OfficeType>& EmployeeCircles();
    static const PathTable<OfficeType>& EmployeeCircleFaces();
    static const PathTable<OfficeType>& EmployeeCirclesBW();
    static const PathTable<OfficeType>& EmployeeCircleFacesBW();
    static const PathTable<RoomUpgradeStruct>& UpgradedOfficeSprites();
    static const PathTable<NeedRoomUpgradeStruct>& NeedRoomSprites();
    static const PathTable<int>& NeedRoomUpgradeSprites();
    static const SpriteTable<std::string>& BossShopPaths();
    static const SpriteTable<OfferType>& OfferTypeIcons();
    static const PathTable<Employee>& EmployeeIcons();
    static const PathTable<OlympiaGames>& OlympiaBackground();
    static const PathTable<ElevatorType>& ElevatorIcons();
    static const PathTable<SettingAttribute>& SettingIcons();
    static const SpriteTable<OfficeType>& OfficeUpgradeSprites();
    static const SpriteTable<int>& BuffImprovementSprites();
    static const TemplateTable<std::string>& BigEffects();
    /// The moon marker's template, placed at the height of the highest floor.
    static inline const std::string MoonPrefab = "Prefabs/Moon";
    static const SpriteTable<std::pair<int, int>>& BuffParticleSprites();
    static const ColorTable<int>& BuffColors();
    static const SpriteTable<int>& BuffEmployeeEffectIcons();
    static const SpriteTable<RoomType>& RoomSpriteCards();
    static const SpriteTable<OfficeType>& OfficeUpgradeSpritesNew();
    static const SpriteTable<OfficeType>& OfficeUpgradeImprovement();

    // Operations.
    static engine::SpritePtr GetTicketIcon(int Id);
    static engine::SpritePtr GetHeightGoalSprite(HeightUnlockId id);
    static engine::SpritePtr GetInvestorPlaygroundSprite(InvestorType type, bool broken);
    static bool IsBasicEmployee(EmployeeSubType type);
    static bool CanGenerateBubbles(EmployeeSubType type);
    static EmployeeSubType GetSubTypeByCode(Employee employee, int code);
    static Employee GetEmployeeParentType(EmployeeSubType subtype);
    static engine::SpritePtr GetImprovementIcon(OfficeType type);
    static engine::SpritePtr GetImprovementIconOnly(OfficeType type);
    static void SetBuffValues(int buffId, engine::SpriteRenderer* particleOne, engine::SpriteRenderer* particleTwo,
                              engine::SpriteRenderer* particleThree, engine::SpriteRenderer* bodyGlow,
                              engine::SpriteRenderer* buffIcon);

    /// The registered template of a path, or a placeholder template that shows the path's
    /// placeholder sprite (never null).
    static engine::TemplateRef LoadTemplate(const std::string& path);
    /// How many sprites the first use loaded.
    static int LoadedSpriteCount();
};

}  // namespace game
