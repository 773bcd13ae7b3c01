// Surface response of a collider: how much it grips and how much it bounces.
// Bullet combines two surfaces by multiplying their values.
#pragma once

namespace platform {

struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.f;  // 0 keeps no speed along the normal, 1 keeps all of it
};

}  // namespace platform
