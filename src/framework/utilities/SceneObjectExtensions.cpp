// Reports for absent callback lists and missing components.
#include "framework/utilities/SceneObjectExtensions.h"

namespace VorletGame::Utilities::Extensions {

// Raises an event or logs a warning when there is none, and writes the error for a component that
// a required look-up did not find, naming its type and object.
void SceneObjectExtensions::Trigger(platform::SceneObject& /*self*/, platform::Event<>* evt) {
    if (evt)
        evt->Raise();
    else
        platform::Log::Warning("Tried to invoke a null LumoEvent");
}

void SceneObjectExtensions::ReportMissing(const platform::SceneObject& self, const std::type_info& type) {
    platform::Log::Error("Could not find " + TextConversion::FullTypeName(type) + " on " + self.name());
}

}  // namespace VorletGame::Utilities::Extensions
