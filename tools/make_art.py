#!/usr/bin/env python3
"""Draws the game's pictures as flat SVG under assets/Graphics/ (deterministic output).

    python3 tools/make_art.py [--out assets]

World sprites are drawn at 160 pixels per world unit (a floor is 1.5 units, 240 px, high);
the tower scales each picture to the size its template asks for, so only the aspect matters.
Icons are 128 x 128 badges with one glyph of tools/art_glyphs.py. Only rect, circle, ellipse,
polygon, path and g with transforms are used (no text, no defs, no CSS).
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art_glyphs import *  # noqa: E402,F401,F403
import art_glyphs as A  # noqa: E402
import art_olympia  # noqa: E402
import art_topbar  # noqa: E402
import art_ambience  # noqa: E402

PPU = 160
ROLES = ["Artist", "Designer", "Janitor", "Lead", "Marketing", "Programmer", "Technician", "Trainer", "Support"]


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(body) + "</svg>\n")


def place(name, x, y, size, colour=None, rot=0):
    """A glyph scaled into a size x size square at (x, y)."""
    return group(glyph(name, colour), x, y, size / 100.0, rot)


# ---- Rooms ------------------------------------------------------------------------------------

def room_shell(w, h, wall, floor=WOOD, windows=()):
    """Back wall, ceiling slab, floor band and side pillars shared by every room."""
    out = [rect(0, 0, w, h, wall), rect(0, 0, w, 14, SLAB), rect(0, 14, w, 4, mix(SLAB, WHITE, .3)),
           rect(0, 198, w, 42, floor), rect(0, 198, w, 5, WOOD_DARK), rect(0, 234, w, 6, SLAB)]
    for x in windows:
        out += [rect(x, 34, 70, 70, WHITE, 4, INK, 4), rect(x + 6, 40, 58, 58, SKY),
                poly([(x + 6, 98), (x + 26, 70), (x + 42, 84), (x + 52, 74), (x + 64, 88), (x + 64, 98)], mix(SKY, WHITE, .5)),
                rect(x + 33, 40, 4, 58, WHITE), rect(x - 4, 104, 78, 6, mix(wall, INK, .25), 2)]
    out += [rect(0, 14, 8, 184, mix(wall, INK, .25)), rect(w - 8, 14, 8, 184, mix(wall, INK, .25))]
    return out


def plant(x, y, s=1.0):
    return group([rect(-12, 30, 24, 26, WOOD_DARK, 4, INK, 3), ellipse(-10, 14, 9, 18, GREEN, INK, 3),
                  ellipse(10, 14, 9, 18, GREEN, INK, 3), ellipse(0, 6, 9, 22, GREEN_DARK, INK, 3)], x, y, s)


def lamp(x):
    return [line(x, 18, x, 34, INK, 3), path(f"M{x - 18} 48 Q{x} 26 {x + 18} 48 Z", fill=YELLOW, stroke=INK, sw=3),
            poly([(x - 18, 48), (x + 18, 48), (x + 40, 120), (x - 40, 120)], YELLOW, opacity=0.12)]


def poster(x, y, role, w=64, h=76, frame=INK):
    c = ROLE_COLOURS[role]
    return [rect(x, y, w, h, mix(c, WHITE, .75), 4, frame, 4), place(ROLE_GLYPHS[role], x + 8, y + 10, w - 16, c)]


def office(role, level):
    w, h = 580, 240
    c = ROLE_COLOURS[role]
    wall = WALL if level == 0 else mix(WALL, c, 0.12 + 0.05 * level)
    out = room_shell(w, h, wall, windows=(150, 390))
    # A wainscot in the role's colour tells the office's role at a glance.
    out += [rect(8, 150, w - 16, 48, mix(wall, c, .45 if level else .15)), rect(8, 146, w - 16, 6, mix(c, INK, .2) if level else GREY)]
    if level == 0:
        out += [circle(290, 66, 22, WHITE, INK, 4), path("M290 52 L290 66 L300 72", stroke=INK, sw=4)]
        return svg(w, h, out)
    out += poster(40, 40, role)
    out += [circle(290, 62, 26, mix(c, WHITE, .6), INK, 4), place(ROLE_GLYPHS[role], 272, 44, 36, c)]
    if level >= 2:
        out += [rect(60, 204, w - 120, 22, mix(c, WHITE, .35), 6), rect(70, 210, w - 140, 10, mix(c, WHITE, .6), 4),
                plant(30, 142), plant(w - 30, 142)]
        out += poster(476, 40, role)
    if level >= 3:
        out += lamp(120) + lamp(290) + lamp(460)
        out += [rect(8, 14, w - 16, 6, GOLD), rect(8, 146, w - 16, 6, GOLD),
                group(glyph("star", GOLD), 260, 100, 0.6)]
    return svg(w, h, out)


def kitchen(level):
    w, h = 380, 240
    out = room_shell(w, h, mix(WALL, ORANGE, .12), windows=(150,))
    for x in range(10, w - 30, 24):  # tiles behind the counter
        out.append(rect(x, 120, 20, 26, mix(WHITE, ORANGE, .15), 2))
    out += [rect(20, 146, 200, 52, WOOD, 4, INK, 4), rect(20, 140, 200, 10, GREY, 3, INK, 3),
            rect(40, 160, 40, 30, WOOD_DARK, 3), rect(100, 160, 40, 30, WOOD_DARK, 3),
            rect(250, 60, 90, 138, WHITE, 8, INK, 4), line(250, 112, 340, 112, INK, 3), rect(324, 70, 6, 30, GREY_DARK, 2),
            rect(324, 124, 6, 40, GREY_DARK, 2), group(glyph("cup", RED), 160, 100, 0.36)]
    if level:
        out += [rect(30, 40, 90, 56, WHITE, 4, INK, 3), rect(36, 46, 78, 44, mix(ORANGE, WHITE, .5)),
                group(glyph("cup", TEAL), 58, 48, 0.34), plant(360, 142, 0.9), rect(8, 14, w - 16, 6, GOLD),
                rect(186, 176, 6, 22, GREY_DARK), ellipse(189, 174, 18, 6, ORANGE, INK, 3)]
    return svg(w, h, out)


def restroom(level):
    w, h = 380, 240
    wall = mix(WHITE, SKY, .35)
    out = room_shell(w, h, wall)
    for y in range(20, 180, 22):
        for x in range(8, w - 28, 22):
            out.append(rect(x + 1, y + 1, 20, 20, mix(WHITE, SKY, .2 + 0.1 * ((x // 22 + y // 22) % 2)), 2))
    for x in (170, 270):  # cubicles
        out += [rect(x, 60, 90, 138, mix(SKY_DEEP, WHITE, .3), 4, INK, 4), rect(x + 10, 70, 70, 128, SKY_DEEP, 3, INK, 3),
                circle(x + 70, 140, 5, YELLOW)]
    out += [rect(30, 50, 70, 60, SKY, 6, INK, 4), rect(30, 130, 90, 16, WHITE, 4, INK, 4), rect(64, 110, 8, 20, GREY_DARK),
            rect(60, 146, 16, 52, GREY, 2, INK, 3), group(glyph("drop"), 112, 40, 0.34)]
    if level:
        out += [plant(140, 142, 0.9), rect(8, 14, w - 16, 6, GOLD), rect(26, 46, 78, 68, "none", 8, GOLD, 4),
                ellipse(65, 196, 40, 5, mix(SKY, WHITE, .5))]
    return svg(w, h, out)


def funzone(level):
    w, h = 380, 240
    wall = mix(WALL, PURPLE, .25)
    out = room_shell(w, h, wall, floor=mix(WOOD, PURPLE, .25))
    out += [rect(30, 60, 70, 138, PURPLE, 8, INK, 4), rect(40, 72, 50, 40, INK, 4), rect(44, 76, 42, 32, TEAL, 3),
            rect(44, 124, 42, 12, GREY, 3), circle(54, 130, 5, RED), circle(74, 130, 5, YELLOW),
            ellipse(180, 186, 46, 20, ORANGE, INK, 4), ellipse(168, 172, 22, 14, mix(ORANGE, WHITE, .3)),
            group(glyph("ball", PINK), 270, 146, 0.5), group(glyph("gamepad"), 250, 40, 0.6)]
    out += [path("M120 40 Q190 70 260 36", stroke=YELLOW, sw=4)] + [
        poly([(130 + 30 * i, 44 + 10 * (i % 2)), (146 + 30 * i, 44 + 10 * (i % 2)), (138 + 30 * i, 62 + 10 * (i % 2))],
             [RED, YELLOW, TEAL, PINK][i % 4]) for i in range(4)]
    if level:
        out += [rect(120, 90, 90, 60, INK, 4, GOLD, 4), rect(126, 96, 78, 48, mix(TEAL, WHITE, .3)),
                group(glyph("star", YELLOW), 150, 102, 0.34), rect(8, 14, w - 16, 6, GOLD), plant(350, 142, 0.9)]
    return svg(w, h, out)


# ---- Shaft and transport ----------------------------------------------------------------------

def shaft(part):
    w, h = 200, 240
    out = [rect(0, 0, w, h, mix(GREY, WALL, .3)), rect(0, 0, 12, h, GREY_DARK), rect(w - 12, 0, 12, h, GREY_DARK),
           rect(40, 0, 8, h, STEEL), rect(152, 0, 8, h, STEEL)]
    for y in range(10, h, 40):
        out += [rect(40, y, 8, 6, GREY_DARK), rect(152, y, 8, 6, GREY_DARK)]
    out += [rect(12, 198, w - 24, 5, mix(GREY_DARK, WHITE, .2)), rect(0, 234, w, 6, SLAB)]
    if part == "bottom":
        out += [rect(12, 208, w - 24, 26, GREY_DARK), rect(60, 214, 80, 14, YELLOW, 2)] + \
            [poly([(64 + 20 * i, 228), (74 + 20 * i, 214), (80 + 20 * i, 214), (70 + 20 * i, 228)], INK) for i in range(3)]
    if part == "top":
        out += [rect(0, 0, w, 40, SLAB), circle(100, 34, 24, STEEL, INK, 4), circle(100, 34, 8, INK),
                line(84, 58, 84, h, INK, 2), line(116, 58, 116, h, INK, 2)]
    else:
        out += [line(84, 0, 84, h, INK, 2), line(116, 0, 116, h, INK, 2)]
    return svg(w, h, out)


def stairs():
    """Two flights, up to the right and back up to the left, so stacked floors join."""
    w, h = 180, 228
    out = []
    steps = 6
    for flight in range(2):
        base = h - 6 - flight * 108  # bottom of this flight
        for i in range(steps):
            x = 14 + i * 26 if flight == 0 else w - 14 - (i + 1) * 26
            y = base - (i + 1) * 18
            out += [rect(x, y, 26, 18 * (i + 1) if flight == 0 and False else 12, WOOD, 2, INK, 3),
                    rect(x, y + 12, 26, 6, WOOD_DARK)]
        # the stringer under the steps
        if flight == 0:
            out.append(poly([(14, base), (14 + steps * 26, base - steps * 18 + 6), (14 + steps * 26, base - steps * 18 + 18),
                             (26, base + 0)], mix(WOOD_DARK, INK, .2)))
            out.append(path(f"M18 {base - 40} L{10 + steps * 26} {base - 40 - steps * 18 + 18}", stroke=GREY_DARK, sw=4))
        else:
            out.append(poly([(w - 14, base), (w - 14 - steps * 26, base - steps * 18 + 6),
                             (w - 14 - steps * 26, base - steps * 18 + 18), (w - 26, base)], mix(WOOD_DARK, INK, .2)))
            out.append(path(f"M{w - 18} {base - 40} L{w - 10 - steps * 26} {base - 40 - steps * 18 + 18}", stroke=GREY_DARK, sw=4))
    # the landing between the flights
    out.append(rect(14 + (steps - 1) * 26, h - 6 - steps * 18 - 2, w - 28 - (steps - 1) * 26, 10, WOOD, 2, INK, 3))
    return svg(w, h, out)


def lift_cabin():
    w, h = 180, 220
    return svg(w, h, [rect(4, 4, w - 8, h - 8, STEEL, 10, INK, 5), rect(18, 20, 68, 180, SKY, 3, INK, 3),
                      rect(94, 20, 68, 180, SKY, 3, INK, 3), rect(86, 20, 8, 180, INK),
                      rect(60, 0, 60, 10, GREY_DARK, 3), circle(90, 12, 5, YELLOW)])


def paternoster_cabin():
    w, h = 160, 220
    return svg(w, h, [rect(6, 6, w - 12, h - 12, ORANGE, 8, INK, 5), rect(20, 20, w - 40, h - 40, mix(ORANGE, WHITE, .55), 4),
                      rect(6, h - 30, w - 12, 24, WOOD_DARK, 4, INK, 4), rect(6, 6, w - 12, 16, mix(ORANGE, INK, .3), 4)])


def paternoster_strip():
    w, h = 40, 240
    out = [rect(0, 0, w, h, GREY_DARK), rect(14, 0, 12, h, STEEL)]
    for y in range(0, h, 24):
        out.append(rect(10, y + 4, 20, 8, INK, 2))
    return svg(w, h, out)


def hypertube():
    w, h = 200, 240
    return svg(w, h, [rect(0, 0, w, h, mix(GREY, WALL, .3)), rect(40, 0, 120, h, mix(SKY, WHITE, .55)),
                      rect(40, 0, 12, h, WHITE, opacity=0.7), rect(36, 0, 6, h, STEEL), rect(158, 0, 6, h, STEEL),
                      rect(30, 110, 140, 14, STEEL, 4, INK, 3), rect(0, 234, w, 6, SLAB)])


def hypertube_capsule():
    w, h = 110, 170
    return svg(w, h, [rect(6, 6, w - 12, h - 12, TEAL, 48, INK, 5), rect(24, 34, w - 48, 70, SKY, 24, INK, 4),
                      ellipse(44, 56, 8, 16, WHITE, opacity=0.7), rect(30, 130, w - 60, 10, YELLOW, 5)])


# ---- Desks, dirt, side rooms ------------------------------------------------------------------

def desk(role, broken_pc=False):
    w, h = 120, 100
    c = ROLE_COLOURS[role]
    out = [rect(6, 56, 108, 12, WOOD, 3, INK, 3), rect(12, 68, 8, 30, WOOD_DARK), rect(100, 68, 8, 30, WOOD_DARK),
           rect(64, 68, 40, 26, mix(c, WOOD_DARK, .3), 3, INK, 3),
           rect(30, 14, 56, 38, INK, 5), rect(35, 19, 46, 28, mix(c, WHITE, .35)), rect(52, 52, 12, 6, INK),
           place(ROLE_GLYPHS[role], 46, 21, 24, c)]
    return svg(w, h, out)


def broken_computer():
    w, h = 96, 80
    return svg(w, h, [rect(10, 6, 76, 54, INK, 6), rect(16, 12, 64, 42, GREY_DARK),
                      path("M48 12 L40 30 L54 36 L44 54", stroke=RED, sw=5), rect(40, 60, 16, 8, INK),
                      circle(78, 16, 14, RED, INK, 3), path("M78 8 L78 18 M78 23 L78 24", stroke=WHITE, sw=4),
                      path("M20 2 Q26 -6 32 2 M60 0 Q66 -8 72 0", stroke=GREY, sw=3)])


def inactive_table():
    """A desk put out of use: a bare grey table under a dust sheet, no computer."""
    w, h = 120, 100
    return svg(w, h, [rect(6, 56, 108, 12, GREY, 3, INK, 3), rect(12, 68, 8, 30, GREY_DARK), rect(100, 68, 8, 30, GREY_DARK),
                      path("M14 56 Q30 30 60 34 Q90 30 106 56 Z", fill=mix(GREY, WHITE, .5), stroke=INK, sw=3),
                      path("M34 46 L86 46 M44 40 L76 40", stroke=GREY_DARK, sw=3)])


def dirt():
    w, h = 112, 40
    return svg(w, h, [ellipse(56, 26, 52, 12, BROWN), ellipse(36, 22, 22, 9, mix(BROWN, INK, .25)),
                      ellipse(76, 28, 18, 7, mix(BROWN, WHITE, .2)), circle(20, 14, 4, BROWN), circle(96, 16, 3, BROWN),
                      rect(60, 8, 14, 10, WHITE, 2, GREY, 2)])


def goody_box():
    """The floating goody box: a gift in a soft glow, drawn at 128 x 128 (0.8 units)."""
    return svg(128, 128, [circle(64, 64, 62, mix(YELLOW, WHITE, .4), opacity=0.45),
                          circle(64, 64, 52, mix(YELLOW, WHITE, .6), opacity=0.6), place("gift", 16, 14, 96, RED)])


def spy_balloon():
    """The spy's balloon with its strings, drawn at the engine's default 100 px per unit (0.6 x 1.3
    units); the strings end at the spy's hands."""
    return svg(60, 130, [line(30, 84, 24, 130, INK, 2), line(30, 84, 36, 130, INK, 2),
                         ellipse(30, 42, 28, 40, RED, INK, 3), ellipse(21, 28, 7, 12, mix(RED, WHITE, .5)),
                         poly([(24, 88), (36, 88), (30, 80)], RED_DARK, INK, 2)])


