#pragma once
// Shared pieces of the SDL backends (only included inside engine/sdl).
#include <memory>

#include "engine/gfx/backend.h"

struct SDL_Surface;

namespace engine::audio {
class AudioDevice;
}

namespace engine::sdl {

gfx::Bitmap SurfaceToBitmap(SDL_Surface* s);
std::shared_ptr<gfx::ImageCodec> MakeImageCodec();
std::shared_ptr<gfx::FontEngine> MakeFontEngine();
/// The display in memory (headless).
std::shared_ptr<gfx::Display> MakeHeadlessDisplay(int width, int height);
/// A window, or none when no display can be opened.
std::shared_ptr<gfx::Display> MakeWindowDisplay(int width, int height, const char* title, bool vsync, bool resizable);
/// The sound device through SDL_mixer, or none when it cannot be opened.
std::shared_ptr<audio::AudioDevice> MakeMixerDevice();

}  // namespace engine::sdl
