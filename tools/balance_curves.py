#!/usr/bin/env python3
"""Prints the main balance curves of the shipped configuration sheets.

Reads assets/Configs/*.json, evaluates the sheet formulas with the same expression rules as the
game (no power operator, a minus splits the text it stands in, products bind tighter than sums,
"name(args)" calls built-ins and earlier formulas) and writes a Markdown report of:

  * the price of the n-th employee of each role,
  * the prices of offices and need rooms by count, and of one more floor in the boss shop,
  * the money per minute of a tower of offices by floor count, with the time it takes to pay off,
  * the offline earnings compared with play,
  * the tutorial's purchases against its money.

Usage: tools/balance_curves.py [--configs DIR] [--out FILE] [--svg FILE]
Only the Python 3 standard library is used.
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# --- Formula language -------------------------------------------------------------------------


class FormulaError(Exception):
    pass


def _round_half_even(x):
    return float(round(x))


BUILTINS = {
    "abs": (1, lambda a: abs(a[0])),
    "min": (2, lambda a: min(a[0], a[1])),
    "max": (2, lambda a: max(a[0], a[1])),
    "log": (2, lambda a: math.log(a[0]) / math.log(a[1]) if a[1] != 1 else float("nan")),
    "ln": (1, lambda a: math.log(a[0]) if a[0] > 0 else (float("-inf") if a[0] == 0 else float("nan"))),
    "pow": (2, lambda a: math.pow(a[0], a[1])),
    "exp": (1, lambda a: math.exp(a[0])),
    "sqrt": (1, lambda a: math.sqrt(a[0]) if a[0] >= 0 else float("nan")),
    "ceil": (1, lambda a: float(math.ceil(a[0]))),
    "floor": (1, lambda a: float(math.floor(a[0]))),
    "round": (1, lambda a: _round_half_even(a[0])),
    "roundDecimal": (2, lambda a: round(a[0], int(a[1]))),
    "sin": (1, lambda a: math.sin(a[0])),
    "cos": (1, lambda a: math.cos(a[0])),
    "tan": (1, lambda a: math.tan(a[0])),
    "asin": (1, lambda a: math.asin(a[0])),
    "acos": (1, lambda a: math.acos(a[0])),
    "atan": (1, lambda a: math.atan(a[0])),
}
CONSTANTS = {"E": math.e, "PI": math.pi}


def _find_close(text, start):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


class Evaluator:
    """Evaluates call texts against the formulas of the Formulas sheet."""

    def __init__(self, rows):
        self.formulas = {}  # name -> (params, body)
        for row in rows:
            text = row["Formula"].replace(":", ";")
            parts = [p.replace(" ", "") for p in text.split(";")]
            if len(parts) < 3:
                raise FormulaError("formula row without three parts: " + text)
            name, body, params = parts[0], parts[1], parts[2].split(",")
            if name in self.formulas:
                raise FormulaError("formula defined twice: " + name)
            self.formulas[name] = (params, body)
        self.depth = 0

    def call(self, name, *args):
        return self.eval(name + "(" + ",".join(_num(a) for a in args) + ")")

    def eval(self, text, scope=None):
        return self._parse(text.strip(), scope or {}, [])

    def _parse(self, text, scope, heap):
        text = text.strip()
        if not text:
            return None
        while "(" in text:
            i = text.index("(")
            j = _find_close(text, i)
            if j == -1 or j == i + 1:
                raise FormulaError("Unclosed bracket! " + text)
            heap.append(text[i + 1 : j])
            text = text[:i] + "&" + str(len(heap) - 1) + ";" + text[j + 1 :]
        if ")" in text:
            raise FormulaError("Unopened bracket! " + text)
        if "," in text:
            return ("list", [v for v in (self._parse(p, scope, heap) for p in text.split(",")) if v is not None])
        if "+" in text:
            vals = [self._value(self._parse(p, scope, heap)) for p in text.split("+")]
            return sum(v for v in vals if v is not None)
        if "-" in text:
            parts = text.split("-")
            total = 0.0
            first = self._parse(parts[0], scope, heap)
            if first is not None:
                total += self._value(first)
            for p in parts[1:]:
                v = self._parse(p, scope, heap)
                if v is not None:
                    total -= self._value(v)
            return total
        if "*" in text:
            vals = [self._value(v) for v in (self._parse(p, scope, heap) for p in text.split("*")) if v is not None]
            if not vals:
                raise FormulaError("empty product")
            out = 1.0
            for v in vals:
                out *= v
            return out
        if "/" in text:
            parts = text.split("/")
            total = 1.0
            first = self._parse(parts[0], scope, heap)
            if first is not None:
                total *= self._value(first)
            for p in parts[1:]:
                v = self._parse(p, scope, heap)
                if v is not None:
                    d = self._value(v)
                    total *= (1.0 / d) if d != 0 else float("inf")
            return total
        if "&" in text and text.index("&") > 0:
            name = text[: text.index("&")]
            args = self._parse(text[text.index("&") :], scope, heap)
            values = args[1] if isinstance(args, tuple) else ([] if args is None else [args])
            values = [self._value(v) for v in values]
            return self._apply(name, values)
        if text in CONSTANTS:
            return CONSTANTS[text]
        if text in scope:
            return scope[text]
        if text.startswith("&") and text.endswith(";"):
            return self._parse(heap[int(text[1:-1])], scope, heap)
        try:
            return float(text)
        except ValueError:
            raise FormulaError("Reached unexpected end within the parsing tree! " + text) from None

    def _apply(self, name, values):
        if name in BUILTINS:
            count, fn = BUILTINS[name]
            if len(values) != count:
                raise FormulaError(f"Parameter count for {name} is not correct! {len(values)} / {count}")
            return fn(values)
        if name not in self.formulas:
            raise FormulaError("Unknown function identifier! " + name)
        params, body = self.formulas[name]
        if len(values) != len(params):
            raise FormulaError(f"Parameter count for {name} is not correct! {len(values)} / {len(params)}")
        self.depth += 1
        if self.depth > 50:
            raise FormulaError(name + " calls itself")
        try:
            return self._value(self._parse(body, dict(zip(params, values)), []))
        finally:
            self.depth -= 1

    @staticmethod
    def _value(v):
        if isinstance(v, tuple):
            raise FormulaError("Parameter nodes can't be evaluated!")
        return v


def _num(a):
    if isinstance(a, int):
        return str(a)
    return repr(float(a)).replace("e", "E") if "e" in repr(float(a)) else repr(float(a))


# --- Sheets -----------------------------------------------------------------------------------


def load_sheets(folder):
    sheets = {}
    for name in os.listdir(folder):
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                sheets[name[:-5]] = json.load(f)
    return sheets


LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def big(text):
    """A big-number text ("12.5 B" or "300") as a float."""
    text = str(text).strip()
    if " " not in text:
        return float(text)
    number, letters = text.split(" ", 1)
    exponent = 0
    for ch in letters.strip():
        exponent = exponent * 26 + LETTERS.index(ch) + 1
    return float(number) * 1000.0**exponent


def show(x):
    """A value in the game's own short form: 1,234 / 12.346 A / 3.5 B."""
    if x != x:
        return "NaN"
    if abs(x) < 1000:
        return f"{x:,.0f}" if abs(x) >= 10 else f"{x:.2f}".rstrip("0").rstrip(".")
    exponent = 0
    while abs(x) >= 1000:
        x /= 1000.0
        exponent += 1
    letters = ""
    e = exponent
    while e > 0:
        e, r = divmod(e - 1, 26)
        letters = LETTERS[r] + letters
    return f"{x:.3f}".rstrip("0").rstrip(".") + " " + letters


