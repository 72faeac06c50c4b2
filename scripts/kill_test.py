#!/usr/bin/env python3
"""Kills a played script with SIGKILL at random moments and checks what a restart finds.

For each kill: a fresh data folder, the script played headless until a random moment, SIGKILL; the
files on disk at that moment are what the player had saved. A restart then boots the game on that
folder and must reach the main menu or a realm; afterwards every store and database must parse and
every saved progress value must still be there (save for the keys a boot itself writes, learnt
from booting a folder that was not killed).

  scripts/kill_test.py BUILD_DIR SCRIPT [--kills N] [--seed S] [--boot BOOT_SCRIPT] [--jobs J] [--cloud]

With --cloud each play has a fresh cloud save service of its own on loopback (BUILD_DIR's
server/ashgrove-cloud), as a script that creates an account needs; it is gone when the restart boots,
so the restart finds only what the kill left on disk.

Prints one line per failed kill and a summary; exits 1 when any kill lost or broke something.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STORES = ("plain_store.json", "progress_store.json")
RECOVERY_MARKERS = {("progress_store.json", "string/QuestCompletionPending")}


def read_store(path):
    """The store's entries, or None when the file exists but does not parse."""
    if not os.path.exists(path):
        return {}
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    if not isinstance(data, dict):
        return None
    # Entries are kept by type: {"int": {key: value}, "string": {...}, ...}.
    return {f"{kind}/{key}": value for kind, entries in data.items() if isinstance(entries, dict)
            for key, value in entries.items()}


def databases_sound(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".db"):
            continue
        try:
            # Opened for writing, as the game opens it: a hot journal left by the kill is rolled
            # back first, which is how SQLite keeps a killed transaction out of the file.
            con = sqlite3.connect(os.path.join(folder, name))
            ok = con.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
            con.close()
        except sqlite3.Error:
            ok = False
        if not ok:
            return name
    return None


def snapshot(folder):
    return {name: read_store(os.path.join(folder, name)) for name in STORES}


def boot(exe, folder, boot_script, seed, env=None):
    run = subprocess.run([exe, "--headless", "--seed", str(seed), "--data-dir", folder, "--script", boot_script],
                         capture_output=True, text=True, timeout=600, env=env)
    return run.returncode, run.stdout + run.stderr


class Cloud:
    """A fresh cloud save service on a free loopback port (none when no binary is given)."""

    def __init__(self, server, folder):
        self.proc, self.env = None, None
        if not server:
            return
        os.makedirs(folder, exist_ok=True)
        self.proc = subprocess.Popen([server, "--db", os.path.join(folder, "cloud.db"), "--host", "127.0.0.1",
                                      "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        found = re.search(r"serving on \S*:(\d+)", self.proc.stdout.readline())
        if not found:
            self.stop()
            raise RuntimeError("the cloud save service did not start")
        self.env = dict(os.environ, ASHGROVE_CLOUD_URL=f"http://127.0.0.1:{found.group(1)}")

    def stop(self):
        """Ends the service; its address (kept in env) then answers nothing."""
        if self.proc:
            self.proc.kill()
            self.proc.wait()
            self.proc = None


def changed_keys(before, after):
    keys = set()
    for name in STORES:
        b, a = before.get(name) or {}, after.get(name) or {}
        keys |= {(name, k) for k, v in b.items() if a.get(k) != v}
    return keys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("script")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--boot", default=os.path.join(ROOT, "scripts", "kill_test_boot.script"))
    ap.add_argument("--cloud", action="store_true")
    args = ap.parse_args()
    exe = os.path.join(args.build, "ashgrove")
    server = os.path.join(args.build, "server", "ashgrove-cloud") if args.cloud else None
    work = tempfile.mkdtemp(prefix="ashgrove-kill-")

    # A whole run, timed, and the keys a boot of its folder writes by itself.
    whole = os.path.join(work, "whole")
    cloud = Cloud(server, whole + "-cloud")
    t0 = time.monotonic()
    subprocess.run([exe, "--headless", "--fresh", "--seed", str(args.seed), "--data-dir", whole, "--script",
                    args.script], capture_output=True, timeout=3600, check=True, env=cloud.env)
    length = time.monotonic() - t0
    cloud.stop()
    before = snapshot(whole)
    boot(exe, whole, args.boot, args.seed, cloud.env)
    boot_writes = changed_keys(before, snapshot(whole))

    rng = random.Random(args.seed)
    moments = [rng.uniform(0.05, length) for _ in range(args.kills)]

    def trial(i):
        folder = os.path.join(work, f"kill{i}")
        cloud = Cloud(server, folder + "-cloud")
        proc = subprocess.Popen([exe, "--headless", "--fresh", "--seed", str(args.seed), "--data-dir", folder,
                                 "--script", args.script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=cloud.env)
        try:
            proc.wait(timeout=moments[i])
            finished = True
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            finished = False
        cloud.stop()
        if not os.path.isdir(folder):
            return i, None, finished  # killed before the folder was made: nothing was saved
        saved = snapshot(folder)
        problems = [f"{n} did not parse when killed" for n, s in saved.items() if s is None]
        code, log = boot(exe, folder, args.boot, args.seed, cloud.env)
        if code != 0:
            tail = " | ".join(log.strip().splitlines()[-3:])
            problems.append(f"the restart failed ({code}): {tail}")
        after = snapshot(folder)
        problems += [f"{n} did not parse after the restart" for n, s in after.items() if s is None]
        # A quest completion cut short by the kill leaves its marker, which the restart finishes and clears.
        lost = sorted(k for k in changed_keys(saved, after) - boot_writes if k not in RECOVERY_MARKERS)
        if lost:
            problems.append("lost: " + ", ".join(f"{n}:{k}" for n, k in lost[:6]))
        bad_db = databases_sound(folder)
        if bad_db:
            problems.append(f"{bad_db} failed its integrity check")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(folder + "-cloud", ignore_errors=True)
        return i, problems, finished

    failed = 0
    finished_runs = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for i, problems, finished in pool.map(trial, range(args.kills)):
            finished_runs += finished
            if problems:
                failed += 1
                print(f"kill {i} at {moments[i]:.2f} s: " + "; ".join(problems))
    shutil.rmtree(work, ignore_errors=True)
    print(f"{args.kills} kills over a {length:.1f} s run ({finished_runs} ran to the end first): "
          f"{args.kills - failed} restarted with nothing lost, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
