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

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/popup/i_popup.h"
#include "framework/popup/popup_errors.h"

namespace game {

/// The close animation's call at its end, as the animation events see every popup.
class IPopupCloseAnimation {
  public:
    virtual ~IPopupCloseAnimation() = default;
    virtual void OnCloseAnimFinished() = 0;
};

namespace detail {
/// Makes the animation event "OnCloseAnimFinished" reach every popup (once per process).
void RegisterPopupAnimationEvents();
}  // namespace detail

template <class T = IPopupData>
class UIPopup : public engine::Component, public IPopup, public IPopupCloseAnimation {
    static_assert(std::is_base_of_v<IPopupData, T>, "a popup's record is an IPopupData");

  public:
    engine::Event<IPopup*>& EventClose() override { return eventClose_; }
    std::optional<int> Layer() const override { return layer_; }
    void SetLayer(std::optional<int> layer) override { layer_ = layer; }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    engine::Component* PopupComponent() override { return this; }

    /// The animator cached by the creation step (null when there is none).
    engine::Animator* Animator() const { return animator_.get(); }
    /// The record of the last OnOpen (null when none was given).
    const std::shared_ptr<T>& Data() const { return data_; }

    /// Creation step: caches the animator of the popup's own object. A subclass that declares its
    /// own Awake calls this one first (or has no animator and always closes at once).
    void Awake() override {
        detail::RegisterPopupAnimationEvents();
        animator_ = GetComponent<engine::Animator>();
    }

    void OnClickClose() override {
        engine::Animator* animator = animator_.get();
        if (animator && animator->HasState(0, "Close")) {
            animator->SetTrigger("Close");
            return;
        }
        OnCloseAnimFinished();
    }

    /// Called by the close animation at its end (or at once without one).
    void OnCloseAnimFinished() override {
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
    engine::Ref<engine::Animator> animator_;

  private:
    engine::Event<IPopup*> eventClose_;
    std::optional<int> layer_;
    std::shared_ptr<T> data_;
};

}  // namespace game
