#!/usr/bin/env python3
"""Generates data/island.json: the island of Zevi Zureza and every place the world scene uses.

The island is a height field (one point every 4 m over 600 x 600 m) with its areas (sea, beach,
jungle, arctic, rocky land, volcano), and the places of the game laid out on it: the spawn point,
the mission givers, the landmarks of the guidance labels, the barriers in front of the locked areas,
the search areas, the chase, the trail and touch courses, the coin-blitz places, the cages with their
run points and food areas, the enemy areas, the ferry and the hiding areas of missions with a friend.

Every place is kept at least MIN_SPACING metres from every other one (so an avatar never touches two
things at once), clear of the barrier walls, and on land of the area its part of the story needs:
search areas, courses and cages used before an area opens lie outside it. The script checks all of
this and stops with a message when a place cannot be found. It is deterministic: running it again
gives the same file.

    scripts/generate_island.py            # writes data/island.json next to this repository's scripts
    scripts/generate_island.py OUT.json
"""

import json
import math
import os
import random
import sys

SEA_LEVEL = -5.1
ORIGIN = (-300.0, -15.1, -300.0)
CELL = 4.0
POINTS = 151  # 600 m a side
HEIGHT_STEP = 0.1  # heights are stored in tenths of a metre above the origin

MIN_SPACING = 6.0  # between any two places
WALL_CLEARANCE = 8.0  # between a place and a barrier wall
WALL_THICKNESS = 2.0
WALL_HEIGHT = 5.0

rng = random.Random(20270104)


class PlacementError(Exception):
    pass


# --- the ground -----------------------------------------------------------------------------------

def coast_radius(x, z):
    a = math.atan2(x, z)
    return 252 + 14 * math.sin(3 * a + 0.4) + 9 * math.cos(5 * a + 1.3) + 5 * math.sin(9 * a)


def inland(x, z):
    """Metres from the waterline towards the island's centre (negative out at sea)."""
    return coast_radius(x, z) - math.hypot(x, z)


def ramp(v, lo, hi):
    if v <= lo:
        return 0.0
    if v >= hi:
        return 1.0
    t = (v - lo) / (hi - lo)
    return t * t * (3 - 2 * t)


def in_volcano(x, z):
    return z > 150 and abs(x) < 60


def in_arctic(x, z):
    return x < -60 and z > 40


def in_rocky(x, z):
    return x > 60 and z > 40


VOLCANO_TOP = (0.0, 215.0)


def ground(x, z):
    """World height of the ground at (x, z)."""
    d = inland(x, z)
    if d < 0:
        return SEA_LEVEL - 0.3 - min(-d * 0.3, 9.5)
    y = SEA_LEVEL - 0.3 + min(d, 12.0) / 12.0 * 1.6
    deep = max(0.0, d - 12.0)
    y += min(deep * 0.05, 3.0)
    y += 1.2 * math.sin(x / 23.0) * math.cos(z / 31.0) * ramp(deep, 0, 30)
    # The arctic is a plateau, the rocky land a field of ridges, both rising from their borders.
    y += 4.0 * ramp(-60 - x, -10, 20) * ramp(z - 40, -10, 20)
    rock = ramp(x - 60, -10, 20) * ramp(z - 40, -10, 20)
    y += rock * (2.0 + 2.5 * abs(math.sin(x / 13.0) * math.sin(z / 17.0)))
    # The volcano: a cone with a crater.
    dv = math.hypot(x - VOLCANO_TOP[0], z - VOLCANO_TOP[1])
    y += 30.0 * max(0.0, 1 - dv / 75.0) ** 1.5 * ramp(deep, 0, 20)
    y -= 8.0 * max(0.0, 1 - dv / 10.0)
    return y


def area_code(x, z):
    h = ground(x, z)
    if h < SEA_LEVEL:
        return "S"
    if inland(x, z) < 14:
        return "B"
    if in_volcano(x, z):
        return "V"
    if in_arctic(x, z):
        return "A"
    if in_rocky(x, z):
        return "R"
    return "J"


