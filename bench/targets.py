"""Reads Google Benchmark JSON files and prints each target line of bench/targets.json."""
import json
import pathlib
import sys

here = pathlib.Path(__file__).parent
results = {}
for f in pathlib.Path(sys.argv[1]).glob("*.json"):
    try:
        data = json.loads(f.read_text())
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        results[b["name"]] = b

scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
for t in json.loads((here / "targets.json").read_text()):
    def ns(name):
        b = results.get(name)
        if not b:
            return None
        v = b["real_time"] * scale[b.get("time_unit", "ns")]
        return v / t.get("per", 1) if name == t["bench"] else v
    value = ns(t["bench"])
    if value is None:
        print(f"{t['name']}: missing (target {t['limit']} {t['unit']}) over")
        continue
    if "against" in t:
        other = ns(t["against"])
        value = value / other if other else float("inf")
        shown = f"{value:.2f}"
    else:
        value = value / scale[t["unit"]]
        shown = f"{value:.3g}"
    verdict = "within" if value <= t["limit"] else "over"
    print(f"{t['name']}: {shown} {t['unit']} (target {t['limit']}) {verdict}")
