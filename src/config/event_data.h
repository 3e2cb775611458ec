#pragma once
// A purchase-investment event and its reward steps.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"

namespace game {

/// One reward step. EventId and RewardLevel are filled in by the event service when it unlocks.
struct EventRewardData {
    int EventId = 0;
    int RewardLevel = 0;
    /// Ticket ids granted by the step.
    std::vector<std::int64_t> ItemId;
    /// Card counts, one per entry of ItemId.
    std::vector<std::int64_t> Amount;
    /// Purchase investment that unlocks the step.
    float Threshold = 0;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("EventId", &EventRewardData::EventId),
                               Field("RewardLevel", &EventRewardData::RewardLevel),
                               Field("ItemId", &EventRewardData::ItemId), Field("Amount", &EventRewardData::Amount),
                               Field("Threshold", &EventRewardData::Threshold));
    }
};

/// The steps of one reward set, shared by the table and every event that names the set.
using EventRewardList = std::shared_ptr<std::vector<EventRewardData>>;

struct EventData {
    int EventId = 0;
    /// Translated when the event list is built.
    std::string Name;
    /// The event image's id in the asset catalogue.
    int ImageId = 0;
    /// The asset catalogue's event image under ImageId; null for an id the catalogue lacks.
    engine::SpritePtr EventImage;
    engine::DateTime EventStart;
    engine::DateTime EventEnd;
    EventRewardList Rewards;
    /// Sum of the store purchases made while the event runs.
    float Investment = 0;
    /// Index in Rewards of the highest step unlocked so far; -1 for none.
    int CollectedRewards = -1;
};

}  // namespace game
