#pragma once
// The on-screen error window of a developer run. ExceptionManager, on the boot scene, listens to
// the engine log and shows every error and exception line in UIExceptionWindow (layer 5, other
// popups kept, no click blocker) once the game is initialised; information and warning lines are
// never shown, nor errors logged before the game manager's OnInitialized.
//
// The log raises its event on the thread that writes the line: a line from another thread is
// queued and shown in the manager's next Update on the main thread. An error raised while the
// window is being opened or filled stays in the log only, so the window never feeds itself.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"

namespace game {

class IPopupModule;

class UIExceptionWindowData : public IPopupData {
  public:
    std::string Condition;
    std::string StackTrace;
    engine::LogType Type = engine::LogType::Error;
};

class UIExceptionWindow : public UIPopup<UIExceptionWindowData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIExceptionWindow";
    /// Entries shown before the text is emptied again.
    static constexpr int kMaxEntries = 10;

    engine::Ref<engine::ui::Text> OutputText;
    /// Entries since the text was last emptied by the count; kept when the window closes.
    int errorCounter = 0;

    void OnOpen(PopupDataPtr data) override;
    /// Appends one entry: "Type - condition || stack trace".
    void UpdateText(const UIExceptionWindowData& data);

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();
};

class ExceptionManager : public engine::Component {
  public:
    /// The window's template.
    engine::TemplateRef UIExceptionWindow;
    /// The start-up object (the game manager) whose initialized event makes the popup module known.
    engine::Ref<engine::Component> StartupOwner;
    IPopupModule* popupModule = nullptr;
    /// The window opened last.
    engine::Ref<game::UIExceptionWindow> popup;

    /// Listens to initialized, the start-up's event raised once every service is initialised;
    /// owner holds it.
    void ListenToStartup(engine::Component* owner, engine::Event<>* initialized);
    void OnInitialized();
    void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    /// What other threads hand over; shared with the log handler, which may outlive this component
    /// by the length of a line being written.
    struct Inbox {
        std::mutex mutex;
        std::vector<UIExceptionWindowData> entries;
    };
    void Show(const UIExceptionWindowData& data);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::thread::id mainThread_ = std::this_thread::get_id();
    engine::EventToken logToken_ = engine::NewEventToken();
    bool showing_ = false;
    bool missingTemplateLogged_ = false;
    engine::Event<>* initialized_ = nullptr;
};

}  // namespace game
