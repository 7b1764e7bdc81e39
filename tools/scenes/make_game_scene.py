#!/usr/bin/env python3
"""Writes game/assets/scenes/Game.json: the night forest the match is played in.

Regenerate after editing this file (python3, standard library only):

    python3 tools/scenes/make_game_scene.py            # writes game/assets/scenes/Game.json
    python3 tools/scenes/make_game_scene.py --check    # exit 1 if the file is out of date

The output is deterministic: the trees come from a fixed seed, so the same
script always writes the same bytes. Everything in the scene is here: the
ground, the fence, the trees (generated), and the hand-placed parts (the
landmarks, the page spawn points, the batteries, the player, the stalker, the
interface and the match logic with its tuning values).

Layout (metres; y up, the ground's top is y = 0, +z is north):
  - ground 170 x 170 centred on the origin; fence along x, z = +-80
  - the player starts in a clearing at the origin, facing north along an old
    road (kept free of trees) that runs through the tunnel to the fence
  - the stalker starts in the south-west corner (it re-rolls near the player
    when it starts)
  - landmarks (see LANDMARKS) around the clearing, each with two or three
    page spawn points on its walls; trees keep clear of landmarks, spawn
    points, batteries and the clearing, and of each other by at least
    TREE_SPACING, so the forest stays walkable for the 0.4 m agent
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "game", "assets", "scenes", "Game.json"))

SEED = 20261223
GROUND_SIZE = 170.0
FENCE_AT = 80.0          # the fence's centre line on each side
FENCE_HEIGHT = 3.0
FENCE_THICKNESS = 1.0
TREE_COUNT = 280
TREE_AREA = 76.0         # trees stand within +-TREE_AREA
TREE_SPACING = 3.2       # least distance between two trunks
CLEARING_RADIUS = 12.0   # no tree this close to the player's start
LANDMARK_MARGIN = 5.0    # no tree this close to a landmark's footprint
POINT_MARGIN = 4.0       # no tree this close to a spawn point or battery
ROAD_HALF_WIDTH = 3.5    # the old road runs north from the clearing through the tunnel to the fence

PLAYER_START = (0.0, 0.904, 0.0)    # the mover's capsule centre where it rests: 1.8 m tall
STALKER_START = (-70.0, 1.2, -70.0)  # the figure's centre: a 2.4 m figure on the ground

# Colours. Textured meshes (the renderer makes the textures by code, by the
# names given here) are tinted by their colour, so those are lighter.
BARK = [0.45, 0.36, 0.28]
NEEDLES = [0.25, 0.38, 0.27]
GROUND = [0.6, 0.6, 0.54]
FENCE = [0.3, 0.26, 0.2]
PAGE = [0.92, 0.9, 0.82]
# The stalker: a charcoal suit, dark but not black, so the beam finds its
# outline; a pale blank face and pale hands that catch the light first.
FIGURE = [0.07, 0.07, 0.08]
FIGURE_HEAD = [0.66, 0.64, 0.61]
FIGURE_HANDS = [0.6, 0.58, 0.55]
# The police car: white paint, dark glass and tyres, a blue stripe.
CAR_WHITE = [0.85, 0.85, 0.88]
CAR_GLASS = [0.05, 0.06, 0.08]
CAR_TYRE = [0.05, 0.05, 0.05]
CAR_HUB = [0.45, 0.45, 0.47]
CAR_TRIM = [0.08, 0.08, 0.09]
CAR_STRIPE = [0.06, 0.09, 0.26]

# The night, in light units (linear): the scene's Environment, which the
# renderer draws the sky and the fog with. The fog is the glow of the sky
# near the horizon, so whatever the distance swallows fades into the sky
# behind it and near trunks stand dark against it; above, the moonlit veil of
# cloud (the cloud band) is a little brighter still, so the crowns show
# against it, and it darkens towards the zenith. The ambient and the moon
# (the sky light: towards it, and its cold light) light the ground enough for
# the path and the trunks to read as shapes with the light out (display luma
# 20 to 35 for the ground and the sky, the trunks near black); the flashlight
# does the rest, its beam carrying well into the dark (the spot gain). The
# exposure turns light into the picture before the tone curve.
NIGHT = {
    "fogColor": [0.0030, 0.0036, 0.0058],
    "fogDensity": 0.035,
    "zenithColor": [0.0009, 0.0011, 0.0019],
    "ambientSky": [0.0060, 0.0070, 0.0100],
    "ambientGround": [0.0008, 0.0008, 0.0011],
    "skyLightDirection": [-0.45, 0.55, 0.70],
    "skyLightColor": [0.0160, 0.0190, 0.0280],
    "cloudColor": [0.0160, 0.0180, 0.0250],
    "exposure": 2.2,
    "spotGain": 2.4,
}


def r3(v):
    """Rounds a vector for readable, stable output."""
    return [round(float(x), 3) + 0.0 for x in v]


def mesh(shape, size, color, **extra):
    m = {"type": "MeshRenderer", "mesh": shape, "size": r3(size), "color": color}
    m.update(extra)
    return m


def box_collider(size, **extra):
    c = {"type": "BoxCollider", "size": r3(size), "isStatic": True}
    c.update(extra)
    return c


def solid(id_, name, position, size, shape, color, rotation=None, children=None, mesh_size=None, texture=None):
    """A static obstacle: a box collider and a mesh of the same size."""
    o = {"id": id_, "name": name, "position": r3(position)}
    if rotation:
        o["rotation"] = r3(rotation)
    extra = {"texture": texture} if texture else {}
    o["components"] = [box_collider(size), mesh(shape, mesh_size or size, color, **extra)]
    if children:
        o["children"] = children
    return o


def ref(id_):
    return {"ref": id_}


def call(target, method, arg=None, component=None):
    c = {"target": target}
    if component:
        c["component"] = component
    c["method"] = method
    if arg is not None:
        c["arg"] = arg
    return c


# ---------------------------------------------------------------------------
# Landmarks: static boxes with meshes. Each entry lists its solid parts as
# (name, centre, size, mesh shape, colour) and its page spawn points as
# (part index, face, along, height): a point on that face of that part, `along`
# metres from the face's middle, `height` metres above the ground. Faces are
# named by their outward normal: "north" +z, "south" -z, "east" +x, "west" -x.
# A page is a quad facing -z in its own axes, so it is turned to face out.

LANDMARKS = [
    ("House", [
        ("HouseWalls", (-50.0, 2.0, 45.0), (10.0, 4.0, 8.0), "Box", [0.28, 0.24, 0.2]),
        ("HouseRoof", (-50.0, 5.0, 45.0), (10.6, 2.0, 8.6), "Box", [0.18, 0.12, 0.1]),
        ("HouseChimney", (-47.0, 6.5, 46.0), (0.8, 2.0, 0.8), "Box", [0.3, 0.2, 0.18]),
    ], [(0, "south", -2.5, 1.4), (0, "east", 1.5, 1.5), (0, "north", 2.0, 1.3)]),
    ("PoliceCar", [
        ("PoliceCarBody", (28.0, 0.72, -22.0), (4.6, 0.8, 2.0), "Box", CAR_WHITE),
        ("PoliceCarCabin", (27.7, 1.45, -22.0), (2.5, 0.66, 1.84), "Box", CAR_WHITE),
    ], [(0, "south", 0.8, 0.9), (0, "north", -0.8, 0.9)]),
    ("WaterTanks", [
        ("WaterTankA", (52.0, 3.0, 48.0), (4.0, 6.0, 4.0), "Cylinder", [0.4, 0.42, 0.4]),
        ("WaterTankB", (58.5, 2.5, 48.0), (3.5, 5.0, 3.5), "Cylinder", [0.36, 0.38, 0.36]),
    ], [(0, "south", 0.0, 1.4), (1, "east", 0.0, 1.4), (0, "west", 0.0, 1.3)]),
    ("Rocks", [
        ("RockA", (-48.0, 1.25, -40.0), (3.0, 2.5, 3.0), "Box", [0.33, 0.33, 0.35]),
        ("RockB", (-43.5, 1.5, -42.0), (4.0, 3.0, 3.5), "Box", [0.3, 0.3, 0.32]),
        ("RockC", (-51.0, 0.75, -44.5), (2.0, 1.5, 2.0), "Box", [0.35, 0.34, 0.36]),
    ], [(0, "north", 0.0, 1.2), (1, "south", 0.5, 1.3)]),
    ("Tunnel", [
        ("TunnelWallWest", (-3.0, 2.0, 62.0), (1.0, 4.0, 14.0), "Box", [0.42, 0.42, 0.4]),
        ("TunnelWallEast", (3.0, 2.0, 62.0), (1.0, 4.0, 14.0), "Box", [0.42, 0.42, 0.4]),
        ("TunnelRoof", (0.0, 4.5, 62.0), (7.0, 1.0, 14.0), "Box", [0.38, 0.38, 0.36]),
    ], [(0, "east", 2.0, 1.4), (1, "west", -3.0, 1.4), (1, "east", 0.0, 1.5)]),
    ("Truck", [
        ("TruckCargo", (-22.0, 1.6, -58.0), (7.0, 3.2, 2.6), "Box", [0.5, 0.16, 0.12]),
        ("TruckCab", (-17.4, 1.2, -58.0), (2.2, 2.4, 2.4), "Box", [0.2, 0.25, 0.3]),
    ], [(0, "north", -1.5, 1.4), (0, "west", 0.0, 1.4)]),
    ("Shed", [
        ("ShedWalls", (60.0, 1.3, -52.0), (3.0, 2.6, 3.0), "Box", [0.35, 0.3, 0.22]),
        ("ShedRoof", (60.0, 2.8, -52.0), (3.4, 0.4, 3.4), "Box", [0.2, 0.18, 0.16]),
    ], [(0, "west", 0.0, 1.4), (0, "north", 0.5, 1.4)]),
    ("Bus", [
        ("BusBody", (-66.0, 1.5, 2.0), (2.6, 3.0, 10.0), "Box", [0.62, 0.55, 0.2]),
    ], [(0, "east", 2.0, 1.6), (0, "east", -2.5, 1.6)]),
]

# The police car's drawn-only parts, round its body and cabin (the solid
# parts above): the glass all round the cabin under a white roof, the wheels
# under the wheel arches (cylinders laid on their side, across the car), the
# bumpers, the lamps at either end and the dark stripe along the doors. The
# bonnet is at +x. (name, centre, size, shape, colour, rotation)
CAR_DETAILS = [
    ("PoliceCarWindows", (27.7, 1.47, -22.0), (2.56, 0.42, 1.88), "Box", CAR_GLASS, None),
] + [
    ("PoliceCarWheel", (28.0 + dx, 0.35, -22.0 + dz), (0.7, 0.26, 0.7), "Cylinder", CAR_TYRE, (90.0, 0.0, 0.0))
    for dx in (-1.5, 1.5) for dz in (-0.92, 0.92)
] + [
    ("PoliceCarHub", (28.0 + dx, 0.35, -22.0 + dz), (0.36, 0.28, 0.36), "Cylinder", CAR_HUB, (90.0, 0.0, 0.0))
    for dx in (-1.5, 1.5) for dz in (-0.92, 0.92)
] + [
    ("PoliceCarBumper", (28.0 + dx, 0.48, -22.0), (0.14, 0.24, 2.04), "Box", CAR_TRIM, None) for dx in (-2.31, 2.31)
] + [
    ("PoliceCarHeadlight", (30.32, 0.9, -22.0 + dz), (0.04, 0.14, 0.38), "Box", [0.9, 0.9, 0.8], None)
    for dz in (-0.68, 0.68)
] + [
    ("PoliceCarTaillight", (25.68, 0.9, -22.0 + dz), (0.04, 0.14, 0.3), "Box", [0.45, 0.04, 0.04], None)
    for dz in (-0.72, 0.72)
] + [
    ("PoliceCarStripe", (28.0, 0.52, -22.0), (4.62, 0.14, 2.02), "Box", CAR_STRIPE, None),
]

# Landmarks drawn in weathered concrete (the renderer's code-made texture).
CONCRETE_LANDMARKS = {"Rocks", "Tunnel", "WaterTanks"}

# Batteries: (landmark part name, face, along) on a crate beside that face.
# One at every landmark: a full charge lasts 100 s, and a match of ten
# minutes in the dark needs most of them.
BATTERIES = [
    ("HouseWalls", "west", 0.0),
    ("TunnelWallWest", "west", -4.0),
    ("TruckCab", "east", 0.0),
    ("ShedWalls", "south", 0.0),
    ("BusBody", "west", 0.0),
    ("WaterTankA", "north", 0.0),
    ("RockB", "east", 0.0),
    ("PoliceCarBody", "east", 0.0),
]

# Lamps: (landmark, part name, face, along, height) a small warm lamp on that
# face, the face turned towards the middle of the forest. Each glows through
# the fog from far off, so a player in the dark can make for the landmarks,
# and lights the walls round it. The police car has its own lights.
LAMPS = [
    ("House", "HouseWalls", "south", 0.0, 3.0),
    ("WaterTanks", "WaterTankA", "south", 0.0, 3.2),
    ("Rocks", "RockB", "north", 0.0, 2.6),
    ("Tunnel", "TunnelWallWest", "east", 0.0, 3.2),
    ("Truck", "TruckCargo", "north", 0.0, 2.8),
    ("Shed", "ShedWalls", "west", 0.0, 2.3),
    ("Bus", "BusBody", "east", 0.0, 2.6),
]
LAMP_LIGHT = [1.0, 0.72, 0.42]

NORMALS = {"north": (0.0, 1.0), "south": (0.0, -1.0), "east": (1.0, 0.0), "west": (-1.0, 0.0)}
# Yaw that turns a page's -z face to look along the face's outward normal.
PAGE_YAW = {"south": 0.0, "north": 180.0, "east": -90.0, "west": 90.0}


def face_point(centre, size, face, along, out):
    """A point `out` metres outside the middle of a box face, moved `along` the face."""
    nx, nz = NORMALS[face]
    x = centre[0] + nx * (size[0] / 2.0 + out)
    z = centre[2] + nz * (size[2] / 2.0 + out)
    if nx == 0.0:
        x += along
    else:
        z += along
    return x, z


def build_landmarks():
    objects, points, footprints, parts_by_name = [], [], [], {}
    for name, parts, spawns in LANDMARKS:
        children = []
        for part_name, centre, size, shape, color in parts:
            parts_by_name[part_name] = (centre, size)
            footprints.append((centre[0] - size[0] / 2, centre[2] - size[2] / 2,
                               centre[0] + size[0] / 2, centre[2] + size[2] / 2))
            children.append(solid(part_name[0].lower() + part_name[1:], part_name, centre, size, shape, color,
                                  texture="concrete" if name in CONCRETE_LANDMARKS else None))
        if name == "PoliceCar":
            for part_name, centre, size, shape, color, rotation in CAR_DETAILS:
                detail = {"name": part_name, "position": r3(centre), "components": [mesh(shape, size, color)]}
                if rotation:
                    detail["rotation"] = r3(rotation)
                children.append(detail)
        objects.append({"id": name[0].lower() + name[1:], "name": name, "children": children})
        for k, (part, face, along, height) in enumerate(spawns):
            centre, size = parts[part][1], parts[part][2]
            x, z = face_point(centre, size, face, along, 0.03)
            points.append({"id": "spawn%s%d" % (name, k + 1), "name": "SpawnPoint",
                           "position": r3((x, height, z)), "rotation": r3((0.0, PAGE_YAW[face], 0.0))})
    return objects, points, footprints, parts_by_name


def police_lights():
    """The light bar on the police car, with the red and blue lights it alternates."""
    return {"id": "policeLights", "name": "PoliceLights", "position": [27.7, 1.84, -22.0],
            "components": [mesh("Box", (0.34, 0.12, 1.3), [0.1, 0.1, 0.1]),
                           {"type": "PoliceLights", "redLight": ref("policeRed"), "blueLight": ref("policeBlue"),
                            "flashDuration": 0.5}],
            "children": [
                {"id": "policeRed", "name": "RedLight", "position": [0.0, 0.08, -0.36],
                 "components": [{"type": "Light", "lightType": "Point", "color": [1.0, 0.05, 0.05],
                                 "intensity": 3.0, "range": 14.0},
                                mesh("Box", (0.3, 0.14, 0.5), [1.0, 0.1, 0.1], emissive=True,
                                     castShadows=False)]},
                {"id": "policeBlue", "name": "BlueLight", "position": [0.0, 0.08, 0.36],
                 "components": [{"type": "Light", "lightType": "Point", "color": [0.1, 0.2, 1.0],
                                 "intensity": 3.0, "range": 14.0, "enabled": False},
                                mesh("Box", (0.3, 0.14, 0.5), [0.1, 0.2, 1.0], emissive=True,
                                     castShadows=False)]},
            ]}


def add_lamps(landmarks, parts_by_name):
    """Hangs each lamp on its landmark, as one more child of it."""
    by_name = {o["name"]: o for o in landmarks}
    for landmark, part, face, along, height in LAMPS:
        centre, size = parts_by_name[part]
        x, z = face_point(centre, size, face, along, 0.15)
        by_name[landmark]["children"].append(
            {"name": "Lamp", "position": r3((x, height, z)),
             "components": [{"type": "Light", "lightType": "Point", "color": LAMP_LIGHT, "intensity": 1.6,
                             "range": 9.0},
                            mesh("Sphere", (0.35, 0.35, 0.35), [1.0, 0.85, 0.6], emissive=True,
                                 castShadows=False)]})


def build_batteries(parts_by_name):
    objects, spots = [], []
    for k, (part, face, along) in enumerate(BATTERIES):
        centre, size = parts_by_name[part]
        x, z = face_point(centre, size, face, along, 1.2)
        spots.append((x, z))
        objects.append({"id": "crate%d" % (k + 1), "name": "Crate", "position": r3((x, 0.35, z)),
                        "components": [box_collider((0.7, 0.7, 0.7)), mesh("Box", (0.7, 0.7, 0.7), [0.32, 0.25, 0.16])]})
        objects.append({"id": "battery%d" % (k + 1), "name": "Battery", "tag": "Battery",
                        "position": r3((x, 0.82, z)),
                        "components": [{"type": "BoxCollider", "size": [0.2, 0.24, 0.2], "isTrigger": True},
                                       mesh("Cylinder", (0.1, 0.22, 0.1), [0.85, 0.7, 0.1], emissive=True,
                                            castShadows=False)]})
    return objects, spots


def near_box(x, z, box, margin):
    x0, z0, x1, z1 = box
    return x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin


# How the trees look. Their places and sizes above decide where one can walk;
# their looks come from a random source of their own (one per tree), so
# changing a look never moves a tree. Most are spruces with layered crowns of
# needles; some stand dead and bare with crooked branches; a few are pines
# with pale bark and a small crown high up. Every trunk flares at its foot
# into roots.
PALE_BARK = [0.74, 0.71, 0.64]
DEAD_BARK = [0.38, 0.35, 0.32]
BRANCH = [0.3, 0.25, 0.2]
NEEDLES_DARK = [0.2, 0.31, 0.23]


def tree_looks(n, radius, height, crown_base, crown_width):
    """The trunk's mesh and the drawn-only parts (crown, branches, roots) of tree n."""
    rng = random.Random(SEED * 1000 + n)
    kind = rng.random()
    half = height / 2.0
    parts = []

    def part(name, shape, position, size, color, texture=None, rotation=None, shadows=True):
        o = {"name": name, "position": r3(position)}
        if rotation:
            o["rotation"] = r3(rotation)
        extra = {"texture": texture} if texture else {}
        if not shadows:
            extra["castShadows"] = False
        o["components"] = [mesh(shape, size, color, **extra)]
        parts.append(o)

    bark = PALE_BARK if kind > 0.87 else DEAD_BARK if kind > 0.68 else BARK
    trunk = [mesh("Cylinder", (radius * 2, height, radius * 2), bark, texture="bark")]
    # The foot: a flare, and on one tree in five two roots running out into
    # the ground.
    part("Flare", "Cone", (0.0, 0.45 - half, 0.0), (radius * 3.4, 0.9, radius * 3.4), bark, "bark")
    roots = 2 if rng.random() < 0.2 else 0
    for k in range(roots):
        yaw = k * 360.0 / roots + rng.uniform(-60.0, 60.0)
        a = math.radians(yaw)
        reach = radius + 0.45
        # A root tapers away from the trunk: a cone lying along the ground.
        part("Root", "Cone", (math.sin(a) * reach, 0.05 - half, math.cos(a) * reach),
             (0.2, 1.1 + rng.random() * 0.5, 0.2), bark, "bark", rotation=(rng.uniform(80.0, 88.0), yaw, 0.0),
             shadows=False)
    if kind > 0.87:
        # A pine: bare pale trunk, a small round crown at the top.
        width = crown_width * 0.75
        part("Crown", "Cone", (0.0, half - 1.6, 0.0), (width, 3.2, width), NEEDLES, "needles")
        part("Crown", "Cone", (0.0, half - 0.2, 0.0), (width * 0.6, 2.4, width * 0.6), NEEDLES_DARK, "needles")
    elif kind > 0.68:
        # Dead: crooked branches reaching up and out, nothing on them.
        for k in range(4 + int(rng.random() * 2)):
            yaw = rng.uniform(0.0, 360.0)
            y = crown_base + rng.random() * (height - crown_base - 1.0)
            length = 1.2 + rng.random() * 1.6 * (1.0 - (y / height) * 0.6)
            tilt = rng.uniform(35.0, 65.0)
            a, t = math.radians(yaw), math.radians(tilt)
            # A branch is a cylinder along its y axis, tilted `tilt` from upright.
            cx = math.sin(a) * math.sin(t) * length / 2.0
            cz = math.cos(a) * math.sin(t) * length / 2.0
            cy = y - half + math.cos(t) * length / 2.0
            part("Branch", "Cone", (cx, cy, cz), (0.12, length, 0.12), BRANCH, "bark", rotation=(tilt, yaw, 0.0))
    else:
        # A spruce: two or three layers of needles, each narrower than the one
        # below and turned a little, now and then a dead branch under them.
        layers = 2 if rng.random() < 0.6 else 3
        span = height - crown_base + 1.0
        for k in range(layers):
            f = k / float(layers)
            width = crown_width * (1.0 - 0.62 * f) * rng.uniform(0.9, 1.08)
            tall = span / layers * 1.4
            y = crown_base + span * f + tall / 2.0 - half
            color = NEEDLES if k % 2 == 0 else NEEDLES_DARK
            part("Crown", "Cone", (0.0, y, 0.0), (width, tall, width), color, "needles",
                 rotation=(rng.uniform(-3.0, 3.0), rng.uniform(0.0, 360.0), rng.uniform(-3.0, 3.0)))
        for k in range(int(rng.random() * 1.6)):
            yaw = rng.uniform(0.0, 360.0)
            y = 1.2 + rng.random() * (crown_base - 1.3)
            length = 0.6 + rng.random() * 0.6
            a, t = math.radians(yaw), math.radians(70.0)
            part("Branch", "Cylinder", (math.sin(a) * math.sin(t) * length / 2.0, y - half + math.cos(t) * length / 2.0,
                                        math.cos(a) * math.sin(t) * length / 2.0),
                 (0.08, length, 0.08), BRANCH, "bark", rotation=(70.0, yaw, 0.0))
    return trunk, parts


