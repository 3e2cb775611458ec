/*
 * Carries the player's profile and the save record through a session: read at start, poured into
 * the tower, changed by gains and purchases, written back on a timer and cut down by a prestige
 * reset. The steps build on each other: OnInitializedAll looks up the services, InitializedLoad
 * reads the record and starts the two routines, and LoadFactoryOnly and LoadFactory hand the kept
 * record to the tower and the services. SaveUser writes nothing until one of those two has raised
 * towerRestored_ and a factory stands. A pending reset turns the next SaveUser into ResetFactory,
 * which calls SaveUser again for the new run. Boss points, premium and olympia currency live in
 * the profile, while money and science points live in the factory service.
 */
#include "simulation/user_service.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/io/json.h"
#include "framework/feedback/hud_anchors.h"
#include "framework/feedback/sound_system.h"
#include "framework/globals.h"
#include "framework/helpers/survive_scene_loads.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/janitor_behaviour.h"
#include "simulation/employees/lead_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/save/save_part.h"
#include "simulation/save/save_reader.h"
#include "simulation/save/save_store.h"
#include "simulation/save/templates.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "simulation/work_time_service.h"

namespace game {

namespace {

// Loading, checking and saving all use this one tag; with another value, existing saves would no
// longer be found.
constexpr const char* kSaveTag = "UserData";

// Being noreturn, it can end the default branch of a function that must return a value, as in
// GetPercentValue.
[[noreturn]] void OutOfRange(const char* parameter) { throw ArgumentOutOfRangeError(parameter); }

}  // namespace

// ---------------------------------------------------------------- start-up and restore

void UserService::OnInitializedAll() {
    // Each lookup may come back empty, so the uses below test the pointer first. The popup module
    // is looked up again later for as long as it is null.
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    offlineSimulation_ = ServiceManager::TryGetService<OfflineSimulation>();
    workTimeService_ = ServiceManager::TryGetService<WorkTimeService>();
    ticketService_ = ServiceManager::TryGetService<TowerBonuses>();
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    Ready = true;
}

// Makes sure a profile exists, from the record or else from the template. The template also serves
// when the record does not read or carries no profile; in the last case loadedSave_ stays set and
// the tower is still restored from it.
void UserService::InitializedLoad() {
    backend_ = ModuleManager::GetModule<SaveStore>();
    // A profile already in place is kept, so a second call does not load the stored state over the
    // one being played.
    if (!user_) LoadUser();
    if (!user_) {
        user_ = Templates::GetUserTemplate();
        if (factoryService_) {
            factoryService_->Setting =
                EnviromentSetting(SettingAttribute::HappinessModifier, SettingAttribute::HappinessModifier, 0);
            factoryService_->set_MaxLevels(LoadPartsOfConfig::GeneralFactory.MaximumLevelsStart);
        }
    }
    // The flag keeps a second call from starting a second pair of endless routines.
    if (!autosaveStarted_) {
        autosaveStarted_ = true;
        StartRoutine(AutosaveRoutine());
        StartRoutine(SaveProblemWatch());
    }
    // Raised once user_ is certain to be set, so listeners can read the profile.
    EventOnLoadDone.Invoke();
    // Copied after the event, so a change a listener makes to the profile's flag is carried over
    // too.
    InvestorUnlocked = user_->InvestorUnlocked;
}

// Leaves user_ untouched when there is no text or the record does not read, which sends
// InitializedLoad to the template. On success the whole record stays in loadedSave_, because the
// tower is restored from it later.
void UserService::LoadUser() {
    loadedSave_.reset();
    const std::optional<std::string> text = backend_ ? backend_->GetSavedText(kSaveTag) : std::nullopt;
    if (!text) return;
    // One value that does not read costs that value only; the file as it was is kept aside first,
    // since the next save replaces it.
    SaveRecordRead read = ReadSaveRecord(*text);
    // Nothing of the record is usable here. The old file is set aside before returning, since the
    // player goes on with a new profile that will be saved under the same tag.
    if (!read.save) {
        engine::Log::Error("BackendCoreModule : blob \"" + std::string(kSaveTag) +
                           "\" could not be read: " + read.error);
        backend_->KeepLocalSaveAside("its record does not read: " + read.error);
        return;
    }
    for (const std::string& warning : read.warnings) engine::Log::Warning(warning);
    // A value held to what the game builds is played as held: the save is not damaged by it.
    for (const std::string& line : read.held) engine::Log::Info(line);
    if (!read.warnings.empty())
        backend_->KeepLocalSaveAside(std::to_string(read.warnings.size()) + " of its values could not be used");
    // Moved, not copied: from here on the record is reached through loadedSave_ and no longer
    // through read.
    loadedSave_ = std::move(read.save);
    // A record without a profile still carries the tower; a new player takes it over.
    if (loadedSave_->UserData) user_ = loadedSave_->UserData;
    if (workTimeService_) workTimeService_->VideoBoostEnding = loadedSave_->VideoBoostEnding;
}

// Judges a foreign set of blobs by its text alone and leaves the loaded save and the running game
// as they are. A missing record is answered here; anything else is left to TowerProblem.
std::string UserService::SaveRecordProblem(const BlobDictionary& blobs) {
    const std::string* record = blobs.Find(kSaveTag);
    if (!record) return "it holds no player record";
    return TowerProblem(*record);
}

// Restores the tower without money, happiness or offline earnings, which are LoadFactory's part.
// Without a record it returns false and leaves towerRestored_ as it was, so saving stays blocked
// until LoadFactory runs.
bool UserService::LoadFactoryOnly() {
    if (!loadedSave_) return false;
    towerRestored_ = true;
    const SaveData& save = *loadedSave_;
    // The save parts are read in stages around the tower: these before its rooms are loaded, the
    // AfterTower ones once they stand.
    ReadSaveParts(save, SavePart::Stage::BeforeTower);
    if (factoryService_) {
        factoryService_->set_MaxEmployees(save.NumberOfMaxExmployees);
        // Science points are added, not set, so this step counts on a balance still at its start
        // and on running once per record.
        factoryService_->AddSciencePoints(save.SciencePoints);
        if (FactoryBehaviour* factory = factoryService_->CurrentFactory.get()) factory->LoadFactory(save);
    }
    ReadSaveParts(save, SavePart::Stage::AfterTower);
    return true;
}

// Finishes the start, with or without a record. EventOnFactoryLoadDone is raised on both paths;
// the result tells whether there was a record.
bool UserService::LoadFactory() {
    // Raised even without a record: a new player's tower is then the right one to save.
    towerRestored_ = true;
    if (!loadedSave_) {
        if (ticketService_) ticketService_->GenerateUnlockedPool();
        EventOnFactoryLoadDone.Invoke();
        return false;
    }
    const SaveData& save = *loadedSave_;
    if (auto* happiness = ServiceManager::TryGetService<HappinessService>()) happiness->SetHappiness(save.Happiness);
    if (factoryService_) factoryService_->SetMoney(save.Money);
    if (auto* clock = ServiceManager::TryGetService<TimeService>()) clock->LoadBreakAndDirt(save);
    // Must follow SetMoney, which would otherwise replace the earnings credited for the time away.
    if (offlineSimulation_) offlineSimulation_->GenerateMoneyForWaitedTime();
    ReadSaveParts(save, SavePart::Stage::Progress);
    EventOnFactoryLoadDone.Invoke();
    return true;
}

// ---------------------------------------------------------------- saving

engine::Routine UserService::AutosaveRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(kAutosaveSeconds);
        // SaveUser would carry out a pending reset, so the timer stays out of it and leaves the
        // moment to another caller.
        if (!resetPending_) SaveUser();
    }
}

