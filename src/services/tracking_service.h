#pragma once
// Attribution tracking: the app start and three key events (a further floor bought with boss
// points, a store purchase with its revenue, the end of the tutorial), each with the player's
// payment id ("userID") and the game's id ("puregameID"), through the platform's attribution
// facility (engine/store/attribution.h; on this machine nothing is sent, each report is one log
// line). A scene component of the boot scene, registered last.
//
// The tokens, the app secret and the game id are settings ("attribution.*"); the secret may come
// from HOLLOWMARCH_ATTRIBUTION_SECRET instead and never appears in a log.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/purchase_tracking.h"
#include "engine/core/object.h"
#include "engine/store/attribution.h"
#include "engine/store/store.h"
#include "framework/registry/i_service.h"
#include "progression/level_tracking.h"

namespace game {

struct PayPackage;

class TrackingService : public engine::Component, public IService, public LevelTracking, public PurchaseTracking {
  public:
    /// Also found as the boss shop's and the payments' tracking.
    void OnRegister() override;
    /// Starts the attribution facility (once the configuration is loaded).
    void OnInitializedAll() override;

    /// Called when the save game has been loaded; the facility started already.
    void StartTracking() {}
    /// A floor bought with boss points; level is the floor limit before the purchase.
    void TrackLevelEvent(std::int32_t level) override;
    /// A granted store purchase: revenue (the package's price) in currencyCode, with the store
    /// product's transaction id.
    void TrackPurchaseEvent(const engine::store::ProductPtr& product, const PayPackage& package,
                            const std::string& currencyCode) override;
    void TrackTutorialComplete();

    /// The app secret of the settings: "id, n1, n2, n3, n4" or four numbers (id 1). None when
    /// the text does not read.
    static std::optional<engine::attribution::AppSecret> ParseAppSecret(const std::string& text);
    /// The game's id at the maker's services (also the end of the feedback page's address).
    static std::string GameId();

  private:
    engine::attribution::Parameters UserParameters() const;
    void Track(const std::string& tokenSetting, engine::attribution::Parameters parameters,
               engine::attribution::Event event = {});
};

}  // namespace game
