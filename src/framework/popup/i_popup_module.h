#pragma once
// The popup module as every caller reaches it: ModuleManager::GetModule<IPopupModule>().
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "framework/popup/i_popup.h"
#include "framework/registry/i_module.h"

namespace game {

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
    virtual IPopup* OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data,
                              std::optional<int> layer, bool closeOthers, bool showClickBlocker) = 0;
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
