#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "apps/strikeline/Gl.hpp"
#include "apps/strikeline/PrimitiveMesh.hpp"

namespace sl {
class Runtime;
class Camera;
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

// Draws the 3D world of a runtime from its active cameras, lowest depth first, into a
// rectangle of the window: every active MeshRenderer as its primitive in its colour, lit by
// the first active Light (a default sun without one) with the scene's ambient light, fogged by
// the first active RenderSettings, the first camera's background as the sky, and every
// playing ParticleSystem as soft round sprites facing the camera. With no camera nothing is
// drawn. REQUIRES: a current GL 3.3 context for the renderer's whole life.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws and returns the number of draw calls made. `seconds` moves the particles.
    int draw(const Runtime& runtime, PixelRect view, double seconds);
    // Every camera draws with its field of view times this (the player's setting).
    void setFieldOfViewScale(float scale) { fieldOfViewScale_ = scale; }

private:
    float fieldOfViewScale_ = 1.0f;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Uniforms {
        GLint model, viewProj, normal, colour, lightDir, lightColour, ambient, camera, fog,
            fogColour, fogRange, sprite;
    };
    struct Lighting;

    void collect(const Runtime& runtime);
    int drawFrom(const Camera& camera, const Lighting& lighting, float aspect, double seconds);
    int drawParticles(const ParticleSystem& system, const glm::mat4& view, double seconds);
    const GpuMesh& meshFor(const MeshRenderer& renderer) const;

    GLuint program_ = 0;
    Uniforms u_{};
    std::array<GpuMesh, std::size(kPrimitiveNames)> meshes_{};
    // Gathered every frame into the same storage.
    std::vector<const Camera*> cameras_;
    std::vector<const MeshRenderer*> opaque_;
    std::vector<const MeshRenderer*> transparent_;
    std::vector<const ParticleSystem*> particles_;
};

}  // namespace sl::client
