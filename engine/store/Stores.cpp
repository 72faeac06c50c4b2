#include "engine/store/Stores.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <cmath>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

using json = nlohmann::json;

// The alternatives are in the order of Kind, so a value's index names its group in the file.
using Value = std::variant<int, float, int64_t, bool, std::string>;
enum Kind : unsigned { kInt, kFloat, kLong, kBool, kText, kKindCount };
constexpr const char* kGroupName[kKindCount] = {"int", "float", "long", "bool", "string"};
constexpr unsigned Bit(Kind k) { return 1u << k; }

// JSON has no numbers for these, so they are written as texts in the float group.
constexpr const char* kNaN = "nan";
constexpr const char* kInf = "inf";
constexpr const char* kNegInf = "-inf";

constexpr double kFlushInterval = 5.0;  // seconds of real time between unprompted saves

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

bool SameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

// JSON text holds only valid UTF-8, so keys and texts are kept that way from the moment they are
// set: a byte that does not begin a well-formed sequence becomes U+FFFD. What is read before a save
// is then exactly what is read after it.
size_t Utf8Length(std::string_view s, size_t i) {  // of the well-formed sequence at i, 0 if none
    auto at = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
    unsigned c = at(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;       // no overlong forms
        else if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        else if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t j = 2; j < n; ++j)
        if (at(i + j) < 0x80 || at(i + j) > 0xBF) return 0;
    return n;
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t n = Utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

// A key or text in its stored form; no copy unless it had to be repaired.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view s) : view_(s) {
        if (!IsUtf8(s)) {
            fixed_ = ToUtf8(s);
            view_ = fixed_;
            repaired_ = true;
        }
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    std::string_view view() const { return view_; }
    bool repaired() const { return repaired_; }

private:
    std::string fixed_;
    std::string_view view_;
    bool repaired_ = false;
};

void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t run = 0;  // start of the bytes that need no escape
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(s.substr(run));
    out += '"';
}

// File layout: one object per value type, in the order int, float, long, bool, string, each
// mapping keys to values; the plain store has no "long" and "bool". For example
//   {"int": {"OyunZorlugu": 2}, "float": {"AudioVolume": 0.5}, "string": {"HicOynamisMi": "Evet"}}
// Keys are written sorted (byte order), so the same content always gives the same bytes.
class KeyValueStore final : public System {
public:
    KeyValueStore(const char* tag, const char* fileName, unsigned kinds)
        : tag_(tag), fileName_(fileName), kinds_(kinds) {}

    template <class T>
    T Get(std::string_view key, T defaultValue) {
        Ready();
        auto it = Find(key);
        if (it == values_.end()) return defaultValue;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return defaultValue;
    }
    std::string GetText(std::string_view key, std::string_view defaultValue) {
        Ready();
        auto it = Find(key);
        if (it != values_.end())
            if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(defaultValue);
    }

    template <class T>
    void Set(std::string_view rawKey, T value) {
        Ready();
        Utf8Text key(rawKey);
        if (key.repaired()) WarnRepaired("key", key.view());
        auto it = values_.find(key.view());
        if (it == values_.end()) {
            Added(&*values_.emplace(std::string(key.view()), Value(std::in_place_type<T>, value)).first);
        } else {
            if (const T* cur = std::get_if<T>(&it->second); cur && SameValue(*cur, value)) return;
            it->second.template emplace<T>(value);
        }
        dirty_ = true;
    }
    void SetText(std::string_view rawKey, std::string_view rawValue) {
        Ready();
        Utf8Text key(rawKey), text(rawValue);
        if (key.repaired()) WarnRepaired("key", key.view());
        if (text.repaired()) WarnRepaired("text of the key", key.view());
        std::string_view value = text.view();
        auto it = values_.find(key.view());
        if (it == values_.end()) {
            Added(&*values_.emplace(std::string(key.view()), Value(std::in_place_type<std::string>, value)).first);
        } else {
            auto* cur = std::get_if<std::string>(&it->second);
            if (cur && *cur == value) return;
            if (cur)
                cur->assign(value);
            else
                it->second.emplace<std::string>(value);
        }
        dirty_ = true;
    }