class LevelPrices:
    """The memoised level prices: the formula up to a limit, then p(n-2) + p(n-1) / divider."""

    def __init__(self, ev, formula, limit, divider):
        self.ev, self.formula, self.limit, self.divider = ev, formula, limit, divider
        self.memo = {}

    def __call__(self, n):
        if n in self.memo:
            return self.memo[n]
        if n > self.limit:
            for k in range(self.limit + 1, n + 1):
                if k not in self.memo:
                    self.memo[k] = self(k - 2) + self(k - 1) / self.divider
            return self.memo[n]
        self.memo[n] = _round_half_even(self.ev.call(self.formula, n))
        return self.memo[n]


def rounded_price(v):
    return round(v, 2) if v > 1000 else _round_half_even(v)


# --- Model ------------------------------------------------------------------------------------

ROLES = ["Artist", "Designer", "Janitor", "Lead", "Marketing", "Programmer", "Technician", "Trainer", "Support"]

# Share of a working day an employee spends at the desk (need-room visits, idle breaks and walks
# take the rest); the simulation, not the sheets, decides it, so the report states it.
AT_DESK = 0.8


class Model:
    def __init__(self, sheets):
        self.s = sheets
        self.ev = Evaluator(sheets["Formulas"])
        self.ge = sheets["GeneralEmployee"][0]
        self.gf = sheets["GeneralFactory"][0]
        self.fx = sheets["FormulaExtras"][0]
        self.off = sheets["OfflineSimulationValues"][0]
        self.day = self.gf["GameDayInSeconds"]
        self.minute = self.day / 24 / 60
        fx = self.fx
        self.office = LevelPrices(self.ev, "OfficePrice", fx["OfficeLimit"], fx["OfficeDivider"])
        self.kitchen = LevelPrices(self.ev, "KitchenPrice", fx["NeedRoomLimit"], fx["NeedRoomDivider"])
        self.toilet = LevelPrices(self.ev, "BathroomPrice", fx["NeedRoomLimit"], fx["NeedRoomDivider"])
        self.funzone = LevelPrices(self.ev, "FunzonePrice", fx["NeedRoomLimit"], fx["NeedRoomDivider"])
        self.floor = LevelPrices(self.ev, "BossShopMoreLevel", fx["LevelLimit"], fx["LevelDivider"])
        self.gold = LevelPrices(self.ev, "BossShopMoneyCost", fx["GoldBoostLimit"], fx["GoldBoostDivider"])
        self.science = LevelPrices(self.ev, "BossShopScienceCost", fx["ScienceLimit"], fx["ScienceDivider"])

    def employee_price(self, role, count):
        return rounded_price(self.ev.call(role + "Price", count))

    def programmer_money_per_minute(self, happiness=50.0, money_boosts=0):
        """Real-time money of one programmer at its desk, per real minute."""
        m = 1.0 + (self.ev.call("BossShopMoneyBoost", money_boosts) if money_boosts else 0.0)
        cycle = self.ge["ProgrammerTime"] * self.minute * (2.0 - happiness / 100.0)
        return 60.0 / cycle * self.ge["ProgrammerMoney"] * m * AT_DESK

    def trainer_science_per_minute(self, happiness=50.0):
        cycle = self.ge["TrainerTime"] * (2.0 - happiness / 100.0)
        return 60.0 / cycle * self.ge["TrainerPoints"] * AT_DESK


