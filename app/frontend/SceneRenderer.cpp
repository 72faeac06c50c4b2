#include "app/frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/frontend/Figures.h"
#include "app/frontend/RenderTargets.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/TerrainData.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/TextMesh.h"

namespace ashgrove::frontend {

using namespace engine;

namespace {

constexpr int kMaxLights = 8;  // the scene programs are sized for it in the header

// Ambient and directional light are worked out per vertex: the faces the game draws are flat or
// gently curved, so the result matches a per-pixel one, and the software rasteriser spends most of
// a frame in the fragment shader. Point and spot lights and fog stay per pixel: a large ground
// triangle spans from under the hero to the far fog, and a per-vertex fog would paint the hero's own
// ground in the fog's colour.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uTrilight;
uniform int uDirCount;
uniform vec3 uDirTo[8];       // towards the light
uniform vec3 uDirColor[8];    // colour times intensity
out vec4 vColor;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLight;
flat out float vUnlit;
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
    vec3 sum = uAmbientSky;
    if (uTrilight == 1)
        sum = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    for (int i = 0; i < uDirCount; ++i) sum += uDirColor[i] * max(dot(n, uDirTo[i]), 0.0);
    vNormal = n;
    vLight = sum;
    vColor = aColor * iColor;
    vWorld = wp.xyz;
    vUnlit = iUnlit;
    gl_Position = uViewProj * wp;
}
)";

// Compiled once per fog mode and number of point and spot lights: the software rasteriser runs
// every side of a branch and every pass of a loop it cannot count, so a shader that decides at run
// time pays for all of them at every pixel.
const char* kFragment = R"(
in vec4 vColor;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLight;
flat in float vUnlit;
uniform vec3 uCameraPos;
#if LIGHT_COUNT > 0
uniform vec4 uLightPos[LIGHT_COUNT];    // xyz position, w 1 point, 2 spot
uniform vec4 uLightColor[LIGHT_COUNT];  // rgb colour times intensity, w range
uniform vec4 uLightSpot[LIGHT_COUNT];   // xyz the direction the light shines, w cosine of half the cone
#endif
uniform vec3 uFogParams;  // density, start, end
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 rgb = vColor.rgb;
    if (vUnlit < 0.5) {
        vec3 sum = vLight;
#if LIGHT_COUNT > 0
        vec3 n = normalize(vNormal);
        for (int i = 0; i < LIGHT_COUNT; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            vec3 L = d / max(dist, 1e-4);
            float k = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
            float att = k * k;
            if (uLightPos[i].w > 1.5) {
                float c = dot(-L, uLightSpot[i].xyz);
                att *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
            }
            sum += uLightColor[i].rgb * max(dot(n, L), 0.0) * att;
        }
#endif
        rgb *= sum;
    }
#if FOG_MODE == 0
    fragColor = vec4(rgb, vColor.a);
#else
    float d = length(vWorld - uCameraPos);
#if FOG_MODE == 1
    float fog = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG_MODE == 2
    float fog = exp(-uFogParams.x * d);
#else
    float e = uFogParams.x * d;
    float fog = exp(-e * e);
#endif
    fragColor = vec4(mix(uFogColor, rgb, clamp(fog, 0.0, 1.0)), vColor.a);
#endif
}
)";

bool Contains(const std::string& s, const char* a, const char* b) {
    return s.find(a) != std::string::npos || s.find(b) != std::string::npos;
}

Color MaterialColor(const Material& m) {
    if (m.HasColor("_Color")) return m.GetColor("_Color");
    if (m.HasColor("_BaseColor")) return m.GetColor("_BaseColor");
    return Colors::white;
}

// The colour a renderer draws in: its own colour (mesh renderers), times the material's main
// colour, which a property block replaces.
Color RendererColor(const Renderer& r, const Color& own) {
    Color c = own;
    if (MaterialPtr m = r.sharedMaterial()) c *= MaterialColor(*m);
    if (r.HasPropertyBlock()) {
        static MaterialPropertyBlock block;
        r.GetPropertyBlock(block);
        if (block.HasColor("_Color"))
            c = own * block.GetColor("_Color");
        else if (block.HasColor("_BaseColor"))
            c = own * block.GetColor("_BaseColor");
    }
    return c;
}

bool Unlit(const Renderer& r) {
    MaterialPtr m = r.sharedMaterial();
    return m && Contains(m->shader, "Unlit", "unlit");
}

Color SkyColor() {
    if (const MaterialPtr& sky = RenderSettings::skybox) {
        Color tint(-1.f);
        if (sky->HasColor("_Tint"))
            tint = sky->GetColor("_Tint");
        else if (sky->HasColor("_SkyTint"))
            tint = sky->GetColor("_SkyTint");
        if (tint.r >= 0.f) {
            float exposure = sky->HasFloat("_Exposure") ? sky->GetFloat("_Exposure") : 1.f;
            return Color(Vector3(tint) * exposure, 1.f);
        }
    }
    return {0.46f, 0.62f, 0.82f, 1.f};
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

}  // namespace

