// A marker for a stored field: show it normally only while another property of the same object equals
// ComparedValue, else read-only or not at all. Data only; a developer settings view reads it.
#pragma once

#include <string>
#include <utility>

#include "platform/storage/SaveCodec.h"
#include "platform/storage/SaveValue.h"

namespace VorletGame::Utilities::Attributes::ShowIf {

class ShowIfAttribute {
public:
    enum class DisablingTypes { ReadOnly = 2, DontDraw = 3 };

    // The compared value is kept as a SaveValue, so a view compares ToSaveValue(property) with it
    // (an int 1 and a float 1 differ, as the property's own type decides).
    template <class T>
    ShowIfAttribute(std::string comparedPropertyName, const T& comparedValue, DisablingTypes disablingType)
        : comparedPropertyName_(std::move(comparedPropertyName)),
          comparedValue_(platform::ToSaveValue(comparedValue)),
          disablingType_(disablingType) {}
    ShowIfAttribute(std::string comparedPropertyName, const char* comparedValue, DisablingTypes disablingType)
        : ShowIfAttribute(std::move(comparedPropertyName), std::string(comparedValue), disablingType) {}

    const std::string& ComparedPropertyName() const { return comparedPropertyName_; }
    const platform::SaveValue& ComparedValue() const { return comparedValue_; }
    DisablingTypes DisablingType() const { return disablingType_; }

private:
    std::string comparedPropertyName_;
    platform::SaveValue comparedValue_;
    DisablingTypes disablingType_;
};

}  // namespace VorletGame::Utilities::Attributes::ShowIf