def build_trees(footprints, keep_clear):
    rng = random.Random(SEED)
    trees, placed = [], []
    attempts = 0
    while len(trees) < TREE_COUNT:
        attempts += 1
        if attempts > 200000:
            raise SystemExit("could not place %d trees (placed %d)" % (TREE_COUNT, len(trees)))
        x = (rng.random() * 2.0 - 1.0) * TREE_AREA
        z = (rng.random() * 2.0 - 1.0) * TREE_AREA
        if math.hypot(x - PLAYER_START[0], z - PLAYER_START[2]) < CLEARING_RADIUS:
            continue
        if abs(x - PLAYER_START[0]) < ROAD_HALF_WIDTH and z > PLAYER_START[2]:
            continue
        if any(near_box(x, z, box, LANDMARK_MARGIN) for box in footprints):
            continue
        if any(math.hypot(x - px, z - pz) < POINT_MARGIN for px, pz in keep_clear):
            continue
        if any(math.hypot(x - tx, z - tz) < TREE_SPACING for tx, tz in placed):
            continue
        radius = 0.3 + rng.random() * 0.15
        height = 8.0 + rng.random() * 4.0
        crown_base = 2.4 + rng.random() * 1.2
        crown_width = 3.2 + rng.random() * 1.8
        placed.append((x, z))
        n = len(trees) + 1
        trees.append({"id": "tree%d" % n, "name": "Tree", "position": r3((x, height / 2.0, z)),
                      "components": [{"type": "CapsuleCollider", "radius": round(radius, 3), "height": round(height, 3),
                                      "isStatic": True}] + tree_looks(n, radius, height, crown_base, crown_width)[0],
                      "children": tree_looks(n, radius, height, crown_base, crown_width)[1]})
    return trees