float View::PixelsPerUnit(const Vector3& p) const {
    if (orthographic) return pixelsPerUnitAtOne;
    float d = glm::dot(p - position, forward);
    return d > 1e-3f ? pixelsPerUnitAtOne / d : pixelsPerUnitAtOne * 1e3f;
}

const SceneRenderer::Program* SceneRenderer::Variant(int fogMode, int lights, std::string& error) {
    Program& p = programs_[static_cast<size_t>(fogMode * (kMaxLights + 1) + lights)];
    if (p.id) return &p;
    std::string fragment = "#version 330 core\n#define FOG_MODE " + std::to_string(fogMode) + "\n#define LIGHT_COUNT " +
                           std::to_string(lights) + "\n" + kFragment;
    p.id = gl::BuildProgram(kVertex, fragment.c_str(), error);
    if (!p.id) return nullptr;
    auto at = [&](const char* name) { return gl::GetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.cameraPos = at("uCameraPos");
    p.ambientSky = at("uAmbientSky");
    p.ambientEquator = at("uAmbientEquator");
    p.ambientGround = at("uAmbientGround");
    p.trilight = at("uTrilight");
    p.dirCount = at("uDirCount");
    p.dirTo = at("uDirTo");
    p.dirColor = at("uDirColor");
    p.lightPos = at("uLightPos");
    p.lightColor = at("uLightColor");
    p.lightSpot = at("uLightSpot");
    p.fogParams = at("uFogParams");
    p.fogColor = at("uFogColor");
    return &p;
}

bool SceneRenderer::Init(std::string& error) {
    // The plainest variant is built now, so that a shader the driver refuses stops the window
    // opening with its message; the others are built the first frame that needs them.
    if (!Variant(0, 0, error)) return false;
    gl::GenBuffers(1, &instanceVbo_);
    for (int p = 0; p < 6; ++p) {
        Shape s = MakeShape(static_cast<PrimitiveType>(p));
        primitive_[p] = Upload(s.vertices, s.indices);
        coarse_[p] = primitive_[p];
    }
    for (PrimitiveType p : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        Shape s = MakeShape(p, true);
        coarse_[static_cast<int>(p)] = Upload(s.vertices, s.indices);
    }
    instances_.reserve(1024);
    pending_.reserve(1024);
    packed_.reserve(1024);
    return true;
}

void SceneRenderer::Shutdown() {
    for (GpuMesh& m : meshes_) {
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    custom_.clear();
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    for (Program& p : programs_)
        if (p.id) gl::DeleteProgram(p.id);
    programs_ = {};
    instanceVbo_ = 0;
}

int SceneRenderer::Upload(const std::vector<ShapeVertex>& vertices, const std::vector<uint32_t>& indices, int reuse) {
    int id = reuse;
    if (id < 0) {
        if (!freeMeshes_.empty()) {
            id = freeMeshes_.back();
            freeMeshes_.pop_back();
        } else {
            id = static_cast<int>(meshes_.size());
            meshes_.push_back({});
        }
    }
    GpuMesh& m = meshes_[static_cast<size_t>(id)];
    if (!m.vao) {
        gl::GenVertexArrays(1, &m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::GenBuffers(1, &m.ibo);
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(0));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(12));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ShapeVertex), reinterpret_cast<void*>(24));
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int i = 0; i < 9; ++i) {
            gl::EnableVertexAttribArray(static_cast<GLuint>(3 + i));
            gl::VertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
        }
        gl::EnableVertexAttribArray(11);
        gl::VertexAttribDivisor(11, 1);
        gl::BindVertexArray(0);
    }
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ShapeVertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(indices.size());
    return id;
}

// The GPU copy of a run-time mesh, made again when its vertices or triangles change. Triangles
// that name vertices beyond the list are left out.
int SceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    const Mesh& src = *mesh;
    uint64_t sig = static_cast<uint64_t>(src.vertices.size()) * 1000003u + src.triangles.size();
    size_t n = src.vertices.size();
    for (size_t k = 0; k < 16 && n > 0; ++k) {
        const Vector3& v = src.vertices[(k * 2654435761u) % n];
        uint32_t bits[3];
        std::memcpy(bits, &v, sizeof bits);
        sig = sig * 31 + bits[0] * 3 + bits[1] * 5 + bits[2] * 7;
    }
    CustomMesh& c = custom_[mesh.get()];
    c.lastFrame = frame_;
    if (c.mesh >= 0 && c.signature == sig && !c.source.expired()) return c.mesh;
    c.source = mesh;
    c.signature = sig;
    scratchVertices_.clear();
    scratchIndices_.clear();
    bool haveNormals = src.normals.size() == n;
    for (size_t i = 0; i < n; ++i)
        scratchVertices_.push_back({src.vertices[i], haveNormals ? src.normals[i] : Vector3(0.f)});
    for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
        int a = src.triangles[t], b = src.triangles[t + 1], d = src.triangles[t + 2];
        if (a < 0 || b < 0 || d < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
            static_cast<size_t>(d) >= n)
            continue;
        scratchIndices_.insert(scratchIndices_.end(),
                               {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(d)});
        if (!haveNormals) {
            Vector3 fn = glm::cross(src.vertices[static_cast<size_t>(b)] - src.vertices[static_cast<size_t>(a)],
                                    src.vertices[static_cast<size_t>(d)] - src.vertices[static_cast<size_t>(a)]);
            for (int k : {a, b, d}) scratchVertices_[static_cast<size_t>(k)].normal += fn;
        }
    }
    for (ShapeVertex& v : scratchVertices_) v.normal = Vec3::Normalized(v.normal);
    c.mesh = Upload(scratchVertices_, scratchIndices_, c.mesh);
    return c.mesh;
}

