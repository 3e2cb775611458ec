"""The sky around the tower for tools/make_art.py: the sun, the moon marker, the night's stars, white
and dark clouds, one skyline per town with its lights at night, and the street's repeating rows
(trees behind the tower, hedges at the kerb, a strip of park).

Drawn at 160 pixels per world unit. Skylines stand on their bottom edge, which the game puts on the
street; the rows' left and right edges join, so tiles repeat without a seam.
"""
import math

from art_glyphs import *  # noqa: F401,F403

NIGHT_GLOW = "#ffd86b"
MOON = "#f3efd2"
MOON_DARK = "#d8d1a8"
CLOUD_SHADE = "#dfe9f2"
STORM = "#59606e"
STORM_SHADE = "#444a56"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(body) + "</svg>\n")


class Dice:
    """A fixed-seed generator of our own (the same pictures on every run)."""

    def __init__(self, seed):
        self.s = seed & 0x7FFFFFFF

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF

    def range(self, a, b):
        return a + (b - a) * self.next()


def sun():
    out = []
    for i in range(12):
        a = i * math.pi / 6
        x1, y1 = 96 + 58 * math.cos(a), 96 + 58 * math.sin(a)
        x2, y2 = 96 + 86 * math.cos(a), 96 + 86 * math.sin(a)
        out.append(line(x1, y1, x2, y2, GOLD, 10))
    out += [circle(96, 96, 52, YELLOW, INK, 5), circle(80, 80, 14, "#fde9a0")]
    return svg(192, 192, out)


def moon():
    out = [circle(96, 96, 84, MOON, INK, 5), circle(70, 74, 16, MOON_DARK), circle(122, 118, 22, MOON_DARK),
           circle(118, 60, 10, MOON_DARK), circle(74, 132, 9, MOON_DARK)]
    return svg(192, 192, out)


def cloud(kind, dark=False):
    fill, shade = (STORM, STORM_SHADE) if dark else (WHITE, CLOUD_SHADE)
    w, h = [(360, 160), (280, 130), (440, 170)][kind]
    puffs = {0: [(90, 100, 60), (170, 76, 70), (260, 100, 56)],
             1: [(80, 80, 48), (150, 62, 56), (210, 86, 44)],
             2: [(90, 110, 60), (170, 80, 66), (260, 70, 72), (350, 108, 56)]}[kind]
    out = [rect(40, 96, w - 80, h - 106, fill, (h - 106) / 2, INK, 4)]
    out += [circle(x, y, r, fill, INK, 4) for x, y, r in puffs]
    out += [rect(44, 100, w - 88, h - 114, fill, (h - 114) / 2)]
    out += [circle(x, y, r - 4, fill) for x, y, r in puffs]
    out.append(rect(50, h - 30, w - 100, 14, shade, 7))
    if dark:
        out.append(poly([(w / 2, h - 20), (w / 2 - 26, h + 0), (w / 2 - 6, h + 0)], YELLOW))
    return svg(w, h, out)


# ---- Skylines --------------------------------------------------------------------------------------

SKY_W, SKY_H = 1920, 1280
# How high each town's skyline reaches above the street, in pixels (its picture's height).
SKYLINE_HEIGHTS = {"City": 1280, "SmallCity": 640, "Alps": 880, "Beach": 640, "Backyard": 760}


def buildings(seed, count, lo, hi, colours, roofs=False):
    """Houses or towers side by side: (x, width, height, colour, roof) from the left."""
    dice = Dice(seed)
    out, x = [], 0
    step = SKY_W / count
    for i in range(count):
        bw = step * dice.range(0.72, 0.95)
        bh = dice.range(lo, hi)
        out.append((x + (step - bw) / 2, bw, bh, colours[i % len(colours)], roofs))
        x += step
    return out


def windows(x, top, bw, bh, lit_share, seed):
    """Window slots of a building: (x, y, lit) rows of 14 x 20."""
    dice = Dice(seed)
    out = []
    for wy in range(int(top + 24), int(SKY_H - 30), 44):
        for wx in range(int(x + 18), int(x + bw - 30), 30):
            out.append((wx, wy, dice.next() < lit_share))
    return out


