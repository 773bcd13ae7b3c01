// A ray: origin and unit direction (camera picking, ray casts).
#pragma once

#include "platform/math/Vector3.h"

namespace platform {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
