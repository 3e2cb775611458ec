/*
 * Turns the loaded configuration sheets into lookup tables held in static members of
 * LoadPartsOfConfig, and answers questions about prices, unlock levels, events and town settings
 * from them. Initialize fixes the order: it empties the tables, copies the single-row settings,
 * registers and tries the formulas, then builds the tables, some of which read those settings.
 * Sheet access goes through Rows; some getters scan a sheet again on each call, while others read
 * the finished tables. A sheet that cannot be used ends as a ConfigTableError naming it, which
 * Initialize logs and throws on. Getters that use the tables, the formulas or the price service
 * need a completed Initialize first.
 */
#include "config/load_parts_of_config.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "config/formula/formula_evaluator_module.h"
#include "config/i_config_module.h"
#include "config/price_service.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/culture.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/event_images.h"
#include "framework/translation/translation_manager.h"

namespace game {
namespace {

using FormulaModule = Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule;
namespace fe = Marlix::Modules::FormulaEvaluator;
using L = LoadPartsOfConfig;

// Runs while the message of a ConfigTableError is being put together, so an id outside the sheet
// list gets the name RoomUpgradeCost instead of raising a second error. The message also carries
// the numeric id, which tells such a case apart.
const char* SheetName(int id) {
    // The macro expands the shared sheet list into one pair of id and name per sheet, so a sheet
    // added to that list needs no edit here. The map is filled on the first call and kept.
    static const std::map<int, const char*> names = {
#define HM_SHEET_NAME(id, name, type) {id, name},
        HM_LOADED_CONFIG_SHEETS(HM_SHEET_NAME)
#undef HM_SHEET_NAME
    };
    auto it = names.find(id);
    return it == names.end() ? "RoomUpgradeCost" : it->second;
}

// The typed rows of a loaded sheet, in sheet order.
template <class T>
std::vector<T*> Rows(int id) {
    // The pointers handed out stay owned by the sheet and are good only while it stays loaded,
    // which is why Initialize copies the rows it keeps. A missing module, a sheet that is absent
    // or null, and a sheet of another row type each throw with their own reason. An empty sheet is
    // no error here and gives an empty vector.
    if (!L::configModule) throw ConfigTableError(id, "the configuration module is not registered");
    auto& sheets = L::configModule->GetSheets();
    auto it = sheets.find(id);
    if (it == sheets.end() || !it->second) throw ConfigTableError(id, "the sheet is not loaded");
    // Sheets are stored under a common base type. The cast gives null when the id belongs to a
    // sheet of rows other than T, so a wrong pairing of id and row type is reported instead of
    // being read as the wrong struct.
    auto typed = std::dynamic_pointer_cast<ConfigSheet<T>>(it->second);
    if (!typed) throw ConfigTableError(id, "the sheet holds rows of another type");
    std::vector<T*> out;
    out.reserve(typed->ConfigItems.size());
    for (auto& row : typed->ConfigItems) out.push_back(row.get());
    return out;
}

// For sheets that hold one row of settings: the row is returned by value, so the caller's copy
// does not depend on the sheet, and rows after the first are ignored.
template <class T>
T FirstRow(int id) {
    auto rows = Rows<T>(id);
    if (rows.empty()) throw ConfigTableError(id, "the sheet holds no row");
    return *rows.front();
}

// The branch is chosen at compile time, so a key type used with AddUnique must be an enum,
// RoomUpgradeStruct or something std::to_string accepts. Another type does not compile.
template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_enum_v<K>)
        return EnumToString(key);
    else if constexpr (std::is_same_v<K, RoomUpgradeStruct>)
        return ToString(key);
    else
        return std::to_string(key);
}

// On a key that is already present, emplace leaves the map untouched and reports false, so a
// repeated row is an error rather than a silent loss. Callers may pass a key that is a member of
// the object they move into value. That move happens before the key is read here, so such a key
// must be an enum or a number, which keeps its value after a move.
template <class K, class V>
void AddUnique(std::map<K, V>& map, const K& key, V value, int id) {
    if (!map.emplace(key, std::move(value)).second)
        throw ConfigTableError(id, "the key " + KeyText(key) + " appears twice");
}

// Runs one building step; any failure becomes a ConfigTableError naming the step's sheet.
void Step(int id, const std::function<void()>& build) {
    // Big, WholeNumber and the evaluator know nothing about sheets; this is where their exceptions
    // gain the sheet id. Exceptions not derived from std::exception pass through unchanged.
    try {
        build();
    } catch (const ConfigTableError&) {
        // ConfigTableError is itself a std::exception, so this handler has to come first. Without
        // it the next one would wrap the message a second time and replace the sheet already named
        // with this step's sheet.
        throw;
    } catch (const std::exception& e) {
        throw ConfigTableError(id, e.what());
    }
}

// The exception names the field and quotes the text but has no sheet id, so calls belong inside a
// Step, which adds it.
HexavigesimalNumber Big(const std::string& text, const char* field) {
    auto value = HexavigesimalNumber::TryParse(text);
    if (!value) throw std::invalid_argument(std::string(field) + " \"" + text + "\" is not a big number");
    return *value;
}

// Same contract as Big, for amounts that must fit an int: "3" gives 3, while text the 32-bit
// parser rejects throws instead of counting as 0.
int WholeNumber(const std::string& text, const char* field) {
    auto value = engine::culture::TryParseInt32(text);
    if (!value) throw std::invalid_argument(std::string(field) + " \"" + text + "\" is not a whole number");
    return *value;
}

// Looks the goal up in the HeightGoals sheet on each call and takes the first row whose OtherId
// matches. A result of -1 means that no goal carries the id, so callers must not treat it as a
// level.
int UnlockLevel(const char* otherId) {
    for (const auto& goal : L::GenerateHeightGoals())
        if (!goal.OtherId.empty() && goal.OtherId == otherId) return goal.Level;
    return -1;
}

// The module pointer is set by AddFormulas, so a price asked for before that ends in this
// logic_error rather than in a null dereference.
double EvaluateFormula(const std::string& callText) {
    if (!L::formularModule) throw std::logic_error("The formula evaluator is not registered");
    return L::formularModule->Evaluate(callText);
}

// Being marked noreturn lets the default branch of a switch call this without a return statement
// after it.
[[noreturn]] void OutOfRange(const char* parameter, int value) {
    throw std::out_of_range(std::string(parameter) + ": " + std::to_string(value) + " is out of range");
}

