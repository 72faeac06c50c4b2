/*
 * Draws the 3D world of each camera with instanced OpenGL batches. DrawTargets serves the cameras
 * that draw into textures and runs before Draw, which serves the screen and reuses the list of
 * drawables gathered for them. For a view, BeginView sets the matrix and planes, CollectLights
 * picks the lights, the collecting methods queue instances, and DrawInstances sorts and draws
 * them. Bands, sprites and texts go to the Painter instead, to be flushed after the meshes. The
 * planes, lights and queues are members that hold one view at a time, so views must be drawn one
 * after another.
 */
#include "app/frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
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

// The point and spot lights a view considers, nearest the camera first: one bit each on an instance.
constexpr size_t kViewLights = 32;

// Round shapes smaller than this on screen (pixels) are drawn with the coarse mesh.
constexpr float kFineAcross = 80.f;

// Ambient and directional light are worked out per vertex: the faces the game draws are flat or
// gently curved, so the result matches a per-pixel one, and the software rasteriser spends most of
// a frame in the fragment shader. Point and spot lights and fog stay per pixel: a large ground
// triangle spans from under the hero to the far fog, and a per-vertex fog would paint the hero's own
// ground in the fog's colour. Unlit instances take a light of 1.
//
// Both shaders are compiled for each fog mode, number of directional, point and spot lights and
// ambient mode: the software rasteriser runs every side of a branch and every pass of a loop for
// every vertex and pixel, so a shader that decides at run time pays for all of them.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
#if TRILIGHT
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
#endif
#if DIR_COUNT > 0
uniform vec3 uDirTo[DIR_COUNT];     // towards the light
uniform vec3 uDirColor[DIR_COUNT];  // colour times intensity
#endif
out vec4 vColor;
out vec3 vView;  // from the camera
out vec3 vNormal;
out vec3 vLight;
void main() {
    vec3 wp = iM0.xyz * aPos.x + iM1.xyz * aPos.y + iM2.xyz * aPos.z + iM3.xyz;
    // The model's cofactors turn normals as its inverse transpose does, times its determinant.
    vec3 c0 = cross(iM1.xyz, iM2.xyz);
    float det = dot(iM0.xyz, c0);
    vec3 n = normalize(mat3(c0, cross(iM2.xyz, iM0.xyz), cross(iM0.xyz, iM1.xyz)) * aNormal) * sign(det);
#if TRILIGHT
    vec3 sum = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
#else
    vec3 sum = uAmbientSky;
#endif
#if DIR_COUNT > 0
    for (int i = 0; i < DIR_COUNT; ++i) sum += uDirColor[i] * max(dot(n, uDirTo[i]), 0.0);
#endif
    vNormal = n;
    vLight = iUnlit > 0.5 ? vec3(1.0) : sum;
    vColor = aColor * iColor;
    vView = wp - uCameraPos;
    gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Each draw gets only the point and spot lights that reach its instances, nearest the camera first.
const char* kFragment = R"(
in vec4 vColor;
in vec3 vView;
in vec3 vNormal;
in vec3 vLight;
#if POINT_COUNT > 0
uniform vec4 uPointPos[POINT_COUNT];    // xyz from the camera, w one over the range
uniform vec3 uPointColor[POINT_COUNT];  // colour times intensity
#endif
#if SPOT_COUNT > 0
uniform vec4 uSpotPos[SPOT_COUNT];
uniform vec3 uSpotColor[SPOT_COUNT];
uniform vec4 uSpotDir[SPOT_COUNT];  // xyz the direction the light shines, w cosine of half the cone
#endif
uniform vec3 uFogParams;  // linear: scale and offset of the distance; otherwise the density
uniform vec3 uFogColor;
out vec4 fragColor;
#if POINT_COUNT + SPOT_COUNT > 0
// Toward a lamp (xyz from the camera, w one over its range): the direction, one over the distance,
// and the fall-off to the edge of its range.
float Reach(vec4 lamp, out vec3 d, out float inv) {
    d = lamp.xyz - vView;
    inv = inversesqrt(max(dot(d, d), 1e-8));
    return clamp(1.0 - lamp.w / inv, 0.0, 1.0);
}
#endif
void main() {
    vec3 sum = vLight;
#if POINT_COUNT + SPOT_COUNT > 0
    vec3 n = normalize(vNormal);
    vec3 toLamp;
    float inv;
#endif
#if POINT_COUNT > 0
    for (int i = 0; i < POINT_COUNT; ++i) {
        float k = Reach(uPointPos[i], toLamp, inv);
        sum += uPointColor[i] * (max(dot(n, toLamp), 0.0) * inv * k * k);
    }
#endif
#if SPOT_COUNT > 0
    for (int i = 0; i < SPOT_COUNT; ++i) {
        float k = Reach(uSpotPos[i], toLamp, inv);
        float c = -dot(toLamp, uSpotDir[i].xyz) * inv;
        float cone = smoothstep(uSpotDir[i].w, mix(uSpotDir[i].w, 1.0, 0.2), c);
        sum += uSpotColor[i] * (max(dot(n, toLamp), 0.0) * inv * k * k * cone);
    }
#endif
    vec3 rgb = vColor.rgb * sum;
#if FOG_MODE == 0
    fragColor = vec4(rgb, vColor.a);
#else
    float d = length(vView);
#if FOG_MODE == 1
    float fog = d * uFogParams.x + uFogParams.y;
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

// The order matters when a material has both names: the first one found wins. White is the neutral
// answer, since the caller multiplies by it.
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
        // Kept between calls to spare building a block for each renderer, which also means that
        // two threads must not run this function at once.
        static MaterialPropertyBlock block;
        r.GetPropertyBlock(block);
        if (block.HasColor("_Color"))
            c = own * block.GetColor("_Color");
        else if (block.HasColor("_BaseColor"))
            c = own * block.GetColor("_BaseColor");
    }
    return c;
}

// A renderer without a material counts as lit. The search is case-sensitive and knows these two
// spellings.
bool Unlit(const Renderer& r) {
    MaterialPtr m = r.sharedMaterial();
    return m && Contains(m->shader, "Unlit", "unlit");
}

