#pragma once
// The translation module: the texts of every language of one translation project, the choice of
// the device's language and the lookup by key.
//
// Load order on registration: the version list from the translation server (for the stamp of the
// last change), then the texts kept from the last run ("translationData.txt" in the game's folder)
// or, without them, the shipped copy "LanguageData/translationData"; then one download of all
// languages, which replaces the texts unless the server answers "[]" (unchanged), and the texts
// are written back to the file. Each time a language table is built the static language-loaded
// event is raised and then drops all its subscribers: a handler runs once per subscription.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/registry/i_module.h"
#include "framework/translation/translation_data.h"

namespace game {

class ITranslationModule {
  public:
    virtual ~ITranslationModule() = default;
    virtual std::string GetTranslation(std::string_view key) = 0;
    virtual void ChangeLanguage(const std::string& languageCode) = 0;
    virtual void CheckProjectLanguages() = 0;
};

class TranslationModule : public engine::Component, public ITranslationModule, public IModule {
  public:
    static constexpr const char* kLocalFileName = "translationData.txt";
    static constexpr const char* kShippedResource = "LanguageData/translationData";
    static constexpr const char* kFallbackLanguage = "en";

    TranslationModule() = default;
    TranslationModule(std::string apiKey, std::string version) {
        SetTranslationModule(std::move(apiKey), std::move(version));
    }

    // ITranslationModule
    std::string GetTranslation(std::string_view key) override;
    /// Switches the current table to another language of the data; an unknown code does nothing.
    /// The module's own language stays, so the next table built reverts to it.
    void ChangeLanguage(const std::string& languageCode) override;
    /// Falls back to "en" when the data lacks the current language.
    void CheckProjectLanguages() override;

    // IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override {}

    /// Stores the project key and version and takes the server's base address from the settings.
    void SetTranslationModule(std::string apiKey, std::string version);
    /// A current table with at least one entry exists.
    bool IsTranslationLoaded() const;
    /// The language codes of the data.
    std::vector<std::string> GetAvailableLanguages() const;

    /// Raised each time a language table has been built; every raise drops all subscribers.
    static engine::Event<>& OnLanguageLoaded();
    /// The texts of all languages (shared by every module instance, as the event is).
    static const AllLanguageData& allData() { return AllData(); }
    /// Tests: empty texts and no subscribers, as at program start.
    static void ResetStaticsForTests();

    const std::string& languageCode() const { return languageCode_; }
    bool dataLoaded() const { return dataLoaded_; }
    bool loadingData() const { return loadingData_; }
    bool hasCurrentLanguage() const { return hasCurrentLanguage_; }
    const std::unordered_map<std::string, std::string>& currentLanguage() const { return currentLanguage_; }
    const std::string& url() const { return url_; }
    const std::string& apiKey() const { return apiKey_; }
    const std::string& version() const { return version_; }
    int serverLastModifiedUnixTime() const { return serverLastModifiedUnixTime_; }
    /// The raw text last read from the file or the shipped copy, or last written to the file.
    const std::string& translationDataString() const { return translationDataString_; }
    /// Set when the download itself had to raise the event (no table could be built).
    bool Done() const { return done_; }
    /// Why no language table could be built this launch; empty while one is there or may still come.
    const std::string& failure() const { return failure_; }

  private:
    static AllLanguageData& AllData();

    engine::Routine GetLastModificationTimestamp();
    engine::Routine GetAllTranslationData();
    engine::Routine SaveAfterLoadingAndChecking();
    void LoadLanguageData();
    void LoadCurrentLanguage();
    void RaiseLanguageLoaded();
    std::string DeviceLanguageCode() const;
    void ReadVersionList(const std::string& body);
    std::string NoTableReason() const;

    std::string apiKey_;
    std::string version_;
    std::string url_;
    std::unordered_map<std::string, std::string> currentLanguage_;
    bool hasCurrentLanguage_ = false;
    std::string languageCode_;
    std::string translationDataString_;
    bool loadingData_ = false;
    bool dataLoaded_ = false;
    bool done_ = false;
    int serverLastModifiedUnixTime_ = 0;
    std::string loadProblem_;  // why neither the local file nor the shipped copy gave texts
    std::string failure_;
    int downloadsPending_ = 0;
};

}  // namespace game
