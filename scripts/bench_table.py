#!/usr/bin/env python3
"""Prints the table of scripts/bench.sh: the figures the benches printed
against the goals of bench/goals.tsv.

Usage: bench_table.py GOALS LOG...   (each LOG named <bench>.log)

A bench prints, beside its lines for people, one line per measure:
    figure <measure> median=<x> min=<y> max=<z> rounds=<n>
Each measure of the goals file whose bench has a log gets a row, in the
file's order; a measure its log does not hold shows "no figure", and a
figure the file does not name comes last, without a goal. A line that starts with "figure" but does not read as
one is reported on stderr and the exit status is 1, so that a bench whose
output drifted from the format is noticed instead of silently missing.
"""
import math
import os
import re
import sys
from dataclasses import dataclass

FIGURE = re.compile(
    r"^figure (?P<measure>[A-Za-z0-9_]+) median=(?P<median>\S+) min=(?P<min>\S+) "
    r"max=(?P<max>\S+) rounds=(?P<rounds>[0-9]+)$")
# A console with colours ends a benchmark's table with a reset that lands at
# the start of the next line.
COLOUR = re.compile(r"\x1b\[[0-9;]*m")


@dataclass
class Figure:
    median: float
    low: float
    high: float
    rounds: int


@dataclass
class Goal:
    bench: str
    measure: str
    goal: str  # "<= x", ">= x", "a..b" or "-"
    unit: str
    what: str


class FormatError(Exception):
    pass


def parse_figure(line):
    """The measure and figure of a figure line; FormatError when it is not one."""
    match = FIGURE.match(line.strip())
    if not match:
        raise FormatError(f"not a figure line: {line.strip()}")
    try:
        values = [float(match[name]) for name in ("median", "min", "max")]
    except ValueError:
        raise FormatError(f"a figure that is not a number: {line.strip()}") from None
    if not all(math.isfinite(value) for value in values):
        raise FormatError(f"a figure that is not a number: {line.strip()}")
    return match["measure"], Figure(*values, int(match["rounds"]))


def read_figures(text, source, errors):
    """The figures of one bench's output; malformed lines go to `errors`."""
    figures = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = COLOUR.sub("", line)
        if not line.startswith("figure"):
            continue
        try:
            measure, figure = parse_figure(line)
            figures[measure] = figure
        except FormatError as error:
            errors.append(f"{source}:{number}: {error}")
    return figures


def read_goals(text):
    """The goals file's rows, in order; comments and blank lines skipped."""
    goals = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            raise FormatError(f"goals line {number}: five tab-separated fields expected")
        goal = Goal(*(field.strip() for field in fields))
        meets(goal.goal, 0)  # a goal that cannot be read fails here, not in the table
        goals.append(goal)
    return goals


def meets(goal, value):
    """Whether `value` meets `goal`; None when there is no goal."""
    goal = goal.replace(" ", "")
    try:
        if goal == "-":
            return None
        if goal.startswith("<="):
            return value <= float(goal[2:])
        if goal.startswith(">="):
            return value >= float(goal[2:])
        low, high = goal.split("..")
        return float(low) <= value <= float(high)
    except ValueError:
        raise FormatError(f"a goal that cannot be read: {goal}") from None


def number(value):
    return f"{value:.0f}" if abs(value) >= 100 else f"{value:.3g}"


def with_unit(text, unit):
    return f"{text}×" if unit == "x" else f"{text} {unit}"


def shown_goal(goal, unit):
    if goal == "-":
        return "—"
    text = goal.replace("<=", "≤ ").replace(">=", "≥ ").replace("..", "–").replace("  ", " ")
    return with_unit(text.strip(), unit)


def row(goal, figure):
    """One row of the table: measure, what, median, min–max, rounds, goal, met."""
    if figure is None:
        return [goal.measure, goal.what, "no figure", "", "", shown_goal(goal.goal, goal.unit), "no figure"]
    met = meets(goal.goal, figure.median)
    return [goal.measure, goal.what, with_unit(number(figure.median), goal.unit),
            with_unit(f"{number(figure.low)}–{number(figure.high)}", goal.unit), str(figure.rounds),
            shown_goal(goal.goal, goal.unit), "—" if met is None else ("yes" if met else "no")]


def table(goals, figures, benches):
    """The Markdown table of every goal of the benches that ran, then of
    every figure without a goal."""
    lines = ["| measure | what | median | min–max | rounds | goal | met |",
             "|---|---|---|---|---|---|---|"]
    rows = [row(goal, figures.get(goal.measure)) for goal in goals if goal.bench in benches]
    named = {goal.measure for goal in goals}
    rows += [row(Goal("", measure, "-", "", "not in the goals file"), figure)
             for measure, figure in figures.items() if measure not in named]
    lines += ["| " + " | ".join(cells) + " |" for cells in rows]
    return "\n".join(lines)


def main(arguments):
    if len(arguments) < 1:
        print("usage: bench_table.py GOALS LOG...", file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as file:
        goals = read_goals(file.read())
    errors, figures = [], {}
    for log in arguments[1:]:
        with open(log, encoding="utf-8", errors="replace") as file:
            figures.update(read_figures(file.read(), log, errors))
    benches = {os.path.splitext(os.path.basename(log))[0] for log in arguments[1:]}
    print(table(goals, figures, benches))
    for error in errors:
        print(f"bench_table: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