std::string UserService::SaveProblemText(const std::string& error) {
    // Recognises a full disk by the system's own message for ENOSPC inside the store's error. On
    // Linux, an error ending in "No space left on device" becomes "the disk is full"; other errors
    // are shown as they are.
    const bool full = error.find(std::strerror(ENOSPC)) != std::string::npos;
    return "Your progress cannot be saved: " + (full ? std::string("the disk is full") : error);
}

// Looks at the store's last error once a second and shows one message per spell of failures: the
// flag is set when the message opens and cleared as soon as the error is empty, so a later failure
// is told again.
engine::Routine UserService::SaveProblemWatch() {
    for (;;) {
        // Real seconds: a stopped or slowed game still hears of it.
        co_await engine::WaitForSecondsRealtime(1);
        const std::string error = backend_ ? backend_->LastSaveError() : std::string();
        if (error.empty()) {
            saveProblemShown_ = false;
            continue;
        }
        if (saveProblemShown_) continue;
        if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
        // Leaves before the flag is set, so the message is tried again a second later.
        if (!popupModule_) continue;
        saveProblemShown_ = true;
        engine::Log::Warning("The player is told: " + SaveProblemText(error));
        auto data = std::make_shared<UIBasicPopupData>();
        data->HeadText = "Saving failed";
        data->BodyText = SaveProblemText(error);
        data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
        popupModule_->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
    }
}

