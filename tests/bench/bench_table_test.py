#!/usr/bin/env python3
"""The table of scripts/bench.sh read from samples of each kind of bench
output: the figures found among the lines for people, the lines that look
like figures but are not, the goals and their verdicts, and the goals file
against the benches that print its measures."""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import bench_table  # noqa: E402
from bench_table import Figure, FormatError, Goal  # noqa: E402

# A Google Benchmark program: the console table (its last line coloured,
# whose reset lands on the next line), the ratio for people and the figure.
GOOGLE_BENCHMARK = """\
Benchmark                            Time             CPU   Iterations
BM_FrameStep                       402 us          241 us          288
BM_FrameStep_median                402 us          241 us            5
\x1b[0;32mBM_MemsetMemcpyBaseline_cv     \x1b[0;33m      6.57 %          3.86 %    \x1b[0;36m         5
\x1b[mratio BM_FrameStep / BM_MemsetMemcpyBaseline = 1.43
figure frame_step median=1.342 min=1.257 max=1.737 rounds=5
\x1b[mfigure jpeg_load_1024x768 median=1.05 min=0.98 max=1.2 rounds=5
"""

# A bench that prints its own figures: rounds, then medians, then figures,
# one of them printed with %g in its exponent form.
OWN_FIGURES = """\
round 1: unlock 212.0 ms, bare PBKDF2 190.1 ms
round 2: unlock 230.5 ms, bare PBKDF2 201.7 ms
median unlock 221.2 ms, median bare PBKDF2 195.9 ms
ratio unlock / bare PBKDF2 = 1.13 of the medians, 1.12 median of the rounds (goal <= 1.2)
figure unlock median=1.12 min=1.115 max=1.143 rounds=2
figure archive_list median=3.414e-02 min=3.379e-02 max=3.42e-02 rounds=3
frames later than 1.5 periods: 0 against 1 with the bundled pictures (goal: none)
figure own_late_frames median=0 min=0 max=0 rounds=1
"""


