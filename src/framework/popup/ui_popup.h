#pragma once
// Base of every popup. T is the popup's data record (an IPopupData; most popups take none and use
// IPopupData itself).
//
// Closing: OnClickClose plays the animator state "Close" when the popup's animator has one (its
// animation then calls OnCloseAnimFinished at its end), otherwise it finishes at once.
// OnCloseAnimFinished raises EventClose, on which the popup module hides the popup. While the
// "Close" animation plays the popup takes no input (its buttons do nothing, a further close
// request is ignored), so a fast second tap cannot answer it twice. Popup animations run on
// unscaled time: a popup opens and closes also while the game stands still.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "engine/ui/canvas.h"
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
        if (engine::Animator* animator = animator_.get())
            animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    }

    void OnClickClose() override {
        if (closing_) return;
        engine::Animator* animator = animator_.get();
        if (animator && animator->HasState(0, "Close") && animator->isActiveAndEnabled()) {
            closing_ = true;
            BlockInput(true);
            animator->SetTrigger("Close");
            return;
        }
        OnCloseAnimFinished();
    }

    /// Called by the close animation at its end (or at once without one).
    void OnCloseAnimFinished() override {
        if (closing_) {
            closing_ = false;
            BlockInput(false);
        }
        if (!eventClose_.empty()) eventClose_.Invoke(this);
    }

    /// Whether the "Close" animation plays.
    bool IsClosing() const { return closing_; }

    void OnOpen(PopupDataPtr data) override {
        if (closing_) {
            closing_ = false;
            BlockInput(false);
        }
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
    // Taps still land on the closing popup (nothing behind it reacts), but nothing in it acts.
    void BlockInput(bool block) {
        auto* group = GetComponent<engine::ui::CanvasGroup>();
        if (block) {
            if (!group) group = gameObject()->template AddComponent<engine::ui::CanvasGroup>();
            groupWasInteractable_ = group->interactable;
            group->interactable = false;
        } else if (group) {
            group->interactable = groupWasInteractable_;
        }
    }
    bool closing_ = false;
    bool groupWasInteractable_ = true;
    engine::Event<IPopup*> eventClose_;
    std::optional<int> layer_;
    std::shared_ptr<T> data_;
};

}  // namespace game
