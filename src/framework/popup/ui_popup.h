#pragma once
// Base of every popup. T is the popup's data record (an IPopupData; most popups take none and use
// IPopupData itself).
//
// Closing: OnClickClose plays the animator state "Close" when the popup's animator has one (its
// animation then calls OnCloseAnimFinished at its end), otherwise it finishes at once.
// OnCloseAnimFinished raises EventClose, on which the popup module hides the popup.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/popup/i_popup.h"
#include "framework/popup/popup_animator.h"
#include "framework/popup/popup_errors.h"

namespace game {

template <class T = IPopupData>
class UIPopup : public engine::Component, public IPopup {
    static_assert(std::is_base_of_v<IPopupData, T>, "a popup's record is an IPopupData");

  public:
    engine::Event<IPopup*>& EventClose() override { return eventClose_; }
    std::optional<int> Layer() const override { return layer_; }
    void SetLayer(std::optional<int> layer) override { layer_ = layer; }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    engine::Component* PopupComponent() override { return this; }

    /// The animator cached by the creation step (null when there is none).
    engine::Component* Animator() const { return animator_.get(); }
    /// The record of the last OnOpen (null when none was given).
    const std::shared_ptr<T>& Data() const { return data_; }

    /// Creation step: caches the animator of the popup's own object. A subclass that declares its
    /// own Awake calls this one first (or has no animator and always closes at once).
    void Awake() override { animator_ = popup_anim::FindAnimator(gameObject()); }

    void OnClickClose() override {
        engine::Component* animator = animator_.get();
        if (animator && popup_anim::HasState(animator, 0, "Close")) {
            popup_anim::SetTrigger(animator, "Close");
            return;
        }
        OnCloseAnimFinished();
    }

    /// Called by the close animation at its end (or at once without one).
    virtual void OnCloseAnimFinished() {
        if (!eventClose_.empty()) eventClose_.Invoke(this);
    }

    void OnOpen(PopupDataPtr data) override {
        if (!data) {
            data_.reset();
            return;
        }
        auto typed = std::dynamic_pointer_cast<T>(data);
        if (!typed)
            throw InvalidCastError("Specified cast is not valid: the popup " + engine::ShortTypeName<T>() +
                                   " cannot take this record");
        data_ = std::move(typed);
    }

  protected:
    engine::Ref<engine::Component> animator_;

  private:
    engine::Event<IPopup*> eventClose_;
    std::optional<int> layer_;
    std::shared_ptr<T> data_;
};

}  // namespace game