Color SkyColor() {
    if (const MaterialPtr& sky = RenderSettings::skybox) {
        // A negative red marks that no tint was found, which leads to the plain blue at the end.
        // Exposure scales the colour but not the alpha: a tint of 0.5 at exposure 1.2 clears to
        // 0.6.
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

// Mixes the bits so that neighbouring inputs give unrelated results. Each step can be undone, so
// two different inputs never collide, and the same input gives the same output in every frame; the
// particle cloud needs that to keep its sprites in place.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Maps the low 24 bits to 0..1, both ends included. A float holds integers of 24 bits exactly, so
// nothing is rounded before the division.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

}  // namespace

// Uses the depth along the view direction, not the straight distance, as the projection does. A
// viewport 1080 pixels high with a 60 degree field of view gives about 935 pixels per unit at
// depth 1 and 93.5 at depth 10. Points at or behind the camera get a very large value, so they
// count as close up rather than dividing by zero or turning negative.
float View::PixelsPerUnit(const Vector3& p) const {
    if (orthographic) return pixelsPerUnitAtOne;
    float d = glm::dot(p - position, forward);
    return d > 1e-3f ? pixelsPerUnitAtOne / d : pixelsPerUnitAtOne * 1e3f;
}

// Returns the shader program for one combination of fog, light counts and ambient mode, compiling
// it on first request. Null means that the driver refused it; the error text is filled by the
// attempt itself, not by later calls that find the failure remembered.
SceneRenderer::Program* SceneRenderer::Variant(const ProgramKey& key, std::string& error) {
    // Packs the key into bits: fog in 0 to 1, directional lights in 2 to 5, trilight in 6, points
    // in 7 to 10, spots from 11. Fog 1 with 2 directional lights, trilight and 3 points gives 1 +
    // 8 + 64 + 384 = 457. A larger light limit or a fifth fog mode would need wider fields, or two
    // keys would share a code.
    const uint32_t code =
        static_cast<uint32_t>(key.fog | key.dirs << 2 | key.trilight << 6 | key.points << 7 | key.spots << 11);
    Program& p = programs_[code];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    const std::string defines = "#version 330 core\n#define FOG_MODE " + std::to_string(key.fog) +
                                "\n#define DIR_COUNT " + std::to_string(key.dirs) + "\n#define TRILIGHT " +
                                std::to_string(key.trilight) + "\n#define POINT_COUNT " + std::to_string(key.points) +
                                "\n#define SPOT_COUNT " + std::to_string(key.spots) + "\n";
    p.id = gl::BuildProgram((defines + kVertex).c_str(), (defines + kFragment).c_str(), error);
    if (!p.id) {
        // Remembered, so that a refused variant is not compiled again for every batch of every
        // frame.
        p.failed = true;
        return nullptr;
    }
    // A uniform that the variant compiled away gets location -1, and GL ignores uploads to -1.
    // That lets UseProgramFor set the equator colour or the fog without asking which variant it
    // has.
    auto at = [&](const char* name) { return gl::GetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.cameraPos = at("uCameraPos");
    p.ambientSky = at("uAmbientSky");
    p.ambientEquator = at("uAmbientEquator");
    p.ambientGround = at("uAmbientGround");
    p.dirTo = at("uDirTo");
    p.dirColor = at("uDirColor");
    p.pointPos = at("uPointPos");
    p.pointColor = at("uPointColor");
    p.spotPos = at("uSpotPos");
    p.spotColor = at("uSpotColor");
    p.spotDir = at("uSpotDir");
    p.fogParams = at("uFogParams");
    p.fogColor = at("uFogColor");
    return &p;
}

// Builds the plainest program, the instance buffer and the built-in meshes. It needs a current GL
// context and must succeed before anything is drawn; UseProgramFor falls back on the program built
// here.
bool SceneRenderer::Init(std::string& error) {
    // The plainest variant is built now, so that a shader the driver refuses stops the window
    // opening with its message; the others are built the first frame that needs them.
    if (!Variant(ProgramKey{}, error)) return false;
    gl::GenBuffers(1, &instanceVbo_);
    for (int p = 0; p < 6; ++p) {
        Shape s = MakeShape(static_cast<PrimitiveType>(p));
        primitive_[p] = Upload(s.vertices, s.indices);
        // The coarse table starts as a copy of the mesh ids, so a shape without a coarse version
        // can be looked up in either table. The loop below replaces the entries of the round
        // shapes.
        coarse_[p] = primitive_[p];
    }
    // -1 means not built yet; QueuePart makes a box piece the first time it needs that set of
    // faces.
    boxPieces_.fill(-1);
    for (PrimitiveType p : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        Shape s = MakeShape(p, true);
        coarse_[static_cast<int>(p)] = Upload(s.vertices, s.indices);
    }
    instances_.reserve(1024);
    pending_.reserve(1024);
    packed_.reserve(1024);
    return true;
}

// Frees the GL objects, so the context must still be current. The other tables hold plain indices
// into the mesh list and are emptied with it, or they would point at meshes that are gone. Init
// has to run again before the next draw.
void SceneRenderer::Shutdown() {
    for (GpuMesh& m : meshes_) {
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    freeMeshes_.clear();
    boxPieces_.fill(-1);
    planePiece_ = -1;
    custom_.clear();
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    for (auto& [code, p] : programs_)
        if (p.id) gl::DeleteProgram(p.id);
    programs_.clear();
    current_ = nullptr;
    instanceVbo_ = 0;
}

// Puts a mesh on the GPU and returns its index. A reuse of 0 or more refills that slot; otherwise
// a freed slot is taken, and the list grows when there is none: with 9 meshes and slot 4 free, two
// new uploads get 4 and then 9. Growing may move the list, so references into it do not survive
// this call, while indices do.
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
    // A slot gets its GL objects once, and a recycled slot keeps them. The vertex array records
    // the layout, so a later upload just replaces the contents of the buffers.
    if (!m.vao) {
        gl::GenVertexArrays(1, &m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::GenBuffers(1, &m.ibo);
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(0));
        gl::EnableVertexAttribArray(1);
        // The byte offsets follow ShapeVertex: three floats of position, three of normal from byte
        // 12, and the packed colour from byte 24. A change to that struct must be repeated here.
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(12));
        gl::EnableVertexAttribArray(2);
        // Normalised, so the shader sees colour bytes of 0..255 as 0..1.
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ShapeVertex), reinterpret_cast<void*>(24));
        // The index buffer's binding belongs to the vertex array, so binding the array later is
        // enough to fill the indices or draw with them.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Locations 3 to 8 carry the matrix, colour and unlit flag and advance once per instance
        // instead of once per vertex. DrawInstances points them at its batch before drawing.
        for (int i = 0; i < 6; ++i) {
            gl::EnableVertexAttribArray(static_cast<GLuint>(3 + i));
            gl::VertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
        }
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
    // The box starts at the first vertex, not at the origin, which need not lie inside the mesh.
    // An empty mesh gets a box of zero size. QueuePart uses these bounds to find the lights that
    // reach a mesh and to cut it.
    m.lo = m.hi = vertices.empty() ? Vector3(0.f) : vertices.front().position;
    for (const ShapeVertex& v : vertices) {
        m.lo = glm::min(m.lo, v.position);
        m.hi = glm::max(m.hi, v.position);
    }
    return id;
}