def region_of(x, z):
    if in_volcano(x, z):
        return "volcano"
    if in_arctic(x, z):
        return "arctic"
    if in_rocky(x, z):
        return "rocky"
    return "open"


# --- barriers -------------------------------------------------------------------------------------
# A barrier is a gate (the object the guidance label looks for) and the walls that close its area.
# The second barriers are children of the first, so removing an area's barrier removes both.

BARRIERS = [
    {"name": "arcticBarrier", "at": [-60, 95],
     "walls": [[[-60, 40], [-60, 150]], [[-300, 40], [-60, 40]]]},
    {"name": "rockyBarrier", "at": [60, 95],
     "walls": [[[60, 40], [60, 150]]]},
    {"name": "rockyBarrier2", "parent": "rockyBarrier", "at": [170, 40],
     "walls": [[[60, 40], [300, 40]]]},
    {"name": "volcanoBarrier", "at": [0, 150],
     "walls": [[[-60, 150], [60, 150]]]},
    {"name": "volcanoBarrier2", "parent": "volcanoBarrier", "at": [-60, 200],
     "walls": [[[-60, 150], [-60, 300]], [[60, 150], [60, 300]]]},
]


def segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    px, pz = p
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length2))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


def segments_cross(p1, p2, q1, q2):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(q1, q2, p1), orient(q1, q2, p2)
    d3, d4 = orient(p1, p2, q1), orient(p1, p2, q2)
    return (d1 * d2 < 0) and (d3 * d4 < 0)


ALL_WALLS = [w for b in BARRIERS for w in b["walls"]]


def wall_distance(p):
    return min(segment_distance(p, a, b) for a, b in ALL_WALLS)


def crosses_wall(p, q):
    return any(segments_cross(p, q, a, b) for a, b in ALL_WALLS)


# --- placement ------------------------------------------------------------------------------------

taken = []  # (x, z, clearance, what)


def free(x, z, clearance=MIN_SPACING, min_inland=16.0, region=None):
    if inland(x, z) < min_inland:
        return False
    if ground(x, z) < SEA_LEVEL + 0.5:
        return False
    if region is not None and region_of(x, z) != region:
        return False
    if wall_distance((x, z)) < WALL_CLEARANCE:
        return False
    for tx, tz, tc, _ in taken:
        if math.hypot(x - tx, z - tz) < max(clearance, tc):
            return False
    return True


def take(x, z, what, clearance=MIN_SPACING, min_inland=16.0, region=None):
    x, z = round(x, 1), round(z, 1)
    if not free(x, z, clearance, min_inland, region):
        raise PlacementError(f"{what}: ({x}, {z}) is not free (region {region_of(x, z)}, "
                             f"inland {inland(x, z):.1f} m, wall {wall_distance((x, z)):.1f} m)")
    taken.append((x, z, clearance, what))
    return [x, z]


def scatter(what, centre, radius, count, region, min_inland=16.0, spacing=MIN_SPACING):
    out = []
    attempts = 0
    while len(out) < count:
        attempts += 1
        if attempts > 20000:
            raise PlacementError(f"{what}: only {len(out)} of {count} places fit around {centre}")
        a = rng.uniform(0, 2 * math.pi)
        r = radius * math.sqrt(rng.random())
        x = round(centre[0] + r * math.cos(a), 1)
        z = round(centre[1] + r * math.sin(a), 1)
        if free(x, z, spacing, min_inland, region):
            taken.append((x, z, spacing, what))
            out.append([x, z])
    return out


def along(what, waypoints, step, region_at=None, min_inland=16.0):
    """Points every `step` metres along a polyline (the first at its start)."""
    points = []
    carry = 0.0
    for (ax, az), (bx, bz) in zip(waypoints, waypoints[1:]):
        length = math.hypot(bx - ax, bz - az)
        s = carry
        while s <= length + 1e-6:
            t = s / length
            points.append((ax + (bx - ax) * t, az + (bz - az) * t))
            s += step
        carry = s - length
    out = []
    for x, z in points:
        region = region_at(x, z) if region_at else None
        out.append(take(x, z, what, MIN_SPACING, min_inland, region))
    return out


