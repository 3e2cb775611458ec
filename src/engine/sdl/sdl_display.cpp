// The two displays: frames kept in memory (headless) and an SDL window.
#include <SDL.h>

#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {
namespace {

// Reports a fixed size and shows nothing: the frame stays in the bitmap the caller passes to
// Present.
class HeadlessDisplay : public gfx::Display {
  public:
    HeadlessDisplay(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void Present(const gfx::Bitmap&, std::span<const gfx::FrameRect> = {}) override {}

  private:
    int w_, h_;
};

KeyCode MapKey(SDL_Keycode k) {
    // The Android back button acts as Escape.
    if (k == SDLK_AC_BACK || k == SDLK_ESCAPE) return KeyCode::Escape;
    // The cast relies on KeyCode giving these keys the same numbers as SDL, which uses their ASCII
    // codes, such as 97 for SDLK_a.
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9) || k == SDLK_SPACE || k == SDLK_RETURN ||
        k == SDLK_BACKSPACE || k == SDLK_TAB || k == SDLK_DELETE)
        return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            break;
    }
    // The function keys are consecutive in SDL, so an offset is enough: F3 becomes KeyCode::F1 +
    // 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// A window shows frames on its own surface (copied in the window's pixel format and sent to the
// screen, only the rectangles that changed), or where it has none through a renderer's texture.
class WindowDisplay : public gfx::Display {
  public:
    // Takes ownership of both handles. A null renderer selects the surface path in Present and in
    // UpdateSize, and stays null for the display's whole life.
    WindowDisplay(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) { UpdateSize(); }
    ~WindowDisplay() override {
        // Released in order of dependence: the texture belongs to the renderer, the renderer draws
        // to the window, and the window needs the video subsystem.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool isWindow() const override { return true; }
    // Reading the flag clears it, so one loss of the window's content asks for one new present. It
    // starts true, which makes the first call ask for one as well.
    bool NeedsPresent() override {
        bool need = lost_;
        lost_ = false;
        return need;
    }

    void Present(const gfx::Bitmap& frame, std::span<const gfx::FrameRect> changed = {}) override {
        if (!renderer_) {
            PresentOnSurface(frame, changed);
            return;
        }
        // A texture cannot change size, so a frame of another size gets a new one. Its content is
        // undefined at first, and clearing texValid_ forces a full upload even when only some
        // rectangles are given.
        if (frame.width() != texW_ || frame.height() != texH_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                         frame.height());
            texW_ = frame.width();
            texH_ = frame.height();
            texValid_ = false;
        }
        if (!texture_) return;
        const int pitch = frame.width() * 4;
        // An empty list of rectangles means the whole frame, not that nothing changed.
        if (changed.empty() || !texValid_) {
            SDL_UpdateTexture(texture_, nullptr, frame.pixels().data(), pitch);
        } else {
            for (const gfx::FrameRect& r : changed) {
                const SDL_Rect area{r.x, r.y, r.width, r.height};
                // The source pointer counts pixels while the pitch counts bytes of a full frame
                // row. In a frame 540 wide, a rectangle at x 10, y 2 starts at pixel 2 * 540 + 10
                // = 1090, with a pitch of 2160.
                SDL_UpdateTexture(texture_, &area,
                                  frame.pixels().data() + static_cast<std::size_t>(r.y) * frame.width() + r.x, pitch);
            }
        }
        texValid_ = true;
        // The back buffer is undefined after a present, so the whole texture is drawn again even
        // after a partial upload. The null rectangles stretch it over the full output.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Drains SDL's queue completely, turning each event into calls on Application, World or Input.
    // Positions are handed on in frame pixels with y pointing up.
    void PumpEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Application::Quit();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        // The new size is taken over before lost_ is set, so whoever answers the
                        // request for a present already reads the new width and height.
                        UpdateSize();
                        lost_ = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                        lost_ = true;
                    else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        Application::SetPaused(true);
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                        Application::SetPaused(false);
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        World::Get().SendApplicationFocus(true);
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        World::Get().SendApplicationFocus(false);
                    break;
                case SDL_MOUSEMOTION:
                    // SDL also makes mouse events out of touches. They are skipped here and for
                    // the buttons, because the finger events below report the same touch and it
                    // would count twice.
                    if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMouseMove(ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    // Left is 0 and right is 1; the middle button and any extra ones all become 2.
                    int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                    Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
                    break;
                }
                case SDL_MOUSEWHEEL:
                    Input::InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Finger positions run from 0 to 1 with y pointing down. On a 540 by 960
                    // display, (0.5, 0.25) becomes (270, 720).
                    Vector2 p{e.tfinger.x * w_, (1.f - e.tfinger.y) * h_};
                    TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                    : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                             : TouchPhase::Moved;
                    Input::InjectTouch(static_cast<int>(e.tfinger.fingerId) + 1000, ph, p);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    // Auto-repeat is dropped, so a held key is reported as one press and one
                    // release.
                    if (e.key.repeat) break;
                    if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None)
                        Input::InjectKey(k, e.type == SDL_KEYDOWN);
                    break;
                default:
                    break;
            }
        }
    }

  private:
    // Copies the frame straight into the window's surface. Rectangles are used only when both
    // sizes match, since they are given in frame pixels.
    void PresentOnSurface(const gfx::Bitmap& frame, std::span<const gfx::FrameRect> changed) {
        // Asked again each time: a resized window gets a new surface.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const int pitch = frame.width() * 4;
        if (surface->w != frame.width() || surface->h != frame.height()) {
            // Between a resize and the frame of the new size: the old frame stretched over it.
            SDL_Surface* src =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gfx::Rgba*>(frame.pixels().data()), frame.width(),
                                                   frame.height(), 32, pitch, SDL_PIXELFORMAT_RGBA32);
            // The temporary surface only borrows the frame's pixels, so freeing it leaves the
            // bitmap intact, and as the blit's source it is only read.
            if (src) {
                SDL_BlitScaled(src, nullptr, surface, nullptr);
                SDL_FreeSurface(src);
            }
            SDL_UpdateWindowSurface(window_);
            return;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // This must live until the end of the method: the span may point to it, and its address
        // later tells a full update from a partial one.
        const gfx::FrameRect whole{0, 0, frame.width(), frame.height()};
        if (changed.empty()) changed = std::span<const gfx::FrameRect>(&whole, 1);
        rects_.clear();
        for (const gfx::FrameRect& r : changed) {
            // Empty rectangles are left out of the copy and of the update list; if no others
            // remain, nothing is sent to the screen.
            if (r.width <= 0 || r.height <= 0) continue;
            const auto* src = frame.pixels().data() + static_cast<std::size_t>(r.y) * frame.width() + r.x;
            auto* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<std::size_t>(r.y) * surface->pitch +
                        static_cast<std::size_t>(r.x) * surface->format->BytesPerPixel;
            // The surface can have another pixel format and padded rows, so the target offset uses
            // its own pitch and bytes per pixel, and the pixels are converted on the way.
            SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_RGBA32, src, pitch, surface->format->format, dst,
                              surface->pitch);
            rects_.push_back({r.x, r.y, r.width, r.height});
        }
        // The surface has to be unlocked before the window can be updated from it.
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (changed.data() == &whole)
            SDL_UpdateWindowSurface(window_);
        else if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    // Turns window coordinates into frame pixels and flips y. On a high-density screen with a 270
    // by 480 window and 540 by 960 pixels, (100, 80) becomes (200, 800).
    Vector2 ToScreen(int x, int y) const {
        int ww, wh;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(w_) / ww : 1, sy = wh > 0 ? static_cast<float>(h_) / wh : 1;
        return {x * sx, h_ - y * sy};
    }
    void UpdateSize() {
        int w = 0, h = 0;
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_, &w, &h);
        else
            SDL_GetWindowSizeInPixels(window_, &w, &h);
        // A zero size keeps the last good one, so width and height stay positive for the code that
        // paints frames.
        if (w > 0 && h > 0) w_ = w, h_ = h;
    }
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    // The texture holds a whole frame (a fresh one holds nothing to build on).
    bool texValid_ = false;
    // Kept between frames so that its storage is reused.
    std::vector<SDL_Rect> rects_;
    bool lost_ = true;
    // Zero matches no real frame, so the first present creates the texture.
    int texW_ = 0, texH_ = 0;
    int w_ = 540, h_ = 960;
};
}  // namespace

