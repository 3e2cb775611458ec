/*
 * Maps game enums and ids to pictures, asset paths, templates and colours. The first accessor call
 * builds a single Tables object through T(), which loads the pictures of all sprite tables at
 * once; path tables keep plain strings, and template tables keep paths that are resolved at each
 * get(). Accessors then return const references into that object, which lives until the program
 * ends. The sub-type and role conversions further down work from their arguments alone, so the
 * Tables constructor can use them while it is still running.
 */
#include "framework/resources/resources_helper.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "framework/enum_names.h"
#include "framework/resources/event_images.h"

namespace game {

using engine::SpritePtr;
using E = Employee;
using S = EmployeeSubType;
using OT = OfficeType;

namespace {

// Counts calls of Load below, not distinct pictures: a path listed in three rows adds three. The
// function-local static makes sure the counter exists before the first load.
int& SpriteLoads() {
    static int n = 0;
    return n;
}

// The pictures of the tables are loaded through here so that LoadedSpriteCount can report them.
// The count goes up before the load, so it includes a load that fails.
SpritePtr Load(const std::string& path) {
    ++SpriteLoads();
    return engine::Sprites::Load(path);
}

// Builds a table from (key, path) rows and loads each picture on the way. If a key appears twice,
// emplace keeps the first row, though the second picture has been loaded and counted by then.
// Callers name K because the nested braces give the compiler nothing to deduce it from.
template <class K>
ResourcesHelper::SpriteTable<K> Sprites(std::initializer_list<std::pair<const K, std::string>> rows) {
    ResourcesHelper::SpriteTable<K> t;
    for (auto& [k, path] : rows) t.emplace(k, Load(path));
    return t;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char outside ASCII can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// These names become parts of asset paths below, so a change in what EnumName returns changes
// which files are looked up.
std::string Name(E e) { return std::string(EnumName(e)); }
std::string Name(S s) { return std::string(EnumName(s)); }

// The nine roles without Default. The position of a role here is also its position in kRoleOffices
// and in the portrait file lists of Tables(), so a role added or moved here has to be added or
// moved there too.
constexpr E kRoles[] = {E::Artist,     E::Designer,   E::Janitor, E::Lead,   E::Marketing,
                        E::Programmer, E::Technician, E::Trainer, E::Support};
// The office of kRoles[i] stands at index i; the loops over both arrays pair them by position, not
// by enum value.
constexpr OT kRoleOffices[] = {OT::Artist,     OT::Designer,   OT::Janitor, OT::Lead,   OT::Marketing,
                               OT::Programmer, OT::Technician, OT::Trainer, OT::Support};

/// The 19 (role, sub-type) keys: each role with its basic sub-type and each specialisation.
std::vector<EmployeeKeyStruct> EmployeeKeys() {
    std::vector<EmployeeKeyStruct> keys;
    for (E role : kRoles) {
        // The basic sub-type of a role is its number plus 10, the same rule that IsBasicEmployee
        // and GetSubTypeByCode follow.
        keys.push_back({role, static_cast<S>(static_cast<int>(role) + 10)});
        for (int code = 1; code <= 2; ++code) {
            S sub = ResourcesHelper::GetSubTypeByCode(role, code);
            // Roles without specialisations answer codes 1 and 2 with their basic sub-type, which
            // was pushed above, so it is skipped here to avoid duplicates. Nine basic keys plus
            // two for each of Artist, Designer, Marketing, Programmer and Support give 9 + 10 =
            // 19.
            if (!ResourcesHelper::IsBasicEmployee(sub)) keys.push_back({role, sub});
        }
    }
    return keys;
}

/// The sub-types of the roles: every value 1 to 19.
std::vector<S> AllSubTypes() {
    std::vector<S> out;
    // The progress icon loop in Tables() passes each of these values to GetEmployeeParentType,
    // which throws for a value it has no case for. Widening the range without adding a case there
    // would make building the tables fail.
    for (int i = 1; i <= 19; ++i) out.push_back(static_cast<S>(i));
    return out;
}

// All lookup data in one object, filled by the constructor and afterwards seen as const through
// T(). The member type tells what a caller receives: SpriteTable a loaded picture, PathTable a
// string the caller still has to load, TemplateTable a TemplatePath to call get() on.
struct Tables {
    TemplatePath investorObject{"Prefabs/Factory/Employees/Investor"};
    SpritePtr grayButton;
    TemplatePath moonTemplate{"Prefabs/Moon"};

    ResourcesHelper::SpriteTable<HeightUnlockId> heightGoalSprite;
    ResourcesHelper::SpriteTable<OfferType> offerButtonsGreen, offerButtonsRed, offerSprites, offerTypeIcons;
    ResourcesHelper::SpriteTable<InvestorType> investorPlaygroundPoster;
    ResourcesHelper::SpriteTable<VendingMachineType> vendingMachinePoster, vendingMachineSprite;
    // The int keys are separate numberings and cannot be carried from one table to another: 11 is
    // an urgent kitchen bubble in overheadBubbles but a playground picture in
    // investorPlaygroundSprite.
    ResourcesHelper::SpriteTable<int> investorPlaygroundSprite, improvementIcons, onlyImprovementIcons, overheadBubbles,
        eventImages, rarityBackground, ticketIcons, buffImprovementSprites, buffEmployeeEffectIcons;
    ResourcesHelper::TemplateTable<EmployeeKeyStruct> previewDesks, employeeDesk, employeeTemplate;
    ResourcesHelper::SpriteTable<S> questBubbleSprites, subTypeFullCircles, subTypeFullCirclesBW,
        subTypeProgressCircles, subTypeProgressBackground;
    ResourcesHelper::SpriteTable<OT> deskSprites, officeUpgradeSprites, officeUpgradeSpritesNew,
        officeUpgradeImprovement;
    ResourcesHelper::PathTable<std::string> deskTemplates;
    ResourcesHelper::ColorTable<int> rarityTextColor, buffColors;
    ResourcesHelper::SpriteTable<std::string> paymentSprites, bossShopPaths;
    ResourcesHelper::PathTable<int> buffIcons, moneyIcons, needRoomUpgradeSprites;
    ResourcesHelper::PathTable<OT> employeeCircles, employeeCircleFaces, employeeCirclesBW, employeeCircleFacesBW;
    ResourcesHelper::PathTable<RoomUpgradeStruct> upgradedOfficeSprites;
    ResourcesHelper::PathTable<NeedRoomUpgradeStruct> needRoomSprites;
    ResourcesHelper::PathTable<E> employeeIcons;
    ResourcesHelper::PathTable<OlympiaGames> olympiaBackground;
    ResourcesHelper::PathTable<ElevatorType> elevatorIcons;
    ResourcesHelper::PathTable<SettingAttribute> settingIcons;
    ResourcesHelper::TemplateTable<std::string> bigEffects;
    // Keyed by (buff id, particle index 0 to 2), the pair SetBuffValues looks up.
    ResourcesHelper::SpriteTable<std::pair<int, int>> buffParticleSprites;
    ResourcesHelper::SpriteTable<RoomType> roomSpriteCards;

    Tables();
};

// Fills the tables in one pass when T() is first called. Nothing in here may call an accessor that
// goes through T(), because the static object is still being constructed at that point. The path
// prefixes are local strings shared between tables, for example buffs serves buffIcons and, much
// further down, buffEmployeeEffectIcons, so their order of declaration matters.
Tables::Tables() {
    using H = HeightUnlockId;
    using O = OfferType;
    grayButton = Load("Graphics/Misc/var_positive_grey");

    // Goals may share a picture, as the three ticket goals do. An id without a row is allowed:
    // GetHeightGoalSprite then falls back to the debug icon.
    heightGoalSprite = Sprites<H>({
        {H::olympia_full, "Graphics/Icons/icon_currrencyOlympia"},
        {H::unlock_spy, "Graphics/Icons/icon_spy"},
        {H::tickets_01, "Graphics/Icons/icn_office_supply"},
        {H::tickets_02, "Graphics/Icons/icn_office_supply"},
        {H::tickets_03, "Graphics/Icons/icn_office_supply"},
        {H::unlock_projects, "Graphics/Icons/quest_inactive"},
        {H::unlock_investors, "Graphics/EmployeeHeads/icn_investor_w_full"},
        {H::unlock_automat01, "Graphics/SpecialAdditions/automat_bubbletea_poster"},
        {H::energy_artist, "Graphics/Icons/Buffs/icn_energydrink_unicorntears"},
        {H::energy_trainer, "Graphics/Icons/Buffs/icn_energydrink_MasterClass"},
        {H::energy_programmer, "Graphics/Icons/Buffs/icn_energydrink_DarkMagic"},
        {H::bubble_tea, "Graphics/Icons/Buffs/icn_BubbleTea"},
        {H::skip_a_day, "Graphics/Icons/Buffs/MarlixFactory_Premiumbuff_IconSkipday"},
        {H::skip_a_week, "Graphics/Icons/Buffs/MarlixFactory_Premiumbuff_IconSkipweek"},
        {H::unlock_olympia_row, "Graphics/icon_olympiaGame_Stuhlrudern"},
    });
    // ScienceOffer has no row here or in offerButtonsRed, while offerSprites and offerTypeIcons do
    // have one, so a lookup by offer type in the two button tables has to cope with a missing
    // entry.
    offerButtonsGreen = Sprites<O>({{O::SoftCurrencyOffer, "Graphics/Misc/var_money_positive"},
                                    {O::OlympiaOffer, "Graphics/Misc/buy_olympia"},
                                    {O::BossPointOffer, "Graphics/Misc/bosspoints_price"},
                                    {O::HardCurrencyOffer, "Graphics/Misc/buy_premium"}});
    offerButtonsRed = Sprites<O>({{O::SoftCurrencyOffer, "Graphics/Misc/icn_coins_insufficient"},
                                  {O::OlympiaOffer, "Graphics/Misc/icn_olympia_insufficient"},
                                  {O::BossPointOffer, "Graphics/Misc/icn_bosspoints_insufficent"},
                                  {O::HardCurrencyOffer, "Graphics/Misc/icn_premium_insufficient"}});
    // Same pictures as offerTypeIcons except for BossPointOffer, which uses the small-size file
    // here.
    offerSprites = Sprites<O>({{O::SoftCurrencyOffer, "Graphics/Icons/BossShop/Coin"},
                               {O::OlympiaOffer, "Graphics/Icons/icon_currrencyOlympia"},
                               {O::ScienceOffer, "Graphics/Icons/NewLevel/employee_training"},
                               {O::BossPointOffer, "Graphics/Icons/icon_BossPoints_smallSize"},
                               {O::HardCurrencyOffer, "Graphics/Icons/NoteBundle/money_2"}});
    investorPlaygroundPoster =
        Sprites<InvestorType>({{InvestorType::Golf, "Graphics/SpecialAdditions/spezialraum_golf"},
                               {InvestorType::Bow, "Graphics/SpecialAdditions/spezialraum_bogenschiessen"},
                               {InvestorType::Jump, "Graphics/SpecialAdditions/spezialraum_fallschirmsprung"}});
    using V = VendingMachineType;
    // Has a row for Unknown, which vendingMachineSprite below lacks: an unknown machine can be
    // shown as a poster but has no machine picture.
    vendingMachinePoster = Sprites<V>({{V::Love, "Graphics/SpecialAdditions/automat_streicheln_poster"},
                                       {V::Coffee, "Graphics/SpecialAdditions/automat_coffee_poster"},
                                       {V::Energy, "Graphics/SpecialAdditions/automat_energy_poster"},
                                       {V::Chocolate, "Graphics/SpecialAdditions/automat_chocolate_poster"},
                                       {V::Motivation, "Graphics/SpecialAdditions/automat_motivation_poster"},
                                       {V::BubbleTea, "Graphics/SpecialAdditions/automat_bubbletea_poster"},
                                       {V::Unknown, "Graphics/SpecialAdditions/automat_unknown"}});
    vendingMachineSprite = Sprites<V>({{V::Love, "Graphics/SpecialAdditions/automat_streicheln"},
                                       {V::Coffee, "Graphics/SpecialAdditions/automat_coffee"},
                                       {V::Energy, "Graphics/SpecialAdditions/automat_unicorn-energy"},
                                       {V::Chocolate, "Graphics/SpecialAdditions/automat_chocolate"},
                                       {V::Motivation, "Graphics/SpecialAdditions/automat_peitsche"},
                                       {V::BubbleTea, "Graphics/SpecialAdditions/automat_bubbletea"}});
    // The key is the investor type's number, plus 10 when the playground is broken. The file
    // number is twice the type plus one if broken: type 1 gives playground_investor_2 intact and,
    // under key 11, playground_investor_3 broken. GetInvestorPlaygroundSprite builds the same key.
    investorPlaygroundSprite = Sprites<int>({{0, "Graphics/SpecialAdditions/Rooms/playground_investor_0"},
                                             {10, "Graphics/SpecialAdditions/Rooms/playground_investor_1"},
                                             {1, "Graphics/SpecialAdditions/Rooms/playground_investor_2"},
                                             {11, "Graphics/SpecialAdditions/Rooms/playground_investor_3"},
                                             {2, "Graphics/SpecialAdditions/Rooms/playground_investor_4"},
                                             {12, "Graphics/SpecialAdditions/Rooms/playground_investor_5"}});

    for (const EmployeeKeyStruct& key : EmployeeKeys()) {
        // A basic sub-type uses the name of its role and a specialisation its own name, so the
        // basic artist and the 3D artist end in different suffixes although both have the role
        // Artist.
        std::string suffix = ResourcesHelper::IsBasicEmployee(key.SubType) ? Name(key.Employee) : Name(key.SubType);
        // Stores the path and loads nothing; the template is looked up when a caller uses get().
        previewDesks[key] = {"Prefabs/Factory/Previews/EmployeePreview_" + suffix};
        employeeTemplate[key] = {"Prefabs/Factory/Employees/Employee_" + suffix};
    }
    const std::string desks = "Prefabs/Factory/Desks/";
    // Covers the same 19 keys as EmployeeKeys(), written out because most specialisations share
    // the desk of their role. Artist_Sound, Designer_Level and Marketing_Social are the three with
    // a desk of their own.
    employeeDesk = {
        {{E::Artist, S::Basis_Artist}, {desks + "DeskArtist"}},
        {{E::Artist, S::Artist_3D}, {desks + "DeskArtist"}},
        {{E::Artist, S::Artist_Sound}, {desks + "DeskSoundArtist"}},
        {{E::Designer, S::Basis_Designer}, {desks + "DeskDesigner"}},
        {{E::Designer, S::Designer_Level}, {desks + "DeskLevelDesign"}},
        {{E::Designer, S::Designer_Writer}, {desks + "DeskDesigner"}},
        {{E::Janitor, S::Basis_Janitor}, {desks + "DeskJanitor"}},
        {{E::Lead, S::Basis_Lead}, {desks + "DeskLead"}},
        {{E::Marketing, S::Basis_Marketing}, {desks + "DeskMarketing"}},
        {{E::Marketing, S::Marketing_Online}, {desks + "DeskMarketing"}},
        {{E::Marketing, S::Marketing_Social}, {desks + "DeskSocialMedia"}},
        {{E::Programmer, S::Basis_Programmer}, {desks + "DeskProgrammer"}},
        {{E::Programmer, S::Programmer_Backend}, {desks + "DeskProgrammer"}},
        {{E::Programmer, S::Programmer_Frontend}, {desks + "DeskProgrammer"}},
        {{E::Technician, S::Basis_Technician}, {desks + "DeskTechnician"}},
        {{E::Trainer, S::Basis_Trainer}, {desks + "DeskTrainer"}},
        {{E::Support, S::Basis_Support}, {desks + "DeskSupport"}},
        {{E::Support, S::Support_Admin}, {desks + "DeskSupport"}},
        {{E::Support, S::Support_QA}, {desks + "DeskSupport"}},
    };

    const std::string qb = "Graphics/QuestBubbles/";
    // Has 16 rows: Janitor, Technician and Trainer are left out. CanGenerateBubbles accepts 16
    // values as well, so check it before looking up a sub-type here, and keep the two in step.
    questBubbleSprites = Sprites<S>({
        {S::Basis_Artist, qb + "icn_bubble_basis_artist"},
        {S::Artist_3D, qb + "icn_bubble_3dartist"},
        {S::Artist_Sound, qb + "icn_bubble_sound_designer"},
        {S::Basis_Programmer, qb + "icn_bubble_basis_programmer"},
        {S::Programmer_Backend, qb + "icn_bubble_backend_developer"},
        {S::Programmer_Frontend, qb + "icn_bubble_frontend_developer"},
        {S::Basis_Designer, qb + "icn_bubble_basis_designer"},
        {S::Designer_Level, qb + "icn_bubble_leveldesigner"},
        {S::Designer_Writer, qb + "icn_bubble_writer"},
        {S::Basis_Lead, qb + "icn_bubble_basis_leader"},
        {S::Basis_Marketing, qb + "icn_bubble_basis_marketing"},
        {S::Marketing_Online, qb + "icn_bubble_online_marketing"},
        {S::Marketing_Social, qb + "icn_bubble_social_media"},
        {S::Basis_Support, qb + "icn_bubble_support"},
        {S::Support_Admin, qb + "icn_bubble_server_admin"},
        {S::Support_QA, qb + "icn_bubble_qa"},
    });

    const std::string heads = "Graphics/EmployeeHeads/";
    // Lists bare file names because each one is loaded twice, from the heads folder and from its
    // grayscale subfolder. The 19 rows therefore make 38 loads, and a new portrait needs a file of
    // the same name in both folders.
    const std::pair<S, std::string> circles[] = {
        {S::Artist_3D, "icn_3dartist_w_full"},
        {S::Artist_Sound, "icn_sounddesigner_w_full"},
        {S::Basis_Artist, "icn_artist"},
        {S::Designer_Level, "icn_leveldesigner_w_full"},
        {S::Designer_Writer, "icn_writer_m_full"},
        {S::Basis_Designer, "icn_designer"},
        {S::Basis_Janitor, "icn_janitor"},
        {S::Basis_Lead, "icn_lead"},
        {S::Marketing_Online, "icn_online_marketing_m_full"},
        {S::Marketing_Social, "icn_social_media_w_full"},
        {S::Basis_Marketing, "icn_marketing"},
        {S::Programmer_Backend, "icn_backend_developer_m_full"},
        {S::Programmer_Frontend, "icn_frontend_developer_w"},
        {S::Basis_Programmer, "programmerPicBG"},
        {S::Basis_Technician, "icn_technician"},
        {S::Basis_Trainer, "icn_trainer"},
        {S::Support_Admin, "icn_server_admin_m_full"},
        {S::Support_QA, "icn_qa_m_full"},
        {S::Basis_Support, "icn_support_m_full"},
    };
    for (auto& [sub, file] : circles) {
        subTypeFullCircles[sub] = Load(heads + file);
        // Every grey portrait is the coloured one's file in "grayscale/" (the trainer's included).
        subTypeFullCirclesBW[sub] = Load(heads + "grayscale/" + file);
    }
    for (S sub : AllSubTypes()) {
        // Specialisations show the progress icons of their role, so sub-types with the same parent
        // load the same two files. The role name is lower-cased to match the file names.
        std::string role = Lower(Name(ResourcesHelper::GetEmployeeParentType(sub)));
        subTypeProgressCircles[sub] = Load("Graphics/Icons/Quests/" + role + "_progress_bar");
        // The trainer's background file ends in "_progress_bar_bg" and the other roles' files in
        // "_progress_bg", so the common pattern would miss it.
        subTypeProgressBackground[sub] =
            Load(sub == S::Basis_Trainer ? "Graphics/Icons/Quests/trainer_progress_bar_bg"
                                         : "Graphics/Icons/Quests/" + role + "_progress_bg");
    }

    // Covers the nine role offices; Default, Kitchen, Toilet and FunZone have no desk picture.
    deskSprites = Sprites<OT>({{OT::Artist, "Graphics/Desks/desk_artist"},
                               {OT::Designer, "Graphics/Desks/desk_designer"},
                               {OT::Janitor, "Graphics/Desks/desk_janitor"},
                               {OT::Lead, "Graphics/Desks/desk_lead"},
                               {OT::Marketing, "Graphics/Desks/desk_marketing"},
                               {OT::Programmer, "Graphics/Desks/desk_programmer"},
                               {OT::Technician, "Graphics/Desks/desk_technician"},
                               {OT::Trainer, "Graphics/Desks/desk_trainer"},
                               {OT::Support, "Graphics/Desks/desk_support"}});
    // The keys 0 to 3 are the results of ImprovementRow. GetImprovementIcon reads this table with
    // at(), so all four rows have to stay.
    improvementIcons = Sprites<int>({{0, "Graphics/Icons/Improvements/upgrade_effect_bg"},
                                     {1, "Graphics/Icons/Improvements/icn_productivity"},
                                     {2, "Graphics/Icons/Improvements/more_money"},
                                     {3, "Graphics/Icons/NewLevel/employee_training"}});
    // Same keys as improvementIcons. Rows 0 and 3 use the same files as there; rows 1 and 2 have
    // different pictures.
    onlyImprovementIcons = Sprites<int>({{0, "Graphics/Icons/Improvements/upgrade_effect_bg"},
                                         {1, "Graphics/Icons/Improvements/icn_productivity_clear"},
                                         {2, "Graphics/Icons/Improvements/icn_moremoney"},
                                         {3, "Graphics/Icons/NewLevel/employee_training"}});
    // An urgent need has the key of the ordinary one plus 10: 1 is the kitchen bubble and 11 the
    // urgent kitchen bubble.
    overheadBubbles = Sprites<int>({{1, "Graphics/Icons/need_kitchen_icon"},
                                    {3, "Graphics/Icons/need_playroom_icon"},
                                    {2, "Graphics/Icons/need_restroom_icon"},
                                    {11, "Graphics/Icons/need_kitchen_icon_urgent"},
                                    {13, "Graphics/Icons/need_playroom_icon_urgent"},
                                    {12, "Graphics/Icons/need_restroom_icon_urgent"}});
    // Keys are matched exactly and do not always repeat the file name: DeskLead is stored under
    // "leader", so "lead" finds nothing.
    deskTemplates = {{"default", desks + "DefaultDesk"},       {"artist", desks + "DeskArtist"},
                     {"designer", desks + "DeskDesigner"},     {"janitor", desks + "DeskJanitor"},
                     {"leader", desks + "DeskLead"},           {"marketing", desks + "DeskMarketing"},
                     {"programmer", desks + "DeskProgrammer"}, {"technician", desks + "DeskTechnician"},
                     {"trainer", desks + "DeskTrainer"}};
    eventImages = Sprites<int>({{0, "Graphics/Events/event_blackFriday"},
                                {1, "Graphics/Events/event_bonusSale"},
                                {2, "Graphics/Events/event_fitness"},
                                {3, "Graphics/Events/event_motivation"},
                                {4, "Graphics/Events/event_publisher"},
                                {5, "Graphics/Events/event_Sponsoring"},
                                {6, "Graphics/Events/event_ueberstunden"}});
    // Uses the same keys 0 to 3 as rarityBackground below, so a further rarity needs a row in both
    // tables.
    rarityTextColor = {{0, engine::Color::FromBytes(0, 88, 151)},
                       {1, engine::Color::FromBytes(48, 100, 16)},
                       {2, engine::Color::FromBytes(84, 28, 102)},
                       {3, engine::Color::FromBytes(161, 62, 8)}};
    rarityBackground = Sprites<int>({{0, "Graphics/RarityShopBackgrounds/shop_bg_blue"},
                                     {1, "Graphics/RarityShopBackgrounds/shop_bg_green"},
                                     {2, "Graphics/RarityShopBackgrounds/shop_bg_violet"},
                                     {3, "Graphics/RarityShopBackgrounds/shop_bg_yellow"}});

    // Role tickets: image id 10 x role + n.
    for (E role : kRoles) {
        // The number of ticket pictures differs by role: 9 by default, 6 for Janitor, Technician
        // and Trainer, 7 for Lead. Over the nine roles that is 5 x 9 + 3 x 6 + 7 = 70 pictures.
        int count = 9;
        if (role == E::Janitor || role == E::Technician || role == E::Trainer) count = 6;
        if (role == E::Lead) count = 7;
        // Counting from 1 to at most 9 keeps the ids of a role inside its own ten. With a count of
        // 11, role 2 would reach 10 x 2 + 11 = 31, which is also the first id of role 3.
        for (int n = 1; n <= count; ++n) {
            char buf[16];  // room for any int, though n stays below 10
            // The file names carry two digits, so n = 3 becomes "03" and the file name is the role
            // name followed by "03_Ticket".
            std::snprintf(buf, sizeof buf, "%02d", n);
            ticketIcons[10 * static_cast<int>(role) + n] =
                Load("Graphics/TicketGraphics/" + Name(role) + buf + "_Ticket");
        }
    }
    // Tickets that belong to no role. Their ids start at 100, above the highest role id of 10 x 9
    // + 9 = 99. The row for 100 must stay, because GetTicketIcon returns it for unknown ids and
    // reads it with at().
    const std::pair<int, const char*> otherTickets[] = {
        {100, "Graphics/DEBUG/DEBUG_TicketIcon"},
        {101, "Graphics/Icons/Tickets/qoTel_icon_saisonal_halloween"},
        {102, "Graphics/Icons/Tickets/qoTel_icon_saisonal_herbst"},
        {103, "Graphics/Icons/Tickets/qoTel_icon_saisonal_ostern"},
        {104, "Graphics/Icons/Tickets/valentine02"},
        {105, "Graphics/Icons/Tickets/qoTel_icon_saisonal_sommer"},
        {106, "Graphics/Icons/Tickets/qoTel_icon_saisonal_vaelntisntag"},
        {107, "Graphics/Icons/Tickets/qoTel_icon_saisonal_weihnachten"},
        {108, "Graphics/TicketGraphics/christmas2"},
        {109, "Graphics/TicketGraphics/Halloween02"},
        {110, "Graphics/TicketGraphics/Ostern02"},
        {111, "Graphics/TicketGraphics/sommer02"},
        {112, "Graphics/Icons/Tickets/qoTel_icon_saisonal_silvester"},
        {301, "Graphics/TicketGraphics/offline_money_01"},
        {302, "Graphics/TicketGraphics/offline_money_02"},
        {303, "Graphics/TicketGraphics/offline_research_01"},
        {304, "Graphics/TicketGraphics/offline_research_02"},
        {305, "Graphics/TicketGraphics/factory_reset_bp_01"},
        {306, "Graphics/TicketGraphics/factory_reset_fs_01"},
        {307, "Graphics/TicketGraphics/kitchen_ticket_01"},
        {308, "Graphics/TicketGraphics/bathroom_ticket_01"},
        {309, "Graphics/TicketGraphics/funzone_ticket_01"},
        {310, "Graphics/TicketGraphics/goodybox_cooldown_01"},
        {311, "Graphics/TicketGraphics/goodybox_moreBP_01"},
        {312, "Graphics/TicketGraphics/goodybox_moreSC_01"},
        {313, "Graphics/TicketGraphics/goodybox_moreFP_01"},
        {314, "Graphics/TicketGraphics/vendingmachine_durabilty"},
        {315, "Graphics/TicketGraphics/vendingmachine_costs"},
        {401, "Graphics/TicketGraphics/spy_time_01"},
        {402, "Graphics/TicketGraphics/spy_cooldown_01"},
        {403, "Graphics/TicketGraphics/sp_reward_01"},
        {404, "Graphics/TicketGraphics/spy_reward_bp_01"},
        {501, "Graphics/TicketGraphics/investor_chance"},
        {502, "Graphics/TicketGraphics/investor_bp"},
        {503, "Graphics/TicketGraphics/invester_nmb_ticks"},
        {504, "Graphics/TicketGraphics/investor_cooldown"},
    };
    for (auto& [id, path] : otherTickets) ticketIcons[id] = Load(path);

    const std::string pay = "Graphics/Icons/Payment/";
    // The last row takes its picture from another folder, so its path is written in full instead
    // of using the pay prefix.
    paymentSprites = Sprites<std::string>({{"hollowmarch01", pay + "money_2"},
                                           {"hollowmarch02", pay + "money_3"},
                                           {"hollowmarch03", pay + "Icon_money_briefcase"},
                                           {"hollowmarch04", pay + "Icon_money_safe"},
                                           {"hollowmarch05", pay + "Icon_money_truck"},
                                           {"hollowmarch06", pay + "icn_office_supply"},
                                           {"hollowmarch07", pay + "icn_office_supply"},
                                           {"hollowmarch08", pay + "icn_office_supply"},
                                           {"hollowmarch09", "Graphics/Misc/automat_unknown"}});
    const std::string buffs = "Graphics/Icons/Buffs/";
    // Holds paths, so nothing is loaded here. The ids have gaps and form their own numbering,
    // unrelated to the buff ids 0 to 4 of SetBuffValues. The packs at 14 to 16 follow the order of
    // the single drinks at 11 to 13, each 3 higher: 12 is the unicorn drink and 15 its pack of
    // four.
    buffIcons = {{1, buffs + "MarlixFactory_Premiumbuff_IconSkipday"},
                 {2, buffs + "MarlixFactory_Premiumbuff_IconSkipweek"},
                 {11, buffs + "icn_energydrink_DarkMagic"},
                 {12, buffs + "icn_energydrink_unicorntears"},
                 {13, buffs + "icn_energydrink_MasterClass"},
                 {14, buffs + "fourpack_darkmagic"},
                 {15, buffs + "fourpack_unicorn"},
                 {16, buffs + "fourpack_masterclass"},
                 {21, buffs + "MarlixFactory_Premiumbuff_IconAAA"},
                 {22, buffs + "icn_BubbleTea"},
                 {23, buffs + "fourpack_bubbletea"},
                 {90, buffs + "MarlixFactory_Premiumbuff_IconKitchen"},
                 {91, buffs + "MarlixFactory_Premiumbuff_IconPlayroom"},
                 {92, buffs + "MarlixFactory_Premiumbuff_IconToilet"}};
    // Keys count from 0 but files from 1: key 0 is money_1 and key 4 is money_5.
    for (int i = 0; i < 5; ++i) moneyIcons[i] = "Graphics/Icons/NoteBundle/money_" + std::to_string(i + 1);

    // Role portraits: the file names of the nine roles in the order of kRoles.
    const char* circleFiles[] = {"artist",     "designer", "janitor", "lead",   "marketing",
                                 "programmer", "IT",       "trainer", "support"};
    // Differs from circleFiles in one entry: the technician's circle file is called "IT" but the
    // face file "technician". That is why two lists are needed.
    const char* faceFiles[] = {"artist",     "designer",   "janitor", "lead",   "marketing",
                               "programmer", "technician", "trainer", "support"};
    const std::string ec = "Graphics/Icons/EmployeeCircles/";
    // Reads kRoles, kRoleOffices and the two file lists at the same index. For i = 6, the
    // technician, the circle is "ITPicBG", its grey version "BlackWhite/ITPicBG_bw" and the face
    // "technician". The bound 9 is written out, so it has to grow together with the lists.
    for (int i = 0; i < 9; ++i) {
        OT office = kRoleOffices[i];
        employeeCircles[office] = ec + circleFiles[i] + "PicBG";
        employeeCircleFaces[office] = ec + faceFiles[i];
        employeeCirclesBW[office] = ec + "BlackWhite/" + circleFiles[i] + "PicBG_bw";
        employeeCircleFacesBW[office] = ec + "BlackWhite/" + faceFiles[i] + "_bw";
        // Reuses the face file, but keyed by role instead of office, for callers that hold an
        // Employee value.
        employeeIcons[kRoles[i]] = ec + faceFiles[i];
    }

    // Level 0 exists for the Default office alone; role offices start at level 1. A lookup of
    // level 0 with a role office finds no row.
    upgradedOfficeSprites[{0, OT::Default}] = "Graphics/Rooms/Default/office_0";
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < 9; ++i) {
            std::string role = Name(kRoles[i]);
            // The folder keeps the role name as EnumName gives it, while the file name has it in
            // lower case. With the name "Artist", level 2 becomes
            // "Graphics/Rooms/Artist/office_2_artist". Three levels of nine offices plus the
            // default one make 28 paths.
            upgradedOfficeSprites[{level, kRoleOffices[i]}] =
                "Graphics/Rooms/" + role + "/office_" + std::to_string(level) + "_" + Lower(role);
        }
    const std::string nr = "Graphics/Rooms/NeedRooms/";
    // Keyed by (level, room type), with levels 0 and 1 for each of the three need rooms.
    needRoomSprites = {{{0, RoomType::Diner}, nr + "kitchen_0"},    {{0, RoomType::Funzone}, nr + "playroom_0"},
                       {{0, RoomType::Toilet}, nr + "restroom_0"},  {{1, RoomType::Diner}, nr + "kitchen_1"},
                       {{1, RoomType::Funzone}, nr + "playroom_1"}, {{1, RoomType::Toilet}, nr + "restroom_1"}};
    // Points to the same level 1 files as needRoomSprites under plain numbers. These are not the
    // bubble keys: 13 is the kitchen here but the urgent playroom in overheadBubbles.
    needRoomUpgradeSprites = {{13, nr + "kitchen_1"}, {14, nr + "playroom_1"}, {12, nr + "restroom_1"}};

    // Despite the field's name the values are loaded pictures, not paths. The keys are matched as
    // exact strings, including the number in "Elevator_0" to "Elevator_3".
    bossShopPaths = Sprites<std::string>({{"MoneyBoost", "Graphics/Icons/Improvements/icn_moremoney"},
                                          {"ScienceBoost", "Graphics/Icons/NewLevel/employee_training"},
                                          {"LevelBoost", "Graphics/Misc/icn_mehrstockwerke"},
                                          {"Elevator_0", "Graphics/Icons/BossShop/button_elevators_stairs"},
                                          {"Elevator_1", "Graphics/Icons/BossShop/button_elevators_paternoster"},
                                          {"Elevator_2", "Graphics/Icons/BossShop/button_elevators_shaft"},
                                          {"Elevator_3", "Graphics/Icons/BossShop/button_elevators_tunnel"},
                                          {"ElevatorCabin", "Graphics/Icons/Elevators/button_elevators_cabin"}});
    offerTypeIcons = Sprites<O>({{O::OlympiaOffer, "Graphics/Icons/icon_currrencyOlympia"},
                                 {O::ScienceOffer, "Graphics/Icons/NewLevel/employee_training"},
                                 {O::BossPointOffer, "Graphics/Icons/icon_BossPoints"},
                                 {O::HardCurrencyOffer, "Graphics/Icons/NoteBundle/money_2"},
                                 {O::SoftCurrencyOffer, "Graphics/Icons/BossShop/Coin"}});
    // These are template paths kept as plain strings, so unlike the entries of a TemplateTable
    // they have no get(); the caller has to resolve them.
    olympiaBackground = {{OlympiaGames::ThrowStapler, "Prefabs/Enviroments/Infinite/InfiniteBeach"},
                         {OlympiaGames::Row, "Prefabs/Enviroments/Infinite/InfiniteHills"}};
    const std::string el = "Graphics/Icons/Elevators/";
    // The file names do not follow the enum: Lift uses the "shaft" picture and Hypertube the
    // "tunnel" one, so a path cannot be derived from the type's name.
    elevatorIcons = {{ElevatorType::Stairs, el + "button_elevators_stairs"},
                     {ElevatorType::Lift, el + "button_elevators_shaft"},
                     {ElevatorType::LiftCabin, el + "button_elevators_cabin"},
                     {ElevatorType::Paternoster, el + "button_elevators_paternoster"},
                     {ElevatorType::Hypertube, el + "button_elevators_tunnel"}};
    using SA = SettingAttribute;
    const std::string nl = "Graphics/Icons/NewLevel/";
    settingIcons = {{SA::BreakChance, nl + "broken_pc"},        {SA::DirtChance, nl + "garbage"},
                    {SA::HappinessModifier, nl + "icon_happy"}, {SA::IdleTime, nl + "idle_time"},
                    {SA::KitchenTime, nl + "kitchen_time"},     {SA::ResearchModifier, nl + "employee_training"},
                    {SA::ToiletTime, nl + "restroom_time"},     {SA::FunZoneTime, nl + "playroom_time"}};
    const std::string iu = "Graphics/Icons/Improvements/Rooms/";
    // Some file names use other words than the role, such as "forscher" for Trainer and
    // "programmierer" for Programmer, which is why the rows are spelled out instead of being built
    // in a loop.
    officeUpgradeSprites = Sprites<OT>({{OT::Artist, iu + "artist_upgrade"},
                                        {OT::Trainer, iu + "forscher_upgrade"},
                                        {OT::Designer, iu + "gamedesigner_upgrade"},
                                        {OT::Janitor, iu + "janitor_upgrade"},
                                        {OT::Lead, iu + "lead_upgrade"},
                                        {OT::Marketing, iu + "marketing_upgrade"},
                                        {OT::Programmer, iu + "programmierer_upgrade"},
                                        {OT::Support, iu + "support_upgrade"},
                                        {OT::Technician, iu + "technician_upgrade"}});
    const std::string bs = "Graphics/NewBigShop/";
    // Another numbering of its own: 0 is bubble tea here, while buff 0 in buffEmployeeEffectIcons
    // is the unicorn drink.
    buffImprovementSprites = Sprites<int>({{0, bs + "premiumbuffs_effect_bubbletea"},
                                           {1, bs + "premiumbuffs_effect_darkmagic"},
                                           {2, bs + "premiumbuffs_effect_luxus"},
                                           {3, bs + "premiumbuffs_effect_masterclass"},
                                           {4, bs + "premiumbuffs_effect_skip"},
                                           {5, bs + "premiumbuffs_effect_unicorn"},
                                           {6, bs + "premiumbuffs_effect_coffee"}});
    // Effects are found by exact name; their templates are looked up on get(), not while the
    // tables are built.
    bigEffects = {{"TripleA", {"Graphics/Effects/TripleAEffect"}},
                  {"Reset", {"Graphics/Effects/ScreenAnimationReset"}}};
    const std::string pe = "Graphics/EmployeeBuffEffects/icn_Particle_";
    // Buffs 0 to 3 take three consecutive files each, numbered from 1: buff 2 with particle 1
    // gives 3 x 2 + 1 + 1 = 8. Together they use files 1 to 12.
    for (int b = 0; b <= 3; ++b)
        for (int i = 0; i <= 2; ++i) buffParticleSprites[{b, i}] = Load(pe + std::to_string(3 * b + i + 1));
    // Buff 4 needs its own loop because its files are 16 to 18; the formula above would give 13 to
    // 15.
    for (int i = 0; i <= 2; ++i) buffParticleSprites[{4, i}] = Load(pe + std::to_string(16 + i));
    // The keys 0 to 4 have to match those of buffParticleSprites and buffEmployeeEffectIcons,
    // since SetBuffValues reads all three with the same buff id and at().
    buffColors = {{0, engine::Color::FromBytes(238, 130, 238)},
                  {1, engine::Color::FromBytes(139, 28, 98)},
                  {2, engine::Color::FromBytes(178, 34, 34)},
                  {3, engine::Color::FromBytes(0, 250, 154)},
                  {4, engine::Color::FromBytes(255, 165, 79)}};
    buffEmployeeEffectIcons = Sprites<int>({{0, buffs + "icn_energydrink_unicorntears"},
                                            {1, buffs + "icn_energydrink_MasterClass"},
                                            {2, buffs + "icn_energydrink_DarkMagic"},
                                            {3, buffs + "icn_BubbleTea"},
                                            {4, buffs + "MarlixFactory_Premiumbuff_IconSkipday"}});
    roomSpriteCards = Sprites<RoomType>({{RoomType::Diner, bs + "icn_kitchen"},
                                         {RoomType::Toilet, bs + "icn_restroom"},
                                         {RoomType::Funzone, bs + "icn_playroom"}});
    // Besides the nine role offices this table covers Kitchen, Toilet and FunZone, which
    // officeUpgradeSprites and officeUpgradeImprovement do not. The three room pictures are the
    // same files as in roomSpriteCards.
    officeUpgradeSpritesNew = Sprites<OT>({{OT::Artist, bs + "icn_officeupgrade_artist"},
                                           {OT::Designer, bs + "icn_officeupgrade_designer"},
                                           {OT::Lead, bs + "icn_officeupgrade_lead"},
                                           {OT::Janitor, bs + "icn_officeupgrade_janitor"},
                                           {OT::Support, bs + "icn_officeupgrade_support"},
                                           {OT::Trainer, bs + "icn_officeupgrade_trainer"},
                                           {OT::Marketing, bs + "icn_officeupgrade_marketing"},
                                           {OT::Programmer, bs + "icn_officeupgrade_programmer"},
                                           {OT::Technician, bs + "icn_officeupgrade_technician"},
                                           {OT::Kitchen, bs + "icn_kitchen"},
                                           {OT::Toilet, bs + "icn_restroom"},
                                           {OT::FunZone, bs + "icn_playroom"}});
    // Offices with the same kind of effect share a picture: Marketing and Programmer show the
    // coin, while Lead, Janitor and Technician show productivity.
    officeUpgradeImprovement = Sprites<OT>({{OT::Artist, "Graphics/NewTopUI/icn_happiness"},
                                            {OT::Designer, bs + "icn_buff_officeupgrade_gamedesigner"},
                                            {OT::Lead, "Graphics/NewTopUI/productivity"},
                                            {OT::Janitor, "Graphics/NewTopUI/productivity"},
                                            {OT::Support, bs + "icn_buff_officeupgrade_supporter"},
                                            {OT::Trainer, "Graphics/Icons/NewLevel/employee_training"},
                                            {OT::Marketing, "Graphics/Icons/BossShop/Coin"},
                                            {OT::Programmer, "Graphics/Icons/BossShop/Coin"},
                                            {OT::Technician, "Graphics/NewTopUI/productivity"}});
}

// Builds the tables on the first call, so that call bears the cost of loading all their pictures;
// later calls just return the object. The language guarantees that one thread constructs a
// function-local static while others wait. If the constructor throws, the next call starts it
// again.
const Tables& T() {
    static const Tables tables;
    return tables;
}

}  // namespace

// Resolves the path at each call and keeps no result, so a template registered after the tables
// were built is still found.
engine::TemplateRef TemplatePath::get() const { return ResourcesHelper::LoadTemplate(path); }

engine::TemplateRef ResourcesHelper::LoadTemplate(const std::string& path) {
    // The registered template is tried first on each call, even when a placeholder for this path
    // exists already, so the placeholder stops being used once the real one is available.
    if (auto t = engine::Templates::Load(path)) return t;
    static std::map<std::string, engine::TemplateRef> placeholders;
    // One placeholder is kept per path, so repeated requests share the same object. The lookup
    // inserts an empty slot for a new path, and the test below fills it.
    auto& slot = placeholders[path];
    if (!slot)
        slot = std::make_shared<engine::Template>(path, [path](engine::Transform* parent) {
            // A template nobody registered yet shows as its path's placeholder picture.
            auto slash = path.find_last_of('/');
            // The object is named after the last part of the path: "Prefabs/Moon" gives "Moon". A
            // path without a slash is used whole. The lambda holds its own copy of path because it
            // runs long after LoadTemplate has returned.
            auto* go = engine::GameObject::Create(slash == std::string::npos ? path : path.substr(slash + 1), parent);
            go->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprites::Placeholder(path);
            return go;
        });
    return slot;
}

int ResourcesHelper::LoadedSpriteCount() {
    // Forces the tables to be built; without this a call made before any accessor would report 0.
    // The result counts load calls, so a picture used in several rows is counted once per row.
    T();
    return SpriteLoads();
}

// Looks the template up anew at each call, unlike GrayButton, which returns a reference to the
// picture loaded with the tables.
engine::TemplateRef ResourcesHelper::InvestorObject() { return T().investorObject.get(); }
const SpritePtr& ResourcesHelper::GrayButton() { return T().grayButton; }
engine::TemplateRef ResourcesHelper::MoonTemplate() { return T().moonTemplate.get(); }

// Defines one accessor that returns a const reference to a field of Tables. The references stay
// valid for the rest of the program, so callers may keep them. The first accessor called builds
// all tables, not just its own.
#define HM_TABLE(Type, Fn, field) \
    const Type& ResourcesHelper::Fn() { return T().field; }
HM_TABLE(ResourcesHelper::SpriteTable<HeightUnlockId>, HeightGoalSprite, heightGoalSprite)
HM_TABLE(ResourcesHelper::SpriteTable<OfferType>, OfferButtonsGreen, offerButtonsGreen)
HM_TABLE(ResourcesHelper::SpriteTable<OfferType>, OfferButtonsRed, offerButtonsRed)
HM_TABLE(ResourcesHelper::SpriteTable<OfferType>, OfferSprites, offerSprites)
HM_TABLE(ResourcesHelper::SpriteTable<InvestorType>, InvestorPlaygroundPoster, investorPlaygroundPoster)
HM_TABLE(ResourcesHelper::SpriteTable<VendingMachineType>, VendingMachinePoster, vendingMachinePoster)
HM_TABLE(ResourcesHelper::SpriteTable<VendingMachineType>, VendingMachineSprite, vendingMachineSprite)
HM_TABLE(ResourcesHelper::SpriteTable<int>, InvestorPlaygroundSprite, investorPlaygroundSprite)
HM_TABLE(ResourcesHelper::TemplateTable<EmployeeKeyStruct>, PreviewDesks, previewDesks)
HM_TABLE(ResourcesHelper::SpriteTable<EmployeeSubType>, QuestBubbleSprites, questBubbleSprites)
HM_TABLE(ResourcesHelper::TemplateTable<EmployeeKeyStruct>, EmployeeDesk, employeeDesk)
HM_TABLE(ResourcesHelper::TemplateTable<EmployeeKeyStruct>, EmployeeTemplate, employeeTemplate)
HM_TABLE(ResourcesHelper::SpriteTable<EmployeeSubType>, SubTypeFullCircles, subTypeFullCircles)
HM_TABLE(ResourcesHelper::SpriteTable<EmployeeSubType>, SubTypeFullCirclesBW, subTypeFullCirclesBW)
HM_TABLE(ResourcesHelper::SpriteTable<EmployeeSubType>, SubTypeProgressCircles, subTypeProgressCircles)
HM_TABLE(ResourcesHelper::SpriteTable<EmployeeSubType>, SubTypeProgressBackground, subTypeProgressBackground)
HM_TABLE(ResourcesHelper::SpriteTable<OfficeType>, DeskSprites, deskSprites)
HM_TABLE(ResourcesHelper::SpriteTable<int>, ImprovementIcons, improvementIcons)
HM_TABLE(ResourcesHelper::SpriteTable<int>, OnlyImprovementIcons, onlyImprovementIcons)
HM_TABLE(ResourcesHelper::SpriteTable<int>, OverheadBubbles, overheadBubbles)
HM_TABLE(ResourcesHelper::PathTable<std::string>, DeskTemplates, deskTemplates)
HM_TABLE(ResourcesHelper::SpriteTable<int>, EventImages, eventImages)

engine::SpritePtr EventImageOf(int imageId) {
    const auto& images = ResourcesHelper::EventImages();
    // Uses find because event ids come from a data sheet and may lack a picture; at() would throw
    // for those.
    auto it = images.find(imageId);
    return it == images.end() ? nullptr : it->second;
}
HM_TABLE(ResourcesHelper::ColorTable<int>, RarityTextColor, rarityTextColor)
HM_TABLE(ResourcesHelper::SpriteTable<int>, RarityBackground, rarityBackground)
HM_TABLE(ResourcesHelper::SpriteTable<int>, TicketIcons, ticketIcons)
HM_TABLE(ResourcesHelper::SpriteTable<std::string>, PaymentSprites, paymentSprites)
HM_TABLE(ResourcesHelper::PathTable<int>, BuffIcons, buffIcons)
HM_TABLE(ResourcesHelper::PathTable<int>, MoneyIcons, moneyIcons)
HM_TABLE(ResourcesHelper::PathTable<OfficeType>, EmployeeCircles, employeeCircles)
HM_TABLE(ResourcesHelper::PathTable<OfficeType>, EmployeeCircleFaces, employeeCircleFaces)
HM_TABLE(ResourcesHelper::PathTable<OfficeType>, EmployeeCirclesBW, employeeCirclesBW)
HM_TABLE(ResourcesHelper::PathTable<OfficeType>, EmployeeCircleFacesBW, employeeCircleFacesBW)
HM_TABLE(ResourcesHelper::PathTable<RoomUpgradeStruct>, UpgradedOfficeSprites, upgradedOfficeSprites)
HM_TABLE(ResourcesHelper::PathTable<NeedRoomUpgradeStruct>, NeedRoomSprites, needRoomSprites)
HM_TABLE(ResourcesHelper::PathTable<int>, NeedRoomUpgradeSprites, needRoomUpgradeSprites)
HM_TABLE(ResourcesHelper::SpriteTable<std::string>, BossShopPaths, bossShopPaths)
HM_TABLE(ResourcesHelper::SpriteTable<OfferType>, OfferTypeIcons, offerTypeIcons)
HM_TABLE(ResourcesHelper::PathTable<Employee>, EmployeeIcons, employeeIcons)
HM_TABLE(ResourcesHelper::PathTable<OlympiaGames>, OlympiaBackground, olympiaBackground)
HM_TABLE(ResourcesHelper::PathTable<ElevatorType>, ElevatorIcons, elevatorIcons)
HM_TABLE(ResourcesHelper::PathTable<SettingAttribute>, SettingIcons, settingIcons)
HM_TABLE(ResourcesHelper::SpriteTable<OfficeType>, OfficeUpgradeSprites, officeUpgradeSprites)
HM_TABLE(ResourcesHelper::SpriteTable<int>, BuffImprovementSprites, buffImprovementSprites)
HM_TABLE(ResourcesHelper::TemplateTable<std::string>, BigEffects, bigEffects)
using PairSprites = ResourcesHelper::SpriteTable<std::pair<int, int>>;
// The alias is needed because the preprocessor splits macro arguments at commas, and the comma
// inside std::pair<int, int> would be taken as the start of another argument.
HM_TABLE(PairSprites, BuffParticleSprites, buffParticleSprites)
HM_TABLE(ResourcesHelper::ColorTable<int>, BuffColors, buffColors)
HM_TABLE(ResourcesHelper::SpriteTable<int>, BuffEmployeeEffectIcons, buffEmployeeEffectIcons)
HM_TABLE(ResourcesHelper::SpriteTable<RoomType>, RoomSpriteCards, roomSpriteCards)
HM_TABLE(ResourcesHelper::SpriteTable<OfficeType>, OfficeUpgradeSpritesNew, officeUpgradeSpritesNew)
HM_TABLE(ResourcesHelper::SpriteTable<OfficeType>, OfficeUpgradeImprovement, officeUpgradeImprovement)
#undef HM_TABLE

SpritePtr ResourcesHelper::GetTicketIcon(int Id) {
    const auto& icons = T().ticketIcons;
    auto it = icons.find(Id);
    // An unknown id gives the debug icon stored under 100 instead of an error or null. Id 200, for
    // instance, has no row and shows that icon.
    return it != icons.end() ? it->second : icons.at(100);
}

SpritePtr ResourcesHelper::GetHeightGoalSprite(HeightUnlockId id) {
    const auto& sprites = T().heightGoalSprite;
    auto it = sprites.find(id);
    // The fallback is the same debug picture as ticket 100, but requested from the engine at each
    // miss. It bypasses Load, so LoadedSpriteCount does not change.
    return it != sprites.end() ? it->second : engine::Sprites::Load("Graphics/DEBUG/DEBUG_TicketIcon");
}

SpritePtr ResourcesHelper::GetInvestorPlaygroundSprite(InvestorType type, bool broken) {
    // Builds the key used by the table: a type with number 2 that is broken gives 2 + 10 = 12 and
    // so playground_investor_5. A type without a row makes at() throw std::out_of_range.
    return T().investorPlaygroundSprite.at(static_cast<int>(type) + (broken ? 10 : 0));
}

bool ResourcesHelper::IsBasicEmployee(EmployeeSubType type) {
    int v = static_cast<int>(type);
    // Basic sub-types are the role numbers 1 to 9 plus 10. The values 1 to 10 are the
    // specialisations, so 10 itself is not basic.
    return v >= 11 && v <= 19;
}

bool ResourcesHelper::CanGenerateBubbles(EmployeeSubType type) {
    int v = static_cast<int>(type);
    // Of the values 1 to 19 this leaves out 13, 17 and 18, the basic sub-types of roles 3, 7 and
    // 8. All ten specialisations pass.
    return (v >= 1 && v <= 12) || v == 14 || v == 15 || v == 16 || v == 19;
}

// Turns a role and a code into a sub-type: code 0 is the basic one, 1 and 2 the specialisations.
// GetEmployeeParentType is the way back: for any role but Default and a code from 0 to 2 it
// returns the role given here.
EmployeeSubType ResourcesHelper::GetSubTypeByCode(Employee employee, int code) {
    int role = static_cast<int>(employee);
    // Checked before the code, so an invalid role throws whatever the code is, whereas an invalid
    // code for a valid role gives Other.
    if (role < 0 || role > 9) throw ArgumentOutOfRangeError("employee");
    // Has to come before the switch, because the conditionals below treat whatever is neither 0
    // nor 1 as 2.
    if (code < 0 || code > 2) return S::Other;
    switch (employee) {
        // Needs its own case: the default branch would add 10 to it and return a value that is not
        // its basic sub-type.
        case E::Default:
            return S::Other;
        case E::Artist:
            return code == 0 ? S::Basis_Artist : code == 1 ? S::Artist_3D : S::Artist_Sound;
        case E::Designer:
            return code == 0 ? S::Basis_Designer : code == 1 ? S::Designer_Level : S::Designer_Writer;
        case E::Marketing:
            return code == 0 ? S::Basis_Marketing : code == 1 ? S::Marketing_Online : S::Marketing_Social;
        case E::Programmer:
            // Code 1 is the frontend and code 2 the backend specialisation. Where codes are stored
            // outside this function, swapping the two would change which employee they stand for.
            return code == 0 ? S::Basis_Programmer : code == 1 ? S::Programmer_Frontend : S::Programmer_Backend;
        case E::Support:
            return code == 0 ? S::Basis_Support : code == 1 ? S::Support_QA : S::Support_Admin;
        default:
            // Roles without specialisations have their basic sub-type for every code.
            return static_cast<S>(role + 10);
    }
}

// Each specialisation and each basic sub-type leads to its role. Other and unlisted values throw,
// so a new sub-type needs a case here before AllSubTypes may include it.
Employee ResourcesHelper::GetEmployeeParentType(EmployeeSubType subtype) {
    switch (subtype) {
        case S::Marketing_Online:
        case S::Marketing_Social:
        case S::Basis_Marketing:
            return E::Marketing;
        case S::Designer_Writer:
        case S::Designer_Level:
        case S::Basis_Designer:
            return E::Designer;
        case S::Artist_3D:
        case S::Artist_Sound:
        case S::Basis_Artist:
            return E::Artist;
        case S::Programmer_Frontend:
        case S::Programmer_Backend:
        case S::Basis_Programmer:
            return E::Programmer;
        case S::Support_QA:
        case S::Support_Admin:
        case S::Basis_Support:
            return E::Support;
        case S::Basis_Janitor:
            return E::Janitor;
        case S::Basis_Lead:
            return E::Lead;
        case S::Basis_Technician:
            return E::Technician;
        case S::Basis_Trainer:
            return E::Trainer;
        default:
            throw ArgumentOutOfRangeError("subtype");
    }
}

namespace {
// Picks the row of the two improvement icon tables for an office. The results are 0 to 3, exactly
// the keys both tables have, so the at() calls below find a row for whatever this returns.
int ImprovementRow(OfficeType type) {
    int v = static_cast<int>(type);
    // Stops values outside Default and the nine roles, which would otherwise fall through to row 1
    // and show the productivity icon.
    if (v < 0 || v > 9) throw ArgumentOutOfRangeError("type");
    if (type == OT::Default) return 0;
    if (type == OT::Marketing || type == OT::Programmer) return 2;
    if (type == OT::Trainer) return 3;
    // The remaining role offices: Artist, Designer, Janitor, Lead, Technician and Support.
    return 1;
}
}  // namespace

SpritePtr ResourcesHelper::GetImprovementIcon(OfficeType type) { return T().improvementIcons.at(ImprovementRow(type)); }
// Takes the same row as GetImprovementIcon but from the other table, so the two differ for rows 1
// and 2 and match for 0 and 3.
SpritePtr ResourcesHelper::GetImprovementIconOnly(OfficeType type) {
    return T().onlyImprovementIcons.at(ImprovementRow(type));
}

// Dresses up to five renderers for one buff; null renderers are skipped, so a caller can pass just
// the ones it has. Valid ids are 0 to 4. Since the three tables have the same ids, an unknown one
// makes at() throw at the first renderer that is not null, before anything has been changed.
void ResourcesHelper::SetBuffValues(int buffId, engine::SpriteRenderer* particleOne,
                                    engine::SpriteRenderer* particleTwo, engine::SpriteRenderer* particleThree,
                                    engine::SpriteRenderer* bodyGlow, engine::SpriteRenderer* buffIcon) {
    const Tables& t = T();
    engine::SpriteRenderer* particles[] = {particleOne, particleTwo, particleThree};
    // The position of the renderer is the particle index: for buff 4, particleTwo has i = 1 and
    // gets icn_Particle_17.
    for (int i = 0; i < 3; ++i)
        if (particles[i]) particles[i]->sprite = t.buffParticleSprites.at({buffId, i});
    if (bodyGlow) bodyGlow->color = t.buffColors.at(buffId);
    if (buffIcon) buffIcon->sprite = t.buffEmployeeEffectIcons.at(buffId);
}

}  // namespace game
