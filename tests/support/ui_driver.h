#pragma once
// Drives the screen as a player does: presses widgets by object path with pointer events at their
// place on the screen, taps, drags, turns the wheel and presses the back key, all through the
// engine's input queue, and reads texts and states back. A widget that something covers cannot be
// pressed (the press fails and says what covers it), as a finger could not reach it.
//
//   testing_support::UiDriver ui;
//   ASSERT_TRUE(ui.Press("UIConfirmPopup/ConfirmButton"));
//   EXPECT_EQ(ui.Text("UIConfirmPopup/HeadText"), "Sell?");
//   EXPECT_TRUE(ui.ScreenIsClean());     // no text leaves its box, shows nan/inf or a missing key
//
// Object paths are those of ui/script/ui_probe.h. Screen points are pixels from the lower left
// (as the engine's input and cameras have them). Every action runs the frames it needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace testing_support {

class UiDriver {
  public:
    /// Each frame lasts frameSeconds of unscaled time.
    explicit UiDriver(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}

    // ---- frames
    void Frames(int n) const;
    bool Until(const std::function<bool()>& done, int maxFrames) const;

    // ---- input
    /// Presses and releases the widget the path names, at its centre; fails when it is not on
    /// screen or something covers it.
    ::testing::AssertionResult Press(std::string_view path) const;
    /// Presses at a screen point, holds it for holdSeconds and releases it.
    void Tap(engine::Vector2 at, float holdSeconds = 0) const;
    /// Taps the place on screen where the main camera shows a world point.
    void TapWorld(engine::Vector3 world, float holdSeconds = 0) const;
    /// Presses at from, moves evenly to to over frames frames, and releases there (unless
    /// release is false: then the pointer stays down at to).
    void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 10, bool release = true) const;
    /// Releases a held pointer where it is.
    void Release() const;
    /// Turns the mouse wheel at a point (positive: up).
    void Wheel(engine::Vector2 at, float notches) const;
    /// The phone's back key (Escape).
    void Back() const;

    // ---- reading
    /// The one active object the path names, or none (the test fails with the reason).
    engine::GameObject* Find(std::string_view path) const;
    /// Whether the path names an active object.
    bool Shows(std::string_view path) const;
    /// The text of the object the path names (its own text, or that of its first text child).
    std::string Text(std::string_view path) const;
    /// Whether the widget the path names takes presses (an interactable selectable).
    bool Interactable(std::string_view path) const;
    /// Where the widget the path names shows on the screen.
    engine::Vector2 PointOf(std::string_view path) const;

    // ---- checking
    /// The faults of the visible texts (below the object the path names, when given).
    std::vector<std::string> TextProblems(std::string_view rootPath = {}) const;
    /// Success when no visible text leaves its box, shows "nan" or "inf", or is a missing
    /// translation; otherwise the faults, one a line.
    ::testing::AssertionResult ScreenIsClean(std::string_view rootPath = {}) const;

  private:
    double frameSeconds_;
};

}  // namespace testing_support
