/*
 * Draws the game's scene with instanced OpenGL meshes. For each draw, collect sorts the runtime's
 * components into lists; then, camera by camera, figures, guns, meshes and effects are turned into
 * items of three passes, which flush uploads and draws: solids, then blended, then additive. The
 * helpers only append to items_, so they must run before the flush of their pass. tracked_ and
 * blasts_ carry times and motion from frame to frame, keyed or seeded by instance id. picture uses
 * the same items, scratch parts and shader to render one model into a texture, so it cannot run in
 * the middle of draw.
 */
#include "apps/strikeline/SceneRenderer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <stdexcept>
#include <string>

#include "apps/strikeline/SurfaceTextures.hpp"
#include "game/play/PlayerFollower.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyAI.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "kit/weapons/AmmoPickup.hpp"
#include "kit/weapons/Explosion.hpp"
#include "kit/weapons/Grenade.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponPickup.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/models/Animation.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/models/Light.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/models/ParticleSystem.hpp"
#include "runtime/models/RenderSettings.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"

namespace sl::client {

namespace {

// Positions in kPrimitiveNames, and so in meshes_; they must change together with that list.
constexpr int kCube = 0, kSphere = 1, kCylinder = 3, kQuad = 5;
constexpr float kPi = 3.14159265358979f;

// Instanced solids: the mesh's position and normal, then the instance's matrix (four columns),
// colour and parameters.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vLocal;
out vec4 vColour;
out vec4 vParams;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of a rotation times a scale: divide by the squared scales.
    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                   dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vLocal = aPosition.xy;
    vColour = aColour;
    vParams = aParams;
    gl_Position = uViewProj * world;
}
)";

// vParams carries the surface layer in x, the shading in y and the repeats per metre in z. Shading
// below 0.5 is lit, around 1 is a soft disc, and above that the plain colour, with haze added to
// all three. A disc's alpha falls as 1 - r * r, so halfway out it is 0.75. Layer 0 means no
// texture; other layers are projected along the normal's largest axis and doubled, so a mid-grey
// texel of 0.5 leaves the colour unchanged. Normals are turned towards the camera because both
// sides of a triangle are drawn.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vLocal;
in vec4 vColour;
in vec4 vParams;
uniform sampler2DArray uSurfaces;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
out vec4 outColour;
void main() {
    vec3 colour = vColour.rgb;
    float alpha = vColour.a;
    float shading = vParams.y;
    if (shading > 0.5 && shading < 1.5) {
        float r = length(vLocal) * 2.0;
        if (r > 1.0) discard;
        alpha *= 1.0 - r * r;
    } else if (shading < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 toCamera = normalize(uCamera - vWorld);
        if (dot(n, toCamera) < 0.0) n = -n;
        if (vParams.x > 0.5) {
            vec3 a = abs(n);
            vec2 uv = a.y > max(a.x, a.z) ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
            colour *= texture(uSurfaces, vec3(uv * vParams.z, vParams.x)).rgb * 2.0;
        }
        float diffuse = max(dot(n, -uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.12;
        colour = colour * (ambient + uSunColour * diffuse) + rim * uSkyAmbient;
    }
    float d = length(vWorld - uCamera);
    float haze = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    colour = mix(colour, uFogColour, haze);
    outColour = vec4(colour, alpha);
}
)";

// The sky (and the scope) over the whole view: one triangle that covers it.
const char* kSkyVertexShader = R"(
// The view ray through a point of the view is affine in the point (on the far plane every
// point has the same depth), so it is made here and interpolated.
uniform vec3 uRayBase;
uniform vec3 uRayX;
uniform vec3 uRayY;
out vec2 vClip;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vClip = p;
    vRay = uRayBase + p.x * uRayX + p.y * uRayY;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing stands
}
)";

// One program serves two uses, chosen by uMode. The scope works in units of half the view's
// height, with x multiplied by the aspect so that the lens stays round; it turns black between
// 0.82 and 0.84. The sky blends from the horizon to uTop upwards and reaches uBelow at dir.y =
// -0.25. The power of 600 makes the sun's small disc, the power of 10 the wide glow around it.
const char* kSkyFragmentShader = R"(
in vec2 vClip;
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSun;
uniform vec3 uSunColour;
uniform int uMode;
uniform float uAspect;
out vec4 outColour;
void main() {
    if (uMode == 1) {
        // The sniper's scope: black beyond the lens, a thin cross within.
        vec2 p = vec2(vClip.x * uAspect, vClip.y);
        float r = length(p);
        float outside = smoothstep(0.82, 0.84, r);
        float hairs = (abs(p.x) < 0.004 || abs(p.y) < 0.004) ? 0.9 : 0.0;
        float ring = smoothstep(0.76, 0.82, r) * 0.6;
        outColour = vec4(0.0, 0.0, 0.0, max(max(outside, hairs), ring));
        return;
    }
    vec3 dir = normalize(vRay);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                         : mix(uHorizon, uBelow, min(-dir.y * 4.0, 1.0));
    float s = max(dot(dir, uSun), 0.0);
    c += uSunColour * (pow(s, 600.0) * 3.0 + pow(s, 10.0) * 0.2);
    outColour = vec4(c, 1.0);
}
)";

// Needs a current GL context. A shader that does not compile is deleted, and the driver's message,
// cut to the buffer's 1024 bytes, goes into the exception.
GLuint compile(GLenum kind, const char* body) {
    const std::string source = shaderSource(body);
    // glShaderSource copies the text, so the local string may end with this function.
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("scene shader: ") + log);
    }
    return shader;
}

GLuint link(const char* vertex, const char* fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps a deleted shader alive while it is attached, so these two go away together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("scene shader: the program does not link");
    return program;
}

// Scrambles the bits of x and maps the low 16 of them to 0..1, both ends included. The same input
// gives the same value, so an effect seeded by an instance id keeps its shape from frame to frame
// without storing it.
float unitHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFu) / 65535.0f;
}

// The world matrix without its scale.
glm::mat4 unscaled(const glm::mat4& m) {
    glm::mat4 r = m;
    for (int i = 0; i < 3; ++i) {
        // A column of almost no length is left as it is, which avoids dividing by zero for an
        // object scaled flat.
        const float len = glm::length(glm::vec3(m[i]));
        if (len > 1e-6f) r[i] = m[i] / len;
    }
    return r;
}

// Standing upright at `at`, facing `yaw` (radians from +Z toward +X).
glm::mat4 upright(glm::vec3 at, float yaw) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), at), yaw, {0, 1, 0});
}

