/*
 * Reads a small line-based language into a list of steps and plays it back against the running
 * game, one frame at a time. Load reads a file and hands its text to Parse, which checks each
 * line's form up front, so that a misspelt step stops the script before anything is played.
 * BeforeFrame then works on the step at next_, with phase_ counting the calls that step has had. A
 * step either asks for a frame and is taken up again at the next call, or ends and lets the
 * following step run in the same call. Fail fills error_, which done() and failed() read, so a
 * failed script stays stopped.
 */
#include "ui/script/ui_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/input/input.h"
#include "engine/io/culture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/time_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/kit/widgets.h"
#include "ui/script/ui_probe.h"

namespace game {

namespace {

// Used when a drag names no frame count.
constexpr int kDefaultDragFrames = 10;
constexpr int kDefaultWaitForFrames = 3600;
// "key back until PATH": at most this many presses, each with a few frames for what it closes.
constexpr int kMostBackPresses = 12;
// The key goes down in the first frame and up in the second, and the other two are left for the
// game to react. Twelve presses of four frames make 48 frames before the step gives up.
constexpr int kFramesPerBackPress = 4;
// Besides refusing absurd waits, this bound keeps frame counts small enough for the casts to int
// in BeforeFrame.
constexpr double kLongestWait = 1.0e6;
// The speech bubble's tap area, and the frames between two taps on it (a text needs a frame to
// take the next one).
constexpr const char* kBubbleTapArea = "TutorialPopup/ClickArea";
// One frame down, one up and two idle, so taps start at phases 0, 4, 8 and so on.
constexpr int kFramesPerBubbleTap = 4;
// The tutorial's arrows are named after their labels and sit on their targets.
constexpr const char* kArrowPrefix = "TutorialArrow_";

// Splits on whitespace, which includes a carriage return, so lines ending in CR LF give the same
// words as lines ending in LF. No word in the result is empty.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Writes out on success only. Infinity and NaN are refused here because a NaN would slip through
// the callers' range checks: both "NaN < 0" and "NaN > limit" are false.
bool Number(const std::string& text, double& out) {
    const auto v = engine::culture::TryParseDouble(text);
    if (!v || !std::isfinite(*v)) return false;
    out = *v;
    return true;
}

// Zero is allowed, and callers that need at least 1 test for it themselves. "2.5" is refused
// because it differs from its floor. Here out may be written even when the result is false, so a
// caller must drop the step then.
bool WholeNumber(const std::string& text, double& out) {
    return Number(text, out) && out >= 0 && out == std::floor(out) && out <= kLongestWait;
}

/// The text after the step's name (a path may hold blanks).
std::string Rest(const std::string& line, const std::string& word) {
    // The word is the first one on the line, so the first match is the step's name itself, even if
    // the path repeats it later.
    std::size_t at = line.find(word);
    std::string rest = at == std::string::npos ? std::string() : line.substr(at + word.size());
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    rest = rest.substr(first);
    // Also drops a trailing carriage return. If that is all there is, find_last_not_of gives npos,
    // npos + 1 wraps to 0, and the erase empties the string.
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    return rest;
}

}  // namespace

// Stops at the first bad line and gives up the steps read so far. A text with no steps in it is
// valid and gives a script that is done at once. The error pointer may be null.
std::optional<UiScript> UiScript::Parse(const std::string& text, std::string* error) {
    UiScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures number by reference, so the message carries the line being read at the time of the
    // call.
    auto bad = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so that the numbers in messages
        // match those of a text editor.
        ++number;
        const std::vector<std::string> w = Words(line);
        // The empty test has to come first, since w[0] exists only when the line has a word.
        if (w.empty() || w[0][0] == '#') continue;
        Step s;
        s.line = number;
        const std::string& name = w[0];
        // Reads two neighbouring words as a pixel and checks that both exist. For "drag 270 700
        // 270 300", point(1) gives (270, 700) and point(3) gives (270, 300). The pixel isn't
        // checked against the screen's size.
        auto point = [&](std::size_t at, engine::Vector2& p) {
            double x = 0, y = 0;
            if (w.size() <= at + 1 || !Number(w[at], x) || !Number(w[at + 1], y)) return false;
            p = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        // Has to stand before the plain "wait" branch, which would take "until" for a malformed
        // frame count.
        if (name == "wait" && w.size() > 1 && w[1] == "until") {
            // wait until step N | popup NAME | object PATH, within Ss
            s.kind = Step::Kind::WaitUntil;
            const char* form =
                "wait until takes \"step N\", \"popup NAME\", \"object PATH\", \"gone PATH\" or \"affordable PATH\" "
                "and a limit: "
                "wait until step 12 within 60s";
            // The words are counted exactly: wait, until, step, 12, within, 60s. A path in this
            // form therefore can't hold a blank, unlike one given to press.
            if (w.size() != 6 || w[4] != "within") return bad(form);
            if (w[2] == "step") {
                s.until = Step::Until::Step;
                double n = 0;
                if (!WholeNumber(w[3], n) || n < 1 || n > 45)
                    return bad("wait until step takes a step of 1 to 45, not \"" + w[3] + "\"");
                s.step = static_cast<int>(n);
            } else if (w[2] == "popup") {
                s.until = Step::Until::Popup;
            } else if (w[2] == "object") {
                s.until = Step::Until::Object;
            } else if (w[2] == "gone") {
                s.until = Step::Until::Gone;
            } else if (w[2] == "affordable") {
                s.until = Step::Until::Affordable;
            } else {
                return bad(form);
            }
            // For the step form this holds the digits as well, but the check goes by s.step.
            s.text = w[3];
            const std::string& limit = w[5];
            // The length is tested first so that a digit can stand before the "s". "60s" is cut to
            // "60" and gives 60, while "s" alone and "60" without the unit are refused. Zero is
            // refused too.
            if (limit.size() < 2 || limit.back() != 's' || !Number(limit.substr(0, limit.size() - 1), s.amount) ||
                s.amount <= 0 || s.amount > kLongestWait)
                return bad("wait until takes a limit in game seconds above 0, as \"within 30s\", not \"" + limit +
                           "\"");
        } else if (name == "wait") {
            if (w.size() != 2) return bad("wait takes one number of frames (or seconds, as \"2.5s\")");
            const std::string& v = w[1];
            // The trailing "s" picks the unit: "2.5s" is 2.5 seconds and "240" is 240 frames. A
            // lone "s" goes to the frame branch and fails there as a number.
            if (v.size() > 1 && v.back() == 's') {
                s.kind = Step::Kind::WaitSeconds;
                if (!Number(v.substr(0, v.size() - 1), s.amount) || s.amount < 0 || s.amount > kLongestWait)
                    return bad("wait takes seconds of 0 or more, not \"" + v + "\"");
            } else {
                s.kind = Step::Kind::Wait;
                if (!WholeNumber(v, s.amount)) return bad("wait takes a whole number of frames, not \"" + v + "\"");
            }
        } else if (name == "wait-for") {
            s.kind = Step::Kind::WaitFor;
            // Set before the optional third word is read, which then overwrites it.
            s.amount = kDefaultWaitForFrames;
            if (w.size() != 2 && w.size() != 3) return bad("wait-for takes an object path and a number of frames");
            s.text = w[1];
            if (w.size() == 3 && !WholeNumber(w[2], s.amount))
                return bad("wait-for takes a whole number of frames, not \"" + w[2] + "\"");
        } else if (name == "press") {
            s.kind = Step::Kind::Press;
            s.text = Rest(line, "press");
            // "press PATH if shown": a popup that may have closed by itself is closed if not.
            const std::string optional = "if shown";
            // The blank put in front makes "if shown" match only as words of their own. It also
            // catches "press if shown": the text becomes " if shown", the path left over is empty,
            // and the line is refused for having none rather than pressing something called "if
            // shown".
            const std::string words = " " + s.text;
            if (words.size() > optional.size() &&
                words.compare(words.size() - optional.size() - 1, optional.size() + 1, " " + optional) == 0) {
                s.ifShown = true;
                // Cuts off the two words and the blank before them. The size test above keeps this
                // subtraction from wrapping below zero. The next lines trim the added blank and
                // any others left around the path.
                s.text = words.substr(0, words.size() - optional.size() - 1);
                const auto first = s.text.find_first_not_of(" \t");
                s.text = first == std::string::npos ? std::string() : s.text.substr(first);
                s.text.erase(s.text.find_last_not_of(" \t") + 1);
            }
            if (s.text.empty()) return bad("press takes an object path");
        } else if (name == "tap") {
            s.kind = Step::Kind::Tap;
            if (w.size() != 3 || !point(1, s.from)) return bad("tap takes a pixel: tap X Y");
        } else if (name == "drag") {
            s.kind = Step::Kind::Drag;
            s.amount = kDefaultDragFrames;
            if ((w.size() != 5 && w.size() != 6) || !point(1, s.from) || !point(3, s.to))
                return bad("drag takes two pixels and a number of frames: drag X1 Y1 X2 Y2 [FRAMES]");
            // At least one frame, so that at least one move is queued between the press and the
            // release.
            if (w.size() == 6 && (!WholeNumber(w[5], s.amount) || s.amount < 1))
                return bad("drag takes a whole number of frames, 1 or more, not \"" + w[5] + "\"");
        } else if (name == "wheel") {
            s.kind = Step::Kind::Wheel;
            // Notches may be negative or fractional, as Number asks only for a finite value.
            if (w.size() != 4 || !point(1, s.from) || !Number(w[3], s.amount))
                return bad("wheel takes a pixel and notches: wheel X Y N");
        } else if (name == "key") {
            s.kind = Step::Kind::Key;
            // The two lengths allowed are "key back" and "key back until PATH". An empty s.text
            // later tells BeforeFrame that it is the single press.
            if ((w.size() != 2 && w.size() != 4) || w[1] != "back")
                return bad("key knows only \"back\" (and \"back until PATH\")");
            if (w.size() == 4) {
                if (w[2] != "until") return bad("key back takes \"until PATH\", not \"" + w[2] + "\"");
                s.text = w[3];
            }
        } else if (name == "screenshot") {
            s.kind = Step::Kind::Screenshot;
            s.text = Rest(line, "screenshot");
            if (s.text.empty()) return bad("screenshot takes a file path");
            // Relative to where the game was started, like --screenshot.
            s.text = std::filesystem::absolute(s.text).string();
        } else if (name == "expect-text") {
            s.kind = Step::Kind::ExpectText;
            if (w.size() < 2) return bad("expect-text takes an object path and the text it should show");
            s.text = w[1];
            // The rest of the line after the path, as it stands (it may hold blanks).
            const std::string rest = Rest(line, "expect-text");
            // The rest of the line starts with the path, so cutting off the path's length leaves
            // the wanted text. "UIMainTopNew/PremiumText 25" leaves " 25", and the erase below
            // makes that "25". With nothing after the path the expected text is empty, so the step
            // then wants the object to show no text.
            s.expected = rest.substr(std::min(rest.size(), s.text.size()));
            s.expected.erase(0, s.expected.find_first_not_of(" \t"));
        } else if (name == "press-arrow") {
            s.kind = Step::Kind::PressArrow;
            if (w.size() != 2) return bad("press-arrow takes the arrow's label");
            s.text = w[1];
        } else if (name == "tap-texts-away") {
            s.kind = Step::Kind::TapTextsAway;
            // The same limit form as in "wait until": a number above 0 with an "s" right behind
            // it.
            if (w.size() != 3 || w[1] != "within" || w[2].size() < 2 || w[2].back() != 's' ||
                !Number(w[2].substr(0, w[2].size() - 1), s.amount) || s.amount <= 0 || s.amount > kLongestWait)
                return bad("tap-texts-away takes a limit in game seconds: tap-texts-away within 20s");
        } else if (name == "expect-interactable") {
            s.kind = Step::Kind::ExpectInteractable;
            if (w.size() != 2) return bad("expect-interactable takes an object path");
            s.text = w[1];
        } else if (name == "read-clock") {
            s.kind = Step::Kind::ReadClock;
            if (w.size() != 1) return bad("read-clock takes nothing more");
        } else if (name == "read-text") {
            s.kind = Step::Kind::ReadText;
            if (w.size() != 2) return bad("read-text takes an object path");
            s.text = w[1];
        } else if (name == "check-screen") {
            s.kind = Step::Kind::CheckScreen;
            if (w.size() != 1) return bad("check-screen takes nothing more");
        } else if (name == "check-screens") {
            s.kind = Step::Kind::CheckScreens;
            if (w.size() != 4 || w[1] != "at" || w[2] != "every" || w[3] != "step")
                return bad("check-screens takes \"at every step\"");
        } else {
            return bad("unknown step \"" + name +
                       "\" (steps: wait, wait until, wait-for, press, tap, drag, wheel, key, screenshot, expect-text, "
                       "expect-interactable, read-text, read-clock, press-arrow, tap-texts-away, check-screen, "
                       "check-screens at every step)");
        }
        // Reached only by a line that passed its branch's checks, so BeforeFrame can use the
        // fields without testing them again.
        script.steps_.push_back(std::move(s));
    }
    return script;
}

std::optional<UiScript> UiScript::Load(const std::string& file, std::string* error) {
    // A folder opens as a stream that reads nothing: it would pass as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        if (error) *error = "cannot read the script " + file + ": it is a folder";
        return std::nullopt;
    }
    // Opened as raw bytes, so a carriage return stays in the text. Words splits on it and Rest
    // trims it.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the script " + file;
        return std::nullopt;
    }
    // No script is this long; an endless source (a device) is cut off rather than read for ever.
    constexpr std::size_t kMostScriptBytes = 4u << 20;
    std::string text;
    char buffer[8192];
    // The last read usually comes up short and reports failure, so gcount decides whether there
    // are still bytes to keep. A file of 10000 bytes gives 8192, then 1808 with a failed read,
    // then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so the text goes past the limit by at most one buffer. Exactly
        // 4194304 bytes still pass.
        if (text.size() > kMostScriptBytes) {
            if (error)
                *error = "cannot read the script " + file + ": it is longer than " + std::to_string(kMostScriptBytes) +
                         " bytes";
            return std::nullopt;
        }
    }
    // Reaching the end of the file sets the eof and fail bits but not this one, which stands for a
    // real read error.
    if (in.bad()) {
        if (error) *error = "cannot read the script " + file;
        return std::nullopt;
    }
    std::string why;
    auto script = Parse(text, &why);
    if (!script && error) *error = file + ": " + why;
    return script;
}