def town_parts(name):
    """The skyline of a town and its lights at night."""
    day, night = [], []
    if name in ("City", "SmallCity"):
        big = name == "City"
        if big:
            rows = buildings(11, 14, 360, 1180, [mix(STEEL, INK, .15), mix(STEEL, INK, .3), mix(STEEL, SKY_DEEP, .2)])
        else:
            rows = buildings(5, 11, 220, 560, [mix(ORANGE, WHITE, .3), mix(PINK, WHITE, .3), mix(SKY_DEEP, WHITE, .2),
                                               mix(YELLOW, WHITE, .3)], roofs=True)
        for i, (x, bw, bh, col, roof) in enumerate(rows):
            top = SKY_H - bh
            day.append(rect(x, top, bw, bh, col, 0, INK, 4))
            if roof:
                day.append(poly([(x - 8, top), (x + bw / 2, top - 70), (x + bw + 8, top)], RED_DARK, INK, 4))
            if big and i % 3 == 0:
                day.append(rect(x + bw / 2 - 3, top - 60, 6, 60, INK))
                night.append(circle(x + bw / 2, top - 62, 7, RED))
            for wx, wy, lit in windows(x, top, bw, bh, 0.45, 100 + i):
                day.append(rect(wx, wy, 14, 20, mix(SKY, WHITE, .4) if (wx + wy) % 3 else mix(col, INK, .3)))
                if lit:
                    night.append(rect(wx, wy, 14, 20, NIGHT_GLOW))
    elif name == "Alps":
        peaks = [(0, 1280, 420, 520, 900), (420, 1280, 900, 430, 1500), (1080, 1280, 1500, 640, 1920)]
        for x0, base, peak_x, peak_h, x1 in peaks:
            day.append(poly([(x0, base), (peak_x, peak_h), (x1, base)], mix(GREY_DARK, INK, .1), INK, 4))
            day.append(poly([(peak_x - 90, peak_h + 120), (peak_x, peak_h), (peak_x + 90, peak_h + 120),
                             (peak_x + 30, peak_h + 100), (peak_x - 20, peak_h + 130)], WHITE, INK, 3))
        for x in range(30, SKY_W, 80):
            day.append(poly([(x, 1280), (x + 34, 1120), (x + 68, 1280)], GREEN_DARK, INK, 3))
        for cx in (380, 1240):
            day += [rect(cx, 1080, 200, 200, WOOD, 0, INK, 4), poly([(cx - 30, 1080), (cx + 100, 980), (cx + 230, 1080)],
                                                                   RED_DARK, INK, 4)]
            for wx in (cx + 30, cx + 130):
                day.append(rect(wx, 1130, 40, 46, mix(SKY, WHITE, .4), 0, INK, 3))
                night.append(rect(wx, 1130, 40, 46, NIGHT_GLOW))
        night += [circle(780, 1100, 6, NIGHT_GLOW), circle(1640, 1150, 6, NIGHT_GLOW)]
    elif name == "Beach":
        day += [rect(0, 1120, SKY_W, 160, SKY_DEEP, 0, INK, 4),
                path("M0 1140 Q120 1120 240 1140 T480 1140 T720 1140 T960 1140 T1200 1140 T1440 1140 T1680 1140 T1920 1140",
                     stroke=WHITE, sw=6)]
        for x in (200, 900, 1600):
            day += [path(f"M{x} 1280 Q{x + 20} 1060 {x + 60} 900", stroke=BROWN, sw=22),
                    ellipse(x + 60, 896, 110, 30, GREEN_DARK, INK, 4), ellipse(x + 80, 910, 80, 22, GREEN, INK, 3)]
        # A lighthouse and a hotel on the far shore.
        day += [poly([(1300, 1120), (1330, 760), (1390, 760), (1420, 1120)], WHITE, INK, 4),
                rect(1318, 840, 84, 40, RED), rect(1310, 700, 100, 60, GREY_DARK, 0, INK, 4)]
        night.append(poly([(1360, 730), (1720, 660), (1720, 800)], NIGHT_GLOW, opacity=0.55))
        night.append(circle(1360, 730, 26, NIGHT_GLOW))
        day.append(rect(300, 820, 420, 300, mix(ORANGE, WHITE, .45), 0, INK, 4))
        for wy in range(850, 1090, 56):
            for wx in range(330, 690, 60):
                day.append(rect(wx, wy, 30, 34, mix(SKY, WHITE, .4)))
                if (wx * 7 + wy) % 5 < 3:
                    night.append(rect(wx, wy, 30, 34, NIGHT_GLOW))
    else:  # Backyard
        for x in range(0, SKY_W, 48):
            day.append(rect(x + 4, 1100, 40, 180, mix(WOOD, WHITE, .25), 4, INK, 3))
        day.append(rect(0, 1150, SKY_W, 12, WOOD))
        for cx, r in ((260, 200), (1060, 240), (1700, 170)):
            day += [rect(cx - 16, 1280 - 360, 32, 360, BROWN, 0, INK, 4), circle(cx, 1280 - 380 - r / 2, r, GREEN_DARK, INK, 4),
                    circle(cx + r * .5, 1280 - 360 - r / 3, r * .6, GREEN, INK, 4)]
        day += [rect(560, 860, 320, 300, mix(YELLOW, WHITE, .35), 0, INK, 4),
                poly([(530, 860), (720, 720), (910, 860)], RED_DARK, INK, 4)]
        for wx in (600, 760):
            day.append(rect(wx, 920, 70, 80, mix(SKY, WHITE, .4), 0, INK, 3))
            night.append(rect(wx, 920, 70, 80, NIGHT_GLOW))
        dice = Dice(3)
        for _ in range(24):
            night.append(circle(dice.range(40, SKY_W - 40), dice.range(900, 1240), 5, "#e6ff7a"))
    # Cropped to the town's tallest roof: the transparent sky above it would cost drawing for nothing.
    top = SKY_H - SKYLINE_HEIGHTS[name]
    return cropped(day, top), cropped(night, top)