// The inverse of the yaw in upright: an object whose +Z points along world +X gives atan2(1, 0), a
// quarter turn. Any tilt is lost, so figures stand straight on slopes.
float yawOf(const glm::mat4& m) {
    const glm::vec3 f(m[2]);
    return std::atan2(f.x, f.z);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr stops at the end of s, so a name shorter than the prefix compares unequal instead of
    // failing.
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// GLSL wants #version ahead of everything else, so it is put in front here and the bodies carry
// none. The web build uses GLSL ES, which has no default precision for floats in a fragment shader
// or for array samplers; without these lines the shaders would not compile there.
std::string shaderSource(const char* body) {
#ifdef __EMSCRIPTEN__
    return std::string(
               "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision mediump sampler2DArray;\n") +
           body;
#else
    return std::string("#version 330 core\n") + body;
#endif
}

// Levels 1-8, 9-16, 17-24 and 25 upwards each have their look. Level 0, which collect leaves when
// it finds no numbered ground, is the yard.
LookMode lookModeForLevel(int level) {
    if (level <= 0) return LookMode::Yard;
    if (level <= 8) return LookMode::Compound;
    if (level <= 16) return LookMode::Battle;
    if (level <= 24) return LookMode::Survival;
    return LookMode::Finale;
}

// The light, sky and fog of one draw. There is no fog colour: draw passes the horizon's colour for
// it, so distant solids fade into the sky behind them. The directions need not have unit length,
// as draw normalises the one it uses.
struct SceneRenderer::Look {
    glm::vec3 sunDirection{0.3f, -0.8f, 0.5f};  // the way the light travels
    glm::vec3 sunColour{1.0f, 0.96f, 0.9f};
    glm::vec3 skyAmbient{0.42f, 0.46f, 0.52f};
    glm::vec3 groundAmbient{0.3f, 0.28f, 0.24f};
    glm::vec3 skyTop{0.3f, 0.5f, 0.8f};
    glm::vec3 horizon{0.7f, 0.78f, 0.86f};
    glm::vec3 below{0.35f, 0.33f, 0.3f};
    glm::vec2 fogRange{40.0f, 160.0f};
};

namespace {

// Starts from the defaults of Look and overrides what the mode needs, so a field a case does not
// name keeps its default.
SceneRenderer::Look lookFor(LookMode mode, const glm::vec4& background) {
    SceneRenderer::Look l;
    switch (mode) {
        case LookMode::Menu:
        case LookMode::Yard:
            // These looks follow the camera's background colour. A channel of 0.4 gives 0.51 at
            // the horizon, 0.3 at the top and 0.2 below.
            l.horizon = glm::vec3(background) * 1.15f + 0.05f;
            l.skyTop = glm::vec3(background) * 0.75f;
            l.below = glm::vec3(background) * 0.5f;
            l.fogRange = {60.0f, 220.0f};
            break;
        case LookMode::Compound:  // a dusty compound under a hard midday sun
            l.sunColour = {1.1f, 1.0f, 0.86f};
            l.skyTop = {0.28f, 0.48f, 0.78f};
            l.horizon = {0.84f, 0.8f, 0.7f};
            l.below = {0.6f, 0.52f, 0.4f};
            l.skyAmbient = {0.45f, 0.46f, 0.5f};
            l.groundAmbient = {0.36f, 0.3f, 0.22f};
            l.fogRange = {30.0f, 140.0f};
            break;
        case LookMode::Battle:  // an overcast battle ground in grey-green haze
            l.sunColour = {0.7f, 0.72f, 0.7f};
            l.skyTop = {0.42f, 0.46f, 0.48f};
            l.horizon = {0.62f, 0.66f, 0.62f};
            l.below = {0.36f, 0.38f, 0.32f};
            l.skyAmbient = {0.55f, 0.58f, 0.56f};
            l.groundAmbient = {0.32f, 0.34f, 0.28f};
            l.fogRange = {15.0f, 90.0f};
            break;
        case LookMode::Survival:  // a field at dusk, red sun low, smoke in the air
            l.sunDirection = {0.8f, -0.25f, 0.4f};
            l.sunColour = {1.05f, 0.62f, 0.38f};
            l.skyTop = {0.18f, 0.16f, 0.26f};
            l.horizon = {0.75f, 0.42f, 0.28f};
            l.below = {0.25f, 0.16f, 0.12f};
            l.skyAmbient = {0.36f, 0.3f, 0.36f};
            l.groundAmbient = {0.26f, 0.18f, 0.14f};
            l.fogRange = {12.0f, 70.0f};
            break;
        case LookMode::Finale:  // night under a cold moon
            l.sunDirection = {-0.3f, -0.7f, 0.5f};
            l.sunColour = {0.5f, 0.58f, 0.8f};
            l.skyTop = {0.03f, 0.04f, 0.1f};
            l.horizon = {0.16f, 0.18f, 0.3f};
            l.below = {0.06f, 0.06f, 0.08f};
            l.skyAmbient = {0.26f, 0.28f, 0.4f};
            l.groundAmbient = {0.12f, 0.12f, 0.16f};
            l.fogRange = {10.0f, 60.0f};
            break;
    }
    return l;
}

// How many texture repeats a surface gets per metre.
float repeatsFor(int surface) {
    // The shader multiplies world coordinates by this, so a pattern keeps its size however large
    // the object is: 0.25 on a road is one repeat in 4 metres, 4.0 on cloth one in 25 centimetres.
    switch (surface) {
        case kGround:
        case kGrass:
            return 0.35f;
        case kRoad:
            return 0.25f;
        case kBrick:
            return 0.6f;
        case kRoof:
            return 1.0f;
        case kWood:
            return 0.8f;
        case kCloth:
            return 4.0f;
        case kMetal:
            return 1.0f;
        default:
            return 0.5f;
    }
}

}  // namespace

// Expects the camera's frame with +Z forward and +Y up; the axes are normalised, so a scale on the
// object does not distort the view. The mirroring reverses the winding of triangles, so face
// culling would have to take that into account.
glm::mat4 cameraView(const glm::mat4& world) {
    const glm::vec3 position(world[3]);
    const glm::vec3 forward = glm::normalize(glm::vec3(world[2]));
    const glm::vec3 up = glm::normalize(glm::vec3(world[1]));
    // lookAt looks down -Z with +X to the right; mirroring X keeps +X on the right while
    // looking along the camera's +Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
           glm::lookAt(position, position + forward, up);
}

// Needs a current GL context, and throws if a shader does not compile or link. Uniform locations
// belong to one program, hence the two lookups.
SceneRenderer::SceneRenderer() {
    program_ = link(kVertexShader, kFragmentShader);
    auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
    viewProj_ = at("uViewProj");
    sunDir_ = at("uSunDir");
    sunColour_ = at("uSunColour");
    skyAmbient_ = at("uSkyAmbient");
    groundAmbient_ = at("uGroundAmbient");
    camera_ = at("uCamera");
    fogColour_ = at("uFogColour");
    fogRange_ = at("uFogRange");
    surfaces_ = at("uSurfaces");
    skyProgram_ = link(kSkyVertexShader, kSkyFragmentShader);
    auto sky = [&](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    skyRayBase_ = sky("uRayBase");
    skyRayX_ = sky("uRayX");
    skyRayY_ = sky("uRayY");
    skyTop_ = sky("uTop");
    skyHorizon_ = sky("uHorizon");
    skyBelow_ = sky("uBelow");
    skySun_ = sky("uSun");
    skySunColour_ = sky("uSunColour");
    skyMode_ = sky("uMode");
    skyAspect_ = sky("uAspect");

    glGenBuffers(1, &instanceBuffer_);
    // The sky's triangle is made from gl_VertexID and has no buffers, but the core profile still
    // wants a vertex array bound for a draw.
    glGenVertexArrays(1, &emptyVao_);
    // Mesh i is the primitive of kPrimitiveNames[i], which makes i the number an item's mesh
    // refers to.
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        const MeshData data = makePrimitive(kPrimitiveNames[i]);
        GpuMesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The index buffer's binding is recorded in the vertex array, so it must be bound while
        // m.vao is; flush then only needs to bind the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                              reinterpret_cast<const void*>(sizeof(glm::vec3)));
        // Attributes 2 to 7 are the matrix, colour and parameters. Divisor 1 advances them once
        // per instance instead of once per vertex. Their pointers are left to flush, because each
        // batch starts elsewhere in the shared buffer.
        for (GLuint a = 2; a < 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);

    // The surfaces, one layer each, mipmapped.
    glGenTextures(1, &textures_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
    // Null data only reserves the layers; the loop below fills them one by one.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB8, kSurfaceSize, kSurfaceSize, kSurfaceCount, 0,
                 GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The texels are packed RGB bytes, so a row need not end on a multiple of four. With the
    // default alignment of 4 GL could skip bytes between rows and skew the picture; the default is
    // put back after the loop.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int s = 0; s < kSurfaceCount; ++s) {
        const std::vector<std::uint8_t> texels = makeSurfaceTexture(static_cast<Surface>(s));
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, s, kSurfaceSize, kSurfaceSize, 1, GL_RGB,
                        GL_UNSIGNED_BYTE, texels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Comes after every layer is filled, because the smaller levels are computed from the
    // full-sized one.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Texture coordinates come from world positions and run far beyond 0..1, so the pattern has to
    // repeat.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    // These containers are cleared and refilled rather than rebuilt, and the vectors keep their
    // capacity, so a usual frame needs no new memory for them.
    for (auto& items : items_) items.reserve(1024);
    upload_.reserve(1024);
    parts_.reserve(128);
    tracked_.reserve(256);
}

// The GL context that made these objects must still be current. The textures handed out by picture
// end here too.
SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [name, p] : pictures_) {
        glDeleteFramebuffers(1, &p.framebuffer);
        glDeleteTextures(1, &p.colour);
        glDeleteRenderbuffers(1, &p.depth);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &textures_);
    glDeleteProgram(program_);
    glDeleteProgram(skyProgram_);
}

// Queues one instance; nothing is drawn until flush. The three numbers packed into the vector are
// read by the fragment shader as vParams.x, y and z, so their order here must match it.
void SceneRenderer::add(Pass pass, int mesh, const glm::mat4& model, glm::vec4 colour,
                        Shading shading, int surface, float repeats) {
    items_[pass].push_back(
        {mesh,
         {model, colour,
          glm::vec4(static_cast<float>(surface), static_cast<float>(shading), repeats, 0.0f)}});
}

void SceneRenderer::addPart(Pass pass, const ModelPart& part) {
    add(pass, part.mesh, part.model, part.colour, kLit, part.surface, repeatsFor(part.surface));
}

// Queues a disc that faces the camera: the quad's X and Y are laid along the camera's right and up
// axes. The quad is 1 across, so `size` is the disc's full width in metres. cameraAxes_ has to be
// set for the current camera first, which is why sprites are gathered anew for each one.
void SceneRenderer::sprite(Pass pass, glm::vec3 at, float size, glm::vec4 colour) {
    glm::mat4 model(1.0f);
    model[0] = glm::vec4(cameraAxes_[0] * size, 0.0f);
    model[1] = glm::vec4(cameraAxes_[1] * size, 0.0f);
    model[2] = glm::vec4(cameraAxes_[2], 0.0f);
    model[3] = glm::vec4(at, 1.0f);
    add(pass, kQuad, model, colour, pass == kAdd ? kSoft : kSoft);
}

// Lays the quad flat by sending its Y to world Z. It lies 0.03 above the feet, as at the same
// height it would flicker against the ground. A radius of 0.42 makes a disc 0.84 across.
void SceneRenderer::shadow(glm::vec3 feet, float radius) {
    glm::mat4 model(1.0f);
    model[0] = glm::vec4(radius * 2.0f, 0, 0, 0);
    model[1] = glm::vec4(0, 0, radius * 2.0f, 0);
    model[2] = glm::vec4(0, 1, 0, 0);
    model[3] = glm::vec4(feet + glm::vec3(0, 0.03f, 0), 1.0f);
    add(kBlend, kQuad, model, {0.0f, 0.0f, 0.0f, 0.5f}, kSoft);
}

// Replaces a character's own meshes with a posed model. It compares the object with what tracked_
// remembers of it to find its speed, hits, attack and death, picks a clip from these, and queues
// the parts, the muzzle flash and the shadow. With `turning` the figure rotates on the spot
// instead of facing its own way. With several cameras it runs more than once per frame; the later
// calls see a dt of 0 and leave the motion alone.
void SceneRenderer::figure(const GameObject& root, FigureKind kind, int variant, double seconds,
                           bool turning) {
    // Creates the entry at first sight; draw drops it once the object has gone unseen for two
    // seconds.
    Tracked& t = tracked_[root.instanceId()];
    const glm::mat4& world = root.transform().worldMatrix();
    glm::vec3 at(world[3]);
    if (kind == FigureKind::Hero) at.y -= root.transform().worldScale().y;  // a capsule's centre
    // A lastSeen of 0 marks an entry just made, which has no earlier position or time to compare
    // with.
    const bool fresh = t.lastSeen == 0.0;
    const float dt = static_cast<float>(seconds - t.lastSeen);
    if (fresh) t.firstSeen = seconds;

    bool dead = false;
    // -1 stands for a figure without health, such as the menu's heroes, and keeps it out of the
    // hit test below.
    float health = -1.0f;
    if (const auto* enemy = root.getComponent<kit::Enemy>()) {
        dead = enemy->dead();
        health = enemy->health;
    } else if (const auto* body = root.getComponent<kit::EnemyBody>()) {
        dead = body->dead();
        health = body->hitPoints;
    }
    // Only the living update their place and heading. A dead figure keeps the last ones, so it
    // falls where it stood whatever its object does afterwards.
    if (!dead) {
        t.yaw = yawOf(world);
        if (!fresh && dt > 0.0f) {
            const glm::vec3 step = at - t.position;
            // Height is left out, so falling or being lifted does not move the legs. The stride is
            // the distance walked, which ties the steps to the ground covered rather than to time.
            const float moved = glm::length(glm::vec2(step.x, step.z));
            t.stride += moved;
            const float speed = moved / std::max(dt, 1e-3f);
            // Eases towards the measured speed so that the clip does not flicker. At 60 frames a
            // second each frame closes about 13% of the gap; the cap of 1 stops a frame longer
            // than 0.125 s from overshooting.
            t.speed += (speed - t.speed) * std::min(1.0f, dt * 8.0f);
        }
        t.position = at;
        // A hit is noticed as a drop in health since the last look; both values must be known for
        // that.
        if (health >= 0.0f && t.health >= 0.0f && health < t.health) t.hitAt = seconds;
        t.health = health;
    } else if (t.deathAt < 0.0) {
        // Set only once, so the death clip runs on from this moment. A figure first seen dead has
        // no last living position and takes the present one.
        t.deathAt = seconds;
        if (fresh) t.position = at;
    }
    t.lastSeen = seconds;

    FigurePose pose;
    // The offset by instance id keeps figures made together from moving in step.
    pose.time = static_cast<float>(seconds) + static_cast<float>(root.instanceId() % 17);
    pose.stride = t.stride;
    // Falls from 1 to 0 within 0.3 s of a hit: 0.1 s after it the value is about 0.67.
    pose.hit = std::max(0.0f, 1.0f - static_cast<float>(seconds - t.hitAt) / 0.3f);
    if (dead) {
        pose.clip = Clip::Death;
        pose.seconds = static_cast<float>(seconds - t.deathAt);
    } else {
        const auto* ai = root.getComponent<kit::EnemyAI>();
        const bool attacking = ai && ai->state() == kit::EnemyState::Attack;
        if (attacking) {
            // The start is kept for as long as the attack lasts and reset to -1 after it, so the
            // next attack plays its clip from the beginning.
            if (t.attackAt < 0.0) t.attackAt = seconds;
            pose.clip = Clip::Attack;
            pose.seconds = static_cast<float>(seconds - t.attackAt);
        } else {
            t.attackAt = -1.0;
            // The smoothed speed decides: above 2.4 metres a second the figure runs, above 0.25 it
            // walks.
            pose.clip = t.speed > 2.4f ? Clip::Run : t.speed > 0.25f ? Clip::Walk : Clip::Idle;
        }
        // A figure that hardly moves still walks when its Animation component names the walk clip.
        if (const auto* anim = root.getComponent<Animation>();
            anim && !attacking && t.speed <= 0.25f && anim->clip == "walk")
            pose.clip = Clip::Walk;
        if (ai && ai->muzzleFlash && ai->muzzleFlash->activeInHierarchy()) pose.recoil = 1.0f;
    }
    // Half a radian a second, so a full turn takes about 12.6 s; the added half turn sets where it
    // starts.
    const float yaw = turning ? static_cast<float>(seconds) * 0.5f + kPi : t.yaw;
    const glm::mat4 frame = upright(dead ? t.position : at, yaw);
    // parts_ is scratch space shared by everything that builds a model, so it is emptied before
    // each use.
    parts_.clear();
    const FigureLook look = figureLook(kind, variant);
    const glm::vec3 muzzle = poseFigure(look, pose, frame, parts_);
    for (const ModelPart& p : parts_) addPart(kOpaque, p);
    if (pose.recoil > 0.0f && look.rifle) {
        sprite(kAdd, muzzle, 0.4f, {1.0f, 0.8f, 0.35f, 1.0f});
        sprite(kAdd, muzzle, 0.18f, {1.0f, 1.0f, 0.85f, 1.0f});
    }
    if (!dead) {
        // The bounds hold the feet in xyz and the height in w. The hit marks in draw read them to
        // tell flesh from wall, so the dead and the player's own side are left out.
        shadow(at, kind == FigureKind::Brute ? 0.6f : 0.42f);
        if (kind != FigureKind::Hero && kind != FigureKind::Companion)
            enemyBounds_.push_back(glm::vec4(at, kind == FigureKind::Brute ? 2.0f : 1.8f));
    }
}

// Draws a weapon at its own object. The cast relies on collect having put nothing but weapons into
// weapons_.
void SceneRenderer::gunInHand(const Component& component, double seconds) {
    const auto& weapon = static_cast<const kit::Weapon&>(component);
    const GameObject& object = weapon.gameObject();
    Tracked& t = tracked_[object.instanceId()];
    // Takes over the count at first sight; otherwise a gun that had been fired before would kick
    // the moment it appeared.
    if (t.lastSeen == 0.0) t.shots = weapon.shotsFired();
    t.lastSeen = seconds;
    // Comparing the running count also catches a shot that began and ended between two frames;
    // several at once give a single kick.
    if (weapon.shotsFired() != t.shots) {
        t.shots = weapon.shotsFired();
        t.shotAt = seconds;
    }
    if (weapon.reloading()) {
        if (t.reloadAt < 0.0) t.reloadAt = seconds;
    } else {
        t.reloadAt = -1.0;
    }
    const GunKind kind = weapon.isGreande ? GunKind::Grenade : gunForNumber(weapon.weaponNumber);
    // 1 at the shot and 0 after 0.12 s, so 0.5 is left at 0.06 s.
    const float kick = std::max(0.0f, 1.0f - static_cast<float>(seconds - t.shotAt) / 0.12f);
    float dip = 0.0f;
    if (t.reloadAt >= 0.0) {
        const float f =
            std::clamp(static_cast<float>(seconds - t.reloadAt) / std::max(weapon.reloadTime, 0.1f),
                       0.0f, 1.0f);
        // Half a sine wave over the reload: 0 at the start and end, 1 in the middle. With a
        // reloadTime of 2 s the gun is fully turned after 1 s. The lower limit of 0.1 above
        // prevents a division by zero.
        dip = std::sin(f * kPi);
    }
    // Drawn at six tenths of its size where the gun's point is, so it fills a corner of the
    // view rather than the view; it kicks back at a shot, and while reloading it comes in
    // towards the middle, muzzle up, turned on its side.
    glm::mat4 m = unscaled(object.transform().worldMatrix()) *
                  glm::translate(glm::mat4(1.0f),
                                 {-0.08f * dip, -0.02f + 0.04f * dip, 0.04f - 0.05f * kick}) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(0.6f));
    // The turns are multiplied on the right, so they happen in the gun's own frame, about its own
    // axes, before it is placed in the world.
    m = glm::rotate(m, -0.12f * kick - 0.25f * dip, {1, 0, 0});
    m = glm::rotate(m, 0.8f * dip, {0, 0, 1});
    // Returns only after the shot and reload times are updated, so leaving the scope shows the gun
    // in its true state.
    if (scoped_ && kind == GunKind::Sniper) return;
    parts_.clear();
    buildGun(kind, m, parts_);
    for (const ModelPart& p : parts_) addPart(kOpaque, p);
    // A hand holds it.
    add(kOpaque, kCube,
        m * glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, -0.06f, -0.02f}),
                       {0.08f, 0.09f, 0.12f}),
        {0.8f, 0.64f, 0.5f, 1.0f}, kLit);
    if (weapon.muzzleFlash && weapon.muzzleFlash->activeInHierarchy()) {
        // m carries the muzzle point along with the kick and the reload. Its third column is the
        // barrel's direction at length 0.6, so the second glow sits 0.03 ahead of the first.
        const glm::vec3 muzzle(m * glm::vec4(gunMuzzle(kind), 1.0f));
        sprite(kAdd, muzzle, 0.22f, {1.0f, 0.85f, 0.4f, 1.0f});
        sprite(kAdd, muzzle + glm::vec3(m[2]) * 0.05f, 0.12f, {1.0f, 1.0f, 0.8f, 1.0f});
    }
}