# The forest floor between the trees: tufts of grass, ferns, fallen-leaf
# litter, stones and stumps, drawn only (ankle-high at most, nothing to trip
# on), from a random source of their own so they never move a tree.
GRASS = [0.26, 0.34, 0.16]
DRY_GRASS = [0.36, 0.33, 0.2]
LITTER = [0.34, 0.24, 0.14]
STONE = [0.42, 0.42, 0.43]
FLOOR_DETAILS = 150


def build_floor(footprints):
    rng = random.Random(SEED + 7)
    details = []
    while len(details) < FLOOR_DETAILS:
        x = (rng.random() * 2.0 - 1.0) * TREE_AREA
        z = (rng.random() * 2.0 - 1.0) * TREE_AREA
        if any(near_box(x, z, box, 1.0) for box in footprints):
            continue
        kind = rng.random()
        yaw = rng.uniform(0.0, 360.0)
        if kind < 0.45:
            # A tuft: a thin fan of blades.
            color = GRASS if rng.random() < 0.6 else DRY_GRASS
            tall = rng.uniform(0.25, 0.5)
            details.append({"name": "Grass", "position": r3((x, tall / 2.0 - 0.02, z)),
                            "rotation": r3((rng.uniform(-8.0, 8.0), yaw, 0.0)),
                            "components": [mesh("Cone", (0.2, tall, 0.025), color, castShadows=False)]})
        elif kind < 0.7:
            # Leaf litter: a low flattened mound.
            w = rng.uniform(0.6, 1.4)
            details.append({"name": "Litter", "position": r3((x, 0.0, z)), "rotation": r3((0.0, yaw, 0.0)),
                            "components": [mesh("Cone", (w, 0.08, w * rng.uniform(0.6, 1.0)), LITTER,
                                                castShadows=False, texture="ground")]})
        elif kind < 0.88:
            w = rng.uniform(0.25, 0.6)
            # Angular, half sunk and tipped.
            details.append({"name": "Stone", "position": r3((x, 0.03, z)),
                            "rotation": r3((rng.uniform(-20.0, 20.0), yaw, rng.uniform(-20.0, 20.0))),
                            "components": [mesh("Box", (w, w * 0.45, w * 0.8), STONE, texture="concrete")]})
        else:
            r = rng.uniform(0.22, 0.35)
            tall = rng.uniform(0.25, 0.45)
            details.append({"name": "Stump", "position": r3((x, tall / 2.0, z)),
                            "components": [mesh("Cylinder", (r * 2, tall, r * 2), BARK, texture="bark")]})
    return details


