/*
 * Gives each property name a small integer id from one process-wide table and keeps a material's
 * values in maps keyed by those ids, one map per value type. Getters fall back to a neutral or
 * zero value when nothing was set. The effective tint and offset combine the basic values with
 * optional properties at the moment they are asked for.
 */
#include "engine/gfx/material.h"

#include <unordered_map>
#include <vector>

namespace engine {
namespace {
struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Names& AllNames() {
    static Names n;
    return n;
}
}  // namespace

// An unknown name is registered even by a mere query. Ids are the position in names plus one, so
// the first name gets 1 and 0 is never handed out.
int Shader::PropertyToID(std::string_view name) {
    auto& n = AllNames();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size()) + 1;
    n.ids.emplace(std::string(name), id);
    n.names.emplace_back(name);
    return id;
}

// An id outside the table gives an empty string. Registering another name may move the strings, so
// don't hold the reference across that.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    auto& n = AllNames();
    return id >= 1 && id <= static_cast<int>(n.names.size()) ? n.names[id - 1] : none;
}

int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

// Without this white entry color() would return clear, and the effective tint would have no
// opacity.
Material::Material(std::string shader) : shaderName(std::move(shader)) { colors_[ColorId()] = Color::white(); }

bool Material::HasProperty(std::string_view n) const { return HasProperty(Shader::PropertyToID(n)); }
bool Material::HasProperty(int id) const {
    static const int mainTex = Shader::PropertyToID("_MainTex");
    // The main texture counts as present even when none is set.
    return id == mainTex || floats_.count(id) || colors_.count(id) || vectors_.count(id);
}

float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it != floats_.end() ? it->second : 0.f;
}
Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it != colors_.end() ? it->second : Color::clear();
}
Vector4 Material::GetVector(int id) const {
    auto it = vectors_.find(id);
    return it != vectors_.end() ? it->second : Vector4{};
}

void Material::SetTextureOffset(std::string_view n, Vector2 offset) {
    if (n == "_MainTex" || n.empty())
        mainTextureOffset = offset;
    else
        SetVector(n, {offset.x, offset.y, 0, 0});
}
Vector2 Material::GetTextureOffset(std::string_view n) const {
    if (n == "_MainTex" || n.empty()) return mainTextureOffset;
    Vector4 v = GetVector(n);
    return {v.x, v.y};
}

Color Material::EffectiveTint() const {
    static const int tint = Shader::PropertyToID("_TintColor");
    static const int alpha = Shader::PropertyToID("_Alpha");
    Color c = color();
    // Looked up directly because GetColor's clear fallback would wipe out the tint when the
    // property is absent.
    if (auto it = colors_.find(tint); it != colors_.end()) c = c * it->second;
    // Clamped, so it can only lower opacity: 0.8 with 0.5 gives 0.4, with 3 stays 0.8.
    if (auto it = floats_.find(alpha); it != floats_.end()) c.a *= mathf::Clamp01(it->second);
    return c;
}

Vector2 Material::EffectiveOffset() const {
    static const int offset = Shader::PropertyToID("_Offset");
    Vector2 o = mainTextureOffset;
    if (auto it = vectors_.find(offset); it != vectors_.end()) o += Vector2{it->second.x, it->second.y};
    return o;
}

}  // namespace engine
