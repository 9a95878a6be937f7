#!/bin/bash
# Makes a stand-in case template: a password zip holding one folder named
# like the archive without ".zip" (template-v9.zip holds template-v9/), with
# the scripts and files of template/ beside this script.
#
# usage: make_case_template.sh -p PASSWORD [-b BUILD_MODE] [-r RUN_MODE]
#                              [-s STEP_SECONDS] OUTPUT.zip
# The modes are written into the template ("fake-build-mode",
# "fake-run-mode", "fake-step-seconds"); see template/buildSTL and
# template/run.  An existing OUTPUT.zip is replaced.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
password='' build_mode=ok run_mode=ok step=0
while getopts 'p:b:r:s:' option; do
  case "$option" in
    p) password=$OPTARG ;;
    b) build_mode=$OPTARG ;;
    r) run_mode=$OPTARG ;;
    s) step=$OPTARG ;;
    *) echo "usage: $0 -p PASSWORD [-b MODE] [-r MODE] [-s SECONDS] OUTPUT.zip" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ] || [ -z "$password" ]; then
  echo "usage: $0 -p PASSWORD [-b MODE] [-r MODE] [-s SECONDS] OUTPUT.zip" >&2
  exit 2
fi
output=$1
case "$output" in
  *.zip) ;;
  *) echo "$0: the output must end in .zip" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
top=$(basename "$output" .zip)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$here/template" "$work/$top"
printf '%s\n' "$build_mode" > "$work/$top/fake-build-mode"
printf '%s\n' "$run_mode" > "$work/$top/fake-run-mode"
printf '%s\n' "$step" > "$work/$top/fake-step-seconds"
rm -f "$output"
(cd "$work" && zip -q -r -P "$password" "$output" "$top")
