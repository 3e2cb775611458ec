/*
 * Holds the process-wide state of the running game and answers questions about the machine through
 * POSIX and Linux calls. Most of the state sits in one struct built on first use; the quit signal,
 * the folder lock and the pause flag are separate variables. The data folder is chosen on first
 * request unless it was set before, and both the instance lock and the device id live in it. Quit
 * requests come from code or from signals and meet in quitRequested, which has to be polled.
 */
#include "engine/core/application.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
struct AppState {
    std::filesystem::path dataPath;
    bool development =
#ifdef HM_DEVELOPMENT_BUILD
        true;
#else
        false;
#endif
    bool runInBackground = true;
    bool quit = false;
    std::string culture = "";
    // Empty means the system is asked; a value replaces the answer.
    std::optional<NetworkReachability> reachability;
    std::string lastUrl;
    std::string absoluteUrl;
    std::string deviceId;
    // Set when no folder fit to keep a game in was found.
    std::string noFolderReason;
};
AppState& A() {
    static AppState s;
    return s;
}
// A variable that is unset and one set to nothing both give an empty string, so callers treat them
// alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

namespace {
// Paths inside the folder are joined to it again by file operations that take relative paths as
// relative to the folder: a relative folder would nest in itself.
std::filesystem::path Absolute(const std::filesystem::path& p) {
    // An empty path stays empty, which persistentDataPath reads as not chosen yet.
    if (p.empty()) return p;
    std::error_code ec;
    std::filesystem::path out = std::filesystem::absolute(p, ec);
    // Removes "." and ".." by text alone, without following links: "a/../game" started from /work
    // becomes /work/game.
    return (ec ? p : out).lexically_normal();
}
}  // namespace

// Chooses the folder once, the first variable that is not empty winning, and then tries to create
// it on each call. A failure to create it is not reported here; LockGameFolder returns the reason.
std::filesystem::path Application::persistentDataPath() {
    auto& a = A();
    if (a.dataPath.empty()) {
        std::string env = Env("HOLLOWMARCH_DATA_DIR");
        if (!env.empty())
            a.dataPath = env;
        else if (!Env("XDG_DATA_HOME").empty())
            a.dataPath = std::filesystem::path(Env("XDG_DATA_HOME")) / "hollowmarch";
        else if (!Env("HOME").empty())
            a.dataPath = std::filesystem::path(Env("HOME")) / ".local/share/hollowmarch";
        else {
            // A shared temporary folder is wiped and may be written by anybody: no game is kept there.
            a.dataPath = std::filesystem::temp_directory_path() / "hollowmarch";
            a.noFolderReason = "no game folder: HOME is not set; give one with --data-dir or HOLLOWMARCH_DATA_DIR";
        }
        a.dataPath = Absolute(a.dataPath);
    }
    if (!a.noFolderReason.empty()) return a.dataPath;
    std::error_code ec;
    std::filesystem::create_directories(a.dataPath, ec);
    return a.dataPath;
}
void Application::SetPersistentDataPath(const std::filesystem::path& p) {
    A().dataPath = Absolute(p);
    // The id is stored in the data folder, so the next request has to read it from the new one.
    A().deviceId.clear();
}

std::string Application::identifier() { return HM_APP_ID; }
std::string Application::version() { return HM_VERSION; }
bool Application::isDevelopmentBuild() { return A().development; }
void Application::SetDevelopmentBuild(bool on) { A().development = on; }
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool on) { A().runInBackground = on; }
namespace {
// A volatile sig_atomic_t is a type that a signal handler may write portably.
volatile std::sig_atomic_t gQuitSignal = 0;
// Descriptor of the locked file, or -1 while this process holds no lock.
int gFolderLock = -1;
// Only sets a flag, since very little may be called inside a handler. The next quitRequested turns
// it into a quit.
extern "C" void OnQuitSignal(int) { gQuitSignal = 1; }
}  // namespace

namespace {
// Turns an errno value into words that finish the sentence "cannot be used: ...". Codes not listed
// get the system's own text.
std::string FolderProblem(int error) {
    switch (error) {
        case ENOTDIR:
        case EEXIST:
            return "a file is in the way";
        case ENAMETOOLONG:
            return "the path is too long";
        case EROFS:
            return "it is on a read-only file system";
        case EACCES:
        case EPERM:
            return "no permission to write there";
        default:
            return std::strerror(error);
    }
}
}  // namespace

