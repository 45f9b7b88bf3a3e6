#pragma once

namespace sl {
class GameObject;
}

namespace kit {

// What a death leaves until the body is removed: every collider and character controller of
// `body`'s hierarchy switched off (shots and walkers pass), and the body laid on its back.
void layBodyDown(sl::GameObject& body);

}  // namespace kit
