#!/usr/bin/python3
"""Mutated fonts through tarvik-cli, best under a sanitizer build (-DTARVIK_SANITIZE=ON).

Seeds are installed faces (TrueType, CFF), a collection of two of them (TTC, made here with
fontTools) and an OpenType bitmap font (OTB, made here by tarvik-cli --otb). Each input is a
seed with random bytes changed, a table's bytes or 16-bit fields set to extreme values, or
the file cut short; it is drawn as the main face and as a cell font's Latin or main face,
sometimes with --pcf. Reported: any sanitizer report, a crash, a hang (60 s), and an exit of 0
that leaves a BDF font bdftopcf warns about.

Usage: tools/font-fuzz.py BUILD_DIR MINUTES [JOBS]
"""
import multiprocessing
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
MINUTES = float(sys.argv[2])
JOBS = int(sys.argv[3]) if len(sys.argv) > 3 else 8
CLI = os.path.join(BUILD, "tarvik-cli")
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
# The sanitizers as CI runs them, LeakSanitizer told what fontconfig keeps for the process.
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".ci", "lsan.supp")
ENV = dict(os.environ, ASAN_OPTIONS="detect_leaks=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
           LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % SUPPRESSIONS)


def make_seeds(work):
    seeds = {
        "ttf": DEJAVU + "DejaVuSansMono.ttf",
        "ttf-hangul": "/usr/share/fonts/truetype/baekmuk/hline.ttf",
        "cff": "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf",
    }
    from fontTools.ttLib import TTCollection, TTFont

    ttc = TTCollection()
    ttc.fonts = [TTFont(DEJAVU + "DejaVuSansMono.ttf"), TTFont(DEJAVU + "DejaVuSansMono-Bold.ttf")]
    seeds["ttc"] = os.path.join(work, "seed.ttc")
    ttc.save(seeds["ttc"])
    otb = os.path.join(work, "otb")
    subprocess.run([CLI, "-f", "DejaVu Sans Mono", "-n", "Seed", "--no-latin", "--unicode", "--chars", "ascii",
                    "-s", "9-12", "--otb", "-q", "-o", otb], check=True, env=ENV, stdout=subprocess.DEVNULL)
    seeds["otb"] = os.path.join(otb, "Seed.otb")
    return {k: v for k, v in seeds.items() if os.path.exists(v)}


def tables(data):
    """(tag, offset, length) of an sfnt's tables (of the first font of a collection)."""
    start = struct.unpack(">I", data[12:16])[0] if data[:4] == b"ttcf" else 0
    try:
        count = struct.unpack(">H", data[start + 4:start + 6])[0]
        found = []
        for i in range(count):
            rec = start + 12 + 16 * i
            tag = data[rec:rec + 4].decode("latin-1")
            off, length = struct.unpack(">II", data[rec + 8:rec + 16])
            if off + length <= len(data):
                found.append((tag, off, length))
        return found
    except struct.error:
        return []


def mutate(data, rng):
    data = bytearray(data)
    how = rng.choice(["bytes", "table", "fields", "cut"])
    known = tables(bytes(data))
    if how == "cut":
        return bytes(data[:rng.randrange(12, len(data))]), how
    if how in ("table", "fields") and known:
        tag, off, length = rng.choice([t for t in known if t[2] >= 4] or known)
        for _ in range(rng.randint(1, 16)):
            at = off + rng.randrange(max(1, length - 1))
            if how == "fields":
                data[at:at + 2] = struct.pack(">H", rng.choice([0, 1, 16, 0x7FFF, 0x8000, 0xFFFF, 8000]))
            else:
                data[at] = rng.randrange(256)
        return bytes(data[:len(data)]), how + ":" + tag
    for _ in range(rng.randint(1, 64)):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data), "bytes"