// Turns the live tower and services into a record. It reads user_ without a test, so the caller
// must have checked the profile, as SaveUser does.
SaveData UserService::BuildSaveData() const {
    SaveData save;
    // The record refers to the live profile, which cannot be copied; later changes to the profile
    // show in it until it is turned into text.
    save.UserData = user_;
    FactoryBehaviour* factory = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
    if (factory) {
        save.BuildLevels.reserve(factory->AllRooms.size());
        // Four per room is only a guess at the capacity; more desks just make the lists grow.
        save.Employees.reserve(factory->AllRooms.size() * 4);
        save.SubEmployees.reserve(factory->AllRooms.size() * 4);
        for (const auto& ref : factory->AllRooms) {
            RoomBehaviour* room = ref.get();
            // A reference whose room is gone adds nothing to the record.
            if (!room) continue;
            if (auto* office = dynamic_cast<OfficeRoomBehaviour*>(room)) {
                // Employees and SubEmployees run in parallel, one entry per desk, through the
                // offices in room order and without a mark between rooms. With two offices of four
                // desks each, the second office's first worker is entry 4.
                for (const auto& deskRef : office->Desks) {
                    DeskBehaviour* desk = deskRef.get();
                    EmployeeBehaviour* worker = desk ? desk->Worker.get() : nullptr;
                    if (!desk || desk->Free || !worker) {
                        // An empty desk still takes its place with 0, or every later worker would
                        // move up one desk. Both lists must grow together for the same reason.
                        save.Employees.push_back(0);
                        save.SubEmployees.push_back(static_cast<std::int32_t>(EmployeeSubType::Default));
                    } else {
                        // The type is the desk's, while the subtype is the worker's own.
                        save.Employees.push_back(static_cast<std::int32_t>(desk->Type));
                        save.SubEmployees.push_back(static_cast<std::int32_t>(worker->SubType));
                    }
                }
                save.BuildLevels.push_back({static_cast<std::int32_t>(RoomType::Office),
                                            static_cast<std::int32_t>(office->OfficeType), office->OfficeLevel()});
            } else if (room->Type == RoomType::Elevator) {
                // Shaft rooms follow from the transport and the floor count.
            } else if (auto* machine = dynamic_cast<VendingMachineRoomBehaviour*>(room)) {
                // Machines go into a list of their own and therefore store their height; the
                // entries of BuildLevels carry none, so the order of that list matters.
                save.BuildMachines.push_back({static_cast<std::int32_t>(machine->MachineType), machine->HeigthLevel,
                                              machine->GetRemainingCharges()});
            } else if (auto* playground = dynamic_cast<InvestorRoomBehaviour*>(room)) {
                // As with the machines, the height is stored with the room. Of the room's status,
                // only whether it is broken is kept.
                save.BuildInvestors.push_back({static_cast<std::int32_t>(playground->InvestorType),
                                               playground->HeigthLevel,
                                               playground->Status == InvestorRoomStatus::Broken});
            } else {
                // A room that is none of the kinds above and no need room either is saved with
                // level 0.
                auto* need = dynamic_cast<NeedRoomBehaviour*>(room);
                save.BuildLevels.push_back(
                    {static_cast<std::int32_t>(room->Type), 0, need ? need->NeedRoomLevel() : 0});
            }
        }
        save.ElevatorType = factory->CurrentElevator;
        save.CabinCount = factory->NumberOfCabins;
    }
    if (factoryService_) {
        // Broken computers and dirt are kept as counts here, not by desk or place.
        save.NumberOfBrokenComputer = factoryService_->GetNumberBrokenComputer();
        save.NumberOfDirt = factoryService_->GetNumberOfDirt();
        save.Setting = factoryService_->Setting;
        save.Money = factoryService_->GetCurrentMoney();
        save.SciencePoints = factoryService_->GetSciencePoints();
        save.NumberOfMaxExmployees = factoryService_->MaxEmployees();
    }
    if (auto* happiness = ServiceManager::TryGetService<HappinessService>())
        save.Happiness = happiness->GetRawHappiness();
    // The profile's own fields carry the quest as well; this is the record's separate entry for
    // it.
    save.RunningQuest = user_->RunningQuest;
    WriteSaveParts(save);
    if (workTimeService_) save.VideoBoostEnding = workTimeService_->VideoBoostEnding;
    return save;
}

// Both halves are needed: the flag says that the restore has run, the pointer that a factory
// stands right now. During a reset, first the pointer and then the flag is cleared, which blocks
// saving in between.
bool UserService::TowerInPlace() const {
    return towerRestored_ && factoryService_ && factoryService_->CurrentFactory.get();
}

