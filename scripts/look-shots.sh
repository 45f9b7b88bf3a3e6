#!/usr/bin/env bash
# Pictures of how the game looks, made under Xvfb with Mesa's software renderer into
# docs/images/: figures walking, attacking and falling, each gun in hand, a blast, one level of
# each mode and the main menu's figure.
#   scripts/look-shots.sh [build-dir]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
client="$build/apps/strikeline/strikeline"
out="$root/docs/images"
[ -x "$client" ] || { echo "look-shots: no client at $client (build the strikeline target)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "look-shots: xvfb-run is needed" >&2; exit 2; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME SCRIPT: runs the session script in the window and keeps its last frame.
shot() {
    printf '%b' "$2" >"$work/$1.play"
    if xvfb-run -a -s "-screen 0 1280x720x24" "$client" --mute --content "$root/content" \
        --script "$work/$1.play" --screenshot "$out/look-$1.png" >"$work/$1.log" 2>&1; then
        echo "docs/images/look-$1.png"
    else
        echo "look-shots: $1 failed:" >&2
        tail -5 "$work/$1.log" >&2
        touch "$work/failed"
        return 1
    fi
}

# The kit's yard with one enemy and a player who cannot die.
yard='load KitYard\nframes 1\nset @Player:Player.hitPoints 100000\nset @Enemies/Zombie.active false\nset @Enemies/Brute.active false\n'
yard_soldier="${yard}set @Enemies.active true\n"

shot soldier-walk "${yard_soldier}set @Enemies/Soldier:EnemyAI.sightRange float 0\nset @Enemies/Soldier:EnemyAI.hearingRange float 0\nset @Player.position (2,0,9)\nset @Player.rotation (0,40,0)\nwait 2.2\n" &
shot zombie-attack "${yard}set @Enemies/Soldier.active false\nset @Enemies/Zombie.active true\nset @Enemies.active true\nset @Enemies/Zombie.position (0.4,0,-2.3)\nset @Enemies/Zombie.rotation (0,180,0)\nwait 1.3\n" &
shot kill "${yard_soldier}set @Enemies/Soldier.position (0,0,0)\nset @Enemies/Soldier.rotation (0,180,0)\nframes 1\nlook 0 -40\nframes 1\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 0.5\n" &
shot blast "${yard}set @Enemies.active false\ninstantiate explosion at 0 0.3 4\nwait 0.2\n" &
wait
# From level 17 on, a death leaves smoke and a scorch; the planted bomb blinks.
shot smoke-scorch "store set level int 20\n${yard_soldier}set @Enemies/Soldier.position (0,0,0)\nset @Enemies/Soldier.rotation (0,180,0)\nframes 1\nlook 0 -60\nframes 1\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 0.3\nkey 323\nwait 1.6\n" &
shot bomb "${yard}set @Enemies.active false\ninstantiate timeBomb at 0 0 -1\nlook 0 -200\nframes 1\nwait 0.1\n" &
# The shop's gun and the character carousel: the models themselves.
shot shop 'launch\nwait 3\ncall MainMenuUI.ShopPan\nframes 20\n' &
shot characters 'launch\nwait 3\ncall MainMenuUI.SelectTeamPan\nframes 2\ncall MainMenuUI.ForwareCharacterCheck 1\nframes 40\n' &
wait

# Each gun in hand, just after a shot (the flash), the sniper's also through its scope.
guns='Pistol M416 Mp5 ShotGun Sniper'
for gun in $guns; do
    shot "gun-$(echo "$gun" | tr 'A-Z' 'a-z')" "${yard}set @Enemies.active false\nset @Player/Camera/Pistol:Weapon.owned bool false\nset @Player/Camera/${gun}:Weapon.owned bool true\nkey 101\nframes 2\nkey 323\nframes 1\n" &
done
wait
shot grenade-arc "${yard}set @Enemies.active false\nstore set grenade int 1\nset @Player/Camera/Grenade:Weapon.magazine int 1\nlook 0 50\nframes 1\nkey 103\nwait 0.5\nset @Player.position (7,0,3)\nset @Player.rotation (0,-90,0)\nwait 0.35\n" &
shot reload "${yard}set @Enemies.active false\nkey 323\nframes 3\nkey 114\nwait 0.5\n" &
shot gun-sniper-scope "${yard}set @Enemies.active false\nset @Player/Camera/Pistol:Weapon.owned bool false\nset @Player/Camera/Sniper:Weapon.owned bool true\nkey 101\nframes 2\nkey-hold 324\nwait 0.5\n" &
wait

# One level of each mode, and the main menu's turning figure.
level() { printf 'store set level int %s\\nstore set levelUnlock int 25\\nload GamePlay\\nframes 150\\n' "$1"; }
shot compound "$(level 3)" &
shot battle "$(level 12)" &
shot survival "$(level 20)" &
shot finale "$(level 25)" &
shot menu 'launch\nwait 3.5\n' &
wait
[ ! -e "$work/failed" ] || exit 1
