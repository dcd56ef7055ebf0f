#!/usr/bin/env python3
"""By hand: runs of the monkey's random play on a copy of the demo, most of
them killed (SIGKILL) at a random moment, then every data file must still
have its length, changes only inside its tables, every table record whole
(25 zero bytes or a record with a score) and pass `snaphit-make check`.

  kill_mid_write.py --runner build/tools/runner/snaphit-run \
      --make build/tools/make/snaphit-make --demo build/demo [--runs 300] [--seed 11]
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runner', required=True)
    ap.add_argument('--make', required=True)
    ap.add_argument('--demo', required=True)
    ap.add_argument('--runs', type=int, default=300)
    ap.add_argument('--seed', type=int, default=11)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    work, before = monkey.copy_data_files(a.demo, 'snaphit-kill-')
    names = sorted(before)
    kills = writes = 0
    problems = []
    trace = os.path.join(work, 'trace.jsonl')
    for run in range(a.runs):
        script = os.path.join(work, 'script.txt')
        with open(script, 'w') as f:
            f.write(monkey.script_for(rng, 50000, 10 ** 9, run))
        p = subprocess.Popen([a.runner, '--dir', work, '--trace', trace, script],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.random() * 0.25)
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            kills += 1
        p.wait()
        with open(trace, 'rb') as f:
            writes += f.read().count(b'"ev":"write"')
        for n in names:
            with open(os.path.join(work, n), 'rb') as f:
                after = f.read()
            problem = monkey.changed_outside_tables(n, before[n], after)
            if problem:
                problems.append(f'run {run}: {problem}')
            for lo, hi in monkey.tables_of(n, before[n]):
                for r in range(lo, hi, 25):
                    record = after[r:r + 25]
                    if record != bytes(25) and not record[12:17].strip(b' ').isdigit():
                        problems.append(f'run {run}: {n}: torn record at {r}: {record!r}')
    for n in names:
        done = subprocess.run([a.make, 'check', os.path.join(work, n)], capture_output=True, text=True)
        if done.returncode != 0:
            problems.append(done.stdout + done.stderr)
    print(f'kill_mid_write: {a.runs} runs, {kills} killed, {writes} table writes completed, '
          f'{len(problems)} problems')
    for p in problems[:20]:
        print('PROBLEM:', p, file=sys.stderr)
    if not problems:
        shutil.rmtree(work)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
