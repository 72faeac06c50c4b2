/*
 * Turns the change in touch positions between two frames into camera movement. `Update` remembers
 * the last points, finger vector and distance, and moves the camera against the fingers so that
 * the scene seems to stick to them. `_hasOld` tells whether those points came from no finger, one
 * or two. When the number of fingers changes, one frame only records the new points, so the view
 * does not jump.
 */
#include "game/player/TouchCamera.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER(TouchCamera) {}

void TouchCamera::Update() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const float size = camera->orthographicSize;
    const float pixelWidth = static_cast<float>(camera->pixelWidth());
    const float pixelHeight = static_cast<float>(camera->pixelHeight());
    if (pixelHeight <= 0.f) return;
    engine::Transform& t = transform();
    const int count = engine::Input::touchCount();

    if (count == 0) {
        _hasOld[0] = _hasOld[1] = false;
        return;
    }
    if (count == 1) {
        const engine::Vector2 now = engine::Input::GetTouch(0).position;
        // A second remembered point means two fingers were down before; the one left need not be
        // the first stored, so its point is taken afresh.
        if (!_hasOld[0] || _hasOld[1]) {
            _oldTouchPositions[0] = now;
            _hasOld[0] = true;
            _hasOld[1] = false;
            return;
        }
        // The view is 2 * size units high: at size 5 and height 1000, a drag of 100 pixels moves
        // the camera 1 unit.
        const engine::Vector2 move = (_oldTouchPositions[0] - now) * size / pixelHeight * 2.f;
        t.SetPosition(t.position() + t.TransformDirection({move.x, move.y, 0.f}));
        _oldTouchPositions[0] = now;
        return;
    }

    const engine::Vector2 now0 = engine::Input::GetTouch(0).position;
    const engine::Vector2 now1 = engine::Input::GetTouch(1).position;
    const engine::Vector2 newVector = now0 - now1;
    const float newDistance = glm::length(newVector);
    // Two fingers on one point have no turn or spread to read: remember them and wait.
    if (!_hasOld[1] || newDistance <= 0.f || _oldTouchDistance <= 0.f) {
        _oldTouchPositions[0] = now0;
        _oldTouchPositions[1] = now1;
        _hasOld[0] = _hasOld[1] = true;
        _oldTouchVector = newVector;
        _oldTouchDistance = newDistance;
        return;
    }
    const engine::Vector2 screen{pixelWidth, pixelHeight};
    // The sum of both points minus the screen is already twice the midpoint's offset from the
    // centre, so no factor 2 is needed. The camera moves onto the old midpoint, rolls and zooms
    // there, then steps back by the new one.
    const engine::Vector2 before = (_oldTouchPositions[0] + _oldTouchPositions[1] - screen) * size / screen.y;
    t.SetPosition(t.position() + t.TransformDirection({before.x, before.y, 0.f}));

    // Rounding could push the quotient past 1, where asin gives NaN. A turn from (1, 0) to (0, 1)
    // gives -1, a roll of -90 degrees against the fingers.
    const float sine = engine::Mathf::Clamp(
        (_oldTouchVector.y * newVector.x - _oldTouchVector.x * newVector.y) / _oldTouchDistance / newDistance, -1.f,
        1.f);
    const float roll = std::asin(sine) * engine::Mathf::Rad2Deg;
    t.SetLocalRotation(t.localRotation() * engine::Quat::Euler(0.f, 0.f, roll));

    camera->orthographicSize = size * (_oldTouchDistance / newDistance);
    // Uses the new size and, through `TransformDirection`, the new roll, so it has to follow both
    // changes.
    const engine::Vector2 after = (now0 + now1 - screen) * camera->orthographicSize / screen.y;
    t.SetPosition(t.position() - t.TransformDirection({after.x, after.y, 0.f}));

    _oldTouchPositions[0] = now0;
    _oldTouchPositions[1] = now1;
    _oldTouchVector = newVector;
    _oldTouchDistance = newDistance;
}
