#!/usr/bin/python3
"""Writes the corpus of valid image files: the source pictures (pictures.py), then every
writer's files (writers_*.py) into FOLDER/<family>/, in parallel, and FOLDER/manifest.tsv
(file, tool, command; a tab between). The same files on every run, as far as the writers
allow (fixed pictures and options, no dates).

    make_corpus.py [FOLDER] [--jobs N]

FOLDER is /work/corpus/files by default; a folder that is not empty must hold a manifest
from an earlier run (its files are replaced). Jobs whose writer refuses a picture are listed
on standard error and left out."""
import argparse
import collections
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import corpus_jobs  # noqa: E402
import pictures  # noqa: E402
import writers_bitmap  # noqa: E402
import writers_float  # noqa: E402
import writers_jpeg  # noqa: E402
import writers_jpeg2000  # noqa: E402
import writers_png  # noqa: E402
import writers_psd  # noqa: E402
import writers_raster  # noqa: E402
import writers_text  # noqa: E402
import writers_tiff  # noqa: E402
import writers_web  # noqa: E402

FAMILIES = (writers_jpeg, writers_png, writers_tiff, writers_bitmap, writers_raster, writers_text, writers_float,
            writers_psd, writers_jpeg2000, writers_web)
REPOSITORY = os.path.dirname(os.path.dirname(HERE))


def _all_jobs():
    jobs = [job for family in FAMILIES for job in family.jobs()]
    seen = collections.Counter(job.out for job in jobs)
    doubled = [out for out, count in seen.items() if count > 1]
    if doubled:
        raise SystemExit("two jobs write the same file: " + ", ".join(sorted(doubled)[:5]))
    return jobs


def _prepare(folder):
    if os.path.isdir(folder) and os.listdir(folder):
        if not os.path.isfile(os.path.join(folder, "manifest.tsv")):
            raise SystemExit(f"{folder} holds files but no manifest: not a corpus folder, left alone")
        for entry in os.listdir(folder):
            path = os.path.join(folder, entry)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    os.makedirs(folder, exist_ok=True)


def _run(arguments):
    job, work, root = arguments
    return corpus_jobs.run(job, work, root)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", nargs="?", default="/work/corpus/files")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    arguments = parser.parse_args()
    folder = os.path.abspath(arguments.folder)
    started = time.monotonic()
    jobs = _all_jobs()
    _prepare(folder)
    with tempfile.TemporaryDirectory(prefix="quiltora-corpus-") as work:
        pictures.make(os.path.join(work, "src"), os.path.join(REPOSITORY, "testdata"), "/work/shared/testdata"
                      if os.path.isdir("/work/shared/testdata") else os.path.join(REPOSITORY, "testdata"))
        written, failed = [], []
        with multiprocessing.Pool(arguments.jobs) as pool:
            for job, why in pool.imap_unordered(_run, [(job, work, folder) for job in jobs], chunksize=4):
                (failed if why else written).append((job, why))
    written.sort(key=lambda pair: pair[0].out)
    with open(os.path.join(folder, "manifest.tsv"), "w") as manifest:
        manifest.write("file\ttool\tcommand\n")
        for job, _ in written:
            command = job.command if job.python else job.command.replace("@OUT@", job.out)
            manifest.write(f"{job.out}\t{job.tool}{' (Python)' if job.python else ''}\t{command.replace(chr(10), '; ')}\n")
    for job, why in sorted(failed, key=lambda pair: pair[0].out):
        print(f"not written: {job.out} ({job.tool}): {why}", file=sys.stderr)
    by_family = collections.Counter(job.out.split("/")[0] for job, _ in written)
    by_tool = collections.Counter(job.tool for job, _ in written)
    print(f"{len(written)} files written, {len(failed)} jobs refused, in {time.monotonic() - started:.0f} s "
          f"with {arguments.jobs} processes")
    print("by format: " + ", ".join(f"{name} {count}" for name, count in sorted(by_family.items())))
    print("by tool: " + ", ".join(f"{name} {count}" for name, count in sorted(by_tool.items())))


if __name__ == "__main__":
    main()