// Gives the first row with the id, or null when the sheet has none; each caller picks its own
// fallback for null. The pointer refers to the sheet's row, not to a copy.
const GameSettings* GameSettingRow(int settingId) {
    for (const GameSettings* row : Rows<GameSettings>(ConfigIDs::GameSettings))
        if (row->SettingId == settingId) return row;
    return nullptr;
}

// ---- The building steps ------------------------------------------------------------------------

void BuildPrices() {
    // Each row feeds two tables under the same key of level and office type, so
    // GetRoomupgradePrice and a lookup of the unlock price agree on which row they mean. Two rows
    // for one pair stop the build.
    Step(ConfigIDs::RoomUpgradeValues, [] {
        for (const ::RoomUpgradeValues* row : Rows<::RoomUpgradeValues>(ConfigIDs::RoomUpgradeValues)) {
            RoomUpgradeStruct key(row->UpgradeLevel, static_cast<OfficeType>(row->OfficeTypeId));
            AddUnique(L::RoomUpgradePrices, key, Big(row->Price, "Price"), ConfigIDs::RoomUpgradeValues);
            AddUnique(L::RoomUpgradeUnlockPrices, key, Big(row->UnlockPrice, "UnlockPrice"),
                      ConfigIDs::RoomUpgradeValues);
        }
    });
    // Reads the copy in L::GeneralFactory, not the sheet, so Initialize must have assigned that
    // member before this step runs. The same holds for GeneralEmployee below.
    Step(ConfigIDs::GeneralFactory, [] {
        const auto& f = L::GeneralFactory;
        const int id = ConfigIDs::GeneralFactory;
        AddUnique(L::NeedRoomUnlockCost, RoomType::Diner, Big(f.KitchenUnlockCost, "KitchenUnlockCost"), id);
        AddUnique(L::NeedRoomUnlockCost, RoomType::Toilet, Big(f.ToiletUnlockCost, "ToiletUnlockCost"), id);
        AddUnique(L::NeedRoomUnlockCost, RoomType::Funzone, Big(f.FunzoneUnlockCost, "FunzoneUnlockCost"), id);
    });
    Step(ConfigIDs::GeneralEmployee, [] {
        const auto& e = L::GeneralEmployee;
        using S = EmployeeSubType;
        // The pairs point at the strings inside the static GeneralEmployee instead of copying
        // them. A sub type without an entry here gets no key in EmployeeUnlockCost, so a new one
        // has to be added to this list.
        const std::pair<S, const std::string*> costs[] = {
            {S::Basis_Artist, &e.BossPointArtistCost},
            {S::Basis_Designer, &e.BossPointDesignerCost},
            {S::Basis_Janitor, &e.BossPointJanitorCost},
            {S::Basis_Lead, &e.BossPointLeadCost},
            {S::Basis_Marketing, &e.BossPointMarketingCost},
            {S::Basis_Programmer, &e.BossPointProgrammerCost},
            {S::Basis_Technician, &e.BossPointTechnicianCost},
            {S::Basis_Trainer, &e.BossPointTrainerCost},
            {S::Artist_3D, &e.Artist3DUnlockCost},
            {S::Artist_Sound, &e.SoundArtistUnlockCost},
            {S::Programmer_Backend, &e.BackendProgrammerUnlockCost},
            {S::Programmer_Frontend, &e.FrontendProgrammerUnlockCost},
            {S::Designer_Level, &e.LevelDesignerUnlockCost},
            {S::Designer_Writer, &e.WriterDesignerUnlockCost},
            {S::Marketing_Online, &e.OnlineMarketingUnlockCost},
            {S::Marketing_Social, &e.SocialMarketingUnlockCost},
            {S::Basis_Support, &e.SupporterUnlockCost},
            {S::Support_Admin, &e.AdminSupportUnlockCost},
            {S::Support_QA, &e.SupportQAUnlockCost},
        };
        for (const auto& [subType, text] : costs) {
            // Built for each entry so that a price which cannot be read is reported with its sub
            // type and not just with the sheet.
            const std::string field = "the boss-point price of " + EnumToString(subType);
            AddUnique(L::EmployeeUnlockCost, subType, Big(*text, field.c_str()), ConfigIDs::GeneralEmployee);
        }
    });
    Step(ConfigIDs::GeneralFactory, [] {
        const auto& f = L::GeneralFactory;
        const int id = ConfigIDs::GeneralFactory;
        // The keys are bare numbers from 0 to 4, in the order stairs, paternoster, lift,
        // hypertube, first lift cabin. Whoever reads LiftUnlockCost has to use the same numbers,
        // so reordering these lines means changing the readers too.
        AddUnique(L::LiftUnlockCost, 0, Big(f.StairsUnlockCost, "StairsUnlockCost"), id);
        AddUnique(L::LiftUnlockCost, 1, Big(f.PaternosterUnlockCost, "PaternosterUnlockCost"), id);
        AddUnique(L::LiftUnlockCost, 2, Big(f.LiftUnlockCost, "LiftUnlockCost"), id);
        AddUnique(L::LiftUnlockCost, 3, Big(f.HypertubeUnlockCost, "HypertubeUnlockCost"), id);
        AddUnique(L::LiftUnlockCost, 4, Big(f.FirstLiftCabinUnlockCost, "FirstLiftCabinUnlockCost"), id);
    });
}

void BuildEventRewards() {
    // Several rows may share a RewardId; they form one list in sheet order. Rows with the ids 7, 7
    // and 9 give a list of two steps under 7 and one of a single step under 9. Thresholds are not
    // sorted or checked here, so the sheet's order is the order users see.
    for (const ::EventRewards* row : Rows<::EventRewards>(ConfigIDs::EventRewards)) {
        EventRewardList& list = L::EventRewards[row->RewardId];
        // Indexing the map creates a null pointer for an id seen for the first time; the list has
        // to exist before the push_back below.
        if (!list) list = std::make_shared<std::vector<EventRewardData>>();
        EventRewardData step;
        step.ItemId = row->ItemId;
        step.Amount = row->Amount;
        step.Threshold = row->Threshold;
        list->push_back(std::move(step));
    }
}

