/*
 * Turns test calls into injected input followed by engine frames, and looks objects up through
 * uiprobe to read them back. Press resolves a path to a point and hands it to Tap; TapWorld gets
 * its point from the main camera. The object keeps only the frame length, so pointer state lives
 * in Input and carries over from one call to the next.
 */
#include "support/ui_driver.h"

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/script/ui_probe.h"

namespace testing_support {

using engine::Input;

void UiDriver::Frames(int n) const { engine::HeadlessDriver(frameSeconds_).RunFrames(n); }

bool UiDriver::Until(const std::function<bool()>& done, int maxFrames) const {
    return engine::HeadlessDriver(frameSeconds_).RunUntil(done, maxFrames);
}

::testing::AssertionResult UiDriver::Press(std::string_view path) const {
    std::string why;
    engine::GameObject* target = game::uiprobe::Find(path, &why);
    engine::Vector2 at;
    // Whichever of the two steps fails leaves its reason in why, and no input has been sent by
    // then.
    if (!target || !game::uiprobe::PressPoint(target, &at, &why))
        return ::testing::AssertionFailure() << "cannot press " << path << ": " << why;
    Tap(at);
    return ::testing::AssertionSuccess();
}

void UiDriver::Tap(engine::Vector2 at, float holdSeconds) const {
    Input::InjectMouseButton(0, true, at);
    // The hold is rounded to whole frames, plus one so that press and release never share a frame.
    // Holding 0.5 s at 1/60 s runs 1 + 30 = 31 frames; holding 0 s runs one.
    Frames(1 + static_cast<int>(holdSeconds / frameSeconds_ + 0.5));
    Input::InjectMouseButton(0, false, at);
    Frames(2);
}

void UiDriver::TapWorld(engine::Vector3 world, float holdSeconds) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        ADD_FAILURE() << "no main camera to tap through";
        return;
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    Tap({screen.x, screen.y}, holdSeconds);
}

void UiDriver::Drag(engine::Vector2 from, engine::Vector2 to, int frames, bool release) const {
    Input::InjectMouseButton(0, true, from);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
        // The share starts at i = 1 because the press already covered the start: with 10 frames
        // the first move goes a tenth of the way and the last lands exactly on the end point. With
        // 0 frames the pointer stays where it was pressed.
        Input::InjectMouseMove(engine::Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Frames(1);
    }
    if (release) Release();
}

void UiDriver::Release() const {
    // Reads the position back from Input, so it also ends a Drag that was told not to release.
    Input::InjectMouseButton(0, false, engine::Vector2(Input::mousePosition()));
    Frames(1);
}

void UiDriver::Wheel(engine::Vector2 at, float notches) const {
    // The pointer moves first, so that the scroll applies at this point and not where the last
    // action left it.
    Input::InjectMouseMove(at);
    Input::InjectScroll({0, notches});
    Frames(1);
}

void UiDriver::Back() const {
    Input::InjectKey(engine::KeyCode::Escape, true);
    Frames(1);
    Input::InjectKey(engine::KeyCode::Escape, false);
    Frames(1);
}

engine::GameObject* UiDriver::Find(std::string_view path) const {
    std::string why;
    engine::GameObject* go = game::uiprobe::Find(path, &why);
    // The failure is not fatal: the test runs on and the caller receives null, which it must
    // handle.
    if (!go) ADD_FAILURE() << why;
    return go;
}

// Unlike Find, this records no failure when nothing matches, so it suits checks that something is
// absent; several matches also count as shown.
bool UiDriver::Shows(std::string_view path) const { return !game::uiprobe::FindAll(path).empty(); }

std::string UiDriver::Text(std::string_view path) const {
    engine::GameObject* go = Find(path);
    if (!go) return {};
    auto* text = go->GetComponent<engine::ui::Text>();
    if (!text) text = go->GetComponentInChildren<engine::ui::Text>();
    if (!text) {
        ADD_FAILURE() << path << " shows no text";
        return {};
    }
    return text->text();
}

bool UiDriver::Interactable(std::string_view path) const {
    engine::GameObject* go = Find(path);
    auto* selectable = go ? go->GetComponent<engine::ui::Selectable>() : nullptr;
    // An object without a Selectable gives a plain false; a missing object gives false and also a
    // failure from Find.
    return selectable && selectable->isActiveAndEnabled() && selectable->IsInteractable();
}

engine::Vector2 UiDriver::PointOf(std::string_view path) const {
    engine::Vector2 at;
    std::string why;
    engine::GameObject* go = Find(path);
    if (go && !game::uiprobe::ScreenPoint(go, &at, &why)) ADD_FAILURE() << why;
    return at;
}

std::vector<std::string> UiDriver::TextProblems(std::string_view rootPath) const {
    const engine::GameObject* root = nullptr;
    // A root that is not found comes back as a problem of its own. Otherwise the null root would
    // have the whole screen checked, and a mistyped path could pass.
    if (!rootPath.empty() && !(root = Find(rootPath))) return {"no object " + std::string(rootPath)};
    return game::uiprobe::TextProblems(root);
}

::testing::AssertionResult UiDriver::ScreenIsClean(std::string_view rootPath) const {
    const std::vector<std::string> problems = TextProblems(rootPath);
    if (problems.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& p : problems) failure << "\n  " << p;
    return failure;
}

}  // namespace testing_support
