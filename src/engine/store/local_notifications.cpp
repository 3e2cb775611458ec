/*
 * Keeps a record of notification channels, pending notifications, cancels and clears in one JSON
 * file instead of showing anything. Every call on the file device first loads the record if
 * needed; the changing ones then alter the lists in memory and write the whole file again. Device
 * returns the installed test device or else this one, which lives as long as the program.
 */
#include "engine/store/local_notifications.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/io/json.h"

namespace engine::notifications {

namespace {

// Earlier runs' cancels and clears are kept for reading, not for ever.
constexpr std::size_t kKeptHistory = 200;

json::Json ChannelJson(const Channel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"showsBadge", c.showsBadge},
            {"showsLights", c.showsLights},
            {"vibrates", c.vibrates},
            {"highPriority", c.highPriority},
            {"style", c.style},
            {"privacy", c.privacy}};
}

json::Json NotificationJson(const Notification& n) {
    // The delivery is converted to local time before it is marked as local, so the file shows the
    // hour a developer sees on the clock. The optional fields below are written only when set; a
    // missing one reads back as its default.
    json::Json j = {
        {"id", n.id},
        {"channel", n.channel},
        {"title", n.title},
        {"text", n.text},
        {"smallIcon", n.smallIcon},
        {"largeIcon", n.largeIcon},
        {"deliveryLocal", DateTime::SpecifyKind(n.delivery.ToLocalTime(), DateTimeKind::Local).ToIso8601()}};
    if (n.repeatInterval) j["repeatEvery"] = n.repeatInterval->ToString();
    if (n.timeout) j["timeout"] = n.timeout->ToString();
    if (!n.soundName.empty()) j["sound"] = n.soundName;
    if (n.vibrate) j["vibrate"] = true;
    if (n.lights) j["lights"] = true;
    if (n.backgroundColor) j["backgroundColor"] = n.backgroundColor;
    return j;
}

