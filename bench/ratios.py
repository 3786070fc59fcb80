#!/usr/bin/env python3
"""The speed goals as one table, from the JSON output of one run of the benchmarks.

    ratios.py FOLDER

FOLDER holds bench_<name>.json as the benchmarks wrote them (--benchmark_out) and, when
the page was measured, page.json from page_bench.mjs. Each row is a ratio measured side
by side in that run, with its goal; a row whose benchmark was skipped says so.
"""
import json
import os
import sys


def counters(folder, program, name):
    """The counters of the first result of bench_<program> whose name begins with name
    and was not skipped; an empty dict when there is none."""
    path = os.path.join(folder, f"bench_{program}.json")
    if not os.path.exists(path):
        return {}
    for b in json.load(open(path))["benchmarks"]:
        if b["name"].startswith(name) and not b.get("error_occurred"):
            return b
    return {}


def page(folder, key):
    path = os.path.join(folder, "page.json")
    if not os.path.exists(path):
        return None
    return json.load(open(path)).get(key)


def main():
    folder = sys.argv[1]
    rows = [
        # what, where from, goal (at most), format
        ("vestil PNG of the largest surface / f3d (processor time)",
         lambda: counters(folder, "vestil", "f3d/").get("vestil_over_f3d_cpu"), 0.05, "{:.3f}"),
        ("vestil --output x.png of a 1M-face OBJ / f3d (processor time)",
         lambda: counters(folder, "vestil", "million_f3d").get("vestil_over_f3d_cpu"), 0.4, "{:.2f}"),
        ("vestil --info of a small OBJ / assimp info (processor time)",
         lambda: counters(folder, "vestil", "info_assimp").get("vestil_over_assimp_cpu"), 1.1, "{:.2f}"),
        ("memory at 1M faces / the file's size",
         lambda: counters(folder, "vestil", "million_memory").get("peak_over_file"), 2.5, "{:.2f}"),
        ("page: module's first picture after load, largest surface (s)",
         lambda: page(folder, "firstownpicture_s"), 0.3, "{:.2f}"),
        ("page: a frame while turning the largest surface (its own work, ms)",
         lambda: page(folder, "turnframe_ms"), 40, "{:.0f}"),
        ("page workbench drag step (its own work) / window's, 13 x 13 net at 18 x 18",
         lambda: page(folder, "dragstep_over_window"), 1.5, "{:.2f}"),
        ("kavlen, 16,386 six-decimal points / floor",
         lambda: counters(folder, "kavlen", "curve/sixdecimals16386").get("ratio"), 1.4, "{:.2f}"),
        ("OpenCASCADE / merisk, the largest surface (times merisk's)",
         lambda: counters(folder, "merisk", "occt").get("peer_ratio"), None, "{:.1f}"),
        ("numpy and scipy / merisk, the largest surface (times merisk's)",
         lambda: counters(folder, "merisk", "peer").get("peer_ratio"), None, "{:.0f}"),
    ]
    print("| what | measured | goal | met |")
    print("|---|---|---|---|")
    for what, get, goal, fmt in rows:
        try:
            value = get()
        except (OSError, ValueError, KeyError):
            value = None
        if value is None:
            print(f"| {what} | not measured | {'' if goal is None else '≤ ' + str(goal)} | |")
            continue
        met = "" if goal is None else ("yes" if value <= goal else "no")
        print(f"| {what} | {fmt.format(value)} | {'' if goal is None else '≤ ' + str(goal)} | {met} |")


if __name__ == "__main__":
    main()
