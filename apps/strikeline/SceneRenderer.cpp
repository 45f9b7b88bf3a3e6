#include "apps/strikeline/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <stdexcept>
#include <string>

#include "runtime/core/Runtime.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/models/Light.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/models/ParticleSystem.hpp"
#include "runtime/models/RenderSettings.hpp"

namespace sl::client {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vLocal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vLocal = aPosition.xy;
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vLocal;
uniform vec4 uColour;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uFog;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform int uSprite;
out vec4 outColour;
void main() {
    vec3 colour = uColour.rgb;
    float alpha = uColour.a;
    if (uSprite == 1) {
        float r = length(vLocal) * 2.0;
        if (r > 1.0) discard;
        alpha *= 1.0 - r * r;
    } else {
        vec3 n = normalize(vNormal);
        vec3 toCamera = normalize(uCamera - vWorld);
        if (dot(n, toCamera) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        colour *= uAmbient + uLightColour * diffuse;
    }
    if (uFog == 1) {
        float d = length(vWorld - uCamera);
        float clear = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        colour = mix(uFogColour, colour, clear);
    }
    outColour = vec4(colour, alpha);
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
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

float unitHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFu) / 65535.0f;
}

}  // namespace

glm::mat4 cameraView(const glm::mat4& world) {
    const glm::vec3 position(world[3]);
    const glm::vec3 forward = glm::normalize(glm::vec3(world[2]));
    const glm::vec3 up = glm::normalize(glm::vec3(world[1]));
    // lookAt looks down -Z with +X to the right; mirroring X keeps +X on the right while
    // looking along the camera's +Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
           glm::lookAt(position, position + forward, up);
}

struct SceneRenderer::Lighting {
    glm::vec3 direction{0.3f, -0.8f, 0.5f};  // the way the light travels
    glm::vec3 colour{1.0f, 0.96f, 0.9f};
    glm::vec3 ambient{0.38f, 0.4f, 0.45f};
    bool fog = false;
    glm::vec3 fogColour{0.62f, 0.68f, 0.74f};
    glm::vec2 fogRange{20.0f, 150.0f};
};

SceneRenderer::SceneRenderer() {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("scene shader: the program does not link");
    auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
    u_ = {at("uModel"),    at("uViewProj"),    at("uNormal"),   at("uColour"),
          at("uLightDir"), at("uLightColour"), at("uAmbient"),  at("uCamera"),
          at("uFog"),      at("uFogColour"),   at("uFogRange"), at("uSprite")};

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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                              reinterpret_cast<const void*>(sizeof(glm::vec3)));
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteProgram(program_);
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const MeshRenderer& renderer) const {
    const auto index = static_cast<std::size_t>(renderer.primitive);
    return index < meshes_.size() ? meshes_[index] : meshes_[0];
}

void SceneRenderer::collect(const Runtime& runtime) {
    cameras_.clear();
    opaque_.clear();
    transparent_.clear();
    particles_.clear();
    for (const Component* c : runtime.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
            (mesh->color.a < 1.0f ? transparent_ : opaque_).push_back(mesh);
        } else if (const auto* camera = dynamic_cast<const Camera*>(c)) {
            cameras_.push_back(camera);
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(c)) {
            if (system->isPlaying()) particles_.push_back(system);
        }
    }
    auto byQueue = [](const MeshRenderer* a, const MeshRenderer* b) {
        return a->drawQueue() < b->drawQueue();
    };
    std::stable_sort(opaque_.begin(), opaque_.end(), byQueue);
    std::stable_sort(transparent_.begin(), transparent_.end(), byQueue);
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