void BuildGoodyBoxes() {
    for (const ::GoodyBox* row : Rows<::GoodyBox>(ConfigIDs::GoodyBox)) {
        GoodyBoxData data;
        data.RewardId = row->RewardId;
        data.Chance = row->Chance;
        // A code that maps to OtherOffer takes the else branch as well, exactly like one that maps
        // to nothing. A plain currency reward therefore never carries the type OtherOffer.
        if (auto type = OfferTypeFromCode(row->RewardType); type && *type != OfferType::OtherOffer) {
            data.RewardType = *type;
        } else {
            // Any other code names the ticket pool whose card the box grants.
            data.RewardType = OfferType::OtherOffer;
            // An unknown code is no error in this sheet, unlike in the timed offers: the text
            // itself is kept as the pool name.
            data.TicketPool = true;
            data.PoolName = row->RewardType;
        }
        // The test for an empty text has to come first, because back() on an empty string is
        // undefined. Only the last character decides between a share and a fixed amount.
        if (!row->Amount.empty() && row->Amount.back() == '%') {
            data.Percentage = true;
            std::string number = row->Amount;
            // The percent sign is blanked out before parsing, and the number is stored as written:
            // "25%" becomes "25 " and then 25, not 0.25. Amount keeps its default value in that
            // case, so readers must look at Percentage first.
            number.back() = ' ';
            auto share = engine::culture::TryParseDouble(number);
            if (!share) throw std::invalid_argument("the share \"" + row->Amount + "\" is not a number");
            data.PercentageAmount = static_cast<float>(*share);
        } else {
            data.Amount = Big(row->Amount, "Amount");
        }
        AddUnique(L::GoodyBoxDatas, data.RewardId, std::move(data), ConfigIDs::GoodyBox);
    }
}

void BuildVendingMachines() {
    // The two kinds of bad input end differently here. A price that cannot be read stops the
    // start, while an unknown currency code is logged by GetOfferTypeByCode and replaced by soft
    // currency.
    for (const ::VendingMachines* row : Rows<::VendingMachines>(ConfigIDs::VendingMachines)) {
        ::game::VendingMachineData data;
        data.Type = static_cast<VendingMachineType>(row->BuffId);
        data.Name = TranslationManager::GetTranslation(row->TranslationName);
        data.BuffEffect = row->BuffEffect;
        data.BuffDuration = row->BuffDuration;
        data.RechargePrice = Big(row->RechargePrice, "RechargePrice");
        data.RechargeCurrency = L::GetOfferTypeByCode(row->Currency);
        data.MaxCharges = row->MaxCharges;
        data.PurchasePrice = Big(row->PurchasePrice, "PurchasePrice");
        data.PurchaseCurrency = L::GetOfferTypeByCode(row->PurchaseCurrency);
        // Derived from two columns: a buff that lasts 60 and has 4 ticks gets a tick time of 15.
        data.TickTime = row->BuffDuration / row->NumberOfTicks;
        AddUnique(L::VendingMachineData, data.Type, std::move(data), ConfigIDs::VendingMachines);
    }
}

void BuildInvestors() {
    // Prices and currencies follow the same rules as for the vending machines. Here the paying
    // time and the number of ticks are stored separately and no tick length is worked out, so
    // whoever reads the table does that division.
    for (const ::Investor* row : Rows<::Investor>(ConfigIDs::Investor)) {
        ::game::InvestorData data;
        data.Type = static_cast<InvestorType>(row->TypeId);
        data.Name = TranslationManager::GetTranslation(row->Name);
        data.TimeForTicks = row->TimeForTicks;
        data.NumberOfTicks = row->NumberOfTicks;
        data.PointsPerTick = Big(row->PointSPerTick, "PointSPerTick");
        data.PurchasePrice = Big(row->PurchasePrice, "PurchasePrice");
        data.PurchaseCurrency = L::GetOfferTypeByCode(row->PurchaseCurrency);
        data.RefillPrice = Big(row->RefillPrice, "RefillPrice");
        data.RefillCurrency = L::GetOfferTypeByCode(row->RefillCurrency);
        AddUnique(L::InvestorData, data.Type, std::move(data), ConfigIDs::Investor);
    }
}

void BuildMiniQuestBuffOffers() {
    for (const ::MiniQuestBuffOffers* row : Rows<::MiniQuestBuffOffers>(ConfigIDs::MiniQuestBuffOffers)) {
        std::optional<MiniQuestTrigger> trigger = EnumParse<MiniQuestTrigger>(row->GoalType);
        if (!trigger) {
            engine::Log::Error("Error in Config. Cant parse: " + row->GoalType);
            // The fallback takes up the Level key. A second row that falls back, or a regular
            // Level row beside it, is then a duplicate for AddUnique and stops the start.
            trigger = MiniQuestTrigger::Level;
        }
        AddUnique(L::MiniQuestBuffOffers, *trigger, row->OfferedBuff, ConfigIDs::MiniQuestBuffOffers);
    }
}

// Builds the subtype that matches the reward code and fills both its typed amount and the text
// shown for it. Type must be set to agree with the subtype created, since the rewards are later
// sorted by it. An unknown code throws, and the step around the caller adds the sheet.
std::shared_ptr<TimedOfferReward> MakeTimedOfferReward(const ::TimedOfferRewards& row) {
    std::shared_ptr<TimedOfferReward> reward;
    const std::string& type = row.RewardType;
    if (type == "HC" || type == "SC" || type == "BP" || type == "OC") {
        auto currency = std::make_shared<TimedOfferCurrencyReward>();
        // Dereferenced without a check, so each code listed in the condition above must be one
        // that OfferTypeFromCode knows. Keep the two in step when adding a currency.
        currency->CurrencyType = *OfferTypeFromCode(type);
        currency->Amount = Big(row.Amount, "Amount");
        currency->RewardAmountText = currency->Amount.ToString();
        currency->Type = TimedOfferRewardType::TimedOfferCurrencyReward;
        reward = currency;
    } else if (type == "Ticket") {
        auto ticket = std::make_shared<TimedOfferTicketReward>();
        ticket->Ticket = row.RewardSpecific;
        // Tickets and buffs are counted in whole pieces, so their amount goes through WholeNumber
        // rather than Big. An amount of 3 is shown as "x3".
        ticket->Amount = WholeNumber(row.Amount, "Amount");
        ticket->RewardAmountText = "x" + std::to_string(ticket->Amount);
        ticket->Type = TimedOfferRewardType::TimedOfferTicketReward;
        reward = ticket;
    } else if (type == "Buff") {
        auto buff = std::make_shared<TimedOfferBuffReward>();
        buff->BuffItemId = row.RewardSpecific;
        buff->Amount = WholeNumber(row.Amount, "Amount");
        buff->RewardAmountText = "x" + std::to_string(buff->Amount);
        buff->Type = TimedOfferRewardType::TimedOfferBuffReward;
        reward = buff;
    } else {
        throw std::invalid_argument("Not implemented ID in Config: " + type);
    }
    // The raw sheet texts are kept next to the parsed values, for all three kinds of reward. This
    // can only happen here, after one of the branches has created the object.
    reward->RewardType = row.RewardType;
    reward->RewardSpecific = row.RewardSpecific;
    reward->RewardAmount = row.Amount;
    return reward;
}