// Fills the lists for one draw in a single pass over the components. They hold plain pointers into
// the runtime, so they are rebuilt at every draw and must not be used across a game frame that may
// destroy objects.
void SceneRenderer::collect(const Runtime& runtime) {
    cameras_.clear();
    meshRenderers_.clear();
    replaced_.clear();
    figureRoots_.clear();
    weapons_.clear();
    particles_.clear();
    enemyBounds_.clear();
    for (auto& items : items_) items.clear();
    level_ = 0;
    sun_ = nullptr;
    for (const Component* c : runtime.components()) {
        const GameObject& object = c->gameObject();
        if (!object.activeInHierarchy()) continue;
        // The figures stay drawn while their rules switch them off in death.
        if (dynamic_cast<const kit::Enemy*>(c)) {
            const auto* ai = object.getComponent<kit::EnemyAI>();
            const bool zombie = ai && ai->kind == kit::EnemyKind::Zombie;
            // Kind and variant share one number, kind * 8 + variant, which draw takes apart with /
            // 8 and % 8; a variant therefore has to stay below 8.
            figureRoots_.push_back(
                {&object, static_cast<int>(zombie ? FigureKind::Zombie : FigureKind::Soldier) * 8});
            continue;
        }
        if (dynamic_cast<const kit::EnemyBody*>(c)) {
            figureRoots_.push_back({&object, static_cast<int>(FigureKind::Brute) * 8});
            continue;
        }
        // From here on a disabled component is skipped, which the enemies above deliberately are
        // not.
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
            meshRenderers_.push_back(mesh);
        } else if (const auto* camera = dynamic_cast<const Camera*>(c)) {
            cameras_.push_back(camera);
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(c)) {
            if (system->isPlaying()) particles_.push_back(system);
        } else if (dynamic_cast<const game::PlayerFollower*>(c)) {
            figureRoots_.push_back({&object, static_cast<int>(FigureKind::Companion) * 8});
        } else if (dynamic_cast<const kit::Weapon*>(c)) {
            weapons_.push_back(c);
        } else if (const auto* l = dynamic_cast<const Light*>(c)) {
            // The sun is the first light of a root object: a light on a part (the bomb's
            // lamp) is no sun.
            if (!sun_ && !object.parent()) sun_ = l;
        } else if (dynamic_cast<const NavMeshSurface*>(c)) {
            const std::string& name = object.name();
            // "Level12" gives 12. A bare "Level" is skipped, and a name without digits after it
            // leaves n at 0, as from_chars does not touch n when it finds no number.
            if (startsWith(name, "Level") && name.size() > 5) {
                int n = 0;
                std::from_chars(name.data() + 5, name.data() + name.size(), n);
                level_ = n;
            }
        }
    }
    // Stable, so meshes of one queue keep the scene's order; see-through ones are later drawn in
    // just this order.
    std::stable_sort(meshRenderers_.begin(), meshRenderers_.end(),
                     [](const MeshRenderer* a, const MeshRenderer* b) {
                         return a->drawQueue() < b->drawQueue();
                     });
    // Lowest depth first: that camera gives the background colour and draws the sky, and the later
    // ones draw over its picture.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The objects that have a model of their own here; draw skips their original meshes.
    for (const auto& [root, code] : figureRoots_) replaced_.push_back(root);
    for (const Component* w : weapons_) replaced_.push_back(&w->gameObject());
}