// A terrain's surface, at most 129 samples a side, shaded from grass on the flat to rock on slopes.
int SceneRenderer::TerrainMeshFor(const std::shared_ptr<TerrainData>& data) {
    const TerrainData& d = *data;
    uint64_t sig = d.version * 1000003u + static_cast<uint64_t>(d.heightmapResolution) +
                   static_cast<uint64_t>(d.size.x * 7 + d.size.y * 11 + d.size.z * 13);
    CustomMesh& c = custom_[data.get()];
    c.lastFrame = frame_;
    if (c.mesh >= 0 && c.signature == sig && !c.source.expired()) return c.mesh;
    c.source = data;
    c.signature = sig;
    int res = std::max(2, d.heightmapResolution);
    int step = std::max(1, (res - 1 + 127) / 128);
    int side = (res - 1) / step + 1;
    scratchVertices_.clear();
    scratchIndices_.clear();
    const Color grass(0.33f, 0.52f, 0.22f, 1.f), rock(0.47f, 0.44f, 0.40f, 1.f);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            float nx = static_cast<float>(std::min(x * step, res - 1)) / static_cast<float>(res - 1);
            float nz = static_cast<float>(std::min(z * step, res - 1)) / static_cast<float>(res - 1);
            Vector3 p(nx * d.size.x, d.GetInterpolatedHeight(nx, nz), nz * d.size.z);
            Vector3 n = d.GetInterpolatedNormal(nx, nz);
            float steep = Mathf::Clamp01((1.f - n.y) * 4.f);
            ShapeVertex v{p, n};
            v.rgba = PackColor(grass + (rock - grass) * steep);
            scratchVertices_.push_back(v);
        }
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            uint32_t i0 = static_cast<uint32_t>(z * side + x), i1 = i0 + 1, i2 = i0 + static_cast<uint32_t>(side),
                     i3 = i2 + 1;
            // Up is +Y: (i0, i2, i3) and (i0, i3, i1) face it.
            scratchIndices_.insert(scratchIndices_.end(), {i0, i2, i3, i0, i3, i1});
        }
    c.mesh = Upload(scratchVertices_, scratchIndices_, c.mesh);
    return c.mesh;
}

bool SceneRenderer::Visible(const Bounds& b) const {
    Vector3 lo = b.min(), hi = b.max();
    for (const Vector4& p : planes_) {
        Vector3 v(p.x >= 0.f ? hi.x : lo.x, p.y >= 0.f ? hi.y : lo.y, p.z >= 0.f ? hi.z : lo.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.f) return false;
    }
    return true;
}

void SceneRenderer::Queue(int mesh, const Matrix4x4& model, const Color& color, bool unlit, const View& view) {
    glm::mat3 m3(model);
    float det = glm::determinant(m3);
    if (std::fabs(det) < 1e-12f || mesh < 0) return;
    Instance in;
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    glm::mat3 nm = glm::inverseTranspose(m3);
    std::memcpy(in.normal, glm::value_ptr(nm), sizeof in.normal);
    in.color[0] = color.r;
    in.color[1] = color.g;
    in.color[2] = color.b;
    in.color[3] = color.a;
    in.unlit = unlit ? 1.f : 0.f;
    Vector3 pos(model[3]);
    pending_.push_back({mesh, det < 0.f, color.a < 0.999f, glm::dot(pos - view.position, view.forward),
                        static_cast<uint32_t>(instances_.size())});
    instances_.push_back(in);
}

// A character is a capsule on an object that walks with a character controller (or on its child).
Object* SceneRenderer::CharacterOf(Object& o) {
    if (o.GetComponent<CharacterController>()) return &o;
    Transform* up = o.transform().parent();
    if (up && up->gameObject()->GetComponent<CharacterController>()) return up->gameObject();
    return nullptr;
}