void BuildTimedOfferRewards() {
    for (const ::TimedOfferRewards* row : Rows<::TimedOfferRewards>(ConfigIDs::TimedOfferRewards))
        L::TimedOfferRewards[row->RewardId].push_back(MakeTimedOfferReward(*row));
    // There are as many steps as distinct ids, so finding each of 0 to count - 1 proves that the
    // ids have no gap and that none lies outside that range. With the ids 0, 1 and 3 the count is
    // 3 and the search fails at 2.
    const int count = static_cast<int>(L::TimedOfferRewards.size());
    for (int k = 0; k < count; ++k) {
        auto it = L::TimedOfferRewards.find(k);
        if (it == L::TimedOfferRewards.end())
            throw std::invalid_argument("the reward ids do not run from 0 without gaps: " + std::to_string(k) +
                                        " is missing");
        // Groups the rewards of one set by the order of the enum values. The sort has to be stable
        // so that rewards of the same type stay in sheet order.
        std::stable_sort(it->second.begin(), it->second.end(),
                         [](const auto& a, const auto& b) { return a->Type < b->Type; });
    }
}

// Each container that Initialize fills by adding must be listed here, or a second build would
// append to it or fail on a repeated key. The single-row settings are missing on purpose of the
// build: they are assigned as a whole each time.
void ClearTables() {
    L::AllSpys.clear();
    L::StreakRewards.clear();
    L::RoomUpgradePrices.clear();
    L::RoomUpgradeUnlockPrices.clear();
    L::EmployeeUnlockCost.clear();
    L::NeedRoomUnlockCost.clear();
    L::LiftUnlockCost.clear();
    L::AllSlowdownEffects.clear();
    L::EventRewards.clear();
    L::GoodyBoxDatas.clear();
    L::AllQuestRewards.clear();
    L::AllQuests.clear();
    L::VendingMachineData.clear();
    L::InvestorData.clear();
    L::TicketUsePercentage.clear();
    L::MiniQuestBuffOffers.clear();
    L::TimedOfferRewards.clear();
    L::TimedOffers.clear();
    L::resetTimers.clear();
    // Has to go back to 0 together with resetTimers, because the build only ever raises it; a
    // longer time from an earlier build would otherwise survive.
    L::maxResetTime = 0;
    L::PreconstructedTimedRewards.clear();
    L::RandomTimedRewards.clear();
}

}  // namespace

// The message is complete on construction, with the sheet's name, its id and the reason, so the
// log line in Initialize needs nothing added. The id is also kept as a number.
ConfigTableError::ConfigTableError(int sheetId, const std::string& reason)
    : std::runtime_error("The configuration sheet " + std::string(SheetName(sheetId)) + " (id " +
                         std::to_string(sheetId) + ") cannot be used: " + reason),
      sheetId_(sheetId) {}

void LoadPartsOfConfig::AddFormulas() {
    formularModule = ModuleManager::GetModule<FormulaModule>();
    if (!formularModule) throw ConfigTableError(ConfigIDs::Formulas, "the formula evaluator is not registered");
    // The built-in functions and constants are registered once per module, and before the rows, so
    // that they are in place when the first formula is added.
    if (!formularModule->InitializedDefault()) formularModule->InitializeDefaultFunctionsAndConstants();
    for (const ::Formulas* row : Rows<::Formulas>(ConfigIDs::Formulas)) {
        try {
            // Wrapped row by row so that the error quotes the formula at fault; a single handler
            // around the loop could name only the sheet.
            formularModule->AddFormulaRow(row->Formula);
        } catch (const std::exception& e) {
            throw ConfigTableError(ConfigIDs::Formulas,
                                   "the formula \"" + row->Formula + "\" does not register: " + e.what());
        }
    }
}

namespace {
/// A formula row's call with 1 for every parameter ("StairsPrice(1)"); empty when the row has no name.
std::string TrialCall(const std::string& row) {
    // Spaces, tabs and line breaks are dropped and each colon is turned into a semicolon, so both
    // separators work alike. "Cost : a*b : a, b" becomes "Cost;a*b;a,b", whose third part lists
    // the parameters, and the result is "Cost(1,1)".
    std::string text;
    for (char c : row)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c == ':' ? ';' : c;
    const std::size_t first = text.find(';');
    // A row with no separator, or with nothing in front of the first one, has no name to call.
    // CheckBalancingValues skips it on the empty result.
    if (first == std::string::npos || first == 0) return {};
    const std::size_t second = text.find(';', first + 1);
    const std::string params = second == std::string::npos ? "" : text.substr(second + 1);
    std::string call = text.substr(0, first) + "(";
    bool any = false;
    std::size_t from = 0;
    // The bound includes params.size() so that the last name, which no comma follows, is handled
    // too. Empty names add no argument: "a,,b" gives two ones, and a row without parameters gives
    // a call with empty brackets.
    while (from <= params.size()) {
        std::size_t comma = params.find(',', from);
        if (comma == std::string::npos) comma = params.size();
        if (comma > from) {
            call += any ? ",1" : "1";
            any = true;
        }
        from = comma + 1;
    }
    return call + ")";
}
}  // namespace