// Returns the reason a folder is refused, or an empty string when none of the rules applies.
std::string Application::SystemFolderProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    // Follows links, so a link that leads into /etc is judged as /etc. The last parts of the path
    // need not exist yet. If resolving fails, the plain absolute path is judged.
    std::filesystem::path real = std::filesystem::weakly_canonical(Absolute(folder), ec);
    if (ec) real = Absolute(folder);
    std::string text = real.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text == "/") return "it is the root folder";
    // The game's files would lie loose among those of the system or of everyone.
    for (const char* shared : {"/home", "/tmp", "/var", "/var/tmp", "/run", "/mnt", "/media", "/opt", "/srv"})
        if (text == shared) return "it is a system folder";
    // These are refused with everything below them, while the folders above are refused only
    // themselves: /tmp/game is accepted, /usr/local/game is not.
    for (const char* system :
         {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc", "/sbin", "/sys", "/usr"}) {
        const std::string_view top(system);
        // The character after the match must be a slash, or /usrdata would be taken for a folder
        // inside /usr.
        if (text == top ||
            (text.size() > top.size() && text.compare(0, top.size(), top) == 0 && text[top.size()] == '/'))
            return "it is a system folder";
    }
    return {};
}

// Makes sure that one process at a time uses the folder and that files can be created in it. A
// call while the lock is held returns Taken at once. On any other result nothing stays locked, and
// the reason goes to error when it is given.
Application::FolderLock Application::LockGameFolder(std::string* error) {
    if (gFolderLock >= 0) return FolderLock::Taken;
    const std::filesystem::path folder = persistentDataPath();
    if (!A().noFolderReason.empty()) {
        if (error) *error = A().noFolderReason;
        return FolderLock::Unusable;
    }
    // Takes the code as an argument because the calls made before reporting can change errno.
    auto unusable = [&](int code, const std::string& detail) {
        if (error) *error = "the game folder " + folder.string() + " cannot be used: " + FolderProblem(code) + detail;
        return FolderLock::Unusable;
    };
    if (const std::string system = SystemFolderProblem(folder); !system.empty()) {
        if (error) *error = "the game folder " + folder.string() + " cannot be used: " + system;
        return FolderLock::Unusable;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return unusable(ec.value(), "");
    if (!std::filesystem::is_directory(folder, ec)) return unusable(ENOTDIR, "");
    const auto path = folder / "instance.lock";
    // Closing on exec keeps the descriptor out of programs started from here, such as the one
    // OpenURL runs; an inherited copy would hold the lock after the game has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return unusable(errno, " (" + path.string() + ")");
    // Returns at once instead of waiting for the other holder. The system drops the lock when its
    // holder ends, even by a crash, so a lock file left on disk blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            if (error) *error = "another instance uses the game folder " + folder.string();
            return FolderLock::HeldByAnotherProcess;
        }
        return unusable(code, " (cannot lock " + path.string() + ")");
    }
    // The lock file may be there from before: writing a new file shows whether saves can be written.
    const auto probe = folder / (".instance.lock.tmp-" + std::to_string(::getpid()) + "-0");
    // The process id in the name keeps the probes of different processes apart.
    const int probeFd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probeFd < 0) {
        // Saved before unlocking and closing, which may overwrite errno.
        const int code = errno;
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return unusable(code, "");
    }
    ::close(probeFd);
    ::unlink(probe.c_str());
    // Kept open from here on, since closing the descriptor would release the lock.
    gFolderLock = fd;
    return FolderLock::Taken;
}
// Leaves the lock file on disk. Deleting it could let two processes each lock a different file of
// the same name. Without a lock this does nothing.
void Application::UnlockGameFolder() {
    if (gFolderLock < 0) return;
    ::flock(gFolderLock, LOCK_UN);
    ::close(gFolderLock);
    gFolderLock = -1;
}

void Application::InstallQuitSignals() {
    // The zeroed flags leave out SA_RESTART, so a blocking call that one of these signals
    // interrupts may return early with EINTR.
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the game as a quit does, with its save.
    ::sigaction(SIGHUP, &sa, nullptr);
    // Past a file-size limit the write fails and says so; the signal would end the game unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
}
bool Application::quitSignalReceived() { return gQuitSignal != 0; }

void Application::Quit() { A().quit = true; }

namespace {
bool applicationPaused = false;
}  // namespace

// Repeated values are dropped, so the world hears of each change once. The flag is set first, so
// isPaused already gives the new value while the world is being told.
void Application::SetPaused(bool paused) {
    if (paused == applicationPaused) return;
    applicationPaused = paused;
    World::Get().SendApplicationPause(paused);
}

bool Application::isPaused() { return applicationPaused; }
// Copies a received signal into the quit flag, so both ways of asking end in the same answer.
bool Application::quitRequested() {
    if (gQuitSignal) A().quit = true;
    return A().quit;
}
void Application::ClearQuitRequest() {
    A().quit = false;
    // Must be cleared as well, or the next quitRequested would bring the request back.
    gQuitSignal = 0;
}
std::string Application::currentCulture() { return A().culture; }
void Application::SetCurrentCulture(const std::string& name) { A().culture = name; }