void SceneRenderer::QueueFigure(Object& who, const MeshRenderer& mr, const Matrix4x4& world, const Color& color,
                                const int* meshes, const View& view) {
    const Matrix4x4 feet = glm::translate(world, mr.center - Vector3(0.f, mr.size.y, 0.f));
    const float h = 2.f * mr.size.y, w = mr.size.x;
    const bool beast = who.tag == "Wolf";
    figure_.clear();
    AddFigure(beast ? Build::Beast : Build::Biped, feet, h, w, color, !beast, PoseOf(who), figure_);
    const float scale = glm::length(Vector3(world[0]));
    AddShadow(Vector3(feet[3]), (beast ? 0.9f : 0.55f) * w * scale, figure_);
    for (const FigurePart& p : figure_) Queue(meshes[static_cast<int>(p.shape)], p.model, p.color, p.unlit, view);
}

void SceneRenderer::CollectTerrain(Terrain& t, const View& view) {
    if (!t.isActiveAndEnabled()) return;
    const Camera* cam = view.camera;
    if (!((cam->cullingMask >> (t.gameObject()->layer & 31)) & 1)) return;
    Vector3 origin = t.transform().position();
    Vector3 size = t.terrainData ? t.terrainData->size : t.size;
    if (t.drawHeightmap) {
        Bounds b = Bounds::FromMinMax(origin, origin + size);
        if (Visible(b)) {
            if (t.terrainData && !t.terrainData->heights.empty()) {
                Queue(TerrainMeshFor(t.terrainData), glm::translate(Matrix4x4(1.f), origin), Colors::white, false,
                      view);
            } else {
                // Not generated yet: the flat field it starts as.
                Matrix4x4 m = glm::translate(Matrix4x4(1.f), origin + Vector3(size.x * 0.5f, 0.f, size.z * 0.5f));
                m = glm::scale(m, Vector3(size.x / 10.f, 1.f, size.z / 10.f));
                Queue(primitive_[static_cast<int>(PrimitiveType::Plane)], m, Color(0.33f, 0.52f, 0.22f, 1.f), false,
                      view);
            }
        } else {
            ++stats_.culled;
        }
    }
    if (!t.drawTreesAndFoliage) return;
    const float maxDist2 = t.treeDistance * t.treeDistance;
    for (const TreeInstance& tree : t.treeInstances()) {
        Vector3 p = origin + tree.position * size;
        if (Vec3::SqrMagnitude(p - view.position) > maxDist2) continue;
        float w = tree.widthScale, h = tree.heightScale;
        Bounds b = Bounds::FromMinMax(p - Vector3(1.2f * w, 0.f, 1.2f * w), p + Vector3(1.2f * w, 4.5f * h, 1.2f * w));
        if (!Visible(b)) {
            ++stats_.culled;
            continue;
        }
        Quaternion q = glm::angleAxis(tree.rotation, Vector3(0, 1, 0));
        Matrix4x4 base = glm::translate(Matrix4x4(1.f), p) * glm::mat4_cast(q);
        Matrix4x4 trunk =
            glm::scale(glm::translate(base, Vector3(0.f, 1.f * h, 0.f)), Vector3(0.3f * w, 1.f * h, 0.3f * w));
        Matrix4x4 crown =
            glm::scale(glm::translate(base, Vector3(0.f, 3.f * h, 0.f)), Vector3(2.4f * w, 3.f * h, 2.4f * w));
        Queue(primitive_[static_cast<int>(PrimitiveType::Cylinder)], trunk,
              Color(0.40f, 0.27f, 0.14f, 1.f) * tree.color, false, view);
        Queue(primitive_[static_cast<int>(PrimitiveType::Sphere)], crown, Color(0.22f, 0.46f, 0.19f, 1.f) * tree.color,
              false, view);
    }
}

namespace {

// A camera-facing band through points, its width and colour varying along it.
template <class At>
void Ribbon(Painter& painter, const View& view, int count, At at, const Vector2& uv) {
    for (int i = 0; i + 1 < count; ++i) {
        Vector3 a, b;
        float wa, wb;
        Color ca, cb;
        at(i, a, wa, ca);
        at(i + 1, b, wb, cb);
        Vector3 dir = b - a;
        if (Vec3::SqrMagnitude(dir) < 1e-12f) continue;
        Vector3 toCam = view.orthographic ? -view.forward : view.position - a;
        Vector3 side = Vec3::Normalized(glm::cross(dir, toCam));
        Vector3 a0 = a - side * (wa * 0.5f), a1 = a + side * (wa * 0.5f);
        Vector3 b0 = b - side * (wb * 0.5f), b1 = b + side * (wb * 0.5f);
        painter.Triangle(a0, a1, b1, uv, ca, ca, cb);
        painter.Triangle(a0, b1, b0, uv, ca, cb, cb);
    }
}

HAlign AlignOf(TextAlignment a) {
    return a == TextAlignment::Center ? HAlign::Center : a == TextAlignment::Right ? HAlign::Right : HAlign::Left;
}

}  // namespace