// Leaves early without a profile, before the tower stands, and when a reset is pending. Otherwise
// it stamps the time, builds the record and hands its text to the store.
void UserService::SaveUser() {
    if (!user_) return;
    // Until the tower stands, a record would carry an empty tower over the one the player has;
    // the store keeps the loaded save meanwhile.
    if (!TowerInPlace()) {
        // Logged once only, as the autosave may come here many times before the tower stands.
        if (!toldTowerNotInPlace_) engine::Log::Info("Nothing is saved before the tower has been restored");
        toldTowerNotInPlace_ = true;
        return;
    }
    // The reset saves the new run itself.
    if (resetPending_) return ResetFactory();
    // Stamped just before the record is built, because offline earnings count from this time.
    user_->LastTime = engine::DateTime::Now();
    SaveData save = BuildSaveData();
    if (backend_) {
        backend_->SetSaveText(kSaveTag, engine::json::ToText(save));
        backend_->StartSaving(false);
    }
    // Counts the records built, not the writes that succeeded; a failed write shows up through
    // LastSaveError.
    ++saves;
}

// ---------------------------------------------------------------- prestige reset

engine::DateTime UserService::GetResetReadyTime() const {
    // Without a profile the answer is a default date.
    if (!user_) return {};
    const double seconds = LoadPartsOfConfig::GetResetSeconds(user_->AmountResets);
    // A fresh profile's minimum date plus a cooldown stays far in the past. A reset stamped in the
    // future (the clock was set back since) is held to now, as the gift box holds its stamp: the
    // wait is the cooldown from here, never longer, and it runs down from there.
    const engine::DateTime now = engine::DateTime::Now();
    // Writes to the profile although the method is const. With a cooldown of 600 seconds and a
    // stamp three hours ahead, the wait becomes 600 seconds; because the new stamp is kept, the
    // next call counts down from it instead of starting at 600 again.
    if (user_->LastReset > now) user_->LastReset = now;
    return user_->LastReset.AddSeconds(seconds);
}

bool UserService::ResetReady() const { return GetResetReadyTime() < engine::DateTime::Now(); }

engine::TimeSpan UserService::GetRemainingResetCooldown() const {
    // The sign runs from the ready time to now: 90 seconds before the reset is ready this gives
    // -90 seconds, and 90 seconds after it +90.
    return engine::DateTime::Now() - GetResetReadyTime();
}