def one(args):
    seed_kind, seed_path, n, work = args
    rng = random.Random(n)
    with open(seed_path, "rb") as f:
        data, how = mutate(f.read(), rng)
    case = os.path.join(work, "case%d" % n)
    os.makedirs(case)
    font = os.path.join(case, "in" + os.path.splitext(seed_path)[1])
    with open(font, "wb") as f:
        f.write(data)
    out = os.path.join(case, "out")
    size = str(rng.choice([8, 9, 12, 16, 24, 40, 72]))
    mode = rng.choice(["face", "face", "cell-latin", "cell-main"])
    if mode == "face":
        cmd = [CLI, "-f", font, "-n", "Fz", "-s", size, "--unicode", "--chars", "ascii"]
        if rng.random() < 0.2:
            cmd += ["--hangul"]
    elif mode == "cell-latin":
        cmd = [CLI, "-f", "DejaVu Sans Mono", "--latin-face", font, "-n", "Fz", "--no-latin", "--unicode",
               "--chars", "ascii", "-s", size]
    else:
        cmd = [CLI, "-f", font, "--latin-face", "DejaVu Sans Mono", "-n", "Fz", "--no-latin", "--unicode",
               "--chars", "ascii", "--chars", "jamo", "-s", size]
    if rng.random() < 0.3:
        cmd += ["--pcf"]
    cmd += ["-j", str(rng.choice([1, 2])), "-q", "-o", out]
    finding = None
    try:
        r = subprocess.run(cmd, env=ENV, capture_output=True, timeout=60)
        err = r.stderr.decode("utf-8", "replace")
        if "Sanitizer" in err or "runtime error" in err:
            finding = "sanitizer: " + err[-3000:]
        elif r.returncode < 0 or r.returncode > 2:
            finding = "ended by %d: %s" % (r.returncode, err[-1000:])
        elif r.returncode == 0:
            for name in sorted(os.listdir(out)) if os.path.isdir(out) else []:
                if not name.endswith(".bdf"):
                    continue
                check = subprocess.run(["bdftopcf", "-o", "/dev/null", os.path.join(out, name)],
                                       capture_output=True)
                if check.returncode != 0 or check.stdout or check.stderr:
                    finding = "exit 0 but bdftopcf warns about %s: %s" % (name, check.stderr.decode()[:300])
                    break
        status = r.returncode
    except subprocess.TimeoutExpired:
        finding, status = "hang", -999
    if finding:
        keep = os.path.join(work, "findings")
        os.makedirs(keep, exist_ok=True)
        shutil.copy(font, os.path.join(keep, "case%d%s" % (n, os.path.splitext(font)[1])))
        with open(os.path.join(keep, "case%d.txt" % n), "w") as f:
            f.write(" ".join(cmd) + "\n" + how + "\n" + finding + "\n")
    shutil.rmtree(case, ignore_errors=True)
    return seed_kind, mode, status, finding


def main():
    global CLI
    work = tempfile.mkdtemp(prefix="tarvik-fuzz-")
    # A copy of the program, so that a rebuild during the sweep changes nothing under it.
    shutil.copy2(CLI, os.path.join(work, "tarvik-cli"))
    CLI = os.path.join(work, "tarvik-cli")
    seeds = make_seeds(work)
    deadline = time.time() + MINUTES * 60
    counts, findings, statuses = {}, [], {}

    def inputs():
        n = 0
        kinds = sorted(seeds)
        while time.time() < deadline:
            kind = kinds[n % len(kinds)]
            yield kind, seeds[kind], n, work
            n += 1

    # The workers are forked after CLI is set: they run the copy.
    with multiprocessing.Pool(JOBS) as pool:
        for kind, mode, status, finding in pool.imap_unordered(one, inputs(), chunksize=1):
            counts[(kind, mode)] = counts.get((kind, mode), 0) + 1
            statuses[status] = statuses.get(status, 0) + 1
            if finding:
                findings.append((kind, mode, finding.splitlines()[0] if finding else ""))
            done = sum(counts.values())
            if done % 1000 == 0:
                print("%d inputs, %d findings" % (done, len(findings)), flush=True)
    print("%-12s %-11s %7s" % ("seed", "mode", "inputs"))
    for (kind, mode), c in sorted(counts.items()):
        print("%-12s %-11s %7d" % (kind, mode, c))
    print("inputs: %d; exit statuses: %s" % (sum(counts.values()), dict(sorted(statuses.items()))))
    print("findings: %d (kept in %s/findings)" % (len(findings), work))
    for f in findings[:40]:
        print("  ", f)


if __name__ == "__main__":
    main()
