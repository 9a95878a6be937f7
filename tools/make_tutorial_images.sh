#!/usr/bin/env bash
# Regenerates the pictures of the tutorials (resources/tutorials/tutoN/*.png)
# from the program itself: its plot canvas over AVL's real listings, and its
# screens, captured under Xvfb by the test program test_help.
#   tools/make_tutorial_images.sh [build folder] [folder of AVL's fw_aero_1.png/_2.png]
# The second argument is optional: without it AVL's own pictures stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
avl_pictures=${2:-}
cmake --build "$build" -j3 --target test_help
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
NIMBREL_TUTORIAL_IMAGES_DIR=$out NIMBREL_AVL_PICTURES_DIR=$avl_pictures QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1200x24" \
  "$build/tests/help/test_help" --gtest_filter=TutorialImages.Capture
for n in 1 2 3; do
  cp "$out/tuto$n"/*.png "$here/resources/tutorials/tuto$n/"
done
echo "tutorial pictures written to $here/resources/tutorials"