// Takes the old tower down, carries part of the slots and money over, puts up a new tower and
// saves it. The old values are read before the steps that replace them, so the order matters.
void UserService::ResetFactory() {
    if (!user_) return;
    // Cleared first: the SaveUser near the end would otherwise see the reset still pending and
    // call this method again without end.
    resetPending_ = false;
    user_->LastReset = engine::DateTime::Now();
    auto* clock = ServiceManager::TryGetService<TimeService>();
    // Events planned for the old tower must not come due in the new one.
    if (clock) clock->ClearEventList();

    FactoryBehaviour* factory = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
    if (factory) {
        // Runs from the back, since killing an employee may shorten the list. The test before the
        // decrement lets an empty list end at once without the unsigned index wrapping below zero.
        for (std::size_t i = factory->AllEmployees.size(); i-- > 0;) {
            // One kill may remove more than one entry, so the index is checked against the current
            // size again.
            if (i >= factory->AllEmployees.size()) continue;
            if (EmployeeBehaviour* employee = factory->AllEmployees[i].get()) factory->KillEmployee(employee);
        }
        // Sells from the top down, so the numbers of the levels still to be sold do not change.
        // The height is read once, at the start.
        for (int level = factory->BuildingLevel() - 1; level >= 0; --level) factory->SellLevel(level);
        for (std::size_t i = factory->AllDirt.size(); i-- > 0;)
            if (DirtBehaviour* dirt = factory->AllDirt[i].get()) engine::Object::Destroy(dirt->gameObject());
        factory->AllDirt.clear();
        factory->RemoveEvents();
        engine::Object::Destroy(factory->gameObject());
        // Dropped at once, so that later lookups of the current factory do not return the old one.
        factoryService_->CurrentFactory.reset();
    }
    // Blocks saving while no tower is restored. LoadFactory has to raise it again for the new
    // tower before the SaveUser below can write.
    towerRestored_ = false;
    // These waiting lists are static and outlive the tower, so the old tower's staff must be taken
    // out by hand.
    JanitorBehaviour::WaitingJanitors.clear();
    LeadBehaviour::WaitingLeads.clear();
    TechnicianBehaviour::WaitingTechnicians.clear();
    // Without the old record, LoadFactory takes a new player's path instead of restoring the tower
    // that was just taken down.
    loadedSave_.reset();

    if (factoryService_) {
        // Read before ResetScience, as the slots gained in the old run are needed for the share
        // that is kept.
        const int oldSlots = factoryService_->MaxEmployees();
        const int startSlots = LoadPartsOfConfig::GeneralFactory.StartMaxEmployees;
        const float multiplier = LoadPartsOfConfig::FactoryReset.ResetEmployeeMultiplier +
                                 (ticketService_ ? ticketService_->GetTotalScienceBoost().GetFloat() : 0.f);
        const float kept = multiplier * static_cast<float>(oldSlots - startSlots);
        // A half goes to the even neighbour: with a multiplier of 0.5 and 20 start slots, 45 old
        // slots give 12.5 and keep 12, while 47 give 13.5 and keep 14.
        const int k = static_cast<int>(std::nearbyint(kept));  // halves to even
        factoryService_->ResetScience();
        // The slots are read anew after ResetScience, so k goes on top of what that leaves and not
        // on top of oldSlots.
        factoryService_->set_MaxEmployees(factoryService_->MaxEmployees() + k);
    }

    if (engine::GameObject* next = engine::Templates::Instantiate(FactoryBehaviour::kTemplatePath)) {
        next->transform()->set_position({0, 0, -0.1f});
        // Raised once the new tower has its position. Money, sound and save follow after the
        // listeners are done.
        EventTowerReplaced.Invoke(next->GetComponent<FactoryBehaviour>());
    }

    if (factoryService_) {
        const HexavigesimalNumber before = factoryService_->GetCurrentMoney();
        // A start amount that does not parse falls back to a default number instead of stopping
        // the reset halfway.
        const HexavigesimalNumber start =
            HexavigesimalNumber::TryParse(LoadPartsOfConfig::GeneralFactory.StartMoney).value_or(HexavigesimalNumber());
        factoryService_->SetMoney(start);
        // Only the money above the start amount is shared out. With a start of 100, an old balance
        // of 1100 and a multiplier of 0.1, the balance is set to 100 and gains 100, so the new run
        // begins with 200.
        factoryService_->AddMoney((before - start) *
                                  static_cast<double>(LoadPartsOfConfig::FactoryReset.ResetSoftCurrencyMultiplier));
    }

    if (ResetSound) {
        engine::Camera* camera = engine::Camera::main();
        SoundSystem::PlaySound(ResetSound, camera ? camera->transform()->position() : engine::Vector3{}, 25,
                               MixerGroups::UISounds, 1);
    }
    // Only this run's height starts over; HighestAchievedLevel keeps the best of all runs.
    user_->ThisTimeHeighest = 0;
    // The record written now is the one of the new run: the premium boosts are used up.
    user_->CurrentPremiumResetCounter = 0;
    // Saved after the event: the save then holds what the reset moved on to (the tutorial's next
    // step), so that a kill before the next save does not bring the reset back.
    EventReset.Invoke();
    SaveUser();
    // The factory is looked up anew, since the local pointer from above still refers to the
    // destroyed tower.
    if (FactoryBehaviour* tower = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr) tower->LookAt(0);
    // The rating question waits until the reset animation is over. Removing before adding keeps
    // one subscription however often the player resets.
    if (auto* screen = engine::Object::FindObjectOfType<ResetScreenEffect>())
        screen->EventAnimationDone.RemoveThenAdd(this, &UserService::CheckForRating);
}

void UserService::CheckForRating() {
    if (!user_ || user_->RatedGame || !TutorialGates::Done) return;
    RatingWanted.Invoke();
}

// ---------------------------------------------------------------- currencies

bool UserService::CanAfford(int value, OfferType currency) const {
    // Without a profile nothing is affordable. Science points fall to the default and are refused:
    // they can be granted, but not spent through this service.
    if (!user_) return false;
    switch (currency) {
        case OfferType::BossPointOffer:
            return HexavigesimalNumber(value) <= user_->CurrentBossPoints();
        case OfferType::HardCurrencyOffer:
            return user_->CurrentPremium() >= value;
        case OfferType::SoftCurrencyOffer:
            return factoryService_ && HexavigesimalNumber(value) <= factoryService_->GetCurrentMoney();
        case OfferType::OlympiaOffer:
            return user_->CurrentOlympiaCurrency >= value;
        default:
            return false;
    }
}

// The amount is taken by value, so Apply changes only this copy.
bool UserService::CanAfford(HexavigesimalNumber value, OfferType currency) const {
    if (!user_) return false;
    value.Apply();
    switch (currency) {
        case OfferType::BossPointOffer:
            return value <= user_->CurrentBossPoints();
        case OfferType::HardCurrencyOffer:
            // Compared as doubles, so a fraction counts in full: 2.5 is not affordable with a
            // balance of 2, although UseCurrency would take only 2.
            return value.GetDouble() <= user_->CurrentPremium();
        case OfferType::SoftCurrencyOffer:
            return factoryService_ && value <= factoryService_->GetCurrentMoney();
        case OfferType::OlympiaOffer:
            return value.GetDouble() <= user_->CurrentOlympiaCurrency;
        default:
            return false;
    }
}

