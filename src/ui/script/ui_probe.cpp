#include "ui/script/ui_probe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tree.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_module.h"
#include "ui/camera_controller.h"

namespace game::uiprobe {

using engine::GameObject;

namespace {

std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) out.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

void Walk(GameObject* go, const std::function<void(GameObject*)>& visit) {
    if (!go || !go->activeInHierarchy()) return;
    visit(go);
    engine::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i)->gameObject(), visit);
}

bool Matches(const GameObject* go, const std::vector<std::string>& parts, bool anchored) {
    if (parts.empty() || go->name() != parts.back()) return false;
    // The earlier names are ancestors, in order; the nearest fitting ancestor takes each.
    int next = static_cast<int>(parts.size()) - 2;
    const GameObject* at = go->parent();
    const GameObject* lastMatched = go;
    for (; at && next >= 0; at = at->parent())
        if (at->name() == parts[static_cast<std::size_t>(next)]) {
            lastMatched = at;
            --next;
        }
    if (next >= 0) return false;
    return !anchored || lastMatched->parent() == nullptr;
}

bool IsInside(const GameObject* inner, const GameObject* outer) {
    for (const GameObject* g = inner; g; g = g->parent())
        if (g == outer) return true;
    return false;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// "nan", "inf" or "infinity" as a word of the text.
bool ShowsNotANumber(const std::string& lower) {
    std::size_t i = 0;
    while (i < lower.size()) {
        if (!std::isalpha(static_cast<unsigned char>(lower[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < lower.size() && std::isalpha(static_cast<unsigned char>(lower[j]))) ++j;
        const std::string_view word(lower.data() + i, j - i);
        if (word == "nan" || word == "inf" || word == "infinity") return true;
        i = j;
    }
    return false;
}

std::string Quote(const std::string& text) {
    return "\"" + (text.size() > 60 ? text.substr(0, 57) + "..." : text) + "\"";
}

}  // namespace

std::vector<GameObject*> FindAll(std::string_view path) {
    std::vector<GameObject*> out;
    const bool anchored = !path.empty() && path.front() == '/';
    const std::vector<std::string> parts = Split(path);
    if (parts.empty()) return out;
    for (GameObject* root : engine::detail::AllRootObjects())
        Walk(root, [&](GameObject* go) {
            if (Matches(go, parts, anchored)) out.push_back(go);
        });
    return out;
}

GameObject* Find(std::string_view path, std::string* error) {
    std::vector<GameObject*> found = FindAll(path);
    if (found.size() == 1) return found.front();
    if (error) {
        if (found.empty()) {
            *error = "nothing on screen is named " + std::string(path);
        } else {
            *error = std::string(path) + " names " + std::to_string(found.size()) + " objects:";
            for (std::size_t i = 0; i < found.size() && i < 4; ++i) *error += " " + PathOf(found[i]);
        }
    }
    return nullptr;
}

std::string PathOf(const GameObject* go) {
    std::string out;
    for (const GameObject* g = go; g; g = g->parent()) out = g->name() + (out.empty() ? "" : "/" + out);
    return out;
}

bool ScreenPoint(const GameObject* go, engine::Vector2* point, std::string* error) {
    if (!go) {
        if (error) *error = "no object";
        return false;
    }
    engine::ui::Canvas::ForceUpdateCanvases();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform())) {
        const engine::ui::Canvas* canvas = go->GetComponentInParent<engine::ui::Canvas>();
        if (!canvas) {
            if (error) *error = PathOf(go) + " is on no canvas";
            return false;
        }
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        *point = canvas->WorldToScreen(centre);
        return true;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (error) *error = "no camera shows " + PathOf(go);
        return false;
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(go->transform()->position());
    *point = {p.x, p.y};
    return true;
}

GameObject* TopElementAt(engine::Vector2 point) {
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    if (!system) return nullptr;
    engine::ui::Canvas::ForceUpdateCanvases();
    engine::ui::PointerEventData data;
    data.position = point;
    std::vector<engine::ui::RaycastResult> hits;
    system->RaycastAll(data, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool Reaches(const GameObject* go, engine::Vector2 point, std::string* error) {
    GameObject* top = TopElementAt(point);
    if (dynamic_cast<engine::RectTransform*>(go->transform())) {
        if (top && IsInside(top, go)) return true;
        if (error)
            *error = PathOf(go) + (top ? " is covered by " + PathOf(top) : " takes no press (nothing there is hit)");
        return false;
    }
    if (!top) return true;
    if (error) *error = PathOf(go) + " is covered by " + PathOf(top);
    return false;
}

bool PressPoint(const GameObject* go, engine::Vector2* point, std::string* error) {
    if (!ScreenPoint(go, point, error)) return false;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!(point->x >= 0 && point->y >= 0 && point->x < w && point->y < h)) {
        if (error) {
            char buf[96];
            std::snprintf(buf, sizeof buf, " is off the screen (at %.0f, %.0f)", point->x, h - point->y);
            *error = PathOf(go) + buf;
        }
        return false;
    }
    return Reaches(go, *point, error);
}

namespace {

struct ScreenBox {
    float x0, y0, x1, y1;
};

bool BoxOf(const GameObject* go, ScreenBox* box) {
    auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    const engine::ui::Canvas* canvas = go ? go->GetComponentInParent<engine::ui::Canvas>() : nullptr;
    if (!rect || !canvas) return false;
    engine::ui::Canvas::ForceUpdateCanvases();
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    engine::Vector2 a = canvas->WorldToScreen(c[0]), b = canvas->WorldToScreen(c[2]);
    // A canvas in the tower is seen through the camera.
    if (canvas->EffectiveMode() == engine::ui::RenderMode::WorldSpace) {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return false;
        const engine::Vector3 p = camera->WorldToScreenPoint(c[0]), q = camera->WorldToScreenPoint(c[2]);
        a = {p.x, p.y};
        b = {q.x, q.y};
    }
    *box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

float Gap(const ScreenBox& a, const ScreenBox& b) {
    const float dx = std::max({0.f, b.x0 - a.x1, a.x0 - b.x1});
    const float dy = std::max({0.f, b.y0 - a.y1, a.y0 - b.y1});
    return std::max(dx, dy);
}

}  // namespace

std::vector<std::string> TextProblems(const GameObject* root) {
    std::vector<std::string> out;
    engine::ui::Canvas::ForceUpdateCanvases();
    for (engine::ui::Text* text : engine::Object::FindObjectsOfType<engine::ui::Text>()) {
        if (!text->isActiveAndEnabled() || text->text().empty()) continue;
        if (root && !IsInside(text->gameObject(), root)) continue;
        if (!text->canvas() || text->color.a <= 0 || engine::ui::GroupAlpha(text->gameObject()) <= 0) continue;
        const std::string shown = engine::gfx::StripRichText(text->text());
        const std::string lower = Lower(shown);
        const std::string where = PathOf(text->gameObject()) + ": " + Quote(shown);
        if (ShowsNotANumber(lower)) out.push_back(where + " shows a value that is not a number");
        if (lower.find("translation not found") != std::string::npos ||
            lower.find("no translation found") != std::string::npos ||
            lower.find("error_key_missing") != std::string::npos)
            out.push_back(where + " is a missing translation");
        const float ppu = text->PixelsPerUnit();
        const engine::Rect box = text->rectTransform()->rect();
        const float w = box.width * ppu, h = box.height * ppu;
        if (w <= 0 || h <= 0) {
            out.push_back(where + " has no box");
            continue;
        }
        const engine::gfx::TextLayout layout = text->Layout(ppu);
        if (layout.width > w + 1.5f || layout.height > h + 1.5f) {
            char buf[128];
            std::snprintf(buf, sizeof buf, " leaves its box (%.0f x %.0f pixels in %.0f x %.0f)", layout.width,
                          layout.height, w, h);
            out.push_back(where + buf);
        }
    }
    return out;
}

namespace {

/// What one graphic draws on the screen, in drawing order.
struct Piece {
    engine::ui::Graphic* graphic = nullptr;
    engine::ui::Text* text = nullptr;  // when it is a text
    engine::Rect rect{};               // screen pixels it covers (a text's glyphs), within its clip
    engine::Rect unclipped{};          // the same before its mask's clip
    int order = 0;
    bool world = false;    // on a world-space canvas: part of the tower's scene
    bool dimming = false;  // a picture over the whole screen that dims or hides what lies behind
    float alpha = 1;
};

engine::Rect Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Pictures and texts may touch by this many pixels: anti-aliased edges and outlines.
constexpr float kSlack = 4;

bool Meets(const engine::Rect& a, const engine::Rect& b, float slack = kSlack) {
    const engine::Rect o = Overlap(a, b);
    return o.width > slack && o.height > slack;
}

engine::Rect RectOnScreen(engine::ui::Graphic* g) {
    engine::Vector3 corners[4];
    g->rectTransform()->GetWorldCorners(corners);
    const engine::ui::Canvas* canvas = g->canvas();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const engine::Vector3& c : corners) {
        const engine::Vector2 s = canvas ? canvas->WorldToScreen(c) : engine::Vector2{c.x, c.y};
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The pixels a text's glyphs cover, as it draws them (empty when it draws none).
engine::Rect GlyphsOnScreen(engine::ui::Text* text) {
    const float ppu = text->PixelsPerUnit();
    const engine::gfx::TextLayout layout = text->Layout(ppu);
    const engine::Rect r = text->rectTransform()->rect();
    const engine::Vector3 w = text->transform()->TransformPoint({r.x, r.yMax(), 0});
    const engine::ui::Canvas* canvas = text->canvas();
    const engine::Vector2 topLeft = canvas ? canvas->WorldToScreen(w) : engine::Vector2{w.x, w.y};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const engine::gfx::PlacedGlyph& g : layout.glyphs) {
        const engine::gfx::GlyphBitmap& bitmap = engine::gfx::CachedGlyph(g.codepoint, g.size, g.style);
        if (bitmap.width <= 0 || bitmap.height <= 0) continue;
        const float left = topLeft.x + g.x + static_cast<float>(bitmap.left);
        const float top = topLeft.y - g.baseline + static_cast<float>(bitmap.top);
        x0 = std::min(x0, left), x1 = std::max(x1, left + static_cast<float>(bitmap.width));
        y1 = std::max(y1, top), y0 = std::min(y0, top - static_cast<float>(bitmap.height));
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Piece> DrawnPieces() {
    std::vector<Piece> out;
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    const engine::Rect screen{0, 0, W, H};
    std::vector<engine::ui::UiItem> items;
    int order = 0;
    for (engine::ui::Canvas* batch : engine::ui::CanvasBatches()) {
        engine::ui::CollectItems(batch, items);
        const bool world = batch->EffectiveMode() == engine::ui::RenderMode::WorldSpace;
        for (const engine::ui::UiItem& item : items) {
            ++order;
            engine::ui::Graphic* g = item.graphic;
            if (!item.draw || !g->isActiveAndEnabled() || !g->rectTransform()) continue;
            Piece p;
            p.graphic = g;
            p.text = dynamic_cast<engine::ui::Text*>(g);
            p.order = order;
            p.world = world;
            p.alpha = item.alpha * g->color.a * g->tint().a;
            if (p.alpha < 0.05f) continue;
            if (auto* image = dynamic_cast<engine::ui::Image*>(g)) {
                if (image->type == engine::ui::Image::Type::Filled && image->fillAmount <= 0) continue;
            }
            if (p.text) {
                if (p.text->text().empty()) continue;
                p.unclipped = GlyphsOnScreen(p.text);
            } else {
                p.unclipped = RectOnScreen(g);
            }
            p.rect = item.clipped ? Overlap(p.unclipped, item.clip) : p.unclipped;
            if (p.rect.width <= 0 || p.rect.height <= 0 || !Meets(p.rect, screen, 0)) continue;
            p.dimming = !p.text && !world && p.alpha >= 0.3f && p.rect.x <= 1 && p.rect.y <= 1 &&
                        p.rect.xMax() >= W - 1 && p.rect.yMax() >= H - 1;
            out.push_back(p);
        }
    }
    return out;
}

std::string Where(const Piece& p) {
    std::string out = PathOf(p.graphic->gameObject());
    if (p.text) out += ": " + Quote(engine::gfx::StripRichText(p.text->text()));
    return out;
}

/// A word that is a key or a template's name where a translation belongs.
bool IsKeyLike(std::string_view word) {
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back())) && word.back() != '_')
        word.remove_suffix(1);
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.front())) && word.front() != '_')
        word.remove_prefix(1);
    if (word.find("DEBUG") != std::string_view::npos || word.find("Prefabs/") != std::string_view::npos) return true;
    bool underscore = false, letter = false;
    for (char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '_')
            underscore = true;
        else if (std::isalpha(u))
            letter = true;
        else if (!std::isdigit(u))
            return false;
    }
    return underscore && letter;
}

