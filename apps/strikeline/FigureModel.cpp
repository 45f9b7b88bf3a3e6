/*
 * Turns a figure's look and pose, or a gun's kind, into coloured primitives appended to the
 * caller's list. Joint angles are worked out first, from clip, gait, flinch and death in that
 * order; then a chain of matrices runs from the root through pelvis and spine to head and limbs,
 * and each solid hangs off one link. A figure's rifle is built in the spine's frame by the public
 * gun builder. Nothing is kept between calls, so the same arguments give the same parts.
 */
#include "apps/strikeline/FigureModel.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "apps/strikeline/SurfaceTextures.hpp"

namespace sl::client {

namespace {

// Indices into kPrimitiveNames, so they must follow its order. The code below treats the cylinder
// as two units tall along Y and one across.
constexpr int kCube = 0, kSphere = 1, kCylinder = 3;
constexpr float kPi = 3.14159265358979f;

// Products of these read from parent to child: the rightmost matrix acts on the mesh first. A part
// is written frame * T * S, sized about its own centre and then moved into place.
glm::mat4 T(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}
glm::mat4 S(float x, float y, float z) {
    return glm::scale(glm::mat4(1.0f), {x, y, z});
}
// A positive angle tips +Y toward +Z and so swings -Y toward -Z. The spine, which points up, leans
// forward with a positive angle, while arms and legs, which hang down, need a negative one to go
// forward.
glm::mat4 Rx(float a) {
    return glm::rotate(glm::mat4(1.0f), a, {1, 0, 0});
}
glm::mat4 Ry(float a) {
    return glm::rotate(glm::mat4(1.0f), a, {0, 1, 0});
}
// A positive angle swings a hanging limb toward +X; the arms multiply it by their side, so a
// positive roll means outward on both and a negative one means across the chest.
glm::mat4 Rz(float a) {
    return glm::rotate(glm::mat4(1.0f), a, {0, 0, 1});
}

void add(std::vector<ModelPart>& out, int mesh, const glm::mat4& m, glm::vec3 c,
         int surface = kPlain) {
    out.push_back({mesh, m, glm::vec4(c, 1.0f), surface});
}

// Joint angles in radians: swings forward are positive, bends are positive.
struct Joints {
    float hipL = 0, hipR = 0, kneeL = 0, kneeR = 0;
    float shoulderL = 0, shoulderR = 0, rollL = 0.08f, rollR = 0.08f;
    float elbowL = 0.1f, elbowR = 0.1f;
    // A positive spine or head angle leans forward. The bob is a length added to the hip height,
    // not an angle.
    float spine = 0, twist = 0, head = 0, headRoll = 0, bob = 0;
    bool rifleRaised = false;  // at the shoulder, else held low across the body
};

// Builds the angles in layers, and the order matters: the clip gives the base, the gait adds to it
// or replaces it, the flinch is subtracted, and death comes last to overwrite limbs, spine and
// head.
Joints jointsFor(const FigureLook& look, const FigurePose& p) {
    Joints j;
    const float breathe = std::sin(p.time * 1.7f);
    const bool shamble = look.gait != Gait::Soldier;
    switch (p.clip) {
        case Clip::Idle:
        case Clip::Hit:
            j.spine = 0.02f + 0.01f * breathe;
            j.bob = 0.005f * breathe;
            break;
        case Clip::Walk:
        case Clip::Run: {
            const bool run = p.clip == Clip::Run;
            const float strideLength = run ? 1.6f : 1.1f;
            // The phase comes from distance and not from time, so the legs stop when the figure
            // does. Walking, a cycle of two steps takes 1.1 units: after 0.275 the phase is a
            // quarter turn, s is 1, and a soldier's hips stand at 0.45 and -0.45.
            const float phase = p.stride / strideLength * 2.0f * kPi;
            const float s = std::sin(phase), c = std::cos(phase);
            const float reach = shamble ? (run ? 0.5f : 0.35f) : (run ? 0.75f : 0.45f);
            j.hipL = reach * s;
            j.hipR = -reach * s;
            // The max keeps a knee from bending the wrong way, and the opposite signs let only one
            // knee at a time bend beyond the constant 0.05.
            j.kneeL = std::max(0.0f, -c) * (run ? 1.2f : 0.6f) + 0.05f;
            j.kneeR = std::max(0.0f, c) * (run ? 1.2f : 0.6f) + 0.05f;
            j.shoulderL = -0.5f * reach * s;
            j.shoulderR = 0.5f * reach * s;
            j.elbowL = j.elbowR = run ? 1.2f : 0.3f;
            j.spine = run ? 0.22f : 0.05f;
            j.bob = std::abs(s) * (run ? 0.05f : 0.025f);
            j.twist = 0.08f * s;
            break;
        }
        case Clip::Attack:
            j.spine = 0.05f;
            break;
        case Clip::Death:
            break;
    }
    if (look.gait == Gait::Shamble) {
        // Arms reach out in front, the head lolls, the body lurches to one side.
        const float sway = std::sin(p.time * 2.1f + p.stride);
        // These replace the walk's arm swing, while spine and knee are added to, so the steps
        // still show. The sway runs on time as well as distance and goes on when the figure stands
        // still.
        j.shoulderL = 1.35f + 0.12f * sway;
        j.shoulderR = 1.25f - 0.12f * sway;
        j.elbowL = 0.25f;
        j.elbowR = 0.4f;
        j.spine += 0.18f;
        j.head = 0.25f;
        j.headRoll = 0.3f + 0.1f * sway;
        j.kneeR += 0.15f;  // a dragging leg
        if (p.clip == Clip::Attack) {
            // A clawing strike, once a second: both arms rise and come down.
            const float strike = 0.5f + 0.5f * std::sin(p.seconds * 2.0f * kPi);
            // Strike runs from 0 to 1. At 0.25 s it is 1: shoulders at 1.9, elbows nearly straight
            // at 0.2, spine at 0.1. At 0.75 s it is 0: shoulders down to 0.9, elbows at 0.8, spine
            // bent to 0.45.
            j.shoulderL = j.shoulderR = 0.9f + 1.0f * strike;
            j.elbowL = j.elbowR = 0.2f + 0.6f * (1.0f - strike);
            j.spine = 0.1f + 0.35f * (1.0f - strike);
        }
    } else if (look.gait == Gait::Lumber) {
        j.shoulderL += 0.25f;
        j.shoulderR += 0.25f;
        j.rollL = j.rollR = 0.3f;
        j.elbowL = j.elbowR = 0.5f;
        j.spine += 0.3f;
        j.head = -0.15f;
        if (p.clip == Clip::Attack) {
            const float swing = 0.5f + 0.5f * std::sin(p.seconds * 5.0f);
            j.shoulderR = 0.4f + 2.2f * swing;
            j.elbowR = 0.3f;
            // A negative twist turns the shoulder at +X, the one that strikes, forward.
            j.twist = -0.3f * swing;
            j.spine = 0.2f + 0.25f * swing;
        }
    } else if (look.rifle) {
        // A soldier keeps the rifle in both hands: at the shoulder in a fight, low otherwise.
        j.rifleRaised = p.clip == Clip::Attack;
        // Reached only with the soldier's gait. A shambling or lumbering look with a rifle would
        // keep rifleRaised false and have the gun drawn low.
        if (j.rifleRaised) {
            // Both arms reach forward and in to the rifle at the right shoulder.
            j.shoulderR = 1.2f;
            // No solver ties the hands to the gun: these angles and the grip offsets in poseFigure
            // are separate numbers, and a change to one needs the other adjusted.
            j.rollR = -0.25f;
            j.elbowR = 0.35f;
            j.shoulderL = 1.45f;
            j.rollL = -0.55f;
            j.elbowL = 0.15f;
            j.spine = 0.02f - 0.12f * p.recoil;
            j.head = 0.1f;
        } else {
            j.shoulderR = 0.45f;
            j.rollR = -0.15f;
            j.elbowR = 0.7f;
            j.shoulderL = 0.9f;
            j.rollL = -0.5f;
            j.elbowL = 0.5f;
        }
    }
    // A flinch: the upper body snaps back and recovers.
    j.spine -= 0.45f * p.hit;
    // Subtracted after the gait is applied, so the flinch shows in walking and attacking alike;
    // the death pose below then assigns spine and head, and a dead figure does not flinch.
    j.head -= 0.5f * p.hit;
    if (p.clip == Clip::Death) {
        // Limp: arms flung out along the ground, one knee up, head back.
        const float d = std::clamp(p.seconds / 0.7f, 0.0f, 1.0f);
        // Lets raised arms sink instead of jumping. A shambler's shoulders, 1.35 and 1.25 with
        // sway that cancels out, average 1.3; halfway, at 0.35 s, held is 0.65 and the shoulders
        // stand at 0.5 and 0.6.
        const float held = (j.shoulderL + j.shoulderR) * 0.5f * (1.0f - d);
        j.shoulderL = held - 0.3f * d;
        j.shoulderR = held - 0.1f * d;
        j.rollL = 0.5f * d + 0.1f;  // the side it rolls onto
        j.rollR = 1.2f * d + 0.1f;
        j.elbowL = j.elbowR = 0.3f;
        j.hipL = 0.35f * d;
        j.hipR = -0.05f * d;
        j.kneeL = 0.6f * d;
        j.kneeR = 0.1f;
        j.spine = -0.1f * d;
        j.head = -0.3f * d;
        j.twist = 0.0f;
        j.bob = 0.0f;
    }
    return j;
}

}  // namespace

FigureLook figureLook(FigureKind kind, int variant) {
    FigureLook f;
    switch (kind) {
        case FigureKind::Soldier:
            f.top = {0.32f, 0.38f, 0.24f};
            f.legs = {0.26f, 0.3f, 0.2f};
            f.gear = {0.22f, 0.25f, 0.17f};
            f.headgear = Headgear::Helmet;
            f.vest = true;
            f.rifle = true;
            break;
        case FigureKind::Zombie:
            f.height = 1.76f;
            f.build = 0.92f;
            f.skin = {0.55f, 0.68f, 0.45f};
            f.top = {0.42f, 0.36f, 0.32f};
            f.legs = {0.24f, 0.26f, 0.34f};
            f.boots = {0.3f, 0.25f, 0.2f};
            f.gait = Gait::Shamble;
            break;
        case FigureKind::Brute:
            f.height = 1.98f;
            f.build = 1.55f;
            f.skin = {0.62f, 0.5f, 0.46f};
            f.top = {0.45f, 0.3f, 0.25f};
            f.legs = {0.3f, 0.25f, 0.2f};
            f.gear = {0.25f, 0.2f, 0.18f};
            f.gait = Gait::Lumber;
            break;
        case FigureKind::Companion:
            f.top = {0.3f, 0.42f, 0.58f};
            f.legs = {0.22f, 0.27f, 0.36f};
            f.gear = {0.18f, 0.22f, 0.3f};
            f.headgear = Headgear::Cap;
            f.backpack = true;
            f.rifle = true;
            break;
        case FigureKind::Hero: {
            f.rifle = true;
            // The remainder wraps large numbers, so 7 gives the look of 2. A negative variant that
            // is not a multiple of 5 has a negative remainder and falls to the default.
            switch (variant % 5) {
                case 0:  // a commando in green, helmet and vest
                    f.top = {0.25f, 0.45f, 0.25f};
                    f.legs = {0.22f, 0.32f, 0.2f};
                    f.gear = {0.16f, 0.24f, 0.14f};
                    f.headgear = Headgear::Helmet;
                    f.vest = true;
                    break;
                case 1:  // a desert scout: tan, cap and pack, slight
                    f.build = 0.9f;
                    f.top = {0.62f, 0.54f, 0.36f};
                    f.legs = {0.5f, 0.42f, 0.3f};
                    f.gear = {0.4f, 0.32f, 0.2f};
                    f.headgear = Headgear::Cap;
                    f.backpack = true;
                    break;
                case 2:  // a heavy in urban grey with a hood
                    f.height = 1.86f;
                    f.build = 1.25f;
                    f.top = {0.32f, 0.32f, 0.37f};
                    f.legs = {0.2f, 0.2f, 0.24f};
                    f.gear = {0.12f, 0.12f, 0.14f};
                    f.headgear = Headgear::Hood;
                    f.vest = true;
                    f.backpack = true;
                    break;
                case 3:  // a ranger in rust red with a beret, tall and lean
                    f.height = 1.86f;
                    f.build = 0.88f;
                    f.skin = {0.62f, 0.45f, 0.34f};
                    f.top = {0.55f, 0.26f, 0.2f};
                    f.legs = {0.24f, 0.2f, 0.18f};
                    f.gear = {0.5f, 0.1f, 0.1f};
                    f.headgear = Headgear::Beret;
                    break;
                default:  // a marine in navy blue, helmet, vest and pack
                    f.build = 1.1f;
                    f.skin = {0.78f, 0.62f, 0.5f};
                    f.top = {0.2f, 0.3f, 0.52f};
                    f.legs = {0.15f, 0.2f, 0.35f};
                    f.gear = {0.12f, 0.16f, 0.26f};
                    f.headgear = Headgear::Helmet;
                    f.vest = true;
                    f.backpack = true;
                    break;
            }
            break;
        }
    }
    return f;
}

// The frames hold only turns and shifts; a size is multiplied in last, for the one part it belongs
// to, so a child never inherits its parent's scale. Arms and head hang off the spine and follow
// its lean; the legs hang off the pelvis and do not.
glm::vec3 poseFigure(const FigureLook& look, const FigurePose& pose, const glm::mat4& root,
                     std::vector<ModelPart>& out) {
    const Joints j = jointsFor(look, pose);
    const float k = look.height / 1.8f, b = look.build;
    // At average height a straight leg ends 0.92 - 0.45 - 0.43 = 0.04 above the root, and the
    // boot's offset and thickness bring the sole to -0.01. Changing one of these lengths alone
    // lifts the figure or sinks it.
    const float hipY = 0.92f * k, thigh = 0.45f * k, shin = 0.43f * k;
    const float torso = 0.52f * k, upperArm = 0.3f * k, foreArm = 0.28f * k;
    // A lumbering brute has limbs as heavy as its frame.
    const float limbs = look.gait == Gait::Lumber ? b : std::sqrt(b);
    const float armW = 0.1f * limbs, legW = 0.13f * limbs;

    glm::mat4 base = root;
    if (pose.clip == Clip::Death) {
        // Falls backwards about the feet, fast at the end, and lies on the ground.
        const float d = std::clamp(pose.seconds / 0.6f, 0.0f, 1.0f);
        // Squaring d makes the fall speed up: at 0.3 s d is 0.5 and the body has tipped 22.5 of
        // its 90 degrees.
        const float fall = d * d * 0.5f * kPi;
        // Turning before the hips are raised puts the pivot at the feet. The lift makes room for
        // half the body's depth, 0.12 at average build, and the Rz rolls the lying figure 18
        // degrees to one side.
        base = root * T(0.0f, 0.16f * d, 0.0f) * Rz(0.2f * fall) * Rx(-fall);
    }
    // The pelvis takes half the twist and the spine adds the whole of it, so the shoulders turn by
    // 1.5 times the angle and the legs by half.
    const glm::mat4 pelvis = base * T(0.0f, hipY + j.bob, 0.0f) * Ry(j.twist * 0.5f);
    add(out, kCube, pelvis * T(0, 0.02f, 0) * S(0.36f * b, 0.18f, 0.22f * b), look.legs, kCloth);

    const glm::mat4 spine = pelvis * Rx(j.spine) * Ry(j.twist);
    add(out, kCube, spine * T(0, torso * 0.5f, 0) * S(0.42f * b, torso, 0.24f * b), look.top,
        kCloth);
    if (look.vest)
        add(out, kCube, spine * T(0, torso * 0.55f, 0.005f) * S(0.45f * b, torso * 0.6f, 0.28f * b),
            look.gear, kCloth);
    if (look.backpack)
        add(out, kCube, spine * T(0, torso * 0.55f, -0.19f * b) * S(0.32f * b, 0.38f * k, 0.16f),
            look.gear, kCloth);

    // The head and what it wears.
    const glm::mat4 neck = spine * T(0, torso, 0);
    add(out, kCube, neck * T(0, 0.04f, 0) * S(0.1f, 0.08f, 0.1f), look.skin);
    const float headSize = 0.25f * k;
    // The turn comes before the last shift, so the head nods about the neck and not about its own
    // centre.
    const glm::mat4 head =
        neck * T(0, 0.06f, 0) * Rx(j.head) * Rz(j.headRoll * 0.5f) * T(0, headSize * 0.55f, 0);
    add(out, kSphere, head * S(headSize * 0.88f, headSize, headSize * 0.95f), look.skin);
    // Eyes: dark slits that show where the figure faces.
    for (float side : {-1.0f, 1.0f})
        add(out, kCube, head * T(side * 0.045f, 0.015f, headSize * 0.45f) * S(0.04f, 0.018f, 0.02f),
            look.gait == Gait::Shamble ? glm::vec3(0.8f, 0.75f, 0.2f) : glm::vec3(0.08f));
    switch (look.headgear) {
        case Headgear::Helmet:
            add(out, kSphere,
                head * T(0, 0.05f, -0.005f) *
                    S(headSize * 1.05f, headSize * 0.75f, headSize * 1.1f),
                look.gear);
            break;
        case Headgear::Cap:
            add(out, kCylinder,
                head * T(0, 0.07f, 0) * S(headSize * 0.95f, 0.04f, headSize * 0.98f), look.gear);
            add(out, kCube, head * T(0, 0.07f, headSize * 0.55f) * S(headSize * 0.7f, 0.02f, 0.1f),
                look.gear);
            break;
        case Headgear::Beret:
            add(out, kSphere,
                head * T(-0.03f, 0.085f, 0) * Rz(0.25f) *
                    S(headSize * 1.05f, headSize * 0.35f, headSize),
                look.gear);
            break;
        case Headgear::Hood:
            add(out, kSphere,
                head * T(0, 0.01f, -0.02f) *
                    S(headSize * 1.04f, headSize * 1.06f, headSize * 1.04f),
                look.gear);
            add(out, kCube,
                head * T(0, -0.02f, headSize * 0.42f) * S(headSize * 0.7f, headSize * 0.3f, 0.04f),
                look.skin);
            break;
        case Headgear::None:
            break;
    }

    // Arms from the shoulders: the upper arm, the forearm and the hand.
    auto arm = [&](float side, float swing, float roll, float elbow) {
        const glm::mat4 shoulder =
            spine * T(side * 0.26f * b, torso - 0.06f, 0) * Rx(-swing) * Rz(side * roll);
        add(out, kCube, shoulder * T(0, -upperArm * 0.5f, 0) * S(armW, upperArm, armW), look.top,
            kCloth);
        const glm::mat4 forearm = shoulder * T(0, -upperArm, 0) * Rx(-elbow);
        add(out, kCube, forearm * T(0, -foreArm * 0.5f, 0) * S(armW * 0.9f, foreArm, armW * 0.9f),
            look.gait == Gait::Shamble ? look.skin : look.top, kCloth);
        add(out, kCube, forearm * T(0, -foreArm - 0.04f, 0) * S(armW * 0.85f, 0.09f, armW),
            look.skin);
    };
    arm(-1.0f, j.shoulderL, j.rollL, j.elbowL);
    arm(1.0f, j.shoulderR, j.rollR, j.elbowR);

    // Legs from the hips: thigh, shin and boot.
    auto leg = [&](float side, float swing, float knee) {
        const glm::mat4 hip = pelvis * T(side * 0.11f * b, 0, 0) * Rx(-swing);
        add(out, kCube, hip * T(0, -thigh * 0.5f, 0) * S(legW, thigh, legW * 1.05f), look.legs,
            kCloth);
        // Positive here and negative at the elbow, as a knee folds backwards and an elbow
        // forwards.
        const glm::mat4 shinAt = hip * T(0, -thigh, 0) * Rx(knee);
        add(out, kCube, shinAt * T(0, -shin * 0.5f, 0) * S(legW * 0.9f, shin, legW * 0.95f),
            look.legs, kCloth);
        add(out, kCube, shinAt * T(0, -shin - 0.01f, 0.05f) * S(legW, 0.08f, 0.26f), look.boots);
    };
    leg(-1.0f, j.hipL, j.kneeL);
    leg(1.0f, j.hipR, j.kneeR);

    // A dead figure's rifle is not drawn, and the function then returns the root's origin even
    // though the look has one.
    if (look.rifle && pose.clip != Clip::Death) {
        // The gun follows the spine, not the hands, so swinging arms do not shake it. Recoil draws
        // it back by up to 0.06 and tips the muzzle up; held low, it points down and across toward
        // -X.
        const glm::mat4 grip =
            j.rifleRaised ? spine * T(0.12f * b, torso - 0.12f, 0.28f - 0.06f * pose.recoil) *
                                Rx(-0.08f * pose.recoil)
                          : spine * T(0.02f * b, torso - 0.3f, 0.3f) * Ry(-0.4f) * Rx(0.5f);
        buildGun(GunKind::Rifle, grip, out);
        return glm::vec3(grip * glm::vec4(gunMuzzle(GunKind::Rifle), 1.0f));
    }
    return glm::vec3(root[3]);
}

// Number 2 and any number not listed give the rifle; grenade and carbine cannot be reached from a
// number.
GunKind gunForNumber(int weaponNumber) {
    switch (weaponNumber) {
        case 1:
            return GunKind::Pistol;
        case 3:
            return GunKind::Smg;
        case 4:
            return GunKind::Shotgun;
        case 5:
            return GunKind::Sniper;
        default:
            return GunKind::Rifle;
    }
}

// These points repeat numbers from buildGun, so change both together: the rifle's barrel starts at
// 0.28 and is 0.34 long, which gives 0.62. The carbine shares that point, within a centimetre of
// its own barrel's end.
glm::vec3 gunMuzzle(GunKind kind) {
    switch (kind) {
        case GunKind::Pistol:
            return {0, 0.06f, 0.17f};
        case GunKind::Smg:
            return {0, 0.05f, 0.4f};
        case GunKind::Shotgun:
            return {0, 0.06f, 0.72f};
        case GunKind::Sniper:
            return {0, 0.05f, 0.95f};
        case GunKind::Grenade:
            return {0, 0, 0};
        case GunKind::Rifle:
        case GunKind::Carbine:
            break;
    }
    return {0, 0.05f, 0.62f};
}

void buildGun(GunKind kind, const glm::mat4& at, std::vector<ModelPart>& out) {
    const glm::vec3 steel{0.16f, 0.16f, 0.18f}, dark{0.09f, 0.09f, 0.1f};
    const glm::vec3 wood{0.45f, 0.28f, 0.14f}, tan{0.55f, 0.48f, 0.34f};
    auto box = [&](glm::vec3 centre, glm::vec3 size, glm::vec3 colour) {
        add(out, kCube, at * T(centre.x, centre.y, centre.z) * S(size.x, size.y, size.z), colour,
            kMetal);
    };
    // The cylinder stands along Y, so a quarter turn lays it along Z, and half the length is
    // enough as a scale because the mesh is two units tall.
    auto barrel = [&](glm::vec3 from, float length, float radius, glm::vec3 colour) {
        // A cylinder along +Z from `from`.
        add(out, kCylinder,
            at * T(from.x, from.y, from.z + length * 0.5f) * Rx(0.5f * kPi) *
                S(radius * 2.0f, length * 0.5f, radius * 2.0f),
            colour, kMetal);
    };
    switch (kind) {
        case GunKind::Pistol:
            box({0, 0.06f, 0.06f}, {0.035f, 0.04f, 0.2f}, steel);    // slide
            box({0, 0.0f, 0.0f}, {0.03f, 0.12f, 0.045f}, dark);      // grip
            box({0, 0.02f, 0.04f}, {0.01f, 0.03f, 0.05f}, dark);     // trigger guard
            box({0, 0.085f, 0.14f}, {0.01f, 0.012f, 0.012f}, dark);  // front sight
            break;
        case GunKind::Rifle:
            // Boxes are placed by their centres, so neighbours have to be worked out to meet: the
            // receiver reaches 0.1 + 0.18 = 0.28, where the barrel begins.
            box({0, 0.05f, 0.1f}, {0.05f, 0.07f, 0.36f}, steel);    // receiver
            barrel({0, 0.05f, 0.28f}, 0.34f, 0.012f, dark);         // barrel
            box({0, 0.045f, 0.36f}, {0.055f, 0.06f, 0.18f}, dark);  // handguard
            box({0, -0.01f, 0.14f}, {0.035f, 0.13f, 0.06f}, dark);  // magazine
            box({0, -0.02f, 0.0f}, {0.03f, 0.09f, 0.04f}, dark);    // grip
            box({0, 0.04f, -0.14f}, {0.04f, 0.08f, 0.2f}, dark);    // stock
            box({0, 0.1f, 0.08f}, {0.02f, 0.03f, 0.08f}, dark);     // sight
            break;
        case GunKind::Carbine:  // wooden furniture and a curved magazine
            box({0, 0.05f, 0.1f}, {0.05f, 0.07f, 0.34f}, steel);
            barrel({0, 0.055f, 0.27f}, 0.36f, 0.012f, dark);
            box({0, 0.04f, 0.34f}, {0.055f, 0.06f, 0.16f}, wood);
            // Calls `add` directly because `box` cannot tilt a part; the negative turn brings the
            // magazine's lower end forward.
            add(out, kCube, at * T(0, -0.02f, 0.17f) * Rx(-0.35f) * S(0.035f, 0.14f, 0.055f),
                {0.2f, 0.12f, 0.06f}, kMetal);
            box({0, -0.02f, 0.0f}, {0.03f, 0.09f, 0.04f}, wood);
            box({0, 0.02f, -0.16f}, {0.045f, 0.09f, 0.24f}, wood);
            break;
        case GunKind::Smg:
            box({0, 0.05f, 0.1f}, {0.05f, 0.07f, 0.28f}, dark);  // body
            barrel({0, 0.05f, 0.24f}, 0.16f, 0.014f, steel);
            box({0, -0.03f, 0.17f}, {0.03f, 0.14f, 0.04f}, steel);  // long straight mag
            box({0, -0.02f, 0.0f}, {0.03f, 0.09f, 0.04f}, dark);
            box({0, 0.06f, -0.1f}, {0.03f, 0.03f, 0.14f}, steel);  // folding stock
            break;
        case GunKind::Shotgun:
            barrel({0, 0.07f, 0.1f}, 0.62f, 0.016f, steel);        // barrel
            barrel({0, 0.035f, 0.12f}, 0.48f, 0.014f, dark);       // tube
            box({0, 0.035f, 0.35f}, {0.05f, 0.05f, 0.14f}, wood);  // pump
            box({0, 0.05f, 0.05f}, {0.05f, 0.08f, 0.16f}, steel);  // receiver
            box({0, 0.0f, -0.15f}, {0.045f, 0.1f, 0.28f}, wood);   // stock
            break;
        case GunKind::Sniper:
            box({0, 0.05f, 0.12f}, {0.05f, 0.07f, 0.4f}, tan);  // stock and body
            barrel({0, 0.06f, 0.3f}, 0.65f, 0.011f, dark);
            barrel({0, 0.13f, 0.0f}, 0.3f, 0.025f, dark);            // scope
            box({0, 0.1f, 0.15f}, {0.02f, 0.05f, 0.02f}, dark);      // scope mount
            box({0, 0.0f, 0.12f}, {0.03f, 0.07f, 0.05f}, dark);      // magazine
            box({0, 0.02f, -0.2f}, {0.045f, 0.11f, 0.26f}, tan);     // butt
            box({0, -0.02f, 0.45f}, {0.005f, 0.08f, 0.005f}, dark);  // bipod
            break;
        case GunKind::Grenade:
            add(out, kSphere, at * S(0.07f, 0.085f, 0.07f), {0.25f, 0.33f, 0.2f}, kMetal);
            box({0, 0.05f, 0}, {0.02f, 0.03f, 0.02f}, steel);
            box({0.02f, 0.045f, 0}, {0.012f, 0.05f, 0.02f}, steel);  // lever
            break;
    }
}

}  // namespace sl::client
