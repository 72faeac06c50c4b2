#pragma once
// Easing functions: map the linear progress of a tween (0..1) to the progress of its value.
// Every ease gives exactly 0 at 0 and exactly 1 at 1; Back and Elastic overshoot in between.
// Content authors eases by name ("OutBack"), in the order of the enumeration below.
#include <limits>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Eases {
// Overshoot of the Back eases (about 10 % beyond the end for OutBack).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic: amplitude 1 and a period of 0.3 of the tween (0.45 for InOutElastic) unless given.
inline constexpr float kDefaultAmplitude = 1.f;
inline constexpr float kDefaultPeriod = 0.3f;

// `param` is the overshoot of Back eases and the amplitude of Elastic ones (values below 1 act
// as 1); `period` is the Elastic period as a fraction of the tween, 0 or less for the default.
// A NaN param means the default of the ease's family.
float Evaluate(Ease ease, float t, float param, float period = 0.f);
inline float Evaluate(Ease ease, float t) { return Evaluate(ease, t, std::numeric_limits<float>::quiet_NaN(), 0.f); }

// Name as content writes it ("OutBack"); nullptr for a value outside the enumeration.
const char* Name(Ease ease);
}  // namespace Eases

// Names for authored fields of type Ease (see engine/content/Register.h).
template <class E>
struct EnumNames;
template <>
struct EnumNames<Ease> {
    static constexpr const char* const names[] = {
        "Linear",     "InSine",      "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",    "OutCubic",    "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",   "InOutQuint",  "InExpo",       "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc",  "InElastic",   "OutElastic",   "InOutElastic", "InBack",  "OutBack",    "InOutBack",
        "InBounce",   "OutBounce",   "InOutBounce"};
    static constexpr int count = sizeof(names) / sizeof(names[0]);
};

}  // namespace engine
