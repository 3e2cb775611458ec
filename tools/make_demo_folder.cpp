// hollowmarch-demo-folder: writes a game folder with a demo player (floors, staff, balances) through
// the game's own start-up and save, for screenshots and tests.
//
//   build/tools/hollowmarch-demo-folder --data-dir /tmp/demo [--floors N] [--floor-limit N] [--staff N]
//       [--transport stairs|paternoster|lift|hypertube] [--money 2.5B] [--science 120A]
//       [--boss-points 40] [--premium N] [--away-hours H]
//
// The folder must be new or empty; a demo that cannot be made (more floors than the highest tower)
// leaves none. Every role is hired in turn, trainers too, up to the free desks; the tool says how
// many it hired. --away-hours dates the save back, so that the next launch pays the offline
// earnings of that time (and shows their popup).
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "devtools/demo_tower.h"
#include "engine/core/engine.h"
#include "engine/io/culture.h"
#include "engine/io/datetime.h"
#include "engine/sdl/backends.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"

namespace {

constexpr int kMostFloors = 400, kMostStaff = 1600;
constexpr long kStartFrames = 1800;  // 30 s of game time for start-up, far more than it needs

int Usage(const std::string& error) {
    std::cerr << "hollowmarch-demo-folder: " << error << "\n"
              << "usage: hollowmarch-demo-folder --data-dir DIR [--floors N] [--floor-limit N] [--staff N]\n"
                 "       [--transport stairs|paternoster|lift|hypertube] [--money X] [--science X]\n"
                 "       [--boss-points X] [--premium N] [--away-hours H]\n";
    return 2;
}

bool Whole(const std::string& text, int low, int high, int& out) {
    const auto v = engine::culture::TryParseInt32(text);
    if (!v || *v < low || *v > high) return false;
    out = *v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    game::DemoTower demo;
    std::string dir;
    double awayHours = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return Usage(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--data-dir") {
            dir = v;
        } else if (a == "--floors") {
            if (!Whole(v, 1, kMostFloors, demo.floors)) return Usage("--floors takes 1 to 400, not \"" + v + "\"");
        } else if (a == "--floor-limit") {
            if (!Whole(v, 1, kMostFloors, demo.floorLimit))
                return Usage("--floor-limit takes 1 to 400, not \"" + v + "\"");
        } else if (a == "--staff") {
            if (!Whole(v, 0, kMostStaff, demo.staff)) return Usage("--staff takes 0 to 1600, not \"" + v + "\"");
        } else if (a == "--premium") {
            if (!Whole(v, 0, 1000000000, demo.premium))
                return Usage("--premium takes a whole number, not \"" + v + "\"");
        } else if (a == "--money") {
            demo.money = v;
        } else if (a == "--science") {
            demo.science = v;
        } else if (a == "--boss-points") {
            demo.bossPoints = v;
        } else if (a == "--transport") {
            if (v == "stairs")
                demo.transport = game::ElevatorType::Stairs;
            else if (v == "paternoster")
                demo.transport = game::ElevatorType::Paternoster;
            else if (v == "lift")
                demo.transport = game::ElevatorType::Lift;
            else if (v == "hypertube")
                demo.transport = game::ElevatorType::Hypertube;
            else
                return Usage("--transport takes stairs, paternoster, lift or hypertube, not \"" + v + "\"");
        } else if (a == "--away-hours") {
            const auto h = engine::culture::TryParseDouble(v);
            if (!h || *h < 0 || *h > 24 * 365) return Usage("--away-hours takes 0 to 8760 hours, not \"" + v + "\"");
            awayHours = *h;
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (dir.empty()) return Usage("--data-dir is needed");
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_empty(dir, ec))
        return Usage("the folder " + dir + " is not empty; the demo is written into a new folder");
    // The demo is made in a folder of its own beside the one asked for and takes that one's place
    // only when all of it was made: a demo that fails leaves nothing behind.
    const std::filesystem::path target = std::filesystem::absolute(dir).lexically_normal();
    const std::filesystem::path staging =
        target.parent_path() / ("." + target.filename().string() + ".demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(staging, ec);
    std::filesystem::create_directories(staging, ec);
    if (ec) {
        std::cerr << "hollowmarch-demo-folder: the folder " << staging.string() << " cannot be made (" << ec.message()
                  << ")\n";
        return 1;
    }

    engine::Application::SetPersistentDataPath(staging);
    std::string lockError;
    if (engine::Application::LockGameFolder(&lockError) != engine::Application::FolderLock::Taken) {
        std::cerr << "hollowmarch-demo-folder: the folder cannot be used (" << lockError << ")\n";
        std::filesystem::remove_all(staging, ec);
        return 1;
    }
    engine::Log::SetLogFile(engine::Application::persistentDataPath() / "hollowmarch.log");
    engine::sdl::InstallHeadlessBackend();
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());

    // Start-up as the game runs it, until the scene "Game" shows the new player's tower.
    engine::HeadlessDriver driver;
    auto* factoryService = game::ServiceManager::TryGetService<game::FactoryService>();
    const bool started = driver.RunUntil(
        [&] {
            if (!factoryService) factoryService = game::ServiceManager::TryGetService<game::FactoryService>();
            return (factoryService && factoryService->CurrentFactory) || !game::StartupError().empty();
        },
        kStartFrames);
    int rc = 0, hired = 0;
    std::string error;
    if (!started || !game::StartupError().empty()) {
        error = "the game did not start: " + (game::StartupError().empty() ? "time-out" : game::StartupError());
    } else {
        driver.RunFrames(2);
        if (!game::BuildDemoTower(demo, &error, &hired)) error = "the demo could not be built: " + error;
    }
    if (error.empty()) {
        // The save, and the quit save after it, carry a time that long ago.
        if (awayHours > 0)
            engine::DateTime::SetUtcNowForTests(engine::DateTime::UtcNow() - engine::TimeSpan::FromHours(awayHours));
        if (auto* users = game::ServiceManager::TryGetService<game::UserService>()) users->SaveUser();
        driver.RunFrames(2);
    } else {
        std::cerr << "hollowmarch-demo-folder: " << error << "\n";
        rc = 1;
    }
    engine::World::Get().SendApplicationQuit();
    engine::PlayerPrefs::Save();
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    engine::Log::SetLogFile({});
    engine::Application::UnlockGameFolder();
    if (rc == 0) {
        // The folder asked for is new or empty (checked above).
        if (std::filesystem::exists(target, ec)) std::filesystem::remove(target, ec);
        std::filesystem::rename(staging, target, ec);
        if (ec) {
            std::cerr << "hollowmarch-demo-folder: the demo cannot be moved to " << target.string() << " ("
                      << ec.message() << ")\n";
            rc = 1;
        }
    }
    if (rc != 0) {
        std::filesystem::remove_all(staging, ec);
        return rc;
    }
    std::cout << "demo folder written to " << dir << ": " << hired << " staff";
    if (hired < demo.staff)
        std::cout << " (" << demo.staff << " asked; the offices of " << demo.floors << " floors have no more desks)";
    std::cout << "\n";
    return 0;
}