std::string KeyLikeWord(const std::string& shown) {
    std::size_t i = 0;
    while (i < shown.size()) {
        while (i < shown.size() && std::isspace(static_cast<unsigned char>(shown[i]))) ++i;
        std::size_t j = i;
        while (j < shown.size() && !std::isspace(static_cast<unsigned char>(shown[j]))) ++j;
        if (j > i && IsKeyLike(std::string_view(shown).substr(i, j - i))) return shown.substr(i, j - i);
        i = j;
    }
    return {};
}

/// The popup (or blocker) of a popup layer the object is part of; none for the bars and the tower.
const GameObject* PopupOf(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        if (g->parent() && g->parent()->GetComponent<PopupLayer>()) return g;
    return nullptr;
}

/// Whether a picture drawn over a text shows that text again (a tab's chosen look over its label).
bool ShowsAgain(const GameObject* cover, const engine::ui::Text* text) {
    for (const engine::ui::Text* t : cover->GetComponentsInChildren<engine::ui::Text>())
        if (t != text && t->isActiveAndEnabled() && t->text() == text->text()) return true;
    return false;
}

/// Parts that lie over the screen by design while they move or point: the tutorial's arrows, the
/// fly-ins of rewards and purchases, effects tagged while in motion, and sparkles (a particle
/// graphic draws its particles, not its rectangle).
bool Passes(const GameObject* go) {
    if (go->GetComponent<SparklingUIParticles>()) return true;
    for (const GameObject* g = go; g; g = g->parent())
        if (g->name().rfind("TutorialArrow", 0) == 0 || g->name() == "Effects" || g->CompareTag(kEffectInMotionTag))
            return true;
    return false;
}