// Draws every camera into `view` and returns the number of draw calls, 0 when there is no camera
// or no area. `seconds` is the clock for all animation: ages are differences of it, so it must not
// run backwards.
int SceneRenderer::draw(const Runtime& runtime, PixelRect view, double seconds) {
    collect(runtime);
    if (cameras_.empty() || view.width <= 0 || view.height <= 0) return 0;
    const Camera& main = *cameras_.front();
    const bool menu = std::any_of(meshRenderers_.begin(), meshRenderers_.end(), [](auto* m) {
        return startsWith(m->gameObject().name(), "MainMenuCharacter");
    });
    const LookMode mode = menu ? LookMode::Menu : lookModeForLevel(level_);
    Look look = lookFor(mode, main.backgroundColor);
    const Light* light = sun_;
    // The scene's first root light sets the direction, along its +Z, and tints the look's sun
    // colour. The last two looks keep their own low sun and moon whatever the scene's light says.
    if (light && mode != LookMode::Survival && mode != LookMode::Finale) {
        look.sunDirection =
            glm::normalize(glm::vec3(light->gameObject().transform().worldMatrix()[2]));
        look.sunColour *= glm::vec3(light->color) * light->intensity;
    }
    // Only the range comes from the scene's settings; the fog's colour stays that of the look's
    // horizon.
    if (const auto* settings = runtime.findComponent<RenderSettings>(); settings && settings->fog)
        look.fogRange = {settings->fogStart, settings->fogEnd};
    look.sunDirection = glm::normalize(look.sunDirection);

    glViewport(view.x, view.y, view.width, view.height);
    // glClear ignores the viewport, so without the scissor the depth clear would reach beyond this
    // view.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    // Meshes are meant to be seen from both sides, and cameraView mirrors X, which reverses the
    // winding.
    glDisable(GL_CULL_FACE);
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    int calls = 0;
    bool first = true;
    for (const Camera* camera : cameras_) {
        // Keeps both planes positive and apart; equal planes would make the projection divide by
        // zero.
        const float nearPlane = std::max(0.01f, camera->nearClipPlane);
        const float farPlane = std::max(nearPlane + 0.01f, camera->farClipPlane);
        // The player's field-of-view setting widens or narrows every camera.
        const float fov =
            glm::radians(std::clamp(camera->fieldOfView * fieldOfViewScale_, 1.0f, 179.0f));
        const glm::mat4& cameraWorld = camera->gameObject().transform().worldMatrix();
        const glm::mat4 viewMatrix = cameraView(cameraWorld);
        const glm::mat4 viewProj = glm::perspective(fov, aspect, nearPlane, farPlane) * viewMatrix;
        eye_ = glm::vec3(cameraWorld[3]);
        // The transpose of a rotation is its inverse, so the columns are the camera's right, up
        // and backward axes in world space, ready for sprite.
        cameraAxes_ = glm::transpose(glm::mat3(viewMatrix));
        scoped_ = false;

        // The sniper's zoom: the scope replaces the gun in hand.
        for (const Component* w : weapons_) {
            // Compares the camera's own field of view, before the player's setting scales it: with
            // a zoom of 20 the scope appears at 20.5 or less. It has to be known before gunInHand
            // runs, which then leaves the sniper gun out.
            const auto& weapon = static_cast<const kit::Weapon&>(*w);
            if (weapon.weaponNumber == 5 && weapon.zoomFieldOfView > 0.0f &&
                camera->fieldOfView <= weapon.zoomFieldOfView + 0.5f)
                scoped_ = true;
        }
        // What this camera sees, gathered once per camera (the sprites face it).
        for (auto& items : items_) items.clear();
        // Figures come before the meshes because they fill enemyBounds_, which the hit marks below
        // need.
        for (const auto& [root, code] : figureRoots_)
            figure(*root, static_cast<FigureKind>(code / 8), code % 8, seconds, false);
        for (const MeshRenderer* mesh : meshRenderers_) {
            const GameObject& object = mesh->gameObject();
            const GameObject* parent = object.parent();
            const GameObject* grand = parent ? parent->parent() : nullptr;
            // Looks at the object and two levels above it, so parts nested deeper under a figure
            // or a gun would still be drawn.
            auto isReplaced = [&](const GameObject* o) {
                return o && std::find(replaced_.begin(), replaced_.end(), o) != replaced_.end();
            };
            // A figure's or a gun's own flash is drawn at its model's muzzle.
            if (isReplaced(&object) || isReplaced(parent) || isReplaced(grand)) continue;
            const std::string& name = object.name();
            const glm::mat4& world = object.transform().worldMatrix();
            const glm::vec3 at(world[3]);
            Tracked* t = nullptr;
            // Makes the tracked entry only for the meshes that ask for an age, and gives 0 at
            // first sight. Asking also renews lastSeen, which keeps the entry from being dropped.
            auto age = [&]() {
                if (!t) {
                    t = &tracked_[object.instanceId()];
                    if (t->lastSeen == 0.0) t->firstSeen = seconds;
                    t->lastSeen = seconds;
                }
                return static_cast<float>(seconds - t->firstSeen);
            };
            if (startsWith(name, "MainMenuCharacter")) {
                // The prefix is 17 letters long. "MainMenuCharacter3" gives n = 3 and variant 2;
                // without a number n stays 1, and the clamp keeps the variant within the five
                // heroes.
                int n = 1;
                std::from_chars(name.data() + 17, name.data() + name.size(), n);
                figure(object, FigureKind::Hero, std::clamp(n - 1, 0, 4), seconds, true);
                continue;
            }
            if (name == "HitMark") {
                const float a = age();
                bool onEnemy = false;
                // A mark belongs to an enemy when it lies within 0.7 of its axis and between its
                // feet and 0.2 above its height: up to 2.0 for a figure 1.8 tall. It then shows
                // blood instead of a hole.
                for (const glm::vec4& e : enemyBounds_)
                    if (glm::length(glm::vec2(at.x - e.x, at.z - e.z)) < 0.7f && at.y > e.y &&
                        at.y < e.y + e.w + 0.2f)
                        onEnemy = true;
                const float fade = std::clamp(1.0f - a / 5.0f, 0.0f, 1.0f);
                if (onEnemy) {
                    sprite(kBlend, at, 0.07f, {0.45f, 0.03f, 0.02f, 0.9f * fade});
                } else {
                    sprite(kBlend, at, 0.09f, {0.04f, 0.035f, 0.03f, 0.85f * fade});
                }
                // Six drops or sparks fly off for the first 0.18 s. Their directions come from the
                // object's id, so each keeps its path from frame to frame.
                if (a < 0.18f) {
                    const auto seed = static_cast<std::uint32_t>(object.instanceId());
                    for (std::uint32_t i = 0; i < 6; ++i) {
                        const glm::vec3 dir(unitHash(seed * 31u + i) - 0.5f,
                                            unitHash(seed * 37u + i) * 0.8f,
                                            unitHash(seed * 41u + i) - 0.5f);
                        const glm::vec3 p = at + dir * (a * 6.0f);
                        if (onEnemy)
                            sprite(kBlend, p, 0.06f, {0.6f, 0.05f, 0.03f, 1.0f - a / 0.18f});
                        else
                            sprite(kAdd, p, 0.05f, {1.0f, 0.75f, 0.3f, 1.0f - a / 0.18f});
                    }
                }
                continue;
            }
            if (object.getComponent<kit::Explosion>()) {
                // Age 0 means first sight. The blast is copied into blasts_, so effects can play
                // it to its end even when the object is gone sooner.
                if (age() == 0.0f)
                    blasts_.push_back(
                        {at, seconds, static_cast<std::uint32_t>(object.instanceId())});
                continue;
            }
            if (name == "Smoke" && !mesh->gameObject().getComponent<ParticleSystem>()) {
                const float a = age();
                const auto seed = static_cast<std::uint32_t>(object.instanceId());
                // Seven puffs spread, rise and fade over four seconds: at 2 s grow is 1.3 and the
                // alpha is down to 0.25.
                for (std::uint32_t i = 0; i < 7; ++i) {
                    const glm::vec3 off(unitHash(seed + i * 7u) - 0.5f, unitHash(seed + i * 11u),
                                        unitHash(seed + i * 13u) - 0.5f);
                    const float grow = 0.6f + a * 0.35f;
                    sprite(kBlend, at + off * grow + glm::vec3(0, a * 0.5f, 0), 0.9f * grow,
                           {0.32f, 0.31f, 0.3f, 0.5f * std::max(0.0f, 1.0f - a / 4.0f)});
                }
                continue;
            }
            if (name == "Scorch") {
                add(kBlend, kQuad, world, {0.05f, 0.04f, 0.03f, 0.85f}, kSoft);
                continue;
            }
            // The lamp is known by its parent's name, since its own is just "Light". It is lit for
            // the first 0.4 s of every 0.8 s: on at 1.0 s, off at 1.3 s.
            if (name == "Light" && parent && parent->name().find("Bomb") != std::string::npos) {
                // Raised above the case's top, where it shows.
                const bool on = std::fmod(seconds, 0.8) < 0.4;
                add(kOpaque, kSphere, world * glm::translate(glm::mat4(1.0f), {0.0f, 0.9f, 0.0f}),
                    on ? glm::vec4(1.0f, 0.15f, 0.1f, 1.0f) : glm::vec4(0.25f, 0.05f, 0.05f, 1.0f),
                    kGlow);
                if (on) sprite(kAdd, at + glm::vec3(0, 0.18f, 0), 0.5f, {1.0f, 0.2f, 0.1f, 0.8f});
                continue;
            }
            if (name.find("Bomb") != std::string::npos && mesh->primitive == MeshPrimitive::Cube) {
                // A charge: a dark case with three red sticks strapped on top.
                add(kOpaque, kCube, world, {0.2f, 0.22f, 0.18f, 1.0f}, kLit, kMetal, 2.0f);
                // The cylinder stands 2 tall along Y, so a quarter turn lays it along Z and the
                // 0.2 makes it 0.4 long. All of it is in the case's own units and grows with the
                // case.
                for (float x : {-0.2f, 0.0f, 0.2f})
                    add(kOpaque, kCylinder,
                        world * glm::scale(
                                    glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0.58f, -0.22f}),
                                                0.5f * kPi, {1, 0, 0}),
                                    {0.16f, 0.2f, 0.16f}),
                        {0.7f, 0.12f, 0.08f, 1.0f}, kLit);
                continue;
            }
            // Only the position of the object is used, so its own turn and scale do not affect the
            // model. It floats between 0.15 and 0.35 above that point.
            if (const auto* pickup = object.getComponent<kit::WeaponPickup>()) {
                const auto spin = static_cast<float>(seconds) * 1.5f;
                const float bob = 0.1f * std::sin(static_cast<float>(seconds) * 2.5f);
                parts_.clear();
                buildGun(
                    gunForNumber(pickup->weaponNumber),
                    glm::rotate(glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.25f + bob, 0)),
                                spin, {0, 1, 0}) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(1.4f)),
                    parts_);
                for (const ModelPart& p : parts_) addPart(kOpaque, p);
                shadow({at.x, at.y - 0.1f, at.z}, 0.35f);
                continue;
            }
            if (object.getComponent<kit::AmmoPickup>() || object.getComponent<kit::Grenade>()) {
                const bool grenade = object.getComponent<kit::Grenade>() != nullptr;
                // A thrown grenade tumbles fast and follows its path exactly; an ammunition box
                // turns slowly and bobs.
                const auto spin = static_cast<float>(seconds) * (grenade ? 9.0f : 1.5f);
                const float bob =
                    grenade ? 0.0f : 0.08f * std::sin(static_cast<float>(seconds) * 2.5f);
                const glm::mat4 m = glm::rotate(
                    glm::translate(glm::mat4(1.0f), at + glm::vec3(0, bob, 0)), spin, {0, 1, 0});
                if (grenade) {
                    parts_.clear();
                    buildGun(GunKind::Grenade, glm::scale(m, glm::vec3(1.3f)), parts_);
                    for (const ModelPart& p : parts_) addPart(kOpaque, p);
                    // A thin trail of where it flew, so its arc shows.
                    (void)age();
                    // The call to age has set t, which the trail is kept in. Points are taken more
                    // than 15 ms apart, so the trail's length does not hang on a very high frame
                    // rate.
                    if (seconds - t->trailAt > 0.015) {
                        t->trailAt = seconds;
                        // When the array is full, the oldest point is rotated to the end and then
                        // overwritten, which keeps the points in order of age.
                        if (t->trailCount == static_cast<int>(t->trail.size())) {
                            std::rotate(t->trail.begin(), t->trail.begin() + 1, t->trail.end());
                            --t->trailCount;
                        }
                        t->trail[static_cast<std::size_t>(t->trailCount++)] = at;
                    }
                    for (int i = 0; i < t->trailCount; ++i) {
                        // Runs up to 1 at the newest point: with four points 0.25, 0.5, 0.75 and
                        // 1. Old ones are therefore smaller and fainter.
                        const float f =
                            static_cast<float>(i + 1) / static_cast<float>(t->trailCount);
                        sprite(kBlend, t->trail[static_cast<std::size_t>(i)], 0.1f + 0.1f * f,
                               {0.92f, 0.92f, 0.88f, 0.45f * f});
                    }
                } else {
                    // An ammunition box: olive with a lid and a yellow band.
                    add(kOpaque, kCube, glm::scale(m, {0.6f, 0.35f, 0.35f}),
                        {0.32f, 0.36f, 0.18f, 1.0f}, kLit, kMetal, 2.0f);
                    // The box reaches 0.175 above its centre; the lid spans 0.165 to 0.215, so it
                    // overlaps the top edge and leaves no gap.
                    add(kOpaque, kCube,
                        glm::scale(glm::translate(m, {0, 0.19f, 0}), {0.62f, 0.05f, 0.37f}),
                        {0.25f, 0.28f, 0.14f, 1.0f}, kLit);
                    // A hundredth wider than the box on both sides, so that the band shows instead
                    // of flickering inside its faces.
                    add(kOpaque, kCube, glm::scale(m, {0.61f, 0.06f, 0.36f}),
                        {0.85f, 0.7f, 0.15f, 1.0f}, kLit);
                    shadow({at.x, at.y - 0.4f, at.z}, 0.45f);
                }
                continue;
            }
            int surface = surfaceForName(
                name, parent ? std::string_view(parent->name()) : std::string_view());
            // The battle ground and the survival field are grassland, the compound bare earth.
            if (surface == kGround && (mode == LookMode::Battle || mode == LookMode::Survival))
                surface = kGrass;
            // Anything not fully opaque goes to the blended pass, which is drawn after the solids
            // and does not hide what lies behind it.
            if (mesh->color.a < 1.0f)
                add(kBlend, static_cast<int>(mesh->primitive), world, mesh->color, kLit, surface,
                    repeatsFor(surface));
            else
                add(kOpaque, static_cast<int>(mesh->primitive), world, mesh->color, kLit, surface,
                    repeatsFor(surface));
        }
        for (const Component* w : weapons_) gunInHand(*w, seconds);
        // Blasts are queued for each camera, because their sprites face the current one.
        effects(seconds);
        for (const ParticleSystem* system : particles_) {
            // A steady stream that rises and spreads from the object: each particle's age is
            // a function of time alone, so nothing is kept between frames.
            constexpr int kCount = 24;
            constexpr float kLifetime = 2.5f;
            const glm::vec3 origin(system->gameObject().transform().worldMatrix()[3]);
            const auto seed = static_cast<std::uint32_t>(system->gameObject().instanceId());
            // Strong red with little blue is taken for fire and added to the picture, so that it
            // glows; other colours are blended like smoke.
            const bool fire = system->color.r > 0.8f && system->color.b < 0.4f;
            for (int i = 0; i < kCount; ++i) {
                // Spreads the particles evenly over one lifetime: particle 12 of 24 is half a life
                // ahead of particle 0, which makes the stream steady.
                const float offset = static_cast<float>(i) / kCount;
                const double tt = seconds / kLifetime + offset;
                const float a = static_cast<float>(tt - std::floor(tt));
                // Goes up by one each time the particle starts again; as part of the key it gives
                // every new life another drift.
                const auto cycle = static_cast<std::uint32_t>(std::floor(tt));
                const std::uint32_t key =
                    seed * 7919u + static_cast<std::uint32_t>(i) * 104729u + cycle;
                const glm::vec3 drift(unitHash(key) - 0.5f, 0.0f,
                                      unitHash(key ^ 0x9e3779b9u) - 0.5f);
                const glm::vec3 p = origin + drift * (0.4f + a * 1.6f) + glm::vec3(0, a * 1.8f, 0);
                glm::vec4 colour = system->color;
                colour.a *= 1.0f - a;
                sprite(fire ? kAdd : kBlend, p, 0.25f + a * 0.6f, colour);
            }
        }

        // Clearing depth obeys the depth mask, so writing must be on first. Colour is not cleared:
        // the first camera's sky fills whatever its solids leave, and later cameras keep the
        // picture and start with fresh depth.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(sunDir_, 1, glm::value_ptr(look.sunDirection));
        glUniform3fv(sunColour_, 1, glm::value_ptr(look.sunColour));
        glUniform3fv(skyAmbient_, 1, glm::value_ptr(look.skyAmbient));
        glUniform3fv(groundAmbient_, 1, glm::value_ptr(look.groundAmbient));
        glUniform3fv(camera_, 1, glm::value_ptr(eye_));
        // The horizon's colour, so that the far end of the ground melts into the sky.
        glUniform3fv(fogColour_, 1, glm::value_ptr(look.horizon));
        glUniform2fv(fogRange_, 1, glm::value_ptr(look.fogRange));
        glUniform1i(surfaces_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);

        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        calls += flush(kOpaque);
        // Only the first camera draws the sky; a later one would cover the picture made so far.
        // The sky's depth is exactly that of the cleared buffer, so the test must accept equal
        // values, and it is set back to less afterwards.
        if (first) {
            // The sky after the solids, on the far plane: only the pixels they left are shaded.
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glUseProgram(skyProgram_);
            const glm::mat4 inverse = glm::inverse(viewProj);
            // Takes a point of the view back to the far plane in world space and returns the ray
            // to it from the eye.
            auto far = [&](float x, float y) {
                const glm::vec4 q = inverse * glm::vec4(x, y, 1.0f, 1.0f);
                return glm::vec3(q) / q.w - eye_;
            };
            // The ray at (x, y) is base + x * rayX + y * rayY, so three corners of this frame are
            // enough for the shader to rebuild it at every pixel.
            const glm::vec3 base = far(0.0f, 0.0f);
            const glm::vec3 rayX = far(1.0f, 0.0f) - base, rayY = far(0.0f, 1.0f) - base;
            glUniform3fv(skyRayBase_, 1, glm::value_ptr(base));
            glUniform3fv(skyRayX_, 1, glm::value_ptr(rayX));
            glUniform3fv(skyRayY_, 1, glm::value_ptr(rayY));
            glUniform3fv(skyTop_, 1, glm::value_ptr(look.skyTop));
            glUniform3fv(skyHorizon_, 1, glm::value_ptr(look.horizon));
            glUniform3fv(skyBelow_, 1, glm::value_ptr(look.below));
            const glm::vec3 toSun = -look.sunDirection;
            glUniform3fv(skySun_, 1, glm::value_ptr(toSun));
            glUniform3fv(skySunColour_, 1, glm::value_ptr(look.sunColour));
            glUniform1i(skyMode_, 0);
            glUniform1f(skyAspect_, aspect);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++calls;
            glDepthFunc(GL_LESS);
            // The flushes below need the solids' program again; its uniforms keep their values
            // while another program is in use.
            glUseProgram(program_);
            first = false;
        }
        // See-through items are tested against the solids' depth but do not write their own,
        // otherwise a near puff would cut holes into those drawn after it. Blended ones are drawn
        // first, then the glowing ones are added on top.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        calls += flush(kBlend);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        calls += flush(kAdd);
        // Back on for the next camera's depth clear, and for picture, which clears depth without
        // setting the mask itself.
        glDepthMask(GL_TRUE);

        // Drawn last and without the depth test, so it covers everything this camera has shown.
        // The next camera turns the test on again.
        if (scoped_) {
            glDisable(GL_DEPTH_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(skyProgram_);
            glUniform1i(skyMode_, 1);
            glUniform1f(skyAspect_, aspect);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++calls;
        }
    }

    // Forget what has not been seen for a while.
    std::erase_if(tracked_,
                  [&](const auto& entry) { return entry.second.lastSeen < seconds - 2.0; });
    // The smoke and the burn reach an alpha of 0 at three seconds, so a blast can go then without
    // a visible jump.
    std::erase_if(blasts_, [&](const Blast& b) { return seconds - b.start > 3.0; });

    // Leaves nothing of the scene's bound or switched on, so drawing that follows does not inherit
    // it.
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

