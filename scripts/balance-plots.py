#!/usr/bin/python3
"""Pictures of how hard each level is, from merged simulator reports.

  scripts/balance-plots.py [--out PREFIX] [--content DIR] MERGED.json...
  scripts/balance-plots.py --check MERGED.json...

Each MERGED.json is the `--json` of `strikeline-sim merge` (one per skill, usually). Writes:
  PREFIX-curve.png   first-attempt win rate per level for each skill, with its 95% interval
  PREFIX-time.png    time in play per level (median, and the 95th percentile) and deaths per level
  PREFIX-deaths.png  where the players died, over each level's top-down map
The maps are drawn from the level files in the content folder (every box collider, seen from
above). Needs Debian's python3-matplotlib.

--check draws nothing: it prints whether the curve meets the balance bars and exits 1 when one
fails. Each bar compares first-attempt win rates within the noise of the runs (their Wilson 95%
intervals overlap, or they do not):
  ordered   on every level, no weaker skill wins above a stronger one beyond the noise
  rising    within each mode, for every skill, no level is won above an earlier one beyond the
            noise (a level far off the mode's curve breaks this)
  novice    the weakest skill loses now and then on the hard levels of each mode: its lowest
            rate in each mode is below 95% and at least 50%
  expert    the strongest skill wins nearly everything: at least 90% on every level
"""

import argparse
import json
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Polygon  # noqa: E402

# The modes of the campaign, for the bands behind the curve: (first level, last level, name).
MODES = [(1, 8, "Elite Mission"), (9, 16, "Royale Battle"), (17, 24, "Combat Field"), (25, 25, "TDM")]
SKILL_ORDER = ["novice", "regular", "expert"]


def load(paths):
    reports = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        if report.get("report") != "strikeline-sim merged report":
            sys.exit(f"{path}: not a merged strikeline-sim report")
        reports.append(report)
    order = {name: i for i, name in enumerate(SKILL_ORDER)}
    reports.sort(key=lambda r: (order.get(r["skill"], len(order)), r["skill"]))
    return reports


def check(reports):
    """Prints each bar's verdict and the levels that break it; True when all hold."""
    def rates(r):
        return {row["level"]: row["firstAttemptWon"] for row in r["results"] if row["played"] > 0}

    table = [(r["skill"], rates(r)) for r in reports]
    broken = {"ordered": [], "rising": [], "novice": [], "expert": []}
    for i, (weak, weak_rates) in enumerate(table):
        for strong, strong_rates in table[i + 1:]:
            for level, w in weak_rates.items():
                s = strong_rates.get(level)
                if s and w["low"] > s["high"]:
                    broken["ordered"].append(f"{level}: {weak} {w['rate']:.0%} > {strong} {s['rate']:.0%}")
    for skill, skill_rates in table:
        for first, last, name in MODES:
            for level in range(first + 1, last + 1):
                later = skill_rates.get(level)
                for earlier_level in range(first, level):
                    earlier = skill_rates.get(earlier_level)
                    if later and earlier and later["low"] > earlier["high"]:
                        broken["rising"].append(
                            f"{skill} {level} {later['rate']:.0%} > {earlier_level} {earlier['rate']:.0%}")
    if table:
        weakest, weakest_rates = table[0]
        for first, last, name in MODES:
            mode = [weakest_rates[l]["rate"] for l in range(first, last + 1) if l in weakest_rates]
            if mode and not 0.5 <= min(mode) < 0.95:
                broken["novice"].append(f"{name}: {weakest} lowest {min(mode):.0%}")
        strongest, strongest_rates = table[-1]
        for level, rate in sorted(strongest_rates.items()):
            if rate["rate"] < 0.9:
                broken["expert"].append(f"{level}: {strongest} {rate['rate']:.0%}")
    for bar, cases in broken.items():
        print(f"{bar:8} {'holds' if not cases else 'fails: ' + '; '.join(cases)}")
    return not any(broken.values())


