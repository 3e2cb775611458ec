/*
 * Turns a save record into a running tower without a display and steps it through game time. A
 * record is filled floor by floor, handed to the backend as the saved user data, and loaded by the
 * user service before the tower template is instantiated. The service, module and tower pointers
 * are shared by the helpers but belong to the current world and registries, so each new world
 * fetches them again. SetUp comes before the first launch, and a launch before RunGame, which
 * advances the clock that GameHours reads.
 */
#include "play_fixture.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/io/datetime.h"
#include "engine/io/files.h"
#include "engine/sdl/backends.h"
#include "framework/helpers/list_extensions.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/happiness_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_templates.h"
#include "tutorial/tutorial_service.h"

namespace play_test {

using game::EmployeeSubType;

// The loop relies on the enum running without gaps from the first to the last name used here. Its
// order is also the order in which MixedTower fills desks, so reordering the enum seats different
// staff. The list is built once and the reference stays valid for the whole run.
const std::vector<EmployeeSubType>& HireableSubTypes() {
    static const std::vector<EmployeeSubType> all = [] {
        std::vector<EmployeeSubType> out;
        for (int i = static_cast<int>(EmployeeSubType::Marketing_Online);
             i <= static_cast<int>(EmployeeSubType::Basis_Support); ++i)
            out.push_back(static_cast<EmployeeSubType>(i));
        return out;
    }();
    return all;
}

game::Employee RoleOf(EmployeeSubType s) {
    using E = game::Employee;
    switch (s) {
        case EmployeeSubType::Marketing_Online:
        case EmployeeSubType::Marketing_Social:
            return E::Marketing;
        case EmployeeSubType::Designer_Writer:
        case EmployeeSubType::Designer_Level:
            return E::Designer;
        case EmployeeSubType::Artist_3D:
        case EmployeeSubType::Artist_Sound:
            return E::Artist;
        case EmployeeSubType::Programmer_Frontend:
        case EmployeeSubType::Programmer_Backend:
            return E::Programmer;
        case EmployeeSubType::Support_QA:
        case EmployeeSubType::Support_Admin:
            return E::Support;
        default:
            break;
    }
    // The basic sub-types stand in the same order as the roles, ten numbers higher, so number n
    // gives role n - 10. A change to either enum must keep that distance.
    const int n = static_cast<int>(s);
    if (n >= static_cast<int>(EmployeeSubType::Basis_Artist) && n <= static_cast<int>(EmployeeSubType::Basis_Support))
        return static_cast<E>(n - 10);
    return E::Default;
}

// ---- Records ------------------------------------------------------------------------------------

RecordBuilder::RecordBuilder() {
    save_.Money = game::HexavigesimalNumber(1000);
    save_.Happiness = 100;
    // Everything bought in the boss shop: the record is about the tower, not the unlocks.
    save_.UnlockedEmployees = HireableSubTypes();
    save_.UnlockedNeedRooms = {game::RoomType::Diner, game::RoomType::Toilet, game::RoomType::Funzone};
}

// Writes four entries to both staff lists even when fewer desks are taken, so desk d of the nth
// office, counted from zero, is at index 4n + d: desk 1 of the third office is entry 9. Sub-types
// past the fourth are dropped.
RecordBuilder& RecordBuilder::Office(const std::vector<EmployeeSubType>& staff, game::OfficeType type, int level) {
    save_.BuildLevels.push_back({static_cast<int>(game::RoomType::Office), static_cast<int>(type), level});
    for (std::size_t d = 0; d < 4; ++d) {
        const bool taken = d < staff.size();
        save_.Employees.push_back(taken ? static_cast<int>(RoleOf(staff[d])) : 0);
        // A free desk is role 0 with sub-type 999. Staff() counts by the role alone.
        save_.SubEmployees.push_back(taken ? static_cast<int>(staff[d]) : 999);
    }
    return *this;
}

// Adds a floor but no staff entries, so the desk indices count offices and not floors.
RecordBuilder& RecordBuilder::Need(game::RoomType type, int level) {
    save_.BuildLevels.push_back({static_cast<int>(type), 0, level});
    return *this;
}

// The floor is an index from zero and is stored unchecked; the caller picks one that the record
// has.
RecordBuilder& RecordBuilder::Machine(game::VendingMachineType type, int floor, int charges) {
    save_.BuildMachines.push_back({static_cast<int>(type), floor, charges});
    return *this;
}

RecordBuilder& RecordBuilder::Playground(game::InvestorType type, int floor) {
    save_.BuildInvestors.push_back({static_cast<int>(type), floor, false});
    return *this;
}

RecordBuilder& RecordBuilder::Transport(game::ElevatorType type, int cabins) {
    save_.ElevatorType = type;
    save_.CabinCount = cabins;
    save_.UnlockedLift = static_cast<int>(type);
    return *this;
}

RecordBuilder& RecordBuilder::Money(double money) {
    save_.Money = game::HexavigesimalNumber(money);
    return *this;
}

RecordBuilder& RecordBuilder::Happiness(float happiness) {
    save_.Happiness = happiness;
    return *this;
}

int RecordBuilder::Staff() const {
    return static_cast<int>(
        std::count_if(save_.Employees.begin(), save_.Employees.end(), [](int r) { return r != 0; }));
}

// Works on a copy, so the builder can be extended and built again. The limits are only ever
// raised: 30 staff get at least 30 slots, and a larger limit stays.
game::SaveData RecordBuilder::Build() const {
    game::SaveData out = save_;
    out.NumberOfMaxExmployees = std::max(out.NumberOfMaxExmployees, Staff());
    out.MaxLevels = std::max(out.MaxLevels, Floors());
    return out;
}

// With 12 floors and 30 staff, floors 3, 7 and 11 are need rooms and the other nine are offices.
// Seven offices fill up with 28 staff, the eighth takes the last two and the ninth stays empty.
// Staff beyond the number of desks are not hired.
RecordBuilder MixedTower(int floors, int staff, game::ElevatorType transport, int cabins) {
    RecordBuilder record;
    const game::RoomType needs[] = {game::RoomType::Diner, game::RoomType::Toilet, game::RoomType::Funzone};
    const auto& kinds = HireableSubTypes();
    std::size_t next = 0;
    int hired = 0, needIndex = 0;
    for (int f = 0; f < floors; ++f) {
        if (f % 4 == 3) {
            record.Need(needs[needIndex++ % 3]);
            continue;
        }
        std::vector<EmployeeSubType> desks;
        while (desks.size() < 4 && hired < staff) {
            desks.push_back(kinds[next++ % kinds.size()]);
            ++hired;
        }
        record.Office(desks);
    }
    record.Transport(transport, cabins);
    return record;
}

// ---- Fixture ------------------------------------------------------------------------------------

void PlayTest::SetUp() {
    GameTest::SetUp();
    engine::sdl::InstallHeadlessBackend(540, 960);
    // Fonts and images, but no display: nothing is drawn, the simulation runs alone.
    engine::gfx::Backends::SetDisplay(nullptr);
    // A fixed wall clock keeps results from depending on when the tests run.
    engine::DateTime::SetUtcNowForTests(engine::DateTime(2026, 6, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    // Past the tutorial: the day plans dirt spots and breakdowns.
    game::TutorialService::TutorialDone = true;
    game::TutorialService::SpawnDirt = true;
    game::TutorialService::BreakComputer = true;
    AddSceneModules();
    TakeServices();
}

// Undoes the settings that outlive a test, such as the time scale, the game mode and the fixed
// clock.
void PlayTest::TearDown() {
    engine::World::Get().SetTimeScale(1);
    game::GameModeManager::Reset();
    // The tower lets go of the tower service when it is destroyed: the world goes first.
    engine::World::Reset();
    engine::DateTime::SetUtcNowForTests(std::nullopt);
    GameTest::TearDown();
}

void PlayTest::AddSceneModules() {
    auto scene = AddTowerScene();
    popups = scene.popups;
    backend = scene.backend;
}

void PlayTest::TakeServices() {
    users = game::ServiceManager::GetService<game::UserService>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
}

// Without a record the backend's data is left as it is, which means a new player only when nothing
// was saved before.
void PlayTest::Launch(const game::SaveData* record, int seed) {
    if (record) backend->SetSaveData("UserData", *record);
    LaunchSaved(seed);
}

void PlayTest::LaunchSaved(int seed) {
    // Seeding comes before the load and the tower's creation, so that whatever they draw is
    // repeatable too.
    engine::Random::InitState(seed);
    // List picks (a free playground for an investor) use their own generator.
    game::ListExtensions::SeedRandomGenForTests(seed);
    users->InitializedLoad();
    // Makes the quit in Relaunch write the save. Removing first keeps a second launch in the same
    // world from saving twice.
    backend->OnQuitSaving.RemoveThenAdd(users, &game::UserService::SaveUser);
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    ASSERT_NE(go, nullptr);
    tower = go->GetComponent<game::FactoryBehaviour>();
    ASSERT_NE(tower, nullptr);
    // The first frame below is not counted: GameHours starts at zero after it.
    gameSeconds_ = 0;
    RunFrames(1);
}

void PlayTest::Relaunch(int seed) {
    // The quit has to reach the old world while its services still exist, as the save handler runs
    // on them.
    engine::World::Get().SendApplicationQuit();
    StartWorld(true);
    LaunchSaved(seed);
}

void PlayTest::Restart() { StartWorld(false); }

void PlayTest::StartWorld(bool keepSave) {
    engine::World::Reset();
    // The old tower went with its world. With null here, Floors() and Staff() read 0 until the
    // next launch.
    tower = nullptr;
    if (!keepSave) {
        engine::files::Delete(game::BackendCoreModule::kLocalSaveFile);
    }
    // The registries are emptied before the services are registered anew, and the configuration is
    // loaded before they are initialized.
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    testing_support::RegisterGameServices();
    config = testing_support::LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty());
    game::ServiceManager::OnInitializedAll();
    AddSceneModules();
    TakeServices();
}

// A day of 720 s gives 30 game seconds to the hour.
double PlayTest::HourSeconds() { return game::TimeService::MaximumTimeDay / 24.0; }

// The end is reckoned from the time already played, so calls follow on from each other. A run can
// pass its end by part of a frame, and the next call starts from the time really reached. Zero
// hours run no frame and return false.
bool PlayTest::RunGame(double gameHours, const std::function<bool()>& stop, const std::function<void()>& eachFrame) {
    engine::World& world = engine::World::Get();
    // Set on each call, because a relaunch brings a new world and a test may change the values
    // between calls.
    world.SetTimeScale(timeScale);
    world.SetMaximumStep(maximumStep);
    engine::HeadlessDriver driver(frameSeconds);
    const double end = gameSeconds_ + gameHours * HourSeconds();
    while (gameSeconds_ < end) {
        // A frame at a high time scale may run as several ticks: the clock says what passed.
        const double before = world.time();
        driver.RunFrames(1);
        gameSeconds_ += world.time() - before;
        // Runs before the stop check, so a watcher also sees the frame that ends the run.
        if (eachFrame) eachFrame();
        if (stop && stop()) return true;
    }
    return false;
}

float PlayTest::Happiness() const {
    return game::ServiceManager::GetService<game::HappinessService>()->GetRawHappiness();
}

int PlayTest::Staff() const { return tower ? static_cast<int>(tower->AllEmployees.size()) : 0; }

// Empty references are skipped, and each broken desk adds one.
int PlayTest::BrokenDesks() const {
    int n = 0;
    if (tower)
        for (auto& d : tower->BreakableDesks) n += d && d->State == game::DeskState::Broken;
    return n;
}

// Counts the references that still hold a spot; emptied ones may remain in the list.
int PlayTest::DirtSpots() const {
    int n = 0;
    if (tower)
        for (auto& d : tower->AllDirt) n += static_cast<bool>(d);
    return n;
}

// Returns copies of the texts, leaving the log as it is, so repeated calls report earlier errors
// again. Warnings are not included.
std::vector<std::string> PlayTest::ErrorLines() {
    std::vector<std::string> out;
    for (const auto& line : log().lines())
        if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception ||
            line.type == engine::LogType::Assert)
            out.push_back(line.text);
    return out;
}

}  // namespace play_test
