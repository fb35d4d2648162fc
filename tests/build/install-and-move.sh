#!/usr/bin/env bash
# install-and-move.sh BUILD_DIR SOURCE_DIR SCRATCH
# Installs the build into a prefix, moves the prefix, checks that no installed
# program names the source or build tree, then runs the moved dev servers on
# free loopback ports and the moved shell against them until its script starts.
# Each run works in a directory of its own under SCRATCH, so two test runs in one
# build tree do not install over (or delete) each other's trees.
set -euo pipefail
build=$1 source=$2
mkdir -p "$3"
scratch=$(mktemp -d "$3/run.XXXXXX")
cmake --install "$build" --prefix "$scratch/first" --strip >"$scratch/install.log"
mv "$scratch/first" "$scratch/moved"
prefix=$scratch/moved

for program in brindle-shell brindle-pack brindle-devserver; do
  for tree in "$source" "$build"; do
    if strings "$prefix/bin/$program" | grep -F -q "$tree"; then
      echo "FAIL: $program names $tree:"; strings "$prefix/bin/$program" | grep -F "$tree" | head -5
      exit 1
    fi
  done
done
for file in lib/brindlemoor/Brindlemoor.ScriptApi.dll share/brindlemoor/resources/ui share/brindlemoor/demo/release/Version/serverinfo.txt \
            share/brindlemoor/config/dev-settings.json; do
  [[ -e $prefix/$file ]] || { echo "FAIL: $file is not installed"; exit 1; }
done

pids=()
stop() { for pid in "${pids[@]-}"; do [[ -n $pid ]] && kill "$pid" 2>/dev/null || true; done; }
trap stop EXIT
ready() {
  for _ in $(seq 1 200); do
    [[ -s $1 ]] && { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"; return; }
    sleep 0.05
  done
  echo "FAIL: $1 not written"; exit 1
}
mkdir -p "$scratch/certs"
"$prefix/bin/brindle-devserver" content --root "$prefix/share/brindlemoor/demo/release" --http-port 0 --https-port 0 \
  --cert-dir "$scratch/certs" --ready-file "$scratch/content.ready" >"$scratch/content.log" 2>&1 &
pids+=($!)
content=$(ready "$scratch/content.ready" https)
"$prefix/bin/brindle-devserver" game --http-port 0 --https-port 0 --cert-dir "$scratch/certs" \
  --ready-file "$scratch/game.ready" >"$scratch/game.log" 2>&1 &
pids+=($!)
game=$(ready "$scratch/game.ready" wss)
python3 - "$prefix/share/brindlemoor/config/dev-settings.json" "$scratch/settings.json" "$content" "$game" "$scratch/certs/ca.pem" <<'PY'
import json, sys
source, target, content, game, ca = sys.argv[1:]
settings = json.load(open(source))
settings["ContentBaseURL"] = f"https://127.0.0.1:{content}/"
settings["addressType"] = 3
settings["address"] = game
settings["IsUseSelectAddress"] = True
settings["CAFile"] = ca
json.dump(settings, open(target, "w"))
PY
status=0
timeout 60 "$prefix/bin/brindle-shell" --settings "$scratch/settings.json" --data-dir "$scratch/data" \
  --log-file "$scratch/data/brindle-shell.log" --until-started \
  >"$scratch/shell.out" 2>&1 || status=$?
if [[ $status -ne 0 ]] || ! grep -q "shell: script started" "$scratch/data/brindle-shell.log"; then
  echo "FAIL: the moved shell exited $status without starting the script"; tail -20 "$scratch/shell.out"
  grep -E "ERROR|WARN" "$scratch/data/brindle-shell.log" | head -20
  exit 1
fi
stop; trap - EXIT
rm -rf "$scratch"
echo "the moved install ran the demo script"
