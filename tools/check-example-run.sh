#!/usr/bin/env bash
# Runs a built or installed program on the README's N = 2 example, input and
# output through pipes, and checks what it does: exactly the prompts on
# standard output, nothing on standard error, exit code 0.
#   tools/check-example-run.sh PROGRAM [ARGUMENT...]   e.g. wine coordentry.exe
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The prompts, in code page 1251 with CR LF line ends: the count's prompt has
# none, its answer's line end being the operator's.
printf '%s\r\n%s%s\r\n%s\r\n' \
  'Введите координаты левой верхней и правой нижней вершин квадрата: ' \
  'Введите N: ' \
  'Введите координаты вершин 1го треугольника: ' \
  'Введите координаты вершин 2го треугольника: ' |
  iconv -f UTF-8 -t CP1251 >"$scratch/expected"

set +e
printf '0 10 10 0\n2\n1 1 4 1 1 5\n2 2 6 2 2 7\n\n' | "$@" 2>"$scratch/err" | cat >"$scratch/out"
status=${PIPESTATUS[1]}
set -e

failed=0
if ! cmp -s "$scratch/expected" "$scratch/out"; then
  failed=1
  echo "standard output differs from the $(wc -c <"$scratch/expected") bytes expected:"
  cmp -l "$scratch/expected" "$scratch/out" | head -5 || true
  od -c "$scratch/out" | head -20
fi
if [[ -s $scratch/err ]]; then
  failed=1
  echo "standard error is not empty:"
  head -c 2000 "$scratch/err"
fi
if ((status != 0)); then
  failed=1
  echo "exit code $status, not 0"
fi
if ((failed)); then
  echo "FAILED: the README's example run of $*"
  exit 1
fi
echo "$*: the README's example, $(wc -c <"$scratch/out") bytes as expected, exit code 0"