def blimp(great):
    """A height-goal airship seen from the side: envelope, tail fins and a gondola; 160 px per unit
    (the small one 1.6 x 0.6 units, the great one 2.6 x 1.0 units, with gold stripes)."""
    w, h = (416, 160) if great else (256, 96)
    body = PURPLE if great else BLUE
    cx, cy, rx, ry = w * 0.46, h * 0.4, w * 0.42, h * 0.34
    out = [poly([(w * 0.82, cy), (w * 0.99, cy - h * 0.32), (w * 0.99, cy - h * 0.12)], mix(body, INK, .25), INK, 3),
           poly([(w * 0.82, cy), (w * 0.99, cy + h * 0.32), (w * 0.99, cy + h * 0.12)], mix(body, INK, .25), INK, 3),
           ellipse(cx, cy, rx, ry, body, INK, 4), ellipse(cx - rx * 0.3, cy - ry * 0.45, rx * 0.45, ry * 0.2, mix(body, WHITE, .45)),
           rect(cx - w * 0.12, cy + ry + 2, w * 0.24, h * 0.2, WOOD, 5, INK, 3),
           line(cx - w * 0.1, cy + ry - 4, cx - w * 0.08, cy + ry + 4, INK, 3), line(cx + w * 0.1, cy + ry - 4, cx + w * 0.08, cy + ry + 4, INK, 3)]
    for i in range(3):
        out.append(rect(cx - w * 0.09 + i * w * 0.07, cy + ry + 8, w * 0.04, h * 0.08, SKY, 2))
    if great:
        out += [rect(cx - rx * 0.8, cy - 5, rx * 1.6, 10, GOLD, 4), group(glyph("star", GOLD), cx + rx * 0.35, cy - 30, 0.6)]
    return svg(w, h, out)


