#pragma once
// Umbrella header of world drawing: cameras, sprites, materials, particles and the frame.
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
