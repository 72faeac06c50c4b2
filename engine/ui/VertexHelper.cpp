/*
 * Keeps built meshes in one table keyed by the graphic's address. Marking a graphic dirty creates
 * its entry if needed and queues it; the end of the frame rebuilds whatever is still dirty.
 * Rebuild can also be called directly, and by clearing the flag it makes the queued work a no-op.
 * Readers get a mesh only after a first build.
 */
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color32 Color32::From(const Color& c) {
    auto channel = [](float v) {
        // NaN must be replaced before the clamp, which would let it through; infinities become 0
        // as well, not 255. Rounding is to nearest: 0.5 gives 127.5, stored as 128.
        return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

namespace {

struct Entry {
    Ref<Graphic> graphic;  // reads empty once the graphic is gone: the entry is then stale
    VertexHelper mesh;
    bool dirty = false;
    bool modified = false;
    bool built = false;
};

// Rebuilds the meshes marked dirty during the frame, once each, after the tweens have moved them,
// and forgets those of graphics that are gone.
class MeshTable final : public System {
public:
    Entry* Find(const Graphic& g) {
        auto it = entries_.find(&g);
        if (it == entries_.end()) return nullptr;
        // A new graphic can be allocated at a dead one's address. The Ref tells them apart, so the
        // newcomer does not inherit the old mesh.
        if (it->second.graphic.Get() != &g) {
            entries_.erase(it);
            return nullptr;
        }
        return &it->second;
    }
    Entry& Get(Graphic& g) {
        if (!registered_) {
            Runtime::Get().AddSystem(this);
            registered_ = true;
        }
        if (Entry* e = Find(g)) return *e;
        Entry& e = entries_[&g];
        e = Entry{};
        e.graphic = Ref<Graphic>(&g);
        return e;
    }
    void MarkDirty(Graphic& g) {
        Entry& e = Get(g);
        if (e.dirty) return;
        e.dirty = true;
        dirty_.push_back(e.graphic);
    }
    void OnEndOfFrame() override {
        if (dirty_.empty()) return;
        // Swapping first means a modifier that marks a graphic dirty appends to dirty_, not to the
        // vector being walked.
        pending_.swap(dirty_);
        for (Ref<Graphic>& r : pending_)
            if (Graphic* g = r.Get(); g && GraphicMeshes::IsDirty(*g)) GraphicMeshes::Rebuild(*g);
        pending_.clear();
        // Skipped along with the rebuilds in frames where nothing is dirty, so stale entries can
        // linger until a later mark.
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.graphic.Get() == it->first ? std::next(it) : entries_.erase(it);
    }
    void OnReset() override {
        entries_.clear();
        dirty_.clear();
        pending_.clear();
    }

private:
    bool registered_ = false;
    std::unordered_map<const Graphic*, Entry> entries_;
    std::vector<Ref<Graphic>> dirty_, pending_;
};

MeshTable& Table() {
    static MeshTable table;
    return table;
}

}  // namespace

void GraphicMeshes::SetVerticesDirty(Graphic& g) { Table().MarkDirty(g); }

bool GraphicMeshes::IsDirty(const Graphic& g) {
    const Entry* e = Table().Find(g);
    return e && e->dirty;
}

bool GraphicMeshes::Rebuild(Graphic& g) {
    Entry& e = Table().Get(g);
    // Cleared before the modifiers run, so one that marks this graphic again queues another build
    // instead of having its request wiped.
    e.dirty = false;
    e.built = true;
    VertexHelper& mesh = e.mesh;
    mesh.Clear();
    const Color32 c = Color32::From(g.color);
    if (RectTransform* rt = g.rectTransform()) {
        const Rect r = rt->rect();
        // Corners go bottom left, top left, top right, bottom right; the two triangles share the
        // diagonal from 0 to 2.
        mesh.AddVert(Vector3(r.xMin(), r.yMin(), 0.f), c, Vector2(0.f, 0.f));
        mesh.AddVert(Vector3(r.xMin(), r.yMax(), 0.f), c, Vector2(0.f, 1.f));
        mesh.AddVert(Vector3(r.xMax(), r.yMax(), 0.f), c, Vector2(1.f, 1.f));
        mesh.AddVert(Vector3(r.xMax(), r.yMin(), 0.f), c, Vector2(1.f, 0.f));
        mesh.AddTriangle(0, 1, 2);
        mesh.AddTriangle(2, 3, 0);
    }
    e.modified = false;
    Object* o = g.gameObject();
    if (!o) return false;
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* comp = o->components()[i].get();
        if (!comp->alive() || !comp->enabled()) continue;
        if (auto* m = dynamic_cast<IMeshModifier*>(comp)) {
            // Set before the call, so a modifier that fails partway still counts.
            e.modified = true;
            Runtime::Guard(comp, "ModifyMesh", [&] { m->ModifyMesh(mesh); });
        }
    }
    return e.modified;
}

// The pointer leads into the table: a rebuild rewrites that mesh in place, and erasing the entry
// ends it.
const VertexHelper* GraphicMeshes::Mesh(const Graphic& g) {
    const Entry* e = Table().Find(g);
    return e && e->built ? &e->mesh : nullptr;
}

bool GraphicMeshes::IsModified(const Graphic& g) {
    const Entry* e = Table().Find(g);
    return e && e->built && e->modified;
}

}  // namespace engine
