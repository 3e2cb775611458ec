#!/usr/bin/env python3
"""Draws the scripted new player's first game days as an SVG: money, staff and floors over time.

Usage:
  HM_SCRIPTED_PLAYER_CSV=/tmp/player.csv build-<tag>/tests/test_simulation_play --gtest_filter='ScriptedPlayer*'
  tools/plot_scripted_player.py /tmp/player.csv docs/scripted-player.svg

The CSV has the columns hour, money, staff, floors (one line per game hour). Standard library only.
"""
import csv
import sys
from xml.sax.saxutils import escape

WIDTH, PANEL_H, LEFT, RIGHT, TOP, GAP = 720, 170, 70, 20, 40, 40


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    return [(float(r["hour"]), float(r["money"]), float(r["staff"]), float(r["floors"])) for r in rows]


def nice_max(value):
    if value <= 0:
        return 1.0
    step = 10 ** len(str(int(value))) / 10
    for m in (1, 2, 2.5, 5, 10):
        if value <= m * step:
            return m * step
    return value


def panel(out, rows, column, title, colour, index, hours_max, step):
    y0 = TOP + index * (PANEL_H + GAP)
    plot_w = WIDTH - LEFT - RIGHT
    values = [r[column] for r in rows]
    v_max = nice_max(max(values) if values else 1)
    out.append(f'<text x="{LEFT}" y="{y0 - 8}" font-size="14" font-weight="bold">{escape(title)}</text>')
    out.append(f'<rect x="{LEFT}" y="{y0}" width="{plot_w}" height="{PANEL_H}" fill="#fafafa" stroke="#999"/>')
    for i in range(5):
        v = v_max * i / 4
        y = y0 + PANEL_H - PANEL_H * i / 4
        out.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{LEFT + plot_w}" y2="{y:.1f}" stroke="#ddd"/>')
        label = f"{v:,.0f}" if v_max >= 10 else f"{v:g}"
        out.append(f'<text x="{LEFT - 6}" y="{y + 4:.1f}" font-size="11" text-anchor="end">{label}</text>')
    day = 24.0
    while day < hours_max:
        x = LEFT + plot_w * day / hours_max
        out.append(f'<line x1="{x:.1f}" y1="{y0}" x2="{x:.1f}" y2="{y0 + PANEL_H}" stroke="#bbb" stroke-dasharray="4 3"/>')
        day += 24.0
    points = []
    prev = None
    for r in rows:
        x = LEFT + plot_w * r[0] / hours_max
        y = y0 + PANEL_H - PANEL_H * r[column] / v_max
        if step and prev is not None:
            points.append(f"{x:.1f},{prev:.1f}")
        points.append(f"{x:.1f},{y:.1f}")
        prev = y
    out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="2" points="{" ".join(points)}"/>')


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rows = read(argv[1])
    if not rows:
        print("no samples in " + argv[1], file=sys.stderr)
        return 1
    hours_max = max(24.0, rows[-1][0])
    height = TOP + 3 * (PANEL_H + GAP) + 10
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
        f'viewBox="0 0 {WIDTH} {height}" font-family="sans-serif">',
        f'<rect width="{WIDTH}" height="{height}" fill="white"/>',
        f'<text x="{WIDTH / 2}" y="20" font-size="16" text-anchor="middle">'
        f"Scripted new player, first {hours_max / 24:.0f} game days (dashed lines: midnight)</text>",
    ]
    panel(out, rows, 1, "Money", "#c28a00", 0, hours_max, False)
    panel(out, rows, 2, "Staff", "#2a7ab0", 1, hours_max, True)
    panel(out, rows, 3, "Floors", "#3a9a4a", 2, hours_max, True)
    y = TOP + 3 * (PANEL_H + GAP) - GAP + 16
    out.append(f'<text x="{LEFT + (WIDTH - LEFT - RIGHT) / 2}" y="{y}" font-size="12" text-anchor="middle">game hours</text>')
    out.append("</svg>")
    with open(argv[2], "w") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