// The GPU copy of a run-time mesh, made again when its vertices or triangles change. Triangles
// that name vertices beyond the list are left out.
int SceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    const Mesh& src = *mesh;
    // The fingerprint combines both list lengths with the bits of 16 vertices taken from all over
    // the list, so the check in each frame costs the same for a small mesh and a huge one.
    uint64_t sig = static_cast<uint64_t>(src.vertices.size()) * 1000003u + src.triangles.size();
    size_t n = src.vertices.size();
    for (size_t k = 0; k < 16 && n > 0; ++k) {
        const Vector3& v = src.vertices[(k * 2654435761u) % n];
        uint32_t bits[3];
        // The raw bits are taken, so even a tiny move of a sampled vertex shows, where a
        // conversion to whole numbers would lose it.
        std::memcpy(bits, &v, sizeof bits);
        sig = sig * 31 + bits[0] * 3 + bits[1] * 5 + bits[2] * 7;
    }
    CustomMesh& c = custom_[mesh.get()];
    c.lastFrame = frame_;
    // The map is keyed by address, and a new mesh can be allocated where a dead one was. An
    // expired source therefore forces an upload even when the fingerprint matches.
    if (c.mesh >= 0 && c.signature == sig && !c.source.expired()) return c.mesh;
    c.source = mesh;
    c.signature = sig;
    scratchVertices_.clear();
    scratchIndices_.clear();
    // The mesh's normals are used when there is exactly one per vertex. Otherwise they are built
    // below from the faces.
    bool haveNormals = src.normals.size() == n;
    for (size_t i = 0; i < n; ++i)
        scratchVertices_.push_back({src.vertices[i], haveNormals ? src.normals[i] : Vector3(0.f)});
    // A list whose length is not a multiple of three loses its tail: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
        int a = src.triangles[t], b = src.triangles[t + 1], d = src.triangles[t + 2];
        if (a < 0 || b < 0 || d < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
            static_cast<size_t>(d) >= n)
            continue;
        scratchIndices_.insert(scratchIndices_.end(),
                               {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(d)});
        if (!haveNormals) {
            // The cross product is as long as twice the triangle's area, so in the sum at a shared
            // vertex large faces weigh more than small ones. The sums are brought to unit length
            // after the loop.
            Vector3 fn = glm::cross(src.vertices[static_cast<size_t>(b)] - src.vertices[static_cast<size_t>(a)],
                                    src.vertices[static_cast<size_t>(d)] - src.vertices[static_cast<size_t>(a)]);
            for (int k : {a, b, d}) scratchVertices_[static_cast<size_t>(k)].normal += fn;
        }
    }
    for (ShapeVertex& v : scratchVertices_) v.normal = Vec3::Normalized(v.normal);
    // Passing the old index refills the same slot; -1 on the first call asks for a new one.
    c.mesh = Upload(scratchVertices_, scratchIndices_, c.mesh);
    return c.mesh;
}

// A terrain's surface, at most 129 samples a side, shaded from grass on the flat to rock on slopes.
int SceneRenderer::TerrainMeshFor(const std::shared_ptr<TerrainData>& data) {
    const TerrainData& d = *data;
    // The version, the resolution and the size feed the signature, so the surface is rebuilt when
    // one of them changes and otherwise costs one lookup per view.
    uint64_t sig = d.version * 1000003u + static_cast<uint64_t>(d.heightmapResolution) +
                   static_cast<uint64_t>(d.size.x * 7 + d.size.y * 11 + d.size.z * 13);
    CustomMesh& c = custom_[data.get()];
    c.lastFrame = frame_;
    if (c.mesh >= 0 && c.signature == sig && !c.source.expired()) return c.mesh;
    c.source = data;
    c.signature = sig;
    // At least 2, because the grid divides by res - 1.
    int res = std::max(2, d.heightmapResolution);
    // Rounds up, so that the grid stays within 129 samples a side: a resolution of 513 gives a
    // step of (512 + 127) / 128 = 4 and a side of 512 / 4 + 1 = 129, while 129 keeps a step of 1.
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
            // The upward part of the normal decides: 1 is flat and all grass, 0.9 gives 0.4 of
            // rock, and 0.75 or less, a slope of about 41 degrees, is all rock.
            float steep = Mathf::Clamp01((1.f - n.y) * 4.f);
            ShapeVertex v{p, n};
            v.rgba = PackColor(grass + (rock - grass) * steep);
            scratchVertices_.push_back(v);
        }
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            // The indices rely on the order in which the loop above stored the vertices, row by
            // row along x: sample x = 1, z = 1 of a side of 129 is vertex 130.
            uint32_t i0 = static_cast<uint32_t>(z * side + x), i1 = i0 + 1, i2 = i0 + static_cast<uint32_t>(side),
                     i3 = i2 + 1;
            // Up is +Y: (i0, i2, i3) and (i0, i3, i1) face it.
            scratchIndices_.insert(scratchIndices_.end(), {i0, i2, i3, i0, i3, i1});
        }
    c.mesh = Upload(scratchVertices_, scratchIndices_, c.mesh);
    return c.mesh;
}

// Tests the box against the planes that BeginView set for the current view. A box may pass
// although it lies just outside a corner of the view; that costs a draw but never hides something
// visible.
bool SceneRenderer::Visible(const Bounds& b) const {
    Vector3 lo = b.min(), hi = b.max();
    for (const Vector4& p : planes_) {
        // The corner farthest along the plane's normal: if even that one is outside, the whole box
        // is. Just the sign is used, so the planes need not have unit length.
        Vector3 v(p.x >= 0.f ? hi.x : lo.x, p.y >= 0.f ? hi.y : lo.y, p.z >= 0.f ? hi.z : lo.z);
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.f) return false;
    }
    return true;
}

// Entry point for every mesh of a view. It drops what cannot be drawn, sends unlit instances
// straight to the list and passes lit ones through QueuePart, which finds their lights.
// CollectLights must have run before, or the lights would be those of the last view.
void SceneRenderer::Queue(int mesh, const Matrix4x4& model, const Color& color, bool unlit, const View& view) {
    // A matrix that flattens the mesh has no usable inside or outside, and the shader multiplies
    // the normal by the sign of this determinant, which would be zero.
    if (mesh < 0 || std::fabs(glm::determinant(glm::mat3(model))) < 1e-12f) return;
    if (unlit || lights_.empty()) {
        Push(mesh, model, color, unlit, 0u, view);
        return;
    }
    // By value: cutting in pieces may add meshes, which moves the list.
    const Vector3 lo = meshes_[static_cast<size_t>(mesh)].lo, hi = meshes_[static_cast<size_t>(mesh)].hi;
    // Boxes and planes can be cut into parts and still look the same. Other shapes start at the
    // split limit, which turns cutting off for them.
    const bool flat = mesh == primitive_[static_cast<int>(PrimitiveType::Box)] ||
                      mesh == primitive_[static_cast<int>(PrimitiveType::Plane)];
    QueuePart(mesh, model, lo, hi, flat ? 0 : kMaxSplits, color, view);
}

