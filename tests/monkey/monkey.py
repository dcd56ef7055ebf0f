#!/usr/bin/env python3
"""Random play of the demo on the headless runner: moves, clicks, keys
(Escape included) and typed names, with a fixed seed, until at least
--ticks ticks of virtual time have passed over as many runs as it takes
(a run ends when the random keys quit the program or its script is done).

At every dump the game state must hold its invariants; at the end every data
file must have kept its length, with changes only inside its score tables.

  monkey.py --runner build/snaphit-run --demo build/demo [--seed 1] [--ticks 200000]
"""
import argparse
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

# Hot areas of the home screen (mouse units), so that games, panels and the
# quit question come up often; the rest of the clicks go anywhere.
BUTTONS = [(170, 170), (270, 170), (370, 170), (460, 170), (200, 153), (390, 153)]
KEYS = ['esc', 'esc', 'enter', 'space', 'backspace', 'up', 'down', 'y', 'n', 'Y', 'x', 'f1', 'del']
LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -.!'


def tables_of(path, data):
    """Byte ranges [start, end) of the score tables a data file holds."""
    if path.lower().endswith('.ovl'):
        return [(32, 32 + 250)]
    (layout,) = struct.unpack_from('<h', data, 42)
    return [(67, 67 + 250)] if layout == -1 else [(136, 136 + 4 * 250)]


def copy_data_files(demo, prefix):
    """A new folder with copies of the demo's data files, and their bytes."""
    work = tempfile.mkdtemp(prefix=prefix)
    before = {}
    for n in sorted(os.listdir(demo)):
        if n.lower().endswith(('.snp', '.ovl')):
            shutil.copyfile(os.path.join(demo, n), os.path.join(work, n))
            with open(os.path.join(work, n), 'rb') as f:
                before[n] = f.read()
    return work, before


def changed_outside_tables(name, before, after):
    """What is wrong with `after` besides new table bytes, or None."""
    if len(after) != len(before):
        return f'{name}: length {len(before)} became {len(after)}'
    tables = tables_of(name, before)
    outside = [i for i in range(len(after))
               if after[i] != before[i] and not any(lo <= i < hi for lo, hi in tables)]
    return f'{name}: bytes changed outside its score tables at {outside[:10]}' if outside else None


def script_for(rng, ticks, dump_every, run):
    lines, elapsed, step = ['wait 5'], 5.0, 0
    while elapsed < ticks:
        step += 1
        r = rng.random()
        if r < 0.25:
            lines.append(f'move {rng.randrange(640)} {rng.randrange(200)}')
        elif r < 0.45:
            x, y = rng.choice(BUTTONS) if rng.random() < 0.3 else (rng.randrange(640), rng.randrange(200))
            lines.append(f'click {x} {y}')
        elif r < 0.55:
            lines.append('click')
        elif r < 0.60:
            lines.append(rng.choice(['press', 'release']))
        elif r < 0.75:
            lines.append(f'key {rng.choice(KEYS)}')
        elif r < 0.82:
            word = ''.join(rng.choice(LETTERS) for _ in range(rng.randrange(1, 10)))
            lines.append(f'type {word}')
        if step % dump_every == 0:
            lines.append(f'dump monkey-{run:03}-{step:06}.json')
        wait = rng.choice([0.5, 1, 2, 5, 10, 30, 100, 300])
        lines.append(f'wait {wait}')
        elapsed += wait
    lines.append(f'dump monkey-{run:03}-end.json')
    return '\n'.join(lines) + '\n'


def score_of(record):
    text = record[12:17].replace('\0', ' ').strip()
    return int(text) if text.isdigit() else 0


