#pragma once
// The local save file "game.dat" in the game folder: the save blobs by name and the time of the
// save. Reading tells apart a file that is not there, one that reads, one whose content is damaged
// and one the game may not open; a damaged file is kept aside under a new name before anything
// replaces it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace game {

class LocalSaveFile {
  public:
    enum class State { Missing, Loaded, Damaged, Unreadable };

    static constexpr const char* kFileName = "game.dat";
    /// The first copy of a damaged save; later ones are "game.corrupt.2.dat", "game.corrupt.3.dat"...
    static constexpr const char* kKeptAsideFile = "game.corrupt.dat";

    /// Reads the file into blobs (left empty unless it reads). Damaged and Unreadable give the
    /// reason in problem().
    State Load(std::map<std::string, std::string>& blobs);
    State state() const { return state_; }
    const std::string& problem() const { return problem_; }

    /// Copies the file as it was read (byte for byte) to the next free name of the kept-aside
    /// series; never writes over a file that is there. Once per loaded file: later calls answer the
    /// name of the first copy. nullopt (with the reason) when nothing was loaded or it cannot be
    /// written.
    std::optional<std::string> KeepAside(std::string* error = nullptr);

    /// Replaces the file atomically with the blobs and the save time (Unix seconds).
    static bool Write(const std::map<std::string, std::string>& blobs, std::int64_t lastSave,
                      std::string* error = nullptr);
    /// Deletes the file; one that is not there counts as deleted.
    static bool Delete(std::string* error = nullptr);

  private:
    State state_ = State::Missing;
    std::string problem_;
    std::string bytes_;
    std::optional<std::string> keptAs_;
};

}  // namespace game