// Faults are told apart by their whole text, and reported_ is kept for as long as the script
// lives. A fault that lasts over many steps is therefore logged once, under the first step it was
// seen before.
void UiScript::LogScreenProblems(const Step& s) {
    for (const std::string& p : uiprobe::ScreenProblems()) {
        if (std::find(reported_.begin(), reported_.end(), p) != reported_.end()) continue;
        reported_.push_back(p);
        engine::Log::Warning("Screen check before line " + std::to_string(s.line) + ": " + p);
    }
}

// The line prefix makes error_ non-empty even if why is empty, and a non-empty error_ is what
// marks the script as failed. It returns false so that BeforeFrame can pass the result straight
// on. A wait that ran out must set timedOut_ itself before calling this.
bool UiScript::Fail(const Step& s, const std::string& why) {
    error_ = "line " + std::to_string(s.line) + ": " + why;
    return false;
}

// Wants exactly one arrow of the label and refuses to choose among several. The why pointer must
// not be null, as it is written without a test.
engine::GameObject* UiScript::ArrowTarget(const std::string& label, std::string* why) {
    const std::vector<engine::GameObject*> arrows = uiprobe::FindAll(kArrowPrefix + label);
    if (arrows.size() != 1) {
        *why = arrows.empty() ? "no arrow of that label shows" : "more than one arrow has that label";
        return nullptr;
    }
    engine::Transform* target = arrows.front()->transform()->parent();
    if (!target) {
        *why = "the arrow sits on nothing";
        return nullptr;
    }
    // An arrow on a label inside a button points at the button, as a finger presses it.
    for (engine::Transform* t = target; t; t = t->parent())
        if (t->gameObject()->GetComponent<engine::ui::Selectable>()) return t->gameObject();
    // Nothing up the chain is selectable, so what the arrow sits on is the target itself.
    return target->gameObject();
}