def build_night():
    return {"id": "sky", "name": "Sky", "components": [dict({"type": "Environment"}, **NIGHT)]}


def build_ground_and_fence():
    objects = [{"id": "ground", "name": "Ground", "position": [0.0, -0.5, 0.0],
                "components": [box_collider((GROUND_SIZE, 1.0, GROUND_SIZE)),
                               mesh("Box", (GROUND_SIZE, 1.0, GROUND_SIZE), GROUND, castShadows=False,
                                    texture="ground")]}]
    length = 2.0 * FENCE_AT + FENCE_THICKNESS
    sides = [("FenceNorth", (0.0, FENCE_AT), (length, FENCE_HEIGHT, FENCE_THICKNESS)),
             ("FenceSouth", (0.0, -FENCE_AT), (length, FENCE_HEIGHT, FENCE_THICKNESS)),
             ("FenceEast", (FENCE_AT, 0.0), (FENCE_THICKNESS, FENCE_HEIGHT, length)),
             ("FenceWest", (-FENCE_AT, 0.0), (FENCE_THICKNESS, FENCE_HEIGHT, length))]
    for name, (x, z), size in sides:
        objects.append(solid(name[0].lower() + name[1:], name, (x, FENCE_HEIGHT / 2.0, z), size, "Box", FENCE,
                             mesh_size=(size[0], FENCE_HEIGHT * 0.8, size[2])))
    # Posts every 5 m along the inner side: drawn only, the long boxes block.
    inner = FENCE_AT - FENCE_THICKNESS / 2.0 - 0.1
    posts = []
    for t in range(-int(FENCE_AT) + 5, int(FENCE_AT), 5):
        for x, z in ((t, inner), (t, -inner), (inner, t), (-inner, t)):
            posts.append({"name": "FencePost", "position": r3((x, FENCE_HEIGHT / 2.0 + 0.1, z)),
                          "components": [mesh("Box", (0.2, FENCE_HEIGHT + 0.2, 0.2), [0.22, 0.18, 0.14])]})
    objects.append({"id": "fencePosts", "name": "FencePosts", "children": posts})
    return objects


# A page stands off its wall by a finger's breadth and throws a shadow on it:
# a dark edge round the card, a little deeper below it (the beam comes from
# the eyes, above most pages). In the beam's hotspot the wall behind a page
# burns nearly as white as the paper; the dark edge is what outlines the card
# (about 3 px at 5 m), so a page reads by its shape, not by being whiter.
PAGE_SHADOW = [0.02, 0.02, 0.02]
PAGE_SHADOW_SIZE = (0.36, 0.47, 1.0)
PAGE_SHADOW_OFFSET = (0.0, -0.015, 0.02)   # towards the wall: +z in the page's axes


def page_templates():
    templates = []
    for n in range(1, 9):
        templates.append({"id": "page%d" % n, "name": "Page%d" % n, "tag": "Page%d" % n,
                          "components": [{"type": "BoxCollider", "size": [0.32, 0.42, 0.06], "isTrigger": True},
                                         mesh("Quad", (0.3, 0.4, 1.0), PAGE, castShadows=False,
                                              texture="page%d" % n)],
                          "children": [{"name": "PageShadow", "position": r3(PAGE_SHADOW_OFFSET),
                                        "components": [mesh("Quad", PAGE_SHADOW_SIZE, PAGE_SHADOW,
                                                            castShadows=False)]}]})
    return templates


# ---------------------------------------------------------------------------
# The player and the stalker.

# The stalker's figure, 2.4 m from its feet to the top of its head, in the
# axes of its object, whose origin is the figure's middle (1.2 m up): the
# object's own mesh is the long thin body; the limbs and the small dark head
# are drawn only (no colliders on them).
FIGURE_BODY = (0.28, 1.5, 0.28)


def figure_limbs(cast_shadows, **extra):
    def part(name, shape, position, size, color=FIGURE, rotation=None):
        o = {"name": name, "position": r3(position)}
        if rotation:
            o["rotation"] = r3(rotation)
        o["components"] = [mesh(shape, size, color, castShadows=cast_shadows, **extra)]
        return o

    return [
        part("Shoulders", "Capsule", (0.0, 0.68, 0.0), (0.13, 0.56, 0.13), rotation=(0.0, 0.0, 90.0)),
        part("Neck", "Cylinder", (0.0, 0.8, 0.0), (0.07, 0.2, 0.07)),
        part("Head", "Capsule", (0.0, 1.0, 0.0), (0.2, 0.28, 0.2), FIGURE_HEAD),
        part("LeftArm", "Capsule", (-0.27, 0.06, 0.0), (0.075, 1.3, 0.075), rotation=(0.0, 0.0, -4.0)),
        part("RightArm", "Capsule", (0.27, 0.06, 0.0), (0.075, 1.3, 0.075), rotation=(0.0, 0.0, 4.0)),
        part("LeftHand", "Capsule", (-0.32, -0.66, 0.0), (0.07, 0.2, 0.05), FIGURE_HANDS),
        part("RightHand", "Capsule", (0.32, -0.66, 0.0), (0.07, 0.2, 0.05), FIGURE_HANDS),
        part("LeftLeg", "Capsule", (-0.08, -0.68, 0.0), (0.1, 1.05, 0.1)),
        part("RightLeg", "Capsule", (0.08, -0.68, 0.0), (0.1, 1.05, 0.1)),
    ]