// A width or height of zero or less is replaced by its default, each on its own.
std::shared_ptr<gfx::Display> MakeHeadlessDisplay(int width, int height) {
    return std::make_shared<HeadlessDisplay>(width > 0 ? width : 540, height > 0 ? height : 960);
}

std::shared_ptr<gfx::Display> MakeWindowDisplay(int width, int height, const char* title, bool vsync, bool resizable) {
    // The game quits on SIGINT, SIGTERM and SIGHUP itself, with its save; SDL's handlers would take
    // the signals over, and its shutdown would put back the default that ends the game unsaved.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // From here each failing return gives the video subsystem back; on success the WindowDisplay
    // takes that over in its destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("No display for a window: ") + SDL_GetError());
        return nullptr;
    }
    // Only a real display counts; the dummy and off-screen drivers are for headless runs.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Every frame is drawn by our own painter; the window only shows it. Its plain surface shows
    // it for the least work: only the rectangles that changed are copied and sent to the screen
    // (a renderer copies its whole texture each frame), a GPU adds nothing to a blit, and a GL
    // driver that is itself software (virtual displays) costs twice as much per frame. A renderer
    // serves where a window has no surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // With high DPI allowed, the window can have more pixels than its size in window coordinates,
    // which is why the display size is asked in pixels and mouse positions are scaled.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        Log::Warning(std::string("The window could not be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Asking for the surface is the test of whether the window has one. It belongs to the window,
    // so it is not freed here, and no renderer is created beside it.
    if (SDL_GetWindowSurface(w)) return std::make_shared<WindowDisplay>(w, nullptr);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    // The accelerated renderer is tried only after the software one fails, and vsync is requested
    // only for it.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r) {
        Log::Warning(std::string("The window has no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_shared<WindowDisplay>(w, r);
}

}  // namespace engine::sdl