void LoadPartsOfConfig::CheckBalancingValues() {
    // Needs GeneralFactory to be loaded and the formulas to be registered, so Initialize calls
    // this after both. It changes no table and only throws.
    Step(ConfigIDs::GeneralFactory, [] {
        // The length of a game day divides every stretch of time the game pays for.
        if (GeneralFactory.GameDayInSeconds <= 0)
            throw std::out_of_range("GameDayInSeconds is " + std::to_string(GeneralFactory.GameDayInSeconds) +
                                    " or missing; it must be a number of seconds above 0");
        if (GeneralFactory.StartMaxEmployees < 0)
            throw std::out_of_range("StartMaxEmployees is " + std::to_string(GeneralFactory.StartMaxEmployees) +
                                    "; it must not be below 0");
    });
    // Every formula is tried once at 1: one that gives no number there gives none anywhere useful.
    // A failure here stops the start, so no formula-error popup is opened for it.
    const fe::FormulaErrorPresenter presenter = fe::GetFormulaErrorPresenter();
    // The presenter is shared by the whole evaluator module, so it must be put back on both ways
    // out: in the catch-all below when a formula fails, and after the loop when all of them pass.
    fe::SetFormulaErrorPresenter({});
    try {
        for (const ::Formulas* row : Rows<::Formulas>(ConfigIDs::Formulas)) {
            const std::string call = TrialCall(row->Formula);
            if (call.empty()) continue;
            double value = 0;
            try {
                value = formularModule->Evaluate(call);
            } catch (const std::exception& e) {
                throw ConfigTableError(ConfigIDs::Formulas,
                                       "the formula \"" + row->Formula + "\" fails for " + call + ": " + e.what());
            }
            // Floating-point division by zero gives an infinity or NaN instead of an exception, so
            // the handler above does not catch it and the result has to be tested as well.
            if (!std::isfinite(value))
                throw ConfigTableError(ConfigIDs::Formulas,
                                       "the formula \"" + row->Formula + "\" gives " +
                                           (std::isnan(value) ? "no number" : "an infinite value") + " for " + call);
        }
    } catch (...) {
        fe::SetFormulaErrorPresenter(presenter);
        throw;
    }
    fe::SetFormulaErrorPresenter(presenter);
}

void LoadPartsOfConfig::Initialize() {
    try {
        // Start-up builds the tables once; starting from empty tables keeps a second build (tools,
        // tests) from failing on the keys of the first.
        ClearTables();
        // Not checked for null here, because the first FirstRow below goes through Rows, which
        // throws a readable error if the module is missing.
        configModule = ModuleManager::GetModule<IConfigModule>();
        // These copies come first because later steps read them: CheckBalancingValues uses
        // GeneralFactory, and BuildPrices uses both GeneralFactory and GeneralEmployee.
        GeneralEmployee = FirstRow<::Marlix::MarlixFactory::Config::GeneralEmployee>(ConfigIDs::GeneralEmployee);
        Happiness = FirstRow<::Marlix::MarlixFactory::Config::Happiness>(ConfigIDs::Happiness);
        GeneralFactory = FirstRow<::Marlix::MarlixFactory::Config::GeneralFactory>(ConfigIDs::GeneralFactory);
        NeedTime = FirstRow<::Marlix::MarlixFactory::Config::NeedTime>(ConfigIDs::NeedTime);
        AIValues = FirstRow<::AIBalanceValues>(ConfigIDs::AIValues);
        OfflineSimulationValueSheet = FirstRow<::OfflineSimulationValues>(ConfigIDs::OfflineSimulationValues);
        OlympiaValues = FirstRow<::Olympia>(ConfigIDs::Olympia);
        // The leading :: matters from here on: inside this class the plain name means the static
        // member, which hides the row type of the same name.
        FactoryReset = FirstRow<::FactoryReset>(ConfigIDs::FactoryReset);
        PremiumPrice = FirstRow<::PremiumPrice>(ConfigIDs::PremiumPrice);
        NewGameSettings = FirstRow<::NewGameSettings>(ConfigIDs::NewGameSettings);
        MiniQuestSystem = FirstRow<::MiniQuestSystem>(ConfigIDs::MiniQuestSystem);
        FormulaExtras = FirstRow<::FormulaExtras>(ConfigIDs::FormulaExtras);

        // AddFormulas sets formularModule, which CheckBalancingValues dereferences without a
        // check, so these two calls cannot be swapped.
        AddFormulas();
        CheckBalancingValues();
        BuildPrices();

        // Loops that merely copy rows run without a Step, since Rows and AddUnique already throw a
        // ConfigTableError with the right sheet. Steps are for the builders that parse text.
        for (auto* row : Rows<::EmployeeSlowdown>(ConfigIDs::EmployeeSlowdown)) AllSlowdownEffects.push_back(*row);
        Step(ConfigIDs::EventRewards, BuildEventRewards);
        Step(ConfigIDs::GoodyBox, BuildGoodyBoxes);
        for (auto* row : Rows<::Spy>(ConfigIDs::Spy)) AllSpys.push_back(*row);
        for (auto* row : Rows<::QuestRewards>(ConfigIDs::QuestRewards)) AllQuestRewards.push_back(*row);
        for (auto* row : Rows<::QuestSystem>(ConfigIDs::QuestSystem))
            AddUnique(AllQuests, row->QuestId, *row, ConfigIDs::QuestSystem);
        Step(ConfigIDs::VendingMachines, BuildVendingMachines);
        Step(ConfigIDs::Investor, BuildInvestors);
        for (auto* row : Rows<::StreakSystem>(ConfigIDs::StreakSystem))
            AddUnique(StreakRewards, row->RewardId, *row, ConfigIDs::StreakSystem);
        for (auto* row : Rows<::TicketEffects>(ConfigIDs::TicketEffects))
            AddUnique(TicketUsePercentage, row->EffectId, row->ShowPercentage, ConfigIDs::TicketEffects);
        for (auto* row : Rows<::ResetCooldown>(ConfigIDs::ResetCooldown)) {
            AddUnique(resetTimers, row->ResetAmount, row->ResetTimer, ConfigIDs::ResetCooldown);
            // Remembers the longest time in the sheet, which GetResetSeconds returns for counts
            // that have no row.
            if (row->ResetTimer > maxResetTime) maxResetTime = row->ResetTimer;
        }
        Step(ConfigIDs::MiniQuestBuffOffers, BuildMiniQuestBuffOffers);
        Step(ConfigIDs::TimedOfferRewards, BuildTimedOfferRewards);
        for (auto* row : Rows<::TimedOffer>(ConfigIDs::TimedOffer)) TimedOffers.push_back(*row);
        for (auto* row : Rows<::PreconstructedTimedRewards>(ConfigIDs::PreconstructedTimedRewards))
            PreconstructedTimedRewards.push_back(*row);
        // A row is copied into the list of each slot it names: one with the slots 1 and 3 is found
        // under both keys. Within a slot the rows keep their sheet order.
        for (auto* row : Rows<::RandomTimedRewards>(ConfigIDs::RandomTimedRewards))
            for (int slot : row->Slots) RandomTimedRewards[slot].push_back(*row);

        // A null service does not stop the start at this point; GetRoomPrice is where it is
        // noticed and thrown.
        priceService = ServiceManager::GetService<PriceService>();
    } catch (const ConfigTableError& e) {
        // Logged here and thrown on, so the caller still decides how the start ends. Other kinds
        // of exception leave this function without a log line.
        engine::Log::Error(e.what());
        throw;
    }
}

