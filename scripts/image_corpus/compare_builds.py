#!/usr/bin/python3
"""Compares how two builds load the corpus, or the fuzz test's mutations.

    compare_builds.py A B [--corpus FOLDER] [--jobs N] [--report PROGRAM] [--save-a FILE] [--save-b FILE]
    compare_builds.py --fuzz N [--seed S] [--first F] A B [--jobs N] [--tests PROGRAM]

A and B are build folders, installation prefixes or decoder folders (see run_report.py), or,
for the corpus, files of report lines written before (run_report.py --out, --save-a/-b).
Both builds are run at once, each in half the processes (a saved report in none). Printed: the count of files by
result for each side (by the 8-bit load), then every file and target whose result, message,
format, size or pixels differ, grouped by kind of change, with the tool that wrote the file.

With --fuzz the imaging test program (this checkout's Release build's by default) runs the
fuzz test's mutations N from seed S against each build's decoder, listing every outcome
(QUILTORA_FUZZ_OUTCOMES=1): the same mutations for both, as the same program makes them.
Printed: the count of loads by result for each side and every mutation whose load differs."""
import argparse
import collections
import os
import re
import subprocess
import sys
import threading
import time

import run_report

RESULTS = {"0": "loaded", "-4": "damaged or incomplete", "-2": "cannot be decoded", "-1": "not an image",
           "-5": "too large"}
COMPARED = ("result", "message", "format", "width", "height", "hash")
DEFAULT_TESTS = os.path.join(run_report.REPOSITORY, "build", "release", "imaging", "quiltora_imaging_tests")


def _result_name(code):
    return RESULTS.get(code, f"other ({code})")


def _load_side(side, corpus, processes, report):
    """The report lines of one side, by (file, target): read from a file, or run."""
    if os.path.isfile(side):
        with open(side) as lines:
            rows = [run_report.parse(line) for line in lines if line.strip()]
    else:
        rows = [run_report.parse(line) for line in run_report.run(side, corpus, processes, report)]
    return {(row["file"], row["target"]): row for row in rows}


