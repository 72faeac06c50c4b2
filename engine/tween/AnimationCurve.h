#pragma once
// An authored curve: keyframes (time, value, in and out tangents) joined by cubic Hermite
// segments. Used as a custom ease (see Tween::SetEase) and wherever content shapes a value over
// time. Outside the keyed range the curve holds its first or last value; an infinite tangent
// makes a step (the segment keeps its left value).
//
// Content writes a curve as a list of keys, each [time, value], [time, value, inTangent,
// outTangent] or {"time": t, "value": v, "inTangent": a, "outTangent": b}; keys need not be in
// order. Anything else is a content error.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends (an S between the two keys).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for an empty curve.
    float Evaluate(float time) const;

    // Keeps the keys sorted by time; a key at a time already keyed replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    // Time of the first and last key (0 when empty).
    float startTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

// nlohmann serialisers, found by argument lookup; kept generic so this header needs no JSON
// include. A malformed curve throws, which the content loader reports with the file and field.
template <class J>
void from_json(const J& j, Keyframe& k) {
    if (j.is_array() && (j.size() == 2 || j.size() == 4)) {
        for (const auto& x : j)
            if (!x.is_number()) throw std::invalid_argument("curve key values must be numbers");
        k.time = j[0].template get<float>();
        k.value = j[1].template get<float>();
        k.inTangent = j.size() == 4 ? j[2].template get<float>() : 0.f;
        k.outTangent = j.size() == 4 ? j[3].template get<float>() : 0.f;
        return;
    }
    if (j.is_object() && j.contains("time") && j.contains("value")) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
                throw std::invalid_argument("unknown curve key field '" + name + "'");
            if (!it.value().is_number()) throw std::invalid_argument("curve key field '" + name + "' must be a number");
        }
        k.time = j["time"].template get<float>();
        k.value = j["value"].template get<float>();
        k.inTangent = j.contains("inTangent") ? j["inTangent"].template get<float>() : 0.f;
        k.outTangent = j.contains("outTangent") ? j["outTangent"].template get<float>() : 0.f;
        return;
    }
    throw std::invalid_argument("a curve key is [time, value], [time, value, inTangent, outTangent] or an object");
}
template <class J>
void to_json(J& j, const Keyframe& k) {
    j = J::array({k.time, k.value, k.inTangent, k.outTangent});
}
template <class J>
void from_json(const J& j, AnimationCurve& c) {
    if (!j.is_array()) throw std::invalid_argument("a curve is a list of keys");
    std::vector<Keyframe> keys;
    keys.reserve(j.size());
    for (const auto& x : j) {
        Keyframe k;
        from_json(x, k);
        keys.push_back(k);
    }
    c.SetKeys(std::move(keys));
}
template <class J>
void to_json(J& j, const AnimationCurve& c) {
    j = J::array();
    for (const auto& k : c.keys()) {
        J x;
        to_json(x, k);
        j.push_back(std::move(x));
    }
}

}  // namespace engine