// A missing key or a value of another type reads as empty text, so a record edited by hand cannot
// make loading throw here.
std::string Text(const json::Json& j, const char* key) {
    const json::Json* v = json::Find(j, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}
bool Flag(const json::Json& j, const char* key) {
    const json::Json* v = json::Find(j, key);
    return v && v->is_boolean() && v->get<bool>();
}
std::optional<DateTime> Time(const json::Json& j, const char* key) { return DateTime::TryParseIso8601(Text(j, key)); }

/// The stand-in: what a phone would hold, in a file a developer can read.
class FileDevice : public NotificationDevice {
  public:
    // A known id is replaced in its place, so registering the channels again at each start neither
    // doubles nor reorders them.
    void RegisterChannel(const Channel& channel) override {
        Load();
        auto it =
            std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == channel.id; });
        if (it != channels_.end())
            *it = channel;
        else
            channels_.push_back(channel);
        Write();
    }
    // An id is pending at most once: scheduling it again replaces the earlier entry. The list
    // stays ordered by delivery, and the stable sort leaves equal times in the order they were
    // scheduled. With id 1 at 10:00 and id 2 at 12:00, moving id 1 to 13:00 gives 2, 1.
    void Schedule(const Notification& notification) override {
        Load();
        std::erase_if(pending_, [&](const Notification& n) { return n.id == notification.id; });
        pending_.push_back(notification);
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Notification& a, const Notification& b) { return a.delivery < b.delivery; });
        Write();
    }
    void Cancel(std::int64_t id) override {
        Load();
        // An id that is not pending is no error, and its cancel is still recorded.
        std::erase_if(pending_, [&](const Notification& n) { return n.id == id; });
        // Each id once, at its latest cancel: the game cancels the same few ids at every pause.
        std::erase(cancelled_, id);
        Keep(cancelled_, id);
        Write();
    }
    void ClearShown() override {
        Load();
        // What fell due is what the device shows; a repeating one stays for its next time.
        const DateTime now = DateTime::Now();
        // Due at this very moment counts as shown. At 12:00 a single notification for 11:59 or
        // 12:00 goes, one for 12:01 stays, and a repeating one from 11:59 stays.
        std::erase_if(pending_, [&](const Notification& n) { return !n.repeatInterval && !(n.delivery > now); });
        Keep(clears_, now);
        Write();
    }
    // Even reading may have to load the file first. The caller gets a copy, which later changes do
    // not touch.
    std::vector<Notification> Pending() const override {
        Load();
        return pending_;
    }
    std::vector<Channel> Channels() const override {
        Load();
        return channels_;
    }
    std::vector<std::int64_t> Cancelled() const override {
        Load();
        return cancelled_;
    }
    std::vector<DateTime> Clears() const override {
        Load();
        return clears_;
    }

    // Drops only the claim to be loaded: the file stays, and the next call reads it again in place
    // of the lists in memory.
    void Forget() { loaded_ = false; }

  private:
    template <class T>
    static void Keep(std::vector<T>& list, T value) {
        list.push_back(value);
        // Cuts from the front, where the oldest entries are: the 201st entry removes the first.
        if (list.size() > kKeptHistory) list.erase(list.begin(), list.end() - kKeptHistory);
    }

    // Worked out at each use, since the data folder can change during a run; Load compares it with
    // the folder it last read.
    std::filesystem::path Path() const { return Application::persistentDataPath() / kFileName; }

    // Read once per game folder: a run (or a test) that moves to another folder starts from its file.
    void Load() const {
        const std::filesystem::path path = Path();
        if (loaded_ && path == loadedFrom_) return;
        // Set before reading, so a missing or unreadable file counts as loaded and empty.
        // Otherwise the next call would read it again, and repeat the warning.
        loaded_ = true;
        loadedFrom_ = path;
        // Emptied before the file is read, or entries from the former folder would mix with those
        // of the new one.
        channels_.clear();
        pending_.clear();
        cancelled_.clear();
        clears_.clear();
        std::string text, error;
        if (!ReadWholeFile(path, text, &error)) return;  // none yet
        std::optional<json::Json> doc = json::TryParse(text, &error);
        if (!doc || !doc->is_object()) {
            Log::Warning(std::string("The notification record ") + kFileName + " does not read and starts empty" +
                         (error.empty() ? "" : ": " + error));
            return;
        }
        // A missing key, or one that holds no array, gives an empty list, so the loops below need
        // no checks of their own.
        auto items = [&](const char* key) {
            const json::Json* list = json::Find(*doc, key);
            return list && list->is_array() ? *list : json::Json::array();
        };
        for (const json::Json& c : items("channels")) {
            if (!c.is_object()) continue;
            // Filled by position: the values must follow the order of the fields in Channel.
            channels_.push_back({Text(c, "id"), Text(c, "name"), Text(c, "description"), Flag(c, "showsBadge"),
                                 Flag(c, "showsLights"), Flag(c, "vibrates"), Flag(c, "highPriority"), Text(c, "style"),
                                 Text(c, "privacy")});
        }
        for (const json::Json& n : items("pending")) {
            const json::Json* id = n.is_object() ? json::Find(n, "id") : nullptr;
            std::optional<DateTime> delivery = n.is_object() ? Time(n, "deliveryLocal") : std::nullopt;
            // An id and a delivery time are the least a notification needs. An entry without them
            // is skipped alone, and the rest still load.
            if (!id || !id->is_number_integer() || !delivery) continue;
            Notification note;
            note.id = id->get<std::int64_t>();
            note.channel = Text(n, "channel");
            note.title = Text(n, "title");
            note.text = Text(n, "text");
            note.smallIcon = Text(n, "smallIcon");
            note.largeIcon = Text(n, "largeIcon");
            note.delivery = *delivery;
            // Text that does not parse as a time span leaves the notification without a repeat,
            // and likewise without a timeout below.
            note.repeatInterval = TimeSpan::TryParse(Text(n, "repeatEvery"));
            note.timeout = TimeSpan::TryParse(Text(n, "timeout"));
            note.soundName = Text(n, "sound");
            note.vibrate = Flag(n, "vibrate");
            note.lights = Flag(n, "lights");
            // Kept in the file's order; the next Schedule sorts the whole list.
            pending_.push_back(std::move(note));
        }
        for (const json::Json& id : items("cancelled"))
            if (id.is_number_integer()) cancelled_.push_back(id.get<std::int64_t>());
        for (const json::Json& t : items("clears"))
            if (t.is_string())
                if (auto when = DateTime::TryParseIso8601(t.get<std::string>())) clears_.push_back(*when);
    }

    // Writes the full record from memory each time, so Load must have run before or the file's
    // earlier entries would be lost.
    void Write() const {
        json::Json doc = json::Json::object();
        doc["about"] = "This build shows no notifications: these are the ones a phone would hold.";
        doc["channels"] = json::Json::array();
        for (const Channel& c : channels_) doc["channels"].push_back(ChannelJson(c));
        doc["pending"] = json::Json::array();
        for (const Notification& n : pending_) doc["pending"].push_back(NotificationJson(n));
        doc["cancelled"] = cancelled_;
        doc["clears"] = json::Json::array();
        for (const DateTime& t : clears_)
            doc["clears"].push_back(DateTime::SpecifyKind(t.ToLocalTime(), DateTimeKind::Local).ToIso8601());
        std::string error;
        // Replaced atomically, so a reader does not meet a half-written record. A failure is only
        // logged: the lists in memory keep the change, and the next write carries it.
        if (!WriteFileAtomic(Path(), json::Dump(doc, 2) + "\n", &error))
            Log::Warning(std::string("The notification record ") + kFileName + " could not be written: " + error);
    }

    // Mutable because the const getters load the record on demand.
    mutable bool loaded_ = false;
    mutable std::filesystem::path loadedFrom_;
    mutable std::vector<Channel> channels_;
    mutable std::vector<Notification> pending_;
    mutable std::vector<std::int64_t> cancelled_;
    mutable std::vector<DateTime> clears_;
};

// Returns the concrete type, since Forget is not part of the device interface.
FileDevice& Standard() {
    static FileDevice device;
    return device;
}

std::shared_ptr<NotificationDevice>& Installed() {
    static std::shared_ptr<NotificationDevice> device;
    return device;
}

}  // namespace

// The reference to an installed device holds only while that device stays installed or is owned
// elsewhere, so ask again rather than keep it.
NotificationDevice& Device() { return Installed() ? *Installed() : Standard(); }

// Null brings the file device back, with its lists as they were.
void SetDeviceForTests(std::shared_ptr<NotificationDevice> device) { Installed() = std::move(device); }

// Affects the file device alone; a device installed for tests stays in place.
void ResetForTests() { Standard().Forget(); }

}  // namespace engine::notifications
