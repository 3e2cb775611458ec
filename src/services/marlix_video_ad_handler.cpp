/*
 * Builds the prompt's screen in code, holds at most one live prompt at a time, and turns the
 * player's tap into an event and, for activation, a stored preference. Create registers the
 * template and instantiates it; Awake of the new component then claims the shared live slot or
 * gives way to the prompt already holding it, and afterwards fills the texts and connects the
 * buttons. Both click handlers pass through Leave, which accepts one answer per prompt and frees
 * the slot before the closing animation starts. The language entries are shared as well and are
 * reread whenever a prompt sets up its texts.
 */
#include "services/marlix_video_ad_handler.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/templates.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_module.h"
#include "ui/kit/widgets.h"

namespace Marlix {

using game::SystemLanguage;
namespace kit = game::kit;
namespace ui = engine::ui;

namespace {

engine::Ref<MarlixVideoAdHandler>& LiveInstance() {
    static engine::Ref<MarlixVideoAdHandler> instance;
    return instance;
}

// The list is refilled in place by SetupTexts, so a pointer to one of its entries must not be kept
// across the creation of another prompt.
std::vector<LanguageEntry>& Repository() {
    static std::vector<LanguageEntry> entries;
    return entries;
}

// Shown when the language file does not read: the prompt must still say what it asks.
const LanguageEntry& BuiltInEnglish() {
    static const LanguageEntry entry{
        "EN", "Watch a short video now and then for a reward? The game only shows videos you choose to watch.",
        "Activate", "You can change this any time in the info menu."};
    return entry;
}

// Takes the first match by exact object name, or null. The names given in BuildPrompt are
// therefore a contract with SetupTexts and SetupButtons: after a rename on one side only, the text
// stays unset or the button unconnected, without an error.
template <class T>
T* FirstChildNamed(engine::GameObject* root, const std::string& name) {
    for (T* c : root->GetComponentsInChildren<T>())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}

// The template. Dim full-screen backdrop that takes every tap, the notice, the hint, two buttons.
engine::GameObject* BuildPrompt(engine::Transform*) {
    ui::Canvas* canvas =
        ui::NewCanvas("MarlixVideoAdNotification", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    canvas->sortingOrder = 500;  // over every popup layer, under the loading screen
    engine::GameObject* root = canvas->gameObject();
    ui::Image* dim = ui::NewImage("Backdrop", root->transform(), engine::Color{0, 0, 0, 0.55f});
    kit::Inset(dim->rectTransform(), 0, 0, 0, 0);

    engine::RectTransform* frame =
        kit::Place(ui::NewRect("Frame", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 400}),
                   {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 400});
    ui::Image* panel = ui::NewImage("Panel", frame, engine::Color::white(), kit::KitSprite("panel"));
    panel->type = ui::Image::Type::Sliced;
    kit::Inset(panel->rectTransform(), 0, 0, 0, 0);

    ui::Text* notice = kit::Label(frame, "txt_Notification", 24, kit::kInk, kit::Wrap::Lines);
    kit::Inset(notice->rectTransform(), 28, 170, 28, 28);
    ui::Text* hint = kit::Label(frame, "txt_Hint", 17, engine::Color{0.35f, 0.36f, 0.45f, 1}, kit::Wrap::Lines);
    // The pieces stack without overlap in the 400-high frame: the button reaches up to 22 + 80 =
    // 102, the hint runs from 112 to 400 - 236 = 164, and the notice from 170 to 400 - 28 = 372.
    kit::Inset(hint->rectTransform(), 28, 112, 28, 236);

    ui::Button* activate = kit::NewButton(frame, "btn_Activate", kit::ButtonColour::Green, {250, 80});
    kit::Place(static_cast<engine::RectTransform*>(activate->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 22},
               {250, 80});
    ui::Text* caption = kit::ButtonLabel(activate);
    // Renamed so that SetupTexts can find the caption and put the translated text on it.
    caption->gameObject()->set_name("txt_Activate");

    ui::Button* close = kit::NewButton(frame, "btn_Close", kit::ButtonColour::Red, {56, 56}, "X");
    kit::Place(static_cast<engine::RectTransform*>(close->transform()), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-14, -14},
               {56, 56});

