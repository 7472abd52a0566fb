#include "LayoutData.h"

#include <cmath>
#include <numbers>

namespace engine::studio {

float applyEase(Ease ease, float p) {
    if (p <= 0.f) return 0.f;
    if (p >= 1.f) return 1.f;
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kBack = 1.70158f;
    switch (ease) {
    case Ease::Linear: return p;
    case Ease::Constant: return 0.f;
    case Ease::QuadIn: return p * p;
    case Ease::QuadOut: return p * (2.f - p);
    case Ease::QuadInOut: return p < 0.5f ? 2.f * p * p : 1.f - 2.f * (1.f - p) * (1.f - p);
    case Ease::CubicIn: return p * p * p;
    case Ease::CubicOut: {
        float q = 1.f - p;
        return 1.f - q * q * q;
    }
    case Ease::CubicInOut: {
        float q = 1.f - p;
        return p < 0.5f ? 4.f * p * p * p : 1.f - 4.f * q * q * q;
    }
    case Ease::SineIn: return 1.f - std::cos(p * kPi / 2.f);
    case Ease::SineOut: return std::sin(p * kPi / 2.f);
    case Ease::SineInOut: return 0.5f * (1.f - std::cos(p * kPi));
    case Ease::BackIn: return p * p * ((kBack + 1.f) * p - kBack);
    case Ease::BackOut: {
        float q = p - 1.f;
        return q * q * ((kBack + 1.f) * q + kBack) + 1.f;
    }
    }
    return p;
}

} // namespace engine::studio
