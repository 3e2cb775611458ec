// What the tower's own templates draw: every sprite of the room, desk, shaft, side-room and
// pillar templates is a shipped picture, so a path the templates build at run time ("Graphics/Desks/" +
// the desk's name) that has no picture shows up here.
#include <gtest/gtest.h>

#include "art_support.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"
#include "simulation/pillars/pillar_spawn.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/tower_templates.h"
#include "support/game_fixture.h"

namespace {

// Sets the shipped assets as the root on top of the game fixture. The caches are cleared on the
// way in and out, so sprites loaded under another root do not mix with the ones checked here.
class TowerArtTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::sdl::InstallHeadlessBackend(64, 64);
        engine::Resources::SetAssetsRootForTests(art_test::AssetsDir());
        engine::Sprites::ClearCache();
    }
    void TearDown() override {
        engine::Sprites::ClearCache();
        engine::Resources::SetAssetsRootForTests({});
        GameTest::TearDown();
    }
};

// Builds each template and looks at the sprites its renderers really hold. A path put together in
// code is thereby tested in its final form, which a search for string literals cannot do.
TEST_F(TowerArtTest, EverySpriteOfTheTowerTemplatesIsAShippedPicture) {
    // Both registrations have to come before the first Instantiate, which finds templates by path.
    game::RegisterTowerTemplates();
    game::RegisterPillarTemplates();
    const std::string rooms[] = {
        "Prefabs/Factory/Rooms/DefaultOfficeRoom",
        "Prefabs/Factory/Rooms/BaseKitchen",
        "Prefabs/Factory/Rooms/BaseToilet",
        "Prefabs/Factory/Rooms/BaseFunzone",
        "Prefabs/Factory/Previews/OfficePreview",
        "Prefabs/Factory/Previews/StairsPreview",
        "Prefabs/Factory/Elevators/Stairs",
        "Prefabs/Factory/Elevators/shaft_bottom",
        "Prefabs/Factory/Elevators/shaft_center",
        "Prefabs/Factory/Elevators/shaft_top",
        game::VendingMachineRoomBehaviour::kTemplatePath,
        game::InvestorRoomBehaviour::kTemplatePath,
    };
    // Only the last part of each path; the common folder is put in front below. A new desk has to
    // be added here to be checked.
    const std::string desks[] = {"DefaultDesk",     "DeskArtist",     "DeskSoundArtist", "DeskDesigner",
                                 "DeskLevelDesign", "DeskJanitor",    "DeskLead",        "DeskMarketing",
                                 "DeskSocialMedia", "DeskProgrammer", "DeskTechnician",  "DeskTrainer",
                                 "DeskSupport"};
    std::vector<std::string> templates(std::begin(rooms), std::end(rooms));
    for (const auto& d : desks) templates.push_back("Prefabs/Factory/Desks/" + d);
    // The pillar path is a stem that the look's number completes, so looks 1 and 2 give two
    // templates.
    for (int look : {1, 2})
        templates.push_back(std::string(game::PillarSpawn::kPillarTemplatePath) + std::to_string(look));

    std::vector<std::string> placeholders;
    int drawn = 0;
    for (const std::string& path : templates) {
        engine::GameObject* go = engine::Templates::Instantiate(path);
        ASSERT_NE(go, nullptr) << path;
        for (auto* sr : go->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            // A renderer without a sprite draws no picture and is not counted.
            if (!sr->sprite) continue;
            ++drawn;
            if (sr->sprite->isPlaceholder) placeholders.push_back(path + " draws " + sr->sprite->name);
        }
    }
    // Guards against a hollow pass: if no renderer held a sprite, the list of placeholders would
    // be empty as well.
    EXPECT_GT(drawn, 0);
    // The message is built only when the expectation fails.
    EXPECT_TRUE(placeholders.empty()) << [&] {
        std::string s;
        for (const auto& p : placeholders) s += "  " + p + "\n";
        return s;
    }();
}

}  // namespace
