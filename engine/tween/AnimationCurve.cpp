/*
 * Builds keyframe curves and samples them. Both ways of filling a curve, SetKeys and AddKey, leave
 * the keys sorted by finite and strictly increasing times. Evaluate leans on that: it finds the
 * segment around a time by binary search and divides by the segment's length without testing it
 * for zero.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Two equal times would divide by zero. The slope is then 0, and SetKeys folds the two keys
    // into one that holds valueEnd.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.f;
    return AnimationCurve{{timeStart, valueStart, 0.f, slope}, {timeEnd, valueEnd, slope, 0.f}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve{{timeStart, valueStart, 0.f, 0.f}, {timeEnd, valueEnd, 0.f, 0.f}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{{timeStart, value, 0.f, 0.f}, {timeEnd, value, 0.f, 0.f}};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A key without a real time cannot be ordered; it is left out.
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    // The sort must be stable: the last-one-wins rule below depends on keys of equal time staying
    // in the order given.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Of several keys at one time the last one given wins.
    keys_.clear();
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys) {
        if (!keys_.empty() && keys_.back().time == k.time) keys_.back() = k;
        else keys_.push_back(k);
    }
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave a time strictly between the first and last key, so hi is neither
    // begin nor end and hi - 1 is valid.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float u = (time - k0.time) / dt;
    const float u2 = u * u, u3 = u2 * u;
    // Hermite weights. At u = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per
    // unit of time, hence the factor dt in the sum.
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

}  // namespace engine