int SceneRenderer::draw(const Runtime& runtime, PixelRect view, double seconds) {
    collect(runtime);
    if (cameras_.empty() || view.width <= 0 || view.height <= 0) return 0;
    Lighting lighting;
    if (const auto* light = runtime.findComponent<Light>()) {
        lighting.direction =
            glm::normalize(glm::vec3(light->gameObject().transform().worldMatrix()[2]));
        lighting.colour = glm::vec3(light->color) * light->intensity;
    }
    if (const auto* settings = runtime.findComponent<RenderSettings>()) {
        lighting.ambient = glm::vec3(settings->ambientLight);
        lighting.fog = settings->fog;
        lighting.fogColour = glm::vec3(settings->fogColor);
        lighting.fogRange = {settings->fogStart, settings->fogEnd};
    }

    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    int calls = 0;
    bool first = true;
    for (const Camera* camera : cameras_) {
        if (first) {
            const glm::vec4& sky = camera->backgroundColor;
            glClearColor(sky.r, sky.g, sky.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            first = false;
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        calls += drawFrom(*camera, lighting, aspect, seconds);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

int SceneRenderer::drawFrom(const Camera& camera, const Lighting& lighting, float aspect,
                            double seconds) {
    const float nearPlane = std::max(0.01f, camera.nearClipPlane);
    const float farPlane = std::max(nearPlane + 0.01f, camera.farClipPlane);
    const float fov =
        glm::radians(std::clamp(camera.fieldOfView * fieldOfViewScale_, 1.0f, 179.0f));
    const glm::mat4 view = cameraView(camera.gameObject().transform().worldMatrix());
    const glm::mat4 viewProj = glm::perspective(fov, aspect, nearPlane, farPlane) * view;
    const glm::vec3 eye(camera.gameObject().transform().worldMatrix()[3]);

    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 lightDir = glm::normalize(lighting.direction);
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(u_.lightColour, 1, glm::value_ptr(lighting.colour));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(u_.camera, 1, glm::value_ptr(eye));
    glUniform1i(u_.fog, lighting.fog ? 1 : 0);
    glUniform3fv(u_.fogColour, 1, glm::value_ptr(lighting.fogColour));
    glUniform2fv(u_.fogRange, 1, glm::value_ptr(lighting.fogRange));
    glUniform1i(u_.sprite, 0);

    int calls = 0;
    auto drawMesh = [&](const MeshRenderer* mesh) {
        const glm::mat4 model = mesh->gameObject().transform().worldMatrix();
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(u_.normal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(u_.colour, 1, glm::value_ptr(mesh->color));
        const GpuMesh& m = meshFor(*mesh);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
        ++calls;
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshRenderer* mesh : opaque_) drawMesh(mesh);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* mesh : transparent_) drawMesh(mesh);
    glUniform1i(u_.sprite, 1);
    for (const ParticleSystem* system : particles_) calls += drawParticles(*system, view, seconds);
    glUniform1i(u_.sprite, 0);
    glDepthMask(GL_TRUE);
    return calls;
}

int SceneRenderer::drawParticles(const ParticleSystem& system, const glm::mat4& view,
                                 double seconds) {
    // A steady stream that rises and spreads from the object: each particle's age is a
    // function of time alone, so nothing is kept between frames.
    constexpr int kCount = 24;
    constexpr float kLifetime = 2.5f;
    const glm::vec3 origin(system.gameObject().transform().worldMatrix()[3]);
    const glm::mat3 toWorld = glm::transpose(glm::mat3(view));  // camera axes in the world
    const glm::vec3 right = toWorld[0], up = toWorld[1];
    const auto seed = static_cast<std::uint32_t>(system.gameObject().instanceId());
    const GpuMesh& quad = meshes_[5];
    glBindVertexArray(quad.vao);
    for (int i = 0; i < kCount; ++i) {
        const float offset = static_cast<float>(i) / kCount;
        const double t = seconds / kLifetime + offset;
        const float age = static_cast<float>(t - std::floor(t));
        const auto cycle = static_cast<std::uint32_t>(std::floor(t));
        const std::uint32_t key = seed * 7919u + static_cast<std::uint32_t>(i) * 104729u + cycle;
        const glm::vec3 drift(unitHash(key) - 0.5f, 0.0f, unitHash(key ^ 0x9e3779b9u) - 0.5f);
        const glm::vec3 at = origin + drift * (0.4f + age * 1.6f) + glm::vec3(0, age * 1.8f, 0);
        const float size = 0.25f + age * 0.6f;
        glm::mat4 model(1.0f);
        model[0] = glm::vec4(right * size, 0.0f);
        model[1] = glm::vec4(up * size, 0.0f);
        model[2] = glm::vec4(glm::cross(right, up), 0.0f);
        model[3] = glm::vec4(at, 1.0f);
        glm::vec4 colour = system.color;
        colour.a *= 1.0f - age;
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(u_.colour, 1, glm::value_ptr(colour));
        glDrawElements(GL_TRIANGLES, quad.count, GL_UNSIGNED_SHORT, nullptr);
    }
    return kCount;
}

}  // namespace sl::client
