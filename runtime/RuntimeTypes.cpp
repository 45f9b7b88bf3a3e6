/*
 * Calls typeOf for the runtime's own components, from canvases and texts to colliders and the nav
 * mesh surface, so that their types are known by the time a scene file names one. It has to run
 * before such a scene is loaded.
 */
#include "runtime/RuntimeTypes.hpp"

#include "runtime/models/Animation.hpp"
#include "runtime/models/AudioSource.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/models/Light.hpp"
#include "runtime/models/MeshRenderer.hpp"
#include "runtime/models/ParticleSystem.hpp"
#include "runtime/models/RenderSettings.hpp"
#include "runtime/navigation/NavMeshSurface.hpp"
#include "runtime/physics/CharacterController.hpp"
#include "runtime/physics/Collider.hpp"
#include "runtime/physics/Rigidbody.hpp"
#include "runtime/ui/Button.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/CanvasEdgeFollow.hpp"
#include "runtime/ui/CanvasKind.hpp"
#include "runtime/ui/ClickSound.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/InputHint.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "runtime/ui/StoredSetting.hpp"
#include "runtime/ui/Text.hpp"

namespace sl {

// The call itself is what counts, so each result is dropped with a void cast. A new runtime
// component needs its own line here: leaving it out still compiles, but the type is then
// registered only if other code asks typeOf for it, as addComponent does.
void registerRuntimeTypes() {
    (void)typeOf<Canvas>();
    (void)typeOf<RectTransform>();
    (void)typeOf<CanvasEdgeFollow>();
    (void)typeOf<CanvasKind>();
    (void)typeOf<Text>();
    (void)typeOf<Image>();
    (void)typeOf<Button>();
    (void)typeOf<ClickSound>();
    (void)typeOf<InputHint>();
    (void)typeOf<StoredSetting>();
    (void)typeOf<AudioSource>();
    (void)typeOf<Animation>();
    (void)typeOf<Animator>();
    (void)typeOf<ParticleSystem>();
    (void)typeOf<Camera>();
    (void)typeOf<MeshRenderer>();
    (void)typeOf<Light>();
    (void)typeOf<RenderSettings>();
    (void)typeOf<BoxCollider>();
    (void)typeOf<SphereCollider>();
    (void)typeOf<CapsuleCollider>();
    (void)typeOf<MeshCollider>();
    (void)typeOf<Rigidbody>();
    (void)typeOf<CharacterController>();
    (void)typeOf<NavMeshSurface>();
}

}  // namespace sl
