// The sun: light travelling along its transform's forward with a colour and intensity.
// The renderer uses the first active one.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace platform {

class RenderSystem;

class DirectionalLight : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 0.85f;

    Vector3 direction() const;  // where the light travels (unit)

    void OnActivate() override;
    void OnDeactivate() override;
    ~DirectionalLight() override;

private:
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
