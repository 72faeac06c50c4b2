/*
 * Reads and writes clips and their events as JSON, and works out which events a step of playback
 * passes. Reading checks every key and leaves the events sorted by time, an order CollectEvents
 * relies on to report them as playback meets them. Animation::Advance hands CollectEvents the old
 * and new positions, measured in clip lengths, then passes each index it gets back to SendEvent.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

bool ReadAnimationEvent(const Json& j, AnimationEvent& out, std::string& error) {
    if (!j.is_object()) {
        error = "an event must be an object {\"time\", \"function\"}";
        return false;
    }
    // Clears what the caller had in out, so keys absent from the JSON take their defaults. After a
    // failure out may be partly filled; error tells why.
    out = AnimationEvent{};
    int args = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "time") {
            if (!v.is_number()) {
                error = "event \"time\" must be a number";
                return false;
            }
            out.time = v.get<float>();
        } else if (k == "function") {
            if (!v.is_string() || v.get<std::string>().empty()) {
                error = "event \"function\" must be a name";
                return false;
            }
            out.functionName = v.get<std::string>();
        } else if (k == "int") {
            if (!v.is_number_integer()) {
                error = "event \"int\" must be an integer";
                return false;
            }
            out.arg.kind = MethodArg::Kind::Int;
            out.arg.i = v.get<int>();
            // Both number fields are set whichever key was used, so 3 is also held as 3.0.
            out.arg.f = static_cast<float>(out.arg.i);
            ++args;
        } else if (k == "float") {
            if (!v.is_number()) {
                error = "event \"float\" must be a number";
                return false;
            }
            out.arg.kind = MethodArg::Kind::Float;
            out.arg.f = v.get<float>();
            // The cast drops the fraction: 2.7 is also held as 2, and -2.7 as -2.
            out.arg.i = static_cast<int>(out.arg.f);
            ++args;
        } else if (k == "string") {
            if (!v.is_string()) {
                error = "event \"string\" must be a text";
                return false;
            }
            out.arg.kind = MethodArg::Kind::String;
            out.arg.s = v.get<std::string>();
            ++args;
        } else {
            error = "unknown event key '" + k + "'";
            return false;
        }
    }
    if (out.functionName.empty()) {
        error = "event without \"function\"";
        return false;
    }
    if (!j.contains("time")) {
        error = "event '" + out.functionName + "' without \"time\"";
        return false;
    }
    // Times are fractions of the clip, so 0.5 in a clip of 0.8 seconds falls at 0.4 seconds.
    // Written as a negated range so that NaN is refused too.
    if (!(out.time >= 0.f && out.time <= 1.f)) {
        error = "event '" + out.functionName + "' time must lie in 0..1";
        return false;
    }
    if (args > 1) {
        error = "event '" + out.functionName + "' has more than one argument";
        return false;
    }
    return true;
}

Json WriteAnimationEvent(const AnimationEvent& e) {
    Json j = Json::object();
    j["time"] = e.time;
    j["function"] = e.functionName;
    switch (e.arg.kind) {
        case MethodArg::Kind::Int:
            j["int"] = e.arg.i;
            break;
        case MethodArg::Kind::Float:
            j["float"] = e.arg.f;
            break;
        case MethodArg::Kind::String:
            j["string"] = e.arg.s;
            break;
        // An event with no argument gets no argument key, which ReadAnimationEvent accepts.
        default:
            break;
    }
    return j;
}

void SortEvents(std::vector<AnimationEvent>& events) {
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void from_json(const Json& j, AnimationClip& c) {
    if (!j.is_object()) throw std::runtime_error("a clip must be an object {\"name\", \"length\"}");
    c = AnimationClip{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "name") {
            if (!v.is_string()) throw std::runtime_error("clip \"name\" must be a text");
            c.name = v.get<std::string>();
        } else if (k == "length") {
            // The negated test also refuses NaN. Zero has to be refused because Animation::Advance
            // divides by the length.
            if (!v.is_number() || !(v.get<float>() > 0.f)) throw std::runtime_error("clip \"length\" must be above 0");
            c.length = v.get<float>();
        } else if (k == "wrapMode") {
            bool found = false;
            if (v.is_string())
                for (int i = 0; i < EnumNames<WrapMode>::count; ++i)
                    if (v.get<std::string>() == EnumNames<WrapMode>::names[i]) {
                        // The position in the name table is taken as the enum's value, so names
                        // must stay in the order of WrapMode's values; to_json indexes the same
                        // table.
                        c.wrapMode = static_cast<WrapMode>(i);
                        found = true;
                    }
            if (!found) throw std::runtime_error("unknown clip wrapMode " + v.dump());
        } else if (k == "events") {
            if (!v.is_array()) throw std::runtime_error("clip \"events\" must be a list");
            for (auto& e : v) {
                AnimationEvent ev;
                std::string err;
                if (!ReadAnimationEvent(e, ev, err)) throw std::runtime_error("clip '" + c.name + "': " + err);
                c.events.push_back(std::move(ev));
            }
            // CollectEvents hands out indices as uint16_t, which end at 65535; this limit keeps
            // every index within that.
            if (c.events.size() > 60000) throw std::runtime_error("clip '" + c.name + "' has too many events");
        } else {
            throw std::runtime_error("unknown clip key '" + k + "'");
        }
    }
    if (c.name.empty()) throw std::runtime_error("a clip needs a \"name\"");
    SortEvents(c.events);
}

void to_json(Json& j, const AnimationClip& c) {
    j = Json::object();
    j["name"] = c.name;
    j["length"] = c.length;
    j["wrapMode"] = EnumNames<WrapMode>::names[static_cast<int>(c.wrapMode)];
    Json ev = Json::array();
    for (auto& e : c.events) ev.push_back(WriteAnimationEvent(e));
    j["events"] = ev;
}

namespace anim_detail {

// Positions count whole clip lengths, so 2.25 is a quarter into the third pass of a loop. Indices
// are appended to out, which is not cleared here; the caller does that.
void CollectEvents(const std::vector<AnimationEvent>& events, double from, double to, bool loop, bool inclusive,
                   std::vector<uint16_t>& out) {
    if (events.empty()) return;
    const double eps = kEventEpsilon;
    const size_t n = events.size();
    if (to >= from) {
        // Forward: due when from < t <= to (from <= t on the first step).
        double lo = inclusive ? from - eps : from + eps;
        // The tolerance moves both bounds the same way. One step's upper bound is then the next
        // step's lower bound, and an event lying right on the border is due in just one of them.
        double hi = to + eps;
        if (!loop) {
            for (size_t i = 0; i < n; ++i) {
                double t = events[i].time;
                if (t > lo && t <= hi) out.push_back(static_cast<uint16_t>(i));
            }
            return;
        }
        // Each pass k repeats the events shifted by k. Going from 0.9 to 1.2 gives passes 0 and 1;
        // an event at 0.1 is tried at 0.1, which is too early, and at 1.1, which is due.
        long k0 = static_cast<long>(std::floor(lo)), k1 = static_cast<long>(std::floor(hi));
        // Bounds the work after a very long step by dropping the oldest passes.
        if (k1 - k0 > kMaxLoopsPerStep) k0 = k1 - kMaxLoopsPerStep;
        for (long k = k0; k <= k1; ++k)
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(k) + events[i].time;
                if (t > lo && t <= hi) out.push_back(static_cast<uint16_t>(i));
            }
        return;
    }
    // Backward: due when to <= t < from (t <= from on the first step), met from the end down.
    double hi = inclusive ? from + eps : from - eps;
    // Going from 0.6 down to 0.4, events at 0.5 and 0.4 are due in that order, while one at 0.6
    // belonged to the step before.
    double lo = to - eps;
    if (!loop) {
        // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping
        // round.
        for (size_t i = n; i-- > 0;) {
            double t = events[i].time;
            if (t >= lo && t < hi) out.push_back(static_cast<uint16_t>(i));
        }
        return;
    }
    long k1 = static_cast<long>(std::floor(hi)), k0 = static_cast<long>(std::floor(lo));
    if (k1 - k0 > kMaxLoopsPerStep) k0 = k1 - kMaxLoopsPerStep;
    // Passes and events both run downwards, so the indices come out in the order backward playback
    // meets them.
    for (long k = k1; k >= k0; --k)
        for (size_t i = n; i-- > 0;) {
            double t = static_cast<double>(k) + events[i].time;
            if (t >= lo && t < hi) out.push_back(static_cast<uint16_t>(i));
        }
}

uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    // Taking bytes as unsigned keeps those above 127 from being sign-extended into the hash. An
    // empty name returns the starting value.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

void SendEvent(Object& o, const AnimationEvent& e, const char* who, std::vector<uint32_t>& warned) {
    if (TypeRegistry::SendMessage(o, e.functionName, e.arg) > 0) return;
    // One warning per name for each warned list, which the caller owns. Only the hash is kept, so
    // two names with equal hashes would share a single warning.
    uint32_t h = Fnv1a(e.functionName);
    if (std::find(warned.begin(), warned.end(), h) != warned.end()) return;
    warned.push_back(h);
    Log::Warning(std::string("[") + who + "] Animation event '" + e.functionName + "' on '" + o.name +
                 "' has no receiver");
}

}  // namespace anim_detail
}  // namespace engine