// A box in the world around part of a mesh's own box (lo..hi in its space).
static void WorldBox(const Matrix4x4& model, const Vector3& lo, const Vector3& hi, Vector3& worldLo, Vector3& worldHi) {
    const glm::mat3 m3(model);
    const Vector3 centre = Vector3(model * Vector4((lo + hi) * 0.5f, 1.f));
    const Vector3 half = (hi - lo) * 0.5f;
    // Absolute values of the matrix columns give the box that encloses the turned one: a cube with
    // half size 0.5 turned 45 degrees about y reaches 0.5 * 0.707 * 2 = 0.707 along x and z.
    const Vector3 extent = glm::abs(m3[0]) * half.x + glm::abs(m3[1]) * half.y + glm::abs(m3[2]) * half.z;
    worldLo = centre - extent;
    worldHi = centre + extent;
}

// A large box or plane that lamps reach only in part (the ground of a village) is drawn in pieces,
// each with the lights that reach it, so that the far side of the ground does not pay for a lamp
// at its near end. Pieces overlap their neighbours a little, so no seam opens between them.
void SceneRenderer::QueuePart(int mesh, const Matrix4x4& model, const Vector3& lo, const Vector3& hi, int splits,
                              const Color& color, const View& view) {
    Vector3 worldLo, worldHi;
    WorldBox(model, lo, hi, worldLo, worldHi);
    const uint32_t lights = LightsReaching(worldLo, worldHi);
    // A copy, because the uploads below may move the mesh list, and the bounds of the whole mesh
    // are still needed after them.
    const GpuMesh g = meshes_[static_cast<size_t>(mesh)];
    const glm::mat3 m3(model);
    Vector3 length(glm::length(m3[0]) * (hi.x - lo.x), glm::length(m3[1]) * (hi.y - lo.y),
                   glm::length(m3[2]) * (hi.z - lo.z));
    const float longest = std::max({length.x, length.y, length.z});
    // Stops when no lamp reaches the part, when it is short enough, or at the split limit. Parts
    // away from the lamps therefore stay large, and the cuts gather around the lamps.
    if (lights != 0 && splits < kMaxSplits && longest > kPiece) {
        // Wide enough to cover the rasteriser's rounding where a small piece meets a large one, at
        // any distance.
        const float seam = 0.02f + 0.002f * Vec3::Distance(glm::clamp(view.position, worldLo, worldHi), view.position);
        bool cut[3];
        // Sides under half the longest stay whole, which brings the pieces nearer to squares: of
        // 100 by 30, just the 100 is cut. The longest side passes both tests, so at least one cut
        // is made.
        for (int k = 0; k < 3; ++k) cut[k] = length[k] > kPiece && length[k] >= 0.5f * longest;
        // The three bits of the number choose the lower or upper half on each axis. On an uncut
        // axis the upper half is skipped, so two cut axes give 4 pieces instead of 8.
        for (int piece = 0; piece < 8; ++piece) {
            Vector3 a = lo, b = hi;
            bool skip = false;
            for (int k = 0; k < 3; ++k) {
                const bool upper = (piece >> k) & 1;
                if (!cut[k]) {
                    skip = skip || upper;
                    continue;
                }
                // The seam is in world units and the limits are in the mesh's own, so it is
                // divided by the axis's scale. Queue has dropped matrices with a zero axis. The
                // halves are held within lo..hi, so the outer edge does not grow.
                const float mid = (lo[k] + hi[k]) * 0.5f, overlap = seam / glm::length(m3[k]);
                if (upper)
                    a[k] = std::max(lo[k], mid - overlap);
                else
                    b[k] = std::min(hi[k], mid + overlap);
            }
            if (!skip) QueuePart(mesh, model, a, b, splits + 1, color, view);
        }
        return;
    }
    // The piece's matrix takes the whole mesh onto lo..hi of it. A piece of a box has only the
    // faces on the box's own surface: a side inside the box would show as a line where it meets
    // the neighbour's top.
    if (mesh == primitive_[static_cast<int>(PrimitiveType::Box)]) {
        // Two bits per axis, upper face first: the piece at the low x and low z corner of a box
        // cut along both has 2 + 4 + 8 + 32 = 46, its two outer sides with top and bottom. All six
        // bits mean the uncut box, which keeps the normal mesh.
        unsigned faces = 0;
        for (int k = 0; k < 3; ++k) {
            if (hi[k] >= g.hi[k]) faces |= 1u << (k * 2);
            if (lo[k] <= g.lo[k]) faces |= 1u << (k * 2 + 1);
        }
        if (faces != 0x3Fu) {
            int& piece = boxPieces_[faces];
            if (piece < 0) {
                Shape shape = MakeBoxFaces(faces);
                piece = Upload(shape.vertices, shape.indices);
            }
            mesh = piece;
        }
    }
    // Whole planes come through here as well as pieces when the view has lamps, and all of them
    // share this one mesh.
    if (mesh == primitive_[static_cast<int>(PrimitiveType::Plane)]) {
        if (planePiece_ < 0) {
            Shape shape = MakeShape(PrimitiveType::Plane, true);
            planePiece_ = Upload(shape.vertices, shape.indices);
        }
        mesh = planePiece_;
    }
    const Vector3 size = g.hi - g.lo;
    Vector3 factor(1.f);
    // A plane has no thickness, so that axis keeps a factor of 1 instead of dividing by zero.
    for (int k = 0; k < 3; ++k)
        if (size[k] > 1e-6f) factor[k] = (hi[k] - lo[k]) / size[k];
    Matrix4x4 part = glm::translate(model, (lo + hi) * 0.5f);
    // Read from the right: centre the whole mesh on the origin, shrink it, then move it to the
    // centre of the part. For a box from -0.5 to 0.5 and a part from 0 to 0.5, the factor is 0.5
    // and the centre 0.25, so the ends land on 0 and 0.5. The bounds are those of the whole mesh,
    // so the substitute meshes above must be laid out in the same space.
    part = glm::translate(glm::scale(part, factor), -(g.lo + g.hi) * 0.5f);
    Push(mesh, part, color, false, lights, view);
}

