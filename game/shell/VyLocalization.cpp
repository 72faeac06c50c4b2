/*
 * Keeps the key-to-text table, the current language and the registered elements in one
 * function-local state and answers lookups from it. A lookup first makes sure the table is loaded.
 * A language change marks it unloaded, reloads it and only then raises the event, so listeners
 * already read the new texts. The paths that fill or change the state also install a hook that
 * restores it before a runtime reset.
 */
#include "game/shell/VyLocalization.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Runtime.h"
#include "game/shell/VyLocalize.h"

namespace {
struct State {
    std::unordered_map<std::string, std::string> table;
    bool loaded = false;
    std::string language = "ENGLISH";
    std::vector<engine::Ref<VyLocalize>> components;
};
State& S() {
    static State s;
    return s;
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values,
// which the bytes of UTF-8 text can be.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text and lives no longer than that text; a text of blanks
// gives an empty view.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

void ReadResource(const std::string& languageName, std::unordered_map<std::string, std::string>& table) {
    auto text = engine::Resources::LoadText(std::string(VyLocalization::kFolder) + languageName);
    if (text) VyLocalization::ParseInto(*text, table);
}
}  // namespace

const std::vector<std::string>& VyLocalization::SupportedLanguages() {
    static const std::vector<std::string> names = {
        "ENGLISH", "TURKISH",  "GERMAN", "FRENCH",    "SPANISH",  "ITALIAN",    "PORTUGUESE", "RUSSIAN",
        "CHINESE", "JAPANESE", "KOREAN", "ARABIC",    "HINDI",    "INDONESIAN", "POLISH",     "UKRAINIAN",
        "CZECH",   "SWEDISH",  "DANISH", "NORWEGIAN", "FILIPINO", "URDU",       "THAI",       "VIETNAMESE"};
    return names;
}

bool VyLocalization::IsSupportedLanguage(std::string_view name) {
    const auto& names = SupportedLanguages();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The flag is not cleared by a reset, so the hook is added once per process however often this is
// called.
void VyLocalization::EnsureResetHook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::Runtime::onBeforeReset.Add([] {
        State& s = S();
        s.table.clear();
        s.loaded = false;
        // Written straight to the state: going through SetLanguage would reload the table and
        // raise the event in the middle of the reset.
        s.language = "ENGLISH";
        s.components.clear();
    });
}

void VyLocalization::ParseInto(std::string_view text, std::unordered_map<std::string, std::string>& table) {
    static constexpr std::string_view kSeparator = " = ";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // LF, CR or CR LF ends a line.
        pos = end;
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (Trim(line).empty()) continue;
        // The first separator splits, so "A = B = C" gives the key "A" and the value "B = C". The
        // search runs on the untrimmed line because the last space of "Name = " belongs to the
        // separator; after trimming, an entry with an empty value would be skipped.
        size_t sep = line.find(kSeparator);
        if (sep == std::string_view::npos) continue;  // not an entry: there is no comment syntax, only entries
        std::string key(Trim(line.substr(0, sep)));
        std::string_view raw = line.substr(sep + kSeparator.size());
        std::string value;
        value.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash at the end of the value or before another character is copied as it is.
            // There is no escape for the backslash itself, so one followed by n becomes a line
            // break in every case.
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                value.push_back('\n');
                ++i;
            } else {
                value.push_back(raw[i]);
            }
        }
        // A later line with the same key replaces the earlier one, within one resource as well as
        // across two.
        table[std::move(key)] = std::move(value);
    }
}

void VyLocalization::LoadLocalization() {
    EnsureResetHook();
    State& s = S();
    if (s.loaded) return;
    s.table.clear();
    // English first, the chosen language over it key by key. A name that is not one of the
    // offered languages selects no resource at all (and never becomes part of a path), so the
    // English texts stay, as they do for an offered language without a resource.
    ReadResource("ENGLISH", s.table);
    if (s.language != "ENGLISH" && IsSupportedLanguage(s.language)) ReadResource(s.language, s.table);
    // Set even when no resource was found, so a missing file is not looked for again on each
    // lookup.
    s.loaded = true;
}

void VyLocalization::Load() { LoadLocalization(); }

bool VyLocalization::IsLoaded() { return S().loaded; }

std::string VyLocalization::Get(std::string_view key) {
    LoadLocalization();
    if (key.empty()) return {};
    std::string trimmed(Trim(key));
    const auto& table = S().table;
    if (auto it = table.find(trimmed); it != table.end()) return it->second;
    return trimmed;
}

// The name goes through the table too, so a name without an entry appears as it was passed, apart
// from outer blanks.
std::string VyLocalization::GetTalkTo(const std::string& npcName) {
    std::string name = Get(npcName);
    const std::string& lang = S().language;
    if (lang == "ENGLISH") return "Talk to " + name;
    if (lang == "TURKISH") return name + " ile Konuş";
    return Get("Talk") + " " + name;
}

void VyLocalization::Set(const std::string& key, const std::string& value) {
    // Loading has to come first: a first load after the write would clear the table and lose the
    // entry.
    LoadLocalization();
    S().table[key] = value;
}

void VyLocalization::SetLanguage(const std::string& value) {
    EnsureResetHook();
    State& s = S();
    // Assigning the current language before the first load still loads the table and raises the
    // event.
    if (value == s.language && s.loaded) return;
    s.language = value;
    // Has to be cleared before Load, which returns at once while the flag is set.
    s.loaded = false;
    Load();
    OnLanguageChanged.Invoke();
}

void VyLocalization::RegisterComponent(VyLocalize* component) {
    if (!component) return;
    EnsureResetHook();
    auto& list = S().components;
    // Drops references whose element is gone; the loop below then keeps a component that registers
    // twice to one entry.
    std::erase_if(list, [](const engine::Ref<VyLocalize>& r) { return !r; });
    for (auto& r : list)
        if (r.Get() == component) return;
    list.emplace_back(component);
}

void VyLocalization::UnregisterComponent(VyLocalize* component) {
    if (!component) return;
    std::erase_if(S().components, [component](const engine::Ref<VyLocalize>& r) { return !r || r.Get() == component; });
}

const std::vector<engine::Ref<VyLocalize>>& VyLocalization::RegisteredComponents() { return S().components; }

VyLocalization::LanguageProperty& VyLocalization::LanguageProperty::operator=(const std::string& value) {
    VyLocalization::SetLanguage(value);
    return *this;
}

VyLocalization::LanguageProperty::operator const std::string&() const { return S().language; }

// Get does not report a miss, so a result equal to the key counts as one. An entry whose text
// equals its key therefore gives the fallback too.
std::string VyLocalization::GetOr(std::string_view key, std::string_view fallback) {
    std::string text = Get(key);
    return text == key ? std::string(fallback) : text;
}
