/*
 * Keeps the canvas readouts in step with the player, the gun in hand and the runtime's combat
 * tally. Each frame finds the player and the weapon holder, then updates the crosshair, health,
 * weapon and markers in turn. Hits, kills and strikes are not reported to it: it compares the
 * tally's running counts and the hit points with those it saw last, and turns a difference into a
 * timer. Most canvas values are written only when they differ from what is already there.
 */
#include "kit/hud/Hud.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "kit/combat/CombatTally.hpp"
#include "kit/enemies/BodyPart.hpp"
#include "kit/enemies/Enemy.hpp"
#include "kit/enemies/EnemyBody.hpp"
#include "kit/player/Player.hpp"
#include "kit/weapons/Weapon.hpp"
#include "kit/weapons/WeaponHolder.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/input/Input.hpp"
#include "runtime/models/Camera.hpp"
#include "runtime/physics/PhysicsWorld.hpp"
#include "runtime/ui/Canvas.hpp"
#include "runtime/ui/Image.hpp"
#include "runtime/ui/Readout.hpp"
#include "runtime/ui/RectTransform.hpp"
#include "runtime/ui/Text.hpp"

namespace kit {

namespace {

constexpr float kCrosshairArm = 14.0f;  // canvas pixels of each tick beyond the gap

// The hurt direction's picture for each eighth of the ring, clockwise from straight ahead.
constexpr std::array<std::string_view, 8> kHurtSprites = {
    "icons/hurtN", "icons/hurtNE", "icons/hurtE", "icons/hurtSE",
    "icons/hurtS", "icons/hurtSW", "icons/hurtW", "icons/hurtNW"};

// The names a player reads for the kit's guns, by their object's name; any other gun shows
// its object's name.
std::string_view gunName(std::string_view object) {
    if (object == "Mp5") return "MP5";
    if (object == "ShotGun") return "Shotgun";
    return object;
}

// An empty reference is skipped, and an object already in the wanted state is not switched again.
void show(const sl::Ref<sl::GameObject>& object, bool shown) {
    if (sl::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}

// Climbs from the object that was hit, often a body part's collider, to the nearest ancestor that
// is an enemy of either sort. That one decides, so a corpse answers false without looking further
// up.
bool isLiveEnemy(const sl::GameObject& hit) {
    for (const sl::GameObject* o = &hit; o; o = o->parent()) {
        if (const auto* e = o->getComponent<Enemy>()) return !e->dead();
        if (const auto* b = o->getComponent<EnemyBody>()) return !b->dead();
    }
    return false;
}

}  // namespace

Player* Hud::thePlayer() {
    if (Player* p = player.get()) return p;
    return Player::instance(runtime());
}

void Hud::onFirstFrame() {
    const CombatTally& tally = combatTally(runtime());
    // Takes the counts as they stand, so only what happens from here on raises a marker.
    seenShots_ = tally.shotsLanded;
    seenKills_ = tally.kills;
    seenStrikes_ = tally.strikesOnPlayer;
    if (const Player* p = thePlayer()) lastHitPoints_ = p->hitPoints;
    show(hitMarker, false);
    show(killMarker, false);
    if (sl::Image* edge = hurtEdge.get()) edge->gameObject().setActive(false);
    if (sl::Image* mark = hurtDirection.get()) mark->gameObject().setActive(false);
    // Fills the readouts at once instead of leaving the scene's placeholder values on the canvas.
    onFrame();
}

void Hud::onFrame() {
    Player* p = thePlayer();
    // With no player the readouts keep what they last showed.
    if (!p) return;
    const WeaponHolder* h = holder.get();
    if (!h) h = p->getComponent<WeaponHolder>();
    crosshairFrame(h);
    healthFrame(*p);
    weaponFrame(h);
    markersFrame(*p);
}

void Hud::crosshairFrame(const WeaponHolder* h) {
    sl::RectTransform* rect = crosshair.get();
    if (!rect) return;
    const Weapon* gun = h ? h->current() : nullptr;
    sl::GameObject* view = h ? h->aim() : nullptr;
    const sl::Camera* camera = view ? view->getComponent<sl::Camera>() : nullptr;
    const sl::Canvas* canvas = sl::layoutCanvasOf(rect->gameObject());

    float gap = 4.0f;
    if (gun && camera && canvas) {
        // The focal length in canvas pixels turns an angle into a distance on the canvas. On a
        // canvas 720 high with a 60 degree view it is 360 / tan(30) = about 624, so a spread of 2
        // degrees gives a gap of about 22; zoomed to 30 degrees the same spread gives about 47.
        // Clamping the spread to 45 degrees keeps the tangent from running away, and 4 is the
        // smallest gap.
        const float height = canvas->sizeOn(runtime().input().screenSize()).y;
        const float focal = height * 0.5f / std::tan(glm::radians(camera->fieldOfView * 0.5f));
        gap = std::max(4.0f, focal * std::tan(glm::radians(std::clamp(gun->spread, 0.0f, 45.0f))));
    }
    if (gap != crosshairGap_) {
        crosshairGap_ = gap;
        // The size spans both sides of the centre: a gap of 4 gives 2 * (4 + 14) = 36. As the
        // stored gap starts at -1, the first frame always sets it.
        rect->size = glm::vec2(2.0f * (gap + kCrosshairArm));
    }

    onEnemy_ = false;
    if (gun && view) {
        // The matrix's fourth column is the view's position and its third the +Z axis it looks
        // along.
        const glm::mat4 m = view->transform().worldMatrix();
        sl::RayQuery ray;
        ray.origin = glm::vec3(m[3]);
        ray.direction = glm::vec3(m[2]);
        ray.maxDistance = gun->range;
        // The ray starts inside the player's own hierarchy, so everything under its topmost object
        // is ignored; otherwise the aim could stop at the player's own colliders.
        const sl::GameObject* root = &h->gameObject();
        while (root->parent()) root = root->parent();
        ray.ignore = root;
        if (const auto hit = sl::PhysicsWorld::of(runtime()).raycast(ray))
            onEnemy_ = hit->object && isLiveEnemy(*hit->object);
    }
    if (auto* image = rect->getComponent<sl::Image>()) {
        const glm::vec4& colour = onEnemy_ ? onEnemyColour : crosshairColour;
        if (image->color != colour) image->color = colour;
    }
}

void Hud::healthFrame(const Player& p) {
    // Player copies its starting hit points into TemporaryHealth on its first frame. Until that is
    // above 0, 100 stands in, which also keeps the division below from dividing by zero.
    const float full = p.TemporaryHealth > 0.0f ? p.TemporaryHealth : 100.0f;
    const float hp = std::max(0.0f, p.hitPoints);
    if (sl::RectTransform* fill = healthFill.get()) {
        // The fill's width in the reference layout is the bar's; a share of it shows.
        const auto* bar = fill->gameObject().parent()
                              ? fill->gameObject().parent()->getComponent<sl::RectTransform>()
                              : nullptr;
        // On a bar 200 wide, 30 of 120 hit points give 200 * 0.25 = 50. The clamp keeps the fill
        // within the bar when the hit points exceed the full amount.
        const float width = (bar ? bar->size.x : fill->size.x) * std::clamp(hp / full, 0.0f, 1.0f);
        if (fill->size.x != width) fill->size.x = width;
        if (auto* image = fill->getComponent<sl::Image>()) {
            const float share = std::clamp(hp / full, 0.0f, 1.0f);
            // Green above half, amber above a quarter, red from there down; exactly half is
            // already amber.
            const glm::vec4 colour = share > 0.5f    ? glm::vec4(0.3f, 0.85f, 0.35f, 0.95f)
                                     : share > 0.25f ? glm::vec4(0.95f, 0.75f, 0.2f, 0.95f)
                                                     : glm::vec4(0.95f, 0.2f, 0.15f, 0.95f);
            if (image->color != colour) image->color = colour;
        }
    }
    if (sl::Text* text = healthText.get())
        sl::showReadout(*text, "{}", static_cast<int>(std::ceil(hp)));
    // The lower bound is 1 because Player counts anything below 1 as death, and the warning is for
    // the living.
    show(lowHealth, p.hitPoints >= 1.0f && p.hitPoints <= lowHealthAt);
}

void Hud::weaponFrame(const WeaponHolder* h) {
    const Weapon* gun = h ? h->current() : nullptr;
    if (sl::Text* text = weaponText.get()) {
        const std::string_view name = gun ? gunName(gun->gameObject().name()) : "";
        if (text->text != name) text->text.assign(name);
    }
    if (sl::Text* text = ammoText.get()) {
        if (!gun)
            sl::showReadout(*text, "");
        else if (gun->reloading())
            sl::showReadout(*text, "Reloading");
        else
            sl::showReadout(*text, "{} / {}", gun->magazine, gun->reserveAmmo);
    }
    // Multiplying instead of dividing avoids integer rounding: with a magazine of 30, 7 rounds are
    // low (28 <= 30) and 8 are not (32).
    const bool low = gun && (gun->reloading() || gun->magazine * 4 <= gun->magazineSize);
    show(lowAmmo, low);
}

void Hud::markersFrame(const Player& p) {
    const double now = runtime().time().scaledTime;
    const CombatTally& tally = combatTally(runtime());
    // Any change of the count restarts the timer, so several hits between two frames make one
    // marker.
    if (tally.shotsLanded != seenShots_) {
        seenShots_ = tally.shotsLanded;
        hitEnd_ = now + markerSeconds;
    }
    if (tally.kills != seenKills_) {
        seenKills_ = tally.kills;
        // A kill shows for twice the marker time, and while it shows the hit marker is held back.
        killEnd_ = now + markerSeconds * 2.0f;
    }
    const bool killShown = now < killEnd_;
    show(killMarker, killShown);
    show(hitMarker, !killShown && now < hitEnd_);

    // The strike is read before the hit points are compared, so a hurt that starts this frame
    // already points at its attacker.
    if (tally.strikesOnPlayer != seenStrikes_) {
        seenStrikes_ = tally.strikesOnPlayer;
        hurtFrom_ = tally.lastStrikeFrom;
        knowsHurtFrom_ = true;
    }
    if (p.hitPoints < lastHitPoints_) {
        hurtStart_ = now;
        if (!knowsHurtFrom_) hurtFrom_ = glm::vec3(0.0f);
    }
    lastHitPoints_ = p.hitPoints;
    // A negative start means never hurt; the age is then the full duration, which reads as over.
    const float age = hurtStart_ < 0.0 ? hurtSeconds : static_cast<float>(now - hurtStart_);
    const bool hurt = age < hurtSeconds;
    if (sl::Image* edge = hurtEdge.get()) {
        if (edge->gameObject().activeSelf() != hurt) edge->gameObject().setActive(hurt);
        // Starts at 0.75 and falls linearly to 0: with 0.8 seconds in all, 0.4 seconds in gives
        // 0.375.
        if (hurt) edge->color.a = 0.75f * (1.0f - age / hurtSeconds);
    }
    sl::Image* mark = hurtDirection.get();
    if (!mark) return;
    const bool pointed = hurt && knowsHurtFrom_;
    if (mark->gameObject().activeSelf() != pointed) mark->gameObject().setActive(pointed);
    if (!pointed) {
        // Once the hurt is over the attacker is forgotten, so later damage without a strike does
        // not point at an old one.
        if (!hurt) knowsHurtFrom_ = false;
        return;
    }
    // The attacker in the player's own frame: +Z ahead is up the screen, +X to the right.
    const glm::mat4 m = p.gameObject().transform().worldMatrix();
    // Only the parts along the player's right and forward axes count, so an attacker above or
    // below is shown by its heading. Normalizing takes the object's scale out.
    const glm::vec3 d = hurtFrom_ - glm::vec3(m[3]);
    const float right = glm::dot(d, glm::normalize(glm::vec3(m[0])));
    const float ahead = glm::dot(d, glm::normalize(glm::vec3(m[2])));
    // An attacker exactly at the player's position has no direction, so the mark stays where it
    // was.
    if (right == 0.0f && ahead == 0.0f) return;
    const float angle = std::atan2(right, ahead);  // clockwise from ahead
    const glm::vec3 at(std::sin(angle) * hurtRing, std::cos(angle) * hurtRing, 0.0f);
    sl::Transform& t = mark->gameObject().transform();
    if (t.localPosition() != at) t.setLocalPosition(at);
    // The angle in eighths runs from -4 to 4; adding 8 before the remainder keeps the index from
    // going negative. An attacker straight to the left is at -90 degrees: -2 + 8 = 6, the west
    // picture.
    const int eighth = static_cast<int>(std::lround(angle / (3.14159265f / 4.0f)) + 8) % 8;
    if (mark->sprite.name != kHurtSprites[static_cast<std::size_t>(eighth)])
        mark->sprite.name.assign(kHurtSprites[static_cast<std::size_t>(eighth)]);
    // The floor of 0.35 keeps the mark readable until it is switched off.
    mark->color.a = std::max(0.35f, 1.0f - age / hurtSeconds);
}

void Hud::describe(sl::TypeTable<Hud>& t) {
    t.field("player", &Hud::player);
    t.field("holder", &Hud::holder);
    t.field("crosshair", &Hud::crosshair);
    t.field("healthFill", &Hud::healthFill);
    t.field("healthText", &Hud::healthText);
    t.field("weaponText", &Hud::weaponText);
    t.field("ammoText", &Hud::ammoText);
    t.field("hitMarker", &Hud::hitMarker);
    t.field("killMarker", &Hud::killMarker);
    t.field("hurtEdge", &Hud::hurtEdge);
    t.field("hurtDirection", &Hud::hurtDirection);
    t.field("lowHealth", &Hud::lowHealth);
    t.field("lowAmmo", &Hud::lowAmmo);
    t.field("crosshairColour", &Hud::crosshairColour);
    t.field("onEnemyColour", &Hud::onEnemyColour);
    t.field("markerSeconds", &Hud::markerSeconds);
    t.field("hurtSeconds", &Hud::hurtSeconds);
    t.field("lowHealthAt", &Hud::lowHealthAt);
    t.field("hurtRing", &Hud::hurtRing);
}

}  // namespace kit