def build_player():
    camera_children = [
        # Held at the eye and aimed where the player looks, a hand's width off
        # its centre so trunks still throw a sliver of shadow.
        {"id": "flashlight", "name": "Flashlight", "position": [0.06, -0.05, 0.0],
         "components": [{"type": "Light", "lightType": "Spot", "color": [1.0, 0.95, 0.85], "intensity": 2.5,
                         "range": 45.0, "spotAngle": 50.0}]},
        {"id": "flashClick", "name": "FlashlightClick",
         "components": [{"type": "AudioSource", "clip": "click", "volume": 0.8, "spatial": False}]},
        {"id": "zoomAudio", "name": "ZoomSound",
         "components": [{"type": "AudioSource", "clip": "zoom", "volume": 0.4, "spatial": False}]},
        # Shown by LoseGame at the end of a match: the figure right in the face,
        # its blank face at eye level filling the middle third of the view, lit
        # from below the eye even when the flashlight is off. It lunges into the
        # view when it shows, from 2.25 m to 0.75 m.
        {"id": "caught", "name": "CaughtFigure", "active": False, "position": [0.0, -1.0, 2.25],
         "components": [mesh("Capsule", FIGURE_BODY, FIGURE, castShadows=False),
                        {"type": "AudioSource", "clip": "sting", "volume": CAUGHT_STING_VOLUME, "playOnAwake": True,
                         "spatial": False},
                        {"type": "Animator", "clips": [{"name": "Lunge", "tracks": [
                            {"kind": "Move", "from": [0.0, 0.0, 0.0], "to": [0.0, 0.0, -1.5], "duration": 0.25}]}]}],
         "children": figure_limbs(cast_shadows=False) + [
             {"name": "CaughtLight", "position": [0.0, 0.6, -0.7],
              "components": [{"type": "Light", "lightType": "Point", "color": [0.75, 0.8, 1.0],
                              "intensity": 0.6, "range": 3.0}]}]},
    ]
    camera = {"id": "camera", "name": "PlayerCamera", "tag": "MainCamera", "position": [0.0, 0.7, 0.0],
              "components": [
                  {"type": "Camera", "fieldOfView": 60.0, "near": 0.1, "far": 150.0},
                  {"type": "FirstPersonLook", "sensitivity": 2.0, "minPitch": -80.0, "maxPitch": 80.0},
                  {"type": "GlitchEffect", "intensity": 0.0},
                  {"type": "GlitchComfort"},
                  {"type": "RaycastFromCamera", "cam": ref("camera"), "maxRaycastDistance": 5.0,
                   "uiButton": ref("takeButton"), "PageName": ref("pageName"), "pressE": ref("pressE"),
                   "gameManager": ref("gameManager"), "FlashLight": ref("camera")},
                  {"type": "CameraControl", "cameraPlayer": ref("camera"), "Zoom": 60.0,
                   "audioSource": ref("zoomAudio"), "plusButton": ref("zoomOut"), "minusButton": ref("zoomIn")},
                  {"type": "FlashLightSystems", "light": ref("flashlight"), "flashLightAudio": ref("flashClick"),
                   "EnergySlider": ref("energyBar"), "EnergyColor": ref("energyFill"),
                   "BatteryCountText": ref("batteryCount"), "BatteryCount": 0, "EnergyValue": 100.0},
              ],
              "children": camera_children}
    # Steps sound at the feet, from one foot and then the other.
    footsteps = {"id": "footsteps", "name": "Footsteps", "position": [0.0, -0.9, 0.0],
                 "components": [{"type": "AudioSource", "volume": FOOTSTEP_VOLUME},
                                {"type": "Footsteps", "controller": ref("player"),
                                 "clips": ["footstep%d" % n for n in range(1, 5)]}]}
    return {"id": "player", "name": "Player", "tag": "Player", "position": r3(PLAYER_START),
            "components": [
                {"type": "FirstPersonInput", "joystick": ref("joystick"), "lookPad": ref("lookPad")},
                {"type": "LookSettings"},
                {"type": "FirstPersonController", "walkSpeed": 2.5, "runSpeed": 5.0},
                {"type": "CharacterMover", "radius": 0.35, "height": 1.8, "stepOffset": 0.3},
                # What the stalker's line-of-sight ray hits. It stops below the
                # eyes so the pick ray from the camera never starts inside it.
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "center": [0.0, -0.3, 0.0]},
            ],
            "children": [camera, footsteps]}


# The stalker stands darker than the mist around it: the fog veils it at
# this share of its density, so outside the beam its silhouette reads against
# the forest and the sky behind it (about 2 : 1 at 15 m, where everything else
# fogged as thickly would be 1.4 : 1), and in the beam it stands out the more.
FIGURE_FOG = 0.4


def build_stalker():
    return {"id": "stalker", "name": "Vrakel", "position": r3(STALKER_START),
            "components": [
                {"type": "VrakelMan", "player": ref("player"), "raycastDistance": 10.0, "teleportDistance": 50.0,
                 "chaseDistance": START_CHASE, "glitch": ref("camera"), "glitchAudio": ref("glitchAudio"),
                 "loseGame": ref("match"), "lookTimeThreshold": 3.0, "jumpSound": ref("stalker"),
                 "arrivalSound": ref("arrivalCue")},
                mesh("Capsule", FIGURE_BODY, FIGURE, fogScale=FIGURE_FOG),
                # The sting as it jumps into the player's face, from where it
                # lands; placed but not faded by distance (rolloff 0).
                {"type": "AudioSource", "clip": "sting", "volume": STING_VOLUME, "spatial": True, "rolloff": 0.0},
                sound_caption(playCaption="[A sharp sting: it came closer]"),
            ],
            "children": figure_limbs(cast_shadows=True, fogScale=FIGURE_FOG) + [
                # A re-roll that lands within 15 m rises out of the dark where it lands.
                {"id": "arrivalCue", "name": "ArrivalCue",
                 "components": [{"type": "AudioSource", "clip": "rise", "volume": CUE_VOLUME, "spatial": True,
                                  "rolloff": 0.0},
                                sound_caption(playCaption="[A rush of air: it is near]")]}]}


# The stalker grows more dangerous at each page milestone: it may stray less
# far before it re-appears (chase), re-appears nearer (teleport) and sees the
# player's stare from farther (ray). (chase, teleport, ray) per milestone; the
# figure starts with its component's own 50 and 10, and a chase of 34 (its
# own is 30), beyond where the tearing starts, so the first minutes are
# quiet and the dread has room to grow; every step tightens.
#
# A re-roll never lands within 12 m, so tightening the chase no longer means
# catches nobody sees coming: it means a figure more often near and in view.
# With scripts/autoplay-report --explore (the player who knows only what it
# sees) over seeds 1 to 64, these steps win 63 of 64 (median match 586 s), and
# by pages held the mean tearing climbs 0.40, 0.53, 0.52, 0.57, 0.59, 0.61,
# 0.62, 0.66 and the time with the figure within 15 m 34 % to 66 %. The old
# steps (30 to start, then 29, 28, 27, 26 with 46, 42, 38, 32) stayed flat at
# 0.47 to 0.56 and 34 % to 45 %; steeper ones (18 and 26 at seven pages) left
# a match unfinished after an hour.
START_CHASE = 34.0
MILESTONES = [
    ("OnCollect1Page", 29.0, 46.0, 12.0),
    ("OnCollect3Pages", 25.0, 40.0, 14.0),
    ("OnCollect5Pages", 22.0, 34.0, 16.0),
    ("OnCollect7Pages", 19.0, 28.0, 18.0),
]
# After the last page the ending plays in 5 s; the stalker backs off so it does
# not re-appear on the player meanwhile.
ENDING_DISTANCE = 80.0


