#include "kit/KitTypes.hpp"

#include "runtime/RuntimeTypes.hpp"

namespace kit {

void registerKitTypes() { sl::registerRuntimeTypes(); }

}  // namespace kit
