# Reads the "time pitch" lines of aubiopitch (pitch 0 where it is silent) and prints one
# line per sounding stretch of at least 0.15 s: its start time in seconds and its median
# pitch in Hz over the steady part (20 % to 70 % of the stretch, past the hammer).
function flush(   n, i, j, lo, hi, tmp) {
  if (count > 0 && last - first >= 0.15) {
    lo = int(count * 0.2); hi = int(count * 0.7); n = 0
    for (i = lo; i < hi; i++) if (p[i] > 0) v[n++] = p[i]
    for (i = 1; i < n; i++) {
      tmp = v[i]
      for (j = i - 1; j >= 0 && v[j] > tmp; j--) v[j + 1] = v[j]
      v[j + 1] = tmp
    }
    if (n > 0) printf "%.3f %.2f\n", first, v[int(n / 2)]
  }
  count = 0
}
{
  t = $1 + 0; f = $2 + 0
  if (f > 0) {
    if (count > 0 && t - last > 0.1) flush()
    if (count == 0) first = t
    p[count++] = f; last = t
  }
}
END { flush() }
