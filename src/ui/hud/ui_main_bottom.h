#pragma once
// The bottom bar: the row of buttons at the lower edge of the game screen with its four fold-out
// menus (rooms; transports and events; the nine roles; selling and the shops). The view holds no
// logic: each handler shows or hides the bar's own layer blocker and raises an event, and the game
// menu decides. It also gives the tutorial its buttons by object name and the feedback services
// their fly-in anchors.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/hud_anchors.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"
#include "framework/types/ui_types.h"

namespace game {

class UIMainBottom : public BottomBarAnchors {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIMainBottom";
    /// Registers the bar's template (once) and returns it.
    static engine::TemplateRef LoadTemplate();
    static constexpr int kRoles = 9;

    std::array<Employee, kRoles> EmployeeOrder{Employee::Artist,     Employee::Designer,  Employee::Janitor,
                                               Employee::Lead,       Employee::Marketing, Employee::Programmer,
                                               Employee::Technician, Employee::Trainer,   Employee::Support};
    std::array<engine::Ref<engine::ui::Image>, kRoles> CircleImages, HeadImages, BuyEmployeeImage;
    /// Attention markers; entry 2 is the olympia marker.
    std::vector<engine::Ref<engine::ui::Image>> AttentionMarker;
    engine::Ref<engine::Animator> RoomsMenuAnimator, ElevatorsMenuAnimator, EmployeesMenuAnimator, SellMenuAnimator;

    engine::Event<> RoomsMenuClickEvent, ElevatorsMenuClickEvent, EventsMenuClickEvent, EmployeesMenuClickEvent,
        SellMenuClickEvent, QuestMenuClickEvent, ShopsMenuClickEvent, LayerBlockerClickEvent, UpgradeClickEvent,
        VideoAdClickEvent;
    engine::Event<RoomType> RoomsMenuItemEvent;
    engine::Event<ElevatorType> ElevatorMenuItemEvent;
    engine::Event<EventMenuType> EventMenuItemEvent;
    engine::Event<Employee, EmployeeSubType> EmployeeMenuItemEvent;
    engine::Event<PurchasableType> SellMenuItemEvent;
    engine::Event<ShopMenuType> ShopMenuItemEvent;

    engine::Ref<engine::GameObject> LayerBlocker;
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    engine::Ref<engine::ui::Image> QuestImage;
    engine::Ref<engine::ui::Text> QuestUnlockText;
    engine::Ref<engine::Transform> QuestRunningRegion;
    engine::SpritePtr QuestRunningImage, QuestAvailableImage;
    engine::Ref<engine::ui::Image> QuestProgressBar;
    // OlympiaAnchor, QuestAnchor and BubbleHolder are the anchors'.
    engine::Ref<engine::Transform> EmployeeAnchor;
    engine::Ref<engine::ui::Image> OlympiaIcon;
    engine::Ref<engine::ui::Text> OlympiaUnlockText;

    /// Collects the buttons and hides the markers and the blocker. Throws when two buttons share
    /// a name.
    void Awake() override;

    void OnClickRoomsMenu();
    void OnUpgradeClick();
    void OnClickRoomsMenuItem(int roomType);
    void OnClickElevatorsMenu();
    void OnClickEventsMenu();
    void OnClickEventItem(int number);
    void OnClickElevatorItem(int number);
    /// The employees button; the popup module's blocker and the office popup call it too.
    void OnClickEmployeesMenu();
    void OnClickEmployeeItem(int number);
    void OnClickShopsMenu();
    void OnClickShopItem(int number);
    void OnClickSellMenu();
    void OnClickSellItem(int number);
    /// The daily-project button's handler (raises QuestMenuClickEvent).
    void OnClickShopMenu();
    void OnVideoAdClick();
    void OnLayerBlockerClick();

    void ShowAttentionMarker(bool show);
    void ShowOlympiaMarker(bool show);

    /// The button of an object name, or null.
    engine::ui::Button* Button(const std::string& name) const {
        auto it = ButtonByName.find(name);
        return it == ButtonByName.end() ? nullptr : it->second.get();
    }

  private:
    void ShowBlocker(bool show);
};

}  // namespace game
