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
//   wait until step 12 within 300s          until the tutorial's saved step is 12 or later
//   wait until popup UIReset within 10s     until a popup of that name is open
//   wait until object UIReset/ResetButton within 10s
//                                           until the path names a shown object
//   wait until gone BlimpSparkle within 10s until the path names no shown object
//   wait until affordable UIPurchasePopup/BuyButton within 600s
//                                           until the player can pay the price the price button
//                                           the path names shows (the tower earns meanwhile)
//                         The limits count game seconds: scaled by --time-scale, and seconds of
//                         the clock while the game stands still (a popup that freezes it), so a
//                         wait always ends. A wait that runs out fails the script as timed out.
//   press NoConnectionPopup/CloseButton     press and release a widget by its object path; fails
//                                           when it is not on screen or something covers it
//   press UIPurchaseEmployeePopup/CloseButton if shown
//                                           the same, and nothing when the path names nothing
//   press-arrow 32.1      press what the tutorial's arrow of that label points at (the button it
//                         sits on, or the tower object); fails when the arrow leaves the screen
//                         or stands off its target
//   tap-texts-away within 20s               tap the speech bubble, a few frames apart, until it
//                                           closes or the tutorial moves to another step; a
//                                           bubble still open at the limit is a wait that ran out
//   tap 270 480           press and release at a screen pixel (from the top left, as a picture)
//   drag 270 700 270 300 [frames]           press, move over the frames (default 10), release
//   wheel 270 480 -2      turn the mouse wheel at a pixel (positive: up)
//   key back              the back key (Escape)
//   key back until UICloseGamePopup         presses it until the path shows (at most 12 times):
//                                           closes whatever popups a launch opened
//   screenshot docs/screens/x.png           the screen as it is at this step, as PNG
//   expect-text UIMainTopNew/PremiumText 25 the text of the object the path names must read so
//                                           (the rest of the line); otherwise the script fails
//   read-text UIOlympiaVictory/RewardAmountText
//                                           writes what the object's text reads into the log:
//                                           "Script line N: PATH reads "TEXT"" (for a test to
//                                           check what the script saw)
//   expect-interactable UIMainBottom        every shown button below the object the path names
//                                           (and the object itself) must take presses; otherwise
//                                           the script fails naming those that do not
//   read-clock            writes the in-game clock into the log: "Script line N: the clock reads
//                         HH:MM, running (or stopped), time scale S"
//   check-screen          the screen checker (uiprobe::ScreenProblems) must find nothing now;
//                         otherwise the script fails naming what it found
//   check-screens at every step             from here on, before every step, writes each new
//                                           fault the checker finds into the log: "Screen check
//                                           before line N: ..."
//
// A line that is not a step stops the parse with the line's number; a step that cannot be done
// when its turn comes (a path that names nothing, a covered widget) stops the script likewise.
// The game exits with status 1 for a wait that ran out and with status 2 for any other failure.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class UiScript {
  public:
    struct Step {
        enum class Kind {
            Wait,
            WaitSeconds,
            WaitFor,
            WaitUntil,
            Press,
            Tap,
            Drag,
            Wheel,
            Key,
            Screenshot,
            ExpectText,
            ReadText,
            ReadClock,
            ExpectInteractable,
            PressArrow,
            TapTextsAway,
            CheckScreen,
            CheckScreens
        };
        /// What a "wait until" waits for.
        enum class Until { Step, Popup, Object, Gone, Affordable };
        Kind kind = Kind::Wait;
        Until until = Until::Step;
        int step = 0;          // the tutorial step of "wait until step"
        bool ifShown = false;  // "press PATH if shown"
        int line = 0;
        std::string text;          // path of the waits, press, key back until, screenshot, expect-text, read-text
        std::string expected;      // the text expect-text wants
        engine::Vector2 from, to;  // pixels from the top left
        double amount = 0;         // frames, seconds (also a wait's limit) or wheel notches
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
    /// Whether the failure was a wait that ran out (rather than a step that could not be done).
    bool timedOut() const { return timedOut_; }
    const std::vector<Step>& steps() const { return steps_; }

  private:
    bool Fail(const Step& s, const std::string& why);
    /// Writes what the screen checker finds before the step into the log, each fault once.
    void LogScreenProblems(const Step& s);
    /// Whether what a "wait until" waits for is there; what is there instead in seen.
    static bool UntilReached(const Step& s, std::string* seen);
    /// What the tutorial's arrow of the label points at: the button it sits in, or its target.
    static engine::GameObject* ArrowTarget(const std::string& label, std::string* why);
    /// Screen pixels (origin bottom left) of a point given from the top left.
    static engine::Vector2 ToScreen(engine::Vector2 topLeft);
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int phase_ = 0;       // frames spent in the current step
    double started_ = 0;  // real time a timed wait began
    double waited_ = 0;   // game seconds the current "wait until" has waited
    bool timedOut_ = false;
    int startStep_ = 0;   // the tutorial step a tap-texts-away began in
    engine::Vector2 at_;  // where the current press is (screen pixels)
    std::string error_;
    bool checkEveryStep_ = false;
    std::vector<std::string> reported_;
};

}  // namespace game
