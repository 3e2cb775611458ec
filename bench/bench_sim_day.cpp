// One game day of a tower of offices with four employees a floor, of every role and sub-type in
// turn, and a lift with four cabins, run headless without drawing at 1/60 s frames and time scale
// 1: 25, 50, 100 and 200 floors (the argument), to show how the cost grows with the staff. Reports
// the real time per frame and how many times faster than real time the day runs ("x_real_time":
// game seconds per real second).
//
// The set-up plays start-up as the game does it: every service in start-up order, the shipped
// sheets and balancing tables, the local save backend with the tower's record as the saved one,
// the player load and the tower's creation (which restores the record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "backend/backend_core_module.h"
#include "backend/payment_service.h"
#include "config/config_ids.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/io/datetime.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/list_extensions.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_services.h"
#include "minigames/olympia_service.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/event_service.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_service.h"
#include "progression/spy_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "services/ad_service.h"
#include "services/notification_service_new.h"
#include "services/tracking_service.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/logging_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding_service.h"
#include "simulation/save/save_data.h"
#include "simulation/slowdown_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_templates.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/touch_service.h"

namespace {

namespace fe = Marlix::Modules::FormulaEvaluator;
using game::EmployeeSubType;

constexpr int kStaffPerFloor = 4;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The instructions this thread retires in user space, where the machine has the counter.
class InstructionCounter {
  public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    bool available() const { return fd_ >= 0; }
    void Start() {
        if (fd_ < 0) return;
        ::ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    /// Instructions since Start (0 without a counter).
    std::uint64_t Stop() {
        if (fd_ < 0) return 0;
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t count = 0;
        if (::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
        return count;
    }

  private:
    int fd_ = -1;
};

// The measured frames, apart so that a callgrind run can count only them
// (--toggle-collect=*RunMeasuredFrames*).
[[gnu::noinline]] void RunMeasuredFrames(engine::HeadlessDriver& driver, int frames) { driver.RunFrames(frames); }

void RegisterServices() { game::RegisterGameServicesInStartupOrder(); }

bool LoadSheets() {
    auto* config = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    game::ModuleManager::RegisterModule<game::IConfigModule>(config);
    auto* formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    formulas->InitializeDefaultFunctionsAndConstants();
    bool ok = true;
#define HM_LOAD_SHEET(id, name, Row)                                                               \
    try {                                                                                          \
        if (!config->LoadConfigFromResources<Row>(std::string("Configs/") + name, id)) ok = false; \
    } catch (const std::exception&) {                                                              \
        ok = false;                                                                                \
    }
    HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHEET)
#undef HM_LOAD_SHEET
    if (!ok) return false;
    game::LoadPartsOfConfig::Initialize();
    return true;
}

game::Employee RoleOf(EmployeeSubType s) {
    const int n = static_cast<int>(s);
    if (n >= static_cast<int>(EmployeeSubType::Basis_Artist)) return static_cast<game::Employee>(n - 10);
    switch (s) {
        case EmployeeSubType::Marketing_Online:
        case EmployeeSubType::Marketing_Social:
            return game::Employee::Marketing;
        case EmployeeSubType::Designer_Writer:
        case EmployeeSubType::Designer_Level:
            return game::Employee::Designer;
        case EmployeeSubType::Artist_3D:
        case EmployeeSubType::Artist_Sound:
            return game::Employee::Artist;
        case EmployeeSubType::Programmer_Frontend:
        case EmployeeSubType::Programmer_Backend:
            return game::Employee::Programmer;
        default:
            return game::Employee::Support;
    }
}

// Four desks an office: the employees take every desk of the office floors, so there is no floor
// left for need rooms and every need is a home visit through the lift to the street and back.
game::SaveData TowerRecord(int floors) {
    const int staff = floors * kStaffPerFloor;
    game::SaveData save;
    save.Money = game::HexavigesimalNumber(1000);
    save.Happiness = 100;
    std::vector<EmployeeSubType> kinds;
    for (int i = static_cast<int>(EmployeeSubType::Marketing_Online);
         i <= static_cast<int>(EmployeeSubType::Basis_Support); ++i)
        kinds.push_back(static_cast<EmployeeSubType>(i));
    save.UnlockedEmployees = kinds;
    for (int i = 0; i < staff; ++i) {
        if (i % 4 == 0) save.BuildLevels.push_back({0, 0, 0});
        const EmployeeSubType s = kinds[static_cast<std::size_t>(i) % kinds.size()];
        save.Employees.push_back(static_cast<int>(RoleOf(s)));
        save.SubEmployees.push_back(static_cast<int>(s));
    }
    save.ElevatorType = game::ElevatorType::Lift;
    save.UnlockedLift = static_cast<int>(game::ElevatorType::Lift);
    save.CabinCount = 4;
    save.NumberOfMaxExmployees = staff;
    save.MaxLevels = floors;
    return save;
}

struct World {
    std::filesystem::path folder;
    game::FactoryBehaviour* tower = nullptr;