void SceneRenderer::Gather() {
    drawables_.clear();
    const auto& objects = Runtime::Get().objects();
    for (size_t oi = 0; oi < objects.size(); ++oi) {
        Object* o = objects[oi].get();
        if (!o->alive() || !o->activeInHierarchy() || o->components().empty()) continue;
        const int layer = o->layer & 31;
        for (const auto& up : o->components()) {
            Component* c = up.get();
            if (!c->alive() || !c->enabled()) continue;
            if (auto* r = dynamic_cast<Renderer*>(c))
                drawables_.push_back({o, c, r, r->bounds(), layer});
            else if (dynamic_cast<ParticleSystem*>(c) || dynamic_cast<TextMesh*>(c))
                drawables_.push_back({o, c, nullptr, Bounds{}, layer});
        }
    }
}

void SceneRenderer::CollectObjects(const View& view, Painter& painter, Fonts& fonts, TextCache& texts) {
    const Camera* cam = view.camera;
    const Vector4 spot = fonts.atlas().spotUV();
    const Vector2 white = fonts.atlas().whiteUV();
    for (const Drawable& d : drawables_) {
        const int layer = d.layer;
        if (!((cam->cullingMask >> layer) & 1)) continue;
        Object* o = d.object;
        Component* c = d.component;
        if (Renderer* r = d.renderer) {
            const float cullDistance = cam->layerCullDistances[static_cast<size_t>(layer)];
            const Bounds& b = d.bounds;
            if (cullDistance > 0.f) {
                float dist = cam->layerCullSpherical ? Vec3::Distance(b.center, view.position)
                                                     : glm::dot(b.center - view.position, view.forward);
                if (dist > cullDistance) continue;
            }
            if (!Visible(b)) {
                ++stats_.culled;
                continue;
            }
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                Color color = RendererColor(*r, mr->color);
                Matrix4x4 world = o->transform().localToWorldMatrix();
                auto* filter = o->GetComponent<MeshFilter>();
                if (filter && filter->sharedMesh) {
                    Queue(MeshFor(filter->sharedMesh), world, color, Unlit(*r), view);
                } else if (mr->primitive != PrimitiveType::None) {
                    // Round shapes smaller than about 80 pixels across get the coarse mesh.
                    float across = glm::length(b.extents) * 2.f * view.PixelsPerUnit(b.center);
                    const int* meshes = across < 80.f ? coarse_ : primitive_;
                    if (Object* who = mr->primitive == PrimitiveType::Capsule ? CharacterOf(*o) : nullptr) {
                        QueueFigure(*who, *mr, world, color, meshes, view);
                        continue;
                    }
                    Matrix4x4 m = glm::scale(glm::translate(world, mr->center), mr->size);
                    Queue(meshes[static_cast<int>(mr->primitive)], m, color, Unlit(*r), view);
                }
            } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
                if (sk->sharedMesh)
                    Queue(MeshFor(sk->sharedMesh), o->transform().localToWorldMatrix(),
                          RendererColor(*r, Colors::white), Unlit(*r), view);
            } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
                int n = trail->positionCount();
                if (n == 0) continue;
                Color mat = RendererColor(*r, Colors::white);
                Vector3 head = o->transform().position();
                float life = std::max(trail->time, 1e-3f);
                // Oldest point first; the band ends at the object itself.
                Ribbon(
                    painter, view, n + 1,
                    [&](int i, Vector3& p, float& w, Color& col) {
                        float t = i < n ? Mathf::Clamp01(trail->GetAge(i) / life) : 0.f;
                        p = i < n ? trail->GetPosition(i) : head;
                        w = Mathf::LerpUnclamped(trail->startWidth, trail->endWidth, t) * trail->widthMultiplier;
                        col = (trail->startColor + (trail->endColor - trail->startColor) * t) * mat;
                    },
                    white);
            } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
                int n = line->positionCount();
                if (n < 2) continue;
                Matrix4x4 toWorld = line->useWorldSpace ? Matrix4x4(1.f) : o->transform().localToWorldMatrix();
                Color mat = RendererColor(*r, Colors::white);
                int count = line->loop ? n + 1 : n;
                Ribbon(
                    painter, view, count,
                    [&](int i, Vector3& p, float& w, Color& col) {
                        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
                        p = Vector3(toWorld * Vector4(line->positions[static_cast<size_t>(i % n)], 1.f));
                        w = Mathf::LerpUnclamped(line->startWidth, line->endWidth, t) * line->widthMultiplier;
                        col = (line->startColor + (line->endColor - line->startColor) * t) * mat;
                    },
                    white);
            }
            continue;
        }
        if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
            auto* pr = o->GetComponent<ParticleSystemRenderer>();
            if (pr && !pr->enabled()) continue;
            if (ps->particleCount() > 0) {
                // Written particles: camera-facing squares where the code put them, the farthest first
                // when the renderer sorts by distance.
                static std::vector<std::pair<float, const Particle*>> order;
                order.clear();
                const bool world = ps->main.simulationSpace == ParticleSystemSimulationSpace::World;
                const Matrix4x4 toWorld = world ? Matrix4x4(1.f) : o->transform().localToWorldMatrix();
                for (const Particle& q : ps->particles())
                    order.emplace_back(Vec3::SqrMagnitude(Vector3(toWorld * Vector4(q.position, 1.f)) - view.position),
                                       &q);
                if (pr && pr->sortMode == ParticleSystemSortMode::Distance)
                    std::sort(order.begin(), order.end(),
                              [](const auto& a, const auto& b) { return a.first > b.first; });
                for (const auto& [d, q] : order) {
                    const Vector3 at = Vector3(toWorld * Vector4(q->position, 1.f));
                    const float half = std::max(q->startSize, 0.01f) * 0.5f;
                    const Vector3 rx = view.right * half, ry = view.up * half;
                    painter.Quad(at - rx - ry, at - rx + ry, at + rx + ry, at + rx - ry, spot, q->startColor);
                }
                continue;
            }
            if (ps->isStopped()) continue;
            // Not simulated: a steady cloud of sprites that rise from the system while it lives.
            const ParticleMainModule& m = ps->main;
            float life = std::max(m.startLifetime.Max(), 0.05f);
            int count = ps->emission.enabled ? static_cast<int>(ps->emission.rateOverTime * life) : 0;
            count = std::clamp(count, ps->isEmitting() ? 1 : 0, std::min(48, m.maxParticles));
            Vector3 origin = o->transform().position();
            Vector3 upDir = o->transform().up();
            float speed = m.startSpeed.Max(), size = std::max(m.startSize.Max(), 0.01f);
            uint32_t seed = o->handleIndex() * 7919u;
            for (int i = 0; i < count; ++i) {
                uint32_t h = Hash(seed + static_cast<uint32_t>(i));
                float phase = Unit(h);
                float age = std::fmod(ps->time() / life + phase, 1.f);
                Vector3 dir = Vec3::Normalized(
                    upDir * 1.5f +
                    Vector3(Unit(Hash(h + 1)) - 0.5f, Unit(Hash(h + 2)) - 0.5f, Unit(Hash(h + 3)) - 0.5f) * 2.f);
                Vector3 p = origin + dir * (speed * age * life);
                Color col = m.startColor;
                col.a *= 1.f - age;
                float s = size * 0.5f;
                Vector3 rx = view.right * s, ry = view.up * s;
                painter.Quad(p - rx - ry, p - rx + ry, p + rx + ry, p + rx - ry, spot, col);
            }
            continue;
        }
        if (auto* tm = dynamic_cast<TextMesh*>(c)) {
            if (tm->text.empty()) continue;
            float base = tm->fontSize > 0 ? static_cast<float>(tm->fontSize) : 13.f;
            TextCache::Request req;
            req.text = &tm->text;
            req.richText = tm->richText;
            req.color = tm->color;
            req.bold = (static_cast<int>(tm->fontStyle) & 1) != 0;
            req.size = base;
            req.lineSpacing = tm->lineSpacing;
            req.align = AlignOf(tm->alignment);
            const TextBlock& block =
                texts.Get(fonts, (static_cast<uint64_t>(tm->handleIndex()) << 32) | tm->handleGeneration(), req);
            // Font sizes are tenths of a unit at character size 1.
            float unit = tm->characterSize * 0.1f;
            Matrix4x4 world = glm::scale(o->transform().localToWorldMatrix(), Vector3(unit));
            int a = static_cast<int>(tm->anchor);
            Vector2 topLeft(-block.width * 0.5f * static_cast<float>(a % 3),
                            block.height * 0.5f * static_cast<float>(a / 3));
            float ppu = view.PixelsPerUnit(o->transform().position()) * unit * o->transform().lossyScale().y;
            painter.Text(fonts, block, world, topLeft, ppu, Colors::white);
        }
    }
}

