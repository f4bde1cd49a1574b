#!/usr/bin/env python3
"""Presenting the kept frame of the 830x533 installer-sized layered window again (as the
caret timer does) against the floor: UpdateLayeredWindow of the same premultiplied pixels
made ready beforehand, with nothing else. Both take turns in one program under Wine;
medians of many rounds."""
import sys

from compose import run_compose_bench  # the same program, in its "present" mode

ROUNDS = 60


def main():
    values = run_compose_bench(str(ROUNDS), "present", result_key="present_ms")
    if values is None:
        return 1
    ours, floor = float(values["present_ms"]), float(values["floor_ms"])
    print(f"present: ours={ours:.2f}ms baseline={floor:.2f}ms ratio={ours / floor:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