def pillar(look):
    """A support column under a side room with nothing below it; drawn at the engine's default
    100 px per unit, as the pillar template shows it unscaled (0.36 x 1.5 units)."""
    w, h = 36, 150
    out = [rect(6, 0, 24, h, mix(GREY, WALL, .3)), rect(6, 0, 5, h, mix(GREY, WHITE, .4)), rect(25, 0, 5, h, GREY_DARK),
           rect(2, 0, 32, 8, GREY_DARK), rect(2, h - 8, 32, 8, GREY_DARK)]
    if look == 1:
        out += [rect(6, y, 24, 3, GREY_DARK) for y in (48, 98)]
    else:
        out += [path("M8 10 L28 75 M28 10 L8 75 M8 75 L28 140 M28 75 L8 140", stroke=GREY_DARK, sw=2.5)]
    return svg(w, h, out)


def vending_room():
    w, h = 200, 240
    out = room_shell(w, h, mix(WALL, SKY, .3))
    for x in range(10, w - 30, 26):
        out.append(rect(x, 150, 22, 48, mix(WHITE, SKY, .25), 2))
    return svg(w, h, out + [rect(20, 40, 40, 40, WHITE, 4, INK, 3), place("sparkle", 26, 46, 28, YELLOW)])


MACHINES = {
    "automat": (STEEL, "question"), "automat_unknown": (GREY, "question"),
    "automat_streicheln": (PINK, "paw"), "automat_coffee": (BROWN, "cup"),
    "automat_unicorn-energy": (PURPLE, "can"), "automat_chocolate": (mix(BROWN, ORANGE, .3), "chocolate"),
    "automat_peitsche": (RED_DARK, "whip"), "automat_bubbletea": (PINK, "tea"),
}


def machine(name):
    c, g = MACHINES[name]
    w, h = 100, 180
    out = [rect(4, 4, w - 8, h - 8, c, 10, INK, 5), rect(14, 16, 50, 110, mix(c, WHITE, .65), 4, INK, 3)]
    for i in range(3):
        out += [rect(18, 44 + 32 * i, 42, 6, GREY_DARK), place(g, 18, 22 + 32 * i, 22, c), place(g, 38, 22 + 32 * i, 22, c)]
    out += [rect(70, 24, 18, 40, INK, 3), rect(74, 30, 10, 10, TEAL), rect(74, 46, 10, 4, YELLOW), rect(14, 136, 72, 26, INK, 4),
            rect(22, 142, 56, 14, GREY_DARK, 3)]
    return svg(w, h, out)


POSTERS = {"automat_streicheln_poster": "automat_streicheln", "automat_coffee_poster": "automat_coffee",
           "automat_energy_poster": "automat_unicorn-energy", "automat_chocolate_poster": "automat_chocolate",
           "automat_motivation_poster": "automat_peitsche", "automat_bubbletea_poster": "automat_bubbletea",
           "icn_automat": "automat"}


def machine_card(name):
    c, g = MACHINES[name]
    return svg(200, 260, [rect(4, 4, 192, 252, mix(c, WHITE, .7), 16, INK, 6), rect(50, 30, 100, 180, c, 10, INK, 5),
                          rect(62, 44, 56, 100, mix(c, WHITE, .6), 4), place(g, 64, 56, 52, c), rect(62, 160, 76, 30, INK, 4),
                          place("sparkle", 140, 190, 48, YELLOW)])


def playground(kind, broken):
    w, h = 200, 240
    out = room_shell(w, h, {"golf": mix(WALL, GREEN, .25), "bow": mix(WALL, RED, .15), "jump": mix(SKY, WHITE, .3)}[kind])
    if kind == "golf":
        out += [rect(8, 186, w - 16, 14, GREEN), ellipse(140, 194, 10, 4, INK), line(140, 192, 140, 110, INK, 4)]
        out += [poly([(142, 110), (178, 122), (142, 134)], RED, INK, 3)] if not broken else \
            [poly([(142, 150), (170, 178), (150, 186)], RED, INK, 3), line(140, 192, 140, 150, INK, 4)]
        out += [circle(60, 184, 6, WHITE, INK, 2)]
    elif kind == "bow":
        out += [circle(120, 110, 50, WHITE, INK, 4), circle(120, 110, 34, RED), circle(120, 110, 18, WHITE), circle(120, 110, 8, RED),
                rect(100, 158, 40, 40, WOOD_DARK, 2)]
        if broken:
            out += [path("M80 70 L110 112 L92 130 L130 160", stroke=INK, sw=6), path("M150 70 L130 100", stroke=INK, sw=5)]
        else:
            out += [line(120, 110, 40, 60, INK, 4), poly([(40, 60), (52, 58), (46, 70)], YELLOW)]
    else:
        out += [rect(40, 30, 120, 140, SKY_DEEP, 6, INK, 4), ellipse(80, 150, 30, 10, WHITE, opacity=0.8),
                ellipse(126, 70, 24, 8, WHITE, opacity=0.8)]
        if broken:
            out += [path("M40 30 L160 170 M160 30 L40 170", stroke=RED, sw=6), group(glyph("parachute", GREY), 60, 96, 0.5, 30)]
        else:
            out += [group(glyph("parachute", ORANGE), 64, 50, 0.72)]
    if broken:
        out += [rect(8, 198, w - 16, 6, RED), circle(170, 40, 16, RED, INK, 3), rect(168, 30, 4, 14, WHITE), rect(168, 47, 4, 4, WHITE)]
    return svg(w, h, out)


# ---- Street and towns -------------------------------------------------------------------------

