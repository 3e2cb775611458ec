/*
 * Sizes two strip pictures to the shaft and scrolls their textures in opposite directions. SetSize
 * and Start both go through Resize, which does nothing unless both renderers are set.
 */
#include "simulation/transport/paternoster_graphical_behaviour.h"

#include "engine/core/time.h"
#include "engine/gfx/material.h"

namespace game {

namespace {
constexpr float kStripWidth = 1.25f;
constexpr float kFloorHeight = 1.5f;
}  // namespace

void PaternosterGraphicalBehaviour::SetSize(int newSize) {
    HeigthLevel = newSize + 1;
    Resize();
}

void PaternosterGraphicalBehaviour::Start() { Resize(); }

void PaternosterGraphicalBehaviour::Resize() {
    if (!LeftCabin || !RightCabin) return;
    // A newSize of 3 gives HeigthLevel 4, a height of 6 and a centre at y 3; both strips take the
    // left one's x and z.
    const float height = static_cast<float>(HeigthLevel) * kFloorHeight;
    LeftCabin->size = {kStripWidth, height};
    RightCabin->size = {kStripWidth, height};
    const engine::Vector3 left = LeftCabin->transform()->localPosition();
    const engine::Vector3 place{left.x, height * 0.5f, left.z};
    LeftCabin->transform()->set_localPosition(place);
    RightCabin->transform()->set_localPosition(place);
}

void PaternosterGraphicalBehaviour::Update() {
    offset += engine::Time::deltaTime() * ScrollSpeed;
    if (LeftCabin) LeftCabin->material()->SetTextureOffset("_MainTex", {0, -offset});
    if (RightCabin) RightCabin->material()->SetTextureOffset("_MainTex", {0, offset});
}

}  // namespace game
