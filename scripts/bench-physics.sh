#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints the physics step and the ray casts against
# Bullet's at N = 64 to 16,384, and the rewind ring's typed writes and reads against plain
# copies, as one table with the goals checked.
#
# The growth of our cost per body is checked on our step alone: our 64 and 16,384-body
# scenes stepped in turn, so both meet the same state of the machine. The table's "vs 64"
# column, from the side-by-side runs, is printed beside it: there Bullet's 16,384-body world
# passes through the cache between two of our steps and evicts ours, which slows our large
# step by 15% to 70% from run to run on a shared machine while our small scene stays in the
# core's own caches, so it measures the eviction as much as our step. The ring's goal is
# checked on its records written and read in turn with the plain copies (a batch of each,
# alternately); the separate runs and the field-by-field calls are printed beside it.
#
# Runs on one core: the least busy one over a second of sampling, or NOX_BENCH_CORE. Each
# benchmark is repeated NOX_BENCH_REPETITIONS times (default 5), the repetitions of all of
# them shuffled together so that a drift of the machine's speed meets every row alike, and
# the medians are shown, with the load average before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOX_BUILD_BENCH=ON -DNOX_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target nox_bench >/dev/null

core=${NOX_BENCH_CORE:-$(python3 - <<'EOF'
import time
def sample():
    with open('/proc/stat') as f:
        rows = [l.split() for l in f if l.startswith('cpu') and l[3] != ' ']
    return {r[0][3:]: (sum(map(int, r[1:])), int(r[4]) + int(r[5])) for r in rows}
a = sample(); time.sleep(1); b = sample()
print(max(a, key=lambda c: (b[c][1] - a[c][1]) / max(1, b[c][0] - a[c][0])))
EOF
)}
repetitions=${NOX_BENCH_REPETITIONS:-5}
out=$(mktemp /tmp/nox_bench_physics_XXXXXX.json)
trap 'rm -f "$out"' EXIT

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
taskset -c "$core" ./build/bench/bench/nox_bench \
  --benchmark_filter='^(PhysicsVsBullet|RayCastVsBullet|PhysicsPerBodyGrowth)/|^Ring(Writes|Reads)VsCopies/|^(Write|Read)(MemoryPool|MemoryPoolFieldByField|Memcpy)$' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$out" "$core" "$repetitions" "$load_before" "$load_after" <<'EOF'
import json, sys
path, core, reps, before, after = sys.argv[1:6]
rows = {}
for b in json.load(open(path))['benchmarks']:
    if b.get('aggregate_name') == 'median':
        rows[b['run_name']] = b

def row(name):
    return rows.get(name, {})

print(f"Physics against Bullet 3.24 on core {core}, medians of {reps} runs; "
      f"load average {before} before, {after} after")
print()
print(f"{'N':>6} | {'step us':>9} {'Bullet us':>10} {'ratio':>6} {'ns/body':>8} {'vs 64':>6} | "
      f"{'rays us':>9} {'Bullet us':>10} {'ratio':>6} {'hits':>5} {'Bullet':>6}")
sizes = [64, 256, 1024, 4096, 16384]
ok = True
base = None
for n in sizes:
    s = row(f'PhysicsVsBullet/{n}/manual_time')
    r = row(f'RayCastVsBullet/{n}/manual_time')
    per_body = s.get('ns_per_unit', float('nan'))
    if base is None:
        base = per_body
    flat = per_body / base if base else float('nan')
    print(f"{n:>6} | {s.get('us', float('nan')):>9.1f} {s.get('bullet_us', float('nan')):>10.1f} "
          f"{s.get('ratio', float('nan')):>6.2f} {per_body:>8.0f} {flat:>6.2f} | "
          f"{r.get('us', float('nan')):>9.1f} {r.get('bullet_us', float('nan')):>10.1f} "
          f"{r.get('ratio', float('nan')):>6.2f} {r.get('hits', 0):>5.0f} {r.get('bullet_hits', 0):>6.0f}")
    ok &= s.get('ratio', 9) <= 0.7 and r.get('ratio', 9) <= 1.0
growth = row('PhysicsPerBodyGrowth/manual_time').get('growth', float('nan'))
ok &= growth <= 1.5
print(f"Our step alone (16,384 bodies and 64 stepped in turn, no Bullet between): "
      f"ns/body at 16,384 = {growth:.2f} x at 64 (side by side with Bullet: {flat:.2f} x)")

def time_of(name):
    return row(name).get('real_time', float('nan'))
print()
for kind, pair in (('Write', 'RingWritesVsCopies'), ('Read', 'RingReadsVsCopies')):
    ratio = row(f'{pair}/manual_time').get('ratio', float('nan'))
    ok &= ratio <= 1.5
    plain = time_of(f'{kind}Memcpy')
    ours = time_of(f'{kind}MemoryPool')
    each = time_of(f'{kind}MemoryPoolFieldByField')
    print(f"Ring {kind.lower():>5}s, a record per call, in turn with plain copies: ratio {ratio:4.2f}; "
          f"run apart: {ours:5.0f} ns per 1,000 records, copies {plain:5.0f} ns ({ours / plain:4.2f}), "
          f"field by field {each:5.0f} ns ({each / plain:4.2f})")
print()
print("Goals (step ratio <= 0.7, ray ratio <= 1.0, our ns/body at 16,384 <= 1.5 x at 64, ring <= 1.5 x copies):",
      "met" if ok else "NOT met")
EOF