def street():
    w, h = 1600, 200
    out = [rect(0, 0, w, 60, GREY), rect(0, 56, w, 6, GREY_DARK), rect(0, 62, w, 138, mix(INK, GREY_DARK, .5))]
    for x in range(0, w, 160):
        out.append(rect(x + 40, 126, 80, 10, YELLOW, 2))
    for x in range(0, w, 40):
        out.append(rect(x + 2, 4, 36, 50, mix(GREY, WHITE, .15), 2))
    return svg(w, h, out)


def town(name):
    w, h = 1200, 800
    sky = {"SmallCity": SKY, "Backyard": mix(SKY, WHITE, .2), "Beach": mix(SKY, WHITE, .35), "Alps": mix(SKY_DEEP, WHITE, .25),
           "City": mix(SKY_DEEP, PURPLE, .15), "InfiniteBeach": mix(SKY, WHITE, .35), "InfiniteHills": SKY}[name]
    out = [rect(0, 0, w, h, sky), circle(980, 150, 60, YELLOW, opacity=0.9), ellipse(240, 140, 90, 26, WHITE, opacity=0.85),
           ellipse(640, 90, 110, 28, WHITE, opacity=0.85)]
    ground = GREEN
    if name in ("Beach", "InfiniteBeach"):
        out += [rect(0, 520, w, 120, SKY_DEEP), path("M0 540 Q150 520 300 540 T600 540 T900 540 T1200 540", stroke=WHITE, sw=5)]
        ground = mix(YELLOW, WHITE, .4)
        out += [line(200, 700, 230, 560, BROWN, 14), ellipse(230, 556, 70, 20, GREEN_DARK), ellipse(250, 566, 60, 16, GREEN)]
    elif name == "Alps":
        out += [poly([(0, 640), (260, 260), (480, 640)], GREY_DARK), poly([(200, 350), (260, 260), (320, 350)], WHITE),
                poly([(360, 640), (700, 200), (1040, 640)], mix(GREY_DARK, INK, .2)), poly([(620, 300), (700, 200), (780, 300)], WHITE),
                poly([(820, 640), (1040, 320), (1200, 560), (1200, 640)], GREY_DARK)]
        for x in range(40, w, 90):
            out.append(poly([(x, 660), (x + 30, 590), (x + 60, 660)], GREEN_DARK))
    elif name in ("City", "SmallCity"):
        big = name == "City"
        for i, x in enumerate(range(0, w, 110 if big else 150)):
            bh = (260 + (i * 97) % 240) if big else (120 + (i * 53) % 110)
            col = mix(STEEL, INK, 0.15 + 0.1 * (i % 3)) if big else [mix(ORANGE, WHITE, .3), mix(PINK, WHITE, .3), mix(SKY_DEEP, WHITE, .2), mix(YELLOW, WHITE, .3)][i % 4]
            out.append(rect(x + 6, 640 - bh, (110 if big else 150) - 12, bh, col))
            if not big:
                out.append(poly([(x, 640 - bh), (x + 75, 590 - bh), (x + 150, 640 - bh)], RED_DARK))
            for wy in range(640 - bh + 20, 620, 40):
                for wx in range(x + 20, x + (96 if big else 136), 28):
                    out.append(rect(wx, wy, 14, 18, mix(YELLOW, WHITE, .5) if (wx + wy) % 3 else mix(SKY, WHITE, .4)))
    elif name == "Backyard":
        for x in range(0, w, 40):
            out.append(rect(x + 4, 520, 32, 120, mix(WOOD, WHITE, .25), 4))
        out += [rect(0, 560, w, 10, WOOD), circle(160, 470, 90, GREEN_DARK), rect(150, 540, 20, 100, BROWN),
                circle(1040, 490, 70, GREEN_DARK), rect(1032, 540, 16, 100, BROWN)]
    else:  # hills
        out += [ellipse(300, 660, 420, 180, GREEN_DARK), ellipse(900, 680, 480, 200, mix(GREEN, GREEN_DARK, .5))]
    out += [rect(0, 640, w, 160, ground)]
    return svg(w, h, out)


# ---- Icons ------------------------------------------------------------------------------------

def badge(glyph_name, colour, shape="circle", bw=False, bg=None):
    size = 128
    back = bg or mix(colour, WHITE, .55)
    if shape == "circle":
        out = [circle(64, 64, 60, back, INK, 5)]
    elif shape == "square":
        out = [rect(4, 4, 120, 120, back, 24, INK, 5)]
    else:
        out = []
    out.append(place(glyph_name, 18, 18, 92, colour))
    body = svg(size, size, out)
    if bw:
        body = greyscale(body)
    return body


def multi_badge(glyph_name, colour, count):
    """A badge holding count small copies of a glyph (bundles and four-packs)."""
    spots = {1: [(18, 18, 92)], 2: [(8, 30, 64), (56, 30, 64)], 3: [(8, 40, 56), (36, 12, 56), (64, 40, 56)],
             4: [(14, 14, 50), (64, 14, 50), (14, 64, 50), (64, 64, 50)],
             5: [(8, 12, 48), (40, 4, 48), (72, 12, 48), (22, 56, 56), (56, 56, 56)]}[count]
    out = [circle(64, 64, 60, mix(colour, WHITE, .55), INK, 5)]
    out += [place(glyph_name, x, y, size, colour) for x, y, size in spots]
    return svg(128, 128, out)


def greyscale(text):
    import re
    return re.sub(r"#[0-9a-f]{6}", lambda m: grey_of(m.group(0)), text)


def speech_bubble(glyph_name, colour, urgent):
    w, h = 128, 140
    back = RED if urgent else WHITE
    out = [path("M14 8 L114 8 Q124 8 124 18 L124 98 Q124 108 114 108 L76 108 L56 134 L54 108 L14 108 Q4 108 4 98 L4 18 Q4 8 14 8 Z",
                fill=back, stroke=INK, sw=5), place(glyph_name, 22, 14, 86, colour)]
    if urgent:
        out += [circle(112, 18, 16, YELLOW, INK, 4), rect(109, 6, 6, 16, INK, 2), rect(109, 25, 6, 5, INK, 2)]
    return svg(w, h, out)


def quest_bubble(role, extra):
    c = ROLE_COLOURS[role]
    out = [circle(64, 64, 58, mix(c, WHITE, .6), INK, 5), circle(40, 36, 12, WHITE, opacity=0.7),
           place(ROLE_GLYPHS[role], 24, 24, 80, c)]
    if extra:
        out.append(group(glyph(extra, c), 78, 78, 0.42))
    return svg(128, 128, out)


def portrait(role, bw=False, face_only=False, variant=0):
    c = ROLE_COLOURS[role]
    skin = ["#f1c9a5", "#d9a066", "#a86b42", "#e8b890"][variant % 4]
    hair = [BROWN, INK, GOLD, RED_DARK][variant % 4]
    out = [] if face_only else [circle(64, 64, 60, mix(c, WHITE, .5), INK, 5)]
    out += [path("M24 124 Q24 86 64 86 Q104 86 104 124 Z", fill=c, stroke=INK, sw=4), circle(64, 56, 28, skin, INK, 4),
            path("M36 50 Q38 22 64 22 Q92 22 92 50 Q80 36 64 38 Q48 36 36 50 Z", fill=hair, stroke=INK, sw=3),
            circle(54, 58, 4, INK), circle(74, 58, 4, INK), path("M56 70 Q64 76 72 70", stroke=INK, sw=3),
            group(glyph(ROLE_GLYPHS[role], c), 86, 86, 0.34)]
    body = svg(128, 128, out)
    return greyscale(body) if bw else body


def progress(role, background):
    c = ROLE_COLOURS[role]
    if background:
        return svg(256, 48, [rect(4, 4, 248, 40, mix(c, WHITE, .75), 20, INK, 5)])
    return svg(256, 48, [rect(4, 4, 248, 40, c, 20), rect(16, 10, 224, 8, mix(c, WHITE, .4), 4)])