// Takes the amount without looking at the balance, so callers ask CanAfford first; that also makes
// sure there is a profile. Science points and other kinds without a case here throw.
void UserService::UseCurrency(int value, OfferType currency) {
    switch (currency) {
        case OfferType::BossPointOffer:
            // Goes through the setter, so BossPointsChanged is raised with the new balance.
            user_->set_CurrentBossPoints(user_->CurrentBossPoints() - HexavigesimalNumber(value));
            return;
        case OfferType::HardCurrencyOffer:
            user_->set_CurrentPremium(user_->CurrentPremium() - value);
            return;
        case OfferType::SoftCurrencyOffer:
            if (factoryService_) factoryService_->UseMoney(HexavigesimalNumber(value));
            return;
        case OfferType::OlympiaOffer:
            user_->CurrentOlympiaCurrency -= value;
            return;
        default:
            OutOfRange("currency");
    }
}

void UserService::UseCurrency(const HexavigesimalNumber& value, OfferType currency) {
    switch (currency) {
        case OfferType::BossPointOffer:
            user_->set_CurrentBossPoints(user_->CurrentBossPoints() - value);
            return;
        case OfferType::HardCurrencyOffer:
            // The whole-number balances lose the fraction of the amount: 7.9 takes 7. The olympia
            // branch below does the same.
            user_->set_CurrentPremium(user_->CurrentPremium() - static_cast<int>(value.GetDouble()));
            return;
        case OfferType::SoftCurrencyOffer:
            if (factoryService_) factoryService_->UseMoney(value);
            return;
        case OfferType::OlympiaOffer:
            user_->CurrentOlympiaCurrency -= static_cast<int>(value.GetDouble());
            return;
        default:
            OutOfRange("currency");
    }
}

bool UserService::ReadyToGrant(OfferType currency) const {
    // A balance that is not there yet announces nothing.
    if (!user_) return false;
    // Money and science points are held by the factory service, so only these two need it; the
    // other kinds need just the profile.
    return (currency != OfferType::SoftCurrencyOffer && currency != OfferType::ScienceOffer) || factoryService_;
}

// Adds a gain and announces it; a balance that is not there drops the gain without an event.
void UserService::AddCurrency(const HexavigesimalNumber& value, OfferType currency) {
    if (!ReadyToGrant(currency)) return;
    // Raised before the balance changes, so a listener that reads the balance still sees the old
    // one.
    EventAddedCurrency.Invoke(currency, value);
    switch (currency) {
        case OfferType::BossPointOffer:
            AddBosspoints(value);
            return;
        case OfferType::HardCurrencyOffer:
            // Only the whole part is credited: 7.9 adds 7.
            user_->set_CurrentPremium(user_->CurrentPremium() + static_cast<int>(value.GetDouble()));
            return;
        case OfferType::SoftCurrencyOffer:
            if (factoryService_) factoryService_->AddMoney(value);
            return;
        case OfferType::OlympiaOffer:
            user_->CurrentOlympiaCurrency += static_cast<int>(value.GetDouble());
            return;
        case OfferType::ScienceOffer:
            if (factoryService_) factoryService_->AddSciencePoints(value);
            return;
        default:
            // Announced first, as every gain is; a kind without a balance is a programming error.
            OutOfRange("currency");
    }
}

// For whole amounts: premium and olympia currency take the integer as it is, without the detour
// through a double. Otherwise it works like the overload above.
void UserService::AddCurrency(int value, OfferType currency) {
    if (!ReadyToGrant(currency)) return;
    const HexavigesimalNumber amount(value);
    if (!EventAddedCurrency.empty()) EventAddedCurrency.Invoke(currency, amount);
    switch (currency) {
        case OfferType::BossPointOffer:
            AddBosspoints(amount);
            return;
        case OfferType::HardCurrencyOffer:
            user_->set_CurrentPremium(user_->CurrentPremium() + value);
            return;
        case OfferType::SoftCurrencyOffer:
            if (factoryService_) factoryService_->AddMoney(amount);
            return;
        case OfferType::OlympiaOffer:
            user_->CurrentOlympiaCurrency += value;
            return;
        case OfferType::ScienceOffer:
            if (factoryService_) factoryService_->AddSciencePoints(amount);
            return;
        default:
            OutOfRange("currency");
    }
}

// Raises two events: the setter raises the profile's BossPointsChanged, then the service raises
// its own.
void UserService::AddBosspoints(const HexavigesimalNumber& value) {
    user_->set_CurrentBossPoints(user_->CurrentBossPoints() + value);
    EventBossPointsChanged.Invoke(user_->CurrentBossPoints());
    // The lifetime total takes gains only, as spending leaves it alone. It grows after both
    // events, so their listeners still read the old total.
    user_->TotalGatheredBossPoints += value;
}