/// A picture by its name that draws no picture: a flat square where a glow or icon belongs, or a
/// button's face that is the engine's plain square.
bool FlatWherePictureBelongs(const engine::ui::Image* image) {
    if (image->activeSprite()) return false;
    if (const auto* button = image->GetComponent<engine::ui::Button>(); button && button->targetGraphic.get() == image)
        return true;
    const std::string& name = image->gameObject()->name();
    for (const char* word : {"Glow", "Icon", "Image", "Picture", "Sprite"})
        if (name.size() >= std::strlen(word) &&
            name.compare(name.size() - std::strlen(word), std::string::npos, word) == 0)
            return true;
    return false;
}

bool IsStandIn(const engine::SpritePtr& sprite) {
    return sprite && (sprite->isPlaceholder || sprite->name.rfind("DEBUG", 0) == 0);
}

}  // namespace

std::vector<engine::Rect> PopupContentOnTop(const GameObject* leaveOut, std::vector<engine::Rect>* pictures) {
    const std::vector<Piece> pieces = DrawnPieces();
    auto mine = [&](const Piece& p) { return leaveOut && IsInside(p.graphic->gameObject(), leaveOut); };
    int lastDimming = 0;
    for (const Piece& p : pieces)
        if (p.dimming && !mine(p)) lastDimming = std::max(lastDimming, p.order);
    std::vector<engine::Rect> out;
    for (const Piece& p : pieces) {
        const GameObject* go = p.graphic->gameObject();
        if (p.world || p.order < lastDimming || mine(p) || Passes(go) || !PopupOf(go)) continue;
        if (p.text || go->GetComponent<engine::ui::Selectable>()) out.push_back(p.rect);
        // (Backgrounds and frames are no pictures to read.)
        else if (pictures && p.rect.width * p.rect.height < 0.1f * engine::Screen::width() * engine::Screen::height())
            pictures->push_back(p.rect);
    }
    return out;
}

