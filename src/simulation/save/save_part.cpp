/*
 * Collects the save parts afresh from the registered services on each call, so reading and writing
 * keep no list of their own.
 */
#include "simulation/save/save_part.h"

#include "framework/registry/service_manager.h"

namespace game {

std::vector<SavePart*> RegisteredSaveParts() {
    std::vector<SavePart*> parts;
    // The cast gives null for a service that keeps no part, which skips it.
    for (IService* service : ServiceManager::Services())
        if (auto* part = dynamic_cast<SavePart*>(service)) parts.push_back(part);
    return parts;
}

void ReadSaveParts(const SaveData& save, SavePart::Stage stage) {
    // One call reads a single stage; parts of other stages wait for their own call.
    for (SavePart* part : RegisteredSaveParts())
        if (part->SavePartStage() == stage) part->ReadSavePart(save);
}

void WriteSaveParts(SaveData& save) {
    for (SavePart* part : RegisteredSaveParts()) part->WriteSavePart(save);
}

}  // namespace game
