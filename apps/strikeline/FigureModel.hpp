#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace sl::client {

// One solid of a drawn model: a primitive (the index of its name in kPrimitiveNames) placed by
// a world matrix, in one colour, on one of the generated surfaces (0: plain).
struct ModelPart {
    int mesh = 0;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    int surface = 0;
};

enum class Headgear { None, Helmet, Cap, Beret, Hood };
enum class Gait { Soldier, Shamble, Lumber };

// A figure as a compact description: its size, build and colours, what it wears and carries.
// Every figure of the game is one of these, posed by code (poseFigure).
struct FigureLook {
    float height = 1.8f;  // feet to the top of the head
    float build = 1.0f;   // width of the shoulders, hips and limbs against an average build
    glm::vec3 skin{0.85f, 0.7f, 0.55f};
    glm::vec3 top{0.3f, 0.38f, 0.22f};  // shirt or jacket
    glm::vec3 legs{0.25f, 0.3f, 0.2f};
    glm::vec3 boots{0.12f, 0.1f, 0.08f};
    glm::vec3 gear{0.2f, 0.22f, 0.16f};  // vest, pack and headgear
    Headgear headgear = Headgear::None;
    bool vest = false;
    bool backpack = false;
    bool rifle = false;  // carries a rifle in both hands
    Gait gait = Gait::Soldier;
};

enum class FigureKind { Soldier, Zombie, Brute, Companion, Hero };
// The look of a kind; heroes differ by `variant` (0 to 4, the five playable characters).
FigureLook figureLook(FigureKind kind, int variant = 0);

// What a figure is doing, as the clip it plays and how far into it.
enum class Clip { Idle, Walk, Run, Attack, Hit, Death };
struct FigurePose {
    Clip clip = Clip::Idle;
    float seconds = 0.0f;  // time since the clip started (Death: since the death)
    float stride = 0.0f;   // distance walked, which sets the legs' phase
    float time = 0.0f;     // a running clock for breathing and swaying
    float hit = 0.0f;      // 1 at a hit, falling to 0: a flinch laid over any clip
    float recoil = 0.0f;   // 1 at a shot, falling to 0
};

// Appends the parts of `look` posed by `pose`, standing at `root` (feet at its origin, facing
// its +Z, unscaled). A dead figure falls on its back about its feet and stays lying.
// Returns where the muzzle of its rifle is (the root's origin without one).
glm::vec3 poseFigure(const FigureLook& look, const FigurePose& pose, const glm::mat4& root,
                     std::vector<ModelPart>& out);

// The guns, each its own model: +Z forward, the grip at the origin, in metres.
enum class GunKind { Pistol, Rifle, Smg, Shotgun, Sniper, Grenade, Carbine };
// Weapon numbers 1 to 5 are the pistol, the M416, the MP5, the shotgun and the sniper.
GunKind gunForNumber(int weaponNumber);
void buildGun(GunKind kind, const glm::mat4& at, std::vector<ModelPart>& out);
// Where the gun's muzzle is in its own frame.
glm::vec3 gunMuzzle(GunKind kind);

}  // namespace sl::client
