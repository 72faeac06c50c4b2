// The localization file parser: any text reads into a table; keys are trimmed single-line texts
// and values single lines whose backslash-n pairs all became line breaks.
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/shell/VyLocalization.h"
#include "tests/fuzz/FuzzTarget.h"

ASHGROVE_FUZZ_TARGET(localization) {
    std::unordered_map<std::string, std::string> table;
    VyLocalization::ParseInto(std::string_view(reinterpret_cast<const char*>(data), size), table);
    for (const auto& [key, value] : table) {
        fuzzing::Check(key.find_first_of("\r\n") == std::string::npos, "a key is one line");
        fuzzing::Check(key.empty() || (key.front() != ' ' && key.back() != ' '), "keys are trimmed");
        fuzzing::Check(value.find('\r') == std::string::npos, "a value is one line");
        fuzzing::Check(value.find("\\n") == std::string::npos, "every backslash-n became a line break");
    }
    return 0;
}
