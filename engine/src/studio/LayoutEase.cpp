#include "LayoutData.h"

#include "engine/action/EaseCurves.h"

#include <cmath>
#include <numbers>

namespace engine::studio {

// The curves the actions also use come from one place, so a timeline ease and the action ease
// of the same name move alike.
float applyEase(Ease ease, float p) {
    if (p <= 0.f) return 0.f;
    if (p >= 1.f) return 1.f;
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
    case Ease::Linear: return p;
    case Ease::Constant: return 0.f;
    case Ease::QuadIn: return ease::in(p, 2.f);
    case Ease::QuadOut: return p * (2.f - p);
    case Ease::QuadInOut: return ease::inOut(p, 2.f);
    case Ease::CubicIn: return ease::in(p, 3.f);
    case Ease::CubicOut: {
        float q = 1.f - p;
        return 1.f - q * q * q;
    }
    case Ease::CubicInOut: return ease::inOut(p, 3.f);
    case Ease::SineIn: return 1.f - std::cos(p * kPi / 2.f);
    case Ease::SineOut: return std::sin(p * kPi / 2.f);
    case Ease::SineInOut: return ease::sineInOut(p);
    case Ease::BackIn: return ease::backIn(p);
    case Ease::BackOut: return ease::backOut(p);
    }
    return p;
}

} // namespace engine::studio
