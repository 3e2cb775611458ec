#pragma once
// The video-ad opt-in prompt: a small stand-alone screen (not a popup of the popup module) that
// asks once whether rewarded videos may be shown. Its texts come from the language file
// "MarlixVideoAdNotification/Language" by the device's system language, not from the game's
// translations. Activating stores "true" under "Marlix.VideoAdsActivated" and raises Activated;
// closing raises Closed. Either button plays "Out", at whose end the prompt removes itself.
//
//   MarlixVideoAdHandler* prompt = MarlixVideoAdHandler::Create();   // the live prompt
//   prompt->Activated.RemoveThenAdd(this, &Caller::OnActivated);
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/translation/language_helper.h"

namespace Marlix {

struct LanguageEntry {
    std::string Langcode;
    std::string Notification;
    std::string Activate;
    std::string Hint;
};

class MarlixVideoAdHandler : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "MarlixVideoAdNotification/MarlixVideoAdNotification";
    static constexpr const char* kLanguageFile = "MarlixVideoAdNotification/Language";
    static constexpr const char* playerPrefsKey = "Marlix.VideoAdsActivated";

    /// The live prompt (one that is closing or gone no longer counts), or null.
    static MarlixVideoAdHandler* Instance();
    /// Whether the player has opted in: any stored value but "false" (missing reads "false").
    static bool IsActivated();
    /// Creates the prompt from its template (no parent) and returns the live prompt: a prompt
    /// shown already stays the one. Null when the template is missing.
    static MarlixVideoAdHandler* Create();

    /// The language table: system language to the code of the language file.
    static const std::vector<std::pair<game::SystemLanguage, std::string>>& supportedLanguages();
    static std::string GetLanguageCode(game::SystemLanguage systemLanguage);
    /// The entries read from the language file by the last prompt.
    static const std::vector<LanguageEntry>& languageRepository();

    engine::Event<> Activated;
    engine::Event<> Closed;

    void Awake() override;
    void OnDestroy() override;

    void OnClickedActivate();
    void OnClickedClose();
    /// Plays "Out"; the prompt removes itself when it ends.
    void Close();
    void Destroy();

    const LanguageEntry& current() const { return current_; }

  private:
    void SetupTexts();
    void SetupButtons();
    /// Leaves the prompt: no second answer, and a new request may create a new prompt.
    bool Leave();

    LanguageEntry current_;
    bool leaving_ = false;
};

/// Registers the prompt's template (once per process).
void RegisterVideoAdPromptTemplate();

}  // namespace Marlix
