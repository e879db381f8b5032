#!/usr/bin/env python3
"""Levels of sound captured by SDL's disk audio driver (float32 stereo at
44.1 kHz): per second the RMS and the peak, then for the whole span the
RMS, the peak and the share of samples at or above 0.99 of full scale.

    sound_levels.py FILE [FROM_SECOND [TO_SECOND]]

The line before the last reads "quiet Q loud L": the RMS of the quietest
quarter of the seconds heard (music alone, where a game is heard; silent
seconds, the gaps between pieces, left out with the seconds beside them,
which a gap fills in part) and of the
loudest tenth (where effects sound over it). The last line reads
"rms R peak P full F" (F a fraction of the samples).
"""
import array
import math
import sys

RATE = 44100
CHANNELS = 2
# Below this RMS a second is silence (about -50 dB).
SILENT = 0.003


def main():
    path = sys.argv[1]
    first = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0
    last = float(sys.argv[3]) if len(sys.argv) > 3 else None
    samples = array.array("f")
    with open(path, "rb") as f:
        data = f.read()
    data = data[: len(data) // 8 * 8]
    samples.frombytes(data)
    if sys.byteorder != "little":
        samples.byteswap()
    begin = int(first * RATE) * CHANNELS
    end = len(samples) if last is None else min(len(samples), int(last * RATE) * CHANNELS)
    span = samples[begin:end]
    if not span:
        print("rms 0 peak 0 full 0")
        return 1
    step = RATE * CHANNELS
    total = 0.0
    peak = 0.0
    full = 0
    energies = []
    for start in range(0, len(span), step):
        second = span[start : start + step]
        energy = math.fsum(v * v for v in second)
        top = max(abs(v) for v in second)
        full += sum(1 for v in second if abs(v) >= 0.99)
        total += energy
        energies.append(energy / len(second))
        peak = max(peak, top)
        print("second %d rms %.4f peak %.4f" % (first + start // step, math.sqrt(energy / len(second)), top))
    # The gaps between two pieces of music are not the music's level, nor
    # the seconds a gap begins or ends in.
    silent = [e < SILENT * SILENT for e in energies]
    heard = [
        e
        for i, e in enumerate(energies)
        if not any(silent[j] for j in range(max(0, i - 1), min(len(energies), i + 2)))
    ] or [e for e in energies if e >= SILENT * SILENT] or energies
    heard.sort()
    energies.sort()
    quiet = heard[: max(1, len(heard) // 4)]
    loud = energies[-max(1, len(energies) // 10) :]
    print("quiet %.5f loud %.5f" % (math.sqrt(sum(quiet) / len(quiet)), math.sqrt(sum(loud) / len(loud))))
    print("rms %.5f peak %.5f full %.6f" % (math.sqrt(total / len(span)), peak, full / len(span)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
