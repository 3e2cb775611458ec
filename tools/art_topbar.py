"""The top bar's pictures for tools/make_art.py: the balance plates and
their plus button, the happiness slider (track, fill, party stripes, sun, rainbow edge), the video
boost (button, party icon, disco ball, sparkle), the options and info buttons, the gift and offer
boxes, the mini-quest ring, a buff entry, the switches and video pictures of the small popups, the
party popup's border, and the Triple-A effect's coin and badge.

Plates and the slider are sliced by the code (their corners keep their size).
"""
import math

from art_glyphs import *  # noqa: F401,F403

BAND = "#3d4a6b"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(body) + "</svg>\n")


def badge_of(name, colour, bg, size=96):
    s = size / 100.0
    return svg(size, size, [circle(size / 2, size / 2, size / 2 - 4, bg, INK, 5),
                            group(glyph(name, colour), size * 0.18, size * 0.18, s * 0.64)])


def plate(face):
    return svg(96, 96, [rect(3, 3, 90, 90, face, 26, INK, 5), rect(14, 12, 68, 12, mix(face, WHITE, .25), 6)])


def slider_back():
    return svg(64, 48, [rect(2.5, 2.5, 59, 43, mix(INK, WHITE, .2), 20, INK, 4)])


def slider_fill():
    return svg(48, 40, [rect(0, 0, 48, 40, "#f7b733", 14), rect(6, 5, 36, 9, mix("#f7b733", WHITE, .45), 4)])


def party_stripes():
    """Slanted stripes that repeat seamlessly as the texture scrolls sideways."""
    colours = [PINK, PURPLE, INDIGO, TEAL, YELLOW, ORANGE, RED, GREEN]
    out = [rect(0, 0, 256, 32, PINK)]
    for i, c in enumerate(colours):
        x = i * 32
        out.append(poly([(x, 32), (x + 16, 0), (x + 48, 0), (x + 32, 32)], c))
    out.append(poly([(-32, 32), (-16, 0), (16, 0), (0, 32)], colours[-1]))
    return svg(256, 32, out)


def rainbow_border():
    colours = [RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, INDIGO, PURPLE]
    return svg(256, 16, [rect(i * 32, 0, 32, 16, c) for i, c in enumerate(colours)])


def sun():
    return svg(96, 96, [group(glyph("sun", YELLOW), 0, 0, 0.96)])


def video_button():
    return svg(172, 96, [rect(4, 4, 164, 88, mix(PURPLE, INK, .1), 30, INK, 6),
                         rect(18, 14, 136, 18, mix(PURPLE, WHITE, .35), 9)])


def party_icon():
    """A clapperboard with a play triangle: the boost is bought with a video."""
    return svg(96, 96, [rect(10, 34, 76, 52, INK, 8), rect(14, 38, 68, 44, mix(INK, WHITE, .15), 6),
                        poly([(40, 48), (40, 74), (62, 61)], YELLOW, INK, 3),
                        poly([(10, 18), (84, 8), (86, 26), (12, 36)], WHITE, INK, 4),
                        poly([(26, 16), (36, 15), (30, 33), (20, 34)], INK), poly([(50, 13), (60, 12), (54, 30), (44, 31)], INK)])


def disco_ball():
    out = [rect(46, 0, 4, 18, INK), circle(48, 56, 38, STEEL, INK, 5)]
    for row in range(-3, 4):
        y = 56 + row * 10
        half = math.sqrt(max(0, 34 ** 2 - (row * 10) ** 2))
        for k in range(-4, 5):
            x = 48 + k * 9
            if abs(x - 48) + 4 > half:
                continue
            shade = [WHITE, SKY, mix(STEEL, WHITE, .5), PINK][(row + k) % 4]
            out.append(rect(x - 3.5, y - 4, 7, 8, shade, 1.5))
    out.append(circle(34, 40, 6, WHITE, opacity=0.8))
    return svg(96, 96, out)


def sparkle():
    return svg(48, 48, [poly(star_points(24, 24, 22, 7, 4), WHITE), circle(24, 24, 5, YELLOW)])


def box(colour, glyph_name, ribbon):
    out = [rect(8, 30, 80, 60, colour, 8, INK, 5), rect(4, 20, 88, 18, mix(colour, WHITE, .2), 6, INK, 5)]
    if ribbon:
        out += [rect(42, 20, 12, 70, YELLOW), path("M48 20 Q28 0 22 14 Q24 22 48 20 Q68 0 74 14 Q72 22 48 20",
                                                   fill=YELLOW, stroke=INK, sw=4)]
    else:
        out.append(group(glyph(glyph_name, WHITE), 24, 36, 0.48))
    return svg(96, 96, out)


def quest_ring():
    return svg(96, 96, [circle(48, 48, 44, mix(INK, WHITE, .3), INK, 5), circle(48, 48, 30, CREAM, INK, 4)])


def quest_fill():
    """The ring's fill: a thick band that the code fills round from the top."""
    return svg(96, 96, [circle(48, 48, 37, "none", GREEN, 14)])


