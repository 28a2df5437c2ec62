#!/usr/bin/env bash
# No library of the layer order uses a symbol that only a higher one defines: the link-time side of
# the include check. Arguments: the layers' static libraries, lowest first.
set -euo pipefail
[ "$#" -ge 2 ] || {
  echo "usage: $0 lowest.a ... highest.a" >&2
  exit 2
}
libs=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for i in "${!libs[@]}"; do
  [ -f "${libs[$i]}" ] || {
    echo "no library ${libs[$i]}" >&2
    exit 2
  }
  nm --defined-only --format=posix "${libs[$i]}" | awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' | sort -u >"$work/defined.$i"
  nm --undefined-only --format=posix "${libs[$i]}" | awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' | sort -u >"$work/undefined.$i"
done
: >"$work/below"
for i in "${!libs[@]}"; do
  sort -u "$work/below" "$work/defined.$i" -o "$work/below"
  comm -23 "$work/undefined.$i" "$work/below" >"$work/missing"
  for ((j = i + 1; j < ${#libs[@]}; j++)); do
    upward="$(comm -12 "$work/missing" "$work/defined.$j")"
    [ -z "$upward" ] && continue
    echo "$(basename "${libs[$i]}") uses what only the higher $(basename "${libs[$j]}") defines:" >&2
    c++filt <<<"$upward" | sed 's/^/  /' >&2
    status=1
  done
done
[ "$status" -eq 0 ] && echo "link order: no library uses a higher one (${#libs[@]} libraries)"
exit $status
