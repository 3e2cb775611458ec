/*
 * Fills a project card's line for one sub-type. SetValues stores the sub-type first, since
 * UpdateCircleImage reads it to pick the circle and the lock; the progress variant sets its own
 * circle, then hands on to the base.
 */
#include "ui/employee_daily_note.h"

#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/boss_point_service.h"
#include "ui/kit/format.h"

namespace game {

namespace {
// A type without an entry gives null, so the caller's image loses its old sprite.
engine::SpritePtr Find(const ResourcesHelper::SpriteTable<EmployeeSubType>& table, EmployeeSubType type) {
    auto it = table.find(type);
    return it == table.end() ? nullptr : it->second;
}
}  // namespace

void EmployeeDailyNote::SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue) {
    ownSubtype = subType;
    UpdateCircleImage();
    if (NeededText) NeededText->set_text(kit::Amount(neededValue));
    valuesSet = true;
}

void EmployeeDailyNote::UpdateCircleImage() {
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    // Without the boss point service the sub-type counts as unlocked.
    const bool unlocked = !boss || boss->IsEmployeeUnlocked(ownSubtype);
    if (LockImage) LockImage->gameObject()->SetActive(!unlocked);
    if (EmployeeImage)
        EmployeeImage->sprite = Find(
            unlocked ? ResourcesHelper::SubTypeFullCircles() : ResourcesHelper::SubTypeFullCirclesBW(), ownSubtype);
}

void EmployeeDailyNote::OnEnable() {
    // Before the first SetValues, ownSubtype is only its default and must not be drawn.
    if (valuesSet) UpdateCircleImage();
}

void EmployeeDailyNoteProgress::SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue) {
    if (ProgressCircle) ProgressCircle->sprite = Find(ResourcesHelper::SubTypeProgressCircles(), subType);
    EmployeeDailyNote::SetValues(subType, neededValue);
}

void EmployeeDailyNoteProgress::SetProgressValue(float value) {
    if (ProgressCircle) ProgressCircle->fillAmount = kit::Fill(value);
}

}  // namespace game
