/*
 * Resizes images to a given width or height in their sprite's proportions, and switches particle
 * emission. The image functions first go through NativeSize, which resets the rect so that earlier
 * scaling cannot distort the ratio.
 */
#include "framework/helpers/ui_extensions.h"

#include "engine/ui/rect_transform.h"

namespace game {
namespace {
// The native size after SetNativeSize, or none when the image has no sprite or no rect.
bool NativeSize(engine::ui::Image* image, engine::Vector2& size) {
    if (!image || !image->activeSprite() || !image->rectTransform()) return false;
    image->SetNativeSize();
    size = image->rectTransform()->sizeDelta();
    // Both sides must be positive because callers divide by them; on failure here the native size
    // has already been applied.
    return size.x > 0 && size.y > 0;
}
}  // namespace

void ImageExtensions::ScaleRelativeToWidth(engine::ui::Image* image, int width) {
    engine::Vector2 native;
    if (!NativeSize(image, native)) return;
    float aspect = native.x / native.y;
    // A 200 by 100 sprite has aspect 2, so width 50 gives height 25.
    image->rectTransform()->set_sizeDelta({static_cast<float>(width), width / aspect});
}

void ImageExtensions::ScaleRelativeToHeight(engine::ui::Image* image, int height) {
    engine::Vector2 native;
    if (!NativeSize(image, native)) return;
    image->rectTransform()->set_sizeDelta({height / (native.y / native.x), static_cast<float>(height)});
}

void ImageExtensions::ScaleNative(engine::ui::Image* image, int maxSize) {
    engine::Vector2 native;
    if (!NativeSize(image, native)) return;
    // A square image takes the width branch, with the same result.
    if (native.y > native.x)
        ScaleRelativeToHeight(image, maxSize);
    else
        ScaleRelativeToWidth(image, maxSize);
}

void ParticleSystemExtension::EnableEmission(engine::ParticleSystem* particleSystem, bool enabled) {
    if (!particleSystem) return;
    if (enabled)
        particleSystem->Play(false);
    else
        particleSystem->Stop(false, engine::ParticleSystem::StopBehavior::StopEmitting);
}

}  // namespace game
