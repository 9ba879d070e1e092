#!/usr/bin/python3
"""Draws the bench's figures as SVG: the Stops' results against the uniform
expectation, and what the program, the floors and the naive reference cost.
Usage: plots.py WORK_DIR OUT_DIR   (WORK_DIR holds run_bench.sh's key=value files)"""
import os
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402

plt.rcParams["svg.hashsalt"] = "turlikon"  # the same figures give the same file


def values(path):
    with open(path) as lines:
        return dict(line.strip().split("=", 1) for line in lines if "=" in line)


work, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
fair = values(os.path.join(work, "fair"))
counts = [int(fair[f"result_{n}"]) for n in range(1, 7)]
expected = (int(fair["stops"]) - int(fair["result_0"])) / 6
figure, axes = plt.subplots(figsize=(5, 3.2))
axes.bar(range(1, 7), counts, color="#4a7ab5", label="results")
axes.axhline(expected, color="black", linestyle="--", label=f"uniform: {expected:.0f} each")
axes.set_xlabel("number drawn")
axes.set_ylabel("Stops")
axes.set_title(f"{fair['stops']} Stops at random moments (chi-square {fair['chi_square']})")
axes.set_ylim(0, max(counts) * 1.25)
axes.legend(loc="upper right")
figure.tight_layout()
figure.savefig(os.path.join(out, "bench-fairness.svg"), metadata={"Date": None})

runs = [("Turlikon", "program"), ("paint floor", "paint"), ("1 kHz floor", "floor"), ("naive reference", "naive")]
names = [name for name, _ in runs]
cpu = [float(values(os.path.join(work, key))["cpu_percent"]) for _, key in runs]
wakes = []
for _, key in runs:
    figures = values(os.path.join(work, key))
    wakes.append(float(figures.get("wakeups_per_second", figures.get("ticks_per_second", 0))))
figure, (left, right) = plt.subplots(1, 2, figsize=(8, 3.2))
left.barh(names, cpu, color="#4a7ab5")
left.set_xlabel("CPU, % of a core")
left.invert_yaxis()
right.barh(names, wakes, color="#b5804a")
right.set_xlabel("main-thread wake-ups a second")
right.set_xscale("log")
right.invert_yaxis()
right.set_yticklabels([])
left.set_xlim(0, max(cpu) * 1.25)
right.set_xlim(right.get_xlim()[0], max(wakes) * 3)
for axes, numbers in ((left, cpu), (right, wakes)):
    for row, number in enumerate(numbers):
        axes.text(number, row, f" {number:.1f}", va="center")
figure.suptitle("What drawing costs (middle of each one's runs; the naive reference once)")
figure.tight_layout()
figure.savefig(os.path.join(out, "bench-cost.svg"), metadata={"Date": None})
