"""The minigames' pictures for tools/make_art.py: the beach and the hills (endless layers whose
left and right edges join), the rowing floor's office tiles, play room and stairs, the stapler, the
distance sign, balloons, the bird and its feathers, wind, fan and glow, and the bar's icons.

World pictures are drawn at 160 pixels per world unit, the background layers at 64; the game scales
each to the height its template asks for.
"""
import math

from art_glyphs import *  # noqa: F401,F403

SAND = "#f3dc9c"
SAND_WET = "#d9bf7a"
SEA = "#3f9ed8"
SEA_LIGHT = "#7cc6ec"
GRASS = "#8cc152"
SOIL = "#8a6a45"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(body) + "</svg>\n")


def waves(y, w, colour, step=96, amp=8, sw=4):
    d = f"M0 {y}"
    for x in range(0, w, step):
        d += f" Q{x + step / 4} {y - amp} {x + step / 2} {y} T{x + step} {y}"
    return path(d, stroke=colour, sw=sw)


def sky(w, h, top, bottom):
    """A sky that lightens toward the horizon in soft bands."""
    bands = 8
    return [rect(0, i * h / bands, w, h / bands + 1, mix(top, bottom, i / (bands - 1))) for i in range(bands)]


def cloud(x, y, s):
    return group([ellipse(0, 0, 60, 22, WHITE, opacity=0.9), ellipse(-34, 6, 34, 18, WHITE, opacity=0.9),
                  ellipse(36, 8, 40, 16, WHITE, opacity=0.9)], x, y, s)


# ---- the beach ----------------------------------------------------------------------------------

def beach_sky():
    w, h = 768, 1024
    out = sky(w, h, mix(SKY, SKY_DEEP, .45), mix(SKY, WHITE, .45))
    out += [circle(600, 170, 58, YELLOW, opacity=0.95), circle(600, 170, 84, YELLOW, opacity=0.25)]
    out += [cloud(150, 150, 1.0), cloud(420, 290, 0.8), cloud(700, 420, 0.7), cloud(-60, 420, 0.7)]
    return svg(w, h, out)


def beach_island():
    w, h = 768, 154
    out = [ellipse(250, 158, 150, 46, mix(GREEN_DARK, SKY, .35)), ellipse(230, 150, 70, 34, mix(GREEN, SKY, .3)),
           line(220, 120, 232, 60, mix(BROWN, SKY, .3), 6), ellipse(236, 56, 34, 10, mix(GREEN_DARK, SKY, .3)),
           # a sailboat far out
           poly([(600, 132), (640, 132), (632, 144), (606, 144)], mix(WOOD_DARK, SKY, .4)),
           poly([(620, 128), (620, 70), (650, 128)], mix(WHITE, SKY, .2))]
    return svg(w, h, out)


def beach_sand():
    w, h = 768, 512
    sea = 58  # 0.9 units of sea above the sand's edge
    out = [rect(0, 0, w, sea, SEA), rect(0, 0, w, 12, SEA_LIGHT), waves(22, w, mix(SEA_LIGHT, WHITE, .4)),
           waves(40, w, WHITE, step=128, amp=6, sw=3),
           rect(0, sea, w, h - sea, SAND), rect(0, sea, w, 14, SAND_WET), waves(sea + 2, w, WHITE, step=64, amp=4, sw=3)]
    # Shells, a starfish, footprints and a sunshade with its towel: they show the stapler's way.
    out += [ellipse(90, 150, 9, 6, PINK, INK, 2), ellipse(520, 210, 8, 5, WHITE, INK, 2),
            group([poly(star_points(0, 0, 16, 7), ORANGE, INK, 2)], 300, 300),
            ellipse(640, 120, 6, 10, SAND_WET), ellipse(660, 136, 6, 10, SAND_WET), ellipse(682, 118, 6, 10, SAND_WET),
            rect(150, 330, 160, 46, mix(RED, WHITE, .2), 8), rect(150, 346, 160, 12, WHITE),
            line(420, 390, 460, 160, WOOD_DARK, 6),
            path("M360 180 Q460 100 560 150 Z", fill=RED, stroke=INK, sw=3), path("M410 160 Q460 120 510 150 Z", fill=WHITE)]
    for x in range(40, w, 120):
        out.append(ellipse(x, 460, 30, 5, SAND_WET, opacity=0.6))
    return svg(w, h, out)


