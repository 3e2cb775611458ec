#pragma once
// Key-value preferences (string, int, float), kept in "prefs.json" in the game's folder.
// Changes live in memory until Save (also called on quit); the file is replaced atomically and
// readable by its owner alone (the player's identity keys are mirrored here).
#include <string>

namespace engine {

class PlayerPrefs {
  public:
    static std::string GetString(const std::string& key, const std::string& def = "");
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the file now. Returns false (and logs) when it cannot be written.
    static bool Save();
    /// Forgets the in-memory state so that the next access reads the file again (tests, data-dir change).
    static void Reload();
};

}  // namespace engine
