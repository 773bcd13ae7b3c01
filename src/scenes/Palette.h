// The one palette of every scene's interface: dark translucent cards, white text and a few
// accents. World materials that belong to one model stay with that model's content.
#pragma once

#include "platform/math/Color.h"

namespace scenes {

inline const platform::Color kText = platform::Color::White();
inline const platform::Color kMuted{0.72f, 0.77f, 0.88f, 1};
inline const platform::Color kDim{0.02f, 0.03f, 0.07f, 0.66f};  // behind a modal panel
inline const platform::Color kCard{0.11f, 0.13f, 0.21f, 0.96f};
inline const platform::Color kInset{0.06f, 0.07f, 0.12f, 1};
inline const platform::Color kBar{0.10f, 0.12f, 0.22f, 0.92f};
inline const platform::Color kButton{0.24f, 0.28f, 0.42f, 1};

inline const platform::Color kBlue{0.22f, 0.58f, 0.98f, 1};
inline const platform::Color kRed{0.91f, 0.32f, 0.35f, 1};
inline const platform::Color kGreen{0.25f, 0.75f, 0.30f, 1};   // buying
inline const platform::Color kGood{0.20f, 0.72f, 0.44f, 1};    // confirming
inline const platform::Color kPurple{0.55f, 0.35f, 0.95f, 1};  // paid by an advertisement
inline const platform::Color kOrange{0.98f, 0.58f, 0.18f, 1};
inline const platform::Color kGold{1.f, 0.78f, 0.20f, 1};

// A price the balance covers, and one it does not yet.
inline const platform::Color kAffordable{0.45f, 1.f, 0.5f, 1};
inline const platform::Color kUnaffordable{0.62f, 0.63f, 0.66f, 1};

}  // namespace scenes
