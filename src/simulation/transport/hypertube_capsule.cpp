/*
 * Changes only the y of the capsule's local position, so its x and depth stay put during the ride.
 */
#include "simulation/transport/hypertube_capsule.h"

namespace game {

float HypertubeCapsule::Height() const { return transform()->localPosition().y; }
void HypertubeCapsule::SetHeight(float height) {
    auto p = transform()->localPosition();
    p.y = height;
    transform()->set_localPosition(p);
}

}  // namespace game
