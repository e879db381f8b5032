# The check scripts' tests on small planted trees (sourced):
#   source tests/support/planted_tree.sh CHECK
# CHECK is the script under scripts/ that expect runs on the tree; finish
# ends the test with the count of failed cases.
scripts_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)"
check="$scripts_dir/$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

plant() {   # plant FILE LINE...: writes the lines into the tree
  local file=$1; shift
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%s\n' "$@" > "$work/tree/$file"
}

expect() {  # expect pass|fail [TEXT]: runs the check on the tree
  local want=$1 text=${2:-} rc=0
  bash "$check" "$work/tree" > "$work/out" 2>&1 || rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; } ||
     { [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; }; then
    echo "FAIL: expected $want${text:+ with '$text'}; got exit $rc:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

finish() {  # finish: the test's summary line and exit status
  [ $failures -eq 0 ] && echo "$(basename "$0" .sh): all cases pass"
  exit $((failures > 0))
}