# ---- the hills ----------------------------------------------------------------------------------

def hills_sky():
    w, h = 768, 1024
    out = sky(w, h, mix(SKY, SKY_DEEP, .5), mix(SKY, WHITE, .3))
    out += [circle(140, 150, 40, YELLOW, opacity=0.95), cloud(380, 190, 0.9), cloud(650, 330, 0.7), cloud(90, 400, 0.6)]
    return svg(w, h, out)


def hill_row(w, h, colour, bumps, height):
    """A row of round hills whose first and last bump meet across the picture's edge."""
    d = f"M0 {h}"
    step = w / bumps
    for i in range(bumps):
        x0 = i * step
        d += f" L{x0} {h - height * 0.35} Q{x0 + step / 2} {h - height} {x0 + step} {h - height * 0.35}"
    d += f" L{w} {h} Z"
    return path(d, fill=colour)


def hills_far():
    w, h = 768, 320
    return svg(w, h, [hill_row(w, h, mix(GREEN_DARK, SKY, .45), 3, 300)])


def hills_near():
    w, h = 768, 256
    out = [hill_row(w, h, mix(GREEN, GREEN_DARK, .4), 2, 240)]
    for x in (150, 520):  # trees on the slopes
        out += [rect(x - 5, 150, 10, 40, BROWN), circle(x, 140, 26, GREEN_DARK)]
    return svg(w, h, out)


def hills_ground():
    w, h = 768, 384
    out = [rect(0, 0, w, h, SOIL), rect(0, 0, w, 30, GRASS), rect(0, 26, w, 8, GREEN_DARK)]
    for x in range(24, w, 96):
        out += [ellipse(x, 120 + (x * 7) % 90, 14, 8, mix(SOIL, INK, .25)), ellipse(x + 48, 230 + (x * 3) % 80, 10, 6, mix(SOIL, WHITE, .2))]
    return svg(w, h, out)


# ---- the rowing floor ---------------------------------------------------------------------------

def floor_shell(w, h, wall, floor=WOOD, windows=()):
    out = [rect(0, 0, w, h, wall), rect(0, 0, w, 14, SLAB), rect(0, 198, w, 42, floor), rect(0, 198, w, 5, WOOD_DARK),
           rect(0, 234, w, 6, SLAB)]
    for x in windows:
        out += [rect(x, 34, 80, 70, WHITE, 4, INK, 4), rect(x + 6, 40, 68, 58, SKY),
                poly([(x + 6, 98), (x + 30, 70), (x + 48, 84), (x + 58, 74), (x + 74, 88), (x + 74, 98)], mix(SKY, WHITE, .5)),
                rect(x + 38, 40, 4, 58, WHITE)]
    # Pillars at both edges, halves of the ones the next tile shows.
    out += [rect(0, 14, 6, 184, mix(wall, INK, .25)), rect(w - 6, 14, 6, 184, mix(wall, INK, .25))]
    return out


def olympia_office(n):
    w, h = 760, 240
    tint = [mix(WALL, BLUE, .1), mix(WALL, GREEN, .1), mix(WALL, ORANGE, .12)][n]
    out = floor_shell(w, h, tint, windows=(90, 330, 570))
    out += [rect(8, 150, w - 16, 48, mix(tint, INK, .08)), rect(8, 146, w - 16, 5, GREY)]
    out += [group([rect(-22, 0, 44, 56, WHITE, 3, INK, 3), rect(-16, 8, 32, 8, [BLUE, GREEN, ORANGE][n]),
                   rect(-16, 22, 24, 6, GREY), rect(-16, 32, 28, 6, GREY)], 240 + 40 * n, 70),
            circle(520 - 30 * n, 58, 18, WHITE, INK, 3), path(f"M{520 - 30 * n} 46 L{520 - 30 * n} 58 L{528 - 30 * n} 62", stroke=INK, sw=3)]
    return svg(w, h, out)