def cropped(body, top):
    h = SKY_H - top
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SKY_W}" height="{h}" viewBox="0 {top} {SKY_W} {h}">'
            + "".join(body) + "</svg>\n")


# ---- The street's rows ------------------------------------------------------------------------------

def tree_row():
    w, h = 960, 320
    out = []
    for cx in (120, 600):
        out += [rect(cx - 10, 180, 20, 140, BROWN, 0, INK, 3), circle(cx, 150, 70, GREEN_DARK, INK, 4),
                circle(cx - 40, 190, 44, GREEN, INK, 4), circle(cx + 44, 186, 40, GREEN, INK, 4)]
    for cx in (360, 840):
        out += [rect(cx - 5, 120, 10, 200, GREY_DARK, 0, INK, 2), rect(cx - 24, 108, 48, 16, GREY_DARK, 6, INK, 3),
                rect(cx - 16, 122, 32, 8, mix(YELLOW, WHITE, .4))]
    return svg(w, h, out)


def hedge_row():
    w, h = 960, 80
    out = [rect(0, 30, w, 50, GREEN_DARK)]
    for x in range(0, w + 1, 80):
        out.append(circle(x, 40, 40, GREEN, INK, 4))
    out.append(rect(0, 44, w, 36, GREEN_DARK))
    out.append(rect(0, 76, w, 4, INK))
    return svg(w, h, out)


def park_strip():
    w, h = 1920, 64
    out = [rect(0, 16, w, 48, mix(GREEN, GREEN_DARK, .35)), rect(0, 12, w, 6, GREEN_DARK)]
    for x in range(20, w, 60):
        out.append(ellipse(x, 18, 26, 12, GREEN_DARK))
    return svg(w, h, out)


def ambience(out, G):
    out[G + "Ambience/star"] = svg(24, 24, [poly(star_points(12, 12, 11, 4, 4), "#fff6c8")])
    out[G + "Ambience/star_big"] = svg(40, 40, [poly(star_points(20, 20, 19, 6, 4), "#fff6c8"), circle(20, 20, 4, WHITE)])
    out[G + "Ambience/sun"] = sun()
    out[G + "Ambience/moon"] = moon()
    for i in range(3):
        out[f"{G}Ambience/cloud_{i + 1}"] = cloud(i)
    for i in range(2):
        out[f"{G}Ambience/cloud_dark_{i + 1}"] = cloud(i * 2, dark=True)
    out[G + "Ambience/tree_row"] = tree_row()
    out[G + "Ambience/hedge_row"] = hedge_row()
    out[G + "Ambience/park_strip"] = park_strip()
    for town in ("SmallCity", "Backyard", "Beach", "Alps", "City"):
        day, night = town_parts(town)
        out[f"{G}Enviroments/{town}"] = day
        out[f"{G}Enviroments/Night/{town}"] = night