// ---- Currency codes and prices -------------------------------------------------------------------

OfferType LoadPartsOfConfig::GetOfferTypeByCode(const std::string& code) {
    // Does not throw on an unknown code: the caller gets soft currency and the log gets the code,
    // so the table being built still completes.
    if (auto type = OfferTypeFromCode(code)) return *type;
    engine::Log::Error("RewardType does not exist. Please change in Config to HC, SC, BP, SP or OC : " + code +
                       " set to SC.");
    return OfferType::SoftCurrencyOffer;
}

HexavigesimalNumber LoadPartsOfConfig::GetRoomPrice(int /*totalLevel*/, int numberOfRooms, RoomType room) {
    // Elevators are priced by type and level through GetElevatorPrice. A call that ends up here is
    // logged and gets a fixed 1000 instead of an exception.
    if (room == RoomType::Elevator) {
        engine::Log::Error("Use GetElevatorPrice for this! ");
        return HexavigesimalNumber(1000, false);
    }
    // Tested before the service, so a wrong room type is reported as such even when the service is
    // missing. It also leaves Funzone as the sole type that can reach the default branch below.
    if (room != RoomType::Office && room != RoomType::Diner && room != RoomType::Toilet && room != RoomType::Funzone)
        OutOfRange("room", static_cast<int>(room));
    if (!priceService) throw std::logic_error("The level-price service is not registered");
    switch (room) {
        case RoomType::Office:
            return priceService->GetOfficePrice(numberOfRooms);
        case RoomType::Diner:
            return priceService->GetKitchenPrice(numberOfRooms);
        case RoomType::Toilet:
            return priceService->GetToiletPrice(numberOfRooms);
        default:
            return priceService->GetFunZonePrice(numberOfRooms);
    }
}

std::string LoadPartsOfConfig::FormulaCallText(const std::string& name, double argument) {
    // The argument is formatted by the culture helper and not by std::to_string, which would add
    // six decimals. A level of 3 for "StairsPrice" is meant to read as a plain call on 3.
    std::string text = name;
    text += '(';
    text += engine::culture::FormatPlain(argument);
    text += ')';
    return text;
}

double LoadPartsOfConfig::RoundFormulaPrice(double value) {
    // Prices up to and including 1000 are rounded to whole numbers and larger ones to two
    // decimals. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    return engine::culture::RoundHalfEven(value, value > 1000 ? 2 : 0);
}

double LoadPartsOfConfig::GetElevatorPrice(ElevatorType type, int totalLevel) {
    // The switch only picks the name of the formula; the price comes from the Formulas sheet, so a
    // row there must carry exactly this name. A type outside the switch throws before anything is
    // evaluated.
    const char* formula = nullptr;
    switch (type) {
        case ElevatorType::Stairs:
            formula = "StairsPrice";
            break;
        case ElevatorType::Paternoster:
            formula = "PaternosterPrice";
            break;
        case ElevatorType::Lift:
            formula = "ElevatorPrice";
            break;
        case ElevatorType::Hypertube:
            formula = "HypertubePrice";
            break;
        case ElevatorType::LiftCabin:
            formula = "LiftCabinPrice";
            break;
        default:
            OutOfRange("type", static_cast<int>(type));
    }
    return RoundFormulaPrice(EvaluateFormula(FormulaCallText(formula, totalLevel)));
}

// The array follows the numeric order of Employee, which starts at 1, hence the index role - 1: a
// role of 3 takes the third entry, "JanitorPrice". Reordering the enum or the array alone would
// charge the price of another role.
double LoadPartsOfConfig::GetEmployeePrice(Employee type, int totalAmount) {
    static const char* const formulas[] = {"ArtistPrice",     "DesignerPrice",  "JanitorPrice",
                                           "LeadPrice",       "MarketingPrice", "ProgrammerPrice",
                                           "TechnicianPrice", "TrainerPrice",   "SupportPrice"};
    const int role = static_cast<int>(type);
    if (role < 1 || role > 9) OutOfRange("type", role);
    return RoundFormulaPrice(EvaluateFormula(FormulaCallText(formulas[role - 1], totalAmount)));
}

// Returns the formula's value as it is, without the rounding that elevator and employee prices go
// through.
double LoadPartsOfConfig::GetScienceCost(int maxEmployees) {
    return EvaluateFormula(FormulaCallText("ScienceCost", maxEmployees));
}

HexavigesimalNumber LoadPartsOfConfig::GetRoomupgradePrice(OfficeType type, int level) {
    // Reads the table made by BuildPrices. A missing pair throws, whereas the points and effect
    // getters below answer with a neutral value for it.
    RoomUpgradeStruct key(level, type);
    auto it = RoomUpgradePrices.find(key);
    if (it == RoomUpgradePrices.end()) throw std::out_of_range("No office upgrade price for " + ToString(key));
    return it->second;
}

int LoadPartsOfConfig::GetTicketPrice(OfferType type) {
    switch (type) {
        case OfferType::BossPointOffer:
            return PremiumPrice.DailyTicketPriceBossPoints;
        case OfferType::HardCurrencyOffer:
            return PremiumPrice.DailyTicketPricePremium;
        case OfferType::OlympiaOffer:
            return PremiumPrice.DailyTicketPriceOlympia;
        // The largest 32-bit int stands for a price nobody can pay, as there is no soft-currency
        // price for a ticket. Do not add to it, since that would overflow.
        case OfferType::SoftCurrencyOffer:
            return 2147483647;
        default:
            OutOfRange("type", static_cast<int>(type));
    }
}

// Reads the same three settings as GetTicketPrice but returns big numbers. Every other type, soft
// currency included, gets 2147483647 here, where GetTicketPrice throws for types it does not know.
HexavigesimalNumber LoadPartsOfConfig::GetDailyOfferPrice(OfferType type) {
    switch (type) {
        case OfferType::BossPointOffer:
            return HexavigesimalNumber(PremiumPrice.DailyTicketPriceBossPoints, false);
        case OfferType::HardCurrencyOffer:
            return HexavigesimalNumber(PremiumPrice.DailyTicketPricePremium, false);
        case OfferType::OlympiaOffer:
            return HexavigesimalNumber(PremiumPrice.DailyTicketPriceOlympia, false);
        default:
            return HexavigesimalNumber(2147483647.0, false);
    }
}

