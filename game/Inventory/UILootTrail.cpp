/*
 * Leaves dots behind a moving icon by placing them in a container that does not move with it.
 * StartEmitting finds or makes that container and turns emission on; Update then measures time and
 * asks for a dot at each interval. A dot is an object of its own that fades, shrinks and destroys
 * itself through its tweens, so stopping the trail affects new dots alone.
 */
#include "game/Inventory/UILootTrail.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(UILootTrail) {
    t.Field("emissionRate", &UILootTrail::emissionRate)
        .Field("particleLifetime", &UILootTrail::particleLifetime)
        .Field("particleSize", &UILootTrail::particleSize)
        .Field("startColor", &UILootTrail::startColor)
        .Field("endColor", &UILootTrail::endColor);
}

namespace {
constexpr const char* kContainerName = "LootTrailParticles";
}

engine::Texture2DPtr UILootTrail::CreateSoftCircle() {
    auto texture = std::make_shared<engine::Texture2D>(64, 64, engine::TextureFormat::RGBA32, false);
    texture->name = "LootTrailSoftCircle";
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x - 32), dy = static_cast<float>(y - 32);
            // Alpha is 1 at the centre and 0 from 32 pixels outward, where the clamp stops it
            // going negative. Halfway, at 16 pixels, the share is 0.5 and the alpha 0.25.
            const float c = engine::Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy) / 32.f);
            texture->SetPixel(x, y, {1.f, 1.f, 1.f, c * c});
        }
    texture->Apply();
    return texture;
}

void UILootTrail::Awake() {
    // Every trail draws the same circle: made once for the process.
    static const engine::Texture2DPtr shared = CreateSoftCircle();
    _particleSprite = shared;
}

void UILootTrail::OnEnable() { _timer = 0.f; }

// Switching the object back on does not resume the trail; StartEmitting has to be called again.
void UILootTrail::OnDisable() { _isEmitting = false; }

void UILootTrail::StartEmitting(engine::Image*) {
    _isEmitting = true;
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    // Without a HUD the dots go beside the icon, under its parent. With no parent either, the
    // container stays empty and EmitParticle makes nothing.
    if (!hud) {
        _particleContainer =
            engine::Ref<engine::Object>(transform().parent() ? transform().parent()->gameObject() : nullptr);
        return;
    }
    // Looked up by name so that trails under the same HUD share one container, stretched over the
    // whole HUD when first made.
    engine::Transform* container = hud->transform().Find(kContainerName);
    if (!container) {
        engine::Object* made = engine::Object::Create(kContainerName, &hud->transform());
        auto* rect = made->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rect->SetOffsetMin({0.f, 0.f});
        rect->SetOffsetMax({0.f, 0.f});
        made->transform().SetLocalScale(engine::Vector3(1.f));
        container = &made->transform();
    }
    _particleContainer = engine::Ref<engine::Object>(container->gameObject());
}

void UILootTrail::StopEmitting() { _isEmitting = false; }

void UILootTrail::Update() {
    if (!_isEmitting) return;
    _timer += engine::Time::deltaTime;
    if (_timer < emissionRate) return;
    // The excess time is dropped, not carried over. At an interval of 0.02 s and frames of 0.016
    // s, the timer reaches 0.032 on the second frame, so a dot appears every other frame.
    _timer = 0.f;
    EmitParticle();
}

void UILootTrail::EmitParticle() {
    engine::Object* holder = _particleContainer.Get();
    if (!holder) return;
    engine::Transform* container = &holder->transform();
    engine::Object* dot = engine::Object::Create("TrailParticle", container);
    auto* rect = dot->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(particleSize);
    rect->SetPivot({0.5f, 0.5f});
    // Set in world space, because the dot and the icon have different parents.
    dot->transform().SetPosition(transform().position());
    dot->transform().SetAsFirstSibling();
    auto* image = dot->AddComponent<engine::Image>();
    image->sprite = _particleSprite ? _particleSprite->name : std::string();
    // Keeps the dots from catching taps meant for the widgets beneath them.
    image->raycastTarget = false;
    image->color = startColor;
    engine::UiTweens::Fade(*image, endColor.a, particleLifetime).SetEase(engine::Ease::OutQuad);
    engine::Ref<engine::Object> dotRef(dot);
    // The shrink lasts as long as the fade, so its end is the moment to remove the dot. The Ref
    // covers a dot that was already destroyed, for example along with its container.
    engine::Tweens::Scale(dot->transform(), 0.f, particleLifetime).OnComplete([dotRef] {
        if (engine::Object* done = dotRef.Get()) engine::Destroy(done);
    });
}