def playroom():
    """The goal: a play room with balloons, a ball pit and a chequered finish banner."""
    w, h = 760, 240
    out = floor_shell(w, h, mix(WALL, PINK, .25), floor=mix(WOOD, ORANGE, .3))
    for i in range(16):  # the finish banner
        out.append(rect(8 + i * 46, 18, 46, 20, INK if i % 2 == 0 else WHITE))
        out.append(rect(8 + i * 46, 38, 46, 20, WHITE if i % 2 == 0 else INK))
    out += [rect(60, 140, 200, 58, mix(BLUE, WHITE, .3), 10, INK, 4)]
    for i, c in enumerate([RED, YELLOW, GREEN, PURPLE, ORANGE, BLUE, PINK, RED, GREEN, YELLOW]):
        out.append(circle(80 + (i % 5) * 40, 150 + (i // 5) * 20, 14, c, INK, 2))
    out += [rect(470, 90, 90, 108, PURPLE, 8, INK, 4), rect(484, 104, 62, 44, INK, 4), rect(490, 110, 50, 32, TEAL),
            circle(500, 172, 8, RED), circle(528, 172, 8, YELLOW)]
    for x, c in ((640, RED), (690, YELLOW), (665, BLUE)):
        out += [line(x, 190, x, 110, INK, 2), ellipse(x, 96, 18, 22, c, INK, 3)]
    out += [group(glyph("star", GOLD), 330, 80, 0.9)]
    return svg(w, h, out)


def office_end():
    """The end of the other floors: a meeting room."""
    w, h = 760, 240
    out = floor_shell(w, h, mix(WALL, TEAL, .12), windows=(500,))
    out += [rect(120, 150, 300, 20, WOOD_DARK, 4, INK, 3), rect(140, 170, 12, 28, WOOD_DARK), rect(388, 170, 12, 28, WOOD_DARK),
            rect(160, 50, 200, 80, WHITE, 4, INK, 4), path("M180 110 L230 80 L270 96 L330 66", stroke=RED, sw=5)]
    return svg(w, h, out)


def olympia_stairs():
    w, h = 200, 240
    out = [rect(0, 0, w, h, mix(GREY, WALL, .5)), rect(0, 0, w, 14, SLAB), rect(0, 234, w, 6, SLAB)]
    for i in range(7):
        x, y = 14 + i * 24, 220 - (i + 1) * 28
        out += [rect(x, y, 28, 12, WOOD, 2, INK, 3), rect(x, y + 12, 28, 6, WOOD_DARK)]
    out.append(path("M16 180 L190 16", stroke=GREY_DARK, sw=5))
    return svg(w, h, out)


# ---- the stapler throw --------------------------------------------------------------------------

def stapler(open_):
    w, h = 160, 140 if open_ else 90
    base_y = h - 30
    out = [rect(10, base_y, 140, 22, GREY_DARK, 8, INK, 5)]
    if open_:
        # The top folded open: it flaps like a wing.
        out += [path(f"M20 {base_y - 4} L150 {base_y - 96} Q158 {base_y - 90} 150 {base_y - 80} L34 {base_y - 2} Z",
                     fill=RED, stroke=INK, sw=5),
                poly([(30, base_y), (20, base_y - 30), (44, base_y - 8)], ORANGE, INK, 3)]
    else:
        out += [path(f"M16 {base_y - 4} L130 {base_y - 44} Q150 {base_y - 48} 150 {base_y - 30} L150 {base_y - 4} Z",
                     fill=RED, stroke=INK, sw=5), rect(40, base_y - 22, 60, 6, mix(RED, WHITE, .4), 3)]
    return svg(w, h, out)


def sign():
    w, h = 192, 320
    return svg(w, h, [rect(86, 90, 20, 226, WOOD_DARK, 4, INK, 4),
                      rect(8, 8, 176, 100, mix(WOOD, WHITE, .45), 12, INK, 6), rect(20, 20, 152, 76, mix(WOOD, WHITE, .7), 8)])


def balloon(colour):
    w, h = 100, 176
    return svg(w, h, [path("M50 104 Q40 130 52 150 Q62 166 50 176", stroke=INK, sw=3),
                      ellipse(50, 54, 42, 50, colour, INK, 4), ellipse(36, 36, 10, 16, WHITE, opacity=0.5),
                      poly([(44, 106), (56, 106), (50, 98)], colour, INK, 3)])


def bird():
    w, h = 110, 72
    return svg(w, h, [ellipse(52, 40, 34, 20, mix(GREY, SKY_DEEP, .3), INK, 4), circle(84, 30, 14, mix(GREY, SKY_DEEP, .3), INK, 4),
                      poly([(96, 28), (108, 32), (96, 36)], ORANGE, INK, 2),
                      # crossed-out eye: the bird is out cold
                      line(80, 25, 88, 33, INK, 3), line(88, 25, 80, 33, INK, 3),
                      poly([(40, 30), (20, 6), (62, 26)], mix(GREY, WHITE, .3), INK, 3), poly([(18, 40), (2, 30), (6, 48)], GREY_DARK)])


def feather():
    w, h = 40, 64
    return svg(w, h, [path("M20 60 Q8 36 20 4 Q32 36 20 60 Z", fill=mix(GREY, WHITE, .5), stroke=INK, sw=3),
                      line(20, 62, 20, 10, GREY_DARK, 2)])


def wind():
    w, h = 260, 128
    out = []
    for y, length, o in ((30, 220, 0.9), (64, 180, 0.7), (98, 230, 0.8)):
        out.append(path(f"M{w - 10} {y} L{w - length} {y} Q{w - length - 30} {y - 24} {w - length + 10} {y - 30}",
                        stroke=WHITE, sw=10, opacity=o))
    return svg(w, h, out)


def fan():
    w, h = 128, 144
    return svg(w, h, [rect(58, 80, 12, 48, GREY_DARK), rect(30, 124, 68, 14, GREY_DARK, 6, INK, 3),
                      circle(64, 50, 46, WHITE, INK, 5), circle(64, 50, 38, mix(SKY, WHITE, .5))])


def blades(cx, cy, r, colour):
    """Three fan blades around a hub: each a leaf from the hub out to r."""
    out = []
    for k in range(3):
        a = math.radians(90 + 120 * k)
        tip = (cx + r * math.cos(a), cy - r * math.sin(a))
        side1 = (cx + 0.6 * r * math.cos(a - 0.45), cy - 0.6 * r * math.sin(a - 0.45))
        side2 = (cx + 0.6 * r * math.cos(a + 0.45), cy - 0.6 * r * math.sin(a + 0.45))
        out.append(poly([(cx, cy), side1, tip, side2], colour, INK, 3))
    return out


def fan_blades():
    w = h = 88
    return svg(w, h, blades(44, 44, 40, BLUE) + [circle(44, 44, 8, GREY_DARK)])


def glow():
    w = h = 128
    return svg(w, h, [circle(64, 64, 60, YELLOW, opacity=0.18), circle(64, 64, 44, YELLOW, opacity=0.25),
                      circle(64, 64, 28, mix(YELLOW, WHITE, .5), opacity=0.35)])


# ---- the bar's icons ----------------------------------------------------------------------------

def icon(body, back):
    return svg(128, 128, [circle(64, 64, 60, back, INK, 5)] + body)


def icon_energy_drink():
    return icon([rect(42, 22, 44, 86, mix(GREEN, YELLOW, .4), 10, INK, 5), rect(48, 16, 32, 10, GREY, 3, INK, 3),
                 poly([(70, 40), (52, 68), (64, 68), (58, 92), (78, 60), (66, 60)], YELLOW, INK, 3)], mix(GREEN, WHITE, .6))


def icon_fan():
    return icon([rect(58, 70, 12, 34, GREY_DARK), rect(40, 100, 48, 10, GREY_DARK, 4)] + blades(64, 56, 34, BLUE)
                + [circle(64, 56, 7, INK)], mix(SKY, WHITE, .55))


def icon_wind():
    return icon([path("M24 50 L86 50 Q104 50 100 34 Q94 22 82 30", stroke=INK, sw=8),
                 path("M24 74 L96 74 Q112 76 106 94 Q98 104 88 96", stroke=INK, sw=8),
                 path("M24 50 L86 50", stroke=WHITE, sw=3)], mix(SKY, WHITE, .5))


def icon_fire():
    return icon([path("M64 20 Q90 50 84 76 Q80 104 64 106 Q44 104 42 80 Q40 62 56 50 Q54 66 64 70 Q70 50 64 20 Z",
                      fill=ORANGE, stroke=INK, sw=5),
                 path("M64 70 Q76 82 72 94 Q64 102 56 94 Q54 84 64 70 Z", fill=YELLOW)], mix(RED, WHITE, .55))


def icon_start():
    return icon([poly([(48, 34), (96, 64), (48, 94)], WHITE, INK, 6)], GREEN)


def icon_dice():
    dots = [(44, 44), (84, 44), (64, 64), (44, 84), (84, 84)]
    return icon([rect(26, 26, 76, 76, WHITE, 14, INK, 5)] + [circle(x, y, 7, INK) for x, y in dots], mix(PURPLE, WHITE, .5))


def menu_button(colour):
    """The olympia menu's tab and start buttons: selected, normal and without attempts."""
    return svg(220, 80, [rect(4, 4, 212, 72, colour, 18, INK, 5), rect(14, 12, 192, 14, mix(colour, WHITE, .35), 7)])


def greyscale(text):
    import re
    return re.sub(r"#[0-9a-f]{6}", lambda m: grey_of(m.group(0)), text)


def olympia(out, G):
    O = G + "Olympia/"
    out[O + "beach_sky"] = beach_sky()
    out[O + "beach_island"] = beach_island()
    out[O + "beach_sand"] = beach_sand()
    out[O + "hills_sky"] = hills_sky()
    out[O + "hills_far"] = hills_far()
    out[O + "hills_near"] = hills_near()
    out[O + "hills_ground"] = hills_ground()
    for n in range(3):
        out[O + f"office_{n}"] = olympia_office(n)
    out[O + "playroom"] = playroom()
    out[O + "office_end"] = office_end()
    out[O + "stairs"] = olympia_stairs()
    out[O + "stapler"] = stapler(False)
    out[O + "stapler_open"] = stapler(True)
    out[O + "sign"] = sign()
    for name, c in (("red", RED), ("yellow", YELLOW), ("blue", BLUE)):
        out[O + "balloon_" + name] = balloon(c)
    out[O + "bird"] = bird()
    out[O + "feather"] = feather()
    out[O + "wind"] = wind()
    out[O + "fan"] = fan()
    out[O + "fan_blades"] = fan_blades()
    out[O + "glow"] = glow()
    for name, draw in (("icon_energy_drink", icon_energy_drink), ("icon_fan", icon_fan), ("icon_wind", icon_wind),
                       ("icon_fire", icon_fire)):
        out[O + name] = draw()
        out[O + name + "_grey"] = greyscale(out[O + name])
    out[O + "button_highlight"] = menu_button(ORANGE)
    out[O + "button_regular"] = menu_button(BLUE)
    out[O + "button_grey"] = menu_button(GREY)
    out[O + "icon_start"] = icon_start()
    out[O + "icon_dice"] = icon_dice()
