/*
 * Mirrors the hero's suAnkiDusman in currentEnemy, checking for a change each frame. On a change
 * SwitchTo stops the old tweens, then hides the arrow or shows, places and animates it. Place
 * moves the indicator itself while the tweens move its arrow child in local space, so following
 * the enemy and bouncing do not overwrite each other. If Start finds no OyuncuMekanikleriUI on the
 * player, Update does nothing.
 */
#include "game/shell/CurrentEnemyIndicator.h"

#include "engine/content/Register.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"

using CEI = CurrentEnemyIndicator;

ENGINE_REGISTER(CurrentEnemyIndicator) {
    t.Field("player", &CEI::player)
        .Field("arrowMesh", &CEI::arrowMesh)
        .Field("heightOffset", &CEI::heightOffset)
        .Field("positionOffset", &CEI::positionOffset)
        .Field("bounceAmount", &CEI::bounceAmount)
        .Field("bounceDuration", &CEI::bounceDuration)
        .Field("bounceEase", &CEI::bounceEase)
        .Field("rotateArrow", &CEI::rotateArrow)
        .Field("rotationSpeed", &CEI::rotationSpeed)
        .Field("arrowColor", &CEI::arrowColor)
        .Field("arrowScale", &CEI::arrowScale);
}

void CEI::SetVisible(bool visible) {
    if (engine::Object* arrow = arrowMesh.Get()) arrow->SetActive(visible);
}

void CEI::SetColor(const engine::Color& color) {
    // Stored before the arrow is looked up, so a colour set while there is no arrow is kept, and
    // Start applies it.
    arrowColor = color;
    engine::Object* arrow = arrowMesh.Get();
    if (!arrow) return;
    if (auto* mesh = arrow->GetComponent<engine::MeshRenderer>()) {
        mesh->color = color;
        if (engine::MaterialPtr m = mesh->material()) m->SetColor(color);
    }
}

void CEI::Start() {
    // A player already assigned takes precedence; the one from GameManager is only the fallback.
    if (!player)
        if (GameManager* hub = GameManager::Instance.Get()) player = hub->oyuncu;
    if (engine::Object* p = player.Get()) oyuncuMekanikleriUI = p->GetComponent<OyuncuMekanikleriUI>();
    if (engine::Object* arrow = arrowMesh.Get()) arrow->transform().SetLocalScale(arrowScale);
    SetColor(arrowColor);
    SetVisible(false);
}

void CEI::Update() {
    const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions) return;
    if (actions->suAnkiDusman.Key() != currentEnemy.Key() || (currentEnemy && !actions->suAnkiDusman))
        SwitchTo(actions->suAnkiDusman.Get());
    if (currentEnemy) Place();
}

void CEI::Place() {
    // With the default offsets, an enemy at (2, 0, 5) puts the indicator at (2, 3, 5).
    if (const engine::Object* enemy = currentEnemy.Get())
        transform().SetPosition(enemy->transform().position() + engine::Vec3::up * heightOffset + positionOffset);
}

void CEI::StopAnimations() {
    bounceTween.Kill();
    rotationTween.Kill();
    // Leaves empty handles behind, so a later call does not act on the killed tweens again.
    bounceTween = engine::Tween();
    rotationTween = engine::Tween();
}

void CEI::SwitchTo(engine::Object* enemy) {
    // Must come before new tweens start: the old ones loop on the same arrow transform and would
    // keep writing to it alongside them.
    StopAnimations();
    currentEnemy = enemy;
    if (!enemy) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    Place();
    engine::Object* arrow = arrowMesh.Get();
    if (!arrow) return;
    engine::Transform& t = arrow->transform();
    // A killed tween can leave the arrow in mid-bounce or mid-turn, so each target starts from the
    // same pose. The 90 degrees about z equal the z of the spin's end value, so only y turns.
    t.SetLocalPosition(engine::Vector3(0.f));
    t.SetLocalEulerAngles(engine::Vector3(0.f, 0.f, 90.f));
    // With the defaults the arrow moves from local y 0 to 0.75 in one second, and Yoyo brings it
    // back the same way.
    bounceTween = engine::Tweens::LocalMoveY(t, bounceAmount, bounceDuration)
                      .SetEase(bounceEase)
                      .SetLoops(-1, engine::LoopType::Yoyo);
    // Requiring a positive speed also protects the division: 360 / 135 gives about 2.67 seconds
    // per turn. Linear easing with Restart keeps the spin even from one loop to the next.
    if (rotateArrow && rotationSpeed > 0.f)
        rotationTween = engine::Tweens::LocalRotate(t, engine::Vector3(0.f, 360.f, 90.f), 360.f / rotationSpeed,
                                                    engine::RotateMode::FastBeyond360)
                            .SetEase(engine::Ease::Linear)
                            .SetLoops(-1, engine::LoopType::Restart);
}

// The looping tweens act on the arrow's transform, so they must not outlive the indicator.
void CEI::OnDestroy() { StopAnimations(); }
