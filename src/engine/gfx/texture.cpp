/*
 * Holds textures with their pixel access and decoding, and finds sprites by resource path.
 * Sprites::Load looks in a cache, then tries picture files under the assets root, and falls back
 * to a generated placeholder, so callers get a sprite in every case. Texture2D counts y from the
 * bottom while its bitmap stores the top row first, so pixel access flips the row. Decoding and
 * encoding go through the installed image codec and yield nothing without one.
 */
#include "engine/gfx/texture.h"

#include <filesystem>
#include <map>
#include <new>

#include "engine/core/log.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/painter.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"

namespace engine {

Texture2D::Texture2D(int width, int height) : pixels_(width, height, {255, 255, 255, 255}) {}
Texture2D::Texture2D(gfx::Bitmap pixels) : pixels_(std::move(pixels)) {}

Color Texture2D::GetPixel(int x, int y) const {
    // Needed before clamping, since an empty bitmap has no last column or row to clamp to.
    if (pixels_.empty()) return Color::clear();
    x = mathf::Clamp(x, 0, width() - 1);
    y = mathf::Clamp(y, 0, height() - 1);
    // In a texture 4 high, y 0 reads bitmap row 3.
    return gfx::ToColor(pixels_.At(x, height() - 1 - y));
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the picture are ignored, whereas GetPixel clamps to the nearest edge.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    pixels_.Set(x, height() - 1 - y, gfx::ToRgba(c));
    // The version rises with each change of pixels, so comparing it shows whether a copy made
    // earlier is out of date.
    ++version_;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(width()) * height());
    // Bottom row first, left to right, the order SetPixels expects, so the result can be passed
    // back to it.
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) out.push_back(GetPixel(x, y));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    // Surplus colours are ignored; when there are too few, the remaining pixels keep their values.
    std::size_t i = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width() && i < colors.size(); ++x)
            pixels_.Set(x, height() - 1 - y, gfx::ToRgba(colors[i++]));
    ++version_;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    auto* codec = gfx::Backends::imageCodec();
    if (!codec) {
        Log::Error("Texture2D.LoadImage: no image decoder is installed");
        return false;
    }
    std::string error;
    auto decoded = codec->Decode(bytes, &error);
    if (!decoded) return false;
    // Replaced only after decoding has succeeded, so a failed load keeps the old picture.
    pixels_ = std::move(*decoded);
    ++version_;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    auto* codec = gfx::Backends::imageCodec();
    return codec ? codec->EncodePng(pixels_) : std::vector<uint8_t>{};
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    auto* codec = gfx::Backends::imageCodec();
    return codec ? codec->EncodeJpg(pixels_, mathf::Clamp(quality, 1, 100)) : std::vector<uint8_t>{};
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // A zero or negative density is replaced by 100.
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    return s;
}

