#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a while in fork mode: crashes, timeouts and inputs that take too much
# memory are kept as findings (in WORK/findings) while the run goes on; the run fails when there
# are any. Usage: run-fuzzer.sh TARGET WORK SECONDS [libFuzzer flags] [seed folders]
# Each run starts from the seed folders alone and from a fixed random seed, so that runs repeat as
# far as a time limit lets them; PIGMENTO_FUZZ_SEED=fresh (or a number) looks somewhere new, and
# the seed is printed to replay from.
set -eu
target=$1 work=$2 seconds=$3
shift 3
seed=${PIGMENTO_FUZZ_SEED:-1}
[ "$seed" = fresh ] && seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
echo "fuzz seed: $seed (replay: PIGMENTO_FUZZ_SEED=$seed)"
rm -rf "$work/corpus" "$work/findings"
mkdir -p "$work/corpus" "$work/findings"
# The work folder comes first: new inputs go there, never into the seed folders of the tree.
"$target" "$work/corpus" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
  -rss_limit_mb=2048 -print_final_stats=1 -seed="$seed" -artifact_prefix="$work/findings/" "$@" || true
if [ -n "$(ls -A "$work/findings")" ]; then
  echo "findings (reproduce with: $target FILE):"
  ls -l "$work/findings"
  exit 1
fi
# Fork mode's summary line reads as a count of runs; say it plainly too.
echo "no findings"
