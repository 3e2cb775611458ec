#pragma once
// The popup module: shows every popup on numbered layers under one root of the user interface.
//
// Each layer is an object "LayerNN" under PopupRoot (higher layers drawn in front) with one
// full-screen click blocker. The module makes a popup from its template the first time the template
// is asked for and keeps every instance it made: closing only hides a popup and the next request for
// the template reuses a hidden instance. It tracks the open popups in opening order, the current
// popup (the one the back key and a tap on a blocker close) and the highest layer in use.
//
// The game uses FactoryPopups, whose back key leaves popups tagged "IgnoreEscClose" open, with the
// interface's layer blocker (CloseCurrentMenu) as LayerBlockerTemplate.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "framework/popup/i_close_game_popup.h"
#include "framework/popup/i_popup_module.h"

namespace game {

/// One layer object; Blocker is its click blocker.
class PopupLayer : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Blocker;
};

class PopupModule : public engine::Component, public IPopupModule {
  public:
    static constexpr const char* kIgnoreEscCloseTag = "IgnoreEscClose";

    // Scene settings.
    /// The click blocker placed on every layer (none: a translucent full-screen image that only
    /// keeps taps from what lies behind it). The game's blocker closes the current popup on a tap.
    engine::TemplateRef LayerBlockerTemplate;
    /// The object under which the layers live.
    engine::Ref<engine::Transform> PopupRoot;
    /// Layers above 0 get a canvas of their own.
    bool UseCanvasSorting = false;
    /// The back key quits when, after its close request, the current popup is a close-game popup.
    bool CloseAppWhenPressingEscOrBackIfCloseAppPopupIsOpen = false;
    /// Lowest layer of the close-game popup in the framework's own back-key handling.
    int CloseAppPopupMinLayer = 1;
    /// The back key with no popup open opens the close-game popup.
    bool UseCloseGamePopup = true;
    /// The game's quit confirmation (a template whose popup implements ICloseGamePopup).
    engine::TemplateRef CloseGamePopup;

    /// Raised when a layer gets a canvas of its own.
    engine::Event<engine::ui::Canvas*> EventNewCanvasCreated;

    // IPopupModule
    int CurrentMaxLayer() const override { return maxLayer_; }
    IPopup* CurrentPopup() const override;
    std::vector<IPopup*> ActivePopups() const override;
    engine::Event<IPopup*>& EventPopupOpened() override { return eventPopupOpened_; }
    engine::Event<IPopup*>& EventPopupClosed() override { return eventPopupClosed_; }
    IPopup* OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data, std::optional<int> layer,
                      bool closeOthers, bool showClickBlocker) override;
    IPopup* OpenPopup(const engine::TemplateRef& popupTemplate, PopupDataPtr data, std::optional<int> layer) override {
        return OpenPopup(popupTemplate, std::move(data), layer, kKeepOthers, kShowBlocker);
    }
    void CloseAllPopups(int layer) override;
    void CloseAllPopups() override;
    void CloseCurrentPopup() override;
    void ClosePopup(IPopup* instance) override;
    void DestroyPopup(IPopup* instance) override;

    // IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;

    void Update() override;

    /// The open popups, oldest first.
    std::vector<IPopup*> OpenedPopups() const;
    /// Every instance made from the template, in creation order (destroyed ones left out).
    std::vector<IPopup*> InstantiatedPopups(const engine::TemplateRef& popupTemplate) const;
    /// The layer object of a number, or null when the layer is not known yet.
    engine::GameObject* LayerObject(int layer) const;
    /// The click blocker of a layer, or null when the layer is not known yet.
    engine::GameObject* LayerBlocker(int layer) const;
    engine::ui::Canvas* MainCanvas() const { return mainCanvas_.get(); }

    /// Builds the screen canvas "POPUPS" (540 x 960 reference, scaled with the window) with the
    /// popup root "PopupRoot" stretched over it and a module of type M on it; the module is not
    /// registered yet.
    template <class M = PopupModule>
    static M* CreateInScene(const std::string& canvasName = "POPUPS") {
        engine::Transform* root = CreatePopupRoot(canvasName);
        auto* module = root->parent()->gameObject()->AddComponent<M>();
        module->PopupRoot = root;
        return module;
    }
    /// The canvas and popup root CreateInScene builds; returns the root.
    static engine::Transform* CreatePopupRoot(const std::string& canvasName);
    /// The blocker used when LayerBlockerTemplate is not set.
    static engine::TemplateRef DefaultBlockerTemplate();

    /// Something shown over every popup layer but not one of their popups (the video opt-in
    /// prompt) answers the back key first: it returns true when it took the key (and closed).
    /// One at a time; an empty function when none is shown.
    static std::function<bool()>& BackKeyTaker();

  protected:
    /// The back key pressed this frame.
    virtual void HandleBackKey();

  public:
    /// Quits the application, whatever popup raised the confirmation.
    void OnCloseGameConfirmed(IPopup* popup);

  private:
    struct Slot {
        IPopup* popup = nullptr;
        engine::Ref<engine::Component> life;
        bool alive() const { return popup && life.get() != nullptr; }
    };
    struct Pool {
        engine::TemplateRef popupTemplate;
        std::vector<Slot> instances;
    };

    void OnPopupClose(IPopup* popup);
    void HandOver(IPopup* popup, PopupDataPtr data, int layer);
    void HideLayerPopups(int layer);
    PopupLayer* ShowLayer(int layer, bool showBlocker);
    void AddBlocker(PopupLayer* layer);
    int ResolveLayer(std::optional<int> layer) const;
    static bool Alive(const Slot& s) { return s.alive(); }
    Slot MakeSlot(IPopup* popup) const;

    std::map<int, engine::Ref<PopupLayer>> layers_;
    std::vector<Slot> opened_;
    std::map<const engine::Template*, Pool> pools_;
    int maxLayer_ = 0;
    engine::Ref<engine::ui::Canvas> mainCanvas_;
    Slot current_;
    engine::Event<IPopup*> eventPopupOpened_;
    engine::Event<IPopup*> eventPopupClosed_;
};

/// The game's popup module: the back key leaves a popup tagged "IgnoreEscClose" open and opens the
/// close-game popup on layer 15.
class FactoryPopups : public PopupModule {
  public:
    static constexpr int kCloseGameLayer = popup_layer::kTopmost;
    /// Opens the close-game popup on layer 15; its confirmation quits the application.
    void OpenClosePopup();

  protected:
    void HandleBackKey() override;
};

}  // namespace game
