#include "runtime/core/Transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace sl {

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

}  // namespace sl
