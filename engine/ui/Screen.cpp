/*
 * Keeps the screen state the interface reads: the size lives in Application, while the safe area
 * is held here behind a flag.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Application.h"

namespace engine {

namespace {
bool hasSafeArea = false;
Rect safe;
}  // namespace

int Screen::width() { return Application::screenWidth; }
int Screen::height() { return Application::screenHeight; }

void Screen::SetResolution(int w, int h) {
    // Held to at least 1, so a zero or negative size never reaches Application.
    Application::screenWidth = w > 0 ? w : 1;
    Application::screenHeight = h > 0 ? h : 1;
}

Rect Screen::safeArea() {
    if (hasSafeArea) return safe;
    return {0.f, 0.f, static_cast<float>(width()), static_cast<float>(height())};
}

void Screen::SetSafeArea(const Rect& area) {
    safe = area;
    hasSafeArea = true;
}

void Screen::ClearSafeArea() { hasSafeArea = false; }

void Screen::Reset() {
    hasSafeArea = false;
    orientation = ScreenOrientation::LandscapeLeft;
}

}  // namespace engine
