/*
 * Reads process memory and the language from the system, and records requests to quit or open an
 * address in static fields without carrying them out here.
 */
#include "engine/core/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/core/Log.h"

namespace engine {

// The included file supplies the initialiser expression, so it must hold just a value without a
// semicolon.
bool Application::isDebugBuild =
#include "engine/core/DeveloperBuild.inc"
    ;

float Application::UsedMemoryMB() {
    // The second figure of statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    // The first figure is read only to reach the second. With 4096-byte pages, 25600 resident
    // pages give 100 MB.
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident) || resident < 0) return 0.f;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return 0.f;
    return static_cast<float>(static_cast<double>(resident) * static_cast<double>(page) / (1024.0 * 1024.0));
}

void Application::Quit() {
    // Only raises the flag; control returns to the caller, and whoever runs the main loop has to
    // look at it.
    quitRequested = true;
    Log::Info("[Application] Quit requested");
}

void Application::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("[Application] OpenURL " + url);
}

std::string Application::DetectSystemLanguage() {
    static const std::map<std::string, std::string> names = {
        {"en", "English"},    {"tr", "Turkish"},    {"de", "German"},     {"fr", "French"},    {"es", "Spanish"},
        {"it", "Italian"},    {"pt", "Portuguese"}, {"ru", "Russian"},    {"ja", "Japanese"},  {"ko", "Korean"},
        {"zh", "Chinese"},    {"ar", "Arabic"},     {"nl", "Dutch"},      {"pl", "Polish"},    {"sv", "Swedish"},
        {"id", "Indonesian"}, {"th", "Thai"},       {"vi", "Vietnamese"}, {"uk", "Ukrainian"}, {"cs", "Czech"},
        {"el", "Greek"},      {"hu", "Hungarian"},  {"ro", "Romanian"},   {"fi", "Finnish"},   {"da", "Danish"},
        {"no", "Norwegian"},  {"nb", "Norwegian"},  {"hi", "Hindi"},      {"he", "Hebrew"},    {"ms", "Malay"}};
    const char* lang = std::getenv("LANG");
    // A missing or one-letter value such as "C" counts as English, whereas a longer one with no
    // match in the table gives "Unknown".
    if (!lang || std::string(lang).size() < 2) return "English";
    // The first two letters decide, and case matters: "tr_TR.UTF-8" becomes "tr" and gives
    // "Turkish".
    auto it = names.find(std::string(lang).substr(0, 2));
    return it == names.end() ? "Unknown" : it->second;
}

}  // namespace engine
