"""Shared palette and small flat glyphs for the generated art (see tools/make_art.py).

Every glyph draws into a 100 x 100 box and returns SVG elements as text. Only plain shapes
(rect, circle, ellipse, polygon, path) with fill/stroke attributes are used, so that the
engine's SVG reader draws them the same everywhere.
"""

INK = "#2b2d42"
WHITE = "#ffffff"
CREAM = "#f6eedc"
WALL = "#efe3c8"
WOOD = "#b9824f"
WOOD_DARK = "#8a5a3b"
SLAB = "#5b4e5a"
SKY = "#9ad1ea"
SKY_DEEP = "#5fa8d3"
GREY = "#b8bec6"
GREY_DARK = "#5f6670"
STEEL = "#8d99ae"
GREEN = "#7cb342"
GREEN_DARK = "#4f7d2a"
YELLOW = "#f6c945"
GOLD = "#e0a526"
ORANGE = "#f4a261"
RED = "#e5534b"
RED_DARK = "#a83232"
PURPLE = "#9b6fd6"
PINK = "#f28cb1"
BLUE = "#4d8fd6"
INDIGO = "#4f5bd5"
TEAL = "#2a9d8f"
BROWN = "#7a4e2d"

# One colour per role; offices, desks, portraits and bubbles of a role share it.
ROLE_COLOURS = {
    "Default": "#8fa3b8",
    "Artist": PINK,
    "Designer": BLUE,
    "Janitor": GREEN,
    "Lead": GOLD,
    "Marketing": ORANGE,
    "Programmer": INDIGO,
    "Technician": GREY_DARK,
    "Trainer": PURPLE,
    "Support": TEAL,
}

ROLE_GLYPHS = {
    "Default": "briefcase",
    "Artist": "palette",
    "Designer": "pencil",
    "Janitor": "bucket",
    "Lead": "crown",
    "Marketing": "megaphone",
    "Programmer": "code",
    "Technician": "wrench",
    "Trainer": "flask",
    "Support": "headset",
}


def f(v):
    """A number written the same way on every run."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def mix(a, b, t):
    """Colour a moved towards b by t (0..1)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def grey_of(c):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    v = round(0.3 * r + 0.59 * g + 0.11 * b)
    return f"#{v:02x}{v:02x}{v:02x}"


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=0, opacity=None):
    a = f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"'
    if rx:
        a += f' rx="{f(rx)}"'
    a += f' fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def circle(cx, cy, r, fill, stroke=None, sw=0, opacity=None):
    a = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=0, opacity=None):
    a = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def poly(points, fill, stroke=None, sw=0, opacity=None):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    a = f'<polygon points="{pts}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def path(d, fill="none", stroke=None, sw=0, opacity=None):
    a = f'<path d="{d}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linecap="round" stroke-linejoin="round"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def line(x1, y1, x2, y2, stroke, sw):
    return path(f"M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}", stroke=stroke, sw=sw)


def group(content, tx=0, ty=0, s=1.0, rot=0):
    t = f"translate({f(tx)} {f(ty)})"
    if rot:
        t += f" rotate({f(rot)} 50 50)"
    if s != 1.0:
        t += f" scale({f(s)})"
    return f'<g transform="{t}">' + "".join(content) + "</g>"


def star_points(cx, cy, r_out, r_in, n=5):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / n - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- Glyphs (100 x 100 box) -------------------------------------------------------------------

def g_coin(c=YELLOW):
    return [circle(50, 50, 38, GOLD, INK, 5), circle(50, 50, 27, c),
            rect(45, 30, 10, 40, GOLD, 3)]


def g_star(c=YELLOW):
    return [poly(star_points(50, 52, 42, 18), c, INK, 5)]


def g_medal(c=YELLOW):
    return [poly([(30, 8), (45, 8), (58, 45), (43, 45)], RED, INK, 4),
            poly([(70, 8), (55, 8), (42, 45), (57, 45)], BLUE, INK, 4),
            circle(50, 64, 26, c, INK, 5), poly(star_points(50, 65, 14, 6), WHITE)]


