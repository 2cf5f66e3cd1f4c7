#!/usr/bin/python3
"""Loads every file of the corpus through one build's decoder program with the image load
report (bench/image_report.cpp, quiltora-image-report), in several processes, and writes the
report's lines sorted by file and target:

    file  target  result  message  format  width  height  pixel-hash  milliseconds

    run_report.py BUILD [--corpus FOLDER] [--jobs N] [--report PROGRAM] [--out FILE]

BUILD is a build folder or an installation prefix (holding libexec/quiltora), or the folder
of a quiltora-image-decoder. The report program is this checkout's Release build's by
default: the same program, pointed at another build's decoder through QUILTORA_BASE_DIR,
loads the files as that build's program would, provided both speak the same decoder
protocol (checked on a good file first)."""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
DEFAULT_REPORT = os.path.join(REPOSITORY, "build", "release", "bench", "quiltora-image-report")
DEFAULT_CORPUS = "/work/corpus/files"
DECODER = "quiltora-image-decoder"
GOOD_FILE = os.path.join(REPOSITORY, "testdata", "chessboard_200.png")
FIELDS = ("file", "target", "result", "message", "format", "width", "height", "hash", "ms")


class Decoder:
    """The installation folder (QUILTORA_BASE_DIR) that makes the loader start BUILD's decoder:
    <prefix>/share/quiltora for <prefix>/libexec/quiltora, else a made folder whose
    libexec/quiltora links to the decoder's folder."""

    def __init__(self, build):
        build = os.path.abspath(build)
        folder = next((f for f in (os.path.join(build, "libexec", "quiltora"), build)
                       if os.path.isfile(os.path.join(f, DECODER))), None)
        if folder is None:
            raise SystemExit(f"no {DECODER} in {build} or its libexec/quiltora")
        self.folder = folder
        self._made = None
        if folder.endswith(os.path.join("libexec", "quiltora")):
            self.base = os.path.join(os.path.dirname(os.path.dirname(folder)), "share", "quiltora")
        else:
            self._made = tempfile.TemporaryDirectory(prefix="quiltora-decoder-")
            os.makedirs(os.path.join(self._made.name, "libexec"))
            os.symlink(folder, os.path.join(self._made.name, "libexec", "quiltora"))
            self.base = os.path.join(self._made.name, "share", "quiltora")

    def environment(self):
        return dict(os.environ, QUILTORA_BASE_DIR=self.base)


def corpus_files(corpus):
    """The corpus's files (relative paths) from its manifest, else every file under it."""
    manifest = os.path.join(corpus, "manifest.tsv")
    if os.path.isfile(manifest):
        with open(manifest) as lines:
            return [line.split("\t", 1)[0] for line in list(lines)[1:] if line.strip()]
    return sorted(os.path.relpath(os.path.join(root, name), corpus)
                  for root, _, names in os.walk(corpus) for name in names)


def parse(line):
    values = line.rstrip("\n").split("\t")
    if len(values) != len(FIELDS):
        raise ValueError(f"not a report line: {line!r}")
    return dict(zip(FIELDS, values))


def check_protocol(report, decoder):
    """Stops with a message when the decoder does not load a good file for this report program."""
    done = subprocess.run([report, GOOD_FILE], env=decoder.environment(), stdout=subprocess.PIPE, text=True, timeout=120)
    results = [parse(line)["result"] for line in done.stdout.splitlines()]
    if done.returncode != 0 or not results or any(result != "0" for result in results):
        raise SystemExit(f"the decoder in {decoder.folder} does not load {GOOD_FILE} for {report} "
                         f"(results {results}): another decoder protocol, or no decoder")


def start(report, decoder, corpus, files, processes):
    """Starts the report processes over files (every processes-th file each, so that large
    files spread); returns them with their input written."""
    running = []
    for index in range(processes):
        share = files[index::processes]
        if not share:
            continue
        process = subprocess.Popen([report], cwd=corpus, env=decoder.environment(), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        running.append((process, share))
    return running


def finish(running):
    """Feeds and drains the started processes; returns their lines, sorted by file and target."""
    outputs = [None] * len(running)

    def drain(index, process, share):
        outputs[index] = process.communicate("".join(path + "\n" for path in share))[0]

    threads = [threading.Thread(target=drain, args=(i, p, s)) for i, (p, s) in enumerate(running)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for process, _ in running:
        if process.returncode != 0:
            raise SystemExit(f"the report program ended with {process.returncode}")
    lines = [line for output in outputs for line in output.splitlines() if line]
    return sorted(lines, key=lambda line: (line.split("\t", 2)[0], line.split("\t", 2)[1]))


def run(build, corpus, processes, report, files=None):
    decoder = Decoder(build)
    check_protocol(report, decoder)
    return finish(start(report, decoder, corpus, files or corpus_files(corpus), processes))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    parser.add_argument("--report", default=DEFAULT_REPORT)
    parser.add_argument("--out")
    arguments = parser.parse_args()
    started = time.monotonic()
    lines = run(arguments.build, os.path.abspath(arguments.corpus), arguments.jobs, arguments.report)
    text = "".join(line + "\n" for line in lines)
    if arguments.out:
        with open(arguments.out, "w") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    slowest = sorted((float(parse(line)["ms"]), parse(line)["file"], parse(line)["target"]) for line in lines)[-5:]
    print(f"{len(lines)} loads in {time.monotonic() - started:.0f} s with {arguments.jobs} processes; slowest: "
          + ", ".join(f"{file} {target} {ms / 1000:.1f} s" for ms, file, target in reversed(slowest)), file=sys.stderr)


if __name__ == "__main__":
    main()
