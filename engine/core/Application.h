#pragma once
// Facts about the device and the process, and the few things the game asks of the operating system.
#include <string>
#include <vector>

namespace engine {

class Application {
public:
    static inline std::string version = "0.1.0";
    static inline std::string productName = "Ashgrove";
    static inline std::string deviceModel = "Linux PC";
    static inline std::string operatingSystem = "Linux";
    static inline std::string graphicsDeviceName = "headless";
    static inline int systemMemorySize = 8192;  // MB
    // Battery charge from 0 to 1; negative on a device without a battery, as a desktop is.
    static inline float batteryLevel = -1.f;
    static inline std::string systemLanguage = "English";
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 0;
    static inline bool screenNeverSleeps = false;
    static inline bool isMobilePlatform = false;
    static inline bool isEditor = false;
    // A developer build: developer-only keys, aids and test components are live. Its value comes
    // from the build (ASHGROVE_DEVELOPER_BUILD, off by default); tests may switch it.
    static bool isDebugBuild;
    static inline bool isFocused = true;
    static inline bool quitRequested = false;
    static inline std::vector<std::string> openedUrls;
    static inline int screenWidth = 1920;
    static inline int screenHeight = 1080;

    // Memory the process holds now (its resident set), in MB; 0 when the system does not tell.
    static float UsedMemoryMB();

    static void Quit();
    static void OpenURL(const std::string& url);
    // The system language from the environment (LANG), as an English language name.
    static std::string DetectSystemLanguage();
};

}  // namespace engine
