/*
 * Keeps the texts of the loaded languages in shared static data and answers lookups from a
 * separate table holding one language under lower-case keys. New data reaches lookups only once
 * LoadCurrentLanguage or ChangeLanguage has copied it into that table. The routines run as a
 * chain: the time stamp is read first because the download request carries it, and the save comes
 * last. Failed requests and unreadable texts are logged, and loading goes on with whatever texts
 * are held.
 */
#include "framework/translation/translation_module.h"

#include <cctype>
#include <exception>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/http.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "framework/translation/language_helper.h"

namespace game {
namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 127 become where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, so it must not outlive that text. Text made only of white
// space gives an empty view.
std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

struct Statics {
    AllLanguageData allData;
    engine::Event<> onLanguageLoaded;
};

// Created on first use and never deleted, so the data and the event stay usable while other static
// objects are destroyed. The reset hook is added once, together with the object.
Statics& S() {
    static Statics* s = [] {
        auto* st = new Statics();
        // A fresh engine world starts without texts, as a fresh program does.
        engine::World::Resetting().Add([] { TranslationModule::ResetStaticsForTests(); });
        return st;
    }();
    return *s;
}

}  // namespace

AllLanguageData& TranslationModule::AllData() { return S().allData; }
engine::Event<>& TranslationModule::OnLanguageLoaded() { return S().onLanguageLoaded; }

void TranslationModule::ResetStaticsForTests() {
    S().allData = AllLanguageData{};
    S().onLanguageLoaded.Clear();
}