def ticket_card(role, n):
    c = ROLE_COLOURS[role]
    out = [rect(4, 4, 120, 120, mix(c, WHITE, .6), 20, INK, 5), place(ROLE_GLYPHS[role], 18, 14, 72, c)]
    for i in range(min(n, 9)):  # a dot per ticket number, so the cards of a role stay apart
        out.append(circle(22 + (i % 5) * 21, 100 + (i // 5) * 12 - 6, 5, INK if i < n else WHITE))
    return svg(128, 128, out)


def button(colour, glyph_name, grey=False):
    body = svg(200, 80, [rect(4, 4, 192, 72, colour, 20, INK, 5), rect(14, 12, 172, 16, mix(colour, WHITE, .35), 8),
                         place(glyph_name, 16, 12, 56)])
    return greyscale(body) if grey else body


def effect(glyph_name, colour):
    out = [rect(0, 0, 256, 256, WHITE, opacity=0)]
    for i in range(8):
        out.append(group([poly([(50, 50), (46, -60), (54, -60)], colour, opacity=0.6)], 78, 78, 1.0, 45 * i))
    return svg(256, 256, out + [place(glyph_name, 48, 48, 160, colour)])


# Glyph and colour of an icon, picked by the words of its name (first match wins).
ICON_RULES = [
    ("DEBUG", "question", GREY), ("Kitchen", "cup", RED), ("gamedesigner", "pencil", BLUE),
    ("supporter", "headset", TEAL), ("bathroom", "drop", SKY_DEEP), ("sp_reward", "flask", PURPLE), ("Coin", "coin", YELLOW), ("var_money", "coin", YELLOW), ("coins", "coin", YELLOW),
    ("moremoney", "coin", YELLOW), ("more_money", "coin", YELLOW), ("Money", "notes", GREEN), ("money_briefcase", "briefcase", BROWN),
    ("money_safe", "safe", GREY_DARK), ("money_truck", "truck", BLUE), ("money_", "notes", GREEN), 
    ("BossPoints", "star", GOLD), ("bosspoints", "star", GOLD), ("Olympia", "medal", YELLOW), ("olympia", "medal", YELLOW),
    ("Stuhlrudern", "oar", WOOD), ("Tackerweitwurf", "stapler", RED), ("training", "flask", PURPLE), ("research", "flask", PURPLE),
    ("forscher", "flask", PURPLE), ("happ", "smile", YELLOW), ("unhappy", "frown", ORANGE), ("productivity", "bolt", YELLOW),
    ("spy", "eye", TEAL), ("office_supply", "box", ORANGE), ("quest", "scroll", CREAM), ("kitchen", "cup", RED),
    ("restroom", "drop", SKY_DEEP), ("Toilet", "drop", SKY_DEEP), ("playroom", "gamepad", PURPLE), ("Playroom", "gamepad", PURPLE),
    ("garbage", "trash", GREEN), ("broken_pc", "broken_pc", RED), ("idle_time", "clock", WHITE), ("stairs", "steps", WOOD),
    ("paternoster", "loop", ORANGE), ("tunnel", "capsule", TEAL), ("cabin", "cabin", STEEL), ("shaft", "arrows", TEAL),
    ("mehrstockwerke", "floors", BLUE), ("DarkMagic", "magic", INDIGO), ("darkmagic", "magic", INDIGO),
    ("unicorn", "rainbow", PINK), ("MasterClass", "flask", PURPLE), ("masterclass", "flask", PURPLE), ("BubbleTea", "tea", PINK),
    ("bubbletea", "tea", PINK), ("Skip", "ffwd", TEAL), ("skip", "ffwd", TEAL), ("AAA", "aaa", GOLD), ("luxus", "luxury", GOLD),
    ("coffee", "cup", BROWN), ("halloween", "pumpkin", ORANGE), ("Halloween", "pumpkin", ORANGE), ("herbst", "leaf", ORANGE),
    ("ostern", "egg", SKY), ("Ostern", "egg", SKY), ("valent", "heart", PINK), ("vaelnt", "heart", PINK), ("sommer", "sun", YELLOW),
    ("weihnachten", "tree", GREEN_DARK), ("christmas", "tree", GREEN_DARK), ("silvester", "firework", PINK),
    ("Trillerpfeife", "whistle", GREY), ("bonikiste", "gift", RED), ("goodybox", "gift", RED), ("reset", "reset", TEAL),
    ("upgrade_effect_bg", "sparkle", YELLOW), ("event_blackFriday", "ticket", INK), ("event_bonusSale", "coin", YELLOW),
    ("event_fitness", "dumbbell", GREY_DARK), ("event_motivation", "whip", RED_DARK), ("event_publisher", "building", BLUE),
    ("event_Sponsoring", "briefcase", BROWN), ("event_ueberstunden", "clock", WHITE), ("funzone", "gamepad", PURPLE),
    ("vendingmachine", "can", PURPLE), ("investor", "golf", GREEN), ("invester", "golf", GREEN), ("spezialraum_golf", "golf", GREEN),
    ("bogenschiessen", "target", RED), ("fallschirmsprung", "parachute", ORANGE), ("NoEvent", "question", GREY), ("premium", "notes", GREEN),
]


def icon_for(name):
    for word, g, c in ICON_RULES:
        if word in name:
            return g, c
    return None


# ---- The screen kit (Graphics/UI/): nine-slice frames, buttons, tabs, bars, stars -------------

def ui_frame(w, h, face, rx, edge=INK, sw=5, highlight=None):
    """A rounded face with an ink rim; sliced by the code, so the corners keep their size."""
    out = [rect(sw / 2, sw / 2, w - sw, h - sw, face, rx, edge, sw)]
    if highlight:
        out.append(rect(sw + 6, sw + 5, w - 2 * sw - 12, 10, highlight, 5))
    return svg(w, h, out)


def ui_header(colour):
    # Rounded at the top only: the lower half of the rim is covered by the panel's face.
    return svg(96, 64, [rect(2.5, 2.5, 91, 80, colour, 18, INK, 5), rect(12, 10, 72, 8, mix(colour, WHITE, .35), 4)])


def ui_close():
    return svg(64, 64, [circle(32, 32, 28, RED, INK, 5), line(21, 21, 43, 43, WHITE, 8), line(43, 21, 21, 43, WHITE, 8)])


def ui_star(on):
    return svg(64, 64, [poly(star_points(32, 34, 29, 13), GOLD if on else mix(GREY, WHITE, .3), INK, 4)])


def ui_kit():
    G = "Graphics/UI/"
    out = {G + "panel": ui_frame(96, 96, CREAM, 18), G + "card": ui_frame(96, 96, WHITE, 14, sw=4),
           G + "header_orange": ui_header(ORANGE), G + "header_blue": ui_header(BLUE), G + "header_red": ui_header(RED),
           G + "button_close": ui_close(), G + "star_on": ui_star(True), G + "star_off": ui_star(False),
           G + "bar_back": ui_frame(64, 28, mix(INK, WHITE, .25), 12, sw=3),
           G + "bar_fill": svg(64, 28, [rect(0, 0, 64, 28, WHITE, 6), rect(6, 4, 52, 6, mix(WHITE, GREY, .2), 3)]),
           G + "tab_on": ui_frame(96, 56, CREAM, 14), G + "tab_off": ui_frame(96, 56, mix(CREAM, INK, .25), 14)}
    for name, c in (("green", GREEN), ("red", RED), ("orange", ORANGE), ("blue", BLUE), ("grey", GREY)):
        out[G + "button_" + name] = ui_frame(96, 64, c, 18, highlight=mix(c, WHITE, .35))
    out.update(ui_room_parts())
    out.update(shop_art(G))
    out.update(premium_art(G))
    return out


def premium_art(G):
    """The premium shop: the ticket-package card, the banners of a currency package (best price,
    offer, discount), the glow behind an offer and the discount badge of a buff."""
    return {G + "premium_combi": svg(96, 96, [rect(2, 2, 92, 92, mix(CREAM, GOLD, .25), 14, INK, 4),
                                             rect(8, 62, 80, 26, WHITE, 8)]),
            G + "premium_best_price": ui_ribbon(GREEN),
            G + "premium_offer": ui_ribbon(PURPLE),
            G + "premium_discount": ui_frame(80, 32, RED, 14, highlight=mix(RED, WHITE, .35)),
            G + "premium_offer_glow": svg(96, 96, [rect(4, 4, 88, 88, mix(PURPLE, WHITE, .7), 12, opacity=.7),
                                                   circle(48, 48, 38, mix(YELLOW, WHITE, .5), opacity=.5)]),
            G + "premium_badge": svg(64, 64, [poly(star_points(32, 32, 30, 22, 12), RED, INK, 3),
                                              circle(23, 23, 5, WHITE), circle(41, 41, 5, WHITE),
                                              line(42, 20, 22, 44, WHITE, 5)])}


def shop_art(G):
    """The shops: the three shop headers and their icons, cards, ribbons, the moon block, the
    renewal arrows and the glow behind a ticket."""
    out = {G + "shop_head_on": ui_frame(120, 64, CREAM, 16, highlight=mix(CREAM, WHITE, .5)),
           G + "shop_head_off": ui_frame(120, 64, mix(CREAM, INK, .3), 16),
           G + "shop_card": svg(96, 96, [rect(2, 2, 92, 92, WHITE, 14, INK, 4), rect(8, 8, 80, 18, mix(CREAM, GOLD, .3), 8)]),
           G + "shop_ribbon": svg(96, 40, [poly([(0, 4), (96, 4), (86, 20), (96, 36), (0, 36), (10, 20)], RED, INK, 3),
                                       rect(14, 10, 68, 5, mix(RED, WHITE, .35), 2)]),
           G + "shop_ribbon_wide": ui_frame(96, 64, PURPLE, 16, highlight=mix(PURPLE, WHITE, .3)),
           G + "moon_block": svg(96, 64, [rect(2.5, 2.5, 91, 59, mix(INK, WHITE, .2), 18, INK, 5),
                                           circle(48, 32, 20, mix(YELLOW, WHITE, .5)), circle(58, 26, 17, mix(INK, WHITE, .2))]),
           G + "shop_renew": svg(64, 64, [path("M14 32 A18 18 0 0 1 46 20", stroke=WHITE, sw=7),
                                           poly([(40, 8), (54, 22), (38, 26)], WHITE),
                                           path("M50 32 A18 18 0 0 1 18 44", stroke=WHITE, sw=7),
                                           poly([(24, 56), (10, 42), (26, 38)], WHITE)]),
           G + "ticket_glow": svg(128, 128, [circle(64, 64, 60, mix(YELLOW, WHITE, .6), opacity=.5),
                                              poly(star_points(64, 64, 62, 30, 8), mix(YELLOW, WHITE, .3), opacity=.6)])}
    for name, g, c in (("shop_premium", "notes", GREEN), ("shop_boss", "crown", GOLD), ("shop_office", "ticket", ORANGE)):
        out[G + name] = svg(64, 64, [circle(32, 32, 29, mix(c, WHITE, .55), INK, 4), place(g, 10, 10, 44)])
    return out


def ui_ribbon(colour):
    """A banner whose ends fold back behind it; sliced, so the folds keep their size."""
    dark = mix(colour, INK, .35)
    return svg(128, 40, [poly([(2, 8), (18, 8), (18, 38), (10, 30), (2, 38)], dark, INK, 3),
                         poly([(126, 8), (110, 8), (110, 38), (118, 30), (126, 38)], dark, INK, 3),
                         rect(12, 2.5, 104, 30, colour, 6, INK, 4), rect(20, 7, 88, 5, mix(colour, WHITE, .35), 2)])


def ui_lock():
    return svg(96, 108, [path("M26 50 L26 34 Q26 8 48 8 Q70 8 70 34 L70 50", stroke=INK, sw=14),
                         path("M26 50 L26 34 Q26 8 48 8 Q70 8 70 34 L70 50", stroke=STEEL, sw=7),
                         rect(10, 46, 76, 58, GOLD, 12, INK, 5), circle(48, 70, 9, INK), rect(44, 72, 8, 18, INK, 3)])


def ui_done():
    return svg(96, 96, [circle(48, 48, 44, GREEN, INK, 5),
                        path("M26 50 L42 66 L72 32", stroke=WHITE, sw=12)])


def ui_employee_badge(hire):
    """The corner badge of an office popup's desk card: a plus to hire, a cross to fire."""
    if hire:
        return svg(64, 64, [circle(32, 32, 28, GREEN, INK, 5), rect(27, 14, 10, 36, WHITE, 3), rect(14, 27, 36, 10, WHITE, 3)])
    return svg(64, 64, [circle(32, 32, 28, RED, INK, 5), line(21, 21, 43, 43, WHITE, 8), line(43, 21, 21, 43, WHITE, 8)])


def ui_no_employee():
    """The circle of a free desk: a dashed ring around a pale chair."""
    out = [circle(64, 64, 58, mix(CREAM, GREY, .25), mix(GREY, INK, .3), 5)]
    for i in range(12):
        out.append(group([rect(-3, -62, 6, 12, CREAM)], 64, 64, 1.0, 30 * i + 15))
    out += [rect(42, 40, 44, 34, mix(GREY, WHITE, .3), 10, mix(GREY, INK, .3), 4),
            rect(40, 72, 48, 10, mix(GREY, WHITE, .3), 4, mix(GREY, INK, .3), 4),
            rect(60, 82, 8, 20, mix(GREY, INK, .3), 2), rect(46, 100, 36, 6, mix(GREY, INK, .3), 3)]
    return svg(128, 128, out)


def ui_banner(colour):
    return ui_frame(128, 56, colour, 16, highlight=mix(colour, WHITE, .3))


def ui_cabin_counter():
    """The lift popup's cabin panel: a steel plate with the cabin's window on the left, where the
    count stands."""
    out = [rect(2.5, 2.5, 251, 123, mix(STEEL, WHITE, .55), 20, INK, 5),
           rect(14, 20, 64, 88, STEEL, 10, INK, 4), rect(20, 26, 52, 48, SKY_DEEP, 6, INK, 3),
           rect(44, 78, 4, 26, INK, 2)]
    for x in (98, 232):
        out.append(circle(x, 16, 4, GREY_DARK))
        out.append(circle(x, 112, 4, GREY_DARK))
    return svg(256, 128, out)


def ui_floor_counter():
    """The floor counter's plate: the tower's floors beside the number."""
    out = [rect(2.5, 2.5, 123, 59, mix(BLUE, INK, .2), 18, INK, 5)]
    for i, c in enumerate((WALL, SKY, WALL)):
        out.append(rect(14, 12 + i * 14, 28, 12, c, 2, INK, 2))
    return svg(128, 64, out)


def ui_arrow_right():
    return svg(112, 96, [poly([(8, 30), (62, 30), (62, 8), (104, 48), (62, 88), (62, 66), (8, 66)], ORANGE, INK, 5)])


def ui_room_parts():
    """The parts of the tower's room and shaft popups."""
    G = "Graphics/UI/"
    return {G + "ribbon": ui_ribbon(BLUE), G + "lock": ui_lock(), G + "done": ui_done(),
            G + "badge_hire": ui_employee_badge(True), G + "badge_fire": ui_employee_badge(False),
            G + "no_employee": ui_no_employee(), G + "banner_ready": ui_banner(ORANGE),
            G + "banner_done": ui_banner(GREEN), G + "banner_out": ui_banner(RED),
            G + "cabin_counter": ui_cabin_counter(), G + "floor_counter": ui_floor_counter(),
            G + "arrow_right": ui_arrow_right()}


def bottom_menu():
    """The bottom bar (Graphics/UI/Menu/): its strip, the icons of its buttons and fold-out items,
    the attention marker and the buy badge of a locked role."""
    G = "Graphics/UI/Menu/"
    out = {G + "bar": ui_frame(96, 64, mix(INK, WHITE, .15), 16, highlight=mix(INK, WHITE, .35)),
           G + "marker": svg(64, 64, [circle(32, 32, 27, RED, INK, 5), rect(28, 14, 8, 22, WHITE, 3), rect(28, 41, 8, 8, WHITE, 3)]),
           G + "buy": svg(64, 64, [circle(32, 32, 27, GOLD, INK, 5), place("plus", 12, 12, 40, WHITE)])}
    icons = {"rooms": ("floors", BLUE), "transport": ("arrows", TEAL), "staff": ("briefcase", BROWN),
             "sell": ("trash", RED), "shop": ("coin", YELLOW), "project": ("scroll", CREAM),
             "project_running": ("clock", ORANGE), "video": ("ffwd", PURPLE), "event_Olympia": ("medal", YELLOW),
             "event_Events": ("calendar", RED), "event_Rewards": ("gift", RED), "sell_floor": ("floors", RED),
             "sell_staff": ("briefcase", RED), "shop_premium": ("notes", GREEN), "shop_tickets": ("ticket", ORANGE),
             "shop_boss": ("star", GOLD), "room_Office": ("building", BLUE)}
    for name, (g, c) in icons.items():
        out[G + name] = badge(g, c)
    out[G + "olympia_locked"] = badge("medal", YELLOW, bw=True)
    out[G + "project_locked"] = badge("scroll", CREAM, bw=True)
    return out


def tutorial_art():
    """The tutorial's speech bubble, the bubble of its picture and its arrows (Graphics/UI/Tutorial/)."""
    G = "Graphics/UI/Tutorial/"
    down = [(30, 4), (66, 4), (66, 44), (90, 44), (48, 92), (6, 44), (30, 44)]
    return {G + "speech_bubble": svg(96, 96, [rect(3, 3, 90, 76, WHITE, 20, INK, 5),
                                               poly([(22, 77), (40, 77), (18, 94)], WHITE, INK, 5),
                                               rect(21, 73, 17, 6, WHITE)]),
            G + "icon_bubble": svg(96, 96, [circle(48, 44, 40, WHITE, INK, 5), circle(18, 86, 7, WHITE, INK, 4)]),
            G + "arrow": svg(96, 96, [poly(down, ORANGE, INK, 5)]),
            G + "arrow_world": svg(96, 96, [poly(down, YELLOW, INK, 5)])}


# ---- The catalogue: every path and how it is drawn ---------------------------------------------

# ---- Reset screen -----------------------------------------------------------------------------

def reset_gate():
    """The board that drops in with the boss-point counter: a riveted wooden frame with a slot
    for the rainbow band at the top and a darker field for the payout at the bottom."""
    w, h = 500, 600
    out = [rect(3, 3, w - 6, h - 6, WOOD_DARK, 30, INK, 6), rect(24, 24, w - 48, h - 48, CREAM, 18, INK, 4),
           rect(30, 48, w - 60, 94, INK, 14), rect(40, 404, w - 80, 136, mix(CREAM, GOLD, .25), 16, INK, 4)]
    for x, y in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14), (w / 2, 12), (w / 2, h - 12)):
        out.append(circle(x, y, 6, STEEL, INK, 2))
    # Bars of a portcullis peek out below the frame's inner panel.
    for i in range(7):
        x = 70 + i * 60
        out += [rect(x - 5, h - 30, 10, 24, GREY_DARK, 3, INK, 2)]
    return svg(w, h, out)


def reset_rainbow():
    """Vertical colour bands that repeat seamlessly when the band scrolls sideways."""
    colours = [RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, INDIGO, PURPLE]
    return svg(256, 64, [rect(i * 32, 0, 32, 64, c) for i, c in enumerate(colours)])


def reset_shield():
    """The new town's coat of arms: a shield with a banner for the town's name and a skyline."""
    w, h = 460, 620
    outline = f"M30 30 L{w - 30} 30 L{w - 30} 380 Q{w - 30} 530 {w / 2} {h - 8} Q30 530 30 380 Z"
    inner = f"M50 50 L{w - 50} 50 L{w - 50} 376 Q{w - 50} 512 {w / 2} {h - 34} Q50 512 50 376 Z"
    out = [path(outline, fill=GOLD, stroke=INK, sw=6), path(inner, fill=CREAM, stroke=mix(GOLD, INK, .3), sw=4)]
    # Banner across the top with folded ends.
    out += [poly([(10, 58), (60, 58), (60, 118), (10, 118), (30, 88)], mix(BLUE, INK, .2), INK, 4),
            poly([(w - 10, 58), (w - 60, 58), (w - 60, 118), (w - 10, 118), (w - 30, 88)], mix(BLUE, INK, .2), INK, 4),
            rect(40, 50, w - 80, 70, BLUE, 10, INK, 5)]
    # A small skyline between the banner and the modifier panel.
    for x, top, c in ((120, 140, SKY_DEEP), (160, 128, STEEL), (205, 146, WALL), (250, 124, SKY_DEEP), (295, 138, STEEL),
                      (330, 150, WALL)):
        out.append(rect(x, top, 36, 176 - top, c, 3, INK, 3))
    out.append(rect(100, 172, w - 200, 8, GREEN_DARK, 4))
    return svg(w, h, out)


def reset_arrow(up):
    tip = [(48, 8), (88, 52), (62, 52), (62, 88), (34, 88), (34, 52), (8, 52)]
    if not up:
        tip = [(x, 96 - y) for x, y in tip]
    return svg(96, 96, [poly(tip, BLUE, INK, 5)])


def reset_start_button():
    return svg(260, 84, [rect(4, 4, 252, 76, GREEN, 36, INK, 5), rect(22, 12, 216, 18, mix(GREEN, WHITE, .4), 9)])


def reset_no_changes():
    return svg(110, 110, [circle(55, 55, 50, mix(TEAL, WHITE, .55), INK, 5), rect(27, 36, 56, 12, TEAL, 6, INK, 3),
                          rect(27, 62, 56, 12, TEAL, 6, INK, 3)])


def reset_screen(out, G):
    R = G + "Effects/ResetScreen/"
    out[R + "gate"] = reset_gate()
    out[R + "rainbow"] = reset_rainbow()
    out[R + "town_shield"] = reset_shield()
    out[R + "arrow_up"] = reset_arrow(True)
    out[R + "arrow_down"] = reset_arrow(False)
    out[R + "start_button"] = reset_start_button()
    out[R + "no_changes"] = reset_no_changes()
    out[R + "particle"] = svg(48, 48, [place("star", 4, 4, 40, YELLOW)])


def catalogue():
    """Resource path (without extension) -> SVG text."""
    out = {}
    G = "Graphics/"
    for L in range(1, 4):
        for r in ROLES:
            out[f"{G}Rooms/{r}/office_{L}_{r.lower()}"] = office(r, L)
    out[G + "Rooms/Default/office_0"] = office("Default", 0)
    out[G + "Rooms/Default/kitchen_0"] = kitchen(0)
    out[G + "Rooms/Default/bathroom_0"] = restroom(0)
    out[G + "Rooms/Default/funzone_0"] = funzone(0)
    for L in (0, 1):
        out[f"{G}Rooms/NeedRooms/kitchen_{L}"] = kitchen(L)
        out[f"{G}Rooms/NeedRooms/restroom_{L}"] = restroom(L)
        out[f"{G}Rooms/NeedRooms/playroom_{L}"] = funzone(L)
    for part in ("bottom", "center", "top"):
        out[f"{G}Elevators/shaft_{part}"] = shaft(part)
    out[G + "Elevators/stairs"] = stairs()
    out[G + "Elevators/lift_cabin"] = lift_cabin()
    out[G + "Elevators/paternoster_cabin"] = paternoster_cabin()
    out[G + "Elevators/paternoster_strip"] = paternoster_strip()
    out[G + "Elevators/hypertube"] = hypertube()
    out[G + "Elevators/hypertube_capsule"] = hypertube_capsule()
    desk_names = {"DefaultDesk": "Default", "DeskArtist": "Artist", "DeskSoundArtist": "Artist", "DeskDesigner": "Designer",
                  "DeskLevelDesign": "Designer", "DeskJanitor": "Janitor", "DeskLead": "Lead", "DeskMarketing": "Marketing",
                  "DeskSocialMedia": "Marketing", "DeskProgrammer": "Programmer", "DeskTechnician": "Technician",
                  "DeskTrainer": "Trainer", "DeskSupport": "Support"}
    for name, role in desk_names.items():
        out[f"{G}Desks/{name}"] = desk(role)
    for r in ROLES:
        out[f"{G}Desks/desk_{r.lower()}"] = desk(r)
    out[G + "Desks/broken_computer"] = broken_computer()
    out[G + "Desks/inactive_table"] = inactive_table()
    out[G + "Tower/dirt"] = dirt()
    out[G + "Tower/goody_box"] = goody_box()
    out[G + "Tower/spy_balloon"] = spy_balloon()
    out[G + "Ambience/blimp"] = blimp(False)
    out[G + "Ambience/blimp_great"] = blimp(True)
    out[G + "Tower/street"] = street()
    out[G + "Tower/pillar1"] = pillar(1)
    out[G + "Tower/pillar2"] = pillar(2)
    for t in ("InfiniteBeach", "InfiniteHills"):
        out[f"{G}Enviroments/{t}"] = town(t)
    # The towns' skylines and their lights at night, the sun, the moon, the stars and the clouds.
    art_ambience.ambience(out, G)
    out[G + "SpecialAdditions/Rooms/vending_room"] = vending_room()
    for m in MACHINES:
        out[G + "SpecialAdditions/" + m] = machine(m) if m != "automat_unknown" else machine_card(m)
    for p, m in POSTERS.items():
        out[G + "SpecialAdditions/" + p] = machine_card(m)
    out[G + "Misc/automat_unknown"] = machine_card("automat_unknown")
    for i, (kind, broken) in enumerate([("golf", 0), ("golf", 1), ("bow", 0), ("bow", 1), ("jump", 0), ("jump", 1)]):
        out[f"{G}SpecialAdditions/Rooms/playground_investor_{i}"] = playground(kind, broken)
    for need, g, c in (("kitchen", "cup", RED), ("playroom", "gamepad", PURPLE), ("restroom", "drop", SKY_DEEP)):
        out[f"{G}Icons/need_{need}_icon"] = speech_bubble(g, c, False)
        out[f"{G}Icons/need_{need}_icon_urgent"] = speech_bubble(g, c, True)
    quest = {"basis_artist": ("Artist", None), "3dartist": ("Artist", "box"), "sound_designer": ("Artist", "headset"),
             "basis_programmer": ("Programmer", None), "backend_developer": ("Programmer", "safe"),
             "frontend_developer": ("Programmer", "eye"), "basis_designer": ("Designer", None),
             "leveldesigner": ("Designer", "steps"), "writer": ("Designer", "scroll"), "basis_leader": ("Lead", None),
             "basis_marketing": ("Marketing", None), "online_marketing": ("Marketing", "coin"),
             "social_media": ("Marketing", "heart"), "support": ("Support", None), "server_admin": ("Support", "code"),
             "qa": ("Support", "eye")}
    for name, (role, extra) in quest.items():
        out[f"{G}QuestBubbles/icn_bubble_{name}"] = quest_bubble(role, extra)
    heads = {"icn_3dartist_w_full": ("Artist", 1), "icn_sounddesigner_w_full": ("Artist", 2), "icn_artist": ("Artist", 0),
             "icn_leveldesigner_w_full": ("Designer", 1), "icn_writer_m_full": ("Designer", 2), "icn_designer": ("Designer", 0),
             "icn_janitor": ("Janitor", 0), "icn_lead": ("Lead", 0), "icn_online_marketing_m_full": ("Marketing", 1),
             "icn_social_media_w_full": ("Marketing", 2), "icn_marketing": ("Marketing", 0),
             "icn_backend_developer_m_full": ("Programmer", 1), "icn_frontend_developer_w": ("Programmer", 2),
             "programmerPicBG": ("Programmer", 0), "icn_technician": ("Technician", 0), "icn_trainer": ("Trainer", 0),
             "icn_server_admin_m_full": ("Support", 1), "icn_qa_m_full": ("Support", 2), "icn_support_m_full": ("Support", 0),
             "icn_investor_w_full": ("Lead", 3)}
    for name, (role, v) in heads.items():
        out[f"{G}EmployeeHeads/{name}"] = portrait(role, variant=v)
        out[f"{G}EmployeeHeads/grayscale/{name}"] = portrait(role, bw=True, variant=v)
    circles = {"artist": "Artist", "designer": "Designer", "janitor": "Janitor", "lead": "Lead", "marketing": "Marketing",
               "programmer": "Programmer", "technician": "Technician", "trainer": "Trainer", "support": "Support"}
    for name, role in circles.items():
        bgname = "ITPicBG" if role == "Technician" else name + "PicBG"
        c = ROLE_COLOURS[role]
        out[f"{G}Icons/EmployeeCircles/{bgname}"] = svg(128, 128, [circle(64, 64, 60, mix(c, WHITE, .45), INK, 5)])
        out[f"{G}Icons/EmployeeCircles/BlackWhite/{bgname}_bw"] = greyscale(out[f"{G}Icons/EmployeeCircles/{bgname}"])
        out[f"{G}Icons/EmployeeCircles/{name}"] = portrait(role, face_only=True)
        out[f"{G}Icons/EmployeeCircles/BlackWhite/{name}_bw"] = portrait(role, bw=True, face_only=True)
        out[f"{G}Icons/Quests/{name}_progress_bar"] = progress(role, False)
        out[f"{G}Icons/Quests/{name}_progress_bg"] = progress(role, True)
        upgrade = {"Trainer": "forscher", "Designer": "gamedesigner", "Programmer": "programmierer"}.get(role, name)
        out[f"{G}Icons/Improvements/Rooms/{upgrade}_upgrade"] = badge(ROLE_GLYPHS[role], c, "square")
        out[f"{G}NewBigShop/icn_officeupgrade_{name}"] = badge(ROLE_GLYPHS[role], c, "square")
    out[G + "Icons/Quests/trainer_progress_bar_bg"] = progress("Trainer", True)
    counts = {"Artist": 9, "Designer": 9, "Janitor": 6, "Lead": 7, "Marketing": 9, "Programmer": 9, "Technician": 6,
              "Trainer": 6, "Support": 9}
    for role, n in counts.items():
        for k in range(1, n + 1):
            out[f"{G}TicketGraphics/{role}{k:02d}_Ticket"] = ticket_card(role, k)
    for colour, c in (("blue", BLUE), ("green", GREEN), ("violet", PURPLE), ("yellow", YELLOW)):
        out[f"{G}RarityShopBackgrounds/shop_bg_{colour}"] = svg(200, 260, [rect(0, 0, 200, 260, mix(c, WHITE, .35), 20),
                                                                         rect(10, 10, 180, 240, mix(c, WHITE, .6), 14)])
    for b in range(1, 19):
        c = [PINK, PURPLE, INDIGO, TEAL, GOLD, ORANGE][(b - 1) // 3]
        g = ["heart", "sparkle", "star"][(b - 1) % 3]
        out[f"{G}EmployeeBuffEffects/icn_Particle_{b}"] = svg(48, 48, [place(g, 4, 4, 40, c)])
    out[G + "Misc/var_positive_grey"] = button(GREY, "coin", grey=True)
    for name, c, g in (("var_money_positive", GREEN, "coin"), ("buy_olympia", GREEN, "medal"), ("bosspoints_price", GREEN, "star"),
                       ("buy_premium", GREEN, "notes"), ("icn_coins_insufficient", RED, "coin"),
                       ("icn_olympia_insufficient", RED, "medal"), ("icn_bosspoints_insufficent", RED, "star"),
                       ("icn_premium_insufficient", RED, "notes")):
        out[f"{G}Misc/{name}"] = button(c, g)
    out[G + "Effects/TripleAEffect"] = effect("aaa", GOLD)
    out[G + "Effects/ScreenAnimationReset"] = effect("reset", TEAL)
    out.update(ui_kit())
    out.update(bottom_menu())
    out.update(tutorial_art())
    reset_screen(out, G)
    art_olympia.olympia(out, G)
    art_topbar.topbar(out, G)
    out[G + "Effects/NyanMarketing"] = svg(200, 100, [group(glyph("nyan"), 0, 0, 2.0)][:0] + [place("nyan", 50, 0, 100)])
    return out


def literal_paths():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "art_paths.txt"), encoding="utf-8") as fh:
        return [ln.strip() for ln in fh if ln.strip() and not ln.startswith("#")]


def build():
    pictures = catalogue()
    missing = []
    for p in literal_paths():
        if p in pictures:
            continue
        rule = icon_for(p.rsplit("/", 1)[-1]) or icon_for(p)
        if rule is None:
            missing.append(p)
            continue
        g, c = rule
        name = p.rsplit("/", 1)[-1]
        if "fourpack" in name:
            pictures[p] = multi_badge(g, c, 4)
            continue
        if name[:-1] == "money_" and name[-1].isdigit():
            pictures[p] = multi_badge(g, c, int(name[-1]))
            continue
        pictures[p] = badge(g, c, "square" if "/Tickets/" in p or "TicketGraphics" in p or "Events/" in p else "circle")
    return pictures, missing


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args()
    pictures, missing = build()
    for p, text in sorted(pictures.items()):
        file = os.path.join(args.out, p + ".svg")
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)
    print(f"{len(pictures)} pictures written")
    for p in missing:
        print("no drawing for", p, file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