# --- the island's places --------------------------------------------------------------------------

def box(name, at, size, **extra):
    entry = {"name": name, "at": at, "size": size}
    entry.update(extra)
    return entry


def build():
    data = {"format": 1, "seaLevel": SEA_LEVEL}

    spawn = take(0, -160, "spawn point", clearance=12)
    data["spawnPoint"] = spawn

    # Landmarks: the givers' trigger volumes, the givers themselves and the places the guidance
    # labels name. Solid landmarks are drawn as footprints, triggers as markers.
    landmarks = [
        box("QuestCollider", take(0, -140, "main giver's trigger", 9), [6, 4, 6], trigger=True),
        box("missionGiver", take(0, -131, "main giver", 7), [1.5, 3, 1.5], trigger=False),
        box("QuestColliderStacey", take(-45, -150, "vet's trigger", 9), [6, 4, 6], trigger=True),
        box("vet", take(-45, -141, "vet", 7), [1.5, 3, 1.5], trigger=False),
        box("jungle", take(-30, -48, "jungle sign", 8), [0.6, 2.5, 0.6], trigger=False),
        box("firstShelter", take(-95, -70, "first shelter", 10), [6, 3, 6], trigger=False),
        box("secondShelter", take(105, 5, "second shelter", 10), [6, 3, 6], trigger=False),
        box("oldBeach", take(60, -228, "old beach sign", 8, min_inland=4), [0.6, 2.5, 0.6], trigger=False),
    ]
    data["landmarks"] = landmarks

    barriers = []
    for b in BARRIERS:
        taken.append((b["at"][0], b["at"][1], 8.0, b["name"]))
        entry = {"name": b["name"], "at": b["at"], "walls": b["walls"],
                 "thickness": WALL_THICKNESS, "height": WALL_HEIGHT}
        if "parent" in b:
            entry["parent"] = b["parent"]
        barriers.append(entry)
    data["barriers"] = barriers

    # Cages: group A (missions up to 17) in the jungle, group B (18 to 37) in the highlands, group C
    # (from 38) in the rocky land, which opens at 40; cages 9 to 13 only show before the fly-over.
    cage_places = [
        ("A", (-30, -95)), ("A", (-48, -88)), ("A", (-66, -96)),
        ("B", (15, 78)), ("B", (38, 84)),
        ("C", (105, 78)), ("C", (124, 88)), ("C", (143, 78)),
        (None, (-95, -172)), (None, (-80, -180)), (None, (-65, -186)), (None, (-50, -192)),
        (None, (-35, -198)),
    ]
    cages = []
    food = []
    for slot, (group, (x, z)) in enumerate(cage_places, start=1):
        at = take(x, z, f"cage {slot}", 8)
        cage = {"slot": slot, "at": at, "size": [3, 3, 3]}
        if group:
            cage["group"] = group
            food.append(box(f"FoodArea{len(food) + 1}", take(x, z - 10, f"food beside cage {slot}", 7), [5, 3, 5]))
        cages.append(cage)
    data["cages"] = cages
    data["runPoints"] = [take(-62, -140, "run point A", 7), take(5, 125, "run point B", 7),
                         take(172, 128, "run point C", 7)]
    food.append(box(f"FoodArea{len(food) + 1}", take(-20, -70, "jungle food", 7), [5, 3, 5]))
    food.append(box(f"FoodArea{len(food) + 1}", take(60, -125, "coast food", 7), [5, 3, 5]))
    data["foodAreas"] = food

    # Trail courses: checkpoints every 18 m along a route; courses 6 to 9 also have jump obstacles,
    # which only a jumping avatar passes. Courses the story uses lie in areas open at the time.
    routes = {
        1: [(20, -172), (70, -196), (112, -170), (122, -120), (84, -100)],
        2: [(-62, -122), (-110, -112), (-150, -82), (-172, -42)],
        3: [(28, -62), (70, -64), (102, -42), (114, -12)],
        4: [(-82, 97), (-120, 106), (-150, 90), (-182, 72)],
        5: [(82, 100), (120, 112), (160, 140), (188, 172)],
        6: [(-45, 50), (-35, 110), (-10, 140)],
        7: [(160, -84), (190, -34), (202, 8)],
        8: [(-100, -160), (-150, -150), (-190, -118)],
        9: [(-100, 58), (-140, 60), (-190, 52)],
        10: [(-12, -110), (-12, -64), (20, -14), (62, 18), (92, 12)],
    }
    jumps = {6: [1, 3], 7: [2], 8: [2], 9: [1, 3]}
    courses = []
    for number in range(1, 11):
        checkpoints = along(f"trail {number}", routes[number], 18.0, region_at=region_of)
        steps = [{"kind": "checkpoint", "at": p} for p in checkpoints]
        for index in reversed(jumps.get(number, [])):
            a, b = checkpoints[index - 1], checkpoints[index]
            mid = take((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, f"jump of trail {number}", MIN_SPACING)
            heading = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            steps.insert(index, {"kind": "jump", "at": mid, "heading": round(heading, 1)})
        courses.append({"steps": steps})
    data["trailCourses"] = courses

    # Touch courses: four places each (the egg-storing missions caption four steps).
    touch = [
        [(-30, -118), (-70, -55), (-40, 8), (10, 25)],
        [(-110, 80), (-160, 100), (-130, 160), (-90, 130)],
        [(95, 120), (150, 105), (190, 150), (130, 170)],
    ]
    data["touchCourses"] = [{"steps": [take(x, z, f"touch course {i + 1}", 8) for x, z in course]}
                            for i, course in enumerate(touch)]

    # The chase: six start places in a ring, and ten goal sets around it, each goal reachable in a
    # straight line.
    chase_centre = (90, -150)
    starts = []
    for i in range(6):
        a = math.radians(i * 60)
        starts.append(take(chase_centre[0] + 7 * math.cos(a), chase_centre[1] + 7 * math.sin(a), "chase start"))
    goal_sets = []
    for s in range(10):
        base = math.radians(-10 + s * 22)
        goals = []
        for i in range(6):
            for attempt in range(200):
                a = base + math.radians(rng.uniform(-12, 12) + (i - 2.5) * 6)
                r = rng.uniform(42, 60)
                x = round(chase_centre[0] + r * math.cos(a), 1)
                z = round(chase_centre[1] + r * math.sin(a), 1)
                if free(x, z) and not crosses_wall(starts[i], [x, z]):
                    taken.append((x, z, MIN_SPACING, f"goal set {s + 1}"))
                    goals.append([x, z])
                    break
            else:
                raise PlacementError(f"goal set {s + 1}: no goal {i}")
        goal_sets.append(goals)
    data["chase"] = {"starts": starts, "goalSets": goal_sets}

    # Search areas 0 to 14 and how many places each holds (area 7 hosts the 15-item searches).
    areas = [
        ((30, -190), 22, 12, "open"),     # 0: beside the spawn point
        ((-95, -70), 22, 12, "open"),     # 1: the first shelter
        ((-20, -25), 28, 12, "open"),     # 2: the jungle
        ((60, -214), 20, 12, "open"),     # 3: the old beach
        ((-5, 100), 30, 15, "open"),      # 4: the highlands
        ((140, -50), 24, 12, "open"),     # 5: the east jungle
        ((-150, 120), 28, 12, "arctic"),  # 6: the arctic
        ((150, 118), 34, 18, "rocky"),    # 7: the rocky land
        ((-160, -20), 26, 12, "open"),    # 8: the west jungle
        ((-170, -150), 24, 12, "open"),   # 9: the south-west shore
        ((-100, 178), 20, 12, "arctic"),  # 10: the arctic's north
        ((112, 190), 24, 12, "rocky"),    # 11: the rocky land's north
        ((30, 120), 18, 12, "open"),      # 12: below the volcano
        ((-28, 192), 22, 12, "volcano"),  # 13: the volcano's west slope
        ((28, 192), 22, 12, "volcano"),   # 14: the volcano's east slope
    ]
    data["searchAreas"] = [{"at": list(c), "places": scatter(f"search area {i}", c, r, n, region)}
                           for i, (c, r, n, region) in enumerate(areas)]

    # Coin blitz: 80 places over the southern jungle.
    data["blitzPoints"] = scatter("coin blitz", (130, -150), 60, 80, "open")

    # Hiding areas 1 to 10 for missions with a friend: eight places each.
    hiding = [((-60, -160), 16), ((-40, -40), 18), ((90, -80), 18), ((-130, -110), 18), ((0, 40), 18),
              ((-105, 12), 16), ((120, 20), 14), ((-60, 20), 16), ((170, -110), 16), ((-200, -70), 16)]
    data["hidingAreas"] = [{"at": list(c), "places": scatter(f"hiding area {i + 1}", c, r, 8, "open")}
                           for i, (c, r) in enumerate(hiding)]

    # Enemy areas: where wild dinosaurs appear while a player is inside.
    enemy = [((-125, 150), "arctic"), ((150, 165), "rocky"), ((-165, 15), "open")]
    data["enemyAreas"] = []
    for i, (c, region) in enumerate(enemy):
        taken.append((c[0], c[1], 4.0, f"enemy area {i + 1}"))
        data["enemyAreas"].append({"name": f"EnemyArea{i + 1}", "at": list(c), "size": [40, 6, 40],
                                   "spots": scatter(f"enemy area {i + 1}", c, 18, 3, region)})

    # The ferry crosses the bay between the south-west shore and the old beach.
    data["ferry"] = {"from": take(-166, -158, "ferry's west dock", 8, min_inland=2),
                     "to": take(95, -220, "ferry's east dock", 8, min_inland=2),
                     "size": [6, 3, 10]}
    return data


def terrain():
    heights = []
    for row in range(POINTS):
        z = ORIGIN[2] + row * CELL
        for col in range(POINTS):
            x = ORIGIN[0] + col * CELL
            heights.append(round((ground(x, z) - ORIGIN[1]) / HEIGHT_STEP))
    areas = []
    for row in range(POINTS - 1):
        z = ORIGIN[2] + (row + 0.5) * CELL
        areas.append("".join(area_code(ORIGIN[0] + (col + 0.5) * CELL, z) for col in range(POINTS - 1)))
    return {"origin": list(ORIGIN), "cellSize": CELL, "columns": POINTS, "rows": POINTS,
            "heightStep": HEIGHT_STEP, "heights": heights,
            "areaCodes": {"S": "sea", "B": "beach", "J": "jungle", "A": "arctic", "R": "rock", "V": "volcano"},
            "areas": areas}


def dump(data):
    """The file's text: one line per part of the island, the terrain one row per line, so that a change
    to the island reads as a change to the lines it touches."""
    compact = lambda v: json.dumps(v, separators=(",", ":"))
    parts = []
    for key, value in data.items():
        if key != "terrain":
            parts.append(f"  {json.dumps(key)}: {compact(value)}")
            continue
        t = value
        fields = [f"    {json.dumps(k)}: {compact(v)}" for k, v in t.items() if k not in ("heights", "areas")]
        columns = t["columns"]
        rows = [compact(t["heights"][r * columns:(r + 1) * columns])[1:-1] for r in range(t["rows"])]
        fields.append('    "heights": [\n      ' + ",\n      ".join(rows) + "\n    ]")
        fields.append('    "areas": [\n      ' + ",\n      ".join(json.dumps(a) for a in t["areas"]) + "\n    ]")
        parts.append('  "terrain": {\n' + ",\n".join(fields) + "\n  }")
    return "{\n" + ",\n".join(parts) + "\n}\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "island.json")
    try:
        data = build()
    except PlacementError as e:
        sys.exit(f"generate_island: {e}")
    data["terrain"] = terrain()
    with open(out, "w") as f:
        f.write(dump(data))
    print(f"wrote {out}: {len(taken)} places")


if __name__ == "__main__":
    main()