def milestone_events():
    events = {}
    for level, (event, chase, teleport, ray) in enumerate(MILESTONES, start=1):
        events[event] = [call("stalker", "SetChaseDistance", chase, "VrakelMan"),
                         call("stalker", "SetTeleportDistance", teleport, "VrakelMan"),
                         call("stalker", "SetRayDistance", ray, "VrakelMan"),
                         call("tension", "SetLevel", level, "TensionBed")]
    events["OnCollectAllPages"] = [call("stalker", "SetChaseDistance", ENDING_DISTANCE, "VrakelMan"),
                                   call("stalker", "SetTeleportDistance", ENDING_DISTANCE, "VrakelMan"),
                                   call("match", "WinGame", component="LoseGame")]
    return events


# ---------------------------------------------------------------------------
# The interface, in reference pixels of a 1920 x 1080 canvas ((0, 0) top left).

# A round control's picture, made by code.
DISC = {"class": "Texture", "generator": "disc", "width": 128, "height": 128}


def widget(type_, anchor, pivot, position, size, **fields):
    w = {"type": type_, "anchor": list(anchor), "pivot": list(pivot), "position": list(position),
         "size": list(size)}
    w.update(fields)
    return w


def ui(id_, name, component, active=True, children=None, extra=None):
    o = {"id": id_, "name": name}
    if not active:
        o["active"] = False
    o["components"] = [component] + (extra or [])
    if children:
        o["children"] = children
    return o


def button(id_, name, text, anchor, position, size, on_click, active=True, extra=None, font=36):
    return ui(id_, name, widget("Button", anchor, (0.5, 0.5), position, size, text=text, fontSize=font,
                                color=[0.12, 0.12, 0.12, 0.85], textColor=[0.9, 0.9, 0.9, 1.0],
                                onClick=on_click), active, extra=extra)


def build_hud():
    centre, top, bottom_left, bottom_right = (0.5, 0.5), (0.5, 0.0), (0.0, 1.0), (1.0, 1.0)
    # Touch controls (shown on phones and tablets by DeviceType). The look pad
    # comes first so the buttons drawn after it lie on top of it. Each group
    # grows from its corner until its smallest button is 9 mm on the screen
    # (TouchTargetSize), and follows the player's control size and opacity.
    sized = {"type": "TouchTargetSize", "minMillimetres": 9.0, "followsPlayer": True, "maxScale": 2.2}
    touch = [
        ui("lookPad", "LookPad", widget("TouchLookPad", (1.0, 0.5), (1.0, 0.5), (0, 0), (1100, 1080))),
        ui("joystick", "Joystick", widget("TouchJoystick", bottom_left, (0.0, 1.0), (80, -80), (320, 320),
                                          texture=DISC, knobTexture=DISC), extra=[dict(sized, maxScale=1.6)]),
        {"id": "touchButtons", "name": "TouchButtons", "components": [sized], "children": [
            button("zoomOut", "ZoomOutButton", "+", bottom_right, (-440, -300), (120, 120), [],
                   extra=[{"type": "HoldButton"}]),
            button("zoomIn", "ZoomInButton", "-", bottom_right, (-440, -160), (120, 120), [],
                   extra=[{"type": "HoldButton"}]),
            button("flashButton", "FlashlightButton", "Light", bottom_right, (-140, -300), (200, 120),
                   [call("camera", "FlashLightControl", component="FlashLightSystems")], font=30),
            button("batteryButton", "BatteryButton", "Battery", bottom_right, (-140, -160), (200, 120),
                   [call("camera", "AddEnergy", component="FlashLightSystems")], font=30),
        ]},
        button("pauseButton", "PauseButton", "II", (1.0, 0.0), (-120, 120), (110, 110),
               [call("match", "PauseGameControll", component="PauseGame")], extra=[dict(sized, maxScale=2.0)]),
    ]
    # The HUD's words are at least 2.5 mm tall (a capital letter) on a phone.
    # The wide ones stop growing where they would leave a 1600 x 720 screen.
    lettered = {"type": "TouchTargetSize", "minMillimetres": 2.5, "texts": True, "maxScale": 3.0}
    hud = [
        ui("crosshair", "Crosshair", widget("Image", centre, centre, (0, 0), (6, 6), color=[1, 1, 1, 0.6],
                                            raycastTarget=False)),
        # "Collected N of 8 pages": GameManager sets "Take" on a take and clears
        # it 4 s later; the message fades in, settling from a slightly larger
        # size, and fades out again.
        # Its Animator moves its own scale, so its letters grow on a phone
        # through the group around it.
        {"id": "pagesMessageLetters", "name": "PagesMessageLetters", "components": [lettered], "children": [
            ui("pagesMessage", "PagesMessage",
               widget("Text", top, (0.5, 0.0), (0, 60), (1200, 80), text="", fontSize=48), active=False,
               extra=[{"type": "CanvasGroup", "alpha": 0.0},
                      {"type": "Animator", "parameters": {"Take": False}, "clips": [
                          {"name": "TakeIn", "parameter": "Take", "value": True, "tracks": [
                              {"kind": "Show"},
                              {"kind": "Fade", "from": 0.0, "to": 1.0, "duration": 0.3},
                              {"kind": "Scale", "from": 1.15, "to": 1.0, "duration": 0.3}]},
                          {"name": "TakeOut", "parameter": "Take", "value": False, "tracks": [
                              {"kind": "Fade", "to": 0.0, "duration": 0.8},
                              {"kind": "Hide", "at": 0.8}]}]}])]},
        # The looked-at item's phrase low on the screen like a subtitle, the
        # hint under it, clear of the item itself: both on dark backings so
        # they read over the pale paper of a page held up close. On a phone
        # the bottom is the thumbs': the phrase goes to the top, into the
        # room the status and the pause button leave.
        # The hint names the key Take is bound to, in the current language.
        ui("pressE", "PressE", widget("Text", centre, (0.5, 0.0), (0, 222), (360, 54), text="Press E",
                                      fontSize=32, color=[0.92, 0.92, 0.92, 1.0],
                                      backgroundColor=[0.0, 0.0, 0.0, 0.72]), active=False,
           extra=[{"type": "KeyPrompt", "action": "Take", "caption": "Press {key}"}, lettered]),
        ui("pageName", "ItemName", widget("Text", centre, (0.5, 0.0), (0, 290), (1240, 76), text="",
                                          fontSize=38, color=[1.0, 0.97, 0.9, 1.0],
                                          backgroundColor=[0.02, 0.02, 0.03, 0.82]), active=False,
           extra=[lettered, {"type": "TouchTextRoom", "clearOf": [ref("hudStatus"), ref("pauseButton")]}]),
        # The charge bar: its fill is an image, which FlashLightSystems colours
        # by charge; with the battery count and the page counter it grows from
        # the top left corner. On a phone it gives way to the opening words
        # while they show: grown to be read there, they need its room.
        {"id": "hudStatus", "name": "HudStatus",
         "components": [dict(lettered, maxScale=4.0), {"type": "TouchGiveWay", "to": [ref("objective")]}],
         "children": [
            ui("energyBar", "EnergyBar", widget("Slider", (0.0, 0.0), (0.0, 0.0), (40, 48), (300, 24),
                                                minValue=0.0, maxValue=100.0, value=100.0, interactable=False,
                                                raycastTarget=False, fillImage=ref("energyFill")),
               children=[ui("energyFill", "EnergyFill", widget("Image", (0.0, 0.0), (0.0, 0.0), (0, 0),
                                                              (300, 24), color=[0, 1, 0, 1],
                                                              raycastTarget=False))]),
            ui("batteryLabel", "BatteryLabel", widget("Text", (0.0, 0.0), (0.0, 0.0), (40, 95), (200, 40),
                                                      text="Batteries:", fontSize=28, alignment="MiddleLeft")),
            ui("batteryCount", "BatteryCount", widget("Text", (0.0, 0.0), (0.0, 0.0), (250, 95), (80, 40),
                                                      text="0", fontSize=28, alignment="MiddleLeft")),
            # The standing page counter under the charge and the batteries,
            # written by GameManager from the level's first frame.
            ui("pageCounter", "PageCounter", widget("Text", (0.0, 0.0), (0.0, 0.0), (40, 140), (420, 50),
                                                    text="", fontSize=36, alignment="MiddleLeft",
                                                    color=[1.0, 0.97, 0.9, 1.0])),
        ]},
        # The goal, said once as the match starts: large over the view, held
        # for a few seconds, then fading. Its clock is the game's, so a pause
        # holds it.
        {"id": "objectiveLetters", "name": "ObjectiveLetters", "components": [lettered], "children": [
            ui("objective", "Objective", widget("Text", centre, centre, (0, -220), (1500, 110),
                                                text="Find the eight pages. Don't look at it for long.", fontSize=56,
                                                color=[1.0, 0.97, 0.9, 1.0], backgroundColor=[0.0, 0.0, 0.0, 0.55]),
               extra=[{"type": "CanvasGroup", "alpha": 0.0},
                      {"type": "Animator", "clips": [{"name": "Say", "tracks": [
                          {"kind": "Fade", "from": 0.0, "to": 1.0, "duration": 0.6},
                          {"kind": "Scale", "from": 1.12, "to": 1.0, "duration": 0.6},
                          {"kind": "Fade", "at": 5.0, "from": 1.0, "to": 0.0, "duration": 1.5},
                          {"kind": "Hide", "at": 6.5}]}]}])]},
        # Captions of the sounds that tell something, at the bottom between
        # the touch controls and under the item's name: two lines at most, in
        # type of at least 3.5 % of the screen's height, kept off the bottom
        # edge by the 5 % a television or a phone's rounded corners may cut.
        ui("captions", "Captions", widget("Captions", (0.5, 1.0), (0.5, 1.0), (0, -54), (900, 116),
                                          maxLines=2, fontSize=42, lineHeight=56, minimumHeight=0.035),
           extra=[dict(lettered, maxScale=2.6)]),
    ] + touch + [
        # The take button for touch devices; RaycastFromCamera shows it.
        button("takeButton", "TakeButton", "Take", centre, (0, 220), (260, 110), [], active=False,
               extra=[{"type": "TouchTargetSize", "minMillimetres": 9.0, "maxScale": 2.0}]),
    ]
    panel_bg = [0.0, 0.0, 0.0, 0.8]

    # A panel is laid out on the 16:9 reference; its shade reaches past it,
    # so a wider screen (a phone held sideways, 20:9) shows no HUD at the sides.
    def backdrop(id_, name, colour):
        return ui(id_, name, widget("Image", centre, centre, (0, 0), (4000, 1080), color=colour))
    # The pause list, and the menu's Settings panel (the same part, without
    # the photosensitivity warning, which leaves the match) in its place.
    pause_panel = ui("pausePanel", "PausePanel", widget("Image", centre, centre, (0, 0), (1920, 1080),
                                                        color=[0, 0, 0, 0]), active=False,
                     extra=[{"type": "FocusScope", "firstSelected": ref("resumeButton")}], children=[
        backdrop("pauseShade", "PauseShade", panel_bg),
        # On a phone the list's buttons grow to 9 mm tall and stand two by
        # two under the title.
        {"id": "pauseMain", "name": "PauseMain", "components": [{"type": "ActiveSwitch"}], "children": [
            ui("pauseTitle", "PauseTitle", widget("Text", top, (0.5, 0.0), (0, 40), (800, 100), text="Pause",
                                                  fontSize=72)),
            {"id": "pauseButtons", "name": "PauseButtons",
             "components": [{"type": "TouchMenuGrid", "title": ref("pauseTitle")}], "children": [
                button("resumeButton", "ResumeButton", "Resume", centre, (0, -180), (420, 100),
                       [call("match", "PauseGameControll", component="PauseGame")]),
                button("restartButton", "RestartButton", "Restart", centre, (0, -60), (420, 100),
                       [call("match", "RestartGame", component="PauseGame")]),
                button("menuButton", "MenuButton", "Menu", centre, (0, 60), (420, 100),
                       [call("match", "LoadLevelMenu", component="PauseGame")]),
                button("pauseSettingsButton", "PauseSettingsButton", "Settings", centre, (0, 180), (420, 100),
                       [call("settingsPanel", "SetActive", True, "ActiveSwitch"),
                        call("pauseMain", "SetActive", False, "ActiveSwitch")]),
            ]},
        ]},
        {"include": "SettingsPanel", "active": False,
         "with": {"back": "pauseMain", "manager": "match", "warning": False}},
    ])
    # LoseGame shows the lose panel 2 s after the catch: it fades in while its
    # title settles from a larger size.
    # Its red shade reaches past the 16:9 reference too, as the pause panel's.
    lose_panel = ui("losePanel", "LosePanel", widget("Image", centre, centre, (0, 0), (1920, 1080),
                                                     color=[0, 0, 0, 0]), active=False,
                    extra=[{"type": "FocusScope", "firstSelected": ref("loseRestartButton")},
                           {"type": "CanvasGroup", "alpha": 0.0},
                           {"type": "Animator", "clips": [{"name": "Open", "tracks": [
                               {"kind": "Fade", "from": 0.0, "to": 1.0, "duration": 1.0},
                               {"kind": "Scale", "target": ref("loseTitle"), "from": 1.3, "to": 1.0,
                                "duration": 1.0}]}]}], children=[
        backdrop("loseShade", "LoseShade", [0.15, 0.0, 0.0, 0.9]),
        ui("loseTitle", "LoseTitle", widget("Text", top, (0.5, 0.0), (0, 260), (1200, 100),
                                            text="It found you.", fontSize=72)),
        button("loseRestartButton", "LoseRestartButton", "Try again", centre, (0, 0), (420, 100),
               [call("match", "RestartGame", component="PauseGame")]),
        button("loseMenuButton", "LoseMenuButton", "Menu", centre, (0, 130), (420, 100),
               [call("match", "LoadLevelMenu", component="PauseGame")]),
    ])
    return [{"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"id": "hud", "name": "HUD", "components": [{"type": "Canvas"}],
             "children": [{"id": "matchUI", "name": "MatchUI", "children": hud}, pause_panel, lose_panel]}]