// Stores the instance's data and a small record to sort by. A negative determinant marks a
// mirrored instance, whose faces wind the other way, and an alpha under 0.999 sends it to the
// blended pass.
void SceneRenderer::Push(int mesh, const Matrix4x4& model, const Color& color, bool unlit, uint32_t lights,
                         const View& view) {
    const glm::mat3 m3(model);
    const float det = glm::determinant(m3);
    Instance in;
    std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
    in.color[0] = color.r;
    in.color[1] = color.g;
    in.color[2] = color.b;
    in.color[3] = color.a;
    in.unlit = unlit ? 1.f : 0.f;
    Vector3 pos(model[3]);
    // Depth is measured at the matrix's origin along the view direction. The record keeps the
    // instance's index, so sorting moves the small records and leaves the instances where they
    // are.
    pending_.push_back({mesh, det < 0.f, color.a < 0.999f, glm::dot(pos - view.position, view.forward),
                        static_cast<uint32_t>(instances_.size()), lights});
    instances_.push_back(in);
}

// Returns a mask in which bit i stands for lights_[i]. The list holds at most 32 lights, so the
// shift fits the mask. It is sorted by distance from the camera, so when more than kMaxLights
// reach the box, those nearest the camera win.
uint32_t SceneRenderer::LightsReaching(const Vector3& lo, const Vector3& hi) const {
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < lights_.size() && count < kMaxLights; ++i) {
        const LocalLight& l = lights_[i];
        // The point of the box closest to the lamp; a lamp inside the box is its own nearest
        // point, at distance 0. A lamp with range 5 does not reach a box exactly 5 away.
        Vector3 nearest = glm::clamp(l.position, lo, hi);
        if (Vec3::SqrMagnitude(nearest - l.position) >= l.range * l.range) continue;
        bits |= 1u << i;
        ++count;
    }
    return bits;
}

// A character is a capsule on an object that walks with a character controller (or on its child).
Object* SceneRenderer::CharacterOf(Object& o) {
    if (o.GetComponent<CharacterController>()) return &o;
    // The search goes up one level: a capsule two levels below the controller stays a plain
    // capsule.
    Transform* up = o.transform().parent();
    if (up && up->gameObject()->GetComponent<CharacterController>()) return up->gameObject();
    return nullptr;
}

void SceneRenderer::QueueFigure(Object& who, const MeshRenderer& mr, const Matrix4x4& world, const Color& color,
                                const int* meshes, const View& view) {
    // The capsule's size.y is half its height, so the feet lie that far below its centre: 0.9
    // makes a figure 1.8 tall.
    const Matrix4x4 feet = glm::translate(world, mr.center - Vector3(0.f, mr.size.y, 0.f));
    const float h = 2.f * mr.size.y, w = mr.size.x;
    const bool beast = who.tag == "Wolf";
    figure_.clear();
    AddFigure(beast ? Build::Beast : Build::Biped, feet, h, w, color, !beast, PoseOf(who), figure_);
    // The width is in the object's own units while the shadow is placed in the world, so it is
    // scaled by the length of the x axis.
    const float scale = glm::length(Vector3(world[0]));
    AddShadow(Vector3(feet[3]), (beast ? 0.9f : 0.55f) * w * scale, figure_);
    // A figure seen close up keeps the fine mesh only for its parts that are large on screen.
    for (const FigurePart& p : figure_) {
        const int* lod = meshes;
        // Compares the table's address, so the caller must pass one of the two member tables. A
        // figure that already came with the coarse table keeps it for all its parts.
        if (meshes == primitive_) {
            const Vector3 at(p.model[3]);
            // The longest axis of the part's matrix stands for its size: 0.2 units at 93.5 pixels
            // per unit is about 19 pixels, well under the limit, so that part is drawn coarse.
            const float size = std::max(
                {glm::length(Vector3(p.model[0])), glm::length(Vector3(p.model[1])), glm::length(Vector3(p.model[2]))});
            if (size * view.PixelsPerUnit(at) < kFineAcross) lod = coarse_;
        }
        Queue(lod[static_cast<int>(p.shape)], p.model, p.color, p.unlit, view);
    }
}

// Queues a terrain's ground, then its trees. The two have separate switches and visibility tests,
// so trees can still show when the ground's own box is out of view.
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
        // Tree positions are fractions of the terrain's size: (0.5, 0, 0.25) on a field of 200 by
        // 200 lies 100 along x and 50 along z from its corner.
        Vector3 p = origin + tree.position * size;
        if (Vec3::SqrMagnitude(p - view.position) > maxDist2) continue;
        float w = tree.widthScale, h = tree.heightScale;
        // The box follows the crown drawn below: 2.4 w across is 1.2 w to each side, and a centre
        // at 3 h plus half of 3 h ends at 4.5 h. Change the crown and the box together, or trees
        // will vanish while part of them is in view.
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
    // Each pair of neighbouring points becomes two triangles, so a count under 2 draws nothing.
    for (int i = 0; i + 1 < count; ++i) {
        Vector3 a, b;
        float wa, wb;
        Color ca, cb;
        at(i, a, wa, ca);
        at(i + 1, b, wb, cb);
        Vector3 dir = b - a;
        // Two points at the same place give no direction to build a side from.
        if (Vec3::SqrMagnitude(dir) < 1e-12f) continue;
        // An orthographic camera looks along one direction everywhere; in perspective the
        // direction to the camera differs from point to point. The side is at right angles to it
        // and to the band, which turns the band's flat face to the viewer.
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

// Lists what can be drawn, with its bounds, once for all the views of a frame. It keeps raw
// pointers, so objects and components must not be destroyed between this call and the last view
// that uses the list.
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
            // Renderers carry bounds for culling. Particle systems and texts are stored with empty
            // bounds and a null renderer, which is how CollectObjects tells them apart.
            if (auto* r = dynamic_cast<Renderer*>(c))
                drawables_.push_back({o, c, r, r->bounds(), layer});
            else if (dynamic_cast<ParticleSystem*>(c) || dynamic_cast<TextMesh*>(c))
                drawables_.push_back({o, c, nullptr, Bounds{}, layer});
        }
    }
}

