#pragma once
// Scripted input for tests and screenshots (the game's --ui-script FILE): one step a line, each
// fed through the same input queue as the mouse and the keyboard, so a script presses exactly
// what a player would press.
//
//   # comments and blank lines are skipped
//   wait 240              frames (1/60 s each headless); "wait 2.5s" waits seconds of unscaled
//                         game time (real time in a window, 1/60 s a frame headless)
//   wait-for Factory [600]                  until the path names a shown object (at most the
//                                           frames, 3600 unless told; then the script fails)
//   press NoConnectionPopup/CloseButton     press and release a widget by its object path; fails
//                                           when it is not on screen or something covers it
//   tap 270 480           press and release at a screen pixel (from the top left, as a picture)
//   drag 270 700 270 300 [frames]           press, move over the frames (default 10), release
//   wheel 270 480 -2      turn the mouse wheel at a pixel (positive: up)
//   key back              the back key (Escape)
//   key back until UICloseGamePopup         presses it until the path shows (at most 12 times):
//                                           closes whatever popups a launch opened
//   screenshot docs/screens/x.png           the last drawn frame as PNG
//   expect-text UIMainTopNew/PremiumText 25 the text of the object the path names must read so
//                                           (the rest of the line); otherwise the script fails
//
// A line that is not a step stops the parse with the line's number; a step that cannot be done
// when its turn comes (a path that names nothing, a covered widget) stops the script likewise.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

class UiScript {
  public:
    struct Step {
        enum class Kind { Wait, WaitSeconds, WaitFor, Press, Tap, Drag, Wheel, Key, Screenshot, ExpectText };
        Kind kind = Kind::Wait;
        int line = 0;
        std::string text;  // path of wait-for, press, key back until, screenshot and expect-text
        std::string expected;  // the text expect-text wants
        engine::Vector2 from, to;  // pixels from the top left
        double amount = 0;         // frames, seconds or wheel notches
    };

    /// The script in a text; none with error "line N: why" when a line is not a step.
    static std::optional<UiScript> Parse(const std::string& text, std::string* error);
    /// The same for a file.
    static std::optional<UiScript> Load(const std::string& file, std::string* error);

    /// Called once before each frame: does the steps due now and queues this frame's input.
    /// False once the script is done (or stopped by a failing step); run no frame for it then.
    bool BeforeFrame();
    bool done() const { return next_ >= steps_.size() || failed(); }
    bool failed() const { return !error_.empty(); }
    /// "line N: why" of the step that failed.
    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }

  private:
    bool Fail(const Step& s, const std::string& why);
    /// Screen pixels (origin bottom left) of a point given from the top left.
    static engine::Vector2 ToScreen(engine::Vector2 topLeft);
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int phase_ = 0;        // frames spent in the current step
    double started_ = 0;   // real time a timed wait began
    engine::Vector2 at_;   // where the current press is (screen pixels)
    std::string error_;
};

}  // namespace game
