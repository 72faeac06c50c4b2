/*
 * Turns linear progress into eased progress with one closed formula per ease. Evaluate settles
 * both ends and the default overshoot first, then picks the formula; the bounce and elastic
 * families share OutBounce and Elastic and reach their In and InOut forms by mirroring or halving
 * them. Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four arcs of one parabola, each shifted to the middle of its bounce and lifted so that
// neighbours meet at 1. At t = 1/2.75 the first arc gives 7.5625 / 7.5625 = 1, and the second
// gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Resolved elastic parameters: amplitude a, period p and the phase shift s that makes Wave(0)
// equal -1, so OutElastic starts at 0. With a = 1 and p = 0.3, s is 0.075 and the sine starts at
// -90 degrees.
struct Elastic {
    float a, p, s;
    Elastic(float amplitude, float period, float defaultPeriod) {
        a = std::isnan(amplitude) ? Eases::kDefaultAmplitude : amplitude;
        p = period > 0.f ? period : defaultPeriod;
        // Below 1 the arcsine of 1 / a does not exist. At amplitude 1 the shift is exactly a
        // quarter period.
        if (a < 1.f) {
            a = 1.f;
            s = p / 4.f;
        } else {
            s = p / (2.f * kPi) * std::asin(1.f / a);
        }
    }
    // The decaying wave around 0, for u >= 0 (u = time since the end of the "in" part).
    float Wave(float u) const { return a * std::exp2(-10.f * u) * std::sin((u - s) * (2.f * kPi) / p); }
};
}  // namespace

float Eases::Evaluate(Ease ease, float t, float param, float period) {
    // The ends are answered here because some formulas miss them: InExpo would give 2^-10 at 0,
    // not 0.
    if (!(t > 0.f)) return 0.f;  // NaN lands here too
    if (t >= 1.f) return 1.f;
    const float s = std::isnan(param) ? kDefaultOvershoot : param;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.f - std::pow(1.f - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8.f * std::pow(t, 4.f) : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1.f - std::pow(1.f - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16.f * std::pow(t, 5.f) : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
        case Ease::InExpo: return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
        case Ease::InElastic: {
            Elastic e(param, period, kDefaultPeriod);
            // The out-wave mirrored in time and value.
            return -(e.a * std::exp2(10.f * (t - 1.f)) * std::sin((t - 1.f - e.s) * (2.f * kPi) / e.p));
        }
        case Ease::OutElastic: return Elastic(param, period, kDefaultPeriod).Wave(t) + 1.f;
        // Both halves meet at 0.5 in the middle: at u = 0 the second one gives 0.5 * -1 + 1.
        case Ease::InOutElastic: {
            Elastic e(param, period, kDefaultPeriod * 1.5f);
            float u = 2.f * t - 1.f;
            if (u < 0.f) return -0.5f * e.a * std::exp2(10.f * u) * std::sin((u - e.s) * (2.f * kPi) / e.p);
            return 0.5f * e.Wave(u) + 1.f;
        }
        // Dips below 0 before rising: with the default overshoot, t = 0.5 gives 0.25 * (1.35079 -
        // 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((s + 1.f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (s + 1.f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            float s2 = s * 1.525f;
            float u = 2.f * t;
            if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
            u -= 2.f;
            return 0.5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
        }
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only by a value outside the enumeration, which then plays as linear.
    return t;
}

const char* Eases::Name(Ease ease) {
    int i = static_cast<int>(ease);
    if (i < 0 || i >= EnumNames<Ease>::count) return nullptr;
    return EnumNames<Ease>::names[i];
}

}  // namespace engine
