"""Reads Google Benchmark JSON files and prints each target line of bench/targets.json.

A target reads a benchmark's time (optionally per `per` operations), one of its counters
(`counter`), or its time against another benchmark's (`against`; with `log_base` the growth
exponent log(a / b) / log(log_base)). `limit` is an upper bound, `at_least` a lower one. A
benchmark that stopped with an error prints that error and counts as over. Where a benchmark ran
in repetitions, its median stands for it (counters included), so one slow repetition on a busy
machine does not decide the line."""
import json
import math
import pathlib
import sys

here = pathlib.Path(__file__).parent
results = {}
for f in pathlib.Path(sys.argv[1]).glob("*.json"):
    try:
        data = json.loads(f.read_text())
    except ValueError:
        print(f"{f.stem}: unreadable benchmark output", file=sys.stderr)
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                results[b["run_name"]] = b
        elif b.get("run_name", b["name"]) not in results or b.get("error_occurred"):
            results[b.get("run_name", b["name"])] = b

scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
for t in json.loads((here / "targets.json").read_text()):
    bound = f"target at least {t['at_least']}" if "at_least" in t else f"target {t['limit']}"
    unit = f" {t['unit']}" if t["unit"] else ""
    names = [t["bench"]] + ([t["against"]] if "against" in t else [])
    missing = [n for n in names if n not in results]
    errors = [f"{n}: {results[n].get('error_message', 'error')}" for n in names
              if n in results and results[n].get("error_occurred")]
    if missing or errors:
        why = "; ".join(errors) if errors else "missing " + ", ".join(missing)
        skipped = errors and all("skipped:" in e for e in errors)
        print(f"{t['name']}: {'skipped' if skipped else 'error'} ({why}) ({bound}) over")
        continue

    def ns(name):
        b = results[name]
        return b["real_time"] * scale[b.get("time_unit", "ns")]

    b = results[t["bench"]]
    if "counter" in t:
        value = float(b.get(t["counter"], float("nan")))
    elif "against" in t:
        other = ns(t["against"])
        value = ns(t["bench"]) / other if other else float("inf")
        if "log_base" in t:
            value = math.log(value) / math.log(t["log_base"]) if value > 0 else float("inf")
    else:
        value = ns(t["bench"]) / t.get("per", 1) / scale[t["unit"]]
    shown = f"{value:.2f}" if "against" in t or t["unit"] in ("x", "") else f"{value:.3g}"
    ok = value >= t["at_least"] if "at_least" in t else value <= t["limit"]
    print(f"{t['name']}: {shown}{unit} ({bound}) {'within' if ok else 'over'}")