TOUCH_CONTROLS = ["lookPad", "joystick", "touchButtons", "pauseButton"]


# What the glitch's static sounds like at each of its volumes, which follow
# the stalker's distance (0 at 30 m, 1 at 5 m). Against the wind (as it blows
# before the first page) it is a faint crackle far off (-25 dB at 0.2, 25 m),
# heard mostly in the bed's lulls, so it never fills the quiet while the
# figure only prowls; it rises steeply from 15 m in (-13 dB at 0.6, -8 dB at
# 0.7), so it carries over the thicker bed of later pages, is near level with
# the wind at the stare's reach of 10 m (-1 dB at 0.8) and stands out above
# it when the figure is in the player's face (+6 dB at 0.9, +10 dB at 1).
STATIC_MIX = [[0.0, 0.0], [0.2, 0.0157], [0.4, 0.028], [0.6, 0.065], [0.7, 0.13], [0.8, 0.253], [0.85, 0.357],
              [0.9, 0.566], [1.0, 0.897]]

# The static's gain at which its caption first shows: the faint crackle at
# about 25 m; each doubling after it (19, 15, 12.5, 10 and 8 m) shows "louder".
STATIC_AUDIBLE = 0.0157


def sound_caption(**captions):
    """A SoundCaption for the audio source beside it, showing on the HUD's captions."""
    return dict({"type": "SoundCaption", "captions": ref("captions")}, **captions)

# The night around the player: the random ambience never plays the stalker's
# own sounds (the sting, the static) or the flashlight's click. Two variants
# of each, every one at its own pitch and level each time.
FOREST_SOUNDS = ["twig", "twig2", "owl", "owl2", "creak", "creak2", "rustle", "rustle2"]
NIGHT_VARIATION = {"minPitch": 0.84, "maxPitch": 1.16, "minVolume": 0.45, "maxVolume": 1.0}

# The sting of each jump and the one of the catch: the loudest moments of a
# match, set so that over the seventh page's bed they stay under -1 dBTP.
STING_VOLUME = 0.6
# The rising cue of the figure landing near: under the sting, over the bed.
CUE_VOLUME = 0.5
CAUGHT_STING_VOLUME = 0.75

# The player's own steps, close to the ear, sit about 6 dB under full so they
# never make the loudest moments of the mix.
FOOTSTEP_VOLUME = 0.5

# The wind: its body and a whistle in the branches, loops of unrelated
# lengths; each fades in as the level starts.
WIND_LAYERS = [("wind", "Wind", "wind", 0.95), ("windHigh", "WindHigh", "windhigh", 0.7)]

