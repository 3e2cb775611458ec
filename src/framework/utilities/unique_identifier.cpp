/*
 * Hands out one lasting identifier: the stored one if there is one, otherwise a newly built one
 * that is saved before it is returned. Later calls therefore give the same value whatever hash and
 * salt they pass, until DeleteIdentifier or another save changes the preferences.
 */
#include "framework/utilities/unique_identifier.h"

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/io/hash.h"
#include "framework/helpers/date_text.h"
#include "framework/helpers/list_extensions.h"

namespace game {

std::string UniqueIdentifier::LoadIdentifier() {
    return engine::PlayerPrefs::HasKey(PreferenceStoreIdentifier)
               ? engine::PlayerPrefs::GetString(PreferenceStoreIdentifier)
               : std::string();
}

void UniqueIdentifier::SaveIdentifier(const std::string& id) {
    engine::PlayerPrefs::SetString(PreferenceStoreIdentifier, id);
    engine::PlayerPrefs::Save();  // an identifier that is lost on a crash is a new device
}

void UniqueIdentifier::DeleteIdentifier() {
    if (!engine::PlayerPrefs::HasKey(PreferenceStoreIdentifier)) return;
    engine::PlayerPrefs::DeleteKey(PreferenceStoreIdentifier);
    engine::PlayerPrefs::Save();
}

std::string UniqueIdentifier::GetUniqueDeviceIdentifier(bool hash, const std::string& salt) {
    std::string id = LoadIdentifier();
    // A stored empty string counts as no identifier and is replaced, just like a missing key.
    if (!id.empty()) return id;
    id = GenerateNewIdentifier(hash, salt);
    SaveIdentifier(id);
    return id;
}

std::string UniqueIdentifier::GenerateNewIdentifier(bool hash, const std::string& salt) {
    auto& random = ListExtensions::RandomGen();
    std::string text = engine::SystemInfo::deviceUniqueIdentifier();
    text += "|" + engine::SystemInfo::deviceModel();
    text += "|" + engine::SystemInfo::operatingSystem();
    // The time and the random numbers make this text differ from call to call, so an identifier
    // cannot be computed again and has to be stored.
    text += "|" + LocalDateTimeNow();
    text += "|" + std::to_string(random.Next(1, 99999999));
    text += std::to_string(random.Next(1, 99999999));
    text += "|" + salt;
    return hash ? engine::hash::HexUpper(engine::hash::Sha512(text)) : text;
}

}  // namespace game
