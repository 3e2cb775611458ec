#pragma once
// Object templates by resource path ("Prefabs/Popups/UIBasicPopup"): our stand-in for prefabs.
// A template is a registered builder; instantiating it builds a fresh object tree under a
// parent, and Awake of the whole tree runs once the tree is complete.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

class Template {
  public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    Template(std::string path, Builder builder) : path_(std::move(path)), builder_(std::move(builder)) {}
    const std::string& path() const { return path_; }
    /// Builds a new instance (the builder's root object) under parent.
    GameObject* Instantiate(Transform* parent = nullptr) const;

  private:
    std::string path_;
    Builder builder_;
};
using TemplateRef = std::shared_ptr<const Template>;

class Templates {
  public:
    /// Registers (or replaces) the builder for a resource path. Kept across World::Reset.
    static void Register(const std::string& path, Template::Builder builder);
    /// The template of a path, or none when nothing is registered there.
    static TemplateRef Load(const std::string& path);
    /// Instantiates the template at path; none for an unknown path.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
};

}  // namespace engine