// A look at the present state that changes nothing, so it can be repeated each frame. The seen
// pointer must not be null. Its text has a meaning only when the result is false, since some cases
// fill it before they know the answer.
bool UiScript::UntilReached(const Step& s, std::string* seen) {
    switch (s.until) {
        case Step::Until::Step: {
            // The saved step: it only grows, so a step passed over in one frame still counts.
            const auto* users = ServiceManager::TryGetService<UserService>();
            // Without the service or a player's record the wait simply goes on, as the record may
            // still come.
            const UserData* user = users ? users->User() : nullptr;
            const int step = user ? user->TutorialStep : 0;
            *seen = user ? "the step is " + std::to_string(step) : "no player's record yet";
            return user && step >= s.step;
        }
        case Step::Until::Popup: {
            auto* popups = ModuleManager::GetModule<IPopupModule>();
            std::string open;
            if (popups) {
                for (IPopup* p : popups->ActivePopups()) {
                    const engine::GameObject* go = p ? p->GetGameObject() : nullptr;
                    if (!go) continue;
                    // The popup's own name has to match in full. The names passed over are
                    // gathered for the message in case the wait runs out.
                    if (go->name() == s.text) return true;
                    open += (open.empty() ? "" : ", ") + go->name();
                }
            }
            *seen = open.empty() ? "no popup is open" : "open: " + open;
            return false;
        }
        case Step::Until::Object:
            *seen = "nothing shown is named so";
            // One match or several will do here, while the affordable form below needs exactly
            // one.
            return !uiprobe::FindAll(s.text).empty();
        case Step::Until::Gone:
            *seen = "it still shows";
            return uiprobe::FindAll(s.text).empty();
        case Step::Until::Affordable: {
            const std::vector<engine::GameObject*> found = uiprobe::FindAll(s.text);
            const kit::PriceButton* button = nullptr;
            // With several matches it would be unclear whose price is meant, so button stays null
            // and the wait goes on. The object's own price button goes before one among its
            // children.
            if (found.size() == 1) {
                button = found.front()->GetComponent<kit::PriceButton>();
                if (!button) button = found.front()->GetComponentInChildren<kit::PriceButton>();
            }
            const auto* users = ServiceManager::TryGetService<UserService>();
            const engine::ui::Text* text = button ? button->priceText.get() : nullptr;
            // The price is read back from the label on the button, so the wait goes by the amount
            // the player sees. A label that doesn't parse as a number counts as no price yet, not
            // as a failure.
            const auto price = text ? HexavigesimalNumber::TryParse(text->text()) : std::nullopt;
            if (!users || !price) {
                *seen = found.size() != 1 ? "the path names " + std::to_string(found.size()) + " shown objects"
                                          : "no price shows there";
                return false;
            }
            *seen = "the price is " + text->text();
            return users->CanAfford(*price, button->currency());
        }
    }
    return false;
}