def mode_bands(ax):
    for i, (first, last, name) in enumerate(MODES):
        if i % 2 == 0:
            ax.axvspan(first - 0.5, last + 0.5, color="0.93", zorder=0)
        ax.text((first + last) / 2, 1.02, name, ha="center", va="bottom", fontsize=8,
                transform=ax.get_xaxis_transform())


def curve(reports, out):
    fig, ax = plt.subplots(figsize=(10, 4.2))
    mode_bands(ax)
    for r in reports:
        rows = [row for row in r["results"] if row["played"] > 0]
        x = [row["level"] for row in rows]
        rate = [row["firstAttemptWon"]["rate"] for row in rows]
        low = [row["firstAttemptWon"]["low"] for row in rows]
        high = [row["firstAttemptWon"]["high"] for row in rows]
        line = ax.plot(x, rate, marker="o", ms=4, label=f"{r['skill']} ({r['runs']} runs)")[0]
        ax.fill_between(x, low, high, color=line.get_color(), alpha=0.15)
    ax.set_xlim(0.5, 25.5)
    ax.set_ylim(0, 1.05)
    ax.set_xticks(range(1, 26))
    ax.set_xlabel("level")
    ax.set_ylabel("won at the first attempt")
    ax.set_title(f"Difficulty curve (policy {reports[0]['policy']}; bands: Wilson 95%)", pad=16)
    ax.legend(loc="lower left", fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def figure(row, name, key):
    f = row.get(name)
    return f[key] if f else 0.0


def time_and_deaths(reports, out):
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(10, 6.5), sharex=True)
    mode_bands(top)
    width = 0.8 / max(len(reports), 1)
    for i, r in enumerate(reports):
        rows = [row for row in r["results"] if row["played"] > 0]
        x = [row["level"] + (i - (len(reports) - 1) / 2) * width for row in rows]
        median = [figure(row, "playSeconds", "median") for row in rows]
        p95 = [figure(row, "playSeconds", "p95") for row in rows]
        line = top.plot(x, median, marker="o", ms=3, label=f"{r['skill']} median")[0]
        top.plot(x, p95, ls=":", color=line.get_color(), label=f"{r['skill']} 95th percentile")
        deaths = [figure(row, "deaths", "mean") for row in rows]
        bottom.bar(x, deaths, width=width, color=line.get_color(), label=r["skill"])
    top.set_yscale("log")
    top.set_ylabel("seconds in play (log)")
    top.legend(fontsize=7, ncol=3)
    top.set_title("Time in play and deaths per level", pad=16)
    bottom.set_ylabel("deaths per run (mean)")
    bottom.set_xlabel("level")
    bottom.set_xticks(range(1, 26))
    bottom.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


# ---- top-down maps from the level files -------------------------------------------------------


def template_path(content, name):
    for sub in ("", "props", "levels"):
        path = os.path.join(content, "templates", sub, name + ".json")
        if os.path.exists(path):
            return path
    return None


def read_template(content, name, cache):
    if name not in cache:
        path = template_path(content, name)
        cache[name] = None
        if path:
            with open(path, encoding="utf-8") as f:
                cache[name] = json.load(f).get("object")
    return cache[name]


def compose(parent, node):
    """The 2D affine map (x, z) of a node under its parent: translate, turn about y, scale."""
    px, pz, pangle, psx, psz = parent
    pos = node.get("position", [0, 0, 0])
    rot = node.get("rotation", [0, 0, 0])
    scale = node.get("scale", [1, 1, 1])
    c, s = math.cos(math.radians(pangle)), math.sin(math.radians(pangle))
    lx, lz = pos[0] * psx, pos[2] * psz
    x = px + c * lx + s * lz
    z = pz - s * lx + c * lz
    return (x, z, pangle + rot[1], psx * scale[0], psz * scale[2])