bool SceneRenderer::SetFrameUniforms(const View& view) {
    // Every directional light, then the point and spot lights nearest the camera, eight in all.
    Vector3 dirTo[kMaxLights], dirCol[kMaxLights];
    Vector4 pos[kMaxLights], col[kMaxLights], spotv[kMaxLights];
    int dirs = 0, count = 0;
    static std::vector<std::pair<float, const Light*>> local;
    local.clear();
    for (const Light* l : RenderSystem::Get().lights()) {
        if (!l || !l->alive() || !l->isActiveAndEnabled() || l->intensity <= 0.f) continue;
        if (l->type == LightType::Directional) {
            if (dirs >= kMaxLights) continue;
            dirTo[dirs] = -l->transform().forward();
            dirCol[dirs] = Vector3(l->color) * l->intensity;
            ++dirs;
        } else if (l->type == LightType::Point || l->type == LightType::Spot) {
            local.emplace_back(Vec3::SqrMagnitude(l->transform().position() - view.position), l);
        }
    }
    std::sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, l] : local) {
        if (dirs + count >= kMaxLights) break;
        bool isSpot = l->type == LightType::Spot;
        pos[count] = Vector4(l->transform().position(), isSpot ? 2.f : 1.f);
        col[count] = Vector4(Vector3(l->color) * l->intensity, l->range);
        spotv[count] = Vector4(l->transform().forward(), std::cos(glm::radians(l->spotAngle * 0.5f)));
        ++count;
    }
    int fogMode = 0;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear:
                fogMode = 1;
                break;
            case FogMode::Exponential:
                fogMode = 2;
                break;
            case FogMode::ExponentialSquared:
                fogMode = 3;
                break;
        }
    }
    std::string error;
    const Program* p = Variant(fogMode, count, error);
    if (!p) {
        // The plainest variant compiled when the window opened; draw unfogged and by sunlight only
        // rather than not at all.
        static bool told = false;
        if (!told) std::fprintf(stderr, "ashgrove-desktop: a scene shader variant failed: %s\n", error.c_str());
        told = true;
        p = Variant(0, 0, error);
        if (!p) return false;
        count = 0;
    }
    gl::UseProgram(p->id);
    gl::UniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    gl::Uniform3fv(p->cameraPos, 1, glm::value_ptr(view.position));
    float ai = RenderSettings::ambientIntensity;
    Vector3 sky = Vector3(RenderSettings::ambientLight) * ai;
    Vector3 eq = Vector3(RenderSettings::ambientEquatorColor) * ai;
    Vector3 gr = Vector3(RenderSettings::ambientGroundColor) * ai;
    gl::Uniform3fv(p->ambientSky, 1, glm::value_ptr(sky));
    gl::Uniform3fv(p->ambientEquator, 1, glm::value_ptr(eq));
    gl::Uniform3fv(p->ambientGround, 1, glm::value_ptr(gr));
    gl::Uniform1i(p->trilight, RenderSettings::ambientMode == AmbientMode::Trilight ? 1 : 0);
    gl::Uniform1i(p->dirCount, dirs);
    if (dirs > 0) {
        gl::Uniform3fv(p->dirTo, dirs, glm::value_ptr(dirTo[0]));
        gl::Uniform3fv(p->dirColor, dirs, glm::value_ptr(dirCol[0]));
    }
    if (count > 0) {
        gl::Uniform4fv(p->lightPos, count, glm::value_ptr(pos[0]));
        gl::Uniform4fv(p->lightColor, count, glm::value_ptr(col[0]));
        gl::Uniform4fv(p->lightSpot, count, glm::value_ptr(spotv[0]));
    }
    Vector3 fogParams(RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
    gl::Uniform3fv(p->fogParams, 1, glm::value_ptr(fogParams));
    Vector3 fogColor(RenderSettings::fogColor);
    gl::Uniform3fv(p->fogColor, 1, glm::value_ptr(fogColor));
    return true;
}

