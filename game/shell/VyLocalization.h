#pragma once
// The one text table every player-facing text is looked up in, filled from one resource per
// language ("Localization/" + the language name). English is read first and the chosen language
// over it, so a language file only needs the keys it translates. The table loads on the first
// lookup and again after every change of language, which then tells every localized element to
// refresh itself through OnLanguageChanged.
//
// Main thread only; the whole table returns to its first state (unloaded, "ENGLISH") at
// Runtime::Reset.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

class VyLocalize;

class VyLocalization {
public:
    // The current language, an upper-case English language name. Reads like a text; assigning a
    // new value reloads the table and raises OnLanguageChanged (assigning the same value to a
    // loaded table does nothing):
    //   VyLocalization::language = "TURKISH";
    //   if (VyLocalization::language == "TURKISH") ...
    //   const std::string& l = VyLocalization::language();   // also VyLocalization::language("GERMAN")
    class LanguageProperty {
    public:
        LanguageProperty& operator=(const std::string& value);
        LanguageProperty& operator=(const char* value) { return *this = std::string(value ? value : ""); }
        operator const std::string&() const;
        const std::string& operator()() const { return *this; }
        void operator()(const std::string& value) { *this = value; }
        const std::string& get() const { return *this; }
        bool operator==(std::string_view other) const { return get() == other; }
    };
    static inline LanguageProperty language;

    // The languages the game offers, in the order of the language screen. Only these select a
    // resource; any other name leaves the English texts in force.
    static const std::vector<std::string>& SupportedLanguages();
    static bool IsSupportedLanguage(std::string_view name);

    static constexpr const char* kFolder = "Localization/";

    static inline engine::Event<> OnLanguageChanged;

    // The value of the trimmed key; the trimmed key itself when it is missing; "" for a null or
    // empty key. Loads the table first when needed.
    static std::string Get(std::string_view key);
    static std::string Get(const char* key) { return Get(key ? std::string_view(key) : std::string_view()); }
    static std::string Get(const std::string& key) { return Get(std::string_view(key)); }
    // The text of the key, or the fallback when the key has none (Get gives the key back).
    static std::string GetOr(std::string_view key, std::string_view fallback);
    // "Talk to <name>" in English, "<name> ile Konuş" in Turkish, else Get("Talk") + " " + name.
    static std::string GetTalkTo(const std::string& npcName);
    // Loads the table for the current language unless it is loaded.
    static void Load();
    static void LoadLocalization();
    // Replaces or adds one entry until the next reload.
    static void Set(const std::string& key, const std::string& value);

    static void RegisterComponent(VyLocalize* component);
    static void UnregisterComponent(VyLocalize* component);
    static const std::vector<engine::Ref<VyLocalize>>& RegisteredComponents();

    static bool IsLoaded();
    // Reads one resource text into the table: "key = value" lines, split at the first " = ",
    // the key trimmed, the value kept as it stands with every backslash-n turned into a line break.
    static void ParseInto(std::string_view text, std::unordered_map<std::string, std::string>& table);

private:
    friend class LanguageProperty;
    static void EnsureResetHook();
    static void SetLanguage(const std::string& value);
};
