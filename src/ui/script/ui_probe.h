#pragma once
// Looking at the screen as a player does: finding a widget by its object path, where it shows on
// the screen, whether a press there reaches it or something covers it, and what is wrong with the
// texts on screen. The scripted input (--ui-script) and the test driver (tests/support/ui_driver.h)
// are built on it, so both press widgets exactly as a finger would.
//
// Object paths are object names separated by "/": the last is the object's own name, each earlier
// one the name of an ancestor, in order from the top (ancestors in between may be left out).
// "UICloseGamePopup/QuitButton" finds the QuitButton below an object UICloseGamePopup; "/" at
// the start anchors the first name at a root object. Only objects active in the scene count.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game::uiprobe {

/// Every active object the path names, in hierarchy order.
std::vector<engine::GameObject*> FindAll(std::string_view path);
/// The one active object the path names; none (with the reason in error) when there is none or
/// more than one.
engine::GameObject* Find(std::string_view path, std::string* error = nullptr);
/// The object's full path from its root ("POPUPS/PopupRoot/Layer13/NoConnectionPopup").
std::string PathOf(const engine::GameObject* go);

/// The screen rectangle (pixels from the lower left) of an interface element, on a screen canvas or
/// in the tower; false for an object with no rectangle.
bool ScreenRect(const engine::GameObject* go, engine::Rect* rect);
/// Where the object shows on the screen, in pixels from the lower left: the centre of an
/// interface element's rectangle, or of a world object's position through the main camera.
bool ScreenPoint(const engine::GameObject* go, engine::Vector2* point, std::string* error = nullptr);
/// The top-most element of the interface under a screen point, or none.
engine::GameObject* TopElementAt(engine::Vector2 point);
/// Whether a press at the point reaches the object: for an interface element, the top-most element
/// there is the object or one inside it; for a world object, no element of the interface covers the
/// point. Otherwise error names what covers it.
bool Reaches(const engine::GameObject* go, engine::Vector2 point, std::string* error = nullptr);
/// Where a press on the object lands: its screen point, when that lies on the screen and a press
/// there reaches it (else error says why).
bool PressPoint(const engine::GameObject* go, engine::Vector2* point, std::string* error = nullptr);

/// Whether a pointer (an object whose child "Arrow" is its picture, placed under its target) shows
/// at its target: its picture on the screen (a few pixels of margin aside) and touching the target's
/// rectangle within `slack` pixels, or, for a tower object, within an arrow's length of its point.
/// Nothing drawn after it may hide more than a sliver of its picture. Otherwise error says where
/// it is or what covers it.
bool ArrowOnTarget(const engine::GameObject* arrow, float slack, std::string* error = nullptr);

/// How far a pointer bobs towards its target, which the scripted input's arrow check allows on
/// top of its slack; null reads as a pointer that stays put. The tutorial installs the reading of
/// its arrows, the only pointers that bob.
inline float (*PointerBob)(const engine::GameObject* arrow) = nullptr;

/// The faults of the visible texts below root (every canvas when none), one line each: a text that
/// leaves its box at the size it is drawn, shows "nan" or "inf", or a missing translation.
std::vector<std::string> TextProblems(const engine::GameObject* root = nullptr);

/// Everything TextProblems finds, and what a player sees wrong on the drawn screen, one line each:
/// - a text whose glyphs a picture drawn later covers by more than a few pixels (a popup's dimming
///   and whatever is drawn over it cover what lies behind on purpose);
/// - a word of a shown text that is a key ("employee_programmer", "DEBUG_...", "Prefabs/...");
/// - a shown picture that is a stand-in for a missing one or a debug picture;
/// - two texts whose glyphs overlap;
/// - a text the screen's edge cuts;
/// - a world label, box, floating number or panel (a world-space canvas) drawn over a popup's
///   dimming, or, while the view rests at the tower's top, under a bar of the interface (the
///   objects named in bars);
/// - a world picture grown over the whole screen.
/// Only problems of texts and pictures below root count (all of them when none).
std::vector<std::string> ScreenProblems(const engine::GameObject* root = nullptr,
                                        const std::vector<std::string>& bars = {"UIMainTopNew/Bar",
                                                                                "UIMainBottom/Bar"});

/// Where the texts and buttons of the open popups that a player reads or presses lie now, in
/// screen pixels: those drawn after the last dimming, leaving out what lies below leaveOut (its own
/// dimming too). A tutorial bubble keeps clear of them. pictures, when given, gets the popups'
/// smaller pictures (icons, stars; not their backgrounds).
std::vector<engine::Rect> PopupContentOnTop(const engine::GameObject* leaveOut,
                                            std::vector<engine::Rect>* pictures = nullptr);

}  // namespace game::uiprobe
