#!/usr/bin/env python3
"""Crash consistency: a fault at every system call of every save.

Each scenario runs once as it should (its files' new bytes), then once for
every file system call it makes after it first reaches its own files, with
one fault injected by strace at that call: EIO, ENOSPC (on the calls that
write, make or flush) or SIGKILL; and, with --shim, once for each of its own
writes to a file cut short there, the next write failing (the preloaded
short_write_shim). After each run every file of the scenario
must hold its old bytes or its new bytes (or, for a file that did not exist,
be absent or whole), and what the program said must match: a file left old
was said not to be saved (or the run was refused with a message), a file
that is new was not said to have failed. No run may abort or leave its
temporary files behind, except where it was killed.

  crash_consistency.py --build BUILD [--shim SO] [--jobs N] [--only NAME]

Prints a line per scenario and fault (points tried, failures) and exits 1 on
any failure, 77 when strace cannot run here.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

TRACED = '%file,%desc,fsync,fdatasync'
# The calls an ENOSPC can come from.
WRITING = {'write', 'pwrite64', 'writev', 'pwritev', 'pwritev2', 'fsync', 'fdatasync', 'openat', 'open',
           'rename', 'renameat', 'renameat2', 'link', 'linkat', 'mkdir', 'mkdirat', 'fchmod', 'close',
           'ftruncate', 'fallocate'}
FAULTS = ('EIO', 'ENOSPC', 'KILL')
SHORT = 'a short write, then EIO'
# More writes than any scenario makes: the short-write points stop at the
# first run the shim made no cut in.
MAX_WRITES = 40

# A played game of the demo's first one-level game, a hit's worth of score,
# the name typed, both tables written; then back to the home screen.
GAME_SCRIPT = """wait 30
move 320 100
wait 5
click 400 152
wait 5
click 300 88
wait 5
click 172 170
wait 60
click 520 170
wait 60
click-clue
until gameOver == -1 within 60000
wait 300
type ANN
key enter
wait 300
key esc
wait 100
key esc
wait 100
key esc
wait 100
"""


# The same with the demo's four-level game, whose introduction pages and
# level text each wait for a click.
TOUR_SCRIPT = GAME_SCRIPT.replace('click 300 88\n', 'click 300 68\n').replace(
    'click 520 170\n', 'click 520 170\nwait 60\nclick 520 170\nwait 60\nclick 520 170\n')


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


class Scenario:
    """`prepare(dir)` fills a fresh folder; `command(dir)` is the run;
    `files` the names (in the folder) whose bytes are judged; `marker` the
    path whose first use starts the points; `judge(name, state, out,
    status)` says what is wrong with the message for a file found 'old',
    'new' (or 'absent'), or None."""

    def __init__(self, name, prepare, command, files, marker, judge, temps=r'\.new$|\.[A-Za-z0-9]{6}$'):
        self.name, self.prepare, self.command, self.files = name, prepare, command, files
        self.marker, self.judge, self.temps = marker, judge, re.compile(temps)


def said_about_save(name, state, out, status):
    failed = f'could not be saved in {name}' in out
    if state == 'new' and failed:
        return 'the file is new, but the game said it could not be saved'
    if state == 'old' and not (failed or 'could not be read' in out or (status != 0 and out.strip())):
        return 'the file was left old and nothing said so'
    if 'may be damaged' in out:
        return 'a single fault was said to have damaged a table'
    return None


def said_about_output(name, state, out, status):
    if state == 'new' and status != 0:
        return f'the file is new, but the tool ended with status {status}'
    if state in ('old', 'absent') and (status == 0 or 'error' not in out):
        return f'the file was left {state} and the tool did not say so (status {status})'
    return None


def said_about_copy(name, state, out, status):
    failed = f'could not copy {name}' in out
    if state == 'new' and failed:
        return 'the copy is there, but the launcher said it could not copy it'
    if state == 'absent' and not (failed or (status != 0 and out.strip())):
        return 'no copy, and the launcher did not say so'
    return None


def scenarios(build):
    demo = os.path.join(build, 'demo')
    demo_src = os.path.join(build, 'demo-src')
    runner = os.path.join(build, 'tools', 'runner', 'snaphit-run')
    make = os.path.join(build, 'tools', 'make', 'snaphit-make')
    game = os.path.join(build, 'snaphit')

    def copy_demo(d):
        for name in os.listdir(demo):
            shutil.copy(os.path.join(demo, name), d)

    def with_script(script):
        def prepare(d):
            copy_demo(d)
            with open(os.path.join(d, 'play.txt'), 'w') as f:
                f.write(script)
        return prepare

    def with_old_output(name):
        def prepare(d):
            shutil.copy(os.path.join(demo, 'tour.snp'), os.path.join(d, name))
        return prepare

    def with_unsealed(d):
        data = bytearray(read(os.path.join(demo, 'quick.snp')))
        data[10:18] = b'00000000'
        with open(os.path.join(d, 'quick.snp'), 'wb') as f:
            f.write(data)

    def with_demo_folder(d):
        os.mkdir(os.path.join(d, 'demo'))
        for name in os.listdir(demo):
            shutil.copy(os.path.join(demo, name), os.path.join(d, 'demo'))

    return [
        Scenario('a played one-level game saved after the name entry (snaphit-run)', with_script(GAME_SCRIPT),
                 lambda d: [runner, '--dir', d, os.path.join(d, 'play.txt')],
                 ['quick.snp', 'tour.snp', 'snaphit.ovl'], 'quick.snp', said_about_save),
        Scenario('a played four-level game saved after the name entry (snaphit-run)', with_script(TOUR_SCRIPT),
                 lambda d: [runner, '--dir', d, os.path.join(d, 'play.txt')],
                 ['quick.snp', 'tour.snp', 'snaphit.ovl'], 'quick.snp', said_about_save),
        Scenario('snaphit-make game over an existing file', with_old_output('out.snp'),
                 lambda d: [make, 'game', os.path.join(demo_src, 'quick.json'), '-o', os.path.join(d, 'out.snp')],
                 ['out.snp'], os.path.join(demo_src, 'quick.json'), said_about_output),
        Scenario('snaphit-make overlay into a new file', lambda d: None,
                 lambda d: [make, 'overlay', os.path.join(demo_src, 'overlay.json'), '-o',
                            os.path.join(d, 'snaphit.ovl')],
                 ['snaphit.ovl'], os.path.join(demo_src, 'overlay.json'), said_about_output),
        Scenario('snaphit-make seal', with_unsealed,
                 lambda d: [make, 'seal', os.path.join(d, 'quick.snp')],
                 ['quick.snp'], 'quick.snp', said_about_output),
        Scenario("the launcher's copy of the demo (snaphit --copy-demo)", with_demo_folder,
                 lambda d: [game, '--copy-demo', os.path.join(d, 'demo'), os.path.join(d, 'home')],
                 [os.path.join('home', n) for n in sorted(os.listdir(demo))], 'demo', said_about_copy),
    ]


def run(scenario, folder, inject=None, shim=None, cut=0):
    """Runs the scenario in `folder` under strace (or, with `shim`, with its
    `cut`-th write cut short); (status, stderr+stdout, the strace log or
    whether the cut was made)."""
    log = os.path.join(folder, '..', os.path.basename(folder) + '.strace')
    env = dict(os.environ)
    if shim:
        argv = []
        env.update(LD_PRELOAD=shim, SNAPHIT_SHORT_WRITE=str(cut), SNAPHIT_SHORT_WRITE_MARK=log)
    else:
        argv = ['strace', '-f', '-qq', '-o', log, '-e', 'trace=' + TRACED]
        if inject:
            argv += ['-e', 'inject=' + inject]
    argv += scenario.command(folder)
    done = subprocess.run(argv, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    lines = []
    if os.path.exists(log):
        with open(log, errors='replace') as f:
            lines = f.read().splitlines() or ['(cut)']
        os.remove(log)
    return done.returncode, done.stdout.decode(errors='replace'), lines


CALL = re.compile(r'^\d+\s+([a-z_0-9]+)\(')


def points(scenario, lines):
    """[(syscall, k)] for every call after the first use of the marker, k
    counting that syscall's calls from the start (as strace's when= does)."""
    seen = collections.Counter()
    started = False
    found = []
    for line in lines:
        m = CALL.match(line)
        if not m or 'resumed>' in line:
            continue
        name = m.group(1)
        seen[name] += 1
        if not started and name != 'execve' and scenario.marker in line:
            started = True
        if started and name not in ('exit_group', 'execve'):
            found.append((name, seen[name]))
    return found


# Where the score tables lie: a four-level game's, the four one-level
# games', the overlay's all-time table.
TABLES = {'.snp': [(67, 317), (136, 1136)], '.ovl': [(32, 282)]}


def only_tables_differ(path, old, now):
    ranges = TABLES.get(os.path.splitext(path)[1], [])
    return len(now) == len(old) and all(
        any(a <= i < b for a, b in ranges) for i in range(len(now)) if now[i] != old[i])


def state_of(path, old, new, another_path):
    now = read(path)
    if now == new:
        return 'new'
    if now is None:
        return 'absent' if old is None else 'gone'
    if now == old:
        return 'old'
    # A file the game could not read at start-up is not listed, so the same
    # clicks choose another game: its save is as whole as the planned one.
    if another_path and old is not None and only_tables_differ(path, old, now):
        return 'new'
    return 'mixed (%d bytes, old %s, new %s)' % (len(now), None if old is None else len(old),
                                                None if new is None else len(new))


def one_point(scenario, root, olds, news, name, k, fault, shim=None):
    folder = tempfile.mkdtemp(dir=root)
    try:
        scenario.prepare(folder)
        if fault == SHORT:
            status, out, lines = run(scenario, folder, shim=shim, cut=k)
            killed, hit = False, []
            if not lines:
                return None  # fewer writes than k
        else:
            how = 'signal=KILL' if fault == 'KILL' else f'error={fault}'
            status, out, lines = run(scenario, folder, f'{name}:{how}:when={k}')
            killed = any('killed by SIGKILL' in l for l in lines)
            hit = [l for l in lines if '(INJECTED)' in l]
            if not killed and not hit:
                return None  # the run took another path and never came to this call
        problems = []
        if 'terminate called' in out or status in (134, -6):
            problems.append(f'aborted (status {status})')
        quiet = any(re.search(r'write\((1|2),', l) for l in hit)  # the fault was in saying it
        another_path = 'could not be read' in out
        for f in scenario.files:
            state = state_of(os.path.join(folder, f), olds[f], news[f], another_path)
            if state not in ('old', 'new', 'absent'):
                problems.append(f'{f}: {state}')
            elif not killed and not quiet and olds[f] != news[f]:
                wrong = scenario.judge(os.path.basename(f), state, out, status)
                if wrong:
                    problems.append(f'{f}: {wrong}')
        # A temporary copy whose own removal failed is said (checked above)
        # but cannot be helped.
        if not killed and not any(re.search(r'unlink(at)?\(', l) for l in hit):
            for dirpath, _, names in os.walk(folder):
                for n in names:
                    if n.startswith('.') and scenario.temps.search(n):
                        problems.append(f'left behind: {os.path.relpath(os.path.join(dirpath, n), folder)}')
        return problems
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', required=True)
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 4)
    ap.add_argument('--only', default='')
    ap.add_argument('--shim', default='', help='short_write_shim.so, for the short-write points')
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    if shutil.which('strace') is None or subprocess.run(['strace', '-qq', '-o', os.devnull, 'true']).returncode != 0:
        print('crash_consistency: strace is not installed or cannot trace here')
        return 77
    root = tempfile.mkdtemp(prefix='snaphit-crash-')
    failures = 0
    try:
        for scenario in scenarios(build):
            if args.only and args.only not in scenario.name:
                continue
            base = tempfile.mkdtemp(dir=root)
            scenario.prepare(base)
            olds = {f: read(os.path.join(base, f)) for f in scenario.files}
            status, out, lines = run(scenario, base)
            news = {f: read(os.path.join(base, f)) for f in scenario.files}
            if status != 0 or all(olds[f] == news[f] for f in scenario.files):
                print(f'FAIL {scenario.name}: the run without faults did not change its files '
                      f'(status {status}): {out}')
                failures += 1
                continue
            todo = [(name, k, fault) for name, k in points(scenario, lines) for fault in FAULTS
                    if fault != 'ENOSPC' or name in WRITING]
            if args.shim:
                todo += [('write', k, SHORT) for k in range(1, MAX_WRITES + 1)]
            tried = collections.Counter()
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                futures = {pool.submit(one_point, scenario, root, olds, news, *t, os.path.abspath(args.shim)): t
                           for t in todo}
                for future in concurrent.futures.as_completed(futures):
                    name, k, fault = futures[future]
                    problems = future.result()
                    if problems is None:
                        continue
                    tried[fault] += 1
                    for p in problems:
                        failures += 1
                        print(f'FAIL {scenario.name}: {fault} at {name} #{k}: {p}')
            print(f'{scenario.name}: ' + ', '.join(f'{fault} at {tried[fault]} points'
                                                    for fault in FAULTS + ((SHORT,) if args.shim else ())))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f'crash_consistency: {failures} failure(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
