#!/usr/bin/env python3
"""Levels, stereo placement and repetition of a 16-bit stereo WAV (what --audio-out writes).

  scripts/audio-stats.py FILE.wav [--window-ms 20] [--loud-db 10]

Prints JSON: peak, full-scale samples, overall and windowed levels, left/right correlation, the
share of loud windows that sit 6 dB or more off centre (loud: within --loud-db of the 99th
percentile window), and the strongest repeat of the level envelope between 2 s and half the file.
Only the standard library, so it runs anywhere the game builds.
"""
import argparse
import array
import json
import math
import sys
import wave


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wav")
    ap.add_argument("--window-ms", type=float, default=20)
    ap.add_argument("--loud-db", type=float, default=10)
    a = ap.parse_args()
    with wave.open(a.wav, "rb") as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2:
            sys.exit("expected 16-bit stereo")
        rate = w.getframerate()
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    left, right = pcm[0::2], pcm[1::2]
    n = len(left)
    peak = max(max(pcm), -min(pcm)) if pcm else 0
    full = sum(1 for s in pcm if s >= 32767 or s <= -32767)
    win = max(1, int(rate * a.window_ms / 1000))
    levels, pans = [], []
    sl = sr = slr = 0.0
    for i in range(0, n - win + 1, win):
        l, r = left[i:i + win], right[i:i + win]
        el = sum(x * x for x in l)
        er = sum(x * x for x in r)
        slr += sum(x * y for x, y in zip(l, r))
        sl += el
        sr += er
        levels.append(db(math.sqrt((el + er) / (2 * win)) / 32768))
        pans.append(db(math.sqrt(el / win) / 32768) - db(math.sqrt(er / win) / 32768) if el > 0 and er > 0 else 0.0)
    ordered = sorted(levels)
    p99 = ordered[int(0.99 * (len(ordered) - 1))] if ordered else -200
    loud = [i for i, v in enumerate(levels) if v >= p99 - a.loud_db]
    off = [i for i in loud if abs(pans[i]) >= 6]
    # Repetition of the level envelope: normalised autocorrelation over lags from 2 s on.
    env = [10 ** (v / 20) for v in levels]
    mean = sum(env) / len(env) if env else 0
    env = [e - mean for e in env]
    var = sum(e * e for e in env) or 1
    per_s = 1000 / a.window_ms
    best_lag, best = 0, -1.0
    for lag in range(int(2 * per_s), len(env) // 2):
        c = sum(env[i] * env[i + lag] for i in range(len(env) - lag)) / var * len(env) / (len(env) - lag)
        if c > best:
            best_lag, best = lag, c
    print(json.dumps({
        "seconds": round(n / rate, 3),
        "peak_dbfs": round(db(peak / 32768), 2),
        "full_scale_samples": full,
        "rms_dbfs": round(db(math.sqrt((sl + sr) / max(1, 2 * len(levels) * win)) / 32768), 2),
        "lr_correlation": round(slr / math.sqrt(sl * sr), 4) if sl > 0 and sr > 0 else None,
        "windows": len(levels),
        "loud_windows": len(loud),
        "loud_threshold_dbfs": round(p99 - a.loud_db, 2),
        "loud_off_centre_6db_share": round(len(off) / len(loud), 4) if loud else 0,
        "max_off_centre_db": round(max((abs(pans[i]) for i in loud), default=0), 2),
        "envelope_repeat_lag_s": round(best_lag / per_s, 2),
        "envelope_repeat_corr": round(best, 3),
    }, indent=1))


if __name__ == "__main__":
    main()
