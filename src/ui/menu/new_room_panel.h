#pragma once
// The world-space panel above the top floor with the buttons for a new main room; greys out the
// locked need rooms, shows the boss-point price of one more floor and hides itself at the floor
// limit.
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/types/room_type.h"

namespace engine::ui {
class Canvas;
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class FactoryService;
class BossPointService;
class GameMenu;

class NewRoomPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Canvas> Canvas;
    engine::Event<RoomType> EventRoomButtonClick;
    /// The game menu, set by it after creating the panel: a room preview being placed mutes the
    /// buttons, and its removal shows them again.
    engine::Ref<GameMenu> Menu;
    engine::Ref<engine::ui::Text> NextLevelBossPrice;
    engine::Ref<engine::GameObject> NewRoomPart;
    FactoryService* factoryService = nullptr;
    BossPointService* bossService = nullptr;
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    void OnCurrentLevelChanged(int value);
    void OnMaxLevelChanged();
    void NeedRoomUnlocked();
    void OnIconClick(int ID);
    void OnRemovePreview();
    void SetCameraToCanvas();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    /// Room part shown below the floor limit and below the moon.
    void UpdateVisibility();
    /// The boss-point price of one more floor into NextLevelBossPrice.
    void ShowNextLevelPrice();
    engine::Ref<GameMenu> subscribedMenu_;
};

/// A panel with its world-space canvas and the room part: the room cards "Office", "Kitchen",
/// "Toilet" and "FunZone" (picture, name, a lock while locked) side by side over the tower's
/// width, bound to OnIconClick, and the price text with the boss-point icon above them; set up
/// (Awake run) on return.
NewRoomPanel* BuildNewRoomPanel(engine::Transform* parent = nullptr);
/// Registers the panel's template ("Prefabs/Factory/NewRoomPanel", see kNewRoomPanelPath).
void RegisterNewRoomPanelTemplate();

}  // namespace game
