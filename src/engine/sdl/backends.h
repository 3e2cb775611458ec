#pragma once
// One-call set-up of the platform pieces for the executable and the tests.
//   engine::sdl::InstallHeadlessBackend();   // frames into memory, no display, no sound device
//   engine::sdl::InstallWindowBackend();     // a window when a display is there (false if not)
#include <string>

namespace engine::sdl {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Hollowmarch";
    bool vsync = true;
    bool resizable = true;
};

/// Fonts, image files and an off-screen frame of the given size; sound through a silent mixer.
void InstallHeadlessBackend(int width = 540, int height = 960);
/// Fonts, image files, a window and the sound device. Returns false (and installs nothing of the
/// window) when no display can be opened; the caller may fall back to the headless backend.
bool InstallWindowBackend(const WindowOptions& options = {});
/// A message the player must see before the game goes on (a box over the window, closed by the
/// player); nothing happens where no window can be shown.
void ShowMessage(const std::string& title, const std::string& text);
/// Closes the window and the sound device.
void ShutdownBackends();

/// The folder of the user-interface font ("gfx.fontFolder" in the settings).
std::string FontFolder();

}  // namespace engine::sdl
