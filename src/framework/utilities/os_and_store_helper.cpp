/*
 * Describes the known app stores and picks a short system name and a store from what the engine
 * reports about the device. Each store is built on first request and then kept.
 */
#include "framework/utilities/os_and_store_helper.h"

#include "engine/core/application.h"
#include "engine/io/settings.h"

namespace game {
namespace {
AppStoreObject Store(const char* name, const char* scheme) {
    return {name, engine::Settings::GetString(std::string("framework.stores.") + name), scheme};
}
}  // namespace

const AppStoreObject& OsAndStoreHelper::AmazonStore() {
    // The setting is read once, so later changes to it don't show; the returned reference stays
    // valid until the program ends.
    static const AppStoreObject s = Store("amazon", "amzn://");
    return s;
}
const AppStoreObject& OsAndStoreHelper::AppleStore() {
    static const AppStoreObject s = Store("apple", "itms-apps://");
    return s;
}
const AppStoreObject& OsAndStoreHelper::GoogleStore() {
    static const AppStoreObject s = Store("google", "market://");
    return s;
}
const AppStoreObject& OsAndStoreHelper::SteamStore() {
    static const AppStoreObject s = Store("steam", "steam://");
    return s;
}

std::string OsAndStoreHelper::OS() {
    std::string platform = engine::SystemInfo::platform();
    if (platform == "IPhonePlayer") return IOS;
    if (platform == "Android") return Android;
    return Windows;
}

const AppStoreObject& OsAndStoreHelper::AppStore() {
    // Decides by the device model alone, not the platform, and the search is case-sensitive.
    return engine::SystemInfo::deviceModel().find("Amazon") != std::string::npos ? AmazonStore() : GoogleStore();
}

}  // namespace game
