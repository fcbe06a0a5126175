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
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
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