def check_dump(name, d, problems):
    s, p = d['state'], d['pointer']
    def bad(what):
        problems.append(f'{name}: {what}')
    lx, ly = p['limits']['x'], p['limits']['y']
    if not (0 <= lx[0] <= lx[1] <= 639 and 0 <= ly[0] <= ly[1] <= 199):
        bad(f'pointer limits {lx} {ly}')
    if not (lx[0] <= p['x'] <= lx[1] and ly[0] <= p['y'] <= ly[1]):
        bad(f'pointer at ({p["x"]}, {p["y"]}) outside {lx} {ly}')
    if not 0 <= s['pinsLeft'] <= 10:
        bad(f'pinsLeft {s["pinsLeft"]}')
    for field in ('speedRating', 'skillRating', 'shownSpeed', 'shownSkill'):
        if not 0 <= s[field] <= 100:
            bad(f'{field} {s[field]}')
    games = len(d['catalogue'])
    if s['gameCount'] != games or not 1 <= s['listTop'] <= s['selectedGame'] <= games:
        bad(f'list: gameCount {s["gameCount"]}, listTop {s["listTop"]}, selectedGame {s["selectedGame"]}'
            f' of {games} games')
    if not 0 <= s['level'] <= 3:
        bad(f'level {s["level"]}')
    if not 0 <= s['activeClueCount'] <= 76 or not 0 <= s['currentClue'] <= 75:
        bad(f'activeClueCount {s["activeClueCount"]}, currentClue {s["currentClue"]}')
    if not 0 <= s['introLineCount'] <= 4 or not 0 <= s['closingLineCount'] <= 4:
        bad(f'line counts {s["introLineCount"]}, {s["closingLineCount"]}')
    for table in ('todayScores', 'gameScores', 'allTimeScores'):
        scores = [score_of(r) for r in d[table]]
        if any(not 0 <= v <= 99999 for v in scores) or scores != sorted(scores, reverse=True):
            bad(f'{table} scores {scores}')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runner', required=True)
    ap.add_argument('--demo', required=True)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--ticks', type=float, default=200000)
    ap.add_argument('--run-ticks', type=float, default=50000, help='script length of one run')
    ap.add_argument('--dump-every', type=int, default=8, help='commands between dumps')
    ap.add_argument('--keep', action='store_true', help='keep the work folder')
    a = ap.parse_args()

    rng = random.Random(a.seed)
    work, before = copy_data_files(a.demo, 'snaphit-monkey-')
    names = sorted(before)

    problems, total, run, dumps, games = [], 0.0, 0, 0, 0
    while total < a.ticks and not problems:
        run += 1
        script = os.path.join(work, f'script-{run:03}.txt')
        with open(script, 'w') as f:
            f.write(script_for(rng, a.run_ticks, a.dump_every, run))
        trace = os.path.join(work, 'trace.jsonl')
        done = subprocess.run([a.runner, '--dir', work, '--trace', trace,
                               '--max-ticks', str(a.run_ticks + 1000), script],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            problems.append(f'run {run}: snaphit-run exited {done.returncode}:\n{done.stdout[-4000:]}')
        last = None
        if os.path.exists(trace):
            with open(trace, 'rb') as f:
                for line in f:
                    last = line
            os.remove(trace)
        if not last:
            problems.append(f'run {run}: no trace')
            break
        total += json.loads(last)['t']
        for n in sorted(os.listdir(work)):
            if n.startswith(f'monkey-{run:03}-'):
                with open(os.path.join(work, n), encoding='utf-8') as f:
                    d = json.load(f)
                dumps += 1
                games += d['state']['gameOver'] == 0 and d['state']['clueNumber'] > 0
                check_dump(n, d, problems)
                os.remove(os.path.join(work, n))

    for n in names:
        with open(os.path.join(work, n), 'rb') as f:
            after = f.read()
        problem = changed_outside_tables(n, before[n], after)
        if problem:
            problems.append(problem)
        else:
            print(f'{n}: {sum(x != y for x, y in zip(after, before[n]))} table bytes changed')

    print(f'monkey: seed {a.seed}, {run} runs, {total:.0f} ticks, {dumps} dumps ({games} during play)')
    if a.keep or problems:
        print(f'work folder: {work}')
    else:
        shutil.rmtree(work)
    for p in problems:
        print('PROBLEM:', p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