def g_flask(c=PURPLE):
    return [path("M38 10 L62 10 M42 10 L42 40 L18 82 Q15 90 24 90 L76 90 Q85 90 82 82 L58 40 L58 10",
                 fill=WHITE, stroke=INK, sw=5),
            path("M30 62 L70 62 L80 84 Q82 87 77 87 L23 87 Q18 87 20 84 Z", fill=c),
            circle(44, 74, 5, WHITE), circle(58, 68, 3, WHITE)]


def g_smile(c=YELLOW, happy=True):
    mouth = "M32 60 Q50 78 68 60" if happy else "M32 72 Q50 56 68 72"
    return [circle(50, 50, 40, c, INK, 5), circle(37, 40, 6, INK), circle(63, 40, 6, INK),
            path(mouth, stroke=INK, sw=6)]


def g_bolt(c=YELLOW):
    return [poly([(58, 6), (22, 56), (46, 56), (38, 94), (78, 40), (54, 40), (64, 6)], c, INK, 5)]


def g_eye(c=TEAL):
    return [path("M8 50 Q50 8 92 50 Q50 92 8 50 Z", fill=WHITE, stroke=INK, sw=5),
            circle(50, 50, 18, c), circle(50, 50, 8, INK), circle(56, 44, 4, WHITE)]


def g_box(c=ORANGE):
    return [rect(16, 34, 68, 54, c, 4, INK, 5), poly([(16, 34), (30, 14), (70, 14), (84, 34)], mix(c, WHITE, .3), INK, 5),
            rect(42, 34, 16, 20, WHITE)]


def g_scroll(c=CREAM):
    return [rect(22, 12, 56, 76, c, 6, INK, 5), line(32, 32, 68, 32, INK, 5), line(32, 48, 68, 48, INK, 5),
            line(32, 64, 56, 64, INK, 5)]


def g_cup(c=RED):
    return [path("M22 30 L78 30 L70 86 Q69 90 64 90 L36 90 Q31 90 30 86 Z", fill=c, stroke=INK, sw=5),
            path("M78 42 Q94 44 90 58 Q86 68 74 66", stroke=INK, sw=5),
            path("M38 8 Q32 16 40 22 M54 8 Q48 16 56 22", stroke=GREY_DARK, sw=4)]


def g_drop(c=SKY_DEEP):
    return [path("M50 8 Q20 48 22 64 Q24 90 50 90 Q76 90 78 64 Q80 48 50 8 Z", fill=c, stroke=INK, sw=5),
            ellipse(40, 62, 6, 10, WHITE, opacity=0.8)]


def g_ball(c=PURPLE):
    return [circle(50, 50, 38, c, INK, 5), path("M14 42 Q50 62 86 42", stroke=WHITE, sw=6),
            path("M50 12 Q34 50 50 88", stroke=WHITE, sw=6)]


def g_gamepad(c=PURPLE):
    return [path("M20 36 L80 36 Q94 36 94 56 Q94 80 80 78 L66 66 L34 66 L20 78 Q6 80 6 56 Q6 36 20 36 Z",
                 fill=c, stroke=INK, sw=5),
            rect(22, 48, 20, 6, WHITE), rect(29, 41, 6, 20, WHITE), circle(66, 48, 5, YELLOW), circle(76, 56, 5, RED)]


def g_trash(c=GREEN):
    return [rect(24, 28, 52, 62, c, 5, INK, 5), rect(16, 18, 68, 12, mix(c, INK, .2), 4, INK, 4),
            rect(40, 8, 20, 10, GREY, 2, INK, 3), line(38, 40, 38, 80, INK, 4), line(50, 40, 50, 80, INK, 4),
            line(62, 40, 62, 80, INK, 4)]


def g_broken_pc(c=RED):
    return [rect(10, 14, 80, 56, GREY_DARK, 6, INK, 5), rect(18, 22, 64, 40, SKY_DEEP),
            path("M50 22 L44 38 L56 44 L46 62", stroke=WHITE, sw=5), rect(40, 70, 20, 10, GREY), rect(26, 80, 48, 8, GREY, 3, INK, 3),
            circle(80, 18, 14, c, INK, 4), path("M74 12 L86 24 M86 12 L74 24", stroke=WHITE, sw=4)]


