#pragma once
// What the player's record needs of the store its saves go to (the backend's save module, which
// is provided under this class): the saved texts by tag, writing them, and keeping a local save
// that does not read aside. Found with ModuleManager::GetModule<SaveStore>().
#include <optional>
#include <string>

namespace game {

class SaveStore {
  public:
    /// The text stored under a tag, or nothing.
    virtual std::optional<std::string> GetSavedText(const std::string& saveTag) const = 0;
    /// Stores a text under a tag and marks it changed for the next save.
    virtual void SetSaveText(const std::string& key, std::string text) = 0;
    /// The regular save: returns at once; a save still under way makes it do nothing.
    virtual void StartSaving(bool retrySaving) = 0;
    /// Copies the local save aside before the next save replaces it; false when it could not.
    virtual bool KeepLocalSaveAside(const std::string& why) = 0;
    /// Why the last local save was not written; empty after one that was.
    virtual const std::string& LastSaveError() const = 0;
    /// Deletes the saves on this device and sets whether saving goes on.
    virtual void DeleteSaves(bool savingAllowed) = 0;

  protected:
    ~SaveStore() = default;
};

}  // namespace game