namespace {
bool OnLimitPanel(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        if (!g->parent() && g->name() == "MaxLevelPanel") return true;
    return false;
}
}  // namespace

std::vector<std::string> ScreenProblems(const GameObject* root, const std::vector<std::string>& bars) {
    std::vector<std::string> out = TextProblems(root);
    const std::vector<Piece> pieces = DrawnPieces();
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    auto counts = [&](const Piece& p) { return !root || IsInside(p.graphic->gameObject(), root); };

    // What lies behind the last dimming is not what the player reads now.
    int lastDimming = 0;
    for (const Piece& p : pieces)
        if (p.dimming) lastDimming = std::max(lastDimming, p.order);
    std::vector<const GameObject*> barObjects;
    for (const std::string& bar : bars)
        for (GameObject* go : FindAll(bar)) barObjects.push_back(go);
    // The sky over the tower's top is where the player rests the view; scrolled lower, the top
    // of the tower and the sky pass under the top bar as they should.
    const CameraController* camera = CameraController::Main();
    // (Scrolled above it, up to the floor limit's panel, the sky passes under the bottom bar.)
    const bool viewAtTheTop = !camera || std::fabs(camera->transform()->position().y -
                                                   std::fmax(camera->TopLimit(), camera->LowerLimit)) < 0.05f;
    // The tower's own floors (and the floating numbers over its staff) scroll under the bars;
    // what flies or stands apart from them (blimps, goody boxes, the panels on its top) must keep
    // clear of the bars.
    auto partOfTheTower = [](const GameObject* go) {
        for (const GameObject* g = go; g; g = g->parent()) {
            if (!g->parent() && g->name() == "Factory") return true;
            if (g->name().rfind("TextContainer_", 0) == 0) return true;
        }
        return false;
    };
    auto inBar = [&](const Piece& p) {
        for (const GameObject* bar : barObjects)
            if (IsInside(p.graphic->gameObject(), bar)) return true;
        return false;
    };

    // Pictures of the world the last frame drew.
    for (engine::Renderer* r : engine::Renderer::All()) {
        auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r);
        if (!sprite || !sprite->isVisible() || !sprite->isActiveAndEnabled() || sprite->color.a < 0.05f) continue;
        if (root && !IsInside(sprite->gameObject(), root)) continue;
        if (IsStandIn(sprite->sprite))
            out.push_back(PathOf(sprite->gameObject()) + " shows the stand-in picture \"" + sprite->sprite->name +
                          "\"");
    }

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (!counts(p)) continue;
        GameObject* go = p.graphic->gameObject();
        if (!p.text) {
            auto* image = dynamic_cast<engine::ui::Image*>(p.graphic);
            if (image && IsStandIn(image->activeSprite()))
                out.push_back(Where(p) + " shows the stand-in picture \"" + image->activeSprite()->name + "\"");
            else if (image && FlatWherePictureBelongs(image))
                out.push_back(Where(p) + " has no picture and draws a flat square");
        }
        if (p.world) {
            // Something of the scene grown over all of it hides the tower (a world canvas scaled
            // as if its units were pixels).
            if (!p.text && p.rect.width * p.rect.height >= 0.9f * W * H) {
                out.push_back(Where(p) + " fills the whole screen");
                continue;
            }
            if (p.order < lastDimming || Passes(go)) continue;
            for (const Piece& q : pieces)
                if (!q.world && q.order < p.order && q.dimming) {
                    out.push_back(Where(p) + " is drawn over a popup's dimming");
                    break;
                }
            if (partOfTheTower(go)) continue;
            // Labels in the sky (the blimps' signs) must not pile up on each other.
            if (p.text)
                for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                    const Piece& q = pieces[j];
                    if (!q.world || !q.text || q.text->text() == p.text->text() ||
                        partOfTheTower(q.graphic->gameObject()))
                        continue;
                    if (Meets(p.rect, q.rect)) out.push_back(Where(p) + " overlaps the text " + Where(q));
                }
            if (!viewAtTheTop) continue;
            // The floor limit's panel over a lower tower stands where the player scrolls up to
            // see it, like the floors.
            if (camera && camera->ScrollTopLimit() > camera->TopLimit() + 0.05f && OnLimitPanel(go)) continue;
            for (const Piece& q : pieces)
                if (!q.world && !q.text && q.alpha >= 0.35f && inBar(q) && !Passes(q.graphic->gameObject()) &&
                    Meets(p.rect, q.rect)) {
                    out.push_back(Where(p) + " lies over the bar " + PathOf(q.graphic->gameObject()));
                    break;
                }
            continue;
        }
        if (!p.text) continue;
        const std::string shown = engine::gfx::StripRichText(p.text->text());
        if (const std::string word = KeyLikeWord(shown); word == shown && !word.empty())
            out.push_back(Where(p) + " is a translation key, not its text");
        else if (!word.empty())
            out.push_back(Where(p) + " holds the key \"" + word + "\"");
        // A stamp on its way down is larger than the screen for a moment; fly-ins are still judged here.
        if (!p.graphic->gameObject()->CompareTag(kEffectInMotionTag) && p.rect.x == p.unclipped.x &&
            p.rect.width == p.unclipped.width && p.rect.y == p.unclipped.y && p.rect.height == p.unclipped.height &&
            (p.rect.x < -1.5f || p.rect.y < -1.5f || p.rect.xMax() > W + 1.5f || p.rect.yMax() > H + 1.5f))
            out.push_back(Where(p) + " is cut by the screen's edge");
        if (p.order < lastDimming || Passes(go)) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& q = pieces[j];
            GameObject* other = q.graphic->gameObject();
            if (IsInside(other, go) || Passes(other) || !Meets(p.rect, q.rect)) continue;
            if (q.text) {
                // The same words drawn on each other read as one (an outline made of a copy); a
                // popup's texts over what lies behind it are the cover's business below.
                const GameObject* laterPopup = PopupOf(other);
                if (laterPopup && laterPopup != PopupOf(go)) continue;
                if (!IsInside(go, other) && q.text->text() != p.text->text()) {
                    out.push_back(Where(p) + " overlaps the text " + Where(q));
                }
            } else if (q.alpha >= 0.35f && !q.world) {
                // A popup lies in front of the bars and the tower on purpose.
                const GameObject* coverPopup = PopupOf(other);
                const GameObject* textPopup = PopupOf(go);
                if (coverPopup && !textPopup) continue;
                // One popup opened over another of its layer answers it (a message over the offer).
                if (coverPopup && coverPopup != textPopup && coverPopup->parent() == textPopup->parent()) continue;
                if (ShowsAgain(other, p.text)) continue;
                out.push_back(Where(p) + " is covered by " + PathOf(other));
                break;
            }
        }
    }
    return out;
}