// Plays each blast from its age and seed alone: positions are worked out afresh every time instead
// of being moved along, so the result does not depend on the frame rate. Everything is queued, so
// it has to run before the passes are flushed.
void SceneRenderer::effects(double seconds) {
    for (const Blast& b : blasts_) {
        const auto a = static_cast<float>(seconds - b.start);
        // The fireball: a white-hot core inside rolling orange flames that swell, redden and
        // thin out within a second.
        if (a < 1.0f) {
            // The fireball reaches full size in a quarter of a second. At 0.125 s grow is 0.5, and
            // the core is 0.4 + 1.6 * 0.5 = 1.2 across.
            const float grow = std::min(1.0f, a / 0.25f);
            const float fade = 1.0f - a;
            const glm::mat4 core =
                glm::scale(glm::translate(glm::mat4(1.0f), b.at + glm::vec3(0, 0.5f * grow, 0)),
                           glm::vec3(0.4f + 1.6f * grow));
            // The squared fade lets the core die sooner than the flames around it: at half a
            // second it has 0.25 where they have 0.5.
            add(kAdd, kSphere, core, {1.0f, 0.75f, 0.35f, fade * fade}, kGlow);
            for (std::uint32_t i = 0; i < 9; ++i) {
                const glm::vec3 dir(unitHash(b.seed * 29u + i) - 0.5f,
                                    unitHash(b.seed * 31u + i) * 0.8f,
                                    unitHash(b.seed * 37u + i) - 0.5f);
                const glm::vec3 p = b.at + dir * (0.5f + 3.0f * grow) + glm::vec3(0, 0.6f * a, 0);
                // The flames are fully red after 0.625 s; their green falls from 0.6 to 0.25 on
                // the way.
                const float red = std::min(1.0f, a * 1.6f);
                sprite(kBlend, p, (1.2f + 1.6f * unitHash(b.seed * 41u + i)) * (0.5f + grow),
                       {1.0f, 0.6f - 0.35f * red, 0.15f - 0.1f * red, 0.9f * fade});
            }
            sprite(kAdd, b.at + glm::vec3(0, 1.0f, 0), 6.0f * grow,
                   {1.0f, 0.5f, 0.15f, 0.6f * fade});
        }
        // Smoke rolls up and out, for the rest of the blast's few seconds.
        for (std::uint32_t i = 0; i < 10; ++i) {
            const glm::vec3 dir(unitHash(b.seed * 3u + i) - 0.5f, 0.0f,
                                unitHash(b.seed * 5u + i) - 0.5f);
            const float rise = a * (1.0f + unitHash(b.seed * 7u + i));
            const glm::vec3 p = b.at + dir * (1.0f + a * 2.0f) + glm::vec3(0, 0.8f + rise, 0);
            // Fades in over 0.3 s, so the smoke does not hide the first flash, and out by 3 s. At
            // 1.5 s the factor is 0.5.
            const float alpha = std::clamp(a / 0.3f, 0.0f, 1.0f) * std::max(0.0f, 1.0f - a / 3.0f);
            sprite(kBlend, p, 1.5f + a * 1.2f, {0.18f, 0.17f, 0.16f, 0.55f * alpha});
        }
        // Debris flies out on arcs and lies where it lands.
        for (std::uint32_t i = 0; i < 12; ++i) {
            // Up to 6 metres a second to each side and 4 to 11 upwards. The upward part is never
            // 0, so normalising v for the spin axis below is always defined.
            const glm::vec3 v((unitHash(b.seed * 11u + i) - 0.5f) * 12.0f,
                              4.0f + unitHash(b.seed * 13u + i) * 7.0f,
                              (unitHash(b.seed * 17u + i) - 0.5f) * 12.0f);
            // The path of a throw under gravity, with 4.9 as half of 9.8. A piece starting at 4
            // metres a second is back at the blast's height after about 0.82 s.
            glm::vec3 p = b.at + v * a + glm::vec3(0, -4.9f * a * a, 0);
            // Holds the pieces just above the height of the blast itself; the real ground around
            // it is not looked up.
            p.y = std::max(p.y, b.at.y + 0.05f);
            const float spin = a * 8.0f * unitHash(b.seed * 19u + i);
            const glm::mat4 m =
                glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), spin, glm::normalize(v)),
                           glm::vec3(0.12f + 0.1f * unitHash(b.seed * 23u + i)));
            add(kOpaque, kCube, m, {0.15f, 0.13f, 0.11f, 1.0f}, kLit);
        }
        // A burn on the ground.
        glm::mat4 scorch(1.0f);
        // Laid flat like the shadows, 4 metres across, and a little higher than they are, so the
        // two do not share a plane.
        scorch[0] = glm::vec4(4.0f, 0, 0, 0);
        scorch[1] = glm::vec4(0, 0, 4.0f, 0);
        scorch[2] = glm::vec4(0, 1, 0, 0);
        scorch[3] = glm::vec4(b.at + glm::vec3(0, 0.04f, 0), 1.0f);
        add(kBlend, kQuad, scorch, {0.04f, 0.03f, 0.02f, 0.8f * std::max(0.0f, 1.0f - a / 3.0f)},
            kSoft);
    }
}

