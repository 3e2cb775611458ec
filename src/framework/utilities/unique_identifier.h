#pragma once
// A persistent device identifier kept in the preferences under "PlayerId".
#include <string>

namespace game {

class UniqueIdentifier {
  public:
    static constexpr const char* PreferenceStoreIdentifier = "PlayerId";

    /// The stored identifier (empty when none).
    static std::string Identifier() { return LoadIdentifier(); }
    static void SetIdentifier(const std::string& id) { SaveIdentifier(id); }

    static std::string LoadIdentifier();
    /// Stores the identifier and writes the preferences at once.
    static void SaveIdentifier(const std::string& id);
    static void DeleteIdentifier();

    /// The stored identifier; when there is none a new one is generated and stored.
    static std::string GetUniqueDeviceIdentifier(bool hash, const std::string& salt);
    /// Device id, model, operating system, local time, two random numbers and salt joined by "|";
    /// with hash, the SHA-512 of that text as 128 upper-case hexadecimal digits.
    static std::string GenerateNewIdentifier(bool hash, const std::string& salt);
};

}  // namespace game
