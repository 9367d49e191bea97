#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Project;
class Scene;

/// Scene files and templates under the content folder. Templates are loaded on first use and
/// kept, outside every scene and never active, for as long as the world lives: spawning copies
/// them.
class ContentLibrary {
public:
    ContentLibrary(std::filesystem::path contentDir, const Project& project);
    ~ContentLibrary();

    const std::filesystem::path& contentDir() const { return contentDir_; }
    std::filesystem::path ScenePath(const std::string& name) const;
    std::filesystem::path TemplatePath(const std::string& name) const;

    /// Builds the objects of a scene file into `scene`, all inactive, with every field read and
    /// every reference resolved. On failure `error` names the file, the object and the field,
    /// and `scene` is left empty.
    bool LoadScene(const std::filesystem::path& file, Scene& scene, std::string& error);
    /// The root of a template, loaded on first use; null with `error` when it is missing or bad.
    GameObject* Template(const std::string& name, std::string& error);
    /// True when the template is loaded (or being loaded).
    bool HasLoaded(const std::string& name) const;

private:
    friend class ContentLoader;
    std::filesystem::path contentDir_;
    const Project& project_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
    // Templates whose skeleton exists while their fields are still being read: a template may
    // name itself or a template that names it back.
    std::map<std::string, GameObject*, std::less<>> partial_;
};

} // namespace engine
