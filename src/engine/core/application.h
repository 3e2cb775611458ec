#pragma once
// Application and device information.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Application {
  public:
    /// The game's folder for saves, caches and preferences. Default: HOLLOWMARCH_DATA_DIR, else
    /// $XDG_DATA_HOME/hollowmarch, else ~/.local/share/hollowmarch. Created when first asked for.
    /// Always absolute: a relative folder is taken from the working directory once, when set.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    /// Why a folder may not hold the game's files (the root, a folder of the system or of
    /// everyone); empty when it may.
    static std::string SystemFolderProblem(const std::filesystem::path& folder);

    static std::string identifier();
    static std::string version();
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool on);
    static bool runInBackground();
    static void SetRunInBackground(bool on);

    enum class FolderLock { Taken, HeldByAnotherProcess, Unusable };
    /// Takes the game folder for this process alone: a lock on the file "instance.lock" in it,
    /// held until UnlockGameFolder or the end of the process. Creates the folder and checks that
    /// files can be written in it; Unusable says what is wrong (a file in the way, a path too long,
    /// a read-only file system, no permission) in *error.
    static FolderLock LockGameFolder(std::string* error = nullptr);
    static void UnlockGameFolder();

    /// SIGINT, SIGTERM and SIGHUP ask for a quit (as Quit does) instead of ending the process at
    /// once; SIGXFSZ is ignored, so that a write past a file-size limit fails with its error.
    static void InstallQuitSignals();
    /// Whether a quit signal arrived (turned into a quit request by quitRequested).
    static bool quitSignalReceived();

    /// Asks the frame loop to stop after this frame (components get OnApplicationQuit).
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    /// The platform sent the game to the background or brought it back (a window minimised and
    /// restored, as leaving and returning on a phone): every component gets OnApplicationPause
    /// once per change, and the frame loop stands still while paused.
    static void SetPaused(bool paused);
    static bool isPaused();

    /// Name of the current culture for number and date formats ("en-US" after start-up).
    static std::string currentCulture();
    static void SetCurrentCulture(const std::string& name);

    /// The operating system's language as an English name ("English", "German", ...).
    static std::string systemLanguage();
    /// The operating system's locale ("en_US", "de_DE"...).
    static std::string systemLocale();

    static NetworkReachability internetReachability();
    /// Tests and the offline switch can force the reachability; nullopt goes back to the probe.
    static void SetInternetReachabilityOverride(std::optional<NetworkReachability> value);

    /// Opens a web page in the desktop's browser (no shell). Only http, https and mailto.
    static bool OpenURL(const std::string& url);
    static std::string lastOpenedURL();

    /// The link that launched the application (empty when none).
    static std::string absoluteURL();
    static void SetAbsoluteURL(const std::string& url);
};

class SystemInfo {
  public:
    /// Generated once and kept in the game's folder ("device-id").
    static std::string deviceUniqueIdentifier();
    static std::string deviceName();
    static std::string deviceModel();
    static std::string deviceType();
    static std::string operatingSystem();
    static std::string operatingSystemFamily();
    static std::string platform();
    /// The device's IPv4 addresses in dotted form (loopback included).
    static std::vector<std::string> ipv4Addresses();
};

}  // namespace engine
