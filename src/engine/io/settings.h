#pragma once
// Read-only access to the shipped settings file assets/settings.json: server addresses, keys and
// other fixed values, grouped by area ("config.baseUrl", "engine.http.userAgent").
//
// The file is read once, on first use. A missing or malformed file logs one error and reads as
// empty, so every getter then answers its default.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace engine {

class Settings {
  public:
    /// The value at a dotted key path, or def when missing or of another kind.
    /// Why the settings file could not be read (every value then takes its default); empty when
    /// it was read.
    static std::string Problem();
    static std::string GetString(std::string_view key, const std::string& def = "");
    static bool GetBool(std::string_view key, bool def = false);
    static std::int64_t GetInt(std::string_view key, std::int64_t def = 0);
    static double GetDouble(std::string_view key, double def = 0);
    static bool Has(std::string_view key);
    /// The raw value at a dotted key path (a whole section by its name); null when missing.
    static json::Json Get(std::string_view key);

    /// Tests: replace the document by this JSON text (throws json::ParseError when malformed).
    static void SetDocumentForTests(std::string_view jsonText);
    /// Forgets the document so that the next access reads the file again.
    static void Reload();
};

}  // namespace engine