    bool HasKey(std::string_view key) {
        Ready();
        return Find(key) != values_.end();
    }
    void DeleteKey(std::string_view key) {
        Ready();
        auto it = Find(key);
        if (it == values_.end()) return;
        Removed(&*it);
        values_.erase(it);
        dirty_ = true;
    }
    void DeleteAll() {
        Ready();
        if (values_.empty()) return;
        values_.clear();
        order_.clear();
        added_.clear();
        dirty_ = true;
    }

    bool Save() {
        Ready();
        lastFlush_ = Time::realtimeSinceStartup;
        if (!dirty_) return true;
        if (protectFile_) {
            Log::Error(tag_ + " Not saving: " + path_ +
                       " could not be kept aside and is not overwritten; changes stay in memory");
            DataFolder::ReportSave(fileName_, false, "the unusable file could not be kept aside");
            return false;
        }
        std::string text, why;
        try {
            text = Encode();
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (why.empty() && Files::WriteAtomic(path_, text, &why)) {
            dirty_ = false;
            DataFolder::ReportSave(fileName_, true);
            return true;
        }
        Log::Error(tag_ + " Could not save " + path_ + " (" + why + "); changes stay in memory");
        DataFolder::ReportSave(fileName_, false, why);
        return false;
    }

    void Reload() {
        Hook();
        Load();
    }

    std::string FilePath() {
        Ready();
        return path_;
    }

    // Unprompted saves while the frame loop runs.
    void OnEndOfFrame() override {
        double now = Time::realtimeSinceStartup;
        if (now < lastFlush_) lastFlush_ = now;  // the clock started over
        if (dirty_ && now - lastFlush_ >= kFlushInterval) Save();
    }
    // A runtime reset drops nothing here: the stores outlive scenes and resets, unsaved changes
    // included, and the restarted clock is caught in OnEndOfFrame.
    void OnReset() override {}

private:
    // The file lists keys sorted. Sorting 10,000 keys on every save would cost more than writing
    // them, so the order is kept: new keys wait in added_ and are merged in at the next save.
    using EntryPtr = const Map::value_type*;
    static bool KeyLess(EntryPtr a, EntryPtr b) { return a->first < b->first; }
    void Added(EntryPtr e) { added_.push_back(e); }
    void Removed(EntryPtr e) {
        if (auto it = std::find(added_.begin(), added_.end(), e); it != added_.end()) {
            added_.erase(it);
            return;
        }
        auto it = std::lower_bound(order_.begin(), order_.end(), e, KeyLess);
        if (it != order_.end() && *it == e) order_.erase(it);
    }
    const std::vector<EntryPtr>& SortedEntries() {
        if (!added_.empty()) {
            std::sort(added_.begin(), added_.end(), KeyLess);
            std::vector<EntryPtr> merged;
            merged.reserve(order_.size() + added_.size());
            std::merge(order_.begin(), order_.end(), added_.begin(), added_.end(), std::back_inserter(merged), KeyLess);
            order_.swap(merged);
            added_.clear();
        }
        return order_;
    }

    Map::iterator Find(std::string_view key) {
        if (IsUtf8(key)) return values_.find(key);
        return values_.find(ToUtf8(key));
    }
    void WarnRepaired(const char* what, std::string_view key) {
        Log::Warning(tag_ + " The " + what + " \"" + std::string(key) +
                     "\" was not valid UTF-8; its stray bytes are kept as U+FFFD");
    }

    void Ready() {
        if (!loaded_) {
            Hook();
            Load();
        }
    }

    void Hook() {
        if (hooked_) return;
        hooked_ = true;
        Runtime::Get().AddSystem(this);
        Runtime::onApplicationPause.Add([this](bool paused) {
            if (paused) SaveIfDirty();
        });
        Runtime::onApplicationFocus.Add([this](bool focused) {
            if (!focused) SaveIfDirty();
        });
        Runtime::onApplicationQuit.Add([this] { SaveIfDirty(); });
    }

    void SaveIfDirty() {
        if (!loaded_ || !dirty_) return;
        try {
            Save();
        } catch (const std::exception& e) {
            Log::Error(tag_ + " Save failed: " + e.what());
        }
    }

    void Load() {
        values_.clear();
        order_.clear();
        added_.clear();
        dirty_ = false;
        protectFile_ = false;
        loaded_ = true;
        lastFlush_ = Time::realtimeSinceStartup;
        path_ = Paths::PersistentData() + "/" + fileName_;
        if (!Files::Exists(path_)) return;

        std::string text, why;
        if (!Files::IsRegularFile(path_)) {
            why = "it is not a regular file";  // never opened: a FIFO or a device would hang the read
        } else if (!Files::ReadAll(path_, text)) {
            why = "it cannot be read";
        } else {
            Map fresh;
            std::vector<std::string> dropped;
            if (Decode(text, fresh, dropped, why)) {
                values_ = std::move(fresh);
                for (const auto& e : values_) added_.push_back(&e);
                if (!dropped.empty()) KeepReadableKeys(text, dropped);
                return;
            }
        }
        // Never written over: the player's data may still be recoverable by hand.
        std::string aside = Files::MoveAside(path_);
        if (aside.empty()) {
            protectFile_ = true;
            Log::Error(tag_ + " " + path_ + " is unusable (" + why +
                       ") and could not be kept aside; starting from defaults and leaving it untouched");
        } else {
            Log::Error(tag_ + " " + path_ + " is unusable (" + why + "); kept it as " + aside +
                       " and started from defaults");
        }
    }

    // The file parsed but some values could not be used: those are dropped, the original is kept
    // aside once as it was, and the readable rest is written back at once, so the next start reads
    // a clean file and keeps no second copy.
    void KeepReadableKeys(const std::string& original, const std::vector<std::string>& dropped) {
        for (const auto& what : dropped) Log::Warning(tag_ + " Dropped " + what + " from " + path_);
        std::string aside = Files::CopyAside(path_, original);
        if (aside.empty()) {
            protectFile_ = true;
            Log::Error(tag_ + " " + path_ + " held " + std::to_string(dropped.size()) +
                       " unusable value(s) and could not be kept aside; using the rest and leaving it untouched");
            return;
        }
        Log::Error(tag_ + " " + path_ + " held " + std::to_string(dropped.size()) + " unusable value(s); kept it as " +
                   aside + " and kept every readable key");
        dirty_ = true;
        Save();
    }

    // Written by hand rather than through a JSON tree: a save of a large store must stay cheap
    // enough for the frame it happens in.
    std::string Encode() {
        // One walk over the entries sorts them into their groups; the nodes are scattered in
        // memory, so walking them once per group would cost a cache miss per key and group.
        for (auto& g : groups_) g.clear();
        for (EntryPtr e : SortedEntries()) groups_[e->second.index()].push_back(e);
        std::string out;
        out.reserve(std::max(lastEncodedSize_ + lastEncodedSize_ / 8, 64 + values_.size() * 64));
        out += '{';
        bool firstGroup = true;
        for (unsigned k = 0; k < kKindCount; ++k) {
            if (!(kinds_ & (1u << k))) continue;
            out += firstGroup ? "\n\t\"" : ",\n\t\"";
            firstGroup = false;
            out += kGroupName[k];
            out += "\": {";
            bool first = true;
            for (EntryPtr e : groups_[k]) {
                out += first ? "\n\t\t" : ",\n\t\t";
                first = false;
                AppendJsonString(out, e->first);
                out += ": ";
                AppendValue(out, e->second);
            }
            out += first ? "}" : "\n\t}";
        }
        out += "\n}\n";
        lastEncodedSize_ = out.size();
        return out;
    }

    static void AppendValue(std::string& out, const Value& value) {
        char buf[64];
        auto number = [&](auto v) {
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            out.append(buf, r.ptr);
        };
        switch (value.index()) {
            case kInt: number(std::get<int>(value)); break;
            case kLong: number(std::get<int64_t>(value)); break;
            case kBool: out += std::get<bool>(value) ? "true" : "false"; break;
            case kText: AppendJsonString(out, std::get<std::string>(value)); break;
            case kFloat: {
                float f = std::get<float>(value);
                if (std::isnan(f)) {
                    AppendJsonString(out, kNaN);
                } else if (std::isinf(f)) {
                    AppendJsonString(out, f > 0 ? kInf : kNegInf);
                } else {
                    // The shortest text of the float, when reading it as a double (as JSON
                    // readers do) and narrowing gives the same float back; for a few values it
                    // does not, and those are written as the exact double.
                    auto r = std::to_chars(buf, buf + sizeof buf, f);
                    double back = 0.0;
                    std::from_chars(buf, r.ptr, back);
                    if (std::bit_cast<uint32_t>(static_cast<float>(back)) != std::bit_cast<uint32_t>(f))
                        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
                    std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
                    out += t;
                    // A bare "3" or "-0" would read back as an integer, losing the sign of zero.
                    if (t.find_first_of(".e") == std::string_view::npos) out += ".0";
                }
                break;
            }
            default: break;
        }
    }

    // False (with `why`) only when the text is not a JSON object; any part of it that cannot be
    // used is left out and named in `dropped`.
    bool Decode(const std::string& text, Map& out, std::vector<std::string>& dropped, std::string& why) const {
        json root = json::parse(text, nullptr, false);
        if (root.is_discarded()) {
            why = "not valid JSON";
            return false;
        }
        if (!root.is_object()) {
            why = "not a JSON object";
            return false;
        }
        std::vector<std::string> twice;
        for (auto& [groupName, group] : root.items()) {
            int kind = -1;
            for (unsigned k = 0; k < kKindCount; ++k)
                if ((kinds_ & (1u << k)) && groupName == kGroupName[k]) kind = static_cast<int>(k);
            if (kind < 0) {
                dropped.push_back("the unknown member \"" + groupName + "\"");
                continue;
            }
            if (!group.is_object()) {
                dropped.push_back("the group \"" + groupName + "\", which is not an object");
                continue;
            }
            for (auto& [key, v] : group.items()) {
                std::optional<Value> value = DecodeValue(static_cast<Kind>(kind), v);
                if (!value) {
                    dropped.push_back("the bad " + groupName + " value of \"" + key + "\"");
                    continue;
                }
                if (!out.emplace(key, std::move(*value)).second) twice.push_back(key);
            }
        }
        // Neither of two types can be trusted over the other.
        for (const auto& key : twice) {
            if (out.erase(key) == 0) continue;
            dropped.push_back("the key \"" + key + "\", stored with two types");
        }
        return true;
    }

    static std::optional<Value> DecodeValue(Kind kind, const json& v) {
        switch (kind) {
            case kInt:
            case kLong: {
                int64_t n;
                if (v.is_number_unsigned()) {
                    uint64_t u = v.get<uint64_t>();
                    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
                    n = static_cast<int64_t>(u);
                } else if (v.is_number_integer()) {
                    n = v.get<int64_t>();
                } else {
                    return std::nullopt;
                }
                if (kind == kLong) return Value(std::in_place_type<int64_t>, n);
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
                return Value(std::in_place_type<int>, static_cast<int>(n));
            }
            case kFloat: {
                if (v.is_string()) {
                    const auto& s = v.get_ref<const std::string&>();
                    if (s == kNaN) return Value(std::in_place_type<float>, std::numeric_limits<float>::quiet_NaN());
                    if (s == kInf) return Value(std::in_place_type<float>, std::numeric_limits<float>::infinity());
                    if (s == kNegInf) return Value(std::in_place_type<float>, -std::numeric_limits<float>::infinity());
                    return std::nullopt;
                }
                if (!v.is_number()) return std::nullopt;
                double d = v.get<double>();
                // Short texts of the largest floats read as doubles just above FLT_MAX; anything
                // short of the midpoint to 2^128 still narrows to a finite float.
                if (!std::isfinite(d) || std::fabs(d) >= 0x1.ffffffp+127) return std::nullopt;
                return Value(std::in_place_type<float>, static_cast<float>(d));
            }
            case kBool:
                if (!v.is_boolean()) return std::nullopt;
                return Value(std::in_place_type<bool>, v.get<bool>());
            case kText:
                if (!v.is_string()) return std::nullopt;
                return Value(std::in_place_type<std::string>, v.get<std::string>());
            default: return std::nullopt;
        }
    }

    std::string tag_;
    const char* fileName_;
    unsigned kinds_;
    std::string path_;
    Map values_;
    std::vector<EntryPtr> order_;  // every key but the ones in added_, sorted
    std::vector<EntryPtr> added_;  // keys new since the last save, unsorted
    std::vector<EntryPtr> groups_[kKindCount];  // scratch of Encode
    size_t lastEncodedSize_ = 0;
    double lastFlush_ = 0.0;
    bool loaded_ = false;
    bool hooked_ = false;
    bool dirty_ = false;
    bool protectFile_ = false;  // an unusable file could not be moved away: never write over it
};

[[maybe_unused]] const bool kFilesRegistered =
    DataFolder::RegisterOwnFile(PlainStore::kFileName) && DataFolder::RegisterOwnFile(ProgressStore::kFileName);

// Never destroyed: the runtime and its events keep pointers to them until the process ends.
KeyValueStore& Plain() {
    static auto* s = new KeyValueStore("[PlainStore]", PlainStore::kFileName, Bit(kInt) | Bit(kFloat) | Bit(kText));
    return *s;
}
KeyValueStore& Progress() {
    static auto* s = new KeyValueStore("[ProgressStore]", ProgressStore::kFileName,
                                       Bit(kInt) | Bit(kFloat) | Bit(kLong) | Bit(kBool) | Bit(kText));
    return *s;
}

}  // namespace