def boxes(node, frame, content, cache, out, depth=0):
    # The level itself is switched off until it is played; what lies in it is drawn.
    if depth > 12 or (depth > 0 and node.get("active", True) is False):
        return
    if "template" in node and depth > 0:
        base = read_template(content, node["template"], cache)
        if base:
            merged = dict(base)
            for key in ("position", "rotation", "scale"):
                if key in node:
                    merged[key] = node[key]
            merged["children"] = base.get("children", []) + node.get("children", [])
            node = merged
    here = compose(frame, node) if depth > 0 else frame
    for comp in node.get("components", []):
        if comp.get("type") == "BoxCollider" and not comp.get("isTrigger", False):
            size = comp.get("size", [1, 1, 1])
            centre = comp.get("center", [0, 0, 0])
            x, z, angle, sx, sz = here
            c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
            corners = []
            for dx, dz in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                lx = (centre[0] + dx * size[0] / 2) * sx
                lz = (centre[2] + dz * size[2] / 2) * sz
                corners.append((x + c * lx + s * lz, z - s * lx + c * lz))
            out.append(corners)
    for child in node.get("children", []):
        boxes(child, here, content, cache, out, depth + 1)


def level_map(content, level, cache):
    root = read_template(content, f"level{level:02d}", cache)
    out = []
    if root:
        boxes(root, (0.0, 0.0, 0.0, 1.0, 1.0), content, cache, out)
    # The ground is one large box under everything: leave out what covers most of the level.
    if out:
        def area(poly):
            return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2
        largest = max(area(p) for p in out)
        out = [p for p in out if area(p) < largest * 0.5 or area(p) < 400]
    return out


def death_maps(reports, content, out):
    cache = {}
    fig, axes = plt.subplots(5, 5, figsize=(15, 15))
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    for level in range(1, 26):
        ax = axes[(level - 1) // 5][(level - 1) % 5]
        polys = level_map(content, level, cache)
        for poly in polys:
            ax.add_patch(Polygon(poly, closed=True, fc="0.75", ec="0.45", lw=0.5))
        if polys:
            xs = [p[0] for poly in polys for p in poly]
            zs = [p[1] for poly in polys for p in poly]
            ax.set_xlim(min(xs) - 1, max(xs) + 1)
            ax.set_ylim(min(zs) - 1, max(zs) + 1)
        count = 0
        for i, r in enumerate(reports):
            row = next((x for x in r["results"] if x["level"] == level), None)
            deaths = row.get("deathsAt", []) if row else []
            count += len(deaths)
            if deaths:
                ax.scatter([d["x"] for d in deaths], [d["z"] for d in deaths], s=9, alpha=0.45,
                           color=colours[i % len(colours)], label=r["skill"], zorder=3)
        ax.set_title(f"level {level}: {count} deaths", fontsize=9)
        ax.set_aspect("equal")
        if not polys:
            ax.autoscale_view()
        ax.tick_params(labelsize=6)
    handles = [plt.Line2D([], [], ls="", marker="o", color=colours[i % len(colours)])
               for i in range(len(reports))]
    fig.legend(handles, [r["skill"] for r in reports], loc="upper right")
    fig.suptitle("Where players died (x, z from above; grey: the level's colliders)")
    fig.tight_layout(rect=(0, 0, 1, 0.98))
    fig.savefig(out, dpi=80)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="balance", help="prefix of the pictures written")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..",
                                                          "content"))
    parser.add_argument("--check", action="store_true",
                        help="draw nothing; say whether the balance bars hold (exit 1 if not)")
    parser.add_argument("reports", nargs="+", help="merged reports (strikeline-sim merge --json)")
    args = parser.parse_args()
    reports = load(args.reports)
    if args.check:
        sys.exit(0 if check(reports) else 1)
    curve(reports, args.out + "-curve.png")
    time_and_deaths(reports, args.out + "-time.png")
    death_maps(reports, args.content, args.out + "-deaths.png")
    print("wrote", ", ".join(args.out + s for s in ("-curve.png", "-time.png", "-deaths.png")))


if __name__ == "__main__":
    main()
