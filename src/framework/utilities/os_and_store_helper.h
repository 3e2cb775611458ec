#pragma once
// The operating system's short name and the app store of the device.
#include <string>

namespace game {

struct AppStoreObject {
    std::string Name;
    std::string Url;
    std::string Scheme;
};

class OsAndStoreHelper {
  public:
    static constexpr const char* Android = "android";
    static constexpr const char* IOS = "ios";
    static constexpr const char* Windows = "windows";

    // Store web addresses come from the settings ("framework.stores.<name>").
    static const AppStoreObject& AmazonStore();
    static const AppStoreObject& AppleStore();
    static const AppStoreObject& GoogleStore();
    static const AppStoreObject& SteamStore();

    /// "ios" on iOS, "android" on Android, "windows" everywhere else.
    static std::string OS();
    /// The Amazon store when the device model names Amazon, else the Google store.
    static const AppStoreObject& AppStore();
};

}  // namespace game
