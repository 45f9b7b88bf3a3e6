/*
 * Keeps one carrier per run by testing and setting a class-wide flag through the keep-first rule.
 */
#include "game/profile/DontDestroyOnLoad.hpp"

#include "game/profile/KeepFirst.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Log.hpp"

namespace game {

void DontDestroyOnLoad::describe(sl::TypeTable<DontDestroyOnLoad>& t) {
    t.classField("created", &DontDestroyOnLoadShared::created);
}

void DontDestroyOnLoad::onCreate() {
    log().info("Dont destroy : " + gameObject().name());
    bool& created = runtime().shared<DontDestroyOnLoadShared>().created;
    // Nothing here clears the flag, so later carriers remove themselves even after the kept object
    // is gone.
    if (keepFirst(*this, created, Keep::AcrossSceneLoads)) created = true;
}

}  // namespace game
