/*
 * Runs one tween on the graphic's alpha and keeps its handle in tween_, so that enabling again or
 * disabling kills the running fade before anything else writes the same alpha.
 */
#include "game/shell/XTweenAlpha.h"

#include "engine/content/Register.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER(XTweenAlpha) {
    t.Field("from", &XTweenAlpha::from)
        .Field("to", &XTweenAlpha::to)
        .Field("duration", &XTweenAlpha::duration)
        .Field("yoyo", &XTweenAlpha::yoyo);
}

void XTweenAlpha::OnEnable() {
    tween_.Kill();
    engine::Graphic* graphic = GetComponent<engine::Graphic>();
    if (!graphic) return;
    graphic->SetAlpha(from);
    engine::Ref<engine::Graphic> target(graphic);
    // With yoyo, `duration` covers both legs: 1 s becomes 0.5 s out and 0.5 s back.
    tween_ = engine::Tweens::Virtual(from, to, duration / (yoyo ? 2.f : 1.f),
                                     [target](float a) {
                                         if (engine::Graphic* g = target.Get()) g->SetAlpha(a);
                                     })
                 .SetLoops(yoyo ? 2 : 1, engine::LoopType::Yoyo)
                 .SetUpdate(true)
                 .SetLink(gameObject());
}

void XTweenAlpha::OnDisable() { tween_.Kill(); }