// Sorts the drawables by kind: meshes go through Queue into the instance list, while bands,
// sprites and texts go to the painter as triangles. The painter's target and this view's planes
// and lights must be set before, as DrawWorld does.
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
            // Zero means no limit for the layer. The spherical test uses the straight distance and
            // the other one the depth: something 40 ahead and 30 to the side counts as 50 or as
            // 40.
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
                // A mesh from a filter takes precedence over the built-in shape of the renderer.
                if (filter && filter->sharedMesh) {
                    Queue(MeshFor(filter->sharedMesh), world, color, Unlit(*r), view);
                } else if (mr->primitive != PrimitiveType::None) {
                    // Round shapes small on screen get the coarse mesh.
                    float across = glm::length(b.extents) * 2.f * view.PixelsPerUnit(b.center);
                    const int* meshes = across < kFineAcross ? coarse_ : primitive_;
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
                // Keeps the division by the life finite for a trail with no time set.
                float life = std::max(trail->time, 1e-3f);
                // Oldest point first; the band ends at the object itself.
                Ribbon(
                    painter, view, n + 1,
                    [&](int i, Vector3& p, float& w, Color& col) {
                        // Index n is the object itself, with age 0, so one stored point is enough
                        // for a band. Young points take the start width and old ones the end
                        // width: with a life of 2 seconds, an age of 1.5 gives t = 0.75.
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
                // A loop asks for one point more, and the modulo below turns that last index back
                // into the first point, which closes the line.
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
            // A disabled particle renderer hides the system; a system that has none is still
            // drawn.
            if (pr && !pr->enabled()) continue;
            if (ps->particleCount() > 0) {
                // Written particles: camera-facing squares where the code put them, the farthest first
                // when the renderer sorts by distance.
                static std::vector<std::pair<float, const Particle*>> order;
                // The list is kept between calls for its memory alone. It holds pointers into one
                // system's particles, so it is emptied before each use.
                order.clear();
                const bool world = ps->main.simulationSpace == ParticleSystemSimulationSpace::World;
                // Particles simulated in local space follow their object; those in world space are
                // already where they belong.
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
            // Rate times life is the number alive in a steady stream: 10 a second living 2 seconds
            // make 20. The next line caps it at 48 and shows at least one sprite while the system
            // is emitting.
            int count = ps->emission.enabled ? static_cast<int>(ps->emission.rateOverTime * life) : 0;
            count = std::clamp(count, ps->isEmitting() ? 1 : 0, std::min(48, m.maxParticles));
            Vector3 origin = o->transform().position();
            Vector3 upDir = o->transform().up();
            float speed = m.startSpeed.Max(), size = std::max(m.startSize.Max(), 0.01f);
            // The seed comes from the object's handle, so each sprite gets the same random values
            // in each frame and needs no stored state, and different systems look different.
            uint32_t seed = o->handleIndex() * 7919u;
            for (int i = 0; i < count; ++i) {
                uint32_t h = Hash(seed + static_cast<uint32_t>(i));
                float phase = Unit(h);
                // The phase staggers the sprites over the life cycle, and the remainder starts
                // each one again when its life is over: time 5, life 2 and phase 0.25 give 2.75,
                // so an age of 0.75 and a quarter of the alpha left.
                float age = std::fmod(ps->time() / life + phase, 1.f);
                // The random part lies between -1 and 1 on each axis. Added to 1.5 times up, it
                // leaves an upright system a vertical part between 0.5 and 2.5, so its sprites
                // rise.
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
            // The lowest bit of the style means bold, so the values 1 and 3 both ask for it.
            req.bold = (static_cast<int>(tm->fontStyle) & 1) != 0;
            req.size = base;
            req.lineSpacing = tm->lineSpacing;
            req.align = AlignOf(tm->alignment);
            // The cache key joins the handle's index and its generation, so a new text in a reused
            // slot does not get the layout of the old one.
            const TextBlock& block =
                texts.Get(fonts, (static_cast<uint64_t>(tm->handleIndex()) << 32) | tm->handleGeneration(), req);
            // Font sizes are tenths of a unit at character size 1.
            float unit = tm->characterSize * 0.1f;
            Matrix4x4 world = glm::scale(o->transform().localToWorldMatrix(), Vector3(unit));
            // The anchor counts from the top left, three to a row: the remainder is the column and
            // the quotient the row. Anchor 4 is the centre, so a block of 40 by 10 starts at (-20,
            // 5).
            int a = static_cast<int>(tm->anchor);
            Vector2 topLeft(-block.width * 0.5f * static_cast<float>(a % 3),
                            block.height * 0.5f * static_cast<float>(a / 3));
            // The scale that the world matrix applies is repeated here, so that letters are
            // rastered at about the size they take on screen.
            float ppu = view.PixelsPerUnit(o->transform().position()) * unit * o->transform().lossyScale().y;
            painter.Text(fonts, block, world, topLeft, ppu, Colors::white);
        }
    }
}

// Fills the light lists, fog mode and ambient mode for one view. It reads the planes from
// BeginView and must run before the first Queue, which gives instances their light masks by
// position in this list.
void SceneRenderer::CollectLights(const View& view) {
    // Every directional light (eight at most); the point and spot lights whose reach shows in the
    // view: inside its planes and, under linear fog, nearer than where the fog hides everything.
    dirs_ = 0;
    lights_.clear();
    static std::vector<std::pair<float, const Light*>> local;
    local.clear();
    const bool linearFog = RenderSettings::fog && RenderSettings::fogMode == FogMode::Linear;
    for (const Light* l : RenderSystem::Get().lights()) {
        if (!l || !l->alive() || !l->isActiveAndEnabled() || l->intensity <= 0.f) continue;
        if (l->type == LightType::Directional) {
            // Goes on instead of stopping, because point and spot lights may still follow in the
            // list.
            if (dirs_ >= kMaxLights) continue;
            // Turned round: the shader wants the direction towards the light for its product with
            // the normal.
            dirTo_[dirs_] = -l->transform().forward();
            dirColor_[dirs_] = Vector3(l->color) * l->intensity;
            ++dirs_;
            continue;
        }
        if ((l->type != LightType::Point && l->type != LightType::Spot) || l->range <= 0.f) continue;
        const Vector3 at = l->transform().position();
        const float distance = Vec3::Distance(at, view.position);
        if (linearFog && distance - l->range >= RenderSettings::fogEndDistance) continue;
        bool inside = true;
        for (const Vector4& p : planes_) {
            const float length = glm::length(Vector3(p));
            // The planes do not have unit length, so the range is scaled to match: with a plane of
            // length 2, a lamp of range 5 is out when the product falls below -10.
            if (length > 0.f && glm::dot(Vector3(p), at) + p.w < -l->range * length) inside = false;
        }
        if (inside) local.emplace_back(distance, l);
    }
    // The order matters twice: the view keeps the first 32, and LightsReaching then prefers the
    // earlier ones.
    std::sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, l] : local) {
        if (lights_.size() >= kViewLights) break;
        const bool spot = l->type == LightType::Spot;
        // The spot angle is the full cone, and the shader compares with the cosine of half of it:
        // 60 degrees store cos 30 = 0.866.
        lights_.push_back({l->transform().position(), l->range, Vector3(l->color) * l->intensity, spot,
                           Vector4(l->transform().forward(), std::cos(glm::radians(l->spotAngle * 0.5f)))});
    }
    // These numbers are the FOG_MODE values tested in the fragment shader; the two places must
    // agree.
    fogMode_ = 0;
    if (RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
            case FogMode::Linear:
                fogMode_ = 1;
                break;
            case FogMode::Exponential:
                fogMode_ = 2;
                break;
            case FogMode::ExponentialSquared:
                fogMode_ = 3;
                break;
        }
    }
    trilight_ = RenderSettings::ambientMode == AmbientMode::Trilight;
    // A new serial makes every program reload the values shared by a view. Forgetting the current
    // program makes the next batch bind its own again, since other drawing may have bound another
    // one in between.
    ++viewSerial_;
    current_ = nullptr;
}

