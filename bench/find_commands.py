"""kwoindex find beside grep -iF on the catalogue's TSV twin, query by query.

  find_commands.py KWOINDEX FOLDER REPETITIONS QUERY...

Each query's words are looked for by `kwoindex find` in FOLDER/catalog.kwc and by one
`LC_ALL=C grep -iF` a word, piped one into the next, in FOLDER/catalog.tsv; both write into a
pipe that is read to its end. Runs alternate between the two; prints each query's medians in
milliseconds and their ratio, and the largest ratio."""

import statistics
import subprocess
import sys
import time


def run(command):
    """The milliseconds from the start of the shell command to its output read to the end."""
    start = time.perf_counter()
    with subprocess.Popen(["sh", "-c", command], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL) as process:
        while process.stdout.read(1 << 20):
            pass
    return (time.perf_counter() - start) * 1000


def quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


def main():
    kwoindex, folder, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])
    worst = 0.0
    for query in sys.argv[4:]:
        words = query.split()
        ours = (f"{quoted(kwoindex)} find -c {quoted(folder + '/catalog.kwc')} "
                + " ".join(quoted(w) for w in words))
        anchor = " | ".join(
            f"LC_ALL=C grep -iF -- {quoted(w)}" + (f" {quoted(folder + '/catalog.tsv')}"
                                                   if i == 0 else "")
            for i, w in enumerate(words))
        run(ours)  # the first run after another program finds the caches cold
        run(anchor)
        times = {"ours": [], "anchor": []}
        for _ in range(repetitions):
            times["ours"].append(run(ours))
            times["anchor"].append(run(anchor))
        o, a = statistics.median(times["ours"]), statistics.median(times["anchor"])
        worst = max(worst, o / a)
        print(f"ours    kwoindex find {query}: median {o:.1f} ms; anchor grep -iF a word: "
              f"median {a:.1f} ms ({o / a:.2f} x)")
    print(f"ratio find-command: {worst:.3f}")


if __name__ == "__main__":
    main()
