#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt (with sudo when
# not root), and Debian's own nodejs and npm when the machine has neither.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

mapfile -t wanted < <(grep -v '^\s*\(#\|$\)' "$here/debian-packages.txt")
# A Node.js from elsewhere (with its own npm) is used as it is; otherwise the
# distribution's packages, which ship node and npm separately.
command -v node >/dev/null 2>&1 || wanted+=(nodejs)
command -v npm >/dev/null 2>&1 || wanted+=(npm)

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing Debian packages: ${missing[*]}"
  # Another package manager at work (an unattended upgrade, a second
  # install) holds its locks for a while: wait up to five minutes for them
  # rather than stop at once. apt-get waits for dpkg's lock when told to;
  # for the package lists' lock it does not, so the update is tried again.
  wait_for_lock=(-o DPkg::Lock::Timeout=300)
  errors=$(mktemp)
  trap 'rm -f "$errors"' EXIT
  for ((waited = 0; ; waited += 5)); do
    status=0
    $sudo apt-get "${wait_for_lock[@]}" update -q 2> "$errors" || status=$?
    cat "$errors" >&2
    [ "$status" -ne 0 ] || break
    if ! grep -q 'Could not get lock' "$errors" || [ "$waited" -ge 300 ]; then exit "$status"; fi
    echo "Another package manager holds the package lists; trying again in 5 s." >&2
    sleep 5
  done
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The page's build tools name the oldest Node.js they run on in the page's
# package.json ("engines": {"node": ">=X.Y.Z"}); stop with a plain message on
# an older one instead of failing somewhere inside the build.
node - "$here/../frontend/package.json" <<'JS'
const fs = require("fs");
const wanted = JSON.parse(fs.readFileSync(process.argv[2], "utf8")).engines.node;
const oldest = /^>=(\d+)\.(\d+)\.(\d+)$/.exec(wanted);
if (!oldest) {
  console.error(`frontend/package.json: engines.node "${wanted}" is not of the form ">=X.Y.Z"`);
  process.exit(1);
}
const have = process.versions.node.split(".").map(Number);
const need = oldest.slice(1).map(Number);
const diff = have.map((part, i) => part - need[i]).find((d) => d !== 0) ?? 0;
if (diff < 0) {
  console.error(`velmarin's page build needs Node.js ${need.join(".")} or later; this machine has ${process.version}.`);
  console.error("Install a newer Node.js (with npm), then run this command again.");
  process.exit(1);
}
JS