// Takes the first variable that names a real locale; "C" and "POSIX" stand for no language and are
// passed over. The encoding is cut off: "de_DE.UTF-8" gives "de_DE".
std::string Application::systemLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(var);
        if (!v.empty() && v != "C" && v != "POSIX") {
            auto dot = v.find('.');
            return dot == std::string::npos ? v : v.substr(0, dot);
        }
    }
    return "en_US";
}

// Looks up the first two letters only, so "de_AT" gives "German". Codes that are not in the table
// give "Unknown".
std::string Application::systemLanguage() {
    std::string code = systemLocale().substr(0, 2);
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},    {"de", "German"},    {"fr", "French"},     {"es", "Spanish"},   {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"},   {"pl", "Polish"},     {"cs", "Czech"},     {"nl", "Dutch"},
        {"tr", "Turkish"},    {"ja", "Japanese"},  {"ko", "Korean"},     {"zh", "Chinese"},   {"sv", "Swedish"},
        {"da", "Danish"},     {"fi", "Finnish"},   {"no", "Norwegian"},  {"nb", "Norwegian"}, {"hu", "Hungarian"},
        {"ro", "Romanian"},   {"uk", "Ukrainian"}, {"el", "Greek"},      {"ar", "Arabic"},    {"he", "Hebrew"},
        {"id", "Indonesian"}, {"th", "Thai"},      {"vi", "Vietnamese"}, {"bg", "Bulgarian"}, {"sk", "Slovak"}};
    for (auto& [c, n] : names)
        if (code == c) return n;
    return "Unknown";
}

// An override answers first. Otherwise only interface flags are read and nothing is sent, so a
// local network without a way out still counts as reachable.
NetworkReachability Application::internetReachability() {
    if (A().reachability) return *A().reachability;
    // A network interface that is up and not the loopback counts as reachable.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
void Application::SetInternetReachabilityOverride(std::optional<NetworkReachability> v) { A().reachability = v; }

// Accepts three schemes, written in lower case, and no line breaks. True means that the launch was
// attempted, not that a page opened.
bool Application::OpenURL(const std::string& url) {
    bool ok = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!ok || url.find_first_of("\r\n") != std::string::npos) {
        Log::Warning("Refused to open a link that is not a web or mail address");
        return false;
    }
    A().lastUrl = url;
    // The address is already recorded, so lastOpenedURL works with the browser turned off.
    if (!Env("HOLLOWMARCH_NO_BROWSER").empty()) return true;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Detach a grandchild so that no zombie stays behind.
        if (fork() == 0) {
            // The address is passed as one argument without a shell command line, so an "&" in it
            // does not split it. Returns only if the program could not be started.
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // _exit skips the exit handlers and buffered output copied from the game, which would
        // otherwise run or be written twice.
        _exit(0);
    }
    // Collects the middle process, which ends right after its fork, so the game hardly waits. The
    // grandchild is left to the system to collect.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}
std::string Application::lastOpenedURL() { return A().lastUrl; }
std::string Application::absoluteURL() { return A().absoluteUrl; }
void Application::SetAbsoluteURL(const std::string& url) { A().absoluteUrl = url; }

// Looks in memory, then in the data folder, and only then makes a new id. A file with fewer than
// 32 characters is replaced; of a longer one the first 32 are used.
std::string SystemInfo::deviceUniqueIdentifier() {
    auto& a = A();
    if (!a.deviceId.empty()) return a.deviceId;
    auto path = Application::persistentDataPath() / "device-id";
    std::string text;
    if (ReadWholeFile(path, text) && text.size() >= 32) {
        a.deviceId = text.substr(0, 32);
        return a.deviceId;
    }
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    // Gives 32 hexadecimal digits, 128 bits. 16 divides the generator's range evenly, so no digit
    // is favoured.
    for (int i = 0; i < 32; ++i) id.push_back(hex[rd() % 16]);
    std::string error;
    // If the file cannot be written, the id still holds for this run, but the next run makes
    // another.
    if (!WriteFileAtomic(path, id, &error)) Log::Warning("Could not keep the device id: " + error);
    a.deviceId = id;
    return id;
}
std::string SystemInfo::deviceName() {
    char host[256] = {0};
    // The last byte is held back and stays zero, so a name cut short still ends properly.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "Desktop";
}
std::string SystemInfo::deviceModel() { return "Desktop PC"; }
std::string SystemInfo::deviceType() { return "Desktop"; }
std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
    return "Linux";
}
std::string SystemInfo::operatingSystemFamily() { return "Linux"; }
std::string SystemInfo::platform() { return "LinuxPlayer"; }

// Lists the addresses of all interfaces, the loopback included. A failed query gives an empty
// list.
std::vector<std::string> SystemInfo::ipv4Addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, and the cast below is valid only for the IPv4
        // family.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
    }
    freeifaddrs(list);
    return out;
}

}  // namespace engine
