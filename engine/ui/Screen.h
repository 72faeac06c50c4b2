#pragma once
// The screen as the interface sees it: size in pixels (origin bottom-left, y up), the safe area
// that notches and rounded corners leave free, and the device orientation. The host sets them.
#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int width();   // Application::screenWidth
    static int height();  // Application::screenHeight
    static void SetResolution(int width, int height);

    // The full screen unless the host set a safe area.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();

    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

    // Back to the full screen and landscape (the interface's reset calls it).
    static void Reset();
};

}  // namespace engine