    bool Build(int floors) {
        folder = std::filesystem::temp_directory_path() / ("hm-bench-day-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder);
        engine::World::Reset();
        engine::Random::InitState(12345);
        game::ListExtensions::SeedRandomGenForTests(12345);
        engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        RegisterServices();
        if (!LoadSheets()) return false;
        // The shipped sheets cap the tower below 100 floors; the benchmark's towers go higher.
        game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = floors;
        game::ServiceManager::OnInitializedAll();
        engine::sdl::InstallHeadlessBackend(540, 960);
        // No display: nothing is drawn.
        engine::gfx::Backends::SetDisplay(nullptr);
        game::TutorialService::TutorialDone = true;
        game::TutorialService::SpawnDirt = true;
        game::TutorialService::BreakComputer = true;
        game::GameModeManager::Reset();
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
        auto* popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        auto* backend = engine::GameObject::Create("Backend")->AddComponent<game::BackendCoreModule>();
        game::ModuleManager::RegisterModule<game::BackendCoreModule>(backend);
        engine::HeadlessDriver(1.0 / 60).RunFrames(2);  // the save is chosen in the next frame
        game::RegisterTowerTemplates();
        backend->SetSaveData("UserData", TowerRecord(floors));
        auto* users = game::ServiceManager::GetService<game::UserService>();
        users->InitializedLoad();
        engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
        tower = go ? go->GetComponent<game::FactoryBehaviour>() : nullptr;
        return tower != nullptr;
    }
    ~World() {
        engine::World::Reset();
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_TowerGameDay(benchmark::State& state) {
    World world;
    if (!world.Build(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the tower could not be built");
        return;
    }
    engine::HeadlessDriver driver(1.0 / 60.0);
    int framesPerDay = static_cast<int>(game::TimeService::MaximumTimeDay * 60.0);
    // A part of the day, for profiling runs (valgrind --tool=callgrind).
    if (const char* frames = std::getenv("HOLLOWMARCH_BENCH_FRAMES")) framesPerDay = std::max(1, std::atoi(frames));
    driver.RunFrames(60);  // settle: everyone restored and on the way
    auto* factory = game::ServiceManager::GetService<game::FactoryService>();
    const game::HexavigesimalNumber moneyBefore = factory->GetCurrentMoney(),
                                    scienceBefore = factory->GetSciencePoints();
    InstructionCounter counter;
    double seconds = 0, cpuSeconds = 0;
    std::uint64_t instructions = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        counter.Start();
        RunMeasuredFrames(driver, framesPerDay);
        instructions += counter.Stop();
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += framesPerDay;
    }
    const game::HexavigesimalNumber money = factory->GetCurrentMoney(), science = factory->GetSciencePoints();
    state.counters["floors"] = world.tower->BuildingLevel();
    state.counters["staff"] = static_cast<double>(world.tower->AllEmployees.size());
    state.counters["us_per_frame"] = seconds / static_cast<double>(frames) * 1e6;
    // The CPU time of this thread alone: on a busy machine the wall clock also counts the time
    // other processes had the core.
    state.counters["cpu_us_per_frame"] = cpuSeconds / static_cast<double>(frames) * 1e6;
    state.counters["x_real_time"] = static_cast<double>(frames) / 60.0 / seconds;
    state.counters["x_real_time_cpu"] = static_cast<double>(frames) / 60.0 / cpuSeconds;
    state.counters["frames"] = static_cast<double>(frames);
    if (counter.available())
        state.counters["instructions_per_frame"] = static_cast<double>(instructions) / static_cast<double>(frames);
    // What the day earned: the balances at its end against its start, as the top bar prints them.
    state.counters["money_earned"] = (money - moneyBefore).GetDouble();
    state.counters["science_earned"] = (science - scienceBefore).GetDouble();
    state.SetLabel("money " + money.ToString() + ", science " + science.ToString());
}
BENCHMARK(BM_TowerGameDay)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
