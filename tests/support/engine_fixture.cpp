/*
 * Resets the engine's process-wide state around a test case and records what is logged meanwhile.
 * SetUp points the engine at a new folder before reloading the preferences, then resets the world
 * and starts the capture last. TearDown resets the world while the capture still listens, and
 * removes the folder at the end. Frames run through a headless driver made for each call.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <atomic>

#include "engine/core/world_steps.h"
#include "engine/store/ads.h"
#include "engine/store/attribution.h"
#include "engine/store/local_notifications.h"

namespace testing_support {

// The callback keeps this object's address, so the destructor must remove it under the same token
// before lines_ is gone.
LogCapture::LogCapture() : token_(engine::NewEventToken()) {
    engine::Log::MessageReceived().Add(token_, [this](const std::string& text, const std::string&, engine::LogType t) {
        lines_.push_back({text, t});
    });
}
LogCapture::~LogCapture() { engine::Log::MessageReceived().Remove(token_); }
int LogCapture::Count(const std::string& needle) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}
int LogCapture::Count(const std::string& needle, engine::LogType type) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.type == type && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

// The process id keeps test processes running side by side apart, and the counter separates calls
// within one process: the first call for "hm-test" in process 812 gives "hm-test-812-0".
std::filesystem::path MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process may have had the same id and left its folder behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void EngineTest::SetUp() {
    dataDir_ = MakeTempDir("hm-test");
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::ClearQuitRequest();
    engine::PlayerPrefs::Reload();
    // One tick a frame, as the tests were written: those of the game's own stepping ask for it.
    engine::SetInitialMaximumStep(1e9);
    engine::World::Reset();
    engine::Random::InitState(12345);
    engine::attribution::ResetForTests();
    log_ = std::make_unique<LogCapture>();
}

void EngineTest::TearDown() {
    engine::World::Reset();
    // The next case starts on a fresh device (a case may install its ad network before set-up).
    engine::Application::SetPaused(false);
    engine::ads::SetStandardAdNetwork(nullptr);
    engine::attribution::ResetForTests();
    engine::notifications::ResetForTests();
    log_.reset();
    engine::PlayerPrefs::Reload();
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::RunFrames(int n, double frameSeconds) { engine::HeadlessDriver(frameSeconds).RunFrames(n); }
bool EngineTest::RunUntil(const std::function<bool()>& pred, int maxFrames, double frameSeconds) {
    return engine::HeadlessDriver(frameSeconds).RunUntil(pred, maxFrames);
}

}  // namespace testing_support