def g_clock(c=WHITE):
    return [circle(50, 50, 40, c, INK, 6), path("M50 24 L50 52 L68 60", stroke=INK, sw=6), circle(50, 50, 5, INK)]


def g_arrows(c=TEAL):
    return [poly([(50, 6), (80, 38), (60, 38), (60, 46), (40, 46), (40, 38), (20, 38)], c, INK, 4),
            poly([(50, 94), (80, 62), (60, 62), (60, 54), (40, 54), (40, 62), (20, 62)], c, INK, 4)]


def g_steps(c=WOOD):
    return [poly([(10, 90), (10, 70), (30, 70), (30, 50), (50, 50), (50, 30), (70, 30), (70, 10), (90, 10), (90, 90)],
                 c, INK, 5)]


def g_cabin(c=STEEL):
    return [line(50, 4, 50, 18, INK, 5), rect(20, 18, 60, 74, c, 6, INK, 5), rect(28, 28, 20, 56, SKY),
            rect(52, 28, 20, 56, SKY), line(50, 28, 50, 84, INK, 3)]


def g_loop(c=ORANGE):
    return [rect(22, 6, 56, 88, "none", 28, INK, 6), rect(12, 20, 24, 22, c, 4, INK, 4),
            rect(64, 58, 24, 22, c, 4, INK, 4)]


def g_capsule(c=TEAL):
    return [rect(28, 4, 44, 92, SKY, 22, INK, 5), rect(36, 28, 28, 44, c, 12, INK, 4),
            circle(50, 42, 7, WHITE)]


def g_can(c=PURPLE):
    return [rect(28, 14, 44, 76, c, 8, INK, 5), rect(28, 14, 44, 10, GREY, 4, INK, 4),
            poly([(52, 34), (40, 56), (50, 56), (46, 74), (60, 50), (50, 50), (56, 34)], YELLOW)]


def g_tea(c=PINK):
    return [line(58, 4, 50, 30, INK, 6), path("M24 30 L76 30 L68 90 L32 90 Z", fill=c, stroke=INK, sw=5),
            circle(40, 80, 5, BROWN), circle(52, 82, 5, BROWN), circle(60, 74, 5, BROWN), rect(20, 26, 60, 8, WHITE, 3, INK, 3)]


def g_ffwd(c=TEAL):
    return [poly([(10, 20), (48, 50), (10, 80)], c, INK, 5), poly([(48, 20), (86, 50), (48, 80)], c, INK, 5),
            rect(84, 20, 8, 60, INK)]


def g_ticket(c=ORANGE):
    return [path("M8 26 L92 26 L92 42 Q84 50 92 58 L92 74 L8 74 L8 58 Q16 50 8 42 Z", fill=c, stroke=INK, sw=5),
            line(66, 30, 66, 70, WHITE, 4), poly(star_points(36, 50, 14, 6), WHITE)]


def g_calendar(c=RED):
    return [rect(12, 18, 76, 72, WHITE, 8, INK, 5), rect(12, 18, 76, 22, c, 8, INK, 5),
            rect(26, 8, 8, 20, INK, 3), rect(66, 8, 8, 20, INK, 3), rect(26, 52, 14, 12, c), rect(46, 52, 14, 12, GREY),
            rect(66, 52, 10, 12, GREY), rect(26, 70, 14, 10, GREY)]


def g_heart(c=PINK):
    return [path("M50 88 L14 52 Q2 36 14 22 Q30 8 50 30 Q70 8 86 22 Q98 36 86 52 Z", fill=c, stroke=INK, sw=5)]


def g_sparkle(c=YELLOW):
    return [poly([(50, 4), (60, 40), (96, 50), (60, 60), (50, 96), (40, 60), (4, 50), (40, 40)], c, INK, 4)]


def g_question(c=GREY):
    return [circle(50, 50, 40, c, INK, 5), path("M36 38 Q36 22 50 22 Q66 22 66 36 Q66 46 52 52 L52 62", stroke=INK, sw=8),
            circle(52, 76, 5, INK)]