def quest_icon():
    return svg(96, 96, [rect(26, 14, 44, 66, WHITE, 6, INK, 5), rect(36, 8, 24, 14, GOLD, 4, INK, 4),
                        path("M34 40 L42 48 L58 32", stroke=GREEN, sw=7), rect(34, 58, 28, 6, GREY, 3)])


def buff_entry():
    return svg(100, 112, [rect(4, 4, 92, 104, mix(BAND, WHITE, .12), 18, INK, 5),
                          rect(10, 74, 80, 30, mix(INK, WHITE, .1), 10)])


def employee():
    return svg(96, 96, [circle(48, 48, 44, GREEN, INK, 5), circle(48, 38, 14, CREAM, INK, 4),
                        path("M24 76 Q24 54 48 54 Q72 54 72 76", fill=CREAM, stroke=INK, sw=4)])


def switch(on):
    face = GREEN if on else mix(GREY, INK, .2)
    knob_x = 74 if on else 30
    return svg(104, 52, [rect(3, 3, 98, 46, face, 23, INK, 5), circle(knob_x, 26, 17, WHITE, INK, 4)])


def video_state(on):
    out = [rect(8, 22, 62, 52, BLUE if on else GREY, 10, INK, 5), poly([(70, 40), (90, 26), (90, 70), (70, 56)],
                                                                      BLUE if on else GREY, INK, 5)]
    if not on:
        out.append(line(12, 86, 88, 10, RED, 9))
    else:
        out.append(poly([(30, 36), (30, 60), (50, 48)], WHITE))
    return svg(96, 96, out)


def party_border():
    """Light bulbs round a stage for the party popup."""
    w, h = 300, 190
    out = [rect(4, 4, w - 8, h - 8, mix(PURPLE, INK, .35), 24, INK, 6), rect(20, 20, w - 40, h - 40, INK, 14)]
    bulbs = []
    for i in range(9):
        bulbs.append((22 + i * (w - 44) / 8, 12))
        bulbs.append((22 + i * (w - 44) / 8, h - 12))
    for i in range(1, 5):
        bulbs.append((12, 12 + i * (h - 24) / 5))
        bulbs.append((w - 12, 12 + i * (h - 24) / 5))
    for n, (x, y) in enumerate(bulbs):
        out.append(circle(x, y, 6, [YELLOW, PINK, TEAL][n % 3], INK, 2))
    return svg(w, h, out)


def coin():
    return svg(96, 96, [group(glyph("coin"), 0, 0, 0.96)])


def triple_a_badge():
    return svg(200, 120, [rect(4, 4, 192, 112, mix(GOLD, INK, .1), 30, INK, 6), rect(16, 14, 168, 22, mix(GOLD, WHITE, .4), 11),
                          group(glyph("aaa"), 40, 6, 1.1)])


def boss_premium():
    """The boss-point symbol of a premium reset: the star with a crown."""
    return svg(96, 96, [circle(48, 54, 38, PURPLE, INK, 5), poly(star_points(48, 56, 26, 11), GOLD, INK, 4),
                        poly([(26, 22), (34, 6), (48, 18), (62, 6), (70, 22)], YELLOW, INK, 4)])


def topbar(out, G):
    T = G + "UI/TopBar/"
    out[T + "plate"] = plate(mix(INK, WHITE, .12))
    out[T + "plate_boss"] = plate(mix(PURPLE, INK, .25))
    out[T + "plus"] = svg(96, 96, [group(glyph("plus"), 0, 0, 0.96)])
    out[T + "employee"] = employee()
    out[T + "slider_back"] = slider_back()
    out[T + "slider_fill"] = slider_fill()
    out[T + "party_stripes"] = party_stripes()
    out[T + "rainbow_border"] = rainbow_border()
    out[T + "sun"] = sun()
    out[T + "video_button"] = video_button()
    out[T + "party_icon"] = party_icon()
    out[T + "disco_ball"] = disco_ball()
    out[T + "sparkle"] = sparkle()
    out[T + "options"] = badge_of("wrench", GREY_DARK, CREAM)
    out[T + "info"] = badge_of("question", SKY, CREAM)
    out[T + "gift_box"] = box(RED, "gift", True)
    out[T + "offer_box"] = box(PURPLE, "notes", False)
    out[T + "quest_ring"] = quest_ring()
    out[T + "quest_fill"] = quest_fill()
    out[T + "quest_icon"] = quest_icon()
    out[T + "buff_entry"] = buff_entry()
    out[T + "boss_premium"] = boss_premium()
    out[T + "switch_on"] = switch(True)
    out[T + "switch_off"] = switch(False)
    out[T + "video_on"] = video_state(True)
    out[T + "video_off"] = video_state(False)
    out[T + "party_border"] = party_border()
    out[G + "Effects/TripleA/coin"] = coin()
    out[G + "Effects/TripleA/badge"] = triple_a_badge()