void UserService::UseBosspoints(const HexavigesimalNumber& value) {
    user_->set_CurrentBossPoints(user_->CurrentBossPoints() - value);
}

// percent is a fraction of the current balance: 0.25 adds a quarter. Unlike AddCurrency, it raises
// no EventAddedCurrency and needs a profile for boss points, premium and olympia currency.
void UserService::AddCurrencyPercent(float percent, OfferType currency) {
    switch (currency) {
        case OfferType::BossPointOffer:
            AddBosspoints(user_->CurrentBossPoints() * static_cast<double>(percent));
            return;
        case OfferType::HardCurrencyOffer:
            // Cut to a whole number: 0.25 of 45 is 11.25 and adds 11, and 0.25 of 3 adds nothing.
            user_->set_CurrentPremium(user_->CurrentPremium() +
                                      static_cast<int>(static_cast<float>(user_->CurrentPremium()) * percent));
            return;
        case OfferType::SoftCurrencyOffer:
            if (factoryService_)
                factoryService_->AddMoney(factoryService_->GetCurrentMoney() * static_cast<double>(percent));
            return;
        case OfferType::OlympiaOffer:
            user_->CurrentOlympiaCurrency +=
                static_cast<int>(static_cast<float>(user_->CurrentOlympiaCurrency) * percent);
            return;
        case OfferType::ScienceOffer:
            if (factoryService_)
                factoryService_->AddSciencePoints(factoryService_->GetSciencePoints() * static_cast<double>(percent));
            return;
        default:
            OutOfRange("currency");
    }
}

// Tells the share without adding it. For premium and olympia currency the fraction is kept here,
// so 0.25 of 45 is 11.25 where AddCurrencyPercent adds 11.
HexavigesimalNumber UserService::GetPercentValue(float percent, OfferType currency) const {
    switch (currency) {
        case OfferType::BossPointOffer:
        case OfferType::SoftCurrencyOffer:
        case OfferType::ScienceOffer:
            return GetCurrency(currency) * static_cast<double>(percent);
        case OfferType::HardCurrencyOffer:
            return HexavigesimalNumber(static_cast<double>(static_cast<float>(user_->CurrentPremium()) * percent));
        case OfferType::OlympiaOffer:
            return HexavigesimalNumber(
                static_cast<double>(static_cast<float>(user_->CurrentOlympiaCurrency) * percent));
        default:
            OutOfRange("currency");
    }
}

// Answers a default number where a balance is not there yet or the kind has none, while
// GetPercentValue throws for an unknown kind.
HexavigesimalNumber UserService::GetCurrency(OfferType currency) const {
    if (!user_) return {};
    switch (currency) {
        case OfferType::BossPointOffer:
            return user_->CurrentBossPoints();
        case OfferType::HardCurrencyOffer:
            return HexavigesimalNumber(user_->CurrentPremium());
        case OfferType::SoftCurrencyOffer:
            return factoryService_ ? factoryService_->GetCurrentMoney() : HexavigesimalNumber();
        case OfferType::OlympiaOffer:
            return HexavigesimalNumber(user_->CurrentOlympiaCurrency);
        case OfferType::ScienceOffer:
            return factoryService_ ? factoryService_->GetSciencePoints() : HexavigesimalNumber();
        default:
            return {};
    }
}

// ---------------------------------------------------------------- messages

void UserService::OpenNotEnoughCurrencyPopup(OfferType currency) {
    const std::string* head = nullptr;
    const std::string* body = nullptr;
    switch (currency) {
        case OfferType::HardCurrencyOffer:
            // Premium has its own message, whose button leads to the shop.
            OpenNotEnoughPremiumPopup();
            return;
        case OfferType::BossPointOffer:
            head = &TranslationKeys::NotEnoughCurrencyHead_BP;
            body = &TranslationKeys::GetMoreCurrency_BP;
            break;
        case OfferType::SoftCurrencyOffer:
            head = &TranslationKeys::NotEnoughCurrencyHead_SC;
            body = &TranslationKeys::GetMoreCurrency_SC;
            break;
        case OfferType::OlympiaOffer:
            head = &TranslationKeys::NotEnoughCurrencyHead_OC;
            body = &TranslationKeys::GetMoreCurrency_OC;
            break;
        default:
            // Science points end here as well, since there is no text for them.
            OutOfRange("type");
    }
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(*head);
    data->BodyText = TranslationManager::GetTranslation(*body);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
    popupModule_->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

void UserService::OpenNotEnoughPremiumPopup() {
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::BuyAdditionalNotesHead);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::BuyAdditionalNotes);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Yes);
    // The cast gives null when no popup was opened or it is of another type; the message then
    // keeps its own button.
    auto* popup = dynamic_cast<UIBasicPopup*>(
        popupModule_->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker));
    if (!popup) return;
    // Opening puts the popup's own close first; the shop must open before the message closes.
    popup->ConfirmEvent.Clear();
    popup->ConfirmEvent.Add(this, &UserService::OpenPremiumShop);
    popup->ConfirmEvent.Add(popup, &UIBasicPopup::OnClickClose);
}

