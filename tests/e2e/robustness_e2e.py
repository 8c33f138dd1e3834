#!/usr/bin/env python3
"""End-to-end runs of the real binary against faults: bad options, an unwritable save folder,
kill -9 at random moments (short form of tools/kill_trial.py) and a soak that prints memory.

usage: robustness_e2e.py PEEKABOO SCENARIO   (SCENARIO: bad_options | unwritable | kill_trial | soak)
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run(binary, *args, timeout=600):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.run([binary, *args], capture_output=True, text=True, env=env, timeout=timeout)
    return p.returncode, p.stdout + p.stderr


def fail(msg, out=""):
    print("FAIL:", msg)
    if out:
        print(out[-6000:])
    sys.exit(1)


def bad_options(binary):
    d = tempfile.mkdtemp(prefix="peekaboo-opt-")
    cases = [
        (["--frame-time", "0"], "--frame-time"),
        (["--frame-time", "-0.1"], "--frame-time"),
        (["--frame-time", "1e-30"], "--frame-time"),
        (["--frame-time", "nan"], "--frame-time"),
        (["--frame-time", "inf"], "--frame-time"),
        (["--frames", "5abc"], "--frames"),
        (["--frames", "1e9"], "--frames"),
        (["--frames", "-1"], "--frames"),
        (["--frames", "99999999999"], "--frames"),
        (["--seed", "-3"], "--seed"),
        (["--autoplay", "0"], "--autoplay"),
        (["--autoplay", "2.5"], "--autoplay"),
        (["--autoplay-seconds", "nan"], "--autoplay-seconds"),
        (["--window-height", "12px"], "--window-height"),
        (["--frames"], "--frames needs a value"),
        (["--no-such-option"], "unknown option"),
    ]
    for args, message in cases:
        rc, out = run(binary, "--headless", "--data-dir", d, *args, timeout=60)
        if rc != 2 or message not in out:
            fail("%s: expected exit 2 and a message naming %s, got exit %d" % (args, message, rc), out)
    rc, out = run(binary, "--headless", "--data-dir", d, "--frames", "3", "--frame-time", "0.02", timeout=60)
    if rc != 0:
        fail("good values refused (exit %d)" % rc, out)
    print("bad options: %d refused with exit 2" % len(cases))


def unwritable(binary):
    d = tempfile.mkdtemp(prefix="peekaboo-ro-")
    blocker = os.path.join(d, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("a file where the save folder should be\n")
    rc, out = run(binary, "--headless", "--data-dir", blocker, "--autoplay", "2", "--seed", "3")
    if rc != 0:
        fail("the game did not play on without a save folder (exit %d)" % rc, out)
    if out.count("[Notice] Your progress cannot be saved") != 1:
        fail("the player was not told once that progress cannot be saved", out)
    if out.count("[Prefs] cannot write") != 1:
        fail("the log does not say once why the save cannot be written", out)
    if "level 2 won" not in out:
        fail("progress was not kept in memory for the session", out)
    print("unwritable: played two levels, told once, nothing written")


def kill_trial(binary):
    p = subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "tools", "kill_trial.py"), binary,
                        "--kills", "20", "--seed", "11", "--max-wait", "1.5"],
                       capture_output=True, text=True, timeout=1200)
    print(p.stdout + p.stderr)
    if p.returncode != 0:
        fail("kill trial")


def soak(binary):
    # Under the sanitizers a level takes about 15 s; the long form is PEEKABOO_SOAK_LEVELS=200.
    levels = int(os.environ.get("PEEKABOO_SOAK_LEVELS", "30"))
    d = tempfile.mkdtemp(prefix="peekaboo-soak-")
    rc, out = run(binary, "--headless", "--data-dir", d, "--autoplay", str(levels), "--seed", "4",
                  timeout=60 + 40 * levels)
    rss = re.findall(r"rss after (\d+) levels: (\d+) KB", out)
    print("\n".join("%s levels: %s KB" % r for r in rss))
    if rc != 0:
        fail("the soak did not win its levels (exit %d)" % rc, out)
    want = sorted({1, levels, *range(50, levels + 1, 50)})
    if [int(r[0]) for r in rss] != want:
        fail("memory is printed after the first level, every 50th and the last", out)


if __name__ == "__main__":
    binary, scenario = sys.argv[1], sys.argv[2]
    {"bad_options": bad_options, "unwritable": unwritable, "kill_trial": kill_trial, "soak": soak}[scenario](binary)