// Binds the program that fits a set of lights and uploads what has changed since the last batch.
// False means that not even the plain program is available, and the caller stops drawing.
bool SceneRenderer::UseProgramFor(uint32_t lights, const View& view) {
    Vector4 pointPos[kMaxLights], spotPos[kMaxLights], spotDir[kMaxLights];
    Vector3 pointColor[kMaxLights], spotColor[kMaxLights];
    int points = 0, spots = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        if (!((lights >> i) & 1u)) continue;
        const LocalLight& l = lights_[i];
        // Positions are relative to the camera, as vView is in the shader, with one over the range
        // in w. The arrays cannot overflow, because LightsReaching sets at most kMaxLights bits.
        const Vector4 at(l.position - view.position, 1.f / std::max(l.range, 1e-4f));
        if (l.spot) {
            spotPos[spots] = at;
            spotColor[spots] = l.color;
            spotDir[spots++] = l.direction;
        } else {
            pointPos[points] = at;
            pointColor[points++] = l.color;
        }
    }
    std::string error;
    ProgramKey key{fogMode_, dirs_, trilight_ ? 1 : 0, points, spots};
    Program* p = Variant(key, error);
    if (!p) {
        // The plainest program compiled when the window opened; draw unfogged and by ambient light
        // only rather than not at all.
        static bool told = false;
        if (!told) std::fprintf(stderr, "ashgrove-desktop: a scene shader variant failed: %s\n", error.c_str());
        told = true;
        // An empty key is the variant Init compiled. It has no lamp uniforms, so the counts drop
        // to zero and the uploads below are skipped.
        key = ProgramKey{};
        p = Variant(key, error);
        if (!p) return false;
        points = spots = 0;
    }
    // Must come before the uploads, which act on the program in use.
    if (p != current_) gl::UseProgram(p->id);
    // Uniform values stay with their program, so a program that has already seen this view needs
    // just its lamps.
    if (p->view != viewSerial_) {
        // What every instance of the view shares, once per program and view.
        p->view = viewSerial_;
        gl::UniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        gl::Uniform3fv(p->cameraPos, 1, glm::value_ptr(view.position));
        float ai = RenderSettings::ambientIntensity;
        Vector3 sky = Vector3(RenderSettings::ambientLight) * ai;
        Vector3 eq = Vector3(RenderSettings::ambientEquatorColor) * ai;
        Vector3 gr = Vector3(RenderSettings::ambientGroundColor) * ai;
        gl::Uniform3fv(p->ambientSky, 1, glm::value_ptr(sky));
        gl::Uniform3fv(p->ambientEquator, 1, glm::value_ptr(eq));
        gl::Uniform3fv(p->ambientGround, 1, glm::value_ptr(gr));
        if (key.dirs > 0) {
            gl::Uniform3fv(p->dirTo, key.dirs, glm::value_ptr(dirTo_[0]));
            gl::Uniform3fv(p->dirColor, key.dirs, glm::value_ptr(dirColor_[0]));
        }
        Vector3 fogParams(RenderSettings::fogDensity);
        if (key.fog == 1) {
            // (end - d) / (end - start), as d times a scale plus an offset.
            const float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
            // With fog from 20 to 100 the scale is -1/80 and the offset 1.25, so a distance of 60
            // gives 0.5, half fog. The shader clamps the rest.
            fogParams = Vector3(-1.f / span, RenderSettings::fogEndDistance / span, 0.f);
        }
        gl::Uniform3fv(p->fogParams, 1, glm::value_ptr(fogParams));
        Vector3 fogColor(RenderSettings::fogColor);
        gl::Uniform3fv(p->fogColor, 1, glm::value_ptr(fogColor));
    } else if (p == current_ && lights == currentLights_) {
        // Same program, view and lights as the last batch. After a change of program the lamps are
        // uploaded again, because it may still hold those of another batch.
        return true;
    }
    current_ = p;
    currentLights_ = lights;
    if (points > 0) {
        gl::Uniform4fv(p->pointPos, points, glm::value_ptr(pointPos[0]));
        gl::Uniform3fv(p->pointColor, points, glm::value_ptr(pointColor[0]));
    }
    if (spots > 0) {
        gl::Uniform4fv(p->spotPos, spots, glm::value_ptr(spotPos[0]));
        gl::Uniform3fv(p->spotColor, spots, glm::value_ptr(spotColor[0]));
        gl::Uniform4fv(p->spotDir, spots, glm::value_ptr(spotDir[0]));
    }
    return true;
}