// Trailing slashes are dropped because the request paths start with one. An empty address stays
// empty, which the routines take as "send no request".
void TranslationModule::SetTranslationModule(std::string apiKey, std::string version) {
    apiKey_ = std::move(apiKey);
    version_ = std::move(version);
    url_ = engine::Settings::GetString("translation.baseUrl");
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

bool TranslationModule::IsTranslationLoaded() const { return hasCurrentLanguage_ && !currentLanguage_.empty(); }

std::vector<std::string> TranslationModule::GetAvailableLanguages() const {
    std::vector<std::string> codes;
    for (const auto& [code, texts] : AllData().content) codes.push_back(code);
    return codes;
}

std::string TranslationModule::GetTranslation(std::string_view key) {
    // Table keys are stored in lower case, so " Room_A " finds "room_a". The normalised key, not
    // the caller's spelling, also appears in the not-found text.
    const std::string k = Lower(Trim(key));
    if (!hasCurrentLanguage_) return "translation not found for " + k;
    // Reached when a table was built from a language without entries before the first load
    // finished; afterwards the same lookup reports the key as not found.
    if (!dataLoaded_ && currentLanguage_.empty()) return "translation not loaded yet";
    auto it = currentLanguage_.find(k);
    if (it != currentLanguage_.end()) return it->second;
    return "translation not found for " + k;
}

void TranslationModule::ChangeLanguage(const std::string& code) {
    const auto& content = AllData().content;
    auto lang = content.find(code);
    if (lang == content.end()) return;
    currentLanguage_.clear();
    for (const auto& [key, text] : lang->second) currentLanguage_.emplace(Lower(key), text);
    hasCurrentLanguage_ = true;
}

void TranslationModule::CheckProjectLanguages() {
    // Does not test whether the fallback exists either. If it is missing too, LoadCurrentLanguage
    // finds nothing and leaves the table as it was.
    if (!AllData().content.contains(languageCode_)) languageCode_ = kFallbackLanguage;
}

void TranslationModule::OnRegister() { StartRoutine(GetLastModificationTimestamp()); }

std::string TranslationModule::DeviceLanguageCode() const {
    // Lower case because the code is compared exactly with the language codes of the data.
    return Lower(LanguageHelper::GetLanguageCode(DeviceSystemLanguage()));
}

void TranslationModule::ReadVersionList(const std::string& body) {
    std::vector<TranslationVersion> versions;
    std::string error;
    if (!engine::json::TryFromText(body, versions, &error, engine::json::Match::CaseInsensitive)) {
        engine::Log::Warning("Translation version list unreadable: " + error);
        return;
    }
    // Only active entries with exactly the configured version count. If several match, the last
    // one with a readable date sets the stamp; if none does, the stamp keeps its value, which
    // starts at 0.
    for (const TranslationVersion& v : versions) {
        if (v.version != version_ || !v.active) continue;
        auto seconds = ParseServerDateToUnixSeconds(v.last_translation_modification.date);
        if (!seconds) {
            engine::Log::Warning("Translation version date unreadable: " + v.last_translation_modification.date);
            continue;
        }
        serverLastModifiedUnixTime_ = static_cast<int>(*seconds);
    }
}

namespace {
/// The game already has cached or shipped texts, so a silent server may not hold start-up longer
/// than the configuration download may.
double TranslationRequestTimeout() { return engine::Settings::GetDouble("config.timeoutSeconds", 10); }
}  // namespace

engine::Routine TranslationModule::GetLastModificationTimestamp() {
    // Without a server address no request goes out: the local or shipped texts are used.
    if (!url_.empty()) {
        engine::http::ScopedCall call = engine::http::Send(
            engine::http::Request::Get(url_ + "/api/project/" + apiKey_ + "/versions", TranslationRequestTimeout()));
        co_await call;
        const engine::http::Response& r = call.response();
        if (!r.ok())
            engine::Log::Warning("Translation versions: " + r.Describe());
        else
            ReadVersionList(r.text());
    }
    // Runs whether or not the version request succeeded. Local texts are put in place before the
    // download starts, so the game has something to show while it waits.
    LoadLanguageData();
    StartRoutine(GetAllTranslationData());
}

namespace {
/// The first language code of wanted that data lacks; empty when it holds them all.
std::string MissingLanguage(const AllLanguageData& data, const std::vector<std::string>& wanted) {
    for (const std::string& code : wanted)
        if (!data.content.contains(code)) return code;
    return {};
}

/// Moves the local file out of the way under a name of its own, so that it is neither read again
/// nor lost; answers that name, or nullopt with the reason.
std::optional<std::string> KeepLocalFileAside(const std::string& text, std::string* error) {
    // The first copy is "translationData.unusable.txt", the second
    // "translationData.unusable.2.txt", and so on up to 999. A name already taken leads to the
    // next number; any other write error ends the search.
    for (int n = 1; n <= 999; ++n) {
        const std::string name =
            std::string("translationData.unusable") + (n == 1 ? "" : "." + std::to_string(n)) + ".txt";
        bool exists = false;
        if (engine::files::WriteNewText(name, text, error, &exists)) {
            std::string why;
            // The copy is written before the original is deleted, so a failed write loses nothing.
            // If the deletion fails, the local file stays where it is and the caller gets the
            // reason.
            if (!engine::files::Delete(TranslationModule::kLocalFileName, &why)) {
                if (error) *error = why;
                return std::nullopt;
            }
            return name;
        }
        if (!exists) return std::nullopt;
    }
    if (error) *error = "the game folder holds 999 such copies already";
    return std::nullopt;
}
}  // namespace

void TranslationModule::LoadLanguageData() {
    languageCode_ = DeviceLanguageCode();
    // The shipped copy says which languages the game has: texts kept from a run must hold them.
    AllLanguageData shipped;
    bool shippedRead = false;
    std::string shippedText;
    std::string shippedProblem;
    if (auto text = engine::Resources::LoadText(kShippedResource)) {
        shippedText = *text;
        std::string error;
        shippedRead = ParseAllLanguageData(*text, shipped, &error);
        if (!shippedRead)
            shippedProblem = std::string("the shipped file ") + kShippedResource + " does not read: " + error;
    } else {
        shippedProblem = std::string("the shipped file ") + kShippedResource + " is missing";
    }
    // With a shipped copy holding "de" and "en", a local file with only "en" is rejected for
    // lacking "de". Without a readable shipped copy, "en" alone is enough.
    std::vector<std::string> wanted;
    if (shippedRead)
        for (const auto& [code, texts] : shipped.content) wanted.push_back(code);
    else
        wanted.push_back(kFallbackLanguage);

    bool loaded = false;
    AllLanguageData data;
    if (engine::files::FileExists(kLocalFileName)) {
        engine::Log::Info("Loading local language data");
        std::string error;
        auto text = engine::files::ReadText(kLocalFileName, &error);
        // A file that cannot be read at all is left in place; only text that was read but proved
        // unusable is moved aside.
        if (text) {
            loaded = ParseAllLanguageData(*text, data, &error);
            if (loaded) {
                if (const std::string missing = MissingLanguage(data, wanted); !missing.empty()) {
                    loaded = false;
                    error = "it holds no \"" + missing + "\" texts";
                }
            }
            if (loaded) {
                translationDataString_ = *text;
            } else {
                // Kept aside: without a server nothing would ever replace it, and it is not thrown away.
                std::string why;
                if (auto kept = KeepLocalFileAside(*text, &why))
                    error += "; kept as " + *kept;
                else
                    error += "; could not be kept aside: " + why;
            }
        }
        if (!loaded) engine::Log::Warning("Local language data unusable, using the shipped copy: " + error);
    }
    if (!loaded) {
        translationDataString_ = shippedText;
        if (!shippedRead) {
            // Only a download can bring texts now.
            loadProblem_ = shippedProblem;
            engine::Log::Error("Shipped language data unusable: " + shippedProblem);
            // Returns without touching the shared data, building a table or raising the event. The
            // caller starts a download of its own as well, and loadingData_ makes the two take
            // turns.
            StartRoutine(GetAllTranslationData());
            return;
        }
        engine::Log::Info("Loading resource language data");
        data = std::move(shipped);
    }
    AllData() = std::move(data);
    // The language must be settled after the new data is in place, since the check looks at that
    // data, and before the table is built from it.
    CheckProjectLanguages();
    LoadCurrentLanguage();
}

// A load problem takes precedence over a missing language. Otherwise a device set to "fr" gives
// the reason that the texts hold neither "fr" nor "en", while an "en" device names that code just
// once.
std::string TranslationModule::NoTableReason() const {
    std::string why = "the translations could not be loaded: ";
    if (!loadProblem_.empty()) return why + loadProblem_;
    const std::string device = DeviceLanguageCode();
    if (device == kFallbackLanguage) return why + "the texts hold no \"" + device + "\" language";
    return why + "the texts hold neither \"" + device + "\" nor \"" + kFallbackLanguage + "\"";
}

// If the data lacks the language, the previous table and its flag stay, so a failed rebuild does
// not take away texts already shown.
void TranslationModule::LoadCurrentLanguage() {
    AllLanguageData& all = AllData();
    auto lang = all.content.find(languageCode_);
    if (lang != all.content.end()) {
        currentLanguage_.clear();
        // Keys that differ only in letter case: the first one stays.
        for (const auto& [key, text] : lang->second) currentLanguage_.emplace(Lower(key), text);
        hasCurrentLanguage_ = true;
    }
    all.lastLanguageCode = languageCode_;
    if (!OnLanguageLoaded().empty() && hasCurrentLanguage_) {
        engine::Log::Info("Language Loaded");
        RaiseLanguageLoaded();
    }
    // Means that a load attempt has finished, not that a table exists. It is set after the event,
    // so handlers of the first load still see it as false.
    dataLoaded_ = true;
}

void TranslationModule::RaiseLanguageLoaded() {
    engine::Event<>& e = OnLanguageLoaded();
    // A failing handler must not stop the loading: it is logged, and every subscription still ends.
    try {
        e.Invoke();
    } catch (const std::exception& ex) {
        engine::Log::Exception(ex);
    }
    e.Clear();
}

engine::Routine TranslationModule::GetAllTranslationData() {
    // An earlier check may have replaced the device's language with "en"; the new download may
    // hold it after all.
    languageCode_ = DeviceLanguageCode();
    // Counted before waiting, so a download that finishes first knows another is still to come and
    // does not report failure yet.
    ++downloadsPending_;
    while (loadingData_) co_await engine::WaitForSeconds(1);
    // There is no suspension between the end of the wait and this line, so two waiting routines
    // cannot both go on.
    loadingData_ = true;
    bool replaced = false;
    if (!url_.empty()) {
        // The stamp follows the version after a "$": version "7" with stamp 1700000000 ends the
        // path in "7$1700000000". Without a usable version list the stamp sent is 0.
        engine::http::ScopedCall call = engine::http::Send(engine::http::Request::Get(
            url_ + "/api/project/all/" + apiKey_ + "/" + version_ + "$" + std::to_string(serverLastModifiedUnixTime_),
            TranslationRequestTimeout()));
        co_await call;
        const engine::http::Response& r = call.response();
        if (!r.ok()) {
            engine::Log::Warning("Translation download: " + r.Describe());
        } else {
            const std::string body = r.text();
            if (Trim(body) == "[]") {
                replaced = true;  // unchanged: the held texts stay and are written back
            } else {
                // Parsed into a separate object, so an unusable answer leaves the shared texts
                // untouched.
                AllLanguageData data;
                std::string error;
                if (ParseAllLanguageData(body, data, &error)) {
                    AllData() = std::move(data);
                    replaced = true;
                } else {
                    engine::Log::Warning("Translation download unusable, keeping the texts held: " + error);
                }
            }
        }
    }
    CheckProjectLanguages();
    // Rebuilt even when nothing was downloaded; this also serves handlers that subscribed after
    // the first load.
    LoadCurrentLanguage();
    loadingData_ = false;
    --downloadsPending_;
    // Nothing more will come this launch: without a table the game cannot show a text.
    if (!hasCurrentLanguage_ && downloadsPending_ == 0 && failure_.empty()) {
        failure_ = NoTableReason();
        engine::Log::Error(failure_);
    }
    // Texts without a table are not kept for the next launch either.
    if (!replaced || !failure_.empty()) co_return;
    StartRoutine(SaveAfterLoadingAndChecking());
    // LoadCurrentLanguage has already cleared the event if a table exists, so subscribers left
    // here mean that none was built and another download is pending.
    if (!OnLanguageLoaded().empty() && failure_.empty()) {
        done_ = true;
        RaiseLanguageLoaded();
        dataLoaded_ = true;
    }
}

// Writes the shared data as it stands once no download is running, not the server's answer itself.
// A failed write is only logged, and the texts in memory stay in use.
engine::Routine TranslationModule::SaveAfterLoadingAndChecking() {
    while (loadingData_) co_await engine::WaitForSeconds(1);
    translationDataString_ = engine::json::ToText(AllData());
    std::string error;
    if (!engine::files::WriteText(kLocalFileName, translationDataString_, &error))
        engine::Log::Warning(std::string("Could not write ") + kLocalFileName + ": " + error);
}

}  // namespace game