int PlainStore::GetInt(std::string_view key, int defaultValue) { return Plain().Get<int>(key, defaultValue); }
void PlainStore::SetInt(std::string_view key, int value) { Plain().Set<int>(key, value); }
float PlainStore::GetFloat(std::string_view key, float defaultValue) { return Plain().Get<float>(key, defaultValue); }
void PlainStore::SetFloat(std::string_view key, float value) { Plain().Set<float>(key, value); }
std::string PlainStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Plain().GetText(key, defaultValue);
}
void PlainStore::SetString(std::string_view key, std::string_view value) { Plain().SetText(key, value); }
bool PlainStore::HasKey(std::string_view key) { return Plain().HasKey(key); }
void PlainStore::DeleteKey(std::string_view key) { Plain().DeleteKey(key); }
void PlainStore::DeleteAll() { Plain().DeleteAll(); }
bool PlainStore::Save() { return Plain().Save(); }
void PlainStore::Reload() { Plain().Reload(); }
std::string PlainStore::FilePath() { return Plain().FilePath(); }

int ProgressStore::GetInt(std::string_view key, int defaultValue) { return Progress().Get<int>(key, defaultValue); }
void ProgressStore::SetInt(std::string_view key, int value) { Progress().Set<int>(key, value); }
float ProgressStore::GetFloat(std::string_view key, float defaultValue) {
    return Progress().Get<float>(key, defaultValue);
}
void ProgressStore::SetFloat(std::string_view key, float value) { Progress().Set<float>(key, value); }
int64_t ProgressStore::GetLong(std::string_view key, int64_t defaultValue) {
    return Progress().Get<int64_t>(key, defaultValue);
}
void ProgressStore::SetLong(std::string_view key, int64_t value) { Progress().Set<int64_t>(key, value); }
bool ProgressStore::GetBool(std::string_view key, bool defaultValue) { return Progress().Get<bool>(key, defaultValue); }
void ProgressStore::SetBool(std::string_view key, bool value) { Progress().Set<bool>(key, value); }
std::string ProgressStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Progress().GetText(key, defaultValue);
}
void ProgressStore::SetString(std::string_view key, std::string_view value) { Progress().SetText(key, value); }
bool ProgressStore::HasKey(std::string_view key) { return Progress().HasKey(key); }
void ProgressStore::DeleteKey(std::string_view key) { Progress().DeleteKey(key); }
void ProgressStore::DeleteAll() { Progress().DeleteAll(); }
bool ProgressStore::Save() { return Progress().Save(); }
void ProgressStore::Reload() { Progress().Reload(); }
std::string ProgressStore::FilePath() { return Progress().FilePath(); }

}  // namespace engine