// The index is the level the ticket has now: level 0 pays 10 and level 4 pays 150. Negative levels
// and levels from 5 up give 0, so a caller has to tell "no further upgrade" from "free" by the
// level.
int LoadPartsOfConfig::GetTicketUpgradeCost(int currentLevel) {
    static const int costs[] = {10, 20, 50, 100, 150};
    return currentLevel >= 0 && currentLevel < 5 ? costs[currentLevel] : 0;
}

// ---- Office upgrades, need rooms and resets ------------------------------------------------------

namespace {
// Scans the sheet on each call and returns null when the pair has no row. The price tables hold
// neither points nor effect values, so this is how the two getters below reach them.
const ::RoomUpgradeValues* UpgradeRow(OfficeType type, int level) {
    for (const ::RoomUpgradeValues* row : Rows<::RoomUpgradeValues>(ConfigIDs::RoomUpgradeValues))
        if (row->OfficeTypeId == static_cast<int>(type) && row->UpgradeLevel == level) return row;
    return nullptr;
}
}  // namespace

float LoadPartsOfConfig::GetRoomUpgradePoints(OfficeType type, int level) {
    const ::RoomUpgradeValues* row = UpgradeRow(type, level);
    return row ? row->RoomUpgradePoints : 0.f;
}

// The effect stays text, just as the sheet has it, so the fallback is the text "0" and not a
// number.
std::string LoadPartsOfConfig::GetRoomEffectValue(OfficeType type, int level) {
    const ::RoomUpgradeValues* row = UpgradeRow(type, level);
    return row ? row->EffectValue : "0";
}

// Offices and elevators have no base capacity, so asking for one is an error and not a capacity of
// 0.
int LoadPartsOfConfig::GetNeedRoomCapacity(RoomType type) {
    switch (type) {
        case RoomType::Diner:
            return GeneralFactory.BaseCapacityKitchen;
        case RoomType::Toilet:
            return GeneralFactory.BaseCapacityToilet;
        case RoomType::Funzone:
            return GeneralFactory.BaseCapacityFunzone;
        default:
            OutOfRange("type", static_cast<int>(type));
    }
}

float LoadPartsOfConfig::GetResetSeconds(int numberOfResets) {
    // Only an exact count matches. With rows for 1 at 60 seconds and 2 at 120, both 5 resets and 0
    // resets give 120, the longest time.
    auto it = resetTimers.find(numberOfResets);
    return it == resetTimers.end() ? maxResetTime : it->second;
}

// ---- Lists built from the sheets -----------------------------------------------------------------

std::vector<HeightGoals> LoadPartsOfConfig::GenerateHeightGoals() {
    // Returns fresh copies in sheet order, so a caller may change them freely; UnlockLevel pays
    // for this copy on each lookup.
    std::vector<HeightGoals> out;
    for (auto* row : Rows<HeightGoals>(ConfigIDs::HeightGoals)) out.push_back(*row);
    return out;
}

// The texts in these four getters must match an OtherId in the HeightGoals sheet letter for
// letter. A renamed goal gives -1 and no error.
int LoadPartsOfConfig::GetOlympiaUnlockLevel() { return UnlockLevel("olympia_full"); }
int LoadPartsOfConfig::GetVendingBubbleUnlockLevel() { return UnlockLevel("unlock_automat01"); }
int LoadPartsOfConfig::GetQuestUnlockLevel() { return UnlockLevel("unlock_projects"); }
int LoadPartsOfConfig::GetOlympiaRowUnlock() { return UnlockLevel("unlock_olympia_row"); }

std::vector<GoodyBoxFirstRewards> LoadPartsOfConfig::GetFirstGoodyBoxRewards() {
    std::vector<GoodyBoxFirstRewards> out;
    for (auto* row : Rows<::GoodyBoxFirstRewards>(ConfigIDs::GoodyBoxFirstRewards)) out.push_back(*row);
    return out;
}

engine::DateTime LoadPartsOfConfig::ParseEventDate(const std::string& text) {
    // Text without a dot is taken as a spreadsheet day number counted from 30 December 1899, so
    // "45000" is 15 March 2023. SpecifyKind then marks it as UTC, the same kind the written form
    // gets, so both kinds of date can be compared.
    if (text.find('.') == std::string::npos) {
        auto days = engine::culture::TryParseDouble(text);
        if (!days) throw std::invalid_argument("The event date \"" + text + "\" is not a day number");
        return engine::DateTime::SpecifyKind(engine::DateTime::FromOADate(*days), engine::DateTimeKind::Utc);
    }
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '.') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no dot after it, so the loop leaves it in the buffer and it has to be
    // added here.
    parts.push_back(part);
    // Parts after the third are ignored, so "24.12.2023." with its closing dot is accepted. A day
    // number with a fraction, such as "45000.5", has a dot too, yields two parts and is refused
    // here.
    if (parts.size() < 3) throw std::invalid_argument("The event date \"" + text + "\" is not day.month.year");
    auto day = engine::culture::TryParseInt32(parts[0]);
    auto month = engine::culture::TryParseInt32(parts[1]);
    auto year = engine::culture::TryParseInt32(parts[2]);
    if (!day || !month || !year) throw std::invalid_argument("The event date \"" + text + "\" is not day.month.year");
    // The sheet writes the day first while the constructor takes the year first: "24.12.2023" is
    // passed on as 2023, 12, 24.
    return engine::DateTime(*year, *month, *day, engine::DateTimeKind::Utc);
}

std::vector<EventData> LoadPartsOfConfig::GetEvents() {
    std::vector<EventData> out;
    // Built anew on each call, with names translated at that moment. The reward lists come from
    // the EventRewards table, so Initialize must have run before.
    for (const ::Events* row : Rows<::Events>(ConfigIDs::Events)) {
        EventData data;
        data.EventId = row->EventId;
        data.Name = TranslationManager::GetTranslation(row->EventName);
        data.ImageId = row->ImageId;
        data.EventImage = EventImageOf(row->ImageId);
        data.EventStart = ParseEventDate(row->StartDate);
        data.EventEnd = ParseEventDate(row->EndDate);
        // Searched with find and not by indexing, which would add an empty reward set to the
        // shared table. An event that names an unknown set makes the whole call throw, not just
        // skip that event.
        auto it = EventRewards.find(row->RewardId);
        if (it == EventRewards.end())
            throw std::out_of_range("The event " + std::to_string(row->EventId) + " names the reward set " +
                                    std::to_string(row->RewardId) + ", which the EventRewards sheet lacks");
        data.Rewards = it->second;
        out.push_back(std::move(data));
    }
    return out;
}