def _both(first, second):
    """Runs two functions at once; returns their results."""
    results = [None, None]

    def call(index, function):
        results[index] = function()

    threads = [threading.Thread(target=call, args=(i, f)) for i, f in enumerate((first, second))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if None in results:
        raise SystemExit("a side did not finish (see above)")
    return results


def _tools(corpus):
    manifest = os.path.join(corpus, "manifest.tsv")
    if not os.path.isfile(manifest):
        return {}
    with open(manifest) as lines:
        return {line.split("\t")[0]: line.split("\t")[1] for line in list(lines)[1:] if line.strip()}


def _kind_of_change(a, b):
    if a is None or b is None:
        return "only in " + ("B" if a is None else "A")
    if a["result"] != b["result"]:
        return f"{_result_name(a['result'])} -> {_result_name(b['result'])}"
    if (a["width"], a["height"]) != (b["width"], b["height"]):
        return "size changed"
    if a["hash"] != b["hash"]:
        return "pixels changed"
    return "format code or message changed"


def _print_counts(title, sides, names):
    print(title)
    counts = [collections.Counter(_result_name(code) for code in side) for side in sides]
    order = list(RESULTS.values()) + sorted({k for c in counts for k in c} - set(RESULTS.values()))
    print(f"  {'result':28}" + "".join(f"{name:>12}" for name in names))
    for name in order:
        if any(c[name] for c in counts):
            print(f"  {name:28}" + "".join(f"{c[name]:>12}" for c in counts))
    print(f"  {'all':28}" + "".join(f"{sum(c.values()):>12}" for c in counts))


def compare_corpus(arguments):
    corpus = os.path.abspath(arguments.corpus)
    # A saved report needs no processes: the side that runs takes them all.
    runs = [not os.path.isfile(side) for side in (arguments.a, arguments.b)]
    share = max(1, arguments.jobs // max(1, sum(runs)))
    started = time.monotonic()
    a, b = _both(lambda: _load_side(arguments.a, corpus, share, arguments.report),
                 lambda: _load_side(arguments.b, corpus, share, arguments.report))
    for rows, path in ((a, arguments.save_a), (b, arguments.save_b)):
        if path:
            with open(path, "w") as out:
                for key in sorted(rows):
                    out.write("\t".join(rows[key][field] for field in run_report.FIELDS) + "\n")
    files = sorted({file for file, _ in a} | {file for file, _ in b})
    _print_counts(f"Files by result of the 8-bit load ({len(files)} files, {time.monotonic() - started:.0f} s):",
                  [[rows[key]["result"] for key in rows if key[1] == "u8"] for rows in (a, b)], ("A", "B"))
    for name, rows in (("A", a), ("B", b)):
        disagree = sum(1 for (file, target), row in rows.items()
                       if target == "u8" and (file, "float") in rows and rows[(file, "float")]["result"] != row["result"])
        print(f"  {name}: files whose 8-bit and float results differ: {disagree}")
    tools = _tools(corpus)
    changes = collections.defaultdict(list)
    for key in sorted(set(a) | set(b)):
        first, second = a.get(key), b.get(key)
        if first is None or second is None or any(first[f] != second[f] for f in COMPARED):
            changes[_kind_of_change(first, second)].append(key)
    print(f"\nFiles and targets that differ: {sum(len(keys) for keys in changes.values())}")
    for kind in sorted(changes):
        keys = changes[kind]
        print(f"\n{kind} ({len(keys)}):")
        for file, target in keys:
            first, second = a.get((file, target)), b.get((file, target))
            detail = ""
            if first and second and kind in ("size changed", "pixels changed"):
                detail = f" {first['width']}x{first['height']} -> {second['width']}x{second['height']}"
            print(f"  {file} [{target}] ({tools.get(file, '?')}){detail}")
    return 1 if changes else 0


OUTCOME = re.compile(r"^outcome: mutation (\d+) of (.*)$")


def _fuzz_side(build, arguments, processes):
    """The fuzz test's outcome lines for one build's decoder, by mutation number."""
    decoder = run_report.Decoder(build)
    step = -(-arguments.fuzz // processes)
    running = []
    for first in range(arguments.first, arguments.first + arguments.fuzz, step):
        count = min(step, arguments.first + arguments.fuzz - first)
        environment = dict(decoder.environment(), QUILTORA_FUZZ_MUTATIONS=str(count), QUILTORA_FUZZ_SEED=str(arguments.seed),
                           QUILTORA_FUZZ_FIRST=str(first), QUILTORA_FUZZ_OUTCOMES="1")
        running.append(subprocess.Popen([arguments.tests, "--gtest_filter=ImageFileFuzz.*"], env=environment,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))
    outcomes = {}
    for process in running:
        for line in process.communicate()[0].splitlines():
            match = OUTCOME.match(line)
            if match:
                outcomes[int(match.group(1))] = match.group(2)
    return outcomes


def compare_fuzz(arguments):
    half = max(1, arguments.jobs // 2)
    a, b = _both(lambda: _fuzz_side(arguments.a, arguments, half), lambda: _fuzz_side(arguments.b, arguments, half))
    result = re.compile(r": (-?\d+) \d+ x \d+ [0-9a-f]+$")
    _print_counts(f"Loads by result ({arguments.fuzz} mutations from seed {arguments.seed}, first {arguments.first}):",
                  [[result.search(line).group(1) for line in side.values()] for side in (a, b)], ("A", "B"))
    missing = arguments.fuzz - min(len(a), len(b))
    if missing:
        print(f"  mutations without an outcome line (the test stopped early?): {missing}")
    differing = [i for i in sorted(set(a) | set(b)) if a.get(i) != b.get(i)]
    print(f"\nMutations whose load differs: {len(differing)}")
    for i in differing:
        print(f"  {i}: A {a.get(i, '(none)')}\n  {' ' * len(str(i))}  B {b.get(i, '(none)')}")
    return 1 if differing or missing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--corpus", default=run_report.DEFAULT_CORPUS)
    parser.add_argument("--jobs", type=int, default=max(2, (os.cpu_count() or 2) - 1))
    parser.add_argument("--report", default=run_report.DEFAULT_REPORT)
    parser.add_argument("--save-a")
    parser.add_argument("--save-b")
    parser.add_argument("--fuzz", type=int, help="mutations to run")
    parser.add_argument("--seed", type=int, default=20231)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--tests", default=DEFAULT_TESTS)
    arguments = parser.parse_args()
    sys.exit(compare_fuzz(arguments) if arguments.fuzz else compare_corpus(arguments))


if __name__ == "__main__":
    main()