// Renders a hero or a gun into a texture of its own and returns it, or 0 for a name it has no
// model for. The renderer keeps the texture and reuses it under the same name, so the caller must
// not delete it. It clears items_ and parts_, and leaves the default framebuffer bound with the
// viewport at the picture's size.
GLuint SceneRenderer::picture(std::string_view sprite, double seconds) {
    const std::size_t slash = sprite.find('/');
    if (slash == std::string_view::npos) return 0;
    const std::string_view kind = sprite.substr(0, slash), name = sprite.substr(slash + 1);
    int hero = -1;
    GunKind gun = GunKind::Rifle;
    // "soldier_" is eight characters, so the ninth is the digit: "soldier_3" gives hero 2. Longer
    // names and digits outside 1 to 5 are turned down.
    if (kind == "characters" && name.starts_with("soldier_") && name.size() == 9 &&
        name[8] >= '1' && name[8] <= '5') {
        hero = name[8] - '1';
    } else if (kind == "weapons") {
        static constexpr std::pair<std::string_view, GunKind> kGuns[] = {
            {"pistol", GunKind::Pistol},   {"m416", GunKind::Rifle},    {"mp5", GunKind::Smg},
            {"shotgun", GunKind::Shotgun}, {"sniper", GunKind::Sniper}, {"ak47", GunKind::Carbine}};
        const auto* found = std::find_if(std::begin(kGuns), std::end(kGuns),
                                         [&](const auto& g) { return g.first == name; });
        if (found == std::end(kGuns)) return 0;
        gun = found->second;
    } else {
        return 0;
    }
    // Figures stand in a portrait, guns lie in a wide frame.
    const int kWidth = hero >= 0 ? 256 : 416, kHeight = hero >= 0 ? 320 : 160;
    auto entry = std::find_if(pictures_.begin(), pictures_.end(),
                              [&](const auto& e) { return e.first == sprite; });
    const bool fresh = entry == pictures_.end();
    // insert returns the place of the new entry; the old iterator may no longer be valid after it.
    if (fresh) entry = pictures_.insert(pictures_.end(), {std::string(sprite), Picture{}});
    Picture& p = entry->second;
    if (fresh) {
        glGenTextures(1, &p.colour);
        glBindTexture(GL_TEXTURE_2D, p.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // GL's default filter expects mipmaps, which this texture has none of; without this
        // setting it could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &p.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glGenFramebuffers(1, &p.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return 0;
        }
    }
    // Asked for again at the same time, the picture is reused, so one shown in several places of a
    // frame is rendered once.
    if (p.drawnAt == seconds) return p.colour;
    p.drawnAt = seconds;

    // The model on a turntable, lit from the front left, seen from a little above.
    for (auto& items : items_) items.clear();
    parts_.clear();
    const auto turn = static_cast<float>(seconds) * 0.6f;
    glm::vec3 eye, target;
    if (hero >= 0) {
        FigurePose pose;
        pose.time = static_cast<float>(seconds);
        // The eye stands on the -Z side and figures face +Z, so the half turn makes the hero look
        // at the viewer when `turn` is 0.
        poseFigure(figureLook(FigureKind::Hero, hero), pose,
                   glm::rotate(glm::mat4(1.0f), turn + kPi, {0, 1, 0}), parts_);
        eye = {0.0f, 1.25f, -3.3f};
        target = {0.0f, 0.92f, 0.0f};
    } else {
        // Seen from its right side, rocking a little, scaled and centred to fill the frame.
        struct Fit {
            float scale, centre;
        };
        // Indexed by the number of the GunKind, so its rows must follow that enum's order and grow
        // with it.
        static constexpr Fit kFits[] = {{3.2f, 0.07f}, {1.1f, 0.19f}, {1.5f, 0.11f}, {0.95f, 0.21f},
                                        {0.8f, 0.31f}, {4.0f, 0.0f},  {1.1f, 0.17f}};
        const Fit fit = kFits[static_cast<int>(gun)];
        // Read from right to left: the gun's middle is moved to the origin, scaled, then turned
        // side-on with a sway of 0.25 radians each way. Centring first keeps it in the middle of
        // the frame while it sways.
        buildGun(gun,
                 glm::rotate(glm::mat4(1.0f), -0.5f * kPi + 0.25f * std::sin(turn), {0, 1, 0}) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(fit.scale)) *
                     glm::translate(glm::mat4(1.0f), {0.0f, -0.04f, -fit.centre}),
                 parts_);
        eye = {0.0f, 0.35f, -2.1f};
        target = {0.0f, 0.0f, 0.0f};
    }
    for (const ModelPart& part : parts_) addPart(kOpaque, part);
    glm::mat4 camera(1.0f);  // the camera's frame: +Z towards the target, +Y up
    // Built the way a camera object's matrix is laid out, because cameraView expects that. Up
    // cross forward gives right, and forward cross right gives an up at right angles to both.
    camera[2] = glm::vec4(glm::normalize(target - eye), 0.0f);
    camera[0] =
        glm::vec4(glm::normalize(glm::cross(glm::vec3(0, 1, 0), glm::vec3(camera[2]))), 0.0f);
    camera[1] = glm::vec4(glm::cross(glm::vec3(camera[2]), glm::vec3(camera[0])), 0.0f);
    camera[3] = glm::vec4(eye, 1.0f);
    const glm::mat4 viewProj =
        glm::perspective(glm::radians(hero >= 0 ? 32.0f : 18.0f),
                         static_cast<float>(kWidth) / static_cast<float>(kHeight), 0.05f, 20.0f) *
        cameraView(camera);

    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    // A scissor left on would limit the clear below and leave old pixels in the picture.
    glDisable(GL_SCISSOR_TEST);
    // Cleared to transparent, so whatever lies behind the picture shows around the model.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    // Only its default sun colour is used; the other light values are set here, so a picture looks
    // the same in every level.
    const Look look;
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.5f, -0.6f, 0.6f));
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(sunDir_, 1, glm::value_ptr(sun));
    // Guns are dark: they get more light to show their shapes.
    const glm::vec3 sunColour = look.sunColour * (hero >= 0 ? 1.0f : 1.6f);
    glUniform3fv(sunColour_, 1, glm::value_ptr(sunColour));
    const glm::vec3 sky = hero >= 0 ? glm::vec3(0.55f, 0.57f, 0.62f) : glm::vec3(1.1f, 1.1f, 1.15f);
    const glm::vec3 ground{0.35f, 0.33f, 0.3f};
    glUniform3fv(skyAmbient_, 1, glm::value_ptr(sky));
    glUniform3fv(groundAmbient_, 1, glm::value_ptr(ground));
    glUniform3fv(camera_, 1, glm::value_ptr(eye));
    glUniform3fv(fogColour_, 1, glm::value_ptr(sky));
    // Starts far beyond the far plane at 20, so the haze is 0 everywhere in the picture.
    const glm::vec2 noFog{1000.0f, 2000.0f};
    glUniform2fv(fogRange_, 1, glm::value_ptr(noFog));
    glUniform1i(surfaces_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
    (void)flush(kOpaque);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p.colour;
}

