#include "ui/script/ui_probe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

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
        if (error) *error = PathOf(go) + (top ? " is covered by " + PathOf(top) : " takes no press (nothing there is hit)");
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
    const float allowed = onRect ? slack : (a.y1 - a.y0) * 1.2f;
    if (Gap(a, t) > allowed) return fail("is " + px(Gap(a, t)) + " px from " + target->name());
    return true;
}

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
            lower.find("no translation found") != std::string::npos || lower.find("error_key_missing") != std::string::npos)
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

}  // namespace game::uiprobe