std::vector<const Tickets*> LoadPartsOfConfig::TicketRows() {
    // The pointers lead to the rows in the sheet itself, read-only, and are good only while the
    // sheet stays loaded. The range constructor adds the const.
    const auto rows = Rows<Tickets>(ConfigIDs::Tickets);
    return {rows.begin(), rows.end()};
}

// ---- New town and town settings ------------------------------------------------------------------

EnviromentSetting LoadPartsOfConfig::GetRandomEnviromentSetting() {
    // The two attributes are drawn independently, so they can come out the same;
    // GetGameSettingBackgroundPath has a case of its own for that.
    const float strength = engine::Random::Range(0.f, 1.f);
    const auto positive = static_cast<SettingAttribute>(engine::Random::Range(0, 8));
    const auto negative = static_cast<SettingAttribute>(engine::Random::Range(0, 8));
    return EnviromentSetting(positive, negative, strength);
}

int LoadPartsOfConfig::GetRandomGameSettings() {
    return engine::Random::Range(0, static_cast<int>(Rows<GameSettings>(ConfigIDs::GameSettings).size()));
}

float LoadPartsOfConfig::GetGameSettingModifierValue(SettingAttribute attribute, float rolledValue) {
    const auto& s = NewGameSettings;
    // Each attribute selects its pair of limits, and the return line places the roll between them.
    // With limits 0.5 and 1.5, a roll of 0.25 gives 0.5 + 1.0 * 0.25 = 0.75. The roll is not
    // clamped, so it has to lie between 0 and 1 for the result to stay within the limits.
    float min = 0, max = 0;
    switch (attribute) {
        case SettingAttribute::IdleTime:
            min = s.MinRollIdleTime, max = s.MaxRollIdleTime;
            break;
        case SettingAttribute::KitchenTime:
            min = s.MinRollKitchenTime, max = s.MaxRollKitchenTime;
            break;
        case SettingAttribute::ToiletTime:
            min = s.MinRollToiletTime, max = s.MaxRollToiletTime;
            break;
        case SettingAttribute::FunZoneTime:
            min = s.MinRollFunZoneTime, max = s.MaxRollFunZoneTime;
            break;
        case SettingAttribute::DirtChance:
            min = s.MinRollDirt, max = s.MaxRollDirt;
            break;
        case SettingAttribute::BreakChance:
            min = s.MinRollBreak, max = s.MaxRollBreak;
            break;
        case SettingAttribute::ResearchModifier:
            min = s.MinRollScience, max = s.MaxRollScience;
            break;
        case SettingAttribute::HappinessModifier:
            min = s.MinRollHappiness, max = s.MaxRollHappiness;
            break;
        default:
            OutOfRange("attribute", static_cast<int>(attribute));
    }
    return min + (max - min) * rolledValue;
}

std::string LoadPartsOfConfig::GetGameSettingBackgroundPath(SettingAttribute positive, SettingAttribute negative) {
    // This comparison is the only use of negative; otherwise positive alone picks the scene, with
    // two attributes sharing each one. Since it returns early, an equal pair gives SmallCity even
    // for a value the switch below would refuse.
    if (positive == negative) return "Prefabs/Enviroments/SmallCity";
    switch (positive) {
        case SettingAttribute::IdleTime:
        case SettingAttribute::KitchenTime:
            return "Prefabs/Enviroments/Backyard";
        case SettingAttribute::ToiletTime:
        case SettingAttribute::FunZoneTime:
            return "Prefabs/Enviroments/Beach";
        case SettingAttribute::DirtChance:
        case SettingAttribute::BreakChance:
            return "Prefabs/Enviroments/Alps";
        case SettingAttribute::ResearchModifier:
        case SettingAttribute::HappinessModifier:
            return "Prefabs/Enviroments/City";
        default:
            OutOfRange("positive", static_cast<int>(positive));
    }
}

// The getters by setting id share one pattern: look the row up, and fall back to a fixed value
// when the id is unknown. An unknown id is therefore no error, but a sheet that is not loaded
// still throws.
float LoadPartsOfConfig::GetGameSettingDirtChance(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    return row ? row->DirtChance : 0.25f;
}
float LoadPartsOfConfig::GetGameSettingComputerBreakChance(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    return row ? row->ComputerBreakChance : 0.25f;
}
// An unknown setting gives 1, which leaves a product unchanged.
float LoadPartsOfConfig::GetGameSettingHappinessMultiplier(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    return row ? row->HappyModifier : 1.f;
}
float LoadPartsOfConfig::GetGameSettingIdleModifier(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    return row ? row->IdleTimeModifier : 1.f;
}
float LoadPartsOfConfig::GetGameSettingResearchModifier(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    return row ? row->ResearchModifier : 0.25f;
}
float LoadPartsOfConfig::GetGameSettingSpecialRoomModifier(int settingId, RoomType type) {
    const GameSettings* row = GameSettingRow(settingId);
    // Checked before the room type, so for an unknown setting even an elevator gets 1, while for a
    // known one it throws.
    if (!row) return 1.f;
    switch (type) {
        case RoomType::Diner:
            return row->KitchenTimeModifier;
        case RoomType::Toilet:
            return row->ToiletTimeModifier;
        case RoomType::Funzone:
            return row->FunZoneTimeModifier;
        default:
            OutOfRange("type", static_cast<int>(type));
    }
}
std::string LoadPartsOfConfig::GetGameSettingBackgroundPath(int settingId) {
    const GameSettings* row = GameSettingRow(settingId);
    // A missing row is mapped to 0, which has no case and so ends in SmallCity, as does a number
    // the sheet uses beyond 4. The numbers are the sheet's own code and do not follow
    // SettingAttribute.
    switch (row ? row->GraphicsBackground : 0) {
        case 1:
            return "Prefabs/Enviroments/Backyard";
        case 2:
            return "Prefabs/Enviroments/Alps";
        case 3:
            return "Prefabs/Enviroments/City";
        case 4:
            return "Prefabs/Enviroments/Beach";
        default:
            return "Prefabs/Enviroments/SmallCity";
    }
}

}  // namespace game