// Draws one pass and returns the number of draw calls. The caller must have set the program, its
// uniforms and the blend and depth state; here only the order, the upload and the batches are
// decided. The items stay queued until the next clear.
int SceneRenderer::flush(Pass pass) {
    std::vector<Item>& items = items_[pass];
    if (items.empty()) return 0;
    // Solids draw in any order, so one instanced draw per mesh; see-through ones keep their
    // order and batch where neighbours share a mesh.
    if (pass == kOpaque || pass == kAdd)
        std::sort(items.begin(), items.end(),
                  [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
    // The instances are copied out on their own, so they lie side by side in the order of the
    // items and one upload serves every batch.
    upload_.clear();
    for (const Item& item : items) upload_.push_back(item.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Giving the buffer new storage each time lets the driver finish earlier draws from the old
    // data instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                 upload_.data(), GL_STREAM_DRAW);
    int calls = 0;
    std::size_t begin = 0;
    while (begin < items.size()) {
        // Extends the batch over neighbours with the same mesh. Meshes 0 0 5 5 5 0 make three
        // calls in the blended pass; sorted, as in the other passes, they make two.
        std::size_t end = begin + 1;
        while (end < items.size() && items[end].mesh == items[begin].mesh) ++end;
        const GpuMesh& m =
            meshes_[static_cast<std::size_t>(std::clamp(items[begin].mesh, 0, kQuad))];
        glBindVertexArray(m.vao);
        // GL 3.3 and ES 3.0 cannot start an instanced draw at a later instance, so the pointers
        // are moved instead: a batch that begins at item 2 starts two instances into the buffer.
        const std::size_t base = begin * sizeof(Instance);
        // A matrix takes four attributes, 2 to 5, one for each 16-byte column. The pointers are
        // stored in the bound vertex array, so they are set after binding it.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, colour)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, params)));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(end - begin));
        ++calls;
        begin = end;
    }
    return calls;
}

}  // namespace sl::client
