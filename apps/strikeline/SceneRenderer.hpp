#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "apps/strikeline/FigureModel.hpp"
#include "apps/strikeline/Gl.hpp"
#include "apps/strikeline/PrimitiveMesh.hpp"

namespace sl {
class Runtime;
class Camera;
class Light;
class Component;
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace sl

namespace sl::client {

// The view matrix of a camera whose object has the world matrix `world`: it looks along the
// object's +Z with +Y up and +X to the right of the picture. Scale is ignored.
glm::mat4 cameraView(const glm::mat4& world);

// A rectangle of the window's framebuffer in GL pixels (origin bottom left).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The shader text for the running GL: the one version line (desktop GL 3.3 core here; GLSL ES
// 3.0 for a web build) and default precisions, then `body`, written in the subset both share.
std::string shaderSource(const char* body);

// How the world looks where the player is: each mode of play has a sky, sun, ambient fill and
// haze of its own, so a picture says which mode it is.
enum class LookMode { Menu, Yard, Compound, Battle, Survival, Finale };
// Levels 1 to 8 are the compound, 9 to 16 the battle ground, 17 to 24 the survival field, 25
// the finale; 0 (no level) the kit's yard.
LookMode lookModeForLevel(int level);

// Draws the 3D world of a runtime from its active cameras, lowest depth first, into a
// rectangle of the window. Content stays what the rules see; this is only its picture:
//   - every active MeshRenderer as its primitive in its colour, on the generated surface its
//     name calls for (ground, walls, roofs, crates, vehicles), lit by the first active Light
//     (a default sun without one) with sky and ground fill, under the mode's sky and haze;
//   - soldiers, zombies, the brute, the companion and the menu's characters as articulated
//     figures playing idle, walk, run, attack, hit and death clips (their colliders, which the
//     rules use, are untouched), each with a blob shadow;
//   - the guns in hand and on the ground as their own models with recoil, reload and a
//     muzzle flash, a scope over the sniper's zoom; pickups turn and bob;
//   - effects: hit marks as small fading marks with sparks, blasts as a fireball with smoke
//     and debris, smoke as billowing puffs, scorch as a soft burn, the bomb's blinking light.
// Repeated solids are drawn instanced, so the draw calls of a frame stay few.
// REQUIRES: a current GL 3.3 context for the renderer's whole life.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws and returns the number of draw calls made. `seconds` is the client's clock: it
    // moves the particles, the clips and the effects.
    int draw(const Runtime& runtime, PixelRect view, double seconds);
    // Every camera draws with its field of view times this (the player's setting).
    void setFieldOfViewScale(float scale) { fieldOfViewScale_ = scale; }

    // The interface's pictures of the five characters ("characters/soldier_1" to "_5") and of
    // the guns ("weapons/pistol", "weapons/m416", ...): the model itself, turning slowly, drawn
    // into a texture of its own with a clear background (rows from the bottom). 0 for any other
    // name. Each is drawn at most once per `seconds`. Leaves the window's framebuffer bound.
    GLuint picture(std::string_view sprite, double seconds);

    struct Instance {
        glm::mat4 model;
        glm::vec4 colour;
        glm::vec4 params;  // surface layer, shading, texture repeats per metre, unused
    };
    enum Shading { kLit = 0, kSoft = 1, kGlow = 2 };
    enum Pass { kOpaque = 0, kBlend = 1, kAdd = 2, kPassCount };

    struct Look;
    // What the clips and effects remember of an object between frames.
    struct Tracked {
        double firstSeen = 0.0, lastSeen = 0.0;
        glm::vec3 position{0.0f};
        float yaw = 0.0f;
        float stride = 0.0f;
        float speed = 0.0f;
        float health = -1.0f;
        double hitAt = -100.0, deathAt = -1.0, shotAt = -100.0, reloadAt = -1.0;
        double attackAt = -1.0;
        int shots = 0;
        std::array<glm::vec3, 32> trail{};  // a thrown grenade's last places, oldest first
        int trailCount = 0;
        double trailAt = 0.0;
    };

private:
    float fieldOfViewScale_ = 1.0f;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Item {
        int mesh;
        Instance instance;
    };
    struct Picture {
        GLuint framebuffer = 0, colour = 0, depth = 0;
        double drawnAt = -1.0;
    };
    struct Blast {
        glm::vec3 at;
        double start;
        std::uint32_t seed;
    };

    void collect(const Runtime& runtime);
    void addPart(Pass pass, const ModelPart& part);
    void add(Pass pass, int mesh, const glm::mat4& model, glm::vec4 colour, Shading shading,
             int surface = 0, float repeats = 0.5f);
    void sprite(Pass pass, glm::vec3 at, float size, glm::vec4 colour);
    void shadow(glm::vec3 feet, float radius);
    void figure(const GameObject& root, FigureKind kind, int variant, double seconds, bool turning);
    void gunInHand(const Component& weapon, double seconds);
    void effects(double seconds);
    int flush(Pass pass);

    GLuint program_ = 0, skyProgram_ = 0;
    GLint viewProj_ = -1, sunDir_ = -1, sunColour_ = -1, skyAmbient_ = -1, groundAmbient_ = -1,
          camera_ = -1, fogColour_ = -1, fogRange_ = -1, surfaces_ = -1;
    GLint skyRayBase_ = -1, skyRayX_ = -1, skyRayY_ = -1, skyTop_ = -1, skyHorizon_ = -1,
          skyBelow_ = -1, skySun_ = -1, skySunColour_ = -1, skyMode_ = -1, skyAspect_ = -1;
    GLuint instanceBuffer_ = 0, emptyVao_ = 0, textures_ = 0;
    std::array<GpuMesh, std::size(kPrimitiveNames)> meshes_{};

    // Gathered every frame into the same storage.
    std::vector<const Camera*> cameras_;
    std::vector<const MeshRenderer*> meshRenderers_;
    std::vector<const GameObject*> replaced_;  // drawn as a model of their own, with children
    std::array<std::vector<Item>, kPassCount> items_;
    std::vector<Instance> upload_;
    std::vector<ModelPart> parts_;
    std::vector<std::pair<const GameObject*, int>> figureRoots_;  // object, kind*8 + variant
    std::vector<const Component*> weapons_;
    std::vector<const ParticleSystem*> particles_;
    std::vector<glm::vec4> enemyBounds_;  // feet and height of each living figure
    // What the clips and effects remember between frames, by object.
    std::unordered_map<std::int32_t, Tracked> tracked_;
    std::vector<Blast> blasts_;
    std::vector<std::pair<std::string, Picture>> pictures_;  // a few, found by name
    glm::mat3 cameraAxes_{1.0f};
    glm::vec3 eye_{0.0f};
    const Light* sun_ = nullptr;
    bool scoped_ = false;
    int level_ = 0;
};

}  // namespace sl::client