// Flips y only. On a screen 960 pixels high, "tap 270 700" becomes (270, 260). The height is read
// at each call, so a point is converted for the screen's size at that moment.
engine::Vector2 UiScript::ToScreen(engine::Vector2 p) {
    return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
}

// In the switch below, leaving a case with frame still false means that the step is finished.
// Setting frame to true means that it needs the coming frame and will be called again with the
// next phase.
bool UiScript::BeforeFrame() {
    using engine::Input;
    while (!done()) {
        const Step& s = steps_[next_];
        // The number of earlier calls this step has had: 0 on the first, where steps do their
        // setup. It is raised before the work, so each later call sees the next value.
        const int phase = phase_++;
        // Once per step, before it does anything. The step that turns the checks on has already
        // passed this line, so they begin with the step after it.
        if (phase == 0 && checkEveryStep_) LogScreenProblems(s);
        bool frame = false;  // the step goes on in the coming frame
        switch (s.kind) {
            case Step::Kind::Wait:
                // "wait 3" asks for a frame at phases 0, 1 and 2 and ends at phase 3. "wait 0"
                // ends at once without a frame.
                frame = phase < static_cast<int>(s.amount);
                break;
            case Step::Kind::WaitSeconds: {
                const double now = engine::World::Get().unscaledTime();
                if (phase == 0) started_ = now;
                frame = now - started_ < s.amount;
                break;
            }
            case Step::Kind::WaitFor:
                // Looked at before the limit, so an object that appears in the very last frame
                // still counts. With a limit of 0 the path is looked up once and no frame is run.
                if (!uiprobe::FindAll(s.text).empty()) break;
                if (phase >= static_cast<int>(s.amount)) {
                    timedOut_ = true;
                    return Fail(s, s.text + " did not show within " + std::to_string(phase) + " frames");
                }
                frame = true;
                break;
            case Step::Kind::WaitUntil: {
                // Game seconds since the wait began; a frozen game counts the clock's seconds.
                if (phase == 0) {
                    // At the first call the last frame's time belongs to the step before, so
                    // nothing is added yet.
                    waited_ = 0;
                } else {
                    const auto& world = engine::World::Get();
                    waited_ += world.timeScale() > 0 ? world.deltaTime() : world.unscaledDeltaTime();
                }
                std::string seen;
                // The goal is tested before the limit, so a wait that succeeds just as the time is
                // up doesn't fail.
                if (UntilReached(s, &seen)) break;
                if (waited_ >= s.amount) {
                    timedOut_ = true;
                    const std::string what = s.until == Step::Until::Step     ? "step " + std::to_string(s.step)
                                             : s.until == Step::Until::Popup  ? "popup " + s.text
                                             : s.until == Step::Until::Object ? "object " + s.text
                                             : s.until == Step::Until::Gone   ? "gone " + s.text
                                                                              : "affordable " + s.text;
                    char limit[32];
                    // %g prints a limit of 60 as "60", where std::to_string would give
                    // "60.000000".
                    std::snprintf(limit, sizeof limit, "%g", s.amount);
                    return Fail(s, "wait until " + what + " ran out after " + limit + " game seconds (" + seen + ")");
                }
                frame = true;
                break;
            }
            case Step::Kind::Press:
            case Step::Kind::PressArrow:
            case Step::Kind::Tap:
                // These three kinds differ only in how they find at_. The button goes down at
                // phase 0 and up at phase 1, and the step ends at phase 2, so the game runs one
                // frame with it down and one after the release. As at_ is kept from phase 0, the
                // release lands on the same pixel even if the widget has moved or closed.
                if (phase == 0) {
                    if (s.kind == Step::Kind::Press) {
                        // Skips the step only when the path matches nothing. If something does
                        // match, it must be as pressable as for a plain press.
                        if (s.ifShown && uiprobe::FindAll(s.text).empty()) break;
                        std::string why;
                        engine::GameObject* target = uiprobe::Find(s.text, &why);
                        if (!target || !uiprobe::PressPoint(target, &at_, &why)) return Fail(s, "cannot press: " + why);
                    } else if (s.kind == Step::Kind::PressArrow) {
                        std::string why;
                        engine::GameObject* target = ArrowTarget(s.text, &why);
                        if (!target || !uiprobe::PressPoint(target, &at_, &why))
                            return Fail(s, "cannot press the arrow " + s.text + ": " + why);
                        // The arrow the player follows shows on the screen at what it points at.
                        engine::GameObject* arrow = uiprobe::FindAll(kArrowPrefix + s.text).front();
                        // PointerBob can be unset and then counts as 0, which leaves the fixed 4.
                        // This check stands before the mouse goes down, so a script that fails
                        // here leaves no button held.
                        const float bob = uiprobe::PointerBob ? uiprobe::PointerBob(arrow) : 0.f;
                        if (!uiprobe::ArrowOnTarget(arrow, bob + 4.f, &why))
                            return Fail(s, "the arrow " + s.text + " " + why);
                    } else {
                        at_ = ToScreen(s.from);
                    }
                    Input::InjectMouseButton(0, true, at_);
                    frame = true;
                } else if (phase == 1) {
                    Input::InjectMouseButton(0, false, at_);
                    frame = true;
                }
                break;
            case Step::Kind::Drag: {
                const int frames = static_cast<int>(s.amount);
                const engine::Vector2 from = ToScreen(s.from), to = ToScreen(s.to);
                if (phase == 0) {
                    Input::InjectMouseButton(0, true, from);
                    frame = true;
                } else if (phase <= frames) {
                    // With 10 frames, phases 1 to 10 move by tenths of the way and phase 11
                    // releases, 12 frames in all with the press. The last move is already at the
                    // end point, so the release adds no jump. The cast keeps the division from
                    // being a whole-number one, which would give 0 until the last move.
                    Input::InjectMouseMove(engine::Vector2::Lerp(from, to, static_cast<float>(phase) / frames));
                    frame = true;
                } else if (phase == frames + 1) {
                    Input::InjectMouseButton(0, false, to);
                    frame = true;
                }
                break;
            }
            case Step::Kind::Wheel:
                if (phase == 0) {
                    // The move is queued before the scroll, so that the pointer is already at the
                    // pixel when the wheel turns.
                    Input::InjectMouseMove(ToScreen(s.from));
                    Input::InjectScroll({0, static_cast<float>(s.amount)});
                    frame = true;
                }
                break;
            case Step::Kind::Key: {
                // One press; with "until", presses a few frames apart until the path shows.
                const int press = phase / kFramesPerBackPress, step = phase % kFramesPerBackPress;
                // The path is looked up at the start of each press and not between them. If it
                // shows already, no key is pressed at all.
                if (!s.text.empty() && step == 0 && !uiprobe::FindAll(s.text).empty()) break;
                if (s.text.empty() && press > 0) break;
                // Reached at phase 48, after the twelfth press has had its four frames and the
                // lookup above has failed once more. timedOut_ stays false, so this counts as a
                // step that couldn't be done and not as a wait that ran out.
                if (press >= kMostBackPresses)
                    return Fail(s,
                                s.text + " did not show after " + std::to_string(press) + " presses of the back key");
                // Down at step 0 and up at step 1. Steps 2 and 3 queue nothing.
                if (step < 2) Input::InjectKey(engine::KeyCode::Escape, step == 0);
                frame = true;
                break;
            }
            case Step::Kind::ExpectText:
            case Step::Kind::ReadText: {
                std::string why;
                engine::GameObject* target = uiprobe::Find(s.text, &why);
                if (!target) return Fail(s, "cannot read: " + why);
                auto* text = target->GetComponent<engine::ui::Text>();
                if (!text) text = target->GetComponentInChildren<engine::ui::Text>();
                // An object with no text on it or below it reads as empty. The comparison is
                // exact, including case and blanks inside the text.
                const std::string shown = text ? text->text() : std::string();
                if (s.kind == Step::Kind::ReadText)
                    engine::Log::Info("Script line " + std::to_string(s.line) + ": " + s.text + " reads \"" + shown +
                                      "\"");
                else if (shown != s.expected)
                    return Fail(s, s.text + " shows \"" + shown + "\", not \"" + s.expected + "\"");
                break;
            }
            case Step::Kind::TapTextsAway: {
                // The texts of the step that shows them: a tap that moves the tutorial on ends
                // the step, so that the next step's texts are the script's to tap.
                const auto* users = ServiceManager::TryGetService<UserService>();
                // No record yet counts as step 0, so a record arriving at a later step also reads
                // as a move of the tutorial.
                const int tutorialStep = users && users->User() ? users->User()->TutorialStep : 0;
                if (phase == 0) {
                    waited_ = 0;
                    startStep_ = tutorialStep;
                } else if (tutorialStep != startStep_ && phase % kFramesPerBubbleTap == 0) {
                    // A change of step ends this only at the start of a beat. If the tap itself
                    // moves the tutorial on, the change can show at phase 1, and leaving then
                    // would skip the release and keep the mouse button down.
                    break;
                } else {
                    const auto& world = engine::World::Get();
                    waited_ += world.timeScale() > 0 ? world.deltaTime() : world.unscaledDeltaTime();
                }
                const int beat = phase % kFramesPerBubbleTap;
                engine::GameObject* bubble = nullptr;
                if (beat == 0) {
                    bubble = uiprobe::Find(kBubbleTapArea);
                    // A bubble that isn't open, even at the first look, ends the step as done.
                    // This comes before the limit, so one that closes at the last moment passes.
                    // As both are tested only at beat 0, the step can run up to three frames past
                    // its limit.
                    if (!bubble) break;  // closed
                    if (waited_ >= s.amount) {
                        timedOut_ = true;
                        char limit[32];
                        std::snprintf(limit, sizeof limit, "%g", s.amount);
                        return Fail(s,
                                    std::string("the speech bubble was still open after ") + limit + " game seconds");
                    }
                    std::string why;
                    if (!uiprobe::PressPoint(bubble, &at_, &why))
                        return Fail(s, "cannot tap the speech bubble: " + why);
                    Input::InjectMouseButton(0, true, at_);
                } else if (beat == 1) {
                    Input::InjectMouseButton(0, false, at_);
                }
                frame = true;
                break;
            }
            case Step::Kind::ExpectInteractable: {
                std::string why;
                engine::GameObject* target = uiprobe::Find(s.text, &why);
                if (!target) return Fail(s, "cannot look at: " + why);
                // Buttons: sliders and other controls that only show a value are left out.
                std::vector<engine::ui::Button*> buttons = target->GetComponentsInChildren<engine::ui::Button>();
                // Adds the object's own button only if the search below it hasn't returned it, so
                // that no button is named twice.
                if (auto* own = target->GetComponent<engine::ui::Button>();
                    own && std::find(buttons.begin(), buttons.end(), own) == buttons.end())
                    buttons.insert(buttons.begin(), own);
                std::string locked;
                for (const engine::ui::Button* b : buttons) {
                    // A part folded away to nothing (the mini-quest circle between quests) shows
                    // no button.
                    if (auto* rect = dynamic_cast<engine::RectTransform*>(b->transform())) {
                        engine::Vector3 corners[4];
                        rect->GetWorldCorners(corners);
                        // Corners 0 and 2 lie opposite each other, so an equal x or y means no
                        // width or no height.
                        if (corners[0].x == corners[2].x || corners[0].y == corners[2].y) continue;
                    }
                    if (!b->IsInteractable()) locked += (locked.empty() ? "" : ", ") + uiprobe::PathOf(b->gameObject());
                }
                // The names are gathered first, so one failure lists all the locked buttons. An
                // object without buttons passes.
                if (!locked.empty()) return Fail(s, "these do not take presses: " + locked);
                break;
            }
            case Step::Kind::ReadClock: {
                const auto* clock = ServiceManager::TryGetService<TimeService>();
                if (!clock) return Fail(s, "cannot read the clock: the game has none yet");
                // The casts cut off a fraction instead of rounding, so the minutes can't be
                // rounded up to 60.
                const int hour = static_cast<int>(clock->CurrentHour());
                const int minute = static_cast<int>(clock->CurrentMinute);
                char line[160];
                std::snprintf(line, sizeof line, "Script line %d: the clock reads %02d:%02d, %s, time scale %g", s.line,
                              hour, minute, clock->IsRunning() ? "running" : "stopped",
                              static_cast<double>(engine::World::Get().timeScale()));
                engine::Log::Info(line);
                break;
            }
            case Step::Kind::CheckScreen: {
                // Takes what the checker finds now without looking at reported_, so faults already
                // logged by "check-screens" fail the step as well.
                const std::vector<std::string> problems = uiprobe::ScreenProblems();
                if (!problems.empty()) {
                    std::string all;
                    for (const std::string& p : problems) all += "\n  " + p;
                    return Fail(s, "the screen shows faults:" + all);
                }
                break;
            }
            case Step::Kind::CheckScreens:
                // Nothing here sets it back, so the checks go on to the end of the script.
                checkEveryStep_ = true;
                break;
            case Step::Kind::Screenshot: {
                // A run without a window may not have drawn the frames since the last one asked
                // for: the picture is of the screen as it is now.
                if (engine::gfx::FrameRenderer::drawOnlyWhenAsked()) {
                    // Drawn in full: the parts a frame keeps from the one before may be from any
                    // frame ago.
                    engine::gfx::FrameRenderer::Invalidate();
                    engine::gfx::FrameRenderer::RenderNow();
                }
                std::error_code ec;
                const std::filesystem::path file(s.text);
                // A folder that can't be made isn't reported here: the error goes into ec, and the
                // save below then fails with its own reason.
                if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
                std::string why;
                if (!engine::gfx::FrameRenderer::SaveScreenshot(file, &why))
                    return Fail(s, "could not write the screenshot " + s.text + ": " + why);
                break;
            }
        }
        // Looks at this step and the next three, counted in steps and not in frames. A "wait 240"
        // right before a screenshot therefore asks for a drawing in each of its 240 frames.
        if (frame) {
            // A run without a window draws a frame only when asked: a screenshot a few steps
            // ahead saves the coming frame's picture, so that frame is drawn.
            for (std::size_t i = next_; i < steps_.size() && i < next_ + 4; ++i)
                if (steps_[i].kind == Step::Kind::Screenshot) engine::gfx::FrameRenderer::RequestFrame();
            return true;
        }
        // The step is done, and the loop goes straight on to the next one at phase 0. A failed
        // step returned earlier, so next_ still points at it.
        ++next_;
        phase_ = 0;
    }
    return false;
}

}  // namespace game
