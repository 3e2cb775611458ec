/*
 * Either install function fills the engine's global slots for codec, fonts, display and sound, and
 * the window path opens its display first so that a failure returns before any slot is changed.
 */
#include "engine/sdl/backends.h"

#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/text_layout.h"
#include "engine/io/settings.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {
namespace {
void InstallCommon() {
    gfx::FrameRenderer::Ensure();
    if (!gfx::Backends::imageCodec()) gfx::Backends::SetImageCodec(MakeImageCodec());
    if (!gfx::Backends::fontEngine()) {
        gfx::Backends::SetFontEngine(MakeFontEngine());
        // Glyphs cached before this font engine was set are dropped, so later text is drawn
        // through the new one.
        gfx::ClearGlyphCache();
    }
}
}  // namespace

void InstallHeadlessBackend(int width, int height) {
    InstallCommon();
    gfx::Backends::SetDisplay(MakeHeadlessDisplay(width, height));
    audio::AudioSystem::SetDevice(nullptr);
}

bool InstallWindowBackend(const WindowOptions& o) {
    int w = static_cast<int>(Settings::GetInt("gfx.window.width", o.width));
    int h = static_cast<int>(Settings::GetInt("gfx.window.height", o.height));
    auto display = MakeWindowDisplay(w, h, o.title.c_str(), o.vsync, o.resizable);
    if (!display) return false;
    InstallCommon();
    gfx::Backends::SetDisplay(display);
    // The mixer device is null when no sound can be opened, the same value the headless set-up
    // passes, so a missing sound card does not fail the install.
    audio::AudioSystem::SetDevice(MakeMixerDevice());
    return true;
}

void ShowMessage(const std::string& title, const std::string& text) {
    // Modal over the game's window while it is still open; nothing on a display without windows.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void ShutdownBackends() {
    audio::AudioSystem::SetDevice(nullptr);
    gfx::Backends::SetDisplay(nullptr);
}

}  // namespace engine::sdl
