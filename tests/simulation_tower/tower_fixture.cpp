#include "tower_fixture.h"

#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_templates.h"
#include "support/loopback_server.h"

namespace tower_test {

engine::TemplateRef RegisterStandInPopup(const std::string& path) {
    // The path is captured by value because the template is built later, when the caller's string
    // may be gone.
    engine::Templates::Register(path, [path](engine::Transform* parent) {
        // The object is named after the last part of the path: "Prefabs/Popups/OtherLayerTwo"
        // gives "OtherLayerTwo". Without a slash rfind returns npos, which plus 1 wraps to 0, so
        // the whole path is used.
        engine::GameObject* go = engine::ui::NewUiObject(path.substr(path.rfind('/') + 1), parent);
        go->AddComponent<StandInPopup>()->path = path;
        return go;
    });
    return engine::Templates::Load(path);
}

std::vector<std::string> TowerTest::OpenStandIns() const {
    std::vector<std::string> out;
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* standIn = dynamic_cast<StandInPopup*>(p)) out.push_back(standIn->path);
    return out;
}

void TowerTest::SetUp() {
    GameTest::SetUp();
    engine::sdl::InstallHeadlessBackend(540, 960);
    game::GameModeManager::Reset();
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({-0.5f, 1.1f, -10});
    camera = camGo->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    popups = game::PopupModule::CreateInScene();
    // Registered under the interface type, while the fixture keeps the concrete pointer to list
    // the open popups.
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    factoryService->set_MaxLevels(12);
    tower = testing_support::NewTowerInAnOrdinaryTown();
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
}

void TowerTest::LoadShippedTexts() {
    // Set before anything can fail, so that TearDown restores the texts and settings even when an
    // ASSERT below ends the boot early.
    textsBooted_ = true;
    game::TranslationManager::ResetForTests();
    game::TranslationModule::ResetStaticsForTests();
    // The settings must be in place before the translation manager is created below. The unused
    // local port leaves no server to answer, so the texts have to come from the shipped files.
    engine::Settings::SetDocumentForTests(
        R"({"translation":{"baseUrl":"http://127.0.0.1:)" +
        std::to_string(testing_support::LoopbackServer::UnusedPort()) +
        R"(","projectKey":"key","version":"1.0"},"engine":{"http":{"defaultTimeoutSeconds":5}}})");
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    // Module() can still be null in the first frames, so it is tested before it is asked whether
    // the texts are loaded.
    ASSERT_TRUE(RunUntil(
        [] { return game::TranslationManager::Module() && game::TranslationManager::Module()->IsTranslationLoaded(); },
        600));
    ASSERT_EQ(game::TranslationManager::GetTranslation("confirm"), "Confirm");
}

void TowerTest::TearDown() {
    game::GameModeManager::Reset();
    if (textsBooted_) {
        game::TranslationManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        engine::Settings::Reload();
    }
    engine::Input::ResetInputAxes();
    GameTest::TearDown();
}

game::RoomBehaviour* TowerTest::AddFloor(game::RoomType type, bool loaded) {
    game::RoomDataPtr data;
    if (type == game::RoomType::Office)
        data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    else
        data = std::make_shared<game::NeedRoomData>(type);
    // BuildingLevel is the count of floors and so also the row of the next one: with two floors
    // the room goes to row 2 and the level then becomes 3. If the placement is refused, the level
    // stays.
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, loaded);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    return go->GetComponent<game::RoomBehaviour>();
}

void TowerTest::AddFloors(const std::vector<game::RoomType>& types) {
    for (game::RoomType t : types) ASSERT_NE(AddFloor(t), nullptr);
    RunFrames(2);
}

void TowerTest::TapWorld(engine::Vector3 world, float holdSeconds) {
    engine::Vector3 screen = camera->WorldToScreenPoint(world);
    engine::Vector2 at{screen.x, screen.y};
    // The pointer arrives one frame before the press, so the press itself comes without movement.
    engine::Input::InjectMouseMove(at);
    RunFrames(1);
    // The button stays down for one frame plus the hold at 60 frames a second: a hold of 0 gives 1
    // frame, 0.2 gives 13 and 0.3 gives 19.
    engine::Input::InjectMouseButton(0, true, at);
    // The touch timer grows while the button is held: a long hold is a drag, not a tap.
    RunFrames(1 + static_cast<int>(holdSeconds * 60));
    engine::Input::InjectMouseButton(0, false, at);
    RunFrames(2);
}

void TowerTest::TouchWorld(engine::Vector3 world) {
    engine::Vector3 screen = camera->WorldToScreenPoint(world);
    engine::Vector2 at{screen.x, screen.y};
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
    RunFrames(1);
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
    RunFrames(2);
}

std::vector<game::UIBasicPopup*> TowerTest::OpenMessages() const {
    std::vector<game::UIBasicPopup*> out;
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* basic = dynamic_cast<game::UIBasicPopup*>(p)) out.push_back(basic);
    return out;
}

game::UIBasicPopup* TowerTest::OnlyMessage() const {
    auto open = OpenMessages();
    // EXPECT records the failure but goes on, so callers have to check for null before they use
    // the message.
    EXPECT_EQ(open.size(), 1u);
    return open.size() == 1 ? open.front() : nullptr;
}

int TowerTest::ShaftRooms() const {
    int n = 0;
    // Entries can be empty and are skipped. The Elevator type covers the shaft rooms of every
    // transport, stairs included.
    for (auto& r : tower->AllRooms)
        if (r && r->Type == game::RoomType::Elevator) ++n;
    return n;
}

}  // namespace tower_test
