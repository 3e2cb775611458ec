#pragma once
// Materials: named float, colour, vector and texture-offset properties. The drawing honours
// "_Color" / "_TintColor" (tint), "_Alpha" (opacity), the main texture with its offset and scale,
// and a vector "_Offset" (extra texture offset), which covers the game's material effects.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/gfx/texture.h"

namespace engine {

class Shader {
  public:
    /// A stable id for a property name (the same name gives the same id for the whole run).
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
};

class Material {
  public:
    explicit Material(std::string shaderName = "Sprites/Default");
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shaderName;

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { floats_[id] = v; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c) { colors_[id] = c; }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, Vector4 v) { vectors_[id] = v; }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;

    /// "_Color".
    Color color() const { return GetColor(ColorId()); }
    void set_color(Color c) { SetColor(ColorId(), c); }
    TexturePtr mainTexture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;

    /// What the drawing applies: tint (with "_Alpha"), and the texture offset in texture units.
    Color EffectiveTint() const;
    Vector2 EffectiveOffset() const;

    static int ColorId();

  private:
    std::map<int, float> floats_;
    std::map<int, Color> colors_;
    std::map<int, Vector4> vectors_;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
