#!/usr/bin/env python3
"""Random input with window operations against the game, each session on an Xvfb of its own
with no window manager (or with one: --wm openbox), for measuring how often the game stops.

    scripts/random-input.py [--sessions N] [--seconds S] [--jobs J] [--seed K] [--wm PROGRAM]
                            [--work DIR] -- BINARY [ARGUMENTS...]

BINARY is a game program of a build with its test programs (it writes NOX_STEP_FILE), for
example build/shipping/tests/glimmer_level_launcher level2.xml or build/editor/GlimmerWake.
Each session: a fresh profile with a windowed Save.xml of the display's size, a copy of the
checkout's assets, the game, then S seconds of random actions through xdotool (pointer,
clicks, wheel, keys, and window moves partly or wholly off the screen, resizes, Alt+Enter,
activations, minimise, map, raise). Afterwards the game must still step and answer SIGTERM
within 20 s with its Save.xml. A game that stops, or has not ended two seconds after
SIGTERM, gets a gdb backtrace of all its threads (gdb.txt). Every action is kept (actions.txt: seconds, xdotool
arguments) to be played again. One line per session and a closing count: ok, FROZEN,
bad-exit, ended (the game quit during the input: a menu's Quit), nostart.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import tempfile
import threading
import time

KEYS = ["q", "e", "w", "a", "s", "d", "space", "Escape", "Return", "Home", "Tab", "grave", "F1", "F2",
        "F5", "F10", "F12", "1", "2", "3", "7", "o", "p", "Control_L", "Shift_R", "Left", "Right", "Up", "Down"]
HELD = ["q", "e", "w", "a", "s", "d", "Shift_R", "Escape", "Right"]


def steps_of(path):
    try:
        return int(open(path).read().strip() or 0)
    except (OSError, ValueError):
        return 0


def start_xvfb(work):
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=open(os.path.join(work, "xvfb.log"), "wb"))
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def random_action(rng, window, held):
    p = rng.random()
    W, H = 1280, 1024
    if p < 0.10:
        return ["windowmove", window, str(rng.randint(-900, W + 200)), str(rng.randint(-800, H + 200))]
    if p < 0.14:
        return ["windowsize", window, str(rng.randint(200, 2200)), str(rng.randint(150, 1600))]
    if p < 0.19:
        return ["key", "--delay", "80", "alt+Return"]
    if p < 0.25:
        return [rng.choice(["windowactivate", "windowfocus", "windowraise", "windowmap", "windowminimize",
                            "getwindowgeometry"]), window]
    if p < 0.31:
        return ["click", "--repeat", str(rng.randint(1, 12)), rng.choice(["4", "5"])]
    if p < 0.45:
        return ["mousemove", str(rng.randint(-50, W + 50)), str(rng.randint(-50, H + 50))]
    if p < 0.62:
        return ["mousemove_relative", "--", str(rng.randint(-80, 80)), str(rng.randint(-80, 80))]
    if p < 0.70:
        return ["click", "--delay", "80", rng.choice(["1", "1", "3"])]
    if p < 0.75:
        b = rng.choice(["1", "3"])
        return [rng.choice(["mousedown", "mouseup"]), b]
    if p < 0.90:
        return ["key", "--delay", str(rng.randint(5, 80)), rng.choice(KEYS)]
    k = rng.choice(HELD)
    if k in held:
        held.discard(k)
        return ["keyup", k]
    held.add(k)
    return ["keydown", k]


def gdb_all(pid, path):
    with open(path, "wb") as out:
        subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"], stdout=out,
                       stderr=subprocess.STDOUT, timeout=120)


def session(a, index, results):
    rng = random.Random(a.seed * 100003 + index)
    work = os.path.join(os.path.abspath(a.work), "s%03d" % index)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "tmp"))
    save = os.path.join(work, "home", "My Documents", "Orlith", "GlimmerWake")
    os.makedirs(save)
    with open(os.path.join(save, "Save.xml"), "w") as f:
        f.write("<FullScreen>0</FullScreen>\n<Height>1024</Height>\n<Width>1280</Width>\n")
    shutil.copytree(a.assets, os.path.join(work, "tree", "assets"))
    xvfb, display = start_xvfb(work)
    xenv = dict(os.environ, DISPLAY=display)
    wm = None
    if a.wm:
        wm = subprocess.Popen([a.wm], env=xenv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stepfile = os.path.join(work, "steps")
    env = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "NOX_NONINTERACTIVE": "1", "LP_NUM_THREADS": "2",
           "HOME": os.path.join(work, "home"), "USERPROFILE": os.path.join(work, "home"),
           "TMPDIR": os.path.join(work, "tmp"), "NOX_STEP_FILE": stepfile}
    env.update(dict(kv.split("=", 1) for kv in a.env))
    subprocess.run(["xdotool", "mousemove", "640", "512"], env=xenv, capture_output=True)
    game = subprocess.Popen([a.game] + a.arg, cwd=os.path.join(work, "tree"), env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "stderr.txt"), "wb"))
    log = open(os.path.join(work, "actions.txt"), "w")
    verdict = "ok"
    detail = ""
    try:
        window = ""
        deadline = time.time() + 120
        while time.time() < deadline and game.poll() is None:
            out = subprocess.run(["xdotool", "search", "--pid", str(game.pid)], env=xenv, capture_output=True,
                                 text=True).stdout.split()
            if out and steps_of(stepfile) > 30:
                window = out[-1]
                break
            time.sleep(0.2)
        if not window:
            verdict, detail = "nostart", "rc=%s" % game.poll()
            return
        log.write("0.000 search --pid %d\n" % game.pid)
        t0 = time.time()
        held = set()
        last_steps, last_change = steps_of(stepfile), time.time()
        while time.time() - t0 < a.seconds and game.poll() is None:
            act = random_action(rng, window, held)
            log.write("%.3f %s\n" % (time.time() - t0, " ".join(act)))
            log.flush()
            try:
                subprocess.run(["xdotool"] + act, env=xenv, capture_output=True, timeout=10)
            except subprocess.TimeoutExpired:
                pass
            time.sleep(rng.choice([0.0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2]))
            s = steps_of(stepfile)
            if s != last_steps:
                last_steps, last_change = s, time.time()
        for k in sorted(held):
            subprocess.run(["xdotool", "keyup", k], env=xenv, capture_output=True, timeout=10)
        if game.poll() is not None:
            verdict, detail = "ended", "rc=%s during input" % game.returncode
            return
        # The game must step on after the input: a count that goes on within 20 s of real time.
        before = steps_of(stepfile)
        deadline = time.time() + 20
        while time.time() < deadline and steps_of(stepfile) <= before + 10 and game.poll() is None:
            time.sleep(0.1)
        stepping = steps_of(stepfile) > before + 10
        if not stepping and game.poll() is None:
            gdb_all(game.pid, os.path.join(work, "gdb.txt"))
        game.send_signal(signal.SIGTERM)
        try:
            # A game that has not ended two seconds after the signal gets its backtrace taken
            # then, while its main thread still waits where it failed to answer (the game's
            # watchdog ends it five seconds after the signal).
            game.wait(timeout=2)
        except subprocess.TimeoutExpired:
            if stepping:
                gdb_all(game.pid, os.path.join(work, "gdb.txt"))
        try:
            game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
            verdict, detail = "FROZEN", "no answer to SIGTERM; steps %d" % steps_of(stepfile)
            return
        saved = os.path.exists(os.path.join(save, "Save.xml"))
        if not stepping:
            verdict, detail = "FROZEN", "stopped stepping, then quit rc=%s" % game.returncode
        elif game.returncode != 0 or not saved:
            verdict, detail = "bad-exit", "rc=%s saved=%s" % (game.returncode, saved)
    finally:
        log.close()
        if game.poll() is None:
            game.kill()
            game.wait()
        if wm:
            wm.kill()
            wm.wait()
        xvfb.kill()
        xvfb.wait()
        results[index] = (verdict, detail, work)
        print("session %d: %s %s (%s)" % (index, verdict, detail, work), flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE for the game's environment")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "random-input"))
    ap.add_argument("--sessions", type=int, default=10)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--wm", default="")
    ap.add_argument("program", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    if a.program and a.program[0] == "--":
        a.program = a.program[1:]
    if not a.program:
        ap.error("name the game program after --")
    a.game = os.path.abspath(a.program[0])
    a.arg = a.program[1:]
    a.assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    results = {}
    pending = list(range(a.first, a.first + a.sessions))
    running = []
    while pending or running:
        running = [t for t in running if t.is_alive()]
        while pending and len(running) < a.jobs:
            t = threading.Thread(target=session, args=(a, pending.pop(0), results))
            t.start()
            running.append(t)
        time.sleep(0.5)
    counts = {}
    for v, _, _ in results.values():
        counts[v] = counts.get(v, 0) + 1
    print("summary:", " ".join("%s=%d" % kv for kv in sorted(counts.items())), "of", len(results))


if __name__ == "__main__":
    main()