class FiguresTest(unittest.TestCase):
    def test_figures_are_found_among_the_lines_for_people(self):
        cases = [
            ("google benchmark", GOOGLE_BENCHMARK, {
                "frame_step": Figure(1.342, 1.257, 1.737, 5),
                "jpeg_load_1024x768": Figure(1.05, 0.98, 1.2, 5),
            }),
            ("own figures", OWN_FIGURES, {
                "unlock": Figure(1.12, 1.115, 1.143, 2),
                "archive_list": Figure(0.03414, 0.03379, 0.0342, 3),
                "own_late_frames": Figure(0, 0, 0, 1),
            }),
            ("no figure at all", "present: raster\nscreen refresh 60.00 Hz\n", {}),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                errors = []
                self.assertEqual(bench_table.read_figures(text, "sample.log", errors), expected)
                self.assertEqual(errors, [])

    def test_a_line_that_only_looks_like_a_figure_is_reported_with_its_place(self):
        cases = [
            ("max missing", "figure frame_step median=1.3 min=1.2 rounds=5"),
            ("median not a number", "figure frame_step median=fast min=1.2 max=1.4 rounds=5"),
            ("median nan", "figure frame_step median=nan min=1.2 max=1.4 rounds=5"),
            ("rounds not a count", "figure frame_step median=1.3 min=1.2 max=1.4 rounds=5.5"),
            ("no measure", "figure median=1.3 min=1.2 max=1.4 rounds=5"),
            ("a field more", "figure frame_step median=1.3 min=1.2 max=1.4 rounds=5 p99=2"),
        ]
        for name, line in cases:
            with self.subTest(name):
                errors = []
                text = f"figure unlock median=1.1 min=1 max=1.2 rounds=9\n{line}\n"
                figures = bench_table.read_figures(text, "sample.log", errors)
                self.assertEqual(list(figures), ["unlock"])
                self.assertEqual(len(errors), 1)
                self.assertTrue(errors[0].startswith("sample.log:2: "), errors[0])


class GoalsTest(unittest.TestCase):
    def test_the_median_meets_the_goal_or_not(self):
        cases = [
            ("<= 1.2", 1.2, True), ("<= 1.2", 1.21, False), ("<=0.10", 0.1, True),
            (">= 0.5", 0.5, True), (">= 0.5", 0.49, False),
            ("0.95..1.05", 0.95, True), ("0.95..1.05", 1.05, True),
            ("0.95..1.05", 1.06, False), ("0.95..1.05", 0.9, False),
            ("<= 0", 0, True), ("<= 0", 1, False), ("-", 3, None),
        ]
        for goal, value, expected in cases:
            with self.subTest(goal=goal, value=value):
                self.assertEqual(bench_table.meets(goal, value), expected)

    def test_a_goal_that_cannot_be_read_is_refused_with_the_file(self):
        cases = ["<= fast", "1.2", "< 1.2", "1..2..3", ""]
        for goal in cases:
            with self.subTest(goal=goal):
                with self.assertRaises(FormatError):
                    bench_table.read_goals(f"frame_step\tframe_step\t{goal}\tx\tframe step\n")
        with self.assertRaises(FormatError):
            bench_table.read_goals("frame_step frame_step <= 1.2 x frame step\n")  # spaces, not tabs
        with self.assertRaises(FormatError):
            bench_table.read_goals("frame_step\t<= 1.2\tx\tframe step\n")  # the bench left out


class TableTest(unittest.TestCase):
    GOALS = [
        Goal("frame_step", "frame_step", "<= 1.2", "x", "frame step"),
        Goal("present_cpu", "cpu_640x480", "<= 0.10", "core", "saver + X server"),
        Goal("saver_run", "saver_rate", "0.95..1.05", "per refresh", "frames per refresh"),
        Goal("archive_extract", "archive_list", "-", "x", "listing"),
        Goal("unlock_latency", "unlock", "<= 1.2", "x", "unlock"),
    ]
    ALL = {goal.bench for goal in GOALS}

    def rows(self, figures, benches=ALL):
        lines = bench_table.table(self.GOALS, figures, benches).splitlines()
        return [[cell.strip() for cell in line.strip("|").split("|")] for line in lines[2:]]

    def test_each_goal_gets_a_row_in_order_and_extra_figures_come_last(self):
        rows = self.rows({
            "unlock": Figure(1.12, 1.05, 1.4, 9),
            "frame_step": Figure(1.34, 1.26, 1.74, 5),
            "cpu_640x480": Figure(0.0812, 0.07, 0.2, 4),
            "saver_rate": Figure(1.0, 0.983, 1.017, 5),
            "archive_list": Figure(0.0341, 0.0338, 0.0342, 3),
            "song_gap": Figure(0.73, 0.73, 0.73, 3),
        })
        self.assertEqual(rows, [
            ["frame_step", "frame step", "1.34×", "1.26–1.74×", "5", "≤ 1.2×", "no"],
            ["cpu_640x480", "saver + X server", "0.0812 core", "0.07–0.2 core", "4", "≤ 0.10 core", "yes"],
            ["saver_rate", "frames per refresh", "1 per refresh", "0.983–1.02 per refresh", "5",
             "0.95–1.05 per refresh", "yes"],
            ["archive_list", "listing", "0.0341×", "0.0338–0.0342×", "3", "—", "—"],
            ["unlock", "unlock", "1.12×", "1.05–1.4×", "9", "≤ 1.2×", "yes"],
            ["song_gap", "not in the goals file", "0.73", "0.73–0.73", "3", "—", "—"],
        ])

    def test_a_goal_without_a_figure_says_so(self):
        rows = self.rows({"frame_step": Figure(1.1, 1.0, 1.2, 5)})
        self.assertEqual(rows[1], ["cpu_640x480", "saver + X server", "no figure", "", "", "≤ 0.10 core",
                                   "no figure"])
        self.assertEqual([row[-1] for row in rows], ["yes", "no figure", "no figure", "no figure", "no figure"])

    def test_only_the_benches_that_ran_get_rows(self):
        rows = self.rows({"unlock": Figure(1.1, 1.0, 1.2, 9)}, {"unlock_latency", "present_cpu"})
        self.assertEqual([row[0] for row in rows], ["cpu_640x480", "unlock"])
        self.assertEqual(rows[0][-1], "no figure")


class CommandTest(unittest.TestCase):
    def run_table(self, logs):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for bench, text in logs.items():
                paths.append(os.path.join(folder, f"{bench}.log"))
                pathlib.Path(paths[-1]).write_text(text, encoding="utf-8")
            return subprocess.run(
                [sys.executable, str(ROOT / "scripts" / "bench_table.py"), str(ROOT / "bench" / "goals.tsv"),
                 *paths], capture_output=True, text=True, check=False)

    def test_the_table_of_the_real_goals_from_two_logs(self):
        result = self.run_table({"frame_step": GOOGLE_BENCHMARK, "unlock_latency": OWN_FIGURES})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("| frame_step | frame step vs memset+memcpy of the same pixels | 1.34× |", result.stdout)
        self.assertIn("| unlock |", result.stdout)
        self.assertNotIn("cpu_640x480", result.stdout)  # present_cpu did not run
        self.assertEqual(result.stderr, "")

    def test_a_malformed_figure_still_prints_the_table_and_fails(self):
        result = self.run_table({"unlock_latency": OWN_FIGURES + "figure unlock median=1.3\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("| unlock |", result.stdout)
        self.assertIn("unlock_latency.log:9: not a figure line", result.stderr)


class GoalsFileTest(unittest.TestCase):
    def test_every_measure_of_the_goals_file_is_named_by_its_bench(self):
        # A bench that renames its measure, or a goal with a typing error,
        # would leave the goal's row at "no figure" for ever.
        goals = bench_table.read_goals((ROOT / "bench" / "goals.tsv").read_text(encoding="utf-8"))
        unnamed = []
        for goal in goals:
            source = ROOT / "bench" / f"{goal.bench}.cpp"
            if not source.exists() or f'"{goal.measure}"' not in source.read_text(encoding="utf-8"):
                unnamed.append(f"{goal.bench}: {goal.measure}")
        self.assertEqual(unnamed, [])
        self.assertEqual(len({goal.measure for goal in goals}), len(goals), "a measure named twice")

    def test_bench_sh_runs_every_bench_of_the_goals_file(self):
        script = (ROOT / "scripts" / "bench.sh").read_text(encoding="utf-8")
        listed = re.search(r"^benches=\(([^)]*)\)", script, re.MULTILINE)[1].split()
        goals = bench_table.read_goals((ROOT / "bench" / "goals.tsv").read_text(encoding="utf-8"))
        self.assertEqual(sorted({goal.bench for goal in goals} - set(listed)), [])


if __name__ == "__main__":
    unittest.main()