def g_palette(c=PINK):
    return [path("M50 10 Q92 10 92 48 Q92 66 74 66 Q62 66 64 78 Q66 92 50 92 Q8 92 8 50 Q8 10 50 10 Z",
                 fill=CREAM, stroke=INK, sw=5),
            circle(30, 40, 8, RED), circle(48, 28, 8, YELLOW), circle(70, 34, 8, BLUE), circle(28, 64, 8, c)]


def g_pencil(c=BLUE):
    return [poly([(70, 8), (92, 30), (34, 88), (12, 88), (12, 66)], c, INK, 5), poly([(12, 66), (34, 88), (12, 88)], CREAM, INK, 4),
            line(60, 18, 82, 40, INK, 4)]


def g_bucket(c=GREEN):
    return [path("M22 34 Q50 4 78 34", stroke=INK, sw=5), path("M16 34 L84 34 L74 90 L26 90 Z", fill=c, stroke=INK, sw=5),
            ellipse(50, 34, 34, 6, SKY, INK, 3)]


def g_crown(c=GOLD):
    return [poly([(10, 80), (14, 28), (34, 52), (50, 18), (66, 52), (86, 28), (90, 80)], c, INK, 5),
            circle(50, 64, 7, RED), circle(28, 68, 5, BLUE), circle(72, 68, 5, BLUE)]


def g_megaphone(c=ORANGE):
    return [poly([(16, 38), (60, 16), (60, 84), (16, 62)], c, INK, 5), rect(8, 38, 12, 24, GREY_DARK, 3, INK, 4),
            path("M70 36 Q80 50 70 64 M78 26 Q94 50 78 74", stroke=INK, sw=5), rect(26, 60, 12, 26, GREY_DARK, 3)]


def g_code(c=INDIGO):
    return [rect(6, 14, 88, 72, c, 10, INK, 5), path("M36 34 L22 50 L36 66 M64 34 L78 50 L64 66", stroke=WHITE, sw=7),
            line(56, 30, 44, 70, YELLOW, 6)]


def g_wrench(c=GREY_DARK):
    return [path("M30 86 L64 40", stroke=INK, sw=20), path("M30 86 L64 40", stroke=c, sw=12),
            path("M58 30 Q56 10 74 8 L66 22 L72 32 L86 26 Q88 44 70 46 Z", fill=c, stroke=INK, sw=5)]


def g_headset(c=TEAL):
    return [path("M18 58 Q18 12 50 12 Q82 12 82 58", stroke=INK, sw=8), rect(10, 50, 18, 30, c, 6, INK, 4),
            rect(72, 50, 18, 30, c, 6, INK, 4), path("M80 78 Q76 92 56 92", stroke=INK, sw=5), circle(54, 92, 5, INK)]


def g_briefcase(c=BROWN):
    return [rect(36, 14, 28, 16, "none", 4, INK, 5), rect(10, 28, 80, 58, c, 8, INK, 5), rect(10, 48, 80, 6, INK),
            rect(44, 44, 12, 14, GOLD, 2, INK, 3)]