    auto controller = std::make_shared<engine::AnimatorController>("MarlixVideoAdNotification");
    controller->AddState("In", 0.18f)
        .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::EaseInOut(0, 0.85f, 0.18f, 1), "Frame");
    controller->AddState("Shown", 1, true)
        .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::Constant(0, 1, 1), "Frame");
    // The backdrop fades from 0.55, the alpha it was built with, so closing starts without a jump.
    // The event at 0.15 s, the end of the state, is what removes the prompt; without it the
    // full-screen backdrop would stay and go on taking taps.
    controller->AddState("Out", 0.15f)
        .Curve(engine::AnimatedProperty::ScaleUniform, engine::AnimationCurve::EaseInOut(0, 1, 0.15f, 0.75f), "Frame")
        .Curve(engine::AnimatedProperty::Alpha, engine::AnimationCurve::EaseInOut(0, 0.55f, 0.15f, 0), "Backdrop")
        .Event(0.15f, "Destroy");
    // Only "In" moves on by itself. "Out" has no transition leading to it and is entered by Close.
    controller->AddExitTransition("In", "Shown");
    auto* animator = root->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(controller);
    // The game may stand still (time scale 0) while the prompt is up.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;

    // Added once the tree is complete, because Awake looks up the texts and buttons among the
    // children.
    root->AddComponent<MarlixVideoAdHandler>();
    return root;
}

}  // namespace

// Create calls this every time, so no start-up step is needed; the static flag makes later calls
// do nothing. The event name "Destroy" must match the one placed in the "Out" state.
void RegisterVideoAdPromptTemplate() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Templates::Register(MarlixVideoAdHandler::kTemplatePath, BuildPrompt);
    engine::AnimationEvents::Register<MarlixVideoAdHandler>("Destroy", &MarlixVideoAdHandler::Destroy);
}

// ---------------------------------------------------------------- class-wide

MarlixVideoAdHandler* MarlixVideoAdHandler::Instance() { return LiveInstance().get(); }

bool MarlixVideoAdHandler::IsActivated() { return engine::PlayerPrefs::GetString(playerPrefsKey, "false") != "false"; }

// Returns the live slot rather than the object just instantiated, since Awake may have discarded
// that one in favour of an earlier prompt. This relies on Awake having run when Instantiate
// returns. The result is also null when Awake finds the opt-in already stored as "true".
MarlixVideoAdHandler* MarlixVideoAdHandler::Create() {
    RegisterVideoAdPromptTemplate();
    if (!engine::Templates::Instantiate(kTemplatePath)) return nullptr;
    return Instance();
}

const std::vector<std::pair<SystemLanguage, std::string>>& MarlixVideoAdHandler::supportedLanguages() {
    using L = SystemLanguage;
    // The codes are matched exactly against Langcode in the language file and are not all ISO
    // language codes: Danish is "DK", Swedish "SE", Arabic "IR". A code changed here but not in
    // the file makes that language fall back to English.
    static const std::vector<std::pair<SystemLanguage, std::string>> table = {
        {L::Bulgarian, "BG"}, {L::Czech, "CS"},   {L::Danish, "DK"},     {L::German, "DE"},        {L::Greek, "GR"},
        {L::English, "EN"},   {L::Spanish, "ES"}, {L::French, "FR"},     {L::SerboCroatian, "HR"}, {L::Hungarian, "HU"},
        {L::Italian, "IT"},   {L::Dutch, "NL"},   {L::Polish, "PL"},     {L::Romanian, "RO"},      {L::Russian, "RU"},
        {L::Swedish, "SE"},   {L::Arabic, "IR"},  {L::Portuguese, "BR"}, {L::Unknown, "EN"}};
    return table;
}

std::string MarlixVideoAdHandler::GetLanguageCode(SystemLanguage systemLanguage) {
    for (const auto& [language, code] : supportedLanguages())
        if (language == systemLanguage) return code;
    return "EN";
}

const std::vector<LanguageEntry>& MarlixVideoAdHandler::languageRepository() { return Repository(); }

// ---------------------------------------------------------------- one prompt