bool ScreenRect(const GameObject* go, engine::Rect* rect) {
    ScreenBox b{};
    if (!BoxOf(go, &b)) return false;
    *rect = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    return true;
}

bool ArrowOnTarget(const GameObject* arrow, float slack, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    engine::Transform* picture = arrow ? arrow->transform()->Find("Arrow") : nullptr;
    ScreenBox a{};
    if (!picture || !BoxOf(picture->gameObject(), &a)) return fail("has no picture on a canvas");
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    auto px = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    // A few pixels of the picture's clear margin may stand over the edge.
    if (a.x0 < -4 || a.y0 < -4 || a.x1 > w + 4 || a.y1 > h + 4)
        return fail("leaves the screen: " + px(a.x0) + "," + px(a.y0) + " to " + px(a.x1) + "," + px(a.y1));
    engine::Transform* parent = arrow->transform()->parent();
    if (!parent) return fail("sits on nothing");
    const GameObject* target = parent->gameObject();
    ScreenBox t{};
    const bool onRect = BoxOf(target, &t);
    if (!onRect) {
        engine::Vector2 p;
        std::string why;
        if (!ScreenPoint(target, &p, &why)) return fail(why);
        t = {p.x, p.y, p.x, p.y};
    }
    // A tower arrow stands over its object's point by about its own length, and bobs.
    const float allowed = onRect ? slack : (a.y1 - a.y0) * 1.2f + slack;
    if (Gap(a, t) > allowed) return fail("is " + px(Gap(a, t)) + " px from " + target->name());
    // Nothing drawn after the arrow hides it: a bar over a tower arrow, a bubble or popup over a
    // button arrow.
    const std::vector<Piece> pieces = DrawnPieces();
    const Piece* drawn = nullptr;
    for (const Piece& p : pieces)
        if (p.graphic->gameObject() == picture->gameObject()) drawn = &p;
    if (!drawn) return fail("is not drawn");
    const float area = drawn->rect.width * drawn->rect.height;
    for (const Piece& q : pieces) {
        if (q.order <= drawn->order || q.alpha < 0.35f || Passes(q.graphic->gameObject())) continue;
        const engine::Rect o = Overlap(drawn->rect, q.rect);
        if (o.width > kSlack && o.height > kSlack && o.width * o.height > 0.15f * area)
            return fail("is covered by " + PathOf(q.graphic->gameObject()));
    }
    return true;
}

}  // namespace game::uiprobe