# The tension bed: the drone and the layers the page milestones bring in, in
# order, with their full volumes. It starts as a faint hum under the wind and
# by the seventh page stands well above it: each page milestone adds a layer
# louder than the last, and the wind gives way (WIND_DUCKING, of its volume,
# per level), so the bed's short-term loudness rises some 9 LU from the first
# page to the seventh (tests/game/sound/MatchMixTest.cpp holds it).
TENSION_LAYERS = [("DroneBed", "drone", 0.6), ("DroneThrob", "throb", 1.0), ("DroneStrings", "strings", 0.6),
                  ("DroneHeartbeat", "heartbeat", 0.34), ("DronePulse", "pulse", 0.7)]
WIND_DUCKING = [1.0, 0.8, 0.6, 0.45, 0.35]
# Now and then the bed over the drone falls back to a tenth of itself for a
# few seconds, and the drone and the wind with it: the quiet that makes the next sound land.
BED_LULLS = {"lullGain": 0.1, "lullSeconds": 6.0, "lullFadeSeconds": 1.5, "lullMinGap": 10.0, "lullMaxGap": 20.0}
# As the stalker comes within 15 m (its static's volume 0.6 and up) the bed
# and the wind sink, by up to 8 dB in its face, so the static that warns of
# it carries over even the seventh page's bed.
BED_YIELDS = {"yieldTo": ref("glitchAudio"), "yieldFrom": 0.6, "yieldDepth": 0.6}
# Seconds over which the level's beds come in as it starts.
BED_FADE_IN = 3.0


def build_tension():
    layers = [{"id": "tension%d" % i, "name": name,
               "components": [{"type": "AudioSource", "clip": clip, "volume": volume, "loop": True,
                               "playOnAwake": True, "spatial": False, "group": "Ambience", "fadeIn": BED_FADE_IN}]}
              for i, (name, clip, volume) in enumerate(TENSION_LAYERS)]
    return {"id": "tension", "name": "TensionBed",
            "components": [{"type": "TensionBed", "layers": [ref(layer["id"]) for layer in layers],
                            "fadeSeconds": 4.0, "ducked": [ref(i) for i, _, _, _ in WIND_LAYERS],
                            "duckGains": WIND_DUCKING, **BED_LULLS, **BED_YIELDS}],
            "children": layers}


def build_logic(spawn_ids):
    game_manager = {"id": "gameManager", "name": "GameManager",
                    "components": [dict({"type": "GameManager", "player": ref("player"), "takePageClip": "paper",
                                         "audioSource": ref("gameManager"), "CollectFromPage": ref("pagesMessage"),
                                         "pageCounter": ref("pageCounter"),
                                         "stamina": 100.0, "breathing": ref("breathing")}, **milestone_events()),
                                   {"type": "AudioSource", "clip": "paper", "spatial": False},
                                   sound_caption(playCaption="[Paper rustles]")]}
    return [
        game_manager,
        {"id": "spawnPages", "name": "SpawnPages",
         "components": [{"type": "SpawnPages", "pages": [{"template": "page%d" % n} for n in range(1, 9)],
                         "SpawnPagesPoint": [ref(i) for i in spawn_ids]}]},
        {"id": "match", "name": "Match",
         "components": [{"type": "PauseGame", "pausePanel": ref("pausePanel"), "cameraLook": ref("camera"),
                         "settingsPanel": ref("settingsPanel")},
                        {"type": "SoundVolumes"},
                        {"type": "LoseGame", "loseVrakel": ref("caught"), "losePanel": ref("losePanel"),
                         "UI": [ref("matchUI")], "pauseGame": ref("match"), "glitch": ref("camera"),
                         "glitchAudio": ref("glitchAudio"), "staminaAudio": ref("breathing")},
                        {"type": "DeviceType", "MobileButtonUI": [ref(i) for i in TOUCH_CONTROLS],
                         "inputPlayer": ref("player"), "hideUnder": [ref("pausePanel")]},
                        {"type": "Sensetive", "volumeSlider": ref("sensitivitySlider"), "camera": ref("camera"),
                         "sensetive": 2.0},
                        {"type": "SettingsManager", "soundToggle": ref("soundToggle"),
                         "shadowToggle": ref("shadowToggle"), "renderScaleButton": ref("renderScaleButton"),
                         "reportGameReady": False},
                        {"type": "PictureBrightness"}]},
        # The static is an effect, not ambience, though it sounds like one:
        # it is how the player hears the stalker coming, so turning the
        # ambience down must never take the warning away with it. The
        # stalker moves it to where it stands every frame; placed there but
        # not faded by distance (rolloff 0), its loudness is the distance
        # rule's through the curve.
        {"id": "glitchAudio", "name": "GlitchSound",
         "components": [{"type": "AudioSource", "clip": "static", "volume": 0.0, "loop": True, "playOnAwake": True,
                         "spatial": True, "rolloff": 0.0, "volumeCurve": STATIC_MIX},
                        sound_caption(audibleCaption="[Static crackles]", louderCaption="[Static grows louder]",
                                      fadeCaption="[Static fades]", audibleGain=STATIC_AUDIBLE)]},
        {"id": "breathing", "name": "Breathing",
         "components": [{"type": "AudioSource", "clip": "breath", "volume": 0.0, "loop": True, "playOnAwake": True,
                         "spatial": False},
                        sound_caption(audibleCaption="[Heavy breathing]", fadeCaption="[Breathing calms]",
                                      audibleGain=0.1)]},
    ] + [{"id": i, "name": name,
          "components": [{"type": "AudioSource", "clip": clip, "volume": volume, "loop": True, "playOnAwake": True,
                          "spatial": False, "group": "Ambience", "fadeIn": BED_FADE_IN}]}
         for i, name, clip, volume in WIND_LAYERS] + [
        {"id": "ambience", "name": "Ambience",
         "components": [{"type": "AudioSource", "volume": 1.0, "group": "Ambience"},
                        dict({"type": "AmbienceSound", "Player": ref("player"), "soundsFX": FOREST_SOUNDS,
                              "minTime": 5.0, "maxTime": 15.0, "radius": 5.0}, **NIGHT_VARIATION)]},
    ]


# ---------------------------------------------------------------------------

def build_scene():
    landmarks, spawn_points, footprints, parts_by_name = build_landmarks()
    add_lamps(landmarks, parts_by_name)
    batteries, battery_spots = build_batteries(parts_by_name)
    keep_clear = [(p["position"][0], p["position"][2]) for p in spawn_points] + battery_spots
    keep_clear.append((STALKER_START[0], STALKER_START[2]))
    trees = build_trees(footprints, keep_clear)
    objects = [build_night()]
    objects += build_ground_and_fence()
    objects += landmarks
    objects.append(police_lights())
    objects.append({"id": "spawnPoints", "name": "SpawnPoints", "children": spawn_points})
    objects += batteries
    objects.append(build_player())
    objects.append(build_stalker())
    objects += build_logic([p["id"] for p in spawn_points])
    objects.append(build_tension())
    objects += build_hud()
    objects.append({"id": "forest", "name": "Forest", "children": trees})
    objects.append({"id": "forestFloor", "name": "ForestFloor", "children": build_floor(footprints)})
    return {"objects": objects, "templates": page_templates()}


def render(scene):
    """One object per line; a tree's or a child list's entries on lines of their own."""
    lines = ["{", '  "objects": [']

    def dump(o):
        return json.dumps(o, ensure_ascii=False, separators=(", ", ": "))

    def emit(objs, indent, last_comma):
        for i, o in enumerate(objs):
            comma = "," if i + 1 < len(objs) else ""
            kids = o.get("children")
            if kids and any("children" in k or len(dump(k)) > 200 for k in kids) or (kids and len(kids) > 4):
                head = dict(o)
                del head["children"]
                text = dump(head)
                lines.append(" " * indent + text[:-1] + ', "children": [')
                emit(kids, indent + 2, False)
                lines.append(" " * indent + "]}" + comma)
            else:
                lines.append(" " * indent + dump(o) + comma)

    emit(scene["objects"], 4, False)
    lines.append("  ],")
    lines.append('  "templates": [')
    emit(scene["templates"], 4, False)
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main(argv):
    text = render(build_scene())
    json.loads(text)  # the output must be valid JSON
    if "--check" in argv:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is out of date: run %s" % (OUTPUT, os.path.relpath(__file__)))
                return 1
        return 0
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s" % OUTPUT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