void SceneRenderer::DrawInstances(const View& view) {
    // Opaque batches by mesh, then the transparent ones from far to near.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) return a.distance > b.distance;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.mirrored < b.mirrored;
    });
    packed_.clear();
    for (const Pending& p : pending_) packed_.push_back(instances_[p.index]);
    stats_.instances = static_cast<int>(packed_.size());
    if (packed_.empty()) return;

    if (!SetFrameUniforms(view)) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = packed_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), packed_.data());

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    bool blending = false;
    size_t i = 0;
    while (i < pending_.size()) {
        const Pending& first = pending_[i];
        size_t j = i + 1;
        if (!first.transparent)
            while (j < pending_.size() && !pending_[j].transparent && pending_[j].mesh == first.mesh &&
                   pending_[j].mirrored == first.mirrored)
                ++j;
        else
            while (j < pending_.size() && pending_[j].mesh == first.mesh && pending_[j].mirrored == first.mirrored) ++j;
        if (first.transparent && !blending) {
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl::DepthMask(GL_FALSE);
            blending = true;
        }
        // World space is left-handed and the view flips it, so faces wind clockwise on screen;
        // a mirrored instance turns that round.
        gl::FrontFace(first.mirrored ? GL_CCW : GL_CW);
        const GpuMesh& m = meshes_[static_cast<size_t>(first.mesh)];
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        size_t base = i * sizeof(Instance);
        for (int k = 0; k < 4; ++k)
            gl::VertexAttribPointer(static_cast<GLuint>(3 + k), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<void*>(base + static_cast<size_t>(k) * 16));
        for (int k = 0; k < 3; ++k)
            gl::VertexAttribPointer(static_cast<GLuint>(7 + k), 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<void*>(base + 64 + static_cast<size_t>(k) * 12));
        gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 100));
        gl::VertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 116));
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        i = j;
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::FrontFace(GL_CCW);
    gl::DepthMask(GL_TRUE);
}

