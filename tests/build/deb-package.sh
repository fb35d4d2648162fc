#!/usr/bin/env bash
# deb-package.sh BUILD_DIR SCRATCH
# Makes the Debian package with cpack, checks its control data and files with
# dpkg-deb, unpacks it into a directory of its own and runs the programs there.
# Each run packs in a directory of its own under SCRATCH (see install-and-move.sh).
set -euo pipefail
build=$1
mkdir -p "$2"
scratch=$(mktemp -d "$2/run.XXXXXX")
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/*.deb)
dpkg-deb --info "$deb" >"$scratch/info"
for field in "Package: brindlemoor-shell" "Depends:.*mono-runtime" "Depends:.*libcurl"; do
  grep -q "$field" "$scratch/info" || { echo "FAIL: no \"$field\" in the control data"; cat "$scratch/info"; exit 1; }
done
dpkg-deb --contents "$deb" >"$scratch/contents"
for file in ./usr/bin/brindle-shell ./usr/bin/brindle-pack ./usr/bin/brindle-devserver \
            ./usr/lib/brindlemoor/Brindlemoor.ScriptApi.dll ./usr/share/brindlemoor/resources/ui/ \
            ./usr/share/brindlemoor/demo/release/Version/serverinfo.txt; do
  grep -q " $file" "$scratch/contents" || { echo "FAIL: $file is not in the package"; exit 1; }
done
dpkg-deb --extract "$deb" "$scratch/root"
"$scratch/root/usr/bin/brindle-shell" --version >"$scratch/shell.version"
for program in brindle-pack brindle-devserver; do
  "$scratch/root/usr/bin/$program" --help >"$scratch/$program.help"
done
echo "package $(basename "$deb") holds the programs, the assembly and the resources, and its programs run"
rm -rf "$scratch"
