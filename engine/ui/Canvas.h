#pragma once
// The root of an interface tree. A screen-overlay canvas covers the screen: its object sits at the
// screen centre scaled by the scale factor, so world coordinates below it are screen pixels. A
// camera canvas stands planeDistance in front of its camera, turned and scaled to fill the view
// (without a camera it is drawn as an overlay). A world-space canvas is an ordinary rectangle in
// the world, seen through its camera (the main camera when none is set).
//
// Canvases draw, and take pointers, in sorting order (higher on top; equal orders in creation
// order, later on top), overlays above camera and world canvases; within a canvas later siblings
// lie on top of earlier ones. A nested canvas is part of its parent's tree unless it overrides the
// sorting. Switching the component off hides its whole tree.
#include <vector>

#include "engine/content/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
    ENGINE_COMPONENT(Canvas)
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    float planeDistance = 100.f;
    Ref<Camera> worldCamera;

    unsigned uiRole() const override { return kCanvas; }

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // The camera pointers and projections go through: null for an overlay (and a camera canvas
    // without a camera); for a world-space canvas its camera, else the main camera.
    Camera* eventCamera() const;
    // The event camera of the root canvas above an object (null: overlay or no canvas).
    static Camera* EventCameraOf(const Object* o);
    // A root canvas, or a nested one that overrides the sorting: it draws on its own.
    bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
    // The canvas's own sorting order, or the one it draws in (its root's) when it does not sort.
    int effectiveSortingOrder();

    // From the CanvasScaler on the object, else 1; nested canvases use their root's.
    float scaleFactor() const;
    // The root rectangle of a screen-space canvas: the screen in canvas units.
    Vector2 CanvasSize() const;

    // Places a root screen-space canvas over the screen again when the screen size or the scale
    // factor changed (the interface does this every frame).
    void EnsureLayout();
    // Lays out every canvas and rebuilds the layout groups now.
    static void ForceUpdateCanvases();
    // Every canvas component that exists (enabled or not), in creation order.
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnEnable() override;

private:
    Vector2 laidOutScreen_{-1.f};
    float laidOutScale_ = -1.f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
