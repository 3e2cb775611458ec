/*
 * Holds the installed display, font engine and image codec in one process-wide record. The getters
 * lend raw pointers without sharing ownership, so replacing a piece can end the life of one
 * fetched earlier. Screen asks the display for its size and uses the stored size only while none
 * is installed.
 */
#include "engine/gfx/backend.h"

namespace engine::gfx {
namespace {
struct Installed {
    std::shared_ptr<Display> display;
    std::shared_ptr<FontEngine> font;
    std::shared_ptr<ImageCodec> codec;
    int width = 540, height = 960;
};
Installed& State() {
    static Installed s;
    return s;
}
}  // namespace

void Backends::SetDisplay(std::shared_ptr<Display> d) { State().display = std::move(d); }
Display* Backends::display() { return State().display.get(); }
void Backends::SetFontEngine(std::shared_ptr<FontEngine> f) { State().font = std::move(f); }
FontEngine* Backends::fontEngine() { return State().font.get(); }
void Backends::SetImageCodec(std::shared_ptr<ImageCodec> c) { State().codec = std::move(c); }
ImageCodec* Backends::imageCodec() { return State().codec.get(); }

}  // namespace engine::gfx

namespace engine {
int Screen::width() {
    auto* d = gfx::Backends::display();
    return d ? d->width() : gfx::State().width;
}
int Screen::height() {
    auto* d = gfx::Backends::display();
    return d ? d->height() : gfx::State().height;
}
void Screen::SetSize(int width, int height) {
    // Sizes below 1 become 1: SetSize(0, -5) stores 1 x 1.
    gfx::State().width = width > 0 ? width : 1;
    gfx::State().height = height > 0 ? height : 1;
}
}  // namespace engine
