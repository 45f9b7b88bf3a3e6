#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/Object.hpp"

namespace sl {
class Image;
class RectTransform;
class Text;
}  // namespace sl

namespace kit {

class Player;
class WeaponHolder;

// The player's readouts on the canvas: the crosshair, health, the gun in hand with its
// ammunition, the marks of a hit, a kill and of being hurt, and the low health and ammunition
// warnings. Everything it shows is a canvas object of the scene (drawn by the client, laid out
// and reported like any other), and every field may be left empty: that readout is then not
// kept. Texts are rewritten only when the value they show changes.
//
// Each frame:
//   - the crosshair's size follows the gun's spread as it looks through the camera (its gap is
//     the spread's angle at the camera's field of view, zoom included), and its colour turns
//     to `onEnemyColour` while the aim's ray meets an enemy within the gun's range;
//   - `healthFill`'s width is the share of the hit points the player started with,
//     `healthText` the hit points rounded up (0 when dead);
//   - `weaponText` names the gun in hand, `ammoText` shows its magazine and reserve;
//   - `hitMarker` shows for `markerSeconds` after any shot of the player's guns lands,
//     `killMarker` after any enemy dies (scaled time: a paused game keeps them);
//   - when the hit points fall, `hurtEdge` fades in and out over `hurtSeconds` and
//     `hurtDirection` stands on a ring round the crosshair toward the enemy that struck last;
//   - `lowHealth` shows while the hit points are at most `lowHealthAt` (and above 0),
//     `lowAmmo` while the gun's magazine is at most a quarter full (or it is reloading).
class Hud : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Hud";

    sl::Ref<Player> player;        // none: the level's player
    sl::Ref<WeaponHolder> holder;  // none: the one on the player's object
    sl::Ref<sl::RectTransform> crosshair;
    sl::Ref<sl::RectTransform> healthFill;
    sl::Ref<sl::Text> healthText;
    sl::Ref<sl::Text> weaponText;
    sl::Ref<sl::Text> ammoText;
    sl::Ref<sl::GameObject> hitMarker;
    sl::Ref<sl::GameObject> killMarker;
    sl::Ref<sl::Image> hurtEdge;
    sl::Ref<sl::Image> hurtDirection;
    sl::Ref<sl::GameObject> lowHealth;
    sl::Ref<sl::GameObject> lowAmmo;
    glm::vec4 crosshairColour{1.0f, 1.0f, 1.0f, 0.9f};
    glm::vec4 onEnemyColour{1.0f, 0.25f, 0.2f, 1.0f};
    float markerSeconds = 0.25f;
    float hurtSeconds = 0.8f;
    float lowHealthAt = 30.0f;
    float hurtRing = 150.0f;  // canvas pixels from the crosshair to the hurt direction's mark

    // Whether the aim met an enemy this frame.
    bool onEnemy() const { return onEnemy_; }

    static void describe(sl::TypeTable<Hud>& t);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    Player* thePlayer();
    void crosshairFrame(const WeaponHolder* holder);
    void healthFrame(const Player& player);
    void weaponFrame(const WeaponHolder* holder);
    void markersFrame(const Player& player);

    bool onEnemy_ = false;
    float crosshairGap_ = -1.0f;
    int seenShots_ = 0;
    int seenKills_ = 0;
    int seenStrikes_ = 0;
    float lastHitPoints_ = 0.0f;
    double hitEnd_ = -1.0;
    double killEnd_ = -1.0;
    double hurtStart_ = -1.0;
    glm::vec3 hurtFrom_{0.0f};
    bool knowsHurtFrom_ = false;
};

}  // namespace kit