# --- Report -----------------------------------------------------------------------------------


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(out)


def employee_table(m):
    counts = [0, 5, 10, 15, 20, 30, 40, 50, 60, 80, 100]
    rows = [[r] + [show(m.employee_price(r, n)) for n in counts] for r in ROLES]
    return table(["role \\ already hired"] + [str(n) for n in counts], rows)


def room_table(m):
    counts = [0, 1, 2, 3, 5, 8, 10, 15, 20, 30, 40]
    rows = [
        ["office"] + [show(m.office(n)) for n in counts],
        ["kitchen"] + [show(m.kitchen(n)) for n in counts],
        ["toilet"] + [show(m.toilet(n)) for n in counts],
        ["fun zone"] + [show(m.funzone(n)) for n in counts],
    ]
    return table(["room \\ already built"] + [str(n) for n in counts], rows)


def boss_table(m):
    levels = [12, 15, 20, 25, 30, 40, 50, 60, 70, 79]
    rows = [[str(n), show(m.floor(n))] for n in levels]
    boosts = [0, 1, 2, 5, 10, 15, 20, 30]
    brow = [
        [str(b), show(m.gold(b)), f"+{m.ev.call('BossShopMoneyBoost', b + 1):.2f}", show(m.science(b)),
         f"+{m.ev.call('BossShopScienceBoost', b + 1):.2f}"]
        for b in boosts
    ]
    return (
        table(["floor limit", "boss points for one more floor"], rows)
        + "\n\n"
        + table(["boosts bought", "money boost price", "money boost after it", "science boost price",
                 "science boost after it"], brow)
    )


