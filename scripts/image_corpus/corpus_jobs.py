"""Jobs that write the corpus files and the runner that carries them out in parallel.

A job writes one file: a shell command (run with bash in the work folder, where the source
pictures lie in src/) or a Python snippet (run with PIL as Image, numpy as np and OpenCV as
cv2). In a command @OUT@ stands for the file to write, in a snippet OUT; the manifest records the command with @OUT@ as
the file's path in the corpus."""
import os
import subprocess
import traceback
from dataclasses import dataclass

os.environ.setdefault("OPENCV_IO_ENABLE_OPENEXR", "1")
import cv2  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import pictures  # noqa: E402


@dataclass
class Job:
    out: str      # the file's path in the corpus: FAMILY/NAME.EXT
    tool: str     # the writer, as named in the manifest
    command: str  # shell command, or Python snippet when python is set
    python: bool = False


def each(kind, folder, tool, variant, ext, command, python=False, pictures_of=None):
    """One job per picture of a kind: in command, {src} is the picture's path without its
    extension (src/KIND_NAME) and {w}, {h} its size. The file is FOLDER/TOOL_VARIANT_KIND_NAME.EXT."""
    jobs = []
    for name, (w, h) in (pictures_of or pictures.KINDS[kind]).items():
        src = f"src/{kind}_{name}"
        text = command.format(src=src, w=w, h=h)
        jobs.append(Job(f"{folder}/{tool}_{variant}_{kind}_{name}.{ext}", tool, text, python))
    return jobs


def table(kind, folder, tool, ext, variants, command, python=False, pictures_of=None):
    """each() for every entry of variants ({variant: options}), {options} in command standing
    for the entry's options."""
    return [job for variant, options in variants.items()
            for job in each(kind, folder, tool, variant, ext, command.replace("{options}", options), python, pictures_of)]


def _environment():
    environment = dict(os.environ)
    # Writers that stamp a time take this one; the rest are told to leave dates out.
    environment["SOURCE_DATE_EPOCH"] = "0"
    environment["TZ"] = "UTC"
    environment["OMP_NUM_THREADS"] = "1"
    environment["MAGICK_THREAD_LIMIT"] = "1"
    environment["VIPS_CONCURRENCY"] = "1"
    environment["OPENCV_IO_ENABLE_OPENEXR"] = "1"
    return environment


_ENVIRONMENT = None


def run(job, work, root):
    """Carries out one job; returns (job, None) once its file is written, else (job, why)."""
    global _ENVIRONMENT
    if _ENVIRONMENT is None:
        _ENVIRONMENT = _environment()
        cv2.setNumThreads(1)
    out = os.path.join(root, job.out)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if os.path.exists(out):
        os.remove(out)
    why = None
    try:
        if job.python:
            why = _run_snippet(job.command, work, out)
        else:
            done = subprocess.run(["bash", "-o", "pipefail", "-c", job.command.replace("@OUT@", _quoted(out))],
                                  cwd=work, env=_ENVIRONMENT, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=300)
            if done.returncode != 0:
                why = f"exit {done.returncode}: {done.stderr.decode(errors='replace').strip()[-300:]}"
    except Exception:  # a writer that refuses a picture: the job is reported and left out
        why = traceback.format_exc(limit=1).strip().splitlines()[-1]
    if why is None and (not os.path.isfile(out) or os.path.getsize(out) == 0):
        why = "no file written"
    if why is not None and os.path.exists(out):
        os.remove(out)
    return job, why


def _run_snippet(code, work, out):
    """Runs a snippet in a forked child, so that a writer that crashes takes only its own job
    with it; returns why it failed, or None."""
    reader, writer = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        status = 0
        try:
            os.chdir(work)
            exec(code, {"Image": Image, "np": np, "cv2": cv2, "OUT": out})
        except BaseException:
            os.write(writer, traceback.format_exc(limit=1).strip().splitlines()[-1].encode()[-300:])
            status = 1
        os._exit(status)
    os.close(writer)
    with os.fdopen(reader, "rb") as pipe:
        message = pipe.read().decode(errors="replace")
    _, status = os.waitpid(pid, 0)
    if os.WIFSIGNALED(status):
        return f"killed by signal {os.WTERMSIG(status)}"
    return message or (f"exit {os.WEXITSTATUS(status)}" if os.WEXITSTATUS(status) else None)


def _quoted(path):
    return "'" + path.replace("'", "'\\''") + "'"