void MarlixVideoAdHandler::Awake() {
    // The early return leaves the live slot and the back-key handler with the first prompt.
    if (MarlixVideoAdHandler* live = Instance(); live && live != this) {
        // The callers' subscriptions go to the prompt already shown.
        leaving_ = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    LiveInstance() = engine::Ref<MarlixVideoAdHandler>(this);
    // Over every popup, the prompt answers the back key as its close button, not the popup behind it.
    game::PopupModule::BackKeyTaker() = [] {
        // The handler looks up the live prompt at each key press instead of capturing one, so it
        // cannot hold on to a destroyed prompt. While "Out" plays the slot is already empty and it
        // returns false.
        MarlixVideoAdHandler* live = Instance();
        if (!live) return false;
        live->OnClickedClose();
        return true;
    };
    // A player who has already opted in is not asked again: the slot is emptied, so Create returns
    // null.
    if (engine::PlayerPrefs::GetString(playerPrefsKey, "false") == "true") {
        leaving_ = true;
        LiveInstance() = nullptr;
        engine::Object::Destroy(gameObject());
    }
    SetupTexts();
    SetupButtons();
}

// A closing prompt may be destroyed after a newer one has appeared. Both checks protect the newer
// one: its slot is not cleared, and the back-key handler goes only when no prompt is live.
void MarlixVideoAdHandler::OnDestroy() {
    if (Instance() == this) LiveInstance() = nullptr;
    if (!Instance()) game::PopupModule::BackKeyTaker() = nullptr;
}

// Picks the texts in three steps: the entry for the device language, then the file's "EN" entry,
// then the built-in English.
void MarlixVideoAdHandler::SetupTexts() {
    std::vector<LanguageEntry>& entries = Repository();
    entries.clear();
    std::string error;
    std::optional<std::string> text = engine::Resources::LoadText(kLanguageFile, &error);
    std::optional<engine::json::Json> doc;
    if (text) doc = engine::json::TryParse(*text, &error);
    if (doc && doc->is_array()) {
        for (const engine::json::Json& item : *doc) {
            // A missing key or a value that is not a string reads as empty. An item that is not an
            // object thus becomes an entry with an empty Langcode, which no language code matches.
            auto field = [&item](const char* key) {
                const engine::json::Json* v = item.is_object() ? engine::json::Find(item, key) : nullptr;
                return v && v->is_string() ? v->get<std::string>() : std::string();
            };
            entries.push_back({field("Langcode"), field("Notification"), field("Activate"), field("Hint")});
        }
    } else {
        engine::Log::Error(std::string("The video-ad prompt's language file ") + kLanguageFile +
                           " does not read; it shows English" + (error.empty() ? "" : ": " + error));
    }
    const std::string code = GetLanguageCode(game::DeviceSystemLanguage());
    auto find = [&entries](const std::string& wanted) -> const LanguageEntry* {
        for (const LanguageEntry& e : entries)
            if (e.Langcode == wanted) return &e;
        return nullptr;
    };
    // A language the file has no entry for reads as English.
    const LanguageEntry* chosen = find(code);
    if (!chosen) chosen = find("EN");
    // Copied, so this prompt keeps its texts when a later one clears the shared list.
    current_ = chosen ? *chosen : BuiltInEnglish();
    if (auto* t = FirstChildNamed<ui::Text>(gameObject(), "txt_Notification")) t->set_text(current_.Notification);
    if (auto* t = FirstChildNamed<ui::Text>(gameObject(), "txt_Activate")) t->set_text(current_.Activate);
    if (auto* t = FirstChildNamed<ui::Text>(gameObject(), "txt_Hint")) t->set_text(current_.Hint);
}

void MarlixVideoAdHandler::SetupButtons() {
    if (auto* b = FirstChildNamed<ui::Button>(gameObject(), "btn_Close"))
        b->onClick.Add(this, &MarlixVideoAdHandler::OnClickedClose);
    if (auto* b = FirstChildNamed<ui::Button>(gameObject(), "btn_Activate"))
        b->onClick.Add(this, &MarlixVideoAdHandler::OnClickedActivate);
}

// The gate for both buttons and the back key: the first call returns true, each later one false,
// so a second tap during "Out" raises nothing. Freeing the slot here, not at destruction, lets a
// new prompt open while this one still animates.
bool MarlixVideoAdHandler::Leave() {
    if (leaving_) return false;
    leaving_ = true;
    if (Instance() == this) LiveInstance() = nullptr;
    return true;
}

// The preference is written before Activated is raised, so a handler that asks IsActivated already
// gets true.
void MarlixVideoAdHandler::OnClickedActivate() {
    if (!Leave()) return;
    engine::PlayerPrefs::SetString(playerPrefsKey, "true");
    engine::PlayerPrefs::Save();
    Close();
    if (!Activated.empty()) Activated.Invoke();
}

// Stores nothing, so the next request asks again. A handler of Closed may call Create at once,
// because Leave has freed the slot.
void MarlixVideoAdHandler::OnClickedClose() {
    if (!Leave()) return;
    Close();
    if (!Closed.empty()) Closed.Invoke();
}

// Without an animator or an "Out" state no animation event would come to remove the prompt, so it
// is removed directly.
void MarlixVideoAdHandler::Close() {
    if (auto* animator = GetComponent<engine::Animator>(); animator && animator->HasState(0, "Out"))
        animator->Play("Out");
    else
        Destroy();
}

// Reached from the animation event or straight from Close. The check keeps an old prompt from
// clearing the slot of one created during its "Out".
void MarlixVideoAdHandler::Destroy() {
    if (Instance() == this) LiveInstance() = nullptr;
    engine::Object::Destroy(gameObject());
}

}  // namespace Marlix