def tower_table(m, happiness=50.0):
    """A tower of N floors: one kitchen per 8 floors, the rest offices of four programmers."""
    rows = []
    for floors in [5, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60]:
        kitchens = max(1, floors // 8)
        offices = floors - kitchens
        programmers = offices * 4
        build = sum(m.office(i) for i in range(offices)) + sum(m.kitchen(i) for i in range(kitchens))
        hire = sum(m.employee_price("Programmer", i) for i in range(programmers))
        per_min = programmers * m.programmer_money_per_minute(happiness)
        next_office = m.office(offices) + sum(m.employee_price("Programmer", programmers + i) for i in range(4))
        office_min = next_office / per_min
        rows.append([str(floors), str(programmers), show(per_min), show(build + hire),
                     f"{(build + hire) / per_min:.0f}", f"{office_min:.1f}"])
    return table(["floors", "programmers", "money / min", "cost to build and staff",
                  "minutes of its own income", "minutes of income for the next staffed office"], rows)


def offline_table(m):
    rows = []
    days_per_hour = 3600.0 / m.day
    perday = m.off["ProgrammerTicksPerDay"] * m.ge["ProgrammerMoney"]
    online_day = 24 * 60 * (1 / (m.ge["ProgrammerTime"] * 1.5)) * m.ge["ProgrammerMoney"] * AT_DESK
    for hours in [0.25, 1, 2, 4, 8, 12, 24, 48]:
        d = hours * days_per_hour
        t = m.ev.call("OfflineTimeCalculation", d)
        offline = perday * d * t * m.off["OfflineMultiplier"] * 1.5
        online = online_day * d
        rows.append([f"{hours:g}", f"{d:.1f}", f"{t:.3f}", f"{offline / online * 100:.0f} %"])
    return table(["hours away", "game days", "OfflineTimeCalculation", "offline money / money of play"], rows)


def tutorial_walk(m):
    """The tutorial's purchases in order, against its money and the money its quests give."""
    forced = {r["Number"]: r for r in m.s["ForcedMiniQuests"]}
    money = 2500.0
    employees = {"Programmer": 12}
    offices = 5
    rows = []
    waited = 0.0

    def buy(label, price):
        nonlocal money, waited
        programmers = employees.get("Programmer", 0)
        rate = programmers * m.programmer_money_per_minute(25.0)
        wait = max(0.0, (price - money) / rate) if rate > 0 else float("inf")
        waited += wait
        money = max(money, price) - price
        rows.append([label, show(price), f"{wait:.1f}", show(money)])

    def hire(role, label=None):
        n = employees.get(role, 0)
        buy(label or f"{role} #{n + 1}", m.employee_price(role, n))
        employees[role] = n + 1

    def office():
        nonlocal offices
        buy(f"office #{offices + 1}", m.office(offices))
        offices += 1

    def reward(number):
        nonlocal money
        q = forced[number]
        if q["RewardType"] == "SC":
            money += big(q["RewardAmount"])
            rows.append([f"reward of mini quest {number}", "+" + show(big(q["RewardAmount"])), "", show(money)])

    for _ in range(4):
        hire("Programmer")
    reward(1)
    hire("Janitor")
    hire("Technician")
    reward(2)
    buy("kitchen #1", m.kitchen(0))
    hire("Artist")
    hire("Artist")
    office()
    hire("Artist")
    reward(3)
    # Step 23: eight hires of any tutorial role; two more offices make the desks for them.
    office()
    office()
    for role in ["Programmer"] * 6 + ["Janitor", "Technician"]:
        hire(role)
    hire("Trainer")
    reward(4)
    text = table(["purchase", "price", "minutes of waiting at happiness 25", "money left"], rows)
    total = sum(employees.values())
    return text + f"\n\nEmployees at the end: {total} of {m.gf['StartMaxEmployees']} slots; " \
                  f"waiting for money in all: {waited:.1f} minutes."


def svg_chart(m, path):
    """A log-scale chart of employee prices by count, one line per role."""
    w, h, pad = 760, 420, 50
    counts = list(range(0, 101, 2))
    series = {r: [m.employee_price(r, n) for n in counts] for r in ["Programmer", "Artist", "Trainer", "Marketing",
                                                                    "Designer", "Support"]}
    series["Office"] = [m.office(n) for n in range(0, 51)]
    lo = math.log10(min(min(v) for v in series.values()))
    hi = math.log10(max(max(v) for v in series.values()))
    colours = ["#1b6ca8", "#d1495b", "#66a182", "#edae49", "#7b4b94", "#00798c", "#333333"]
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" font-family="sans-serif" font-size="11">',
           f'<rect width="{w}" height="{h}" fill="white"/>']
    for e in range(math.floor(lo), math.ceil(hi) + 1):
        y = h - pad - (e - lo) / (hi - lo) * (h - 2 * pad)
        out.append(f'<line x1="{pad}" y1="{y:.1f}" x2="{w - pad}" y2="{y:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="5" y="{y + 4:.1f}">1e{e}</text>')
    for i, (name, values) in enumerate(series.items()):
        xs = counts if name != "Office" else list(range(0, 51))
        pts = " ".join(
            f"{pad + x / 100 * (w - 2 * pad):.1f},{h - pad - (math.log10(v) - lo) / (hi - lo) * (h - 2 * pad):.1f}"
            for x, v in zip(xs, values))
        out.append(f'<polyline fill="none" stroke="{colours[i]}" stroke-width="2" points="{pts}"/>')
        out.append(f'<text x="{w - pad - 90}" y="{pad + 14 * i}" fill="{colours[i]}">{name}</text>')
    out.append(f'<text x="{w / 2 - 120}" y="{h - 15}">number already hired (offices: already built), 0 to 100</text>')
    out.append(f'<text x="{pad}" y="20">money price, log scale</text>')
    out.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def report(m):
    prog = m.programmer_money_per_minute()
    parts = [
        "# Balance curves",
        "",
        "Generated by `tools/balance_curves.py` from `assets/Configs/`. Do not edit by hand; run the tool again.",
        "",
        f"Assumptions: a game day of {m.day} s (one game minute = {m.minute:.2f} s), happiness 50 "
        f"(work cycles ×1.5) unless stated, employees at their desks {AT_DESK:.0%} of the day. "
        f"One programmer then earns {show(prog)} money per real minute; one trainer "
        f"{m.trainer_science_per_minute():.1f} science points.",
        "",
        "## Price of the next employee (money)",
        "",
        employee_table(m),
        "",
        "## Price of the next room (money)",
        "",
        room_table(m),
        "",
        "## Boss shop (boss points)",
        "",
        boss_table(m),
        "",
        "## Money of a tower of programmer offices",
        "",
        "One kitchen per eight floors, every other floor an office with four programmers.",
        "",
        tower_table(m),
        "",
        "## Offline earnings against play",
        "",
        "Money of programmers only, with the starting ticket bonus of the offline money (+0.5) and all",
        "support factors at 1.",
        "",
        offline_table(m),
        "",
        "## Tutorial purchases",
        "",
        "The tutorial starts with 2500 money and twelve programmers; the waiting times assume the",
        "tutorial's lowest happiness (25) and count only programmer income.",
        "",
        tutorial_walk(m),
        "",
    ]
    return "\n".join(parts)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--configs", default=os.path.join(ROOT, "assets", "Configs"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance-curves.md"))
    ap.add_argument("--svg", default=os.path.join(ROOT, "docs", "balance-curves.svg"))
    args = ap.parse_args(argv)
    try:
        model = Model(load_sheets(args.configs))
        text = report(model)
    except (FormulaError, KeyError, ValueError) as e:
        print("balance_curves: " + str(e), file=sys.stderr)
        return 1
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    svg_chart(model, args.svg)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