namespace {
std::map<std::string, SpritePtr, std::less<>>& Cache() {
    static std::map<std::string, SpritePtr, std::less<>> c;
    return c;
}

// 32-bit FNV-1a, which depends on the bytes alone, so a path gives the same number in every run.
// Overflow wraps, as unsigned arithmetic defines.
uint32_t Fnv(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

Color HsvToRgb(float h, float s, float v) {
    // c is the spread between the strongest and weakest channel, x the middle channel's share and
    // m the amount added to all three. Hue 30, saturation 0.5 and value 0.8 give c 0.4, x 0.2 and
    // m 0.4, so the colour is (0.8, 0.6, 0.4). The hue is in degrees from 0 up to 360.
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

bool SafeResourcePath(std::string_view path) {
    std::string error;
    // Load joins the path to the assets root, so it is checked first. A refused path is not looked
    // up on disk and ends as a placeholder.
    return !path.empty() && files::CheckRelativePath(path, &error);
}
}  // namespace

Color Sprites::PlaceholderColor(std::string_view path) {
    uint32_t h = Fnv(path);
    // The hash picks any whole degree of hue and a saturation from 0.45 to 0.74. The brightness is
    // fixed, which keeps the white label readable.
    return HsvToRgb(static_cast<float>(h % 360), 0.45f + (h >> 9) % 30 / 100.f, 0.75f);
}

SpritePtr Sprites::Placeholder(std::string_view path) {
    constexpr int kW = 96, kH = 96;
    Color fill = PlaceholderColor(path);
    gfx::Bitmap bmp(kW, kH, gfx::ToRgba(fill));
    gfx::Painter painter(bmp);
    // A darker frame so that neighbouring placeholders stay apart.
    Color frame{fill.r * 0.6f, fill.g * 0.6f, fill.b * 0.6f, 1};
    painter.FillRect({0, 0, kW, 3}, frame);
    painter.FillRect({0, kH - 3, kW, 3}, frame);
    painter.FillRect({0, 0, 3, kH}, frame);
    painter.FillRect({kW - 3, 0, 3, kH}, frame);
    std::string_view shortName = path;
    // The label shows the last part only, "coin" for "ui/coin", while the colour comes from the
    // whole path and helps to tell equal names apart.
    if (auto slash = shortName.rfind('/'); slash != std::string_view::npos) shortName = shortName.substr(slash + 1);
    painter.DrawLabel(std::string(shortName), {4, 4, kW - 8.f, kH - 8.f}, 13, Color::white());
    // The bitmap is moved only after the last painter call, because the painter draws into it.
    auto tex = std::make_shared<Texture2D>(std::move(bmp));
    tex->name = std::string(shortName);
    auto sprite = Sprite::Create(tex, {0, 0, kW, kH});
    sprite->name = std::string(shortName);
    sprite->isPlaceholder = true;
    return sprite;
}

TexturePtr Sprites::LoadTextureFile(const std::string& file) {
    // No picture the game draws comes near this; a larger file is not read into memory at all.
    constexpr std::uintmax_t kMostPictureFileBytes = 64u << 20;
    std::error_code ec;
    // If the size can not be read, the check is passed over and ReadBytes decides whether the file
    // is usable.
    if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMostPictureFileBytes) {
        Log::Warning("Could not read picture " + file + ": the file holds " + std::to_string(size) +
                     " bytes, more than a picture may");
        return nullptr;
    }
    try {
        auto bytes = files::ReadBytes(std::filesystem::path(file));
        if (!bytes) return nullptr;
        auto* codec = gfx::Backends::imageCodec();
        if (!codec) return nullptr;
        std::string error;
        auto bmp = codec->Decode(*bytes, &error);
        if (!bmp) {
            Log::Warning("Could not read picture " + file + ": " + error);
            return nullptr;
        }
        auto tex = std::make_shared<Texture2D>(std::move(*bmp));
        tex->name = std::filesystem::path(file).stem().string();
        return tex;
    } catch (const std::bad_alloc&) {
        // A picture that does not fit in memory is that picture's failure: it gets its stand-in.
        Log::Warning("Could not read picture " + file + ": not enough memory");
        return nullptr;
    }
}

SpritePtr Sprites::Load(std::string_view path) {
    auto& cache = Cache();
    // Placeholders are cached as well, so a picture added later appears only after ClearCache.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    SpritePtr sprite;
    if (SafeResourcePath(path)) {
        auto root = Resources::AssetsRoot();
        if (!root.empty()) {
            // The first extension that loads wins, so a PNG comes before a JPEG of the same name.
            // A file that fails to decode does not end the search.
            for (const char* ext : {".png", ".jpg", ".jpeg", ".svg"}) {
                // The extension is appended to the text, so a dot within the name is kept: "a.b"
                // becomes "a.b.png".
                auto file = root / (std::string(path) + ext);
                std::error_code ec;
                if (!std::filesystem::is_regular_file(file, ec)) continue;
                if (auto tex = LoadTextureFile(file.string())) {
                    sprite = Sprite::Create(
                        tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
                    sprite->name = tex->name;
                    break;
                }
            }
        }
    }
    if (!sprite) sprite = Placeholder(path);
    cache.emplace(std::string(path), sprite);
    return sprite;
}

// Holds exactly one sprite, the placeholder if no picture was found.
std::vector<SpritePtr> Sprites::LoadAll(std::string_view path) { return {Load(path)}; }

// Sprites still held elsewhere live on through their shared pointers; the next Load of a path
// makes a new one.
void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