// Sorts what the view queued, uploads it in that order and draws each run of like instances with
// one call. It leaves blending and culling off and depth writing on.
void SceneRenderer::DrawInstances(const View& view) {
    // Opaque batches by the lights that reach them and by mesh, each nearest first so that the
    // depth test spares what is hidden; then the transparent ones from far to near.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) return a.distance > b.distance;
        if (a.lights != b.lights) return a.lights < b.lights;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.distance < b.distance;
    });
    packed_.clear();
    // Copied in sorted order, so that a batch is one unbroken range of the buffer.
    for (const Pending& p : pending_) packed_.push_back(instances_[p.index]);
    stats_.instances = static_cast<int>(packed_.size());
    if (packed_.empty()) return;

    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = packed_.size() * sizeof(Instance);
    // The capacity at least doubles when it is too small, so a growing scene does not enlarge it
    // every frame: 1000 bytes with 1100 needed become 2000.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Asking for fresh storage lets the driver keep the old contents for draws still under way,
    // instead of waiting for them before the copy.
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
        // Only neighbours in the sorted list are joined. Transparent instances are ordered by
        // depth alone, so alike ones with another between them stay in separate draws, which keeps
        // the order from far to near.
        while (j < pending_.size() && pending_[j].transparent == first.transparent && pending_[j].mesh == first.mesh &&
               pending_[j].mirrored == first.mirrored && pending_[j].lights == first.lights)
            ++j;
        if (first.transparent && !blending) {
            gl::Enable(GL_BLEND);
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent faces are still tested against the opaque depth but do not write their
            // own, so they do not cut out one another. They are sorted last, so this switch
            // happens at most once per view.
            gl::DepthMask(GL_FALSE);
            blending = true;
        }
        if (!UseProgramFor(first.lights, view)) break;
        // World space is left-handed and the view flips it, so faces wind clockwise on screen;
        // a mirrored instance turns that round.
        gl::FrontFace(first.mirrored ? GL_CCW : GL_CW);
        const GpuMesh& m = meshes_[static_cast<size_t>(first.mesh)];
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // GL 3.3 has no draw call that starts at a given instance, so the attribute pointers are
        // moved to the batch's first instance instead. The four matrix columns are read from the
        // start of Instance, 16 bytes each.
        size_t base = i * sizeof(Instance);
        for (int k = 0; k < 4; ++k)
            gl::VertexAttribPointer(static_cast<GLuint>(3 + k), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<void*>(base + static_cast<size_t>(k) * 16));
        gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + offsetof(Instance, color)));
        gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + offsetof(Instance, unlit)));
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        i = j;
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::FrontFace(GL_CCW);
    // A clear obeys the depth mask, so leaving it off would keep old depth values in the next
    // frame.
    gl::DepthMask(GL_TRUE);
}

// Fills the view and sets planes_ for it, so it must directly precede that view's drawing. A
// viewport under one pixel gives false and leaves both untouched.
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
    // Pixels per world unit, at depth 1 for a perspective camera: 600 pixels at 90 degrees give
    // 300. The orthographic size is half the visible height, so 1000 pixels at size 5 give 100.
    // The limits on size and angle keep the result finite.
    view.pixelsPerUnitAtOne =
        cam.orthographic
            ? vp.height / (2.f * std::max(cam.orthographicSize, 1e-4f))
            : vp.height / (2.f * std::tan(glm::radians(Mathf::Clamp(cam.fieldOfView, 1e-3f, 179.f)) * 0.5f));
    const Matrix4x4& m = view.viewProj;
    // A point is in view when its clip x, y and z lie between -w and w, so the last row of the
    // matrix plus or minus another row gives a plane that is positive inside. glm indexes by
    // column first, so m[0][3] belongs to the last row.
    for (int k = 0; k < 3; ++k) {
        Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        Vector4 rowk(m[0][k], m[1][k], m[2][k], m[3][k]);
        planes_[k * 2] = row3 + rowk;
        planes_[k * 2 + 1] = row3 - rowk;
    }
    return true;
}

// Draws one view into the bound framebuffer: background, then queued meshes. The factor k takes
// screen pixels to the target's, so a viewport of 800 by 600 at 1.5 covers 1200 by 900. Painter
// triangles are left queued, and the caller must flush them while the same framebuffer is bound.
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
        // A clear ignores the viewport but obeys the scissor, which keeps it inside this camera's
        // rectangle.
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(px, py, pw, ph);
        // A texture keeps the colour's alpha, so an interface image can show through where the
        // world leaves it clear; the screen is opaque.
        gl::ClearColor(c.r, c.g, c.b, toTexture && cam.clearFlags == CameraClearFlags::SolidColor ? c.a : 1.f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        gl::Disable(GL_SCISSOR_TEST);
    }

    // Light masks and indices from the last view mean nothing here, so both lists are emptied
    // together.
    instances_.clear();
    pending_.clear();
    painter.SetTarget(view.viewProj, vp, true);
    painter.SetClip(nullptr);
    // Lights come first, because queuing an instance looks up and stores the lights that reach it.
    CollectLights(view);
    CollectObjects(view, painter, fonts, texts);
    for (Terrain* t : RenderSystem::Get().terrains())
        if (t && t->alive()) CollectTerrain(*t, view);
    DrawInstances(view);
}

// Draws the cameras that have a target texture, before Draw in the same frame, so that the screen
// can show their pictures. It leaves the window's framebuffer bound and the totals in
// targetStats_.
void SceneRenderer::DrawTargets(RenderTargets& targets, Painter& painter, Fonts& fonts, TextCache& texts) {
    targets.Collect();
    targetCameras_.clear();
    targetStats_ = {};
    for (const Camera* c : RenderSystem::Get().cameras())
        if (c && c->alive() && c->targetTexture && c->isActiveAndEnabled()) targetCameras_.push_back(c);
    if (targetCameras_.empty()) return;
    // Lower depth is drawn first; the stable sort keeps cameras of equal depth in their listed
    // order.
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
        // Bind clears the colour of a new texture but not the depth, and a second camera on the
        // same texture needs fresh depth too, so it is cleared for each camera.
        gl::ClearDepth(1.0);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        stats_ = {};
        painter.Begin(fonts);
        DrawWorld(view, Vector2(1.f), true, painter, fonts, texts);
        // Flushed per camera: once the next texture is bound, these triangles would land in the
        // wrong picture.
        painter.Flush(fonts);
        targetStats_.instances += stats_.instances;
        targetStats_.drawCalls += stats_.drawCalls;
        targetStats_.culled += stats_.culled;
    }
    RenderTargets::Unbind();
    stats_ = {};
}

// Draws the screen's camera over a black window and returns its view. Without a usable camera the
// window stays black and an empty view comes back.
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
    // A main camera that draws into a texture was served by DrawTargets, so the search below looks
    // for another one.
    if (cam && cam->targetTexture) cam = nullptr;
    if (!cam)
        for (const Camera* c : RenderSystem::Get().cameras())
            if (c && c->alive() && c->isActiveAndEnabled() && !c->targetTexture) {
                cam = c;
                break;
            }
    // The flag is taken and reset before the early return, so a list gathered in this frame is not
    // reused in a later one.
    const bool gathered = gathered_;
    gathered_ = false;
    if (!cam || !BeginView(*cam, view)) return View{};
    if (!gathered) Gather();
    DrawWorld(view, k, false, painter, fonts, texts);

    // Meshes nobody drew for a while give their GPU copies back.
    if (frame_ % 120 == 0)
        std::erase_if(custom_, [&](auto& kv) {
            if (kv.second.lastFrame + 120 >= frame_ && !kv.second.source.expired()) return false;
            // The slot keeps its GL objects, and the next new mesh refills them. At frame 240 a
            // mesh last drawn in frame 120 stays, while one last drawn in frame 119 goes.
            if (kv.second.mesh >= 0) freeMeshes_.push_back(kv.second.mesh);
            return true;
        });
    return view;
}

}  // namespace ashgrove::frontend