void UserService::OpenPremiumShop() { PremiumShopWanted.Invoke(); }

// ---------------------------------------------------------------- unlocks and cooldowns

void UserService::UnlockInvestors() {
    user_->InvestorUnlocked = true;
    // The service's copy and the profile's flag are both set before the event, so listeners find
    // the same answer in either place.
    InvestorUnlocked = true;
    EventInvestorsUnlocked.Invoke();
    // Must follow the flags, so that the pool is drawn up with the investors already unlocked.
    if (ticketService_) ticketService_->GenerateUnlockedPool();
    auto& machines = user_->UnlockedVendingMachines;
    // The search keeps a second call from listing the machine twice.
    if (std::find(machines.begin(), machines.end(), VendingMachineType::Energy) == machines.end())
        machines.push_back(VendingMachineType::Energy);
}

namespace {

/// The drawable types (BubbleTea is never drawn) not owned yet.
std::vector<VendingMachineType> MissingDrawableMachines(const std::vector<VendingMachineType>& owned) {
    std::vector<VendingMachineType> missing;
    // Walks the values 0 to 4 by cast, so the drawable types have to keep exactly these values.
    for (int i = 0; i < 5; ++i) {
        auto type = static_cast<VendingMachineType>(i);
        if (std::find(owned.begin(), owned.end(), type) == owned.end()) missing.push_back(type);
    }
    return missing;
}

}  // namespace

// Uses the same list as the draw, so a true here means that AddRandomVendingMachine finds a type
// for the same owned list.
bool UserService::RandomVendingMachineLeft(const std::vector<VendingMachineType>& owned) {
    return !MissingDrawableMachines(owned).empty();
}

VendingMachineType UserService::AddRandomVendingMachine() {
    auto& owned = user_->UnlockedVendingMachines;
    // A uniform choice among the drawable types not owned yet.
    const std::vector<VendingMachineType> missing = MissingDrawableMachines(owned);
    // With nothing left to draw, Unknown is returned and the owned list stays as it is.
    if (missing.empty()) return VendingMachineType::Unknown;
    // With two types missing, index 0 or 1 is drawn: the size is the bound that is not reached.
    VendingMachineType drawn =
        missing[static_cast<std::size_t>(engine::Random::Range(0, static_cast<std::int32_t>(missing.size())))];
    // Recorded as owned at once, so the next draw leaves this type out.
    owned.push_back(drawn);
    return drawn;
}

// Asks and starts in one step: a true answer has already begun the next cooldown, so it must not
// be called just to look.
bool UserService::GetInvestorReadyAndStart() {
    if (!user_ || !user_->InvestorUnlocked) return false;
    const engine::DateTime now = engine::DateTime::Now();
    if (!(now > user_->InvestorReady)) return false;
    const float bonus = ticketService_ ? ticketService_->GetInvestorBonus(504) : 0.f;
    // The bonus shortens the wait: a cooldown of 3600 seconds with a bonus of 600 makes the next
    // investor ready after 3000.
    user_->InvestorReady = now.AddSeconds(LoadPartsOfConfig::GeneralFactory.InvestorCooldown - bonus);
    return true;
}

void UserService::OlympiaCheck() {
    FactoryBehaviour* factory = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
    // The record height only rises: with 30 reached before, a tower of 12 floors changes nothing.
    if (user_ && factory && factory->BuildingLevel() > user_->HighestAchievedLevel)
        user_->HighestAchievedLevel = factory->BuildingLevel();
}

void UserService::DeleteSave() {
    // Does nothing outside development builds, so a player's save cannot be deleted this way.
    if (!engine::Application::isDevelopmentBuild()) return;
    // The store is looked up directly when InitializedLoad has not set it yet.
    if (SaveStore* backend = backend_ ? backend_ : ModuleManager::GetModule<SaveStore>()) backend->DeleteSaves(false);
    for (SurviveSceneLoads* survivor : engine::Object::FindObjectsOfType<SurviveSceneLoads>(true))
        engine::Object::Destroy(survivor->gameObject());
    // Quitting also ends the autosave routine, which would otherwise write the running state back.
    engine::Application::Quit();
}

}  // namespace game
