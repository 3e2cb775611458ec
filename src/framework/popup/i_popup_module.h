#pragma once
// The popup module as every caller reaches it: ModuleManager::GetModule<IPopupModule>().
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "framework/popup/i_popup.h"
#include "framework/registry/i_module.h"

namespace game {

/// The layers the game opens its popups on; a higher layer is drawn in front of a lower one.
namespace popup_layer {
enum Id : int {
    /// A minigame's playing screen, under everything it may open.
    kMinigame = 1,
    /// Screens opened from the tower, the bottom menu and the top bar: shops, upgrades, menus.
    kScreen = 2,
    /// A screen opened over a screen: a sale confirmation, the complete shop, a follow-up room.
    kOverScreen = 3,
    /// Messages, rewards and questions.
    kMessage = 4,
    /// Waiting for a payment, the exception window: over every game popup.
    kSystem = 5,
    /// The tutorial's speech bubble.
    kTutorial = 6,
    /// What the tower earned while the game was closed.
    kOfflineCash = 9,
    /// No connection to the server.
    kConnection = 13,
    /// The quit confirmation and the configuration error: in front of all.
    kTopmost = 15,
};
}  // namespace popup_layer

// Names for OpenPopup's two switches.
inline constexpr bool kCloseOthers = true;  ///< hide the layer's open popups first
inline constexpr bool kKeepOthers = false;  ///< leave them open
inline constexpr bool kShowBlocker = true;  ///< show the layer's click blocker
inline constexpr bool kNoBlocker = false;   ///< leave taps through to what lies behind

class IPopupModule : public IModule {
  public:
    /// The highest layer in use.
    virtual int CurrentMaxLayer() const = 0;
    /// The popup the back key and a tap on a blocker close, or null.
    virtual IPopup* CurrentPopup() const = 0;
    /// Every pooled instance whose own object is active.
    virtual std::vector<IPopup*> ActivePopups() const = 0;
    virtual engine::Event<IPopup*>& EventPopupOpened() = 0;
    virtual engine::Event<IPopup*>& EventPopupClosed() = 0;

    /// Opens a popup from its template on a layer and returns the live instance. closeOthers hides
    /// the layer's open popups first; showClickBlocker shows the layer's blocker.
    virtual IPopup* OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data, std::optional<int> layer,
                              bool closeOthers, bool showClickBlocker) = 0;
    /// The same, keeping the layer's other popups and showing the blocker.
    virtual IPopup* OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data,
                              std::optional<int> layer) = 0;
    /// Not available: raises NotImplementedError.
    virtual void CloseAllPopups(int layer) = 0;
    /// Asks every popup open at the call to close.
    virtual void CloseAllPopups() = 0;
    virtual void CloseCurrentPopup() = 0;
    virtual void ClosePopup(IPopup* instance) = 0;
    /// Removes the instance from the open list and destroys its object.
    virtual void DestroyPopup(IPopup* instance) = 0;
};

}  // namespace game
