#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Graphic) {
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Field("materialFloats", &Graphic::materialFloats);
}

Color32 Color32::From(const Color& c) {
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

namespace {

// Rebuilds the meshes marked dirty during the frame, once each, after the tweens have moved them.
class MeshRebuildSystem final : public System {
public:
    void Mark(Graphic* g) {
        if (!registered_) {
            Runtime::Get().AddSystem(this);
            registered_ = true;
        }
        dirty_.emplace_back(g);
    }
    void OnEndOfFrame() override {
        if (dirty_.empty()) return;
        pending_.swap(dirty_);
        for (Ref<Graphic>& r : pending_)
            if (Graphic* g = r.Get(); g && g->verticesDirty()) g->RebuildMesh();
        pending_.clear();
    }
    void OnReset() override {
        dirty_.clear();
        pending_.clear();
    }

private:
    bool registered_ = false;
    std::vector<Ref<Graphic>> dirty_, pending_;
};

MeshRebuildSystem& Rebuilds() {
    static MeshRebuildSystem system;
    return system;
}

}  // namespace

Canvas* Graphic::canvas() const {
    auto* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::SetVerticesDirty() {
    if (verticesDirty_) return;
    verticesDirty_ = true;
    Rebuilds().Mark(this);
}

bool Graphic::RebuildMesh() {
    verticesDirty_ = false;
    mesh_.Clear();
    const Color32 c = Color32::From(color);
    if (RectTransform* rt = rectTransform()) {
        const Rect r = rt->rect();
        mesh_.AddVert(Vector3(r.xMin(), r.yMin(), 0.f), c, Vector2(0.f, 0.f));
        mesh_.AddVert(Vector3(r.xMin(), r.yMax(), 0.f), c, Vector2(0.f, 1.f));
        mesh_.AddVert(Vector3(r.xMax(), r.yMax(), 0.f), c, Vector2(1.f, 1.f));
        mesh_.AddVert(Vector3(r.xMax(), r.yMin(), 0.f), c, Vector2(1.f, 0.f));
        mesh_.AddTriangle(0, 1, 2);
        mesh_.AddTriangle(2, 3, 0);
    }
    meshModified_ = false;
    Object* o = gameObject();
    if (!o) return false;
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* comp = o->components()[i].get();
        if (!comp->alive() || !comp->enabled()) continue;
        if (auto* m = dynamic_cast<IMeshModifier*>(comp)) {
            meshModified_ = true;
            Runtime::Guard(comp, "ModifyMesh", [&] { m->ModifyMesh(mesh_); });
        }
    }
    return meshModified_;
}

}  // namespace engine
