/*
 * Builds the start-up screen entirely in code, animates its hint and turns it into an error
 * display when start-up stops. Create makes the canvas and its texts and hands the hint and error
 * texts to the component on the root object. Update then rewrites the hint each frame until
 * ShowError stores a message; from that point the stored message keeps Update from touching the
 * hint again.
 */
#include "framework/startup/loading_screen.h"

#include "engine/core/time.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

// Returns the root object and not the component, so a caller that wants ShowError has to fetch
// LoadingScreen from it. The component is added before the texts exist; its two references are
// filled in further down.
engine::GameObject* LoadingScreen::Create() {
    ui::Canvas* canvas = ui::NewCanvas("LoadingScreen", ui::RenderMode::ScreenSpaceOverlay, {540, 960}, 0.5f);
    canvas->sortingOrder = 1000;
    engine::GameObject* root = canvas->gameObject();
    auto* screen = root->AddComponent<LoadingScreen>();

    // Anchors at opposite corners with a zero size delta stretch the background over the whole
    // canvas, whatever the screen's shape.
    ui::Image* back = ui::NewImage("Background", root->transform(), Color::FromBytes(28, 36, 58));
    auto* backRect = back->gameObject()->GetComponent<ui::RectTransform>();
    backRect->set_anchorMin({0, 0});
    backRect->set_anchorMax({1, 1});
    backRect->set_sizeDelta({0, 0});

    // Stretched only sideways: both anchors lie at half height, so the 160 is a real height while
    // the width follows the canvas.
    ui::Image* band = ui::NewImage("Band", root->transform(), Color::FromBytes(52, 66, 102));
    auto* bandRect = band->gameObject()->GetComponent<ui::RectTransform>();
    bandRect->set_anchorMin({0, 0.5f});
    bandRect->set_anchorMax({1, 0.5f});
    bandRect->set_anchoredPosition({0, 60});
    bandRect->set_sizeDelta({0, 160});

    ui::Text* title = ui::NewText("Title", root->transform(), "Hollowmarch", 56, Color::FromBytes(255, 214, 102));
    auto* titleRect = title->gameObject()->GetComponent<ui::RectTransform>();
    titleRect->set_anchoredPosition({0, 70});
    titleRect->set_sizeDelta({520, 90});
    title->alignment = engine::TextAnchor::MiddleCenter;
    title->fontStyle = engine::FontStyle::Bold;

    ui::Text* subtitle =
        ui::NewText("Subtitle", root->transform(), "a tower of game makers", 22, Color::FromBytes(220, 226, 240));
    auto* subRect = subtitle->gameObject()->GetComponent<ui::RectTransform>();
    subRect->set_anchoredPosition({0, 10});
    subRect->set_sizeDelta({520, 40});
    subtitle->alignment = engine::TextAnchor::MiddleCenter;

    ui::Text* hint = ui::NewText("Hint", root->transform(), "Loading", 24, Color::white());
    auto* hintRect = hint->gameObject()->GetComponent<ui::RectTransform>();
    hintRect->set_anchoredPosition({0, -160});
    hintRect->set_sizeDelta({520, 40});
    hint->alignment = engine::TextAnchor::MiddleCenter;
    screen->hint = hint;

    ui::Text* error = ui::NewText("Error", root->transform(), "", 20, Color::FromBytes(255, 120, 120));
    auto* errorRect = error->gameObject()->GetComponent<ui::RectTransform>();
    errorRect->set_anchoredPosition({0, -260});
    errorRect->set_sizeDelta({500, 160});
    error->alignment = engine::TextAnchor::UpperCenter;
    screen->errorText = error;
    return root;
}

// Unscaled time keeps the dots moving even when the game's time scale is zero. The counter grows
// by 2 a second, so each step lasts half a second and the cycle two: after 1.7 seconds it is 3.4,
// which gives 3 and "Loading...".
void LoadingScreen::Update() {
    if (!error_.empty() || !hint) return;
    dots_ += engine::Time::unscaledDeltaTime() * 2.f;
    int n = static_cast<int>(dots_) % 4;
    hint->set_text("Loading" + std::string(static_cast<std::size_t>(n), '.'));
}

// The full message is kept for error(), while the screen gets the shortened form. The message must
// not be empty, since Update takes an empty one to mean that loading goes on and writes the hint
// again.
void LoadingScreen::ShowError(const std::string& message) {
    error_ = message;
    if (hint) hint->set_text("The game could not start");
    if (errorText) errorText->set_text(ShownErrorText(message));
}

std::string LoadingScreen::ShownErrorText(const std::string& message) {
    // The screen has room for a few lines; the whole reason is in the log.
    constexpr std::size_t kShown = 300;
    if (message.size() <= kShown) return message;
    // The limit counts bytes, not characters. If a two-byte character occupies bytes 299 and 300,
    // byte 300 is a continuation byte, so the cut moves back to 299 and drops the character whole.
    // The note is added after the cut, so the result can be longer than 300 bytes.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return message.substr(0, cut) + "... (the whole text is in the log)";
}

}  // namespace game
