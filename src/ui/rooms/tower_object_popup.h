#pragma once
// Base of the popups of the tower's objects (offices, need rooms, side rooms, the shaft): a popup
// that is bound to one object of the tower after opening. It closes when that object goes (a
// sold floor, a reset tower), so no button of it ever acts on a destroyed room, and whenever it
// is hidden it drops its binding and whatever it subscribed to for it.
#include "engine/core/object.h"
#include "framework/popup/ui_popup.h"

namespace game {

template <class T = IPopupData>
class UITowerObjectPopup : public UIPopup<T> {
  public:
    void Update() override {
        if (watching_ && !watched_) {
            watching_ = false;
            this->OnClickClose();
        }
    }
    void OnDisable() override { Unbind(); }

  protected:
    /// Follows the object: the popup closes once it is destroyed.
    void Watch(engine::Component* object) {
        watched_ = engine::Ref<engine::Component>(object);
        watching_ = object != nullptr;
    }
    /// Drops the binding (the popup was hidden). Overrides drop their subscriptions, then call this.
    virtual void Unbind() {
        watching_ = false;
        watched_.reset();
    }

  private:
    engine::Ref<engine::Component> watched_;
    bool watching_ = false;
};

}  // namespace game
