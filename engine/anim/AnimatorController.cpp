/*
 * Turns JSON text into a checked, read-only state machine asset and keeps loaded ones by name.
 * Load turns a name into a file and hands its text to Parse, Parse hands the JSON value to
 * FromJson, and FromJson has Parser fill a new controller. Parser goes from parameters to state
 * names to state bodies, because conditions and transitions store indexes into the lists built
 * before them. FromJson then builds the sorted hash tables that FindState and FindParameter
 * search. The first error stops the work and comes back as text with a null controller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

// The hash is kept as a signed int, so valid ids can be negative; -1 marks "none" only for
// indexes, not for hashes.
int Hash(std::string_view s) { return static_cast<int>(anim_detail::Fnv1a(s)); }

// Asset names come from content; they may name sub-folders but never leave the folder.
bool SafeAssetName(const std::string& n) {
    // The check on the last character is needed because getline yields no empty part after a
    // trailing slash: "a/" would pass the loop below as just "a".
    if (n.empty() || n.size() > 200 || n.front() == '/' || n.back() == '/') return false;
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be. Backslash and colon are outside the accepted set.
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ' || c == '.'))
            return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    std::stringstream ss(n);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Fills the controller in place while reading. After a false return the controller may be half
// filled and must be dropped, as FromJson does; `error` then holds the reason.
struct Parser {
    std::string& error;
    AnimatorController& c;

    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& m) {
        error = m;
        return false;
    }

    // Must run before any transition is read, because Condition turns parameter names into indexes
    // into the list built here.
    bool Parameters(const Json& list) {
        if (!list.is_array()) return Fail("\"parameters\" must be a list");
        for (auto& p : list) {
            if (!p.is_object()) return Fail("a parameter must be an object {\"name\", \"type\"}");
            AnimatorControllerParameter par;
            // Unknown keys are errors, so a misspelt "defualt" is reported instead of quietly
            // leaving the value at zero.
            for (auto it = p.begin(); it != p.end(); ++it)
                if (it.key() != "name" && it.key() != "type" && it.key() != "default")
                    return Fail("unknown parameter key '" + it.key() + "'");
            if (!p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty())
                return Fail("a parameter needs a \"name\"");
            par.name = p["name"].get<std::string>();
            // A missing or non-text type becomes "" and ends in the unknown type error below.
            std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
            const Json* def = p.contains("default") ? &p["default"] : nullptr;
            if (type == "Trigger") {
                par.type = AnimatorControllerParameterType::Trigger;
                if (def) return Fail("trigger '" + par.name + "' takes no default");
            } else if (type == "Bool") {
                par.type = AnimatorControllerParameterType::Bool;
                if (def && !def->is_boolean()) return Fail("bool '" + par.name + "' default must be true or false");
                par.defaultBool = def && def->get<bool>();
            } else if (type == "Float") {
                par.type = AnimatorControllerParameterType::Float;
                if (def && !def->is_number()) return Fail("float '" + par.name + "' default must be a number");
                par.defaultFloat = def ? def->get<float>() : 0.f;
            } else if (type == "Int") {
                par.type = AnimatorControllerParameterType::Int;
                // Tests how the number was written, not its value: 2 passes, 2.0 is refused.
                if (def && !def->is_number_integer()) return Fail("int '" + par.name + "' default must be an integer");
                par.defaultInt = def ? def->get<int>() : 0;
            } else {
                return Fail("parameter '" + par.name + "' has unknown type '" + type +
                            "' (Trigger, Bool, Float or Int)");
            }
            par.nameHash = Hash(par.name);
            // FindParameter sees only the hash, so two names with the same hash could not be told
            // apart and the controller is refused. Equal names are tested first to give the
            // clearer message.
            for (auto& q : c.parameters) {
                if (q.name == par.name) return Fail("duplicate parameter '" + par.name + "'");
                if (q.nameHash == par.nameHash)
                    return Fail("parameters '" + q.name + "' and '" + par.name + "' share a hash");
            }
            // The position in this list is the index that conditions store, so the order must not
            // change afterwards.
            c.parameters.push_back(std::move(par));
        }
        return true;
    }

    // Searches by name because the hash table does not exist until parsing has succeeded.
    int ParamIndex(const std::string& n) const {
        for (size_t i = 0; i < c.parameters.size(); ++i)
            if (c.parameters[i].name == n) return static_cast<int>(i);
        return -1;
    }
    // While names are still being collected this sees only the states added so far, which is how
    // Run finds duplicates. Transition calls it after that, when the list is complete.
    int StateIndex(const std::string& n) const {
        for (size_t i = 0; i < c.states.size(); ++i)
            if (c.states[i].name == n) return static_cast<int>(i);
        return -1;
    }

    // Resolves the parameter first, since its type decides which operators and values are allowed.
    // `where` only prefixes error messages, and `out` is meaningful only when this returns true.
    bool Condition(const Json& j, AnimatorCondition& out, const std::string& where) {
        if (!j.is_object()) return Fail(where + ": a condition must be an object {\"param\", \"op\", \"value\"}");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "param" && it.key() != "op" && it.key() != "value")
                return Fail(where + ": unknown condition key '" + it.key() + "'");
        if (!j.contains("param") || !j["param"].is_string()) return Fail(where + ": a condition needs a \"param\"");
        std::string pn = j["param"].get<std::string>();
        int pi = ParamIndex(pn);
        if (pi < 0) return Fail(where + ": condition names unknown parameter '" + pn + "'");
        out.parameter = pi;
        // A non-text operator becomes "" here and would look like an absent one, so the next line
        // must refuse it before `op` is used.
        std::string op = j.contains("op") && j["op"].is_string() ? j["op"].get<std::string>() : "";
        if (j.contains("op") && !j["op"].is_string()) return Fail(where + ": condition \"op\" must be a text");
        const Json* v = j.contains("value") ? &j["value"] : nullptr;
        std::string bad = where + ": condition on '" + pn + "': ";
        switch (c.parameters[static_cast<size_t>(pi)].type) {
            case AnimatorControllerParameterType::Trigger:
                // With no comparison to make, "set" is accepted only as a longer way to write the
                // bare form.
                if (!(op.empty() || op == "set") || v) return Fail(bad + "a trigger condition takes no op or value");
                out.mode = ConditionMode::If;
                return true;
            case AnimatorControllerParameterType::Bool: {
                // An absent value counts as true, so a bare parameter means "is true" and "!="
                // without a value means "is false".
                bool want = true;
                if (v) {
                    if (!v->is_boolean()) return Fail(bad + "value must be true or false");
                    want = v->get<bool>();
                }
                // The operator and value fold into two modes, so no threshold is needed: "!=
                // false" becomes If, and "!= true" becomes IfNot.
                if (op.empty() || op == "==")
                    out.mode = want ? ConditionMode::If : ConditionMode::IfNot;
                else if (op == "!=")
                    out.mode = want ? ConditionMode::IfNot : ConditionMode::If;
                else
                    return Fail(bad + "a bool takes \"==\" or \"!=\"");
                return true;
            }
            case AnimatorControllerParameterType::Float:
                // Equality is not offered for floats, and unlike a bool a float has no default
                // operator: leaving "op" out is an error.
                if (op == ">")
                    out.mode = ConditionMode::Greater;
                else if (op == "<")
                    out.mode = ConditionMode::Less;
                else
                    return Fail(bad + "a float takes \">\" or \"<\"");
                if (!v || !v->is_number()) return Fail(bad + "value must be a number");
                out.threshold = v->get<float>();
                return true;
            case AnimatorControllerParameterType::Int:
                if (op == "==")
                    out.mode = ConditionMode::Equals;
                else if (op == "!=")
                    out.mode = ConditionMode::NotEqual;
                else if (op == ">")
                    out.mode = ConditionMode::Greater;
                else if (op == "<")
                    out.mode = ConditionMode::Less;
                else
                    return Fail(bad + "an int takes \"==\", \"!=\", \">\" or \"<\"");
                // A fractional value is refused rather than rounded, so "> 2.5" on an int is an
                // error.
                if (!v || !v->is_number_integer()) return Fail(bad + "value must be an integer");
                out.intThreshold = v->get<int>();
                // The float copy is exact only up to 2^24: 16777217 turns into 16777216. Exact
                // comparison needs intThreshold.
                out.threshold = static_cast<float>(out.intThreshold);
                return true;
        }
        // Reached only if the type is none of the four enum values, since each case above returns.
        return Fail(bad + "unsupported");
    }

    // Needs the full parameter and state lists, because it stores indexes into both. `from` is
    // used only in messages, while `anyState` decides whether "canTransitionToSelf" is allowed.
    bool Transition(const Json& j, AnimatorTransition& t, const std::string& from, bool anyState) {
        std::string where = "transition from " + from;
        if (!j.is_object()) return Fail(where + " must be an object");
        static const char* keys[] = {"to",       "conditions",       "hasExitTime", "exitTime",
                                     "duration", "hasFixedDuration", "offset",      "canTransitionToSelf"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; }) ==
                std::end(keys))
                return Fail(where + ": unknown key '" + it.key() + "'");
        if (!j.contains("to") || !j["to"].is_string()) return Fail(where + " needs \"to\"");
        std::string to = j["to"].get<std::string>();
        where += " to " + to;
        // States are not reordered or removed after their names are collected, so this index stays
        // right for the finished controller.
        t.target = StateIndex(to);
        if (t.target < 0) return Fail(where + ": unknown state '" + to + "'");
        // An absent key is a success that leaves `out` alone, so the defaults in
        // AnimatorTransition apply. Only a value of the wrong type fails.
        auto num = [&](const char* k, float& out) -> bool {
            if (!j.contains(k)) return true;
            if (!j[k].is_number()) return Fail(where + ": \"" + k + "\" must be a number");
            out = j[k].get<float>();
            return true;
        };
        auto flag = [&](const char* k, bool& out) -> bool {
            if (!j.contains(k)) return true;
            if (!j[k].is_boolean()) return Fail(where + ": \"" + k + "\" must be true or false");
            out = j[k].get<bool>();
            return true;
        };
        // This guess must come before the explicit flag is read, so that the flag wins.
        // "exitTime": 3 alone turns the exit time on; adding "hasExitTime": false turns it off
        // again. "hasExitTime": true alone uses the default exit time of 1.
        t.hasExitTime = j.contains("exitTime");
        // The chain stops at the first failure, so a later key cannot overwrite its message.
        if (!flag("hasExitTime", t.hasExitTime) || !num("exitTime", t.exitTime) || !num("duration", t.duration) ||
            !flag("hasFixedDuration", t.hasFixedDuration) || !num("offset", t.offset) ||
            !flag("canTransitionToSelf", t.canTransitionToSelf))
            return false;
        if (!anyState && j.contains("canTransitionToSelf"))
            return Fail(where + ": \"canTransitionToSelf\" belongs to Any State transitions");
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too. An exit time that is switched off is not checked.
        if (t.hasExitTime && !(t.exitTime >= 0.f)) return Fail(where + ": \"exitTime\" must not be negative");
        if (!(t.duration >= 0.f)) return Fail(where + ": \"duration\" must not be negative");
        // Both ends are allowed: 0 is the start of the target state and 1 its end.
        if (!(t.offset >= 0.f && t.offset <= 1.f)) return Fail(where + ": \"offset\" must lie in 0..1");
        if (j.contains("conditions")) {
            const Json& cl = j["conditions"];
            if (!cl.is_array()) return Fail(where + ": \"conditions\" must be a list");
            for (auto& cj : cl) {
                AnimatorCondition cond;
                if (!Condition(cj, cond, where)) return false;
                t.conditions.push_back(cond);
            }
        }
        // An empty "conditions" list counts as none. {"to": "RUN", "conditions": []} is refused,
        // while {"to": "REST", "exitTime": 3.0} passes.
        if (t.conditions.empty() && !t.hasExitTime)
            return Fail(where + " has neither conditions nor an exit time (it would fire every frame)");
        return true;
    }

    // Runs the steps in the order their references need: parameters, state names, state bodies,
    // Any State transitions, default state, clip list.
    bool Run(const Json& j) {
        if (!j.is_object()) return Fail("a controller must be a JSON object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "parameters" && it.key() != "states" && it.key() != "anyState" &&
                it.key() != "defaultState")
                return Fail("unknown key '" + it.key() + "'");
        // The parameter list may be left out, but then any condition fails with an unknown
        // parameter.
        if (j.contains("parameters") && !Parameters(j["parameters"])) return false;
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            return Fail("\"states\" must be a non-empty list");
        const Json& sl = j["states"];
        // Names first, so transitions may point forward.
        for (auto& sj : sl) {
            if (!sj.is_object()) return Fail("a state must be an object");
            if (!sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty())
                return Fail("a state needs a \"name\"");
            AnimatorState s;
            s.name = sj["name"].get<std::string>();
            // The new state is not in the list yet, so a match here is an earlier state of the
            // same name.
            if (StateIndex(s.name) >= 0) return Fail("duplicate state '" + s.name + "'");
            // Both forms are kept so that a caller may look up "Base Layer.IDLE" or plain "IDLE".
            s.fullPathHash = Hash(std::string(AnimatorController::kLayerName) + "." + s.name);
            s.shortNameHash = Hash(s.name);
            c.states.push_back(std::move(s));
        }
        // The first pass added one state per entry in file order, so entry i belongs to state i.
        // The list no longer grows here, which keeps the reference `s` valid.
        for (size_t i = 0; i < sl.size(); ++i) {
            const Json& sj = sl[i];
            AnimatorState& s = c.states[i];
            std::string where = "state '" + s.name + "'";
            // No branch uses a value set by another, so the keys may come in any order.
            for (auto it = sj.begin(); it != sj.end(); ++it) {
                const std::string& k = it.key();
                const Json& v = it.value();
                if (k == "name") continue;
                if (k == "length") {
                    // The negated test refuses zero, negative numbers and NaN alike.
                    if (!v.is_number() || !(v.get<float>() > 0.f)) return Fail(where + ": \"length\" must be above 0");
                    s.length = v.get<float>();
                } else if (k == "speed") {
                    // Zero and negative speeds are accepted.
                    if (!v.is_number()) return Fail(where + ": \"speed\" must be a number");
                    s.speed = v.get<float>();
                } else if (k == "loop") {
                    if (!v.is_boolean()) return Fail(where + ": \"loop\" must be true or false");
                    s.loop = v.get<bool>();
                } else if (k == "clip") {
                    if (!v.is_string()) return Fail(where + ": \"clip\" must be a text");
                    s.clip = v.get<std::string>();
                } else if (k == "events") {
                    if (!v.is_array()) return Fail(where + ": \"events\" must be a list");
                    for (auto& ej : v) {
                        AnimationEvent e;
                        std::string err;
                        if (!ReadAnimationEvent(ej, e, err)) return Fail(where + ": " + err);
                        s.events.push_back(std::move(e));
                    }
                    // Exactly 60000 events still pass; the count is taken after the whole list has
                    // been read.
                    if (s.events.size() > 60000) return Fail(where + ": too many events");
                    // Authors may list events in any order, but the state's list must end up
                    // sorted by time.
                    SortEvents(s.events);
                } else if (k == "transitions") {
                    if (!v.is_array()) return Fail(where + ": \"transitions\" must be a list");
                    for (auto& tj : v) {
                        AnimatorTransition t;
                        if (!Transition(tj, t, s.name, false)) return false;
                        s.transitions.push_back(std::move(t));
                    }
                } else {
                    return Fail(where + ": unknown key '" + k + "'");
                }
            }
            // Waits until all keys are read, since "clip" may be absent. An explicit "" is treated
            // the same way.
            if (s.clip.empty()) s.clip = s.name;
        }
        if (j.contains("anyState")) {
            const Json& al = j["anyState"];
            if (!al.is_array()) return Fail("\"anyState\" must be a list");
            for (auto& tj : al) {
                AnimatorTransition t;
                if (!Transition(tj, t, "Any State", true)) return false;
                c.anyStateTransitions.push_back(std::move(t));
            }
        }
        // When the key is absent, defaultState stays 0, a valid index because an empty state list
        // was refused above.
        if (j.contains("defaultState")) {
            if (!j["defaultState"].is_string()) return Fail("\"defaultState\" must be a state name");
            c.defaultState = StateIndex(j["defaultState"].get<std::string>());
            if (c.defaultState < 0) return Fail("unknown default state '" + j["defaultState"].get<std::string>() + "'");
        }
        // Must follow the clip name fallback above. When states share a clip, the first one gives
        // the length: two states on "Idle_A" with lengths 2.0 and 3.0 leave one entry of 2.0.
        for (auto& s : c.states) {
            bool seen = false;
            for (auto& ci : c.animationClips)
                if (ci.name == s.clip) seen = true;
            if (!seen) c.animationClips.push_back({s.clip, s.length});
        }
        return true;
    }
};

// The map is built on first use, so it does not depend on the start-up order of other globals. A
// null entry means that loading this name failed.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> m;
    return m;
}

}  // namespace

// The vector must be sorted by hash. The search stops at the first entry not below the wanted
// hash, which may be a larger one, hence the equality test: looking up 5 among 3 and 9 lands on 9
// and gives -1.
int AnimatorController::Lookup(const std::vector<HashIndex>& v, int hash) {
    auto it = std::lower_bound(v.begin(), v.end(), hash, [](const HashIndex& a, int h) { return a.hash < h; });
    return it != v.end() && it->hash == hash ? it->index : -1;
}

// The table holds two entries per state, so one search covers both kinds of hash.
int AnimatorController::FindState(int hash) const { return Lookup(stateIndex_, hash); }
int AnimatorController::FindParameter(int hash) const { return Lookup(paramIndex_, hash); }

// Builds the hash tables only after parsing succeeds, so a caller gets either a complete
// controller or null. `error` is written only on failure.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& source,
                                                                       std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->name = source;
    std::string why;
    Parser p{why, *c};
    bool ok = false;
    // An exception thrown while reading values becomes an ordinary failure, with its text as the
    // reason.
    try {
        ok = p.Run(j);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (ok) {
        for (size_t i = 0; i < c->states.size(); ++i) {
            int idx = static_cast<int>(i);
            c->stateIndex_.push_back({c->states[i].fullPathHash, idx});
            c->stateIndex_.push_back({c->states[i].shortNameHash, idx});
        }
        std::sort(c->stateIndex_.begin(), c->stateIndex_.end(),
                  [](const HashIndex& a, const HashIndex& b) { return a.hash < b.hash; });
        // Sorting puts equal hashes side by side, so comparing neighbours is enough. This also
        // catches a state literally named "Base Layer.IDLE" next to one named "IDLE", since the
        // short name of the first equals the full path of the second.
        for (size_t i = 1; i < c->stateIndex_.size() && ok; ++i)
            if (c->stateIndex_[i].hash == c->stateIndex_[i - 1].hash) {
                why = "states '" + c->states[static_cast<size_t>(c->stateIndex_[i].index)].name + "' and '" +
                      c->states[static_cast<size_t>(c->stateIndex_[i - 1].index)].name + "' share a hash";
                ok = false;
            }
        // Needs no clash check, because Parameters has already refused equal hashes.
        for (size_t i = 0; i < c->parameters.size(); ++i)
            c->paramIndex_.push_back({c->parameters[i].nameHash, static_cast<int>(i)});
        std::sort(c->paramIndex_.begin(), c->paramIndex_.end(),
                  [](const HashIndex& a, const HashIndex& b) { return a.hash < b.hash; });
    }
    if (!ok) {
        error = source + ": " + why;
        return nullptr;
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& source,
                                                                    std::string& error) {
    // The last argument turns exceptions off, so bad text yields a discarded value to test for.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = source + ": not valid JSON";
        return nullptr;
    }
    return FromJson(j, source, error);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
    auto& cache = Cache();
    // A hit may be a stored null: a failed name is neither read nor logged again until ClearCache.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const AnimatorController> result;
    std::string file = "animators/" + name + ".json";
    // The name is checked before any file is opened, because it becomes part of the path.
    if (!SafeAssetName(name)) {
        Log::Error("[Animator] Refused animator controller name '" + name + "'");
    } else {
        std::string path = Paths::Content() + "/" + file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error("[Animator] Cannot read animator controller " + path);
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            std::string error;
            result = Parse(ss.str(), path, error);
            // Parse was given the path, so errors name the file and the controller carries that
            // path as its name; here it gets its asset name instead. The cast is valid because
            // FromJson created the object as non-const, and the cache does not hold it yet.
            if (!result)
                Log::Error("[Animator] Bad animator controller " + error);
            else
                std::const_pointer_cast<AnimatorController>(result)->name = name;
        }
    }
    cache[name] = result;
    return result;
}

// Controllers still held elsewhere stay alive through their shared pointers. The next Load of a
// name reads the file again and makes a new object, so old and new pointers differ.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace engine
