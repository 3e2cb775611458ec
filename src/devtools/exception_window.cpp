/*
 * Turns engine log lines into entries of an on-screen popup. A line logged on the main thread goes
 * straight to Show, while one from another thread waits in a mutex-guarded inbox until the next
 * Update. Show either appends to the window that is already open or opens a new one, whose OnOpen
 * writes the first entry. Nothing appears until OnInitialized has fetched the popup module, so
 * ListenToStartup must be called before the start-up raises its event.
 */
#include "devtools/exception_window.h"

#include <exception>

#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "ui/kit/widgets.h"

namespace game {

// ---- The window -------------------------------------------------------------------------------

void UIExceptionWindow::OnOpen(PopupDataPtr data) {
    UIPopup<UIExceptionWindowData>::OnOpen(std::move(data));
    if (OutputText) OutputText->set_text("");
    if (Data()) UpdateText(*Data());
}

void UIExceptionWindow::UpdateText(const UIExceptionWindowData& data) {
    if (!OutputText) return;
    // The count is tested before appending, so ten entries stay readable and the eleventh empties
    // the text and becomes entry 1. Opening the window empties the text but not the count: after 4
    // entries and a reopening, 6 more fit before the text is emptied here.
    if (errorCounter == kMaxEntries) {
        errorCounter = 0;
        OutputText->set_text("");
    }
    std::string text = OutputText->text();
    text += engine::LogTypeName(data.Type);
    text += " - ";
    text += data.Condition;
    text += " || ";
    text += data.StackTrace;
    // One entry a line: a stack trace ends with its own line break, an empty one gets it here.
    if (text.empty() || text.back() != '\n') text += '\n';
    OutputText->set_text(text);
    ++errorCounter;
}

namespace {

engine::GameObject* BuildExceptionWindow(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIExceptionWindow", parent, {500, 440}, kit::HeaderColour::Red);
    panel.title->set_text("Errors");
    engine::ui::Text* output =
        kit::Label(panel.body, "OutputText", 18, kit::kInk, kit::Wrap::Lines, engine::TextAnchor::UpperLeft, 9);
    kit::Inset(output->rectTransform(), 14, 14, 14, 8);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* window = panel.root->AddComponent<UIExceptionWindow>();
    window->OutputText = output;
    panel.close->onClick.Add(window, &UIExceptionWindow::OnClickClose);
    return panel.root;
}

}  // namespace

engine::TemplateRef UIExceptionWindow::LoadTemplate() {
    // The initialiser of a local static runs once, so repeated calls register nothing again and go
    // straight to the load.
    static const bool registered = [] {
        engine::Templates::Register(kTemplatePath, BuildExceptionWindow);
        return true;
    }();
    (void)registered;
    return engine::Templates::Load(kTemplatePath);
}

// ---- The manager ------------------------------------------------------------------------------

void ExceptionManager::Awake() {
    mainThread_ = std::this_thread::get_id();
    if (StartupOwner) ListenToStartup(StartupOwner.get(), initialized_);
}

void ExceptionManager::ListenToStartup(engine::Component* owner, engine::Event<>* initialized) {
    StartupOwner = engine::Ref<engine::Component>(owner);
    initialized_ = owner ? initialized : nullptr;
    if (initialized_) initialized_->RemoveThenAdd(this, &ExceptionManager::OnInitialized);
}

void ExceptionManager::OnEnable() {
    // The handler takes the inbox as a weak pointer and the main thread's id by value, so its
    // branch for other threads reads no member of a component that may be going away.
    std::weak_ptr<Inbox> inbox = inbox_;
    const std::thread::id main = mainThread_;
    // Removing the token first keeps a single handler in place, so a line is not shown twice after
    // repeated enabling.
    engine::Log::MessageReceived().Remove(logToken_);
    engine::Log::MessageReceived().Add(
        logToken_, [this, inbox, main](const std::string& condition, const std::string& trace, engine::LogType type) {
            if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
            if (std::this_thread::get_id() == main) {
                OnLogMessageReceived(condition, trace, type);
                return;
            }
            // Another thread: only the inbox is touched there.
            if (auto box = inbox.lock()) {
                std::lock_guard lock(box->mutex);
                box->entries.push_back({});
                UIExceptionWindowData& entry = box->entries.back();
                entry.Condition = condition;
                entry.StackTrace = trace;
                entry.Type = type;
            }
        });
}

void ExceptionManager::OnDisable() { engine::Log::MessageReceived().Remove(logToken_); }

void ExceptionManager::OnInitialized() { popupModule = ModuleManager::GetModule<IPopupModule>(); }

void ExceptionManager::OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                            engine::LogType type) {
    // The log handler has filtered by type already; this test covers direct calls of the public
    // method.
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    UIExceptionWindowData data;
    data.Condition = condition;
    data.StackTrace = stackTrace;
    data.Type = type;
    Show(data);
}

void ExceptionManager::Update() {
    std::vector<UIExceptionWindowData> entries;
    {
        std::lock_guard lock(inbox_->mutex);
        // Swapping empties the queue in one short step. The entries are shown after the lock is
        // released, so a thread that logs meanwhile does not wait for a popup to open.
        entries.swap(inbox_->entries);
    }
    for (const UIExceptionWindowData& entry : entries) Show(entry);
}

void ExceptionManager::Show(const UIExceptionWindowData& data) {
    // Already in the log; showing it again from inside the window would never end.
    if (showing_) return;
    // Before the game is initialised there is nowhere to show it.
    if (!popupModule) return;
    // An error logged by the popup code below comes back here through the log handler and stops at
    // this flag. Standard exceptions are caught so that the reset at the end is still reached.
    showing_ = true;
    try {
        if (popup && popup->gameObject()->activeSelf()) {
            popup->UpdateText(data);
        } else if (!UIExceptionWindow) {
            if (!missingTemplateLogged_) {
                // One warning is enough, since each further error would repeat it. Being a
                // warning, it is not picked up by the handler.
                missingTemplateLogged_ = true;
                engine::Log::Warning("The exception window has no template: errors are only logged");
            }
        } else {
            auto record = std::make_shared<UIExceptionWindowData>(data);
            IPopup* opened =
                popupModule->OpenPopup(UIExceptionWindow, record, popup_layer::kSystem, kKeepOthers, kNoBlocker);
            // Inside this class the plain name means the template field, hence the qualified type.
            // If no window of this type was opened, the cast gives null and the next error tries
            // to open one again.
            popup = engine::Ref<game::UIExceptionWindow>(dynamic_cast<game::UIExceptionWindow*>(opened));
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The exception window could not show an error: ") + e.what());
    }
    showing_ = false;
}

}  // namespace game