bool SceneRenderer::BeginView(const Camera& cam, View& view) {
    Rect vp = cam.pixelRect();
    if (vp.width < 1.f || vp.height < 1.f) return false;
    view.valid = true;
    view.camera = &cam;
    view.viewport = vp;
    view.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Transform& ct = cam.transform();
    view.position = ct.position();
    view.forward = ct.forward();
    view.right = ct.right();
    view.up = ct.up();
    view.orthographic = cam.orthographic;
    view.pixelsPerUnitAtOne =
        cam.orthographic
            ? vp.height / (2.f * std::max(cam.orthographicSize, 1e-4f))
            : vp.height / (2.f * std::tan(glm::radians(Mathf::Clamp(cam.fieldOfView, 1e-3f, 179.f)) * 0.5f));
    const Matrix4x4& m = view.viewProj;
    for (int k = 0; k < 3; ++k) {
        Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        Vector4 rowk(m[0][k], m[1][k], m[2][k], m[3][k]);
        planes_[k * 2] = row3 + rowk;
        planes_[k * 2 + 1] = row3 - rowk;
    }
    return true;
}

void SceneRenderer::DrawWorld(const View& view, Vector2 k, bool toTexture, Painter& painter, Fonts& fonts,
                              TextCache& texts) {
    const Camera& cam = *view.camera;
    const Rect& vp = view.viewport;
    const GLint px = static_cast<GLint>(std::lround(vp.x * k.x)), py = static_cast<GLint>(std::lround(vp.y * k.y));
    const GLsizei pw = static_cast<GLsizei>(std::lround(vp.width * k.x)),
                  ph = static_cast<GLsizei>(std::lround(vp.height * k.y));
    gl::Viewport(px, py, pw, ph);
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        Color c = cam.clearFlags == CameraClearFlags::Skybox ? SkyColor() : cam.backgroundColor;
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(px, py, pw, ph);
        // A texture keeps the colour's alpha, so an interface image can show through where the
        // world leaves it clear; the screen is opaque.
        gl::ClearColor(c.r, c.g, c.b, toTexture && cam.clearFlags == CameraClearFlags::SolidColor ? c.a : 1.f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        gl::Disable(GL_SCISSOR_TEST);
    }

    instances_.clear();
    pending_.clear();
    painter.SetTarget(view.viewProj, vp, true);
    painter.SetClip(nullptr);
    CollectObjects(view, painter, fonts, texts);
    for (Terrain* t : RenderSystem::Get().terrains())
        if (t && t->alive()) CollectTerrain(*t, view);
    DrawInstances(view);
}

void SceneRenderer::DrawTargets(RenderTargets& targets, Painter& painter, Fonts& fonts, TextCache& texts) {
    targets.Collect();
    targetCameras_.clear();
    targetStats_ = {};
    for (const Camera* c : RenderSystem::Get().cameras())
        if (c && c->alive() && c->targetTexture && c->isActiveAndEnabled()) targetCameras_.push_back(c);
    if (targetCameras_.empty()) return;
    std::stable_sort(targetCameras_.begin(), targetCameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // What is drawn is gathered once for every view of the frame.
    Gather();
    gathered_ = true;
    for (const Camera* cam : targetCameras_) {
        View view;
        if (!BeginView(*cam, view) || !targets.Bind(cam->targetTexture)) continue;
        gl::Disable(GL_SCISSOR_TEST);
        gl::DepthMask(GL_TRUE);
        gl::ClearDepth(1.0);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        stats_ = {};
        painter.Begin(fonts);
        DrawWorld(view, Vector2(1.f), true, painter, fonts, texts);
        painter.Flush(fonts);
        targetStats_.instances += stats_.instances;
        targetStats_.drawCalls += stats_.drawCalls;
        targetStats_.culled += stats_.culled;
    }
    RenderTargets::Unbind();
    stats_ = {};
}

View SceneRenderer::Draw(int width, int height, Vector2 k, Painter& painter, Fonts& fonts, TextCache& texts) {
    ++frame_;
    stats_ = {};
    View view;
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, static_cast<GLsizei>(std::lround(width * k.x)), static_cast<GLsizei>(std::lround(height * k.y)));
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.f, 0.f, 0.f, 1.f);
    gl::ClearDepth(1.0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The screen's camera: the main one, else the first that draws to no texture.
    const Camera* cam = Camera::main();
    if (cam && cam->targetTexture) cam = nullptr;
    if (!cam)
        for (const Camera* c : RenderSystem::Get().cameras())
            if (c && c->alive() && c->isActiveAndEnabled() && !c->targetTexture) {
                cam = c;
                break;
            }
    const bool gathered = gathered_;
    gathered_ = false;
    if (!cam || !BeginView(*cam, view)) return View{};
    if (!gathered) Gather();
    DrawWorld(view, k, false, painter, fonts, texts);

    // Meshes nobody drew for a while give their GPU copies back.
    if (frame_ % 120 == 0)
        std::erase_if(custom_, [&](auto& kv) {
            if (kv.second.lastFrame + 120 >= frame_ && !kv.second.source.expired()) return false;
            if (kv.second.mesh >= 0) freeMeshes_.push_back(kv.second.mesh);
            return true;
        });
    return view;
}

}  // namespace ashgrove::frontend
