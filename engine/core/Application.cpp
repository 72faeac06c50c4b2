#include "engine/core/Application.h"

#include <cstdlib>
#include <map>

#include "engine/core/Log.h"

namespace engine {

bool Application::isDebugBuild =
#include "engine/core/DeveloperBuild.inc"
    ;

void Application::Quit() {
    quitRequested = true;
    Log::Info("[Application] Quit requested");
}

void Application::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("[Application] OpenURL " + url);
}

std::string Application::DetectSystemLanguage() {
    static const std::map<std::string, std::string> names = {
        {"en", "English"}, {"tr", "Turkish"}, {"de", "German"}, {"fr", "French"}, {"es", "Spanish"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"},
        {"zh", "Chinese"}, {"ar", "Arabic"}, {"nl", "Dutch"}, {"pl", "Polish"}, {"sv", "Swedish"},
        {"id", "Indonesian"}, {"th", "Thai"}, {"vi", "Vietnamese"}, {"uk", "Ukrainian"}, {"cs", "Czech"},
        {"el", "Greek"}, {"hu", "Hungarian"}, {"ro", "Romanian"}, {"fi", "Finnish"}, {"da", "Danish"},
        {"no", "Norwegian"}, {"nb", "Norwegian"}, {"hi", "Hindi"}, {"he", "Hebrew"}, {"ms", "Malay"}};
    const char* lang = std::getenv("LANG");
    if (!lang || std::string(lang).size() < 2) return "English";
    auto it = names.find(std::string(lang).substr(0, 2));
    return it == names.end() ? "Unknown" : it->second;
}

}  // namespace engine