def g_building(c=BLUE):
    return [rect(24, 10, 52, 84, c, 4, INK, 5)] + [rect(32 + 22 * (i % 2), 18 + 16 * (i // 2), 14, 10, SKY) for i in range(8)] + \
        [poly([(84, 40), (96, 52), (88, 52), (88, 70), (80, 70), (80, 52), (72, 52)], GREEN, INK, 3)]


def g_whistle(c=GREY):
    return [circle(40, 60, 26, c, INK, 5), rect(40, 34, 50, 20, c, 4, INK, 5), circle(40, 60, 8, INK),
            path("M20 40 Q10 20 28 10", stroke=RED, sw=5)]


def g_oar(c=WOOD):
    return [line(14, 86, 70, 30, INK, 10), line(14, 86, 70, 30, c, 5), ellipse(78, 22, 12, 20, c, INK, 5)]


def g_stapler(c=RED):
    return [rect(10, 66, 80, 16, GREY_DARK, 5, INK, 5), path("M14 62 L80 40 Q90 38 90 48 L90 58 L14 66 Z", fill=c, stroke=INK, sw=5)]


def g_safe(c=GREY_DARK):
    return [rect(12, 12, 76, 76, c, 8, INK, 5), circle(50, 50, 18, GREY, INK, 4), line(50, 50, 60, 40, INK, 4),
            rect(78, 30, 6, 40, INK)]


def g_truck(c=BLUE):
    return [rect(6, 28, 56, 44, c, 4, INK, 5), path("M62 40 L82 40 L94 56 L94 72 L62 72 Z", fill=mix(c, WHITE, .3), stroke=INK, sw=5),
            circle(26, 78, 10, INK), circle(78, 78, 10, INK), rect(16, 38, 30, 20, GREEN, 3)]


def g_notes(c=GREEN):
    return [rect(10, 38, 80, 44, mix(c, INK, .2), 6, INK, 5), rect(16, 28, 80, 44, c, 6, INK, 5),
            circle(56, 50, 12, mix(c, WHITE, .4), INK, 3)]


def g_gift(c=RED):
    return [rect(14, 40, 72, 50, c, 4, INK, 5), rect(8, 28, 84, 16, mix(c, WHITE, .2), 4, INK, 5),
            rect(44, 28, 12, 62, YELLOW), path("M50 28 Q30 4 24 22 Q26 30 50 28 Q70 4 76 22 Q74 30 50 28", fill=YELLOW, stroke=INK, sw=4)]


def g_pumpkin(c=ORANGE):
    return [ellipse(50, 58, 40, 32, c, INK, 5), path("M50 28 L50 58", stroke=mix(c, INK, .3), sw=4), rect(46, 12, 8, 18, GREEN_DARK, 3),
            poly([(30, 50), (40, 50), (35, 42)], INK), poly([(60, 50), (70, 50), (65, 42)], INK), path("M34 68 Q50 78 66 68", stroke=INK, sw=5)]


def g_leaf(c=ORANGE):
    return [path("M14 86 Q10 20 86 14 Q90 80 14 86 Z", fill=c, stroke=INK, sw=5), path("M14 86 L64 36", stroke=INK, sw=4)]


def g_egg(c=SKY):
    return [ellipse(50, 54, 30, 40, c, INK, 5), path("M22 50 L34 42 L46 52 L58 42 L70 52 L78 46", stroke=WHITE, sw=5),
            circle(40, 70, 5, PINK), circle(60, 70, 5, YELLOW)]


def g_sun(c=YELLOW):
    out = [circle(50, 50, 22, c, INK, 5)]
    for i in range(8):
        out.append(group([rect(46, 4, 8, 16, c, 3, INK, 3)], rot=45 * i))
    return out


def g_tree(c=GREEN_DARK):
    return [poly([(50, 6), (82, 48), (66, 48), (88, 78), (12, 78), (34, 48), (18, 48)], c, INK, 5),
            rect(42, 78, 16, 16, BROWN), circle(50, 6, 6, YELLOW), circle(40, 56, 4, RED), circle(62, 64, 4, BLUE)]


def g_firework(c=PINK):
    out = []
    for i in range(12):
        out.append(group([line(50, 40, 50, 10, c if i % 2 else YELLOW, 6)], rot=30 * i))
    return out + [circle(50, 50, 8, WHITE, INK, 3)]


def g_plus(c=GREEN):
    return [circle(50, 50, 40, c, INK, 5), rect(42, 26, 16, 48, WHITE, 3), rect(26, 42, 48, 16, WHITE, 3)]


def g_floors(c=BLUE):
    return [rect(26, 44, 48, 50, c, 3, INK, 5), rect(34, 54, 12, 10, SKY), rect(54, 54, 12, 10, SKY),
            rect(34, 74, 12, 10, SKY), rect(54, 74, 12, 10, SKY),
            poly([(50, 4), (76, 30), (60, 30), (60, 40), (40, 40), (40, 30), (24, 30)], GREEN, INK, 4)]


def g_rainbow(c=PINK):
    return [path("M10 80 Q50 0 90 80", stroke=RED, sw=8), path("M20 80 Q50 16 80 80", stroke=YELLOW, sw=8),
            path("M30 80 Q50 32 70 80", stroke=BLUE, sw=8)]


def g_paw(c=PINK):
    return [ellipse(50, 64, 22, 18, c, INK, 4), circle(26, 40, 9, c, INK, 4), circle(42, 26, 9, c, INK, 4),
            circle(60, 26, 9, c, INK, 4), circle(76, 40, 9, c, INK, 4)]


def g_chocolate(c=BROWN):
    out = [rect(20, 12, 60, 76, c, 6, INK, 5)]
    for i in range(3):
        for j in range(2):
            out.append(rect(26 + 26 * j, 18 + 22 * i, 22, 18, mix(c, WHITE, .2), 3))
    return out + [poly([(20, 60), (80, 48), (80, 88), (20, 88)], RED, INK, 4)]


def g_whip(c=BROWN):
    return [rect(14, 62, 30, 12, INK, 4, None, 0), path("M42 68 Q80 60 78 34 Q76 14 56 22", stroke=c, sw=6),
            poly(star_points(58, 22, 12, 5), YELLOW, INK, 3)]


def g_dumbbell(c=GREY_DARK):
    return [rect(26, 44, 48, 12, GREY, 3, INK, 4), rect(10, 28, 18, 44, c, 4, INK, 4), rect(72, 28, 18, 44, c, 4, INK, 4)]


def g_golf(c=GREEN):
    return [ellipse(50, 82, 40, 10, c, INK, 4), line(56, 80, 56, 12, INK, 5), poly([(58, 12), (86, 22), (58, 34)], RED, INK, 4),
            circle(30, 74, 7, WHITE, INK, 3)]


def g_target(c=RED):
    return [circle(50, 50, 40, WHITE, INK, 5), circle(50, 50, 28, c), circle(50, 50, 16, WHITE), circle(50, 50, 7, c),
            line(50, 50, 88, 14, INK, 5)]


def g_parachute(c=ORANGE):
    return [path("M10 44 Q50 -6 90 44 Z", fill=c, stroke=INK, sw=5), path("M10 44 L46 80 M90 44 L54 80 M50 44 L50 78", stroke=INK, sw=3),
            rect(42, 76, 16, 18, BLUE, 4, INK, 4)]


def g_bar(c=TEAL):
    return [rect(6, 34, 88, 32, GREY, 16, INK, 5), rect(10, 38, 56, 24, c, 12)]


def g_luxury(c=GOLD):
    return [poly([(20, 40), (34, 16), (66, 16), (80, 40), (50, 90)], c, INK, 5), path("M20 40 L80 40 M34 16 L50 40 L66 16 M50 40 L50 90", stroke=INK, sw=3)]


def g_magic(c=INDIGO):
    return [line(16, 86, 64, 38, INK, 10), line(16, 86, 64, 38, c, 5)] + g_sparkle(YELLOW)[:0] + \
        [poly(star_points(72, 28, 20, 8), YELLOW, INK, 4)]


def g_nyan(c=PINK):
    return [path("M4 46 L30 46 M4 56 L30 56 M4 66 L30 66", stroke=c, sw=8), rect(30, 36, 46, 36, PINK, 8, INK, 5),
            rect(64, 40, 30, 26, GREY, 10, INK, 5), circle(74, 50, 3, INK), circle(86, 50, 3, INK)]


def g_aaa(c=GOLD):
    return [poly(star_points(28, 60, 22, 9), c, INK, 4), poly(star_points(50, 34, 26, 11), c, INK, 4),
            poly(star_points(72, 60, 22, 9), c, INK, 4)]


def g_reset(c=TEAL):
    return [path("M78 50 A28 28 0 1 1 64 26", stroke=c, sw=12), poly([(56, 8), (80, 24), (56, 40)], c, INK, 3)]


GLYPHS = {name[2:]: fn for name, fn in dict(globals()).items() if name.startswith("g_")}


def glyph(name, colour=None):
    fn = GLYPHS[name]
    return fn(colour) if colour else fn()


def g_frown(c=ORANGE):
    return g_smile(c, happy=False)


GLYPHS["frown"] = g_frown
